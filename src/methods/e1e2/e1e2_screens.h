#pragma once
#include "methods/layer.h"
// The screens of the efficiency chain beyond its description: the results screen
// fe1e2_2, and the filing screen fe1e2_6 that files the unit into the summary across
// units, zeroes it and opens its two printouts.
#include <vector>

#include "framework/define_values.h"
#include "framework/entry_screen.h"
#include "framework/results_grid.h"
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
// table, the mean activity score, E1 and E2), the number of units in its define-values
// fields, the summary's 36 numbered rows in a read-only grid whose current row is the one
// filed into, the further buttons in rows and the advice beside them all. The unit is
// taken from the document once, on opening, so that filing after either printout still
// files the unit shown. Opened on its own it has no unit to file.
class E1E2FilingScreen : public Screen {
    Q_OBJECT
public:
    explicit E1E2FilingScreen(QWidget* parent = nullptr);
    E1E2FilingScreen(const results::Document& unit, QWidget* parent);

    txtdata* countField(int index) const { return fields_->countField(index); }
    // The summary's grid (index 0: there is one).
    ResultsGrid* shownGrid(int index) const { return index == 0 ? grid_ : nullptr; }
    // A further button, by name.
    cdprint* command(const std::string& name) const;

protected:
    void closeRequested() override { accept(); }

private:
    QWidget* valuesGroup(const results::Document& unit);
    QWidget* advicePanel();
    void addButtons(QBoxLayout* column, QBoxLayout* screen);
    // The further buttons in rows, a new row where one would pass `widest` or the column
    // of the values, the fields and the grid, whichever is wider.
    void breakCommandRows(int widest);
    void enableForDefining(bool defining);
    // A new number of units, with the numbered rows a pack removed made again.
    bool setUnits(const chain::NumberField& f, std::int64_t units);
    void reload();
    void showNote(int recreated);
    void fileUnit();
    void zeroAll();
    void openPrintout(SummaryPrint which);

    const chain::Entry entry_;
    FiledUnit unit_;
    DefineValues* fields_ = nullptr;
    ResultsGrid* grid_ = nullptr;
    QBoxLayout *left_ = nullptr, *commandRows_ = nullptr;
    std::vector<cdprint*> commands_;
    cdprint *define_ = nullptr, *end_ = nullptr;
    lbitem* note_ = nullptr;
    WaitNotice* wait_ = nullptr;
};

// The chain of code 206.
std::vector<ChainOpener> e1e2Chains();

}  // namespace quelt::ui
