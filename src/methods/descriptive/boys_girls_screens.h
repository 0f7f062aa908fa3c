#pragma once
#include "methods/layer.h"
// The results screen of the boys-and-girls comparison: both groups' scores checked, the
// computation, its results document shown.
#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/descriptive/boys_girls.h"

namespace quelt::ui {

class EntryScreen;

class BoysGirlsResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit BoysGirlsResultsScreen(EntryScreen& entry);


private:
    BoysGirlsResults results_;
};

std::vector<ChainOpener> boysGirlsChains();

}  // namespace quelt::ui
