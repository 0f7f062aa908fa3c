#pragma once
#include "framework/layer.h"
// "บันทึกเป็นไฟล์ Excel F11" on every results screen: the data the teacher typed (the entry
// screen's grids as they show) and the results the screen shows, saved as one workbook
// (core/workbook.h) where the teacher picks, under a name made of the method and the date.
// The picker and the clock are replaceable, so that tests save without a dialog on a day
// of their own.
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "core/workbook.h"
#include "framework/results_screen.h"

namespace quelt::ui {

class EntryScreen;

// The further output of the results screens.
FurtherOutput workbookOutput();

// The entry screen's grids as they show: shown columns in their order, rows as shown.
std::vector<workbook::DataGrid> entryData(const EntryScreen& entry);

// Asks where to save, `proposed` offered; answers the file chosen, empty when cancelled.
using WorkbookPicker = std::function<QString(const QString& proposed)>;
void setWorkbookPicker(WorkbookPicker picker);        // empty: the Thai save dialog
void setWorkbookClock(std::function<QDate()> today);  // empty: the system's date

// Saves the workbook of `screen` (its entry screen is its parent) where the teacher picks.
void saveWorkbook(ResultsScreen& screen);

}  // namespace quelt::ui
