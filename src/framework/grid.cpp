#include "framework/grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "framework/guarded.h"
#include "data/table.h"

namespace quelt::ui {

GridModel::GridModel(Table& table, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), table_(table), columns_(std::move(columns)) {
    reload();
}

void GridModel::reload() {
    beginResetModel();
    keys_ = table_.visibleKeys();
    std::vector<std::string> fields;
    for (const auto& c : columns_) fields.push_back(c.field);
    const auto cols = table_.readIntegers(fields);
    values_.assign(keys_.size(), std::vector<std::int64_t>(columns_.size(), 0));
    for (size_t c = 0; c < cols.size(); ++c)
        for (size_t r = 0; r < cols[c].size() && r < values_.size(); ++r) values_[r][c] = cols[c][r];
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(keys_.size()); }
int GridModel::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : static_cast<int>(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto v = values_[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
    if (role == Qt::DisplayRole || role == Qt::EditRole) return QString::number(v);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal && section >= 0 && section < columnCount()) return columns_[static_cast<size_t>(section)].header;
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!column(index.column()).readOnly) f |= Qt::ItemIsEditable;
    return f;
}

std::int64_t GridModel::checked(int c, const QString& text) const {
    const GridColumn& col = column(c);
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) return col.replacement;
    if (v < col.low() || v > col.high()) return col.replacement;
    return v;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || column(index.column()).readOnly) return false;
    bool stored = false;
    guarded([&] {
        const std::int64_t v = checked(index.column(), value.toString());
        const size_t r = static_cast<size_t>(index.row()), c = static_cast<size_t>(index.column());
        table_.setByKey(keys_[r], columns_[c].field, Value{v});
        values_[r][c] = v;
        stored = true;
    });
    emit dataChanged(index, index);
    return stored;
}

int GridModel::paste(int row, int column, const QList<QStringList>& block) {
    int stored = 0;
    guarded([&] {
        Transaction tx(table_.database());
        std::vector<std::pair<size_t, size_t>> touched;
        for (int i = 0; i < block.size(); ++i) {
            const int r = row + i;
            if (r < 0 || r >= rowCount()) break;
            for (int j = 0; j < block[i].size(); ++j) {
                const int c = column + j;
                if (c >= columnCount()) break;
                if (c < 0 || this->column(c).readOnly) continue;
                const std::int64_t v = checked(c, block[i][j]);
                table_.setByKey(keys_[static_cast<size_t>(r)], columns_[static_cast<size_t>(c)].field, Value{v});
                touched.emplace_back(static_cast<size_t>(r), static_cast<size_t>(c));
                values_[static_cast<size_t>(r)][static_cast<size_t>(c)] = v;
            }
        }
        tx.commit();
        stored = static_cast<int>(touched.size());
    });
    if (stored == 0) reload();  // a failed block leaves the table as it was: show that
    else emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return stored;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    if (const auto* m = qobject_cast<const GridModel*>(index.model())) {
        const GridColumn& c = m->column(index.column());
        const bool negative = c.low() < 0;
        const qlonglong widest = std::max(std::llabs(c.low()), std::llabs(c.high()));
        const int digits = std::max(1, static_cast<int>(QString::number(widest).size()));
        const QString pattern = QStringLiteral("%1\\d{0,%2}").arg(negative ? "-?" : "").arg(digits);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    }
    return edit;
}

GridView::GridView(QWidget* parent) : QTableView(parent) {
    setObjectName("Grid1");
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
}

QList<QStringList> parseBlock(const QString& text) {
    QString t = text;
    t.replace("\r\n", "\n").replace('\r', '\n');
    if (t.endsWith('\n')) t.chop(1);
    QList<QStringList> block;
    if (t.isEmpty()) return block;
    for (const QString& line : t.split('\n')) block << line.split('\t');
    return block;
}

void GridView::pasteClipboard() {
    if (!model_) return;
    const QModelIndex at = currentIndex();
    int col = at.isValid() ? at.column() : 1;
    if (col < 1) col = 1;
    model_->paste(at.isValid() ? at.row() : 0, col, parseBlock(QApplication::clipboard()->text()));
}

void GridView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste)) {
        pasteClipboard();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

}  // namespace quelt::ui
