#pragma once
#include "framework/layer.h"
// The data grid `Grid1`: a method's table shown through a model that keeps the visible
// rows in memory and writes a cell to its row when the cell is left. Typed and pasted
// values follow one rule: a whole number in the column's range is stored, one outside it
// becomes the column's replacement value, anything else leaves the cell as it was. A
// block pasted with Ctrl+V fills the shown cells from the current one down and to the
// right, in one transaction, and says which of its cells were not taken.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/chain.h"
#include "framework/controls.h"

namespace quelt {
class Table;
}

namespace quelt::ui {

struct GridColumn {
    QString header;
    std::string field;
    // The column's range, read when a cell is checked (the full score may change).
    std::function<std::int64_t()> low;
    std::function<std::int64_t()> high;
    std::int64_t replacement = 0;
    bool readOnly = false;
    int digits = 4;  // the digits the field holds: the editor takes that many
    // A text column: what is typed or pasted is stored as it stands, its first `width`
    // characters; it has no range.
    bool text = false;
    int width = 0;
    QString group;  // the caption over the column and its neighbours ("IOC ...คนที่")
};

// The grid column of a described column, in the one place the grid takes a column from
// its description: its range as chain::scoreRange gives it, the full score read from
// `fullScores` whenever a cell is checked; a cell holds `fullScoreDigits` digits where a
// full score bounds it, else as many as the ends of its range have. A Decimal column is
// read-only.
GridColumn gridColumn(const chain::Column& c, chain::FieldValues fullScores, int fullScoreDigits);
// The read-only number column, under the described column's header.
GridColumn numberGridColumn(const chain::Column& c);

// A cell of a grid, by model row and column.
struct GridCell {
    int row = 0, column = 0;
};

// What a pasted block did.
struct PasteResult {
    bool kept = true;            // false: a failure undid the whole block
    int stored = 0;              // cells written
    int fittingLines = 0;        // lines of the block inside the grid
    int linesLeftOut = 0;        // lines below the last row
    int fittingColumns = 0;      // columns of the block inside the grid
    int columnsLeftOut = 0;      // columns right of the last column
    bool headerSkipped = false;  // the first line was a line of headings, not pasted
    // Cells of a number column that held no whole number (a blank, 12.5, a word): not
    // written, the cell keeps what it holds. The first few of them, and how many.
    std::vector<GridCell> notTaken;
    int notTakenCount = 0;
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(Table& table, std::vector<GridColumn> columns, QObject* parent = nullptr);

    void reload();  // reads the visible rows again
    // Other columns (a count of items changed): read again with them.
    void setColumns(std::vector<GridColumn> columns);
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores an edited text as if typed.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const GridColumn& column(int c) const { return columns_[static_cast<size_t>(c)]; }
    Entry judge(int column, const QString& text) const;
    // The value an entry leaves in a column: none when the cell stays as it was.
    std::optional<std::int64_t> outcome(int column, const Entry& entry) const;
    // Stores an entry made in a cell; answers whether the cell was written.
    bool enter(const QModelIndex& index, const Entry& entry);
    // Stores a text typed into a text column; answers whether it was written.
    bool enterText(const QModelIndex& index, const QString& text);
    // Stores a block of texts from (row, column) down and to the right, in one
    // transaction: the block's columns fill the columns from `column` on that are not
    // `hidden`, in their order. Cells outside the grid and read-only columns are skipped;
    // a first line of words only is a line of headings and is skipped unless `headings` is
    // false (the caller has already set the headings aside).
    PasteResult paste(int row, int column, const QList<QStringList>& block,
                      const std::function<bool(int column)>& hidden = {}, bool headings = true);
    // The column as a message names it: its group's caption and its header.
    QString columnName(int column) const;

private:
    Table& table_;
    std::vector<GridColumn> columns_;
    std::vector<std::int64_t> keys_;
    std::vector<std::vector<std::int64_t>> values_;    // [row][column]
    std::vector<std::vector<QString>> texts_;          // [row][column], text columns only
    std::vector<std::optional<std::int64_t>> pasted_;  // a pasted block's judged cells
};

// What a text column keeps of a typed or pasted text: its first `width` characters (all
// when 0), a tab or line break as a blank.
QString keptText(const QString& text, int width);

// The cell editor: a txtdata for a whole number of the column's digits, or for a text.
// The keys that move between cells (arrows, Tab, Shift+Tab, Enter) leave it as a click
// elsewhere does, then move on (GridView::editorKey).
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return model_; }
    // The words that say what sets the number of rows ("จำนวนนักเรียน"), for the
    // message about a pasted block longer than the grid.
    void setRowsSetBy(const QString& countLabel) { rowsSetBy_ = countLabel; }
    void pasteClipboard();
    // Stores the cell being edited, if any, and closes its editor.
    void finishEditing();
    // The first cell of a row that can be edited (invalid when there is none).
    QModelIndex firstEditable(int row) const;
    // A key pressed in the cell's editor: a key that moves between cells stores the cell,
    // closes the editor and moves on, as in a spreadsheet; answers whether it did. While a
    // cell is edited in place (F2, a double click) Left and Right move in its text; F2
    // while typing edits in place, and back.
    bool editorKey(QWidget* editor, const QKeyEvent* e);

    using QTableView::edit;

protected:
    // Typing into a number cell replaces it; typing into a text cell adds to its text, and
    // F2 or a double click edits the cell in place: the caret at the end of the text.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyboardSearch(const QString&) override {}
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveDown();
    bool editable(int row, int column) const;
    // The next editable cell of a row from `column` (excluded) in direction `step`.
    QModelIndex editableAlong(int row, int column, int step) const;

    GridModel* model_ = nullptr;
    QString rowsSetBy_ = QStringLiteral("จำนวนนักเรียน");
    bool closingEditor_ = false;
    bool inPlace_ = false;          // the open editor was opened by F2 or a double click
    bool backFromMessage_ = false;  // the focus went to a message box: it comes back to the same cell
    int rowBeforeReset_ = 0;
};

// A line of headings: every cell a word, none a number or empty.
bool wordsOnly(const QStringList& line);

// Splits clipboard text (tabs between cells, newlines between rows) into a block; a
// line break at the end of the text ends the last line and adds none.
QList<QStringList> parseBlock(const QString& text);

// The Thai message for a pasted block that was not taken whole (lines or columns that did
// not fit, a line of headings, cells that held no whole number), or empty when it was.
QString pasteMessage(const PasteResult& result, int firstRow, const QString& rowsSetBy, const GridModel& model);
// The cells of a number column that held no whole number, as a message lists them: the
// first few by row and column, then how many more.
QString notTakenCells(const PasteResult& result, const GridModel& model);

}  // namespace quelt::ui
