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

// The results screen: the document of `e1e2Document`, computed as it opens.
class E1E2ResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit E1E2ResultsScreen(EntryScreen& entry);
};

// The filing screen: the unit's values as the results document shows them (its values
// table, the mean activity score, E1 and E2), the summary's 36 numbered rows, the advice.
// The unit is taken from the document once, on opening, so that filing after either
// printout still files the unit shown. Opened on its own it has no unit to file.
class E1E2FilingScreen : public EntryScreen {
    Q_OBJECT
public:
    explicit E1E2FilingScreen(QWidget* parent = nullptr);
    E1E2FilingScreen(const results::Document& unit, QWidget* parent);

private:
    void fileUnit();
    void zeroAll();
    void openPrintout(SummaryPrint which);

    FiledUnit unit_;
};

// The chain of code 206.
std::vector<ChainOpener> e1e2Chains();

}  // namespace quelt::ui
