/*
 * Turns a results screen into an .xlsx file on disk. workbookOutput pairs a command description
 * with a callback into saveWorkbook, which settles the file name and any overwriting first, then
 * gathers a data sheet from the entry screen's grids and a results sheet from the screen's
 * document, and writes both. The grids are read through their views, so hidden and moved columns
 * count as the teacher left them. The picker and the clock are process-wide state, read afresh at
 * each save.
 */
#include "framework/workbook_output.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>

#include "core/workbook.h"
#include "framework/entry_screen.h"
#include "framework/platform.h"
#include "framework/qt_texts.h"
#include "framework/results_grid.h"

namespace quelt::ui {
namespace {

// Holds an empty function until setWorkbookPicker assigns through the returned reference; pick
// tests for that emptiness to choose the dialog.
WorkbookPicker& picker() {
    static WorkbookPicker p;
    return p;
}
std::function<QDate()>& clock() {
    static std::function<QDate()> c;
    return c;
}

QString pick(QWidget* parent, const QString& proposed) {
    if (picker()) return picker()(proposed);
    QFileDialog dialog(parent, QStringLiteral("บันทึกเป็นไฟล์ Excel"), proposed, QStringLiteral("ไฟล์ Excel (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // An existing file is asked about once, after ".xlsx" is added, in the program's words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    thaiFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// The visible columns of `view`, by logical index, in the order they show.
std::vector<int> shownColumns(const QTableView& view) {
    std::vector<int> out;
    const QHeaderView* header = view.horizontalHeader();
    // count() includes hidden sections, so they are dropped one by one. With three columns, the
    // last moved to the front and the first hidden, the visual order 2, 0, 1 gives 2, 1.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (!view.isColumnHidden(c)) out.push_back(c);
    }
    return out;
}

// The rows of `view`'s model in `columns`, as shown.
std::vector<std::vector<std::string>> shownRows(const QTableView& view, const std::vector<int>& columns) {
    std::vector<std::vector<std::string>> rows;
    const QAbstractItemModel* m = view.model();
    for (int r = 0; r < m->rowCount(); ++r) {
        std::vector<std::string> row;
        for (const int c : columns) row.push_back(m->data(m->index(r, c), Qt::DisplayRole).toString().toStdString());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The entry screen's grids as they show: shown columns in their order, rows as shown.
std::vector<workbook::DataGrid> entryData(const EntryScreen& entry) {
    std::vector<workbook::DataGrid> grids;
    const auto& described = entry.config().grids;
    for (size_t i = 0; i < described.size(); ++i) {
        workbook::DataGrid g{described[i].label, {}, {}};
        const int index = static_cast<int>(i);
        // A grid without a view still goes in with its label and no columns or rows, so the list
        // keeps one entry per described grid, in order.
        if (const GridView* typed = entry.grid(index)) {
            const std::vector<int> columns = shownColumns(*typed);
            for (const int c : columns) {
                const GridColumn& column = typed->gridModel()->column(c);
                g.columns.push_back({column.group.toStdString(), column.header.toStdString(), column.text});
            }
            g.rows = shownRows(*typed, columns);
        }
        grids.push_back(std::move(g));
    }
    return grids;
}

// Saves the workbook of `screen` (its entry screen is its parent) where the teacher picks.
void saveWorkbook(ResultsScreen& screen) {
    const results::Document doc = screen.copied();
    // The first call fetches the stored function, the second runs it.
    const QDate today = clock() ? clock()() : QDate::currentDate();
    const QString proposed = QDir::home().filePath(
        QString::fromStdString(workbook::proposedName(doc.caption, today.day(), today.month(), today.year())));
    QString file = pick(&screen, proposed);
    if (file.isEmpty()) return;
    // A replaced picker, or a name with another ending, may come back without .xlsx: "term.2"
    // becomes "term.2.xlsx", while "A.XLSX" stays. Done before the existence check, so that the
    // question concerns the very file that will be written.
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) file += QStringLiteral(".xlsx");
    const QString shown = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (QFileInfo::exists(file) &&
        showMessage({QMessageBox::Question, QStringLiteral(" "),
                     QStringLiteral("มีไฟล์ %1 อยู่แล้ว\nต้องการบันทึกทับหรือไม่").arg(shown), QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::No}) != QMessageBox::Yes)
        return;

    std::vector<workbook::Sheet> sheets;
    // Null when the parent is missing or of another class; the data sheet is then made from no
    // grids and the results are still saved.
    const auto* entry = qobject_cast<const EntryScreen*>(screen.parentWidget());
    sheets.push_back(workbook::dataSheet(entry ? entryData(*entry) : std::vector<workbook::DataGrid>{}));
    sheets.push_back(workbook::resultsSheet(doc));
    std::string failure;
    {
        // Override cursors stack, so this one needs exactly one restore. The destructor gives it
        // even if writing throws, and the block ends before a message box could show under the
        // wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        // Passed as UTF-16 so that Thai file names do not depend on the system's narrow code page.
        failure = workbook::write(std::filesystem::path(file.toStdU16String()), sheets);
    }
    if (failure.empty())
        showMessage({QMessageBox::Information, QStringLiteral(" "),
                     QStringLiteral("บันทึกข้อมูลและผลการวิเคราะห์เป็นไฟล์ Excel แล้ว ที่\n%1").arg(shown), QMessageBox::Ok});
    else
        showMessage({QMessageBox::Warning, QStringLiteral(" "),
                     QStringLiteral("บันทึกไฟล์ %1 ไม่ได้ เพราะ%2\nกรุณาเลือกโฟลเดอร์อื่น หรือตรวจดูพื้นที่ว่างในดิสก์ "
                                    "แล้วกด F11 บันทึกใหม่")
                         .arg(shown, QString::fromStdString(failure)),
                     QMessageBox::Ok});
}

}  // namespace

void setWorkbookPicker(WorkbookPicker p) { picker() = std::move(p); }
void setWorkbookClock(std::function<QDate()> today) { clock() = std::move(today); }

FurtherOutput workbookOutput() {
    return {{"Cdxlsx", "บันทึกเป็นไฟล์ Excel F11", "F11"}, [](ResultsScreen& screen) { saveWorkbook(screen); }};
}

}  // namespace quelt::ui
