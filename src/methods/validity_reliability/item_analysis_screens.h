#pragma once
#include "methods/layer.h"
// The results screen of the item-analysis chain, in its two configurations: the answers
// checked, the analysis, its results document shown
// (methods/validity_reliability/item_analysis_chain.h).
#include <vector>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/validity_reliability/item_analysis_chain.h"

namespace quelt::ui {

class ItemAnalysisResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    ItemAnalysisResultsScreen(const ItemAnalysisChain& chain, EntryScreen& entry);
};

std::vector<ChainOpener> itemAnalysisChains();

}  // namespace quelt::ui
