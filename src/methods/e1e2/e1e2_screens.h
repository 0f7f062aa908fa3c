#pragma once
#include "methods/layer.h"
// The screens of the efficiency chain beyond its description: the results screen
// fe1e2_2, and the filing screen fe1e2_6 that files the unit into the summary across
// units, zeroes it and opens its two printouts.
#include <vector>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/e1e2/e1e2.h"
#include "methods/e1e2/e1e2_summary.h"

namespace quelt::ui {

class E1E2ResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit E1E2ResultsScreen(EntryScreen& entry);

    ResultsCopy resultsCopy() const override;

private:
    EntryScreen& entry_;
    E1E2Result results_;
    E1E2Texts texts_;
};

// The filing screen: the unit's values as the results screen handed them (slots 4 to 13,
// 23, 26, 27), the summary's 36 numbered rows, the advice. The unit is taken from the
// slots once, on opening: its two printouts use some of the same slots for their own
// lines, and filing after them still files the unit shown.
class E1E2FilingScreen : public EntryScreen {
    Q_OBJECT
public:
    explicit E1E2FilingScreen(QWidget* parent = nullptr);

private:
    void fileUnit();
    void zeroAll();
    void openPrintout(SummaryPrint which);

    FiledUnit unit_;
};

// The chain of code 206.
std::vector<ChainOpener> e1e2Chains();

}  // namespace quelt::ui
