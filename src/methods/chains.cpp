#include "methods/chains.h"

#include "methods/experimental/single_group_screens.h"

namespace quelt::ui {

void registerMethodChains() {
    registerSingleGroupChains();
}

}  // namespace quelt::ui
