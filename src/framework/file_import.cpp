/*
 * Brings the rows of a spreadsheet or text file into one grid of an open entry screen.
 * openDataFile drives it: it stores the cell being typed, asks for a path, reads the file on a
 * second thread behind a progress bar and runs FileOpenScreen, which yields an ImportChoice. That
 * screen pairs file columns with grid columns through defaultColumns and redraws its preview after
 * a change, leaving the grid's data alone. Once accepted, the series count is set first, then the
 * row count, and importRows pastes last, because the paste needs the final columns and rows. The
 * picker and the last folder are statics shared by the whole run.
 */
#include "framework/file_import.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#include "framework/controls.h"
#include "framework/entry_screen.h"
#include "framework/grouped_header.h"
#include "framework/platform.h"
#include "framework/qt_texts.h"

namespace quelt::ui {
namespace {

const QString kTitle = QStringLiteral("เปิดไฟล์ข้อมูล");
// Rows the preview shows.
constexpr int kPreviewRows = 6;

// Holds the replacement for the file dialog. It stays empty until setDataFilePicker fills it, and
// pickDataFile tests for that.
DataFilePicker& filePicker() {
    static DataFilePicker p;
    return p;
}

// The folder the last file came from, for the next picking in this run.
QString& lastFolder() {
    static QString folder;
    return folder;
}

// Groups digits by the English locale whatever the system's own is, so 12345 reads "12,345".
QString grouped(qsizetype n) { return QLocale(QLocale::English).toString(static_cast<qlonglong>(n)); }

// A spreadsheet's name of a column: A, B, ... Z, AA.
QString letters(int column) {
    // Counts in base 26 without a zero digit, hence the c - 1 in both places. Column 25 gives c =
    // 26, so 'Z', then 25 / 26 = 0 ends it. Column 26 gives c = 27, so 'A', then c = 1 and another
    // 'A': "AA".
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26) s.prepend(QChar('A' + (c - 1) % 26));
    return s;
}

// Rows may differ in length, so a file's column count is that of its longest row; 0 for no rows.
// Code that indexes a row by a column below this must still check that row's own size.
qsizetype widest(const QList<QStringList>& rows) {
    qsizetype w = 0;
    for (const QStringList& r : rows) w = std::max(w, r.size());
    return w;
}

// Trims, turns inner runs of white space into one space and folds case, so headings compare equal
// despite such differences.
QString simplified(const QString& s) { return s.simplified().toCaseFolded(); }

}  // namespace

// From here on pickDataFile calls this picker instead of showing a dialog; an empty one brings the
// dialog back.
void setDataFilePicker(DataFilePicker picker) { filePicker() = std::move(picker); }

// Answers an empty string when the dialog is cancelled, which openDataFile takes as the end of the
// import.
QString pickDataFile(QWidget* parent, const QString& start) {
    if (filePicker()) return filePicker()(start);
    QFileDialog dialog(parent, QStringLiteral("เลือกไฟล์ข้อมูล"), start,
                       QStringLiteral("ไฟล์ข้อมูล (*.xlsx *.ods *.csv *.txt);;ไฟล์ Excel (*.xlsx);;"
                                      "ไฟล์ LibreOffice Calc (*.ods);;ไฟล์ CSV (*.csv *.txt)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    thaiFileDialog(dialog);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);  // .XLSX and .CSV too
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

// Reads on a worker thread while a local event loop keeps the window alive. The two threads share
// only `progress`, `done` and `file`, and `file` is not touched here until the reader has been
// joined.
SheetFile readWithProgress(QWidget* parent, const QString& path) {
    ReadProgress progress;
    SheetFile file;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        file = readDataFile(path, &progress);
        // Set after `file` is assigned, so a true flag means the result is complete.
        done.store(true);
    });
    QProgressDialog bar(QStringLiteral("กำลังอ่านไฟล์ %1").arg(QFileInfo(path).fileName()), QStringLiteral("ยกเลิก"), 0,
                        1000, parent);
    bar.setWindowTitle(kTitle);
    bar.setObjectName("fopenprogress");
    bar.setWindowModality(Qt::WindowModal);
    bar.setMinimumDuration(300);  // a small file is read before the bar would show
    // With either of these on, the bar would reset or hide itself on reaching 1000, though the
    // reader may still be finishing. The loop's end depends on `done` alone.
    bar.setAutoReset(false);
    bar.setAutoClose(false);
    QEventLoop loop;
    QTimer tick;
    // The timer polls from the GUI thread, since the reader must not touch widgets. Cancelling
    // only raises a flag: the loop goes on until the reader notices it and returns, and the fault
    // in the file then tells what happened.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (bar.wasCanceled()) progress.cancel.store(true);
        if (done.load()) loop.quit();
        else bar.setValue(progress.permille.load());
    });
    tick.start(20);
    if (!done.load()) loop.exec();
    // The loop also ends when the program is closed meanwhile: the reading stops then.
    if (!done.load()) progress.cancel.store(true);
    // Must come before the return: the reader holds references to this function's locals, and
    // `file` may be read only once its writer has ended.
    reader.join();
    return file;
}

namespace {

// What a sheet's columns hold below the headings: numbers (a column of names holds none),
// or the rows' own numbering 1, 2, 3 ... (as the grid's number column does).
struct ColumnsHeld {
    // Indexed by file column. Both can be true at once, since a column of 1, 2, 3 also holds
    // numbers; callers that want scores therefore test both.
    std::vector<bool> numbers, numbering;
};

// Starts from "no numbers" and "is a numbering" and lets the cells prove otherwise. Under a
// heading row, a column of 1, 2 keeps its numbering flag, while one of 15, 12 loses it at the
// first data row, where 1 was expected. Both columns are marked as numbers.
ColumnsHeld columnsHeld(const QList<QStringList>& rows, bool headed) {
    const size_t columns = static_cast<size_t>(widest(rows));
    ColumnsHeld held{std::vector<bool>(columns, false), std::vector<bool>(columns, true)};
    const qsizetype first = headed ? 1 : 0;
    for (qsizetype r = first; r < rows.size(); ++r)
        for (size_t f = 0; f < columns; ++f) {
            const qsizetype at = static_cast<qsizetype>(f);
            // A row too short for this column counts as an empty cell there, which also ends a
            // numbering.
            const QString cell = at < rows[r].size() ? rows[r][at].trimmed() : QString();
            bool ok = false;
            // One cell that reads as a number is enough, and a decimal such as 12.5 counts here
            // even though the grid takes whole numbers only.
            cell.toDouble(&ok);
            if (ok) held.numbers[f] = true;
            if (cell != QString::number(r - first + 1)) held.numbering[f] = false;
        }
    if (rows.size() - first < 2) held.numbering.assign(columns, false);  // one row numbers nothing
    return held;
}

}  // namespace

// Answers, for each model column, the file column that feeds it, or -1. Three passes run in
// falling order of certainty: what `decided` fixes, what the headings match, then free file
// columns from left to right. `used` keeps the heading and left-to-right passes from giving one
// file column to two grid columns.
std::vector<int> defaultColumns(const GridModel& model, const std::function<bool(int)>& takes,
                                const QList<QStringList>& rows, bool headed,
                                const std::map<std::string, int>& decided) {
    const QStringList headings = headed && !rows.isEmpty() ? rows.front() : QStringList{};
    const int fileColumns = static_cast<int>(widest(rows));
    std::vector<int> chosen(static_cast<size_t>(model.columnCount()), -1);
    // A column of names is no score column's default, nor is the file's own numbering.
    const ColumnsHeld held = columnsHeld(rows, headed);
    const std::vector<bool>& numbers = held.numbers;
    // The file's numbering columns start out as used, so neither a heading nor the left-to-right
    // pass picks them.
    std::vector<bool> used = held.numbering;
    std::vector<bool> named(chosen.size(), false);
    for (int c = 0; c < model.columnCount(); ++c)
        if (const auto it = decided.find(model.column(c).field); it != decided.end()) {
            // A decided -1 is kept as well: marking the column as named stops the later passes
            // from filling a column that was set to take nothing.
            chosen[static_cast<size_t>(c)] = it->second;
            named[static_cast<size_t>(c)] = true;
            if (it->second >= 0 && it->second < fileColumns) used[static_cast<size_t>(it->second)] = true;
        }
    // A heading names a column when it is the column's header or its whole name, or,
    // failing that, when one holds the other ("ก่อนเรียน" and "คะแนนก่อนเรียน") and the
    // shorter is no mere number or letter.
    auto same = [](const QString& a, const QString& b) { return a == b; };
    // The length test is on the shorter text, so an empty header, which every text contains,
    // matches nothing here.
    auto holds = [](const QString& a, const QString& b) {
        return std::min(a.size(), b.size()) >= 4 && (a.contains(b) || b.contains(a));
    };
    // The match is the outer loop so that exact matches for all columns come first. With the loops
    // swapped, an early column could take by partial match a heading that is the exact name of a
    // later one.
    for (const auto& match : {std::function<bool(const QString&, const QString&)>(same), {holds}})
        for (int c = 0; c < model.columnCount(); ++c) {
            if (named[static_cast<size_t>(c)]) continue;
            for (int f = 0; f < headings.size() && f < fileColumns && !named[static_cast<size_t>(c)]; ++f) {
                if (used[static_cast<size_t>(f)] || headings[f].trimmed().isEmpty()) continue;
                const QString heading = simplified(headings[f]);
                if (!match(heading, simplified(model.column(c).header)) &&
                    !match(heading, simplified(model.columnName(c))))
                    continue;
                // The heading is claimed even when the column takes no cells. A read-only or
                // hidden column thus keeps its file column from being given to some other column,
                // while its own choice stays -1.
                used[static_cast<size_t>(f)] = named[static_cast<size_t>(c)] = true;
                if (takes(c)) chosen[static_cast<size_t>(c)] = f;
            }
        }
    for (int c = 0; c < model.columnCount(); ++c) {
        if (!takes(c) || named[static_cast<size_t>(c)] || chosen[static_cast<size_t>(c)] >= 0) continue;
        const bool text = model.column(c).text;
        // A text column takes the first free file column; a number column passes over those
        // without a number. With A numbering, B names and C scores, a text column gets B and the
        // number column after it gets C. Without the text column, the number column still skips B
        // and gets C.
        for (int f = 0; f < fileColumns; ++f)
            if (!used[static_cast<size_t>(f)] && (text || numbers[static_cast<size_t>(f)])) {
                used[static_cast<size_t>(f)] = true;
                chosen[static_cast<size_t>(c)] = f;
                break;
            }
    }
    return chosen;
}

// `fileColumn` must have an entry for every column of the model as it is now, since it is indexed
// by model column.
PasteResult importRows(GridModel& model, const QList<QStringList>& rows, const std::vector<int>& fileColumn) {
    // The block holds a cell for each grid column that takes one, in the grid's order;
    // every other column is passed over as a hidden one is.
    std::vector<int> from;
    for (int c = 0; c < model.columnCount(); ++c)
        if (fileColumn[static_cast<size_t>(c)] >= 0) from.push_back(fileColumn[static_cast<size_t>(c)]);
    const auto hidden = [&](int c) { return fileColumn[static_cast<size_t>(c)] < 0; };
    // The file's own rows when they already stand so: its first columns, in order.
    bool inOrder = true;
    // The rows can be passed without copying only if column j of the file feeds the j-th taking
    // column and no row has cells beyond those. With `from` = {0, 1}, a row of three cells already
    // forces the copy; with {1, 2}, the row "1, x, 15" is copied as "x, 15".
    for (size_t j = 0; j < from.size(); ++j) inOrder = inOrder && from[j] == static_cast<int>(j);
    for (qsizetype r = 0; r < rows.size() && inOrder; ++r)
        inOrder = rows[r].size() <= static_cast<qsizetype>(from.size());
    if (inOrder) return model.paste(0, 0, rows, hidden, false);
    QList<QStringList> block;
    block.reserve(rows.size());
    for (const QStringList& row : rows) {
        QStringList line;
        line.reserve(static_cast<qsizetype>(from.size()));
        // Pads short rows with empty cells, so every line of the block is as long as `from`.
        for (const int f : from) line << (f < row.size() ? row[f] : QString());
        block << std::move(line);
    }
    return model.paste(0, 0, block, hidden, false);
}

// ---- The preview ----------------------------------------------------------------------

FileOpenScreen::FileOpenScreen(EntryScreen& entry, const QString& fileName, const SheetFile& file, int grid)
    : Screen(&entry), entry_(entry), file_(file) {
    setObjectName("fopenfile");
    setWindowTitle(entry.windowTitle());
    choice_.grid = grid;
    auto* lay = new QVBoxLayout(this);
    auto* heading = new lbtitle(kTitle + QStringLiteral(" ") + fileName);
    heading->setObjectName("Lbitem1");
    lay->addWidget(heading);

    auto* choices = new QHBoxLayout;
    sheets_ = new QComboBox;
    sheets_->setObjectName("Cbsheet");
    // A sheet without a name is listed under the file's name. The file must have at least one
    // sheet, as the first is read below without a test.
    for (const Sheet& s : file_.sheets) sheets_->addItem(s.name.isEmpty() ? fileName : s.name);
    // The sheet of the most rows: the scores rather than a sheet of notes beside them.
    for (size_t i = 0; i < file_.sheets.size(); ++i)
        if (file_.sheets[i].rows.size() > file_.sheets[static_cast<size_t>(choice_.sheet)].rows.size())
            choice_.sheet = static_cast<int>(i);
    // A later sheet of equal length does not displace an earlier one, because only a strictly
    // longer sheet does.
    sheets_->setCurrentIndex(choice_.sheet);
    auto* sheetLabel = new lbitem(QStringLiteral("แผ่นงาน"));
    choices->addWidget(sheetLabel);
    choices->addWidget(sheets_);
    sheetLabel->setVisible(file_.sheets.size() > 1 || !file_.sheets.front().name.isEmpty());
    sheets_->setVisible(sheetLabel->isVisibleTo(this));
    // A lone named sheet is shown for information, but there is nothing to switch to.
    sheets_->setEnabled(file_.sheets.size() > 1);

    grids_ = new QComboBox;
    grids_->setObjectName("Cbgrid");
    int typed = 0;
    for (size_t g = 0; g < entry.config().grids.size(); ++g) {
        // Grids without a view are skipped, so a position in this box can differ from the grid's
        // index. The index is therefore stored as the item's data, which gridChosen reads back.
        if (!entry.grid(static_cast<int>(g))) continue;
        const std::string& label = entry.config().grids[g].label;
        grids_->addItem(
            label.empty() ? QStringLiteral("ตารางที่ %1").arg(g + 1) : QString::fromStdString(label).trimmed(),
            static_cast<int>(g));
        if (static_cast<int>(g) == grid) grids_->setCurrentIndex(grids_->count() - 1);
        ++typed;
    }
    auto* gridLabel = new lbitem(QStringLiteral("นำเข้าตาราง"));
    choices->addSpacing(16);
    choices->addWidget(gridLabel);
    choices->addWidget(grids_);
    // With a single grid to import into, the chooser is hidden, yet its one item still supplies
    // the grid's index.
    gridLabel->setVisible(typed > 1);
    grids_->setVisible(typed > 1);
    choices->addSpacing(16);
    headings_ = new QCheckBox(QStringLiteral("แถวแรกเป็นหัวตาราง"));
    headings_->setObjectName("Chkheader");
    choices->addWidget(headings_);
    choices->addStretch();
    lay->addLayout(choices);

    auto* help =
        new lbitem(QStringLiteral("แถว จากไฟล์ เลือกคอลัมน์ของไฟล์ให้แต่ละคอลัมน์ของตาราง แถวต่อไปคือข้อมูลตามที่จะนำเข้า\n"
                                  "ช่องสีแดงไม่ใช่จำนวนเต็ม จึงไม่นำเข้า (ยังเป็นค่าเดิม) ช่องสีเหลืองอยู่นอกช่วง จึงเป็นค่าแทนของคอลัมน์"));
    help->setObjectName("Lbhelp");  // two lines that set the screen's width, unwrapped
    lay->addWidget(help);

    preview_ = new QTableWidget;
    preview_->setObjectName("Gridpreview");
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->setHorizontalHeader(new GroupedHeader(preview_));
    preview_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lay->addWidget(preview_);

    rowsNote_ = new lbitem;
    rowsNote_->setObjectName("Lbrows");
    lay->addWidget(rowsNote_);
    count_ = new QCheckBox;
    count_->setObjectName("Chkcount");
    lay->addWidget(count_);
    series_ = new QCheckBox;
    series_->setObjectName("Chkseries");
    lay->addWidget(series_);

    auto* buttons = new QHBoxLayout;
    ok_ = new cdprint(QStringLiteral("นำเข้า F8"));
    ok_->setObjectName("Cd1");
    auto* cancel = new cdprint(QStringLiteral("ยกเลิก Esc"));
    cancel->setObjectName("Cd2");
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(makeHelpButton(kTitle, false, this));
    lay->addLayout(buttons);
    mapKey(Qt::Key_F8, ok_);
    mapKey(Qt::Key_Escape, cancel);
    connect(ok_, &QPushButton::clicked, this, [this] {
        choice_.headings = headings_->isChecked();
        // A box can stay ticked after it was hidden or disabled for another sheet or grid, so the
        // tick counts only while the box is on offer. The same holds for the series box, where -1
        // means that the column count is left alone.
        choice_.setCount = count_->isVisible() && count_->isEnabled() && count_->isChecked();
        choice_.seriesCount = series_->isVisible() && series_->isEnabled() && series_->isChecked() ? spare_ : -1;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The handlers are connected after both boxes are filled, so filling them triggers nothing;
    // the sheetChosen call at the end does the first complete fill.
    connect(sheets_, &QComboBox::currentIndexChanged, this, [this] { sheetChosen(); });
    connect(grids_, &QComboBox::currentIndexChanged, this, [this] { gridChosen(); });
    connect(headings_, &QCheckBox::toggled, this, [this] {
        choice_.headings = headings_->isChecked();
        refresh();  // the columns chosen stay as they are
    });
    sheetChosen();
}

// Follows choice_.grid, so it answers for another grid as soon as that changes. The grid must have
// a view, which holds for the indices stored in the grid box.
const GridModel& FileOpenScreen::model() const { return *entry_.grid(choice_.grid)->gridModel(); }

// The rule for what can be imported: openDataFile repeats it for the grid's live columns, and the
// two must agree.
bool FileOpenScreen::takes(int c) const {
    return !model().column(c).readOnly && !entry_.grid(choice_.grid)->isColumnHidden(c);
}

namespace {

// The position among the entry's count fields of the one of this name; -1: none.
int countPosition(const chain::Entry& e, const std::string& name) {
    // A grid without a count has an empty name here, which must not match a field that also has
    // none.
    for (size_t i = 0; i < e.counts.size(); ++i)
        if (!name.empty() && e.counts[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

// -1 when the grid's number of rows follows no count field; the offer to change it is then hidden.
int FileOpenScreen::countIndex() const {
    return countPosition(entry_.config(), entry_.config().grids[static_cast<size_t>(choice_.grid)].count);
}

int FileOpenScreen::seriesIndex() const {
    return countPosition(entry_.config(), entry_.config().grids[static_cast<size_t>(choice_.grid)].series.count);
}

// True for the series prefix followed by digits only: with the prefix "item", "item12" belongs,
// "item" and "item1b" do not. The size test is needed because all_of is true for an empty rest.
bool FileOpenScreen::inSeries(int c) const {
    const std::string& prefix = entry_.config().grids[static_cast<size_t>(choice_.grid)].series.fieldPrefix;
    const std::string& field = model().column(c).field;
    return seriesIndex() >= 0 && field.size() > prefix.size() && field.compare(0, prefix.size(), prefix) == 0 &&
           std::all_of(field.begin() + static_cast<std::ptrdiff_t>(prefix.size()), field.end(),
                       [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The rows to import, without the heading row if there is one; a sheet holding only headings gives
// an empty list.
QList<QStringList> FileOpenScreen::dataRows() const {
    const QList<QStringList>& rows = file_.sheets[static_cast<size_t>(choice_.sheet)].rows;
    return choice_.headings ? rows.mid(1) : rows;
}

void FileOpenScreen::sheetChosen() {
    choice_.sheet = sheets_->currentIndex();
    const QList<QStringList>& rows = file_.sheets[static_cast<size_t>(choice_.sheet)].rows;
    // Without this, setChecked would fire the toggled handler and refresh the preview with columns
    // still chosen for the previous sheet. gridChosen below refreshes once everything fits
    // together.
    const QSignalBlocker quiet(headings_);
    // The guess is made anew for each sheet, so a tick set by hand does not outlast a change of
    // sheet.
    headings_->setChecked(!rows.isEmpty() && wordsOnly(rows.front()));
    choice_.headings = headings_->isChecked();
    gridChosen();
}

void FileOpenScreen::gridChosen() {
    // Must be set first, since model() and takes() below look the grid up through it.
    choice_.grid = grids_->currentData().toInt();
    const QList<QStringList>& rows = file_.sheets[static_cast<size_t>(choice_.sheet)].rows;
    shownColumns_.clear();
    for (int c = 0; c < model().columnCount(); ++c)
        if (takes(c)) shownColumns_.push_back(c);
    // Columns picked by hand are dropped here, as they belonged to another sheet or grid. The full
    // rows go in, heading included, because defaultColumns separates the heading itself.
    choice_.fileColumn = defaultColumns(
        model(), [this](int c) { return takes(c); }, rows, choice_.headings);
    refresh();
}

// Offers to set a count to the file's figure; a negative index hides the box. `counted` remembers
// the last figure: at 25 the box starts ticked, and unticking it survives later refreshes until
// the figure becomes, say, 28. With a range of 1 to 30, the figure 35 leaves the box unticked and
// disabled, and the range is added to the note.
void FileOpenScreen::offerCount(QCheckBox* box, int index, qsizetype value, const QString& after, qsizetype& counted,
                                QString& note) {
    box->setVisible(index >= 0);
    if (index >= 0) {
        const chain::NumberField& f = entry_.config().counts[static_cast<size_t>(index)];
        const QString label = QString::fromStdString(f.label).trimmed();
        const bool allowed = value >= f.low && value <= f.high;
        box->setText(QStringLiteral("ตั้ง%1เป็น %2 ").arg(label, grouped(value)) + after);
        box->setEnabled(allowed);
        if (value != counted) box->setChecked(allowed);  // a choice made stays while the file's figure does
        if (!allowed)
            note += QStringLiteral("\n%1กำหนดได้ %2-%3 จึงตั้งตามไฟล์ไม่ได้").arg(label, grouped(f.low), grouped(f.high));
    }
    counted = value;
}

void FileOpenScreen::refresh() {
    // Drops a call that arrives while the preview is being rebuilt, so a fill never starts inside
    // another.
    if (filling_) return;
    filling_ = true;
    const QList<QStringList>& all = file_.sheets[static_cast<size_t>(choice_.sheet)].rows;
    const QList<QStringList> rows = dataRows();
    const int fileColumns = static_cast<int>(widest(all));
    // The order matters: fitPreview measures the cells just filled, and leftColumnsNote looks at
    // whether countsNote has put the series box on show.
    fillPreview(all, rows, fileColumns);
    fitPreview();
    QString note = countsNote(all, rows, fileColumns);
    note += leftColumnsNote(all, rows, fileColumns);
    rowsNote_->setText(note);
    bool any = false;
    for (const int c : shownColumns_) any = any || choice_.fileColumn[static_cast<size_t>(c)] >= 0;
    // Needs at least one chosen column and one data row, so an empty import cannot be accepted.
    ok_->setEnabled(any && !rows.isEmpty());
    filling_ = false;
}

// Builds the chooser for the j-th shown column. Item 0 means no import and carries -1, so file
// column f sits at position f + 1: a choice of 3 selects item 4, column D, and -1 selects item 0.
QComboBox* FileOpenScreen::columnBox(size_t j, const QList<QStringList>& all, int fileColumns) {
    const int c = shownColumns_[j];
    auto* box = new QComboBox;
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(model().column(c).text ? 16 : 6);
    box->setObjectName(QStringLiteral("Cbcolumn%1").arg(j + 1));
    box->addItem(QStringLiteral("(ไม่นำเข้า)"), -1);
    for (int f = 0; f < fileColumns; ++f) {
        // all.front() exists whenever this loop runs, as fileColumns is above 0 only if some row
        // has a cell.
        const QString name = choice_.headings && f < all.front().size() && !all.front()[f].isEmpty()
                                 ? QStringLiteral("%1: %2").arg(letters(f), all.front()[f].simplified())
                                 : QStringLiteral("คอลัมน์ %1").arg(letters(f));
        box->addItem(name, f);
    }
    box->setCurrentIndex(choice_.fileColumn[static_cast<size_t>(c)] + 1);
    // Connected after setCurrentIndex, so building the box does not count as a choice.
    connect(box, &QComboBox::currentIndexChanged, this, [this, c, box] {
        choice_.fileColumn[static_cast<size_t>(c)] = box->currentData().toInt();
        // The refresh removes all the boxes, including the one now emitting, so it waits for the
        // event loop.
        QTimer::singleShot(0, this, [this] { refresh(); });  // not while the box's own signal runs
    });
    return box;
}

void FileOpenScreen::fillPreview(const QList<QStringList>& all, const QList<QStringList>& rows, int fileColumns) {
    const GridModel& m = model();
    preview_->setRowCount(0);  // the boxes of the columns go with their row
    preview_->setColumnCount(static_cast<int>(shownColumns_.size()));
    const int shownRows = static_cast<int>(std::min<qsizetype>(rows.size(), kPreviewRows));
    // Row 0 holds the column boxes, so data row r stands in table row r + 1; the vertical labels
    // are shifted alike.
    preview_->setRowCount(1 + shownRows);
    QStringList headers, numbers{QStringLiteral("จากไฟล์")};
    QStringList groups;
    for (const int c : shownColumns_) {
        headers << m.column(c).header;
        groups << m.column(c).group;
    }
    static_cast<GroupedHeader*>(preview_->horizontalHeader())->setGroups(groups);
    for (int r = 0; r < shownRows; ++r) numbers << QString::number(r + 1);
    preview_->setHorizontalHeaderLabels(headers);
    preview_->setVerticalHeaderLabels(numbers);
    for (size_t j = 0; j < shownColumns_.size(); ++j) {
        const int c = shownColumns_[j];
        preview_->setCellWidget(0, static_cast<int>(j), columnBox(j, all, fileColumns));
        const int f = choice_.fileColumn[static_cast<size_t>(c)];
        const GridColumn& col = m.column(c);
        for (int r = 0; r < shownRows; ++r) {
            // A column that takes nothing keeps blank cells, since the grid's own values stay
            // there.
            if (f < 0) continue;
            const QString text = f < rows[r].size() ? rows[r][f] : QString();
            auto* item = new QTableWidgetItem;
            if (col.text) {
                item->setText(keptText(text, col.width));
            } else {
                // Uses the model's own judgement, so the preview shows the value it would give
                // rather than the file's text. An out-of-range entry appears as its substitute on
                // yellow; one without an outcome keeps its text on red, set last so that it wins.
                const Entry e = m.judge(c, text);
                const auto v = m.outcome(c, e);
                item->setText(v ? QString::number(*v) : text);
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if (e.kind == Entry::OutOfRange) item->setBackground(QColor(255, 236, 160));
                if (!v) item->setBackground(QColor(255, 190, 190));
            }
            preview_->setItem(1 + r, static_cast<int>(j), item);
        }
    }
}

void FileOpenScreen::fitPreview() {
    // As wide as its columns, up to the display's room; as tall as its rows.
    std::vector<int> widths;
    // QTableView makes sizeHintForColumn protected, while the base class has it public; the call
    // is virtual, so the table's version still runs.
    for (int j = 0; j < preview_->columnCount(); ++j)
        widths.push_back(static_cast<QAbstractItemView*>(preview_)->sizeHintForColumn(j));
    static_cast<GroupedHeader*>(preview_->horizontalHeader())->fit(widths);
    preview_->resizeRowsToContents();
    const int frame = 2 * preview_->frameWidth();
    const int bar = preview_->horizontalScrollBar()->sizeHint().height();
    // Read only after fit() and resizeRowsToContents(), which settle the header lengths used for
    // both sizes.
    const int wide =
        preview_->verticalHeader()->sizeHint().width() + preview_->horizontalHeader()->length() + frame + 4;
    preview_->setFixedWidth(std::min(wide, contentRoom()));
    // The vertical scroll bar is off, so the height must cover every row. Room for the horizontal
    // bar is added only when the width was cut to contentRoom().
    preview_->setFixedHeight(preview_->horizontalHeader()->sizeHint().height() + preview_->verticalHeader()->length() +
                             frame + (wide > contentRoom() ? bar : 0));
}

// Besides composing the note, this sets both offer boxes and spare_, which the OK button later
// hands over as the series count.
QString FileOpenScreen::countsNote(const QList<QStringList>& all, const QList<QStringList>& rows, int fileColumns) {
    const GridModel& m = model();
    // The rows: as many as the grid has, or the count set to the file's rows.
    const int ci = countIndex();
    const qsizetype n = m.rowCount(), fileRows = rows.size();
    QString note = fileRows == 0 ? QStringLiteral("แผ่นงานนี้ไม่มีข้อมูลให้นำเข้า โปรดเลือกแผ่นงานอื่น")
                                 : QStringLiteral("ข้อมูลในไฟล์มี %1 แถว").arg(grouped(fileRows)) +
                                       (choice_.headings ? QStringLiteral(" (ไม่นับแถวหัวตาราง)") : QString()) +
                                       QStringLiteral(" ตารางมี %1 แถว").arg(grouped(n));
    // Offered only when the grid has a count field and the file has rows, but not as many as the
    // grid.
    offerCount(count_, ci >= 0 && fileRows != n && fileRows > 0 ? ci : -1, fileRows, QStringLiteral("ตามจำนวนแถวในไฟล์"),
               countedRows_, note);
    const ColumnsHeld held = columnsHeld(all, choice_.headings);
    // A grid of numbered columns (the items): their count may follow the file's columns of
    // numbers that no other column takes and that are not its numbering.
    const int si = seriesIndex();
    spare_ = 0;
    if (si >= 0) {
        // Columns chosen for the series itself do not count as taken, since the new series would
        // cover them. With A numbering, B names and C, D, E numbers, of which C feeds a column
        // outside the series, spare_ becomes 2.
        for (int f = 0; f < fileColumns; ++f) {
            bool taken = false;
            for (int c = 0; c < m.columnCount(); ++c)
                taken = taken || (!inSeries(c) && choice_.fileColumn[static_cast<size_t>(c)] == f);
            if (held.numbers[static_cast<size_t>(f)] && !held.numbering[static_cast<size_t>(f)] && !taken) ++spare_;
        }
    }
    int seriesShown = 0;
    for (int c = 0; c < m.columnCount(); ++c) seriesShown += inSeries(c) ? 1 : 0;
    // Nothing is offered when the series already shows as many columns as the file has to spare.
    offerCount(series_, si >= 0 && spare_ > 0 && spare_ != seriesShown ? si : -1, spare_,
               QStringLiteral("ตามจำนวนคอลัมน์ตัวเลขในไฟล์"), countedSpare_, note);
    return note;
}

QString FileOpenScreen::leftColumnsNote(const QList<QStringList>& all, const QList<QStringList>& rows,
                                        int fileColumns) const {
    const GridModel& m = model();
    const ColumnsHeld held = columnsHeld(all, choice_.headings);
    // The file's columns that hold something and that no column takes, so that a column
    // the grid lacks is seen before OK; the file's numbering, as the grid's number column,
    // is not left out.
    auto numbersRows = [&](int f) {
        if (held.numbering[static_cast<size_t>(f)]) return true;
        const QString heading = choice_.headings && f < all.front().size() ? simplified(all.front()[f]) : QString();
        for (int c = 0; c < m.columnCount() && !heading.isEmpty(); ++c)
            if (m.column(c).readOnly && simplified(m.column(c).header) == heading) return true;
        return false;
    };
    QStringList left;
    for (int f = 0; f < fileColumns; ++f) {
        if (std::find(choice_.fileColumn.begin(), choice_.fileColumn.end(), f) != choice_.fileColumn.end() ||
            numbersRows(f))
            continue;
        // A column that is empty below its heading loses nothing and is not listed.
        const bool holds = std::any_of(rows.begin(), rows.end(),
                                       [f](const QStringList& r) { return f < r.size() && !r[f].trimmed().isEmpty(); });
        const QString heading = choice_.headings && f < all.front().size() ? all.front()[f].simplified() : QString();
        if (holds) left << (heading.isEmpty() ? letters(f) : QStringLiteral("%1: %2").arg(letters(f), heading));
    }
    if (left.isEmpty()) return {};
    QString note = QStringLiteral("\nคอลัมน์ของไฟล์ที่ไม่ได้นำเข้า: ") + left.join(QStringLiteral(", "));
    const int si = seriesIndex();
    // isVisibleTo tells whether the box is on offer even before the screen is shown; isVisible
    // would be false during the constructor's first refresh. When it is not on offer, the note
    // says how to add columns by hand.
    if (si >= 0 && !series_->isVisibleTo(this))
        note += QStringLiteral(" (ถ้าต้องการคอลัมน์เพิ่ม ให้ยกเลิก กด กำหนดค่า F7 แล้วแก้%1ก่อน)")
                    .arg(QString::fromStdString(entry_.config().counts[static_cast<size_t>(si)].label).trimmed());
    return note;
}

// ---- From the button ------------------------------------------------------------------

namespace {

QString importMessage(const PasteResult& r, const QString& fileName, qsizetype fileRows, const GridModel& model) {
    QStringList parts;
    // The arguments are passed together so that they are put in at once; in chained calls, a file
    // name containing "%2" would be taken for a placeholder.
    parts << QStringLiteral("นำข้อมูลจากไฟล์ %1 เข้าตารางแล้ว %2 แถว %3 ช่อง")
                 .arg(fileName, grouped(r.fittingLines), grouped(r.stored));
    if (r.linesLeftOut > 0)
        parts << QStringLiteral("ไฟล์มีข้อมูล %1 แถว ตารางรับได้ %2 แถว จึงไม่ได้นำเข้า %3 แถวท้าย")
                     .arg(grouped(fileRows), grouped(r.fittingLines), grouped(r.linesLeftOut));
    // With 30 file rows and a grid of 35, this names rows 31 to 35 as unchanged.
    if (fileRows < model.rowCount())
        parts << QStringLiteral("ตารางมี %1 แถว แถวที่ %2 ถึง %1 ไม่มีข้อมูลจากไฟล์ จึงยังเป็นค่าเดิม")
                     .arg(grouped(model.rowCount()), grouped(fileRows + 1));
    if (r.notTakenCount > 0)
        parts << QStringLiteral(
                     "ข้อมูลในไฟล์ %1 ช่องไม่ใช่จำนวนเต็ม (ว่าง มีทศนิยม หรือเป็นตัวหนังสือ) จึงไม่ได้นำเข้า "
                     "ช่องเหล่านี้ในตารางยังเป็นค่าเดิม: %2\nโปรดตรวจดูช่องเหล่านี้ แล้วพิมพ์ค่าที่ถูกต้อง")
                     .arg(grouped(r.notTakenCount), notTakenCells(r, model));
    return parts.join('\n');
}

// The grid that has the focus, else the first that takes typing.
int currentGrid(const EntryScreen& entry) {
    int first = -1;
    for (int g = 0; g < static_cast<int>(entry.config().grids.size()); ++g) {
        GridView* view = entry.grid(g);
        if (!view) continue;
        if (first < 0) first = g;
        // While a cell is being edited the focus is on a widget inside the grid, not on the grid
        // itself, hence the second test.
        if (view->hasFocus() || view->isAncestorOf(QApplication::focusWidget())) return g;
    }
    return first;
}

}  // namespace

void openDataFile(EntryScreen& entry) {
    const int grid = currentGrid(entry);
    if (grid < 0) return;
    entry.grid(grid)->finishEditing();  // the cell being typed is stored first
    if (lastFolder().isEmpty()) lastFolder() = QDir::homePath();
    const QString path = pickDataFile(&entry, lastFolder());
    if (path.isEmpty()) return;
    // Remembered as soon as a file is picked, even if reading it fails or the preview is
    // cancelled.
    lastFolder() = QFileInfo(path).absolutePath();
    const QString fileName = QFileInfo(path).fileName();
    const SheetFile file = readWithProgress(&entry, path);
    // Cancelling was the user's own doing, so it ends without a message; other faults are
    // reported.
    if (file.fault == ReadFault::Cancelled) return;
    if (file.fault != ReadFault::None) {
        showMessage({QMessageBox::Warning, kTitle, QStringLiteral("%1\n%2").arg(fileName, readFaultText(file.fault)),
                     QMessageBox::Ok});
        return;
    }
    FileOpenScreen preview(entry, fileName, file, grid);
    if (entry.openChild(preview) != QDialog::Accepted) return;
    // A copy, because the columns may be worked out again below.
    ImportChoice choice = preview.choice();
    const QList<QStringList> rows = preview.dataRows();
    const chain::Grid& described = entry.config().grids[static_cast<size_t>(choice.grid)];
    GridView* view = entry.grid(choice.grid);
    // Asks the live model at each call, so it also answers for the columns that takeCount adds.
    const auto takes = [view](int c) { return !view->gridModel()->column(c).readOnly && !view->isColumnHidden(c); };
    if (choice.seriesCount >= 0) {
        // The columns follow the file first; those chosen keep their file columns, the new
        // ones take the file's next columns of numbers.
        std::map<std::string, int> decided;
        // Keyed by field name because positions may shift when the series grows or shrinks. A
        // column set to take nothing is carried over as -1 and so stays that way.
        for (int c = 0; c < view->gridModel()->columnCount(); ++c)
            if (takes(c)) decided[view->gridModel()->column(c).field] = choice.fileColumn[static_cast<size_t>(c)];
        // If the count was not taken, the import stops before any row is pasted.
        if (!entry.takeCount(described.series.count, choice.seriesCount)) return;
        // Needed even though the earlier choices are kept: importRows indexes this list by the
        // model's columns, whose number has just changed.
        choice.fileColumn = defaultColumns(
            *view->gridModel(), takes, file.sheets[static_cast<size_t>(choice.sheet)].rows, choice.headings, decided);
    }
    // Comes before the paste so that the grid already has a row for each file row; lines beyond
    // its last row are left out and reported.
    if (choice.setCount && !entry.takeCount(described.count, rows.size())) return;
    const PasteResult r = importRows(*view->gridModel(), rows, choice.fileColumn);
    if (!r.kept) return;  // err_hnd has said why; nothing of the file was kept
    // The plain notice requires that every cell was taken, no line was left over and the file
    // reached the grid's last row; otherwise the message appears as a warning.
    const bool whole = r.notTakenCount == 0 && r.linesLeftOut == 0 && rows.size() >= view->gridModel()->rowCount();
    showMessage({whole ? QMessageBox::Information : QMessageBox::Warning, kTitle,
                 importMessage(r, fileName, rows.size(), *view->gridModel()), QMessageBox::Ok});
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(view->firstEditable(0));
}

}  // namespace quelt::ui
