#pragma once
// A table of the data set, as the screens use it: rows in append order, a deletion mark
// that hides a row from every read and count, record numbers counted over the visible
// rows (record 1 is the first visible row), resizing to N rows, packing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/database.h"
#include "data/schema.h"

namespace quelt {

class Table {
public:
    // Opens a table of the list. A table missing from the database is a failure.
    Table(Database& db, std::string_view name);

    const TableDef& def() const { return *def_; }
    const std::string& name() const { return def_->name; }
    Database& database() { return db_; }
    bool valid() const { return valid_; }

    // Visible rows.
    int count();
    // Append-order keys of the visible rows, first to last.
    std::vector<std::int64_t> visibleKeys();

    Value get(int record, std::string_view field);
    std::int64_t integer(int record, std::string_view field);
    double real(int record, std::string_view field);
    std::string text(int record, std::string_view field);
    void set(int record, std::string_view field, const Value& v);

    // By append-order key, for callers that keep the keys of their rows (the grid).
    Value getByKey(std::int64_t key, std::string_view field);
    void setByKey(std::int64_t key, std::string_view field, const Value& v);
    // Several fields of one row in one statement.
    void setByKey(std::int64_t key, const std::vector<std::string>& fields, const std::vector<Value>& values);

    // All visible rows, the given fields of each, in order.
    std::vector<std::vector<Value>> readAll(const std::vector<std::string>& fields);
    // Whole-number columns of all visible rows, for the computations.
    std::vector<std::vector<std::int64_t>> readIntegers(const std::vector<std::string>& fields);

    // Appends a blank row (numbers 0, texts empty) and answers its record number.
    int append();
    // Marks every row beyond record `keep` (all rows, visible or not, in append order)
    // deleted, recalls the first `keep` rows, appends rows up to `keep` with their running
    // number in `numberField`, the values of `newRow` in their fields and 0 elsewhere.
    // One transaction.
    void resize(int keep, std::string_view numberField, const std::vector<std::pair<std::string, Value>>& newRow = {});
    // The table holds at least `all` rows, visible or not: each missing row is appended
    // marked deleted, with its position in `numberField` and 0 elsewhere. Answers how many
    // were appended. One transaction.
    int ensureRows(int all, std::string_view numberField);
    // Sets to 0 each of `fields` above `limit` in every row, hidden rows included, so that
    // a row recalled later holds nothing above it either. One transaction.
    void zeroAbove(std::int64_t limit, const std::vector<std::string>& fields);
    // Sets all of `fields` to 0 in every row, hidden rows included, where their sum passes
    // `limit`. Answers the rows changed.
    int zeroSumAbove(std::int64_t limit, const std::vector<std::string>& fields);
    // Removes the marked rows for good; the order of the others stays.
    void pack();
    // Marks the given record deleted.
    void remove(int record);

private:
    std::int64_t keyOf(int record);
    const FieldDef& fieldDef(std::string_view field) const;
    // Appends the rows numbered `from` to `to`: the number in the first of `columns`
    // (quoted names), `values` in the others.
    void appendNumbered(int from, int to, const std::vector<std::string>& columns, const std::vector<Value>& values);

    Database& db_;
    const TableDef* def_;
    std::string q_;  // quoted table name
    bool valid_ = false;
};

// Writes the same fields of many rows of a table with one prepared statement, as
// Table::setByKey writes one field: a results screen writes back every row on opening.
// Run it inside the caller's Transaction.
class RowWriter {
public:
    RowWriter(Table& table, std::vector<std::string> fields);
    ~RowWriter();
    // `values` in the order of the fields.
    void write(std::int64_t key, const std::vector<Value>& values);

private:
    std::unique_ptr<Statement> update_;
    size_t fields_ = 0;
};

// Writes cells of many rows of a table, some of the same fields in each, a row a step of
// one statement kept prepared for the connection (a pasted block). For each row, set the
// cells it takes, then write(key): a field not set keeps what the row holds, a row with
// no cell set is not written. Run it inside the caller's Transaction.
class CellWriter {
public:
    CellWriter(Table& table, const std::vector<std::string>& fields);
    // The cell of `fields[field]` in the row being made.
    void set(size_t field, std::int64_t v);
    void set(size_t field, std::string_view text);
    void write(std::int64_t key);

private:
    Statement* update_ = nullptr;  // kept by the database
    int key_ = 0;                  // the key's parameter
    bool any_ = false;
};

}  // namespace quelt
