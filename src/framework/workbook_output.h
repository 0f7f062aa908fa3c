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

#include "framework/results_screen.h"

namespace quelt::ui {

// The further output of the results screens.
FurtherOutput workbookOutput();

// Asks where to save, `proposed` offered; answers the file chosen, empty when cancelled.
using WorkbookPicker = std::function<QString(const QString& proposed)>;
void setWorkbookPicker(WorkbookPicker picker);        // empty: the Thai save dialog
void setWorkbookClock(std::function<QDate()> today);  // empty: the system's date

}  // namespace quelt::ui
