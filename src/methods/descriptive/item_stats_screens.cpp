#include "methods/descriptive/item_stats_screens.h"

#include <QVBoxLayout>

#include "framework/context.h"
#include "framework/results_grid.h"

namespace quelt::ui {

ItemStatsResultsScreen::ItemStatsResultsScreen(const ItemStatsChain& chain, EntryScreen& entry)
    : ResultsScreen(chain.resultsScreen, chain.entry.caption, chain.entry.helpTopic, chain::kResultsTitle, &entry) {
    results_ = openItemStatsResults(entry.table(chain.table), chain);
    grid_ = new ResultsGrid(context()->db, chain.table, chain.resultColumns);
    grid_->setMinimumHeight(360);
    body()->addWidget(grid_, 1);
    const ItemStatsChain* c = &chain;
    addButtons({
        {chain.resultsButtons[0], [this, c] { openPrint(c->print); }},
        {chain.resultsButtons[1], [this] { reject(); }},
    });
}

ResultsCopy ItemStatsResultsScreen::resultsCopy() const { return grid_->copy(); }

std::vector<ChainOpener> itemStatsChains() {
    std::vector<ChainOpener> out;
    for (const ItemStatsChain* c : {&beforeAfterItemsChain(), &boysGirlsItemsChain()})
        out.push_back(EntryScreen::opener<ItemStatsResultsScreen>(c->code, c->entry, c));
    return out;
}

}  // namespace quelt::ui
