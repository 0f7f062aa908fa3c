#include "methods/chains.h"

#include "methods/descriptive/boys_girls_screens.h"
#include "methods/descriptive/item_stats_screens.h"
#include "methods/e1e2/e1e2_screens.h"
#include "methods/experimental/single_group_screens.h"
#include "methods/experimental/two_group_screens.h"
#include "methods/validity_reliability/item_analysis_screens.h"
#include "methods/validity_reliability/ioc_screens.h"
#include "methods/validity_reliability/reliability_screens.h"

namespace quelt::ui {

std::vector<ChainOpener> methodChains() {
    std::vector<ChainOpener> all;
    for (auto part : {singleGroupChains(), twoGroupChains(), boysGirlsChains(), reliabilityChains(), iocChains(),
                      itemStatsChains(), itemAnalysisChains(), e1e2Chains()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace quelt::ui
