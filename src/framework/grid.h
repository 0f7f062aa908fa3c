#pragma once
#include "framework/layer.h"
// The data grid `Grid1`: a method's table shown through a model that keeps the visible
// rows in memory and writes a cell to its row when the cell is left. A typed value
// outside its column's range becomes the column's replacement value. A block pasted
// with Ctrl+V fills cells from the current one down and to the right, each checked as
// if typed, in one transaction.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    GridModel(Table& table, std::vector<GridColumn> columns, QObject* parent = nullptr);

    void reload();  // reads the visible rows again
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const GridColumn& column(int c) const { return columns_[static_cast<size_t>(c)]; }
    // The value a typed text gives in a column after its check.
    std::int64_t checked(int column, const QString& text) const;
    // Stores a block of texts from (row, column) down and to the right. Cells outside
    // the grid and read-only columns are skipped. Answers the cells stored.
    int paste(int row, int column, const QList<QStringList>& block);

private:
    Table& table_;
    std::vector<GridColumn> columns_;
    std::vector<std::int64_t> keys_;
    std::vector<std::vector<std::int64_t>> values_;  // [row][column]
};

// Only whole numbers (a minus sign where the range allows one), up to the digits of
// the range.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    void setGridModel(GridModel* model);
    GridModel* gridModel() const { return model_; }
    void pasteClipboard();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    GridModel* model_ = nullptr;
};

// Splits clipboard text (tabs between cells, newlines between rows) into a block.
QList<QStringList> parseBlock(const QString& text);

}  // namespace quelt::ui
