#pragma once
#include "framework/layer.h"
// Opening a teacher's data file into an entry screen's grid: the file picker, the reading
// with a progress bar that can stop it, the preview screen `fopenfile` (the sheet, whether
// the first row holds headings, the file column each grid column takes, whether the count
// follows the file's rows) and the writing. The rows go in as a pasted block does: the
// same rule as typing, in one transaction, the same list of the cells not taken.
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/grid.h"
#include "framework/screen.h"
#include "framework/sheet_reader.h"

class QCheckBox;
class QComboBox;
class QTableWidget;

namespace quelt::ui {

class EntryScreen;
class cdprint;
class lbitem;

// The data-file picker: Qt's dialog, replaceable so that tests answer it with a path. An
// empty answer means the user cancelled.
using DataFilePicker = std::function<QString(const QString& start)>;
void setDataFilePicker(DataFilePicker picker);  // empty: Qt's dialog
QString pickDataFile(QWidget* parent, const QString& start);

// Reads a file on a thread of its own while a Thai progress bar shows how far it has got
// and can stop it; the program's windows stay live meanwhile.
SheetFile readWithProgress(QWidget* parent, const QString& path);

// The file column each of a grid's columns takes (-1: none), for the columns that take
// anything (`takes`): by heading where the first of the file's `rows` is `headed` and its
// headings name grid columns (the number column too, so that the file's own numbering is
// not read as scores), the rest in order, a number column passing over columns that hold
// no number (names). Columns `decided` (by field) keep the file column given (-1: none).
std::vector<int> defaultColumns(const GridModel& model, const std::function<bool(int)>& takes,
                                const QList<QStringList>& rows, bool headed,
                                const std::map<std::string, int>& decided = {});

// Writes a file's rows (headings left out) into the grid from its first row, grid column
// c taking file column `fileColumn[c]`, through the grid's paste.
PasteResult importRows(GridModel& model, const QList<QStringList>& rows, const std::vector<int>& fileColumn);

// The whole road from the button: picker, reading, preview, writing and the message.
void openDataFile(EntryScreen& entry);

// What the preview settles.
struct ImportChoice {
    int grid = 0;
    int sheet = 0;
    bool headings = false;
    std::vector<int> fileColumn;  // for each model column of the grid; -1: takes nothing
    bool setCount = false;        // the count first follows the file's rows
    qsizetype seriesCount = -1;   // the count of numbered columns to set first; -1: as it is
};

// The preview: nothing is written until its OK.
class FileOpenScreen : public Screen {
    Q_OBJECT
public:
    FileOpenScreen(EntryScreen& entry, const QString& fileName, const SheetFile& file, int grid);
    ImportChoice choice() const { return choice_; }
    // The rows the chosen sheet gives the grid, headings left out.
    QList<QStringList> dataRows() const;

private:
    void sheetChosen();
    void gridChosen();
    void refresh();
    // The steps of a refresh: the table of the first rows as they will be read, under a
    // box per grid column naming the file column it takes; its size; the note of the rows
    // and counts (with the offers to set them); the note of the file columns nothing takes.
    QComboBox* columnBox(size_t shown, const QList<QStringList>& all, int fileColumns);
    void fillPreview(const QList<QStringList>& all, const QList<QStringList>& rows, int fileColumns);
    void fitPreview();
    QString countsNote(const QList<QStringList>& all, const QList<QStringList>& rows, int fileColumns);
    QString leftColumnsNote(const QList<QStringList>& all, const QList<QStringList>& rows, int fileColumns) const;
    // Offers count field `index` (-1: none) set to `value`, the file's rows or columns.
    void offerCount(QCheckBox* box, int index, qsizetype value, const QString& after, qsizetype& counted,
                    QString& note);
    bool takes(int column) const;
    const GridModel& model() const;
    // The count field that sizes the chosen grid, or -1; the one of its numbered columns.
    int countIndex() const;
    int seriesIndex() const;
    bool inSeries(int column) const;

    EntryScreen& entry_;
    const SheetFile& file_;
    ImportChoice choice_;
    std::vector<int> shownColumns_;  // the grid's columns that take anything, in order
    QComboBox* sheets_ = nullptr;
    QComboBox* grids_ = nullptr;
    QCheckBox* headings_ = nullptr;
    QCheckBox* count_ = nullptr;
    QCheckBox* series_ = nullptr;
    qsizetype spare_ = 0;          // the file's columns the numbered columns may take
    qsizetype countedSpare_ = -1;  // what the numbered columns' choice was last set for
    lbitem* rowsNote_ = nullptr;
    QTableWidget* preview_ = nullptr;
    cdprint* ok_ = nullptr;
    bool filling_ = false;
    qsizetype countedRows_ = -1;  // the rows the count's choice was last set for
};

}  // namespace quelt::ui
