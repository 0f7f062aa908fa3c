#pragma once
#include "methods/layer.h"
// The screens of the control-group and experimental-group chain.
#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/experimental/two_group.h"

namespace quelt::ui {

class EntryScreen;

class TwoGroupResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit TwoGroupResultsScreen(EntryScreen& entry);

    const TwoGroupResults& results() const { return results_; }
    const TwoGroupTexts& texts() const { return texts_; }
    ResultsCopy resultsCopy() const override;

private:
    TwoGroupResults results_;
    TwoGroupTexts texts_;
};

std::vector<ChainOpener> twoGroupChains();

}  // namespace quelt::ui
