#pragma once
#include "framework/layer.h"
// A read-only grid of a table's visible rows, or of rows a computation gives, its columns
// described as the chain's columns are (core/chain.h): whole numbers and texts as stored,
// Decimal columns with their decimals, captions spanning the columns of a group, columns
// shown by a setting hidden while it is below their mark. A column is as wide as its
// heading, its given positions and its widest cell. It scrolls both ways and copies as a
// table.
#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QTableView>
#include <functional>
#include <string>
#include <vector>

#include "core/chain.h"
#include "data/database.h"
#include "framework/clipboard.h"

namespace quelt::ui {

class GroupedHeader;

// Which rows the grid shows: those `keep` accepts (all when unset), at most `limit`
// (-1: all). `keep` sees the row's values in the order of the grid's columns.
struct ResultsRows {
    std::function<bool(const std::vector<Value>& row)> keep;
    int limit = -1;
};

class ResultsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultsGridModel(std::vector<chain::Column> columns, QObject* parent = nullptr);
    // The rows to show, values in the order of the columns.
    void setRows(const std::vector<std::vector<Value>>& rows);
    int rowCount(const QModelIndex& = {}) const override;
    int columnCount(const QModelIndex& = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    const chain::Column& column(int c) const { return columns_[static_cast<size_t>(c)]; }
    // The width the widest cell of column `c` takes in `metrics`.
    int widestCell(int c, const QFontMetrics& metrics) const;

private:
    std::vector<chain::Column> columns_;
    std::vector<QStringList> cells_;  // [row][column], as shown
};

// The columns of `columns` that hold texts, which give up width first when a grid is
// wider than its room, down to `textFloor`.
std::vector<int> textColumns(const std::vector<chain::Column>& columns);
int textFloor(const QFontMetrics& metrics);

// The text a cell of `column` shows for a stored value.
QString resultsCell(const chain::Column& column, const Value& value);

class ResultsGrid : public QTableView {
    Q_OBJECT
public:
    // Reads `table` of `db` at once; the grid is named `name`.
    ResultsGrid(Database& db, std::string table, std::vector<chain::Column> columns, ResultsRows rows = {},
                QWidget* parent = nullptr, const QString& name = QStringLiteral("Grid1"));
    // Shows the rows given, values in the order of the columns; no table behind them.
    ResultsGrid(std::vector<chain::Column> columns, std::vector<std::vector<Value>> given, QWidget* parent = nullptr,
                const QString& name = QStringLiteral("Grid1"));
    // Reads the rows again (after the results were written back) and the settings that
    // show columns.
    void reload();
    ResultsGridModel* resultsModel() const { return model_; }
    // A wide grid asks for no more than this width (a screen with more beside it asks
    // less); by default what the display has room for.
    void setWidest(int width) {
        widest_ = width;
        reload();
    }
    // The visible columns' headings (group caption first) and every row, as shown.
    ResultsCopy copy() const;
    // The height it asks for; on a display without the room for it beside the rest of its
    // screen it gives way, down to three rows.
    void askHeight(int height);
    QSize sizeHint() const override;
    // The record (1 is the first row) the user picked: the current row, the first when
    // none is current.
    int pickedRecord() const {
        const QModelIndex current = currentIndex();
        return current.isValid() ? current.row() + 1 : 1;
    }

private:
    void build();

    Database* db_ = nullptr;  // none: the rows given
    std::string table_;
    std::vector<chain::Column> columns_;
    ResultsRows rows_;
    std::vector<std::vector<Value>> given_;
    ResultsGridModel* model_;
    GroupedHeader* header_;
    int widest_ = -1;  // the display's room
    int asked_ = 0;
};

}  // namespace quelt::ui
