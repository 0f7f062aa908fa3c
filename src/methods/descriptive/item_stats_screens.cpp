#include "methods/descriptive/item_stats_screens.h"

#include <QVBoxLayout>
#include <algorithm>

#include "framework/context.h"
#include "framework/results_grid.h"

namespace quelt::ui {

ItemStatsResultsScreen::ItemStatsResultsScreen(const ItemStatsChain& chain, EntryScreen& entry)
    : ResultsScreen(chain.resultsScreen, chain.entry.caption, chain.entry.helpTopic, chain::kResultsTitle, &entry) {
    results_ = std::make_shared<const ItemStatsResults>(openItemStatsResults(entry.table(chain.table), chain));
    // Nothing computed: the counts as stored, without results that would be those of an
    // earlier opening.
    std::vector<chain::Column> columns = chain.resultColumns;
    if (!results_->ok) {
        std::vector<std::string> typed;
        for (const chain::Column& c : chain.entry.grids.at(0).columns) typed.push_back(c.field);
        std::erase_if(columns, [&typed](const chain::Column& c) {
            return c.field != "item" && std::find(typed.begin(), typed.end(), c.field) == typed.end();
        });
    }
    grid_ = new ResultsGrid(context()->db, chain.table, columns);
    grid_->setMinimumHeight(360);
    body()->addWidget(grid_, 1);
    if (!results_->ok) body()->addWidget(sentence({}, QStringLiteral("Lbverdict")));
    const ItemStatsChain* c = &chain;
    addButtons({
        {chain.resultsButtons[0], [this, c] { openPrint(itemStatsPrint(*c, results_)); }},
        {chain.resultsButtons[1], [this] { reject(); }},
    });
    if (!results_->ok) showNothingComputed(QString::fromStdString(results_->why), QStringLiteral("Lbverdict"));
}

ResultsCopy ItemStatsResultsScreen::resultsCopy() const { return grid_->copy(); }

std::vector<ChainOpener> itemStatsChains() {
    std::vector<ChainOpener> out;
    for (const ItemStatsChain* c : {&beforeAfterItemsChain(), &boysGirlsItemsChain()})
        out.push_back(EntryScreen::opener<ItemStatsResultsScreen>(c->code, c->entry, c));
    return out;
}

}  // namespace quelt::ui
