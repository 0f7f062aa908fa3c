#pragma once
// The chart of the summary across units, from the units filed in `sume1e2`.
#include <vector>

#include "core/results.h"
#include "methods/e1e2/e1e2_summary.h"

namespace quelt {

// E1 and E2 of each unit shown against the 80/80 line, in a document of the filing
// screen's caption and help topic; a unit not filed yet is left out with a note.
results::Document e1e2SummaryCharts(const std::vector<SummaryRow>& rows);

}  // namespace quelt
