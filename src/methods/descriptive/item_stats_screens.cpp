#include "methods/descriptive/item_stats_screens.h"

#include "methods/chains.h"

namespace quelt::ui {

ItemStatsResultsScreen::ItemStatsResultsScreen(const ItemStatsChain& chain, EntryScreen& entry)
    : ResultsScreen(&entry),
      results_(std::make_shared<const ItemStatsResults>(openItemStatsResults(entry.table(chain.table), chain))) {
    present(itemStatsDocument(chain, results_));
}

std::vector<ChainOpener> itemStatsChains() {
    return chainOpeners<ItemStatsResultsScreen>({&beforeAfterItemsChain(), &boysGirlsItemsChain()});
}

const ChainScreens registered(&itemStatsChains);

}  // namespace quelt::ui
