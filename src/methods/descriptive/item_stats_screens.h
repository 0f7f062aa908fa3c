#pragma once
#include "methods/layer.h"
// The results screen of both item-statistics chains: every item computed and written back
// on opening, its results document shown (a read-only grid; F4 opens the print screen).
#include <memory>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/descriptive/item_stats.h"

namespace quelt::ui {

class ItemStatsResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    ItemStatsResultsScreen(const ItemStatsChain& chain, EntryScreen& entry);

    const ItemStatsResults& results() const { return *results_; }

private:
    std::shared_ptr<const ItemStatsResults> results_;
};

std::vector<ChainOpener> itemStatsChains();

}  // namespace quelt::ui
