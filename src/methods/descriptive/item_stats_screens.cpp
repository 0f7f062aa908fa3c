/*
 * Fills the results screen of both item-statistics chains: opening it computes and stores the
 * results, then the document and the charts are built from that one result.
 */
#include "methods/descriptive/item_stats_screens.h"

#include "methods/chains.h"
#include "methods/descriptive/charts.h"

namespace quelt::ui {

// results_ is initialised before the body, which reads it twice.
ItemStatsResultsScreen::ItemStatsResultsScreen(const ItemStatsChain& chain, EntryScreen& entry)
    : ResultsScreen(&entry),
      results_(std::make_shared<const ItemStatsResults>(
          openItemStatsResults(entry.table(chain.entry.grids.at(0).table), chain))) {
    results::Document doc = itemStatsDocument(chain, results_);
    doc.charts = itemStatsCharts(chain, *results_);
    present(std::move(doc));
}

std::vector<ChainOpener> itemStatsChains() {
    return chainOpeners<ItemStatsResultsScreen>({&beforeAfterItemsChain(), &boysGirlsItemsChain()});
}

const ChainScreens registered(&itemStatsChains);

}  // namespace quelt::ui
