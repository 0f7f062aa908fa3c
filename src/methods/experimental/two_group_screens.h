#pragma once
#include "methods/layer.h"
// The results screen of the control-group and experimental-group chain: both groups'
// scores checked, the computation, its results document shown.
#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/experimental/two_group.h"

namespace quelt::ui {

class TwoGroupResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit TwoGroupResultsScreen(EntryScreen& entry);


private:
    TwoGroupResults results_;
};

std::vector<ChainOpener> twoGroupChains();

}  // namespace quelt::ui
