#include "methods/chains.h"

#include "methods/descriptive/boys_girls_screens.h"
#include "methods/experimental/single_group_screens.h"
#include "methods/experimental/two_group_screens.h"
#include "methods/validity_reliability/reliability_screens.h"

namespace quelt::ui {

void registerMethodChains() {
    registerSingleGroupChains();
    registerTwoGroupChain();
    registerBoysGirlsChain();
    registerReliabilityChains();
}

}  // namespace quelt::ui
