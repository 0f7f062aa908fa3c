/*
 * Keeps a table's visible rows in memory as an editable grid and writes accepted changes back to
 * the table by row key. Typed numbers are judged against their column's range, stored in the
 * table, and then copied into the grid's own values; a pasted block takes the same judgement but
 * is written as one transaction. The delegate makes the cell editors and offers their keys to the
 * view, which steers the current cell to editable columns. Row keys, numbers and texts are matched
 * by position, so reload refills them together.
 */
#include "framework/grid.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <utility>

#include "framework/guarded.h"
#include "framework/platform.h"
#include "data/table.h"

namespace quelt::ui {

// The lambdas hold their own copies of the column and of fullScores, so they can outlive the
// caller's arguments, and they work out the range at each call. Without a full-score field, digits
// is the length of the longer bound, its sign not counted: bounds of -50 and 120 give 3.
GridColumn gridColumn(const chain::Column& c, chain::FieldValues fullScores, int fullScoreDigits) {
    auto digitsOf = [](std::int64_t v) { return static_cast<int>(std::to_string(v < 0 ? -v : v).size()); };
    auto range = [c, fullScores = std::move(fullScores)] { return chain::scoreRange(c, fullScores); };
    return {QString::fromStdString(c.header),
            c.field,
            [range] { return range().low; },
            [range] { return range().high; },
            c.replacement,
            c.kind == chain::ColumnKind::Decimal,
            c.fullScore.empty() ? std::max(digitsOf(c.low), digitsOf(c.high)) : fullScoreDigits,
            c.kind == chain::ColumnKind::Text,
            c.width,
            QString::fromStdString(c.group)};
}

GridColumn numberGridColumn(const chain::Column& c) {
    // The bounds have to be callable even on a column that takes nothing: setData judges the text,
    // which calls low and high, before enter turns a read-only column away.
    const auto zero = [] { return std::int64_t{0}; };
    return {QString::fromStdString(c.header), c.field, zero, zero, 0, true};
}

GridModel::GridModel(Table& table, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    reload();
}

// Row r of values_ and texts_ belongs to keys_[r], so all three are rebuilt between the begin and
// end of the reset, and attached views drop their old indexes.
void GridModel::reload() {
    beginResetModel();
    keys_ = table_.visibleKeys();
    std::vector<std::string> numbers, texts;
    // Number and text fields are read by separate calls, so a column's place in its own list
    // differs from its place in the grid. For number, text, number the third column is numbers[1];
    // n and t below keep count of this.
    for (const auto& c : columns_) (c.text ? texts : numbers).push_back(c.field);
    const auto cols = table_.readIntegers(numbers);
    // Both stores are as wide as the grid, so one column index serves either of them. A text
    // column's slots in values_ stay 0 and are not shown; with no text column texts_ has no rows
    // at all.
    values_.assign(keys_.size(), std::vector<std::int64_t>(columns_.size(), 0));
    texts_.assign(texts.empty() ? 0 : keys_.size(), std::vector<QString>(columns_.size()));
    const auto textRows = texts.empty() ? std::vector<std::vector<Value>>{} : table_.readAll(texts);
    size_t n = 0, t = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].text) {
            for (size_t r = 0; r < textRows.size() && r < texts_.size(); ++r)
                if (const auto* s = std::get_if<std::string>(&textRows[r][t]))
                    texts_[r][c] = QString::fromStdString(*s);
            ++t;
            continue;
        }
        // The integers come as one list per field, hence cols[n][r], while the texts above come as
        // one list per row. A cell the reading does not reach keeps its 0.
        if (n < cols.size())
            for (size_t r = 0; r < cols[n].size() && r < values_.size(); ++r) values_[r][c] = cols[n][r];
        ++n;
    }
    endResetModel();
}

// The cells in memory are laid out by column position, so a change of columns needs a full new
// reading.
void GridModel::setColumns(std::vector<GridColumn> columns) {
    columns_ = std::move(columns);
    reload();
}

// A valid parent is a cell, and the cells of a flat table have no children, so Qt must be told 0
// there.
int GridModel::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(keys_.size()); }
int GridModel::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const size_t r = static_cast<size_t>(index.row()), c = static_cast<size_t>(index.column());
    if (columns_[c].text) {
        if (role == Qt::DisplayRole || role == Qt::EditRole) return texts_[r][c];
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::number(values_[r][c]);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal && section >= 0 && section < columnCount())
        return columns_[static_cast<size_t>(section)].header;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The read-only number column is never selected: the current cell is always one that
    // takes what is typed.
    if (column(index.column()).readOnly) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

Entry GridModel::judge(int c, const QString& text) const {
    const GridColumn& col = column(c);
    return judgeEntry(text, col.low(), col.high());
}

// Decides what a judged entry leaves in the cell. With a range of 0 to 10 and a replacement of 0,
// typing 12 stores 0, while typing letters gives no value and the cell keeps what it had.
std::optional<std::int64_t> GridModel::outcome(int c, const Entry& entry) const {
    switch (entry.kind) {
    case Entry::Number: return entry.value;
    case Entry::OutOfRange: return column(c).replacement;
    case Entry::NotANumber: break;
    }
    return std::nullopt;
}

// Returns true once the table has the value, which may be the column's replacement and not what
// was typed.
bool GridModel::enter(const QModelIndex& index, const Entry& entry) {
    if (!index.isValid() || column(index.column()).readOnly) return false;
    bool stored = false;
    if (const auto v = outcome(index.column(), entry)) {
        guarded([&] {
            const size_t r = static_cast<size_t>(index.row()), c = static_cast<size_t>(index.column());
            // The table is written first: if that throws, the two lines after it do not run, and
            // the grid goes on showing the old value.
            table_.setByKey(keys_[r], columns_[c].field, Value{*v});
            values_[r][c] = *v;
            stored = true;
        });
    }
    emit dataChanged(index, index);  // shows what the cell holds now, stored or not
    return stored;
}

// Cuts first and then swaps tabs and line ends for spaces one for one, so the length stays within
// width; a width of 0 means no limit. The result can pass through parseBlock as a single cell.
// With width 5, "ab", a tab and "cdef" become "ab cd".
QString keptText(const QString& text, int width) {
    QString kept = width > 0 ? text.left(width) : text;
    for (QChar& ch : kept)
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    return kept;
}

// Text has no range to be judged by; keptText alone shapes it, so an empty text is stored as well.
// As in enter, the grid's copy changes after the table's.
bool GridModel::enterText(const QModelIndex& index, const QString& text) {
    if (!index.isValid() || !column(index.column()).text || column(index.column()).readOnly) return false;
    const size_t r = static_cast<size_t>(index.row()), c = static_cast<size_t>(index.column());
    const QString kept = keptText(text, columns_[c].width);
    bool stored = false;
    guarded([&] {
        table_.setByKey(keys_[r], columns_[c].field, Value{kept.toStdString()});
        texts_[r][c] = kept;
        stored = true;
    });
    emit dataChanged(index, index);
    return stored;
}

// Qt's general way in, also reached through the delegate's fallback. The delegate's own editors
// call enter or enterText directly, and the rules are the same on both roads.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    if (column(index.column()).text) return enterText(index, value.toString());
    return enter(index, judge(index.column(), value.toString()));
}

QString GridModel::columnName(int c) const {
    const GridColumn& col = column(c);
    return col.group.isEmpty() ? col.header : col.group + ' ' + col.header;
}

namespace {

// How many of the cells not taken a message lists.
constexpr size_t kListedCells = 5;

// A cell of a line of headings: a word, no number.
bool isWord(const QString& cell) {
    const QString t = cell.trimmed();
    // Just the kind of entry matters here, so the range of 0 to 0 will do: 15 is out of range,
    // which still makes it a number and not a word.
    if (t.isEmpty() || judgeEntry(t, 0, 0).kind != Entry::NotANumber) return false;
    // A cell of marks alone, such as a dash, has no letter and so does not pass for a heading.
    return std::any_of(t.begin(), t.end(), [](QChar ch) { return ch.isLetter(); });
}

}  // namespace

// The test for an empty line is needed because all_of is true of nothing. A single blank or
// numeric cell makes the whole line data.
bool wordsOnly(const QStringList& line) { return !line.isEmpty() && std::all_of(line.begin(), line.end(), isWord); }

namespace {

// The shape of a pasted block on the grid: the columns shown from `column` on, which
// its columns fill in order; whether its first line is a line of headings; how much of
// it fits.
struct PasteShape {
    // Model column numbers: column j of the block goes to targets[j].
    std::vector<int> targets;
    qsizetype first = 0;  // the first line pasted
};

// Besides the shape returned, this fills in the result's counts of lines and columns that fit and
// that are left out, which paste and pasteMessage rely on.
PasteShape shapeOf(const GridModel& m, int row, int column, const QList<QStringList>& pasted,
                   const std::function<bool(int)>& hidden, bool headings, PasteResult& result) {
    PasteShape shape;
    for (int c = column; c < m.columnCount(); ++c)
        if (!hidden || !hidden(c)) shape.targets.push_back(c);
    const auto numberColumn = [&](int j) {
        // A column of the block past the last shown grid column lies over nothing, so a word there
        // does not make the line a heading.
        if (j >= static_cast<int>(shape.targets.size())) return false;
        const GridColumn& col = m.column(shape.targets[static_cast<size_t>(j)]);
        return !col.readOnly && !col.text;
    };
    // A first line of words only, one of them over a number column, is a line of headings.
    const bool heading = headings && !pasted.isEmpty() && wordsOnly(pasted.front());
    bool overNumber = false;
    if (heading)
        for (int j = 0; j < pasted.front().size(); ++j) overNumber = overNumber || numberColumn(j);
    // Both conditions are needed: a first line of words lying over text columns alone, such as a
    // list of names, is data and has to be pasted.
    result.headerSkipped = heading && overNumber;
    shape.first = result.headerSkipped ? 1 : 0;
    const int lines = static_cast<int>(pasted.size() - shape.first);
    // The width is taken from the data lines alone, so a heading line longer than them does not
    // count as columns left out.
    int widest = 0;
    for (qsizetype i = shape.first; i < pasted.size(); ++i)
        widest = std::max(widest, static_cast<int>(pasted[i].size()));
    // Pasting 5 data lines at row index 7 of a 10-row grid fits 3 and leaves out 2. The max keeps
    // a start below the last row from giving a negative count.
    result.fittingLines = std::min(lines, std::max(0, m.rowCount() - row));
    result.linesLeftOut = lines - result.fittingLines;
    result.fittingColumns = std::min(widest, static_cast<int>(shape.targets.size()));
    result.columnsLeftOut = widest - result.fittingColumns;
    return shape;
}

// What a column of the block goes to: a field of the writer (none for a read-only
// column) and, for a number column, its range, read once for the whole block.
struct PasteTarget {
    int column = 0;
    int field = -1;
    std::int64_t low = 0, high = 0;
};

// Collects in fields the names of the columns that can be written; a target's field is its index
// there, the one later given to the writer. A read-only, a number and a text column get -1, 0 and
// 1.
std::vector<PasteTarget> planOf(const GridModel& m, const PasteShape& shape, int columns,
                                std::vector<std::string>& fields) {
    std::vector<PasteTarget> plan;
    for (int j = 0; j < columns; ++j) {
        PasteTarget t{shape.targets[static_cast<size_t>(j)]};
        const GridColumn& col = m.column(t.column);
        if (!col.readOnly) {
            t.field = static_cast<int>(fields.size());
            fields.push_back(col.field);
            if (!col.text) {
                t.low = col.low();
                t.high = col.high();
            }
        }
        plan.push_back(t);
    }
    return plan;
}

}  // namespace

// Walks the block three times in the same order: to judge, to write to the table, and to update
// what is shown. Each later walk depends on the first one's outcomes, found by position for
// numbers and by order for texts.
PasteResult GridModel::paste(int row, int column, const QList<QStringList>& pasted,
                             const std::function<bool(int)>& hidden, bool headings) {
    PasteResult result;
    if (row < 0 || column < 0) return result;
    const PasteShape shape = shapeOf(*this, row, column, pasted, hidden, headings, result);
    const std::vector<int>& targets = shape.targets;
    const qsizetype first = shape.first;
    std::vector<std::string> fields;
    const std::vector<PasteTarget> plan = planOf(*this, shape, result.fittingColumns, fields);
    using Target = PasteTarget;
    // Each cell of the block in turn, line by line: a read-only column skipped, a text
    // kept as it stands, a number judged as if typed.
    const size_t width = plan.size();
    auto eachCell = [&](auto&& cell, auto&& lineDone) {
        for (int i = 0; i < result.fittingLines; ++i) {
            const QStringList& line = pasted[first + i];
            // A line shorter than the block ends early: the grid cells beyond its end keep their
            // values and are not counted as not taken.
            const int cells = std::min(static_cast<int>(line.size()), result.fittingColumns);
            for (int j = 0; j < cells; ++j)
                if (plan[static_cast<size_t>(j)].field >= 0)
                    cell(i, plan[static_cast<size_t>(j)], static_cast<size_t>(i) * width + static_cast<size_t>(j),
                         line[j]);
            lineDone(i);
        }
    };
    const auto noLineEnd = [](int) {};
    // First every cell is judged, so that a block with nothing to take writes nothing.
    // The outcomes are kept for the next paste too: a long block needs no new memory.
    pasted_.assign(static_cast<size_t>(result.fittingLines) * width, std::nullopt);
    std::vector<QString> texts;
    int stored = 0;
    eachCell(
        [&](int i, const Target& t, size_t at, const QString& text) {
            // A text is taken whatever it holds, even when empty, so such a cell counts as stored.
            if (this->column(t.column).text) {
                texts.push_back(keptText(text, this->column(t.column).width));
                ++stored;
            } else if ((pasted_[at] = outcome(t.column, judgeEntry(text, t.low, t.high)))) {
                ++stored;
            } else {
                // Just the first few cells are kept for the message, while the count goes on. The
                // row is the grid's, counted from 0.
                if (result.notTaken.size() < kListedCells) result.notTaken.push_back({row + i, t.column});
                ++result.notTakenCount;
            }
        },
        noLineEnd);
    if (stored == 0) return result;
    // kept is cleared right before the write and set right after the commit, so a write that
    // breaks off in between can be told by it.
    result.kept = false;
    guarded([&] {
        // The commit follows the last line's write, so the block goes in whole or not at all.
        WholeWrite all(table_.database());
        CellWriter writer(table_, fields);
        size_t text = 0;
        eachCell(
            [&](int, const Target& t, size_t at, const QString&) {
                if (this->column(t.column).text) {
                    // Texts carry no position; they are used up in the order in which the judging
                    // walk added them.
                    const QByteArray utf8 = texts[text++].toUtf8();
                    writer.set(static_cast<size_t>(t.field), std::string_view(utf8.constData(), utf8.size()));
                } else if (pasted_[at]) {
                    // A cell that gave no outcome sets nothing in the writer.
                    writer.set(static_cast<size_t>(t.field), *pasted_[at]);
                }
            },
            [&](int i) { writer.write(keys_[static_cast<size_t>(row + i)]); });
        all.commit();
        result.kept = true;
    });
    if (!result.kept) return result;  // nothing of the block was kept, nothing shown changed
    // Counts the texts afresh, as the write did. They are moved out here, which is possible
    // because no later walk needs them.
    size_t text = 0;
    eachCell(
        [&](int i, const Target& t, size_t at, const QString&) {
            const size_t r = static_cast<size_t>(row + i), c = static_cast<size_t>(t.column);
            if (columns_[c].text) texts_[r][c] = std::move(texts[text++]);
            else if (pasted_[at]) values_[r][c] = *pasted_[at];
        },
        noLineEnd);
    result.stored = stored;
    // Something was stored, so at least one line and one column fit and neither index below falls
    // under zero. The rectangle may span hidden columns, which does no harm.
    emit dataChanged(index(row, column),
                     index(row + result.fittingLines - 1, targets[static_cast<size_t>(result.fittingColumns - 1)]));
    return result;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* edit = new txtdata(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight);
    if (const auto* m = qobject_cast<const GridModel*>(index.model())) {
        const GridColumn& c = m->column(index.column());
        if (c.text) {
            edit->setAlignment(Qt::AlignLeft);
            // The same limit as in keptText, with 0 again meaning none, so what the user sees
            // while typing is not cut later.
            if (c.width > 0) edit->setMaxLength(c.width);
        } else {
            // low is asked for as the editor opens, so the flag follows the bound of that moment.
            edit->setWholeNumber(c.digits, c.low() < 0);
        }
    }
    return edit;
}

// For the grid's own editor and model the entry goes in without passing through setData, judged by
// the range at the time of leaving the cell. Another editor or model gets Qt's handling.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* box = qobject_cast<txtdata*>(editor);
    auto* grid = qobject_cast<GridModel*>(model);
    if (!box || !grid) return QStyledItemDelegate::setModelData(editor, model, index);
    const GridColumn& c = grid->column(index.column());
    if (c.text) {
        grid->enterText(index, box->text());
        return;
    }
    grid->enter(index, box->entry(c.low(), c.high()));
}

// The view sees an editor's keys before Qt's delegate does. Those that editorKey declines, such as
// Escape, keep Qt's usual meaning.
bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* editor = qobject_cast<QWidget*>(object);
        auto* view = qobject_cast<GridView*>(parent());
        if (editor && view && view->editorKey(editor, static_cast<QKeyEvent*>(event))) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setObjectName("Grid1");
    // The view must be the delegate's parent: eventFilter finds the view through it, and Qt
    // deletes the delegate along with the view.
    setItemDelegate(new GridDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
}

void GridView::setGridModel(GridModel* model) {
    model_ = model;
    setModel(model);
    setCurrentIndex(firstEditable(0));
    // Read again (after a full-score change), the grid stays on its row.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { rowBeforeReset_ = currentIndex().isValid() ? currentIndex().row() : 0; });
    // setModel connected the view's own reset earlier, so this slot runs after it and its choice
    // of cell stands. The row is held within the new count: from row index 30 in a table now 20
    // rows long, the cell goes to index 19.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        if (model_->rowCount() > 0) setCurrentIndex(firstEditable(std::min(rowBeforeReset_, model_->rowCount() - 1)));
    });
}

// Checks the bounds as well, so the cursor code can ask about the row after the last or before the
// first without a test of its own.
bool GridView::editable(int row, int column) const {
    return model_ && row >= 0 && row < model_->rowCount() && column >= 0 && column < model_->columnCount() &&
           !model_->column(column).readOnly && !isColumnHidden(column);
}

// Begins one step past `column`, so -1 with step 1 searches from the first column, and the column
// count with step -1 from the last. An invalid index means the row has no such cell.
QModelIndex GridView::editableAlong(int row, int column, int step) const {
    if (!model_) return {};
    for (int c = column + step; c >= 0 && c < model_->columnCount(); c += step)
        if (editable(row, c)) return model_->index(row, c);
    return {};
}

QModelIndex GridView::firstEditable(int row) const { return editableAlong(row, -1, 1); }

void GridView::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // Taking the focus from elsewhere (opening, after define-values mode, back from a
    // child screen), the grid is ready for typing: the current cell is the first that can
    // be edited in the current row. Coming back from its own editor or from a message box
    // it stays where it is.
    if (closingEditor_ || std::exchange(backFromMessage_, false)) return;
    const QModelIndex to = firstEditable(currentIndex().isValid() ? currentIndex().row() : 0);
    if (to.isValid()) setCurrentIndex(to);
}

void GridView::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    // At this point a message box that took the focus is already the active window. focusInEvent
    // clears the flag as it reads it, so it holds for one return.
    backFromMessage_ = e->reason() == Qt::ActiveWindowFocusReason &&
                       qobject_cast<QMessageBox*>(QApplication::activeWindow()) != nullptr;
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex here = currentIndex();
    if (!model_ || !here.isValid()) return QTableView::moveCursor(action, modifiers);
    // The cursor goes from editable cell to editable cell, over the read-only columns;
    // Tab and Shift+Tab go on to the next row and back to the one before.
    const int row = here.row(), column = here.column();
    QModelIndex to;
    switch (action) {
    case MoveLeft: to = editableAlong(row, column, -1); break;
    case MoveRight: to = editableAlong(row, column, 1); break;
    case MoveNext:
        // An invalid index is passed on as it is, unlike the other moves, which stay where they
        // are: editorKey reads it as the sign to leave the grid.
        to = editableAlong(row, column, 1);
        if (!to.isValid()) to = firstEditable(row + 1);
        return to;  // none after the last cell: Tab leaves the grid
    case MovePrevious:
        to = editableAlong(row, column, -1);
        // Before the first row, row - 1 is -1, which editable refuses, so the result is invalid
        // there too.
        if (!to.isValid()) to = editableAlong(row - 1, model_->columnCount(), -1);
        return to;
    case MoveHome:
    case MoveEnd: {
        // Qt settles the row, since Home and End may change it along with modifiers; the editable
        // cell is then looked for within that row.
        const QModelIndex base = QTableView::moveCursor(action, modifiers);
        const int r = base.isValid() ? base.row() : row;
        to = action == MoveHome ? firstEditable(r) : editableAlong(r, model_->columnCount(), -1);
        break;
    }
    default: {
        // For up, down and the page keys Qt gives the row and the column is kept, or else the
        // row's first editable cell is taken.
        const QModelIndex base = QTableView::moveCursor(action, modifiers);
        if (base.isValid())
            to = editable(base.row(), column) ? model_->index(base.row(), column) : firstEditable(base.row());
        break;
    }
    }
    return to.isValid() ? to : here;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!model_ || !current.isValid() || !model_->column(current.column()).readOnly) return;
    const QModelIndex to = firstEditable(current.row());  // a click on the number column
    // This calls currentChanged again, but the new cell's column is not read-only, so the second
    // call returns at once.
    if (to.isValid()) setCurrentIndex(to);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Closing an editor hands the focus back to the grid within the call below. Without the flag
    // focusInEvent would take that for an arrival from elsewhere and jump to the row's first
    // editable cell.
    closingEditor_ = true;
    QTableView::closeEditor(editor, hint);
    closingEditor_ = false;
}

void GridView::finishEditing() {
    if (state() != EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // Committing has to come first: closing alone would drop what was typed. NoHint leaves the
        // current cell where it is.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GridView::moveDown() {
    const QModelIndex at = currentIndex();
    if (!model_ || !at.isValid()) return;
    // On the last row the cursor stays there.
    const int row = std::min(at.row() + 1, model_->rowCount() - 1);
    setCurrentIndex(editable(row, at.column()) ? model_->index(row, at.column()) : firstEditable(row));
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Read before the base call, which changes the state. The cursor and mode are set below just
    // for an editor that this call opened.
    const bool opening = state() != EditingState;
    const bool typing = trigger == AnyKeyPressed;
    const bool textCell = model_ && index.isValid() && model_->column(index.column()).text;
    // The typed key reaches a text cell's editor only once its text is no longer selected.
    if (!QTableView::edit(index, trigger, typing && textCell ? nullptr : event)) return false;
    if (!opening || state() != EditingState) return true;
    // Opened by F2 or a double click, Left and Right move within the text; opened by typing, they
    // leave the cell.
    inPlace_ = trigger == EditKeyPressed || trigger == DoubleClicked;
    auto* box = qobject_cast<QLineEdit*>(indexWidget(index));
    // Qt selects an editor's text as it opens. Typing x on a text cell holding ABC therefore needs
    // the selection gone to give ABCx, while in a number cell the selection stays and the typed
    // digit replaces the old number.
    if (box && (inPlace_ || textCell)) {
        box->deselect();
        box->end(false);
    }
    if (box && typing && textCell && event) QCoreApplication::sendEvent(box, event);
    return true;
}

// Returns true when the key has been dealt with here. Keys with Ctrl or Alt stay with the editor,
// as do Shift and an arrow, which select text.
bool GridView::editorKey(QWidget* editor, const QKeyEvent* e) {
    if ((e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) return false;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (e->key() == Qt::Key_F2 && !shift) {
        inPlace_ = !inPlace_;  // from typing to editing in place and back, as in a spreadsheet
        return true;
    }
    std::optional<CursorAction> move;
    switch (e->key()) {
    case Qt::Key_Left:
        if (!inPlace_ && !shift) move = MoveLeft;
        break;
    case Qt::Key_Right:
        if (!inPlace_ && !shift) move = MoveRight;
        break;
    case Qt::Key_Up:
        if (!shift) move = MoveUp;
        break;
    case Qt::Key_Down:
        if (!shift) move = MoveDown;
        break;
    case Qt::Key_Tab: move = shift ? MovePrevious : MoveNext; break;
    case Qt::Key_Backtab: move = MovePrevious; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!shift) move = MoveDown;
        break;
    default: break;
    }
    if (!move) return false;
    // Left as a click elsewhere leaves it: what the editor shows is judged and stored.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (*move == MoveDown && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        moveDown();
        return true;
    }
    // The editor is closed by now, so the move starts from the cell just stored.
    const QModelIndex to = moveCursor(*move, Qt::NoModifier);
    if (to.isValid()) {
        setCurrentIndex(to);
    } else if (*move == MoveNext || *move == MovePrevious) {
        // Called on QWidget by name because the item view's own version would treat Tab as a move
        // inside the grid.
        QWidget::focusNextPrevChild(*move == MoveNext);  // past the grid's last or first cell
    }
    return true;
}

QList<QStringList> parseBlock(const QString& text) {
    QString t = text;
    // The pairs go first; otherwise each would turn into two line ends and add a blank line
    // between rows.
    t.replace("\r\n", "\n").replace('\r', '\n');
    // Takes off a single closing line end, so two lines that both end in one give two rows and not
    // three. Blank lines inside the block stay, as rows of one empty cell.
    if (t.endsWith('\n')) t.chop(1);
    QList<QStringList> block;
    if (t.isEmpty()) return block;
    for (const QString& line : t.split('\n')) block << line.split('\t');
    return block;
}

namespace {
QString grouped(int n) { return QLocale(QLocale::English).toString(n); }
}  // namespace

// firstRow counts from 1, as the user sees it. An empty result means there is nothing to tell, and
// pasteClipboard then shows no message.
QString pasteMessage(const PasteResult& r, int firstRow, const QString& rowsSetBy, const GridModel& model) {
    QStringList parts;
    if (r.headerSkipped)
        parts << QStringLiteral("บรรทัดแรกของข้อมูลที่วางเป็นหัวตาราง (มีแต่ตัวหนังสือ) จึงไม่ได้วาง ") +
                     (r.fittingLines > 0 ? QStringLiteral("และวางตั้งแต่บรรทัดที่ 2 ลงในแถวที่ %1").arg(grouped(firstRow))
                                         : QStringLiteral("และไม่มีบรรทัดอื่นให้วาง"));
    if (r.linesLeftOut > 0)
        parts << QStringLiteral(
                     "ข้อมูลที่วางมี %1 บรรทัด ตั้งแต่แถวที่ %2 ถึงแถวสุดท้ายรับได้ %3 บรรทัด "
                     "จึงไม่ได้วาง %4 บรรทัดท้าย\nจำนวนแถวของตารางเท่ากับ%5 "
                     "ถ้าต้องการแถวเพิ่ม ให้กด กำหนดค่า F7 แล้วแก้%5")
                     .arg(grouped(r.fittingLines + r.linesLeftOut), grouped(firstRow), grouped(r.fittingLines),
                          grouped(r.linesLeftOut), rowsSetBy);
    if (r.columnsLeftOut > 0)
        parts << QStringLiteral("ข้อมูลที่วางมี %1 คอลัมน์ ตารางรับได้ %2 คอลัมน์ จึงไม่ได้วาง %3 คอลัมน์ทางขวา")
                     .arg(grouped(r.fittingColumns + r.columnsLeftOut), grouped(r.fittingColumns),
                          grouped(r.columnsLeftOut));
    if (r.notTakenCount > 0) {
        parts << QStringLiteral(
                     "ข้อมูลที่วาง %1 ช่องไม่ใช่จำนวนเต็ม (ว่าง มีทศนิยม หรือเป็นตัวหนังสือ) จึงไม่ได้วาง "
                     "ช่องเหล่านี้ยังเป็นค่าเดิม: %2\nโปรดตรวจดูช่องเหล่านี้ แล้วพิมพ์ค่าที่ถูกต้อง")
                     .arg(grouped(r.notTakenCount), notTakenCells(r, model));
    }
    return parts.join("\n");
}

QString notTakenCells(const PasteResult& r, const GridModel& model) {
    QStringList cells;
    for (const GridCell& c : r.notTaken)
        cells << QStringLiteral("แถวที่ %1 คอลัมน์ %2").arg(grouped(c.row + 1), model.columnName(c.column));
    QString listed = cells.join(QStringLiteral(", "));
    // The list stops early but the count does not: 12 cells not taken with 5 listed leave 7 to
    // mention.
    const int more = r.notTakenCount - static_cast<int>(r.notTaken.size());
    if (more > 0) listed += QStringLiteral(" และอีก %1 ช่อง").arg(grouped(more));
    return listed;
}

void GridView::pasteClipboard() {
    if (!model_) return;
    QModelIndex at = currentIndex();
    // A block cannot start in a read-only column, so the start moves to the row's first editable
    // cell.
    if (!at.isValid() || model_->column(at.column()).readOnly) at = firstEditable(at.isValid() ? at.row() : 0);
    if (!at.isValid()) return;
    const PasteResult r = model_->paste(at.row(), at.column(), parseBlock(QApplication::clipboard()->text()),
                                        [this](int c) { return isColumnHidden(c); });
    if (!r.kept) return;  // err_hnd has said why
    const QString said = pasteMessage(r, at.row() + 1, rowsSetBy_, *model_);
    if (!said.isEmpty()) showMessage({QMessageBox::Information, QStringLiteral("วางข้อมูล"), said, QMessageBox::Ok});
}

// Handles keys while no editor has the focus; an open editor's keys come through editorKey.
// Accepting Enter keeps it from going on to the parent window.
void GridView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteClipboard();
        e->accept();
        return;
    }
    // Enter goes down a row, as in a spreadsheet.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        moveDown();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

}  // namespace quelt::ui
