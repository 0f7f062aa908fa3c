#pragma once
#include "methods/layer.h"
// The results screen of the single-group chain and of the two-variable comparison for
// dependent samples: the scores checked, the computation, its results document shown.
#include <vector>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/experimental/single_group.h"

namespace quelt::ui {

class SingleGroupResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    SingleGroupResultsScreen(const SingleGroupChain& chain, EntryScreen& entry);

    const DependentTResult& result() const { return results_.t; }

private:
    SingleGroupResults results_;
};

// The chains of codes 301 and 403.
std::vector<ChainOpener> singleGroupChains();

}  // namespace quelt::ui
