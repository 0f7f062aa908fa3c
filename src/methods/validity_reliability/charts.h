#pragma once
// The charts of the validity and reliability chains, from their results documents and the
// scores or item results behind them.
#include <cstdint>
#include <vector>

#include "core/chart.h"
#include "core/results.h"
#include "methods/validity_reliability/ioc.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "methods/validity_reliability/reliability.h"

namespace quelt {

// Test-retest, parallel forms, split-half: the scatter of the two scores with the fitted
// line, r as the document shows it (cell Lbr).
std::vector<chart::Chart> correlationCharts(const CorrelationChain& chain, const results::Document& doc,
                                            const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y);
// KR-21: the distribution of the totals with their mean (the handed Mean).
std::vector<chart::Chart> kr21Charts(const results::Document& doc, const std::vector<std::int64_t>& totals);
// The item analysis: a test's difficulty p against .20–.80 and discrimination r against
// .20, items in order of difficulty; a questionnaire's item-total correlations against .20
// and alpha if deleted against alpha; the usable items in a colour of their own.
std::vector<chart::Chart> itemAnalysisCharts(const ItemAnalysisResults& r);
// IOC: each item's index against 0.5.
std::vector<chart::Chart> iocCharts(const IocResults& r);

}  // namespace quelt
