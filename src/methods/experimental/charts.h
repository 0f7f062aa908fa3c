#pragma once
// The charts of the control-group/experimental-group experiment (the single group's are
// core/chart.h `prePostCharts`).
#include <vector>

#include "core/chart.h"
#include "core/results.h"

namespace quelt {

// Both groups' means with S.D., before and after.
std::vector<chart::Chart> twoGroupCharts(const results::Document& doc);

}  // namespace quelt
