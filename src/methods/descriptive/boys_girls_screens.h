#pragma once
#include "methods/layer.h"
// The screens of the boys-and-girls comparison.
#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/descriptive/boys_girls.h"

namespace quelt::ui {

class EntryScreen;

class BoysGirlsResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit BoysGirlsResultsScreen(EntryScreen& entry);

    const BoysGirlsResults& results() const { return results_; }
    ResultsCopy resultsCopy() const override;

private:
    BoysGirlsResults results_;
    BoysGirlsTexts texts_;
};

std::vector<ChainOpener> boysGirlsChains();

}  // namespace quelt::ui
