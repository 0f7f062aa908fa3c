#pragma once
#include "methods/layer.h"
// The results screens of the four reliability chains: test-retest, parallel forms and
// split-half over Pearson's r, and KR-21: the scores checked, the computation, its
// results document shown.
#include <vector>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/validity_reliability/reliability.h"

namespace quelt::ui {

class CorrelationResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    CorrelationResultsScreen(const CorrelationChain& chain, EntryScreen& entry);
};

class Kr21ResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit Kr21ResultsScreen(EntryScreen& entry);
};

std::vector<ChainOpener> reliabilityChains();

}  // namespace quelt::ui
