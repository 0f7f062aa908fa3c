/*
 * Shows rows of values in a read-only table view, the rows coming from a database table or
 * straight from the caller. The model turns each value into its display text once, when the rows
 * are set, so that drawing, measuring and copying work from the same strings. The view makes its
 * model and header once; after that each reload fills the model, sets which columns are hidden,
 * works out a width per column and has the header fit those widths into the room there is.
 */
#include "framework/results_grid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "core/format.h"
#include "data/settings.h"
#include "data/table.h"
#include "framework/grouped_header.h"
#include "framework/screen.h"

namespace quelt::ui {
namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// Integers and doubles both come out as a double; a value that holds neither, such as a text,
// counts as 0.
double number(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}
}  // namespace

std::vector<int> textColumns(const std::vector<chain::Column>& columns) {
    std::vector<int> out;
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].kind == chain::ColumnKind::Text) out.push_back(static_cast<int>(c));
    return out;
}

int textFloor(const QFontMetrics& metrics) { return metrics.averageCharWidth() * 12; }

QString resultsCell(const chain::Column& column, const Value& value) {
    // A number given as a text shows as given: a computed value as shown, a dash for one
    // that is not.
    const auto* s = std::get_if<std::string>(&value);
    // An empty text in a numeric column is not returned here: it goes on as a number, so a Whole
    // column shows it as 0. In a Text column it stays blank.
    if (s && (column.kind == chain::ColumnKind::Text || !s->empty())) return q(*s);
    switch (column.kind) {
    // Strings have returned above, so a number stored under a Text column shows blank.
    case chain::ColumnKind::Text: return {};
    case chain::ColumnKind::Decimal: return q(trimmed(formatNumber(number(value), 20, column.decimals)));
    case chain::ColumnKind::Whole: break;
    }
    // A whole number as stored, every digit of it (a double holds 53 bits).
    if (const auto* i = std::get_if<std::int64_t>(&value)) return QString::number(*i);
    // A double in a Whole column is rounded to the nearest whole, halves away from zero: 2.5 shows
    // 3 and -2.5 shows -3.
    return QString::number(static_cast<long long>(std::llround(number(value))));
}

ResultsGridModel::ResultsGridModel(std::vector<chain::Column> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

// The model is reset as a whole, so a view on it loses its current row, and pickedRecord() answers
// 1 until a row is current again.
void ResultsGridModel::setRows(const std::vector<std::vector<Value>>& rows) {
    beginResetModel();
    cells_.clear();
    cells_.reserve(rows.size());
    for (const auto& row : rows) {
        QStringList cells;
        // A row shorter than the columns is filled up with blanks and surplus values are dropped.
        // data() indexes the cells without a check and relies on each row having one text per
        // column.
        for (size_t c = 0; c < columns_.size(); ++c)
            cells << (c < row.size() ? resultsCell(columns_[c], row[c]) : QString());
        cells_.push_back(std::move(cells));
    }
    endResetModel();
}

// Measures the cells alone, not the heading; with no rows, or a column out of range, the answer is
// 0.
int ResultsGridModel::widestCell(int c, const QFontMetrics& metrics) const {
    int widest = 0;
    for (const QStringList& row : cells_)
        if (c >= 0 && c < row.size()) widest = std::max(widest, metrics.horizontalAdvance(row[c]));
    return widest;
}

int ResultsGridModel::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(cells_.size()); }
int ResultsGridModel::columnCount(const QModelIndex& p) const {
    return p.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant ResultsGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cells_[static_cast<size_t>(index.row())][index.column()];
    if (role == Qt::TextAlignmentRole)
        return column(index.column()).kind == chain::ColumnKind::Text ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                                      : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ResultsGridModel::headerData(int section, Qt::Orientation o, int role) const {
    // The section is checked here because column() indexes its vector unchecked.
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    return q(column(section).header);
}

// Only the address of `db` is kept, so the database has to outlive each later reload().
ResultsGrid::ResultsGrid(Database& db, std::string table, std::vector<chain::Column> columns, ResultsRows rows,
                         QWidget* parent, const QString& name)
    : QTableView(parent), db_(&db), table_(std::move(table)), columns_(std::move(columns)), rows_(std::move(rows)) {
    setObjectName(name);
    build();
}

// db_ stays null here, which is what sends reload() to the given rows.
ResultsGrid::ResultsGrid(std::vector<chain::Column> columns, std::vector<std::vector<Value>> given, QWidget* parent,
                         const QString& name)
    : QTableView(parent), columns_(std::move(columns)), given_(std::move(given)) {
    setObjectName(name);
    build();
}

// Each constructor calls this once its columns are stored. reload() has to come last: it uses
// model_ and header_, which have no value before they are made here.
void ResultsGrid::build() {
    model_ = new ResultsGridModel(columns_, this);
    header_ = new GroupedHeader(this);
    setHorizontalHeader(header_);
    setModel(model_);
    QStringList groups;
    for (const chain::Column& c : columns_) groups << q(c.group);
    header_->setGroups(groups);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Always shown, so the width reload() sets aside for this bar is right whether the rows
    // overflow or not.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabKeyNavigation(false);
    reload();
}

void ResultsGrid::reload() {
    if (db_) {
        Table table(*db_, table_);
        std::vector<std::string> fields;
        for (const chain::Column& c : columns_) fields.push_back(c.field);
        std::vector<std::vector<Value>> shown;
        for (auto& row : table.readAll(fields)) {
            // The limit counts the rows kept, not the rows read: with a limit of 2 and the second
            // of three rows refused, the first and third show. A limit of 0 shows none.
            if (rows_.limit >= 0 && static_cast<int>(shown.size()) >= rows_.limit) break;
            if (!rows_.keep || rows_.keep(row)) shown.push_back(std::move(row));
        }
        model_->setRows(shown);
        Settings settings(*db_);
        // Such a column shows only while its setting equals shownWhen exactly. Both states are set
        // each time, so a reload can bring a hidden column back.
        for (size_t c = 0; c < columns_.size(); ++c)
            if (!columns_[c].shownBy.empty())
                setColumnHidden(static_cast<int>(c), settings.integer(columns_[c].shownBy) != columns_[c].shownWhen);
    } else {
        model_->setRows(given_);
    }
    std::vector<int> widths;
    for (size_t c = 0; c < columns_.size(); ++c) {
        const chain::Column& column = columns_[c];
        int positions = column.width;
        // A Decimal column without a width and with 2 decimals gets 5 positions, measured below as
        // six zeros plus 12 pixels.
        if (positions == 0 && column.kind == chain::ColumnKind::Decimal) positions = column.decimals + 3;
        int width = positions > 0 ? fontMetrics().horizontalAdvance(QString(positions + 1, '0')) + 12 : 0;
        // Without a width of the chain's, a column shows its widest cell whole.
        if (column.width == 0) width = std::max(width, model_->widestCell(static_cast<int>(c), fontMetrics()) + 12);
        widths.push_back(width);
    }
    // A wide grid widens its screen up to what the display has room for (or `widest_`);
    // its texts give up width first, then it scrolls sideways.
    const int chrome = verticalScrollBar()->sizeHint().width() + 2 * frameWidth() + 2;
    // contentRoom() is the screen's width less 60, but at least 600: a screen 1024 wide gives 964.
    const int widest = widest_ >= 0 ? widest_ : contentRoom();
    header_->fitWithin(widths, widest - chrome, textColumns(columns_), textFloor(fontMetrics()));
    // Read after the fitting; hidden columns add nothing to the length. The cap keeps a grid that
    // is still too wide from pushing its screen past the room.
    setMinimumWidth(std::min(header_->length() + chrome, widest));
}

ResultsCopy ResultsGrid::copy() const {
    ResultsCopy out;
    QStringList heads;
    std::vector<int> shown;
    for (int c = 0; c < model_->columnCount(); ++c) {
        if (isColumnHidden(c)) continue;
        // Keeps the model's own column numbers, so cells stay under their headings: with column 1
        // of four hidden, this holds 0, 2 and 3.
        shown.push_back(c);
        const chain::Column& column = model_->column(c);
        heads << (column.group.empty() ? q(column.header) : q(column.group) + " " + q(column.header));
    }
    out.table.push_back(heads);
    for (int r = 0; r < model_->rowCount(); ++r) {
        QStringList line;
        for (int c : shown) line << model_->data(model_->index(r, c), Qt::DisplayRole).toString();
        out.table.push_back(line);
    }
    return out;
}

void ResultsGrid::askHeight(int height) {
    asked_ = height;
    const int threeRows = 3 * verticalHeader()->defaultSectionSize() + horizontalHeader()->sizeHint().height() +
                          2 * frameWidth() + horizontalScrollBar()->sizeHint().height();
    // The minimum is what lets the grid give way, while sizeHint() still asks for the full height:
    // asked for 400 where three rows take 130, it may shrink to 130. A height below three rows is
    // itself the minimum.
    setMinimumHeight(std::min(height, threeRows));
    updateGeometry();
}

QSize ResultsGrid::sizeHint() const {
    QSize s = QTableView::sizeHint();
    if (asked_ > s.height()) s.setHeight(asked_);
    return s;
}

}  // namespace quelt::ui
