#pragma once
#include "methods/layer.h"
// The results screen of the item-analysis chain, in its two configurations: the item
// table, the notes under it, the coefficient and the verdict, from what the analysis
// shows (methods/validity_reliability/item_analysis_chain.h).
#include <memory>
#include <vector>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/validity_reliability/item_analysis_chain.h"

namespace quelt::ui {

class ItemAnalysisResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    ItemAnalysisResultsScreen(const ItemAnalysisChain& chain, EntryScreen& entry);
    ResultsCopy resultsCopy() const override;

private:
    void openItems();
    void openSummary();

    const ItemAnalysisChain& chain_;
    std::shared_ptr<const TestAnalysis> test_;
    std::shared_ptr<const ScaleAnalysis> scale_;
    AnalysisShown shown_;
};

std::vector<ChainOpener> itemAnalysisChains();

}  // namespace quelt::ui
