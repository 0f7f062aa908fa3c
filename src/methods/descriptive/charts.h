#pragma once
// The charts of the descriptive chains, from their results documents and item results.
#include <vector>

#include "core/chart.h"
#include "core/results.h"
#include "methods/descriptive/item_stats.h"

namespace quelt {

// Boys and girls: both groups' means with their S.D.
std::vector<chart::Chart> boysGirlsCharts(const results::Document& doc);
// Item statistics: the mean of each item in each of the chain's groups (before and after,
// or boys, girls and everyone).
std::vector<chart::Chart> itemStatsCharts(const ItemStatsChain& chain, const ItemStatsResults& r);

}  // namespace quelt
