/*
 * Turns record numbers, keys and field names into SQL on one table. A record number is first
 * resolved to the row's key by counting unmarked rows, and the key then finds the row, so a key
 * stays right when other rows are hidden while a record number shifts. Field names are checked
 * against the table's definition before they enter an SQL text. Bulk changes run in a transaction
 * of their own, while RowWriter and CellWriter leave that to their caller.
 */
#include "data/table.h"

#include "data/failure.h"

namespace quelt {
namespace {

const std::string kRec(kOrderColumn);
const std::string kDel(kDeletedColumn);

// Resets a kept statement that stopped at its first row, so that no read stays open.
struct ResetAfter {
    // Held by reference: the guard rewinds the statement on every way out of the method but does
    // not own it.
    Statement& st;
    ~ResetAfter() { st.reset(); }
};

}  // namespace

// def_ is set to an empty definition for an unknown name, so def() and name() can be called even
// then. On either failure valid_ stays false, and the methods that build SQL test it before using
// q_.
Table::Table(Database& db, std::string_view name) : db_(db), def_(findTable(name)) {
    if (!def_) {
        fail(failno::MissingReport, "โปรแกรมผิดพลาด ไม่รู้จักตาราง " + std::string(name));
        static const TableDef none{"", {}, 0, false};
        def_ = &none;
        return;
    }
    q_ = sqlName(def_->name);
    if (!db_.tableExists(def_->name)) {
        fail(failno::NoSuchTable, "ไม่พบตาราง " + def_->name + " ในฐานข้อมูล กรุณาเรียกใช้ข้อมูลสำรองที่มีตารางนี้");
        return;
    }
    valid_ = true;
}

// An unknown field is reported and answered with a definition whose name is empty. Callers must
// test for that empty name before they build SQL with it.
const FieldDef& Table::fieldDef(std::string_view field) const {
    if (const FieldDef* f = def_->field(field)) return *f;
    static const FieldDef none{"", FieldKind::Integer};
    fail(failno::MissingReport, "โปรแกรมผิดพลาด ตาราง " + def_->name + " ไม่มีเขตข้อมูล " + std::string(field));
    return none;
}

int Table::count() {
    if (!valid_) return 0;
    Statement& st = db_.prepared("SELECT count(*) FROM " + q_ + " WHERE " + kDel + "=0");
    ResetAfter done{st};
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

std::vector<std::int64_t> Table::visibleKeys() {
    std::vector<std::int64_t> keys;
    if (!valid_) return keys;
    Statement st(db_, "SELECT " + kRec + " FROM " + q_ + " WHERE " + kDel + "=0 ORDER BY " + kRec);
    while (st.step()) keys.push_back(st.integer(0));
    return keys;
}

// Skips record - 1 unmarked rows in key order. With keys 1, 2, 3, 4 and key 2 marked, record 3 is
// key 4. A number below 1 or past the last visible row gives -1. SQLite steps over the skipped
// rows one by one, so loops over many records are better served by visibleKeys.
std::int64_t Table::keyOf(int record) {
    if (!valid_ || record < 1) return -1;
    Statement& st = db_.prepared("SELECT " + kRec + " FROM " + q_ + " WHERE " + kDel + "=0 ORDER BY " + kRec +
                                 " LIMIT 1 OFFSET ?1");
    ResetAfter done{st};
    st.bind(1, record - 1);
    return st.step() ? st.integer(0) : -1;
}

// The deletion mark is not tested here, so a key kept from before a row was hidden still reads it.
// A key without a row gives an empty Value.
Value Table::getByKey(std::int64_t key, std::string_view field) {
    const FieldDef& f = fieldDef(field);
    if (!valid_ || f.name.empty()) return {};
    Statement& st = db_.prepared("SELECT " + sqlName(f.name) + " FROM " + q_ + " WHERE " + kRec + "=?1");
    ResetAfter done{st};
    st.bind(1, key);
    return st.step() ? st.value(0) : Value{};
}

// Writes to a marked row as well, and a key that matches no row changes nothing and is not
// reported.
void Table::setByKey(std::int64_t key, std::string_view field, const Value& v) {
    const FieldDef& f = fieldDef(field);
    if (!valid_ || f.name.empty()) return;
    Statement& st = db_.prepared("UPDATE " + q_ + " SET " + sqlName(f.name) + "=?1 WHERE " + kRec + "=?2");
    ResetAfter done{st};
    st.bind(1, v).bind(2, key);
    st.run();
}

// The key is ?1 and the values start at ?2: two fields give "a"=?2,"b"=?3. The lists must be of
// equal length, and one unknown field stops the whole write before any SQL is run.
void Table::setByKey(std::int64_t key, const std::vector<std::string>& fields, const std::vector<Value>& values) {
    if (!valid_ || fields.empty() || fields.size() != values.size()) return;
    std::string sets;
    for (size_t i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fieldDef(fields[i]);
        if (f.name.empty()) return;
        sets += (i ? "," : "") + sqlName(f.name) + "=?" + std::to_string(i + 2);
    }
    Statement& st = db_.prepared("UPDATE " + q_ + " SET " + sets + " WHERE " + kRec + "=?1");
    ResetAfter done{st};
    st.bind(1, key);
    for (size_t i = 0; i < values.size(); ++i) st.bind(static_cast<int>(i + 2), values[i]);
    st.run();
}

Value Table::get(int record, std::string_view field) { return getByKey(keyOf(record), field); }

// A real is cut toward zero (2.9 gives 2). A text, a null or a record that does not exist gives 0,
// so 0 alone does not prove that the row is there.
std::int64_t Table::integer(int record, std::string_view field) {
    const Value v = get(record, field);
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

double Table::real(int record, std::string_view field) {
    const Value v = get(record, field);
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return 0.0;
}

// Numbers are not converted: a numeric field read through here gives an empty text.
std::string Table::text(int record, std::string_view field) {
    const Value v = get(record, field);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// A record that does not exist is reported here, unlike in get and remove, since a value the user
// entered would otherwise be lost in silence.
void Table::set(int record, std::string_view field, const Value& v) {
    const std::int64_t key = keyOf(record);
    if (key < 0) {
        fail(failno::DataError, "ไม่พบรายการที่ " + std::to_string(record) + " ในตาราง " + def_->name);
        return;
    }
    setByKey(key, field, v);
}

// One unknown field empties the whole result, so a row that is returned has exactly one value for
// each requested field, in the order asked for.
std::vector<std::vector<Value>> Table::readAll(const std::vector<std::string>& fields) {
    std::vector<std::vector<Value>> rows;
    if (!valid_) return rows;
    std::string cols;
    for (const auto& f : fields) {
        if (fieldDef(f).name.empty()) return rows;
        cols += (cols.empty() ? "" : ",") + sqlName(f);
    }
    if (cols.empty()) return rows;
    Statement st(db_, "SELECT " + cols + " FROM " + q_ + " WHERE " + kDel + "=0 ORDER BY " + kRec);
    while (st.step()) {
        std::vector<Value> row;
        row.reserve(fields.size());
        for (int c = 0; c < static_cast<int>(fields.size()); ++c) row.push_back(st.value(c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The result is by column, not by row: cols[c][r] is field c of visible row r. There is one vector
// for each field even when the table is not valid, so callers can index the columns without a
// check.
std::vector<std::vector<std::int64_t>> Table::readIntegers(const std::vector<std::string>& fields) {
    std::vector<std::vector<std::int64_t>> cols(fields.size());
    if (!valid_) return cols;
    std::string names;
    for (const auto& f : fields) {
        if (fieldDef(f).name.empty()) return cols;
        names += (names.empty() ? "" : ",") + sqlName(f);
    }
    Statement st(db_, "SELECT " + names + " FROM " + q_ + " WHERE " + kDel + "=0 ORDER BY " + kRec);
    while (st.step())
        for (size_t c = 0; c < fields.size(); ++c) cols[c].push_back(st.integer(static_cast<int>(c)));
    return cols;
}

// DEFAULT VALUES fills each column from its declared default, the mark with 0. The new row is thus
// visible and has the highest key, which makes the count of visible rows its record number.
int Table::append() {
    if (!valid_) return 0;
    db_.exec("INSERT INTO " + q_ + " DEFAULT VALUES");
    return count();
}

namespace {

// A pack sets the kept rows aside when they are at most one in this many.
constexpr int kFewKept = 5;

// Rows appended by one statement: many rows a step cost far less than a step a row.
constexpr int kAppendBatch = 100;

// Appends `rows` rows: ?1, ?1+1, ... in the first of `columns`, ?2... in the others.
std::string appendStatement(const std::string& table, const std::vector<std::string>& columns, int rows) {
    // Three rows of two columns give (?1,?2),(?1+1,?2),(?1+2,?2): the rows share their parameters
    // and differ only in the number added to the first.
    std::string sql = "INSERT INTO " + table + " (";
    for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + columns[i];
    sql += ") VALUES ";
    for (int k = 0; k < rows; ++k) {
        sql += k ? ",(?1+" + std::to_string(k) : "(?1";
        for (size_t i = 1; i < columns.size(); ++i) sql += ",?" + std::to_string(i + 1);
        sql += ")";
    }
    return sql;
}

}  // namespace

void Table::appendNumbered(int from, int to, const std::vector<std::string>& columns,
                           const std::vector<Value>& values) {
    auto add = [&](Statement& st, int first) {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset
        // has to come before the binds.
        st.reset();
        st.bind(1, first);
        for (size_t i = 0; i < values.size(); ++i) st.bind(static_cast<int>(i + 2), values[i]);
        st.run();
    };
    // Numbers 1 to 250 go in as batches from 1 and from 101, then 201 to 250 one at a time. The
    // batch statement is prepared only when at least one full batch fits.
    if (to - from + 1 >= kAppendBatch) {
        Statement& many = db_.prepared(appendStatement(q_, columns, kAppendBatch));
        for (; from + kAppendBatch - 1 <= to; from += kAppendBatch) add(many, from);
    }
    if (from > to) return;
    Statement& one = db_.prepared(appendStatement(q_, columns, 1));
    for (; from <= to; ++from) add(one, from);
}

// Rows are hidden or recalled by their place among all rows, and new ones are added only when
// there are too few. With 10 rows, keep 6 marks the last four and keeps their contents; a later
// keep 12 recalls them and appends rows 11 and 12.
void Table::resize(int keep, std::string_view numberField, const std::vector<std::pair<std::string, Value>>& newRow) {
    if (!valid_) return;
    const FieldDef& nf = fieldDef(numberField);
    if (nf.name.empty()) return;
    if (keep < 0) keep = 0;
    Transaction tx(db_);
    // The key of row `keep` among all rows, marked or not.
    std::int64_t boundary = -1;
    int have = 0;
    {
        Statement st(db_, "SELECT count(*) FROM " + q_);
        if (st.step()) have = static_cast<int>(st.integer(0));
    }
    // With keep 0 or an empty table the boundary stays at -1, below the keys SQLite gives out, so
    // the marking below takes every row.
    if (keep > 0 && have > 0) {
        Statement st(db_, "SELECT " + kRec + " FROM " + q_ + " ORDER BY " + kRec + " LIMIT 1 OFFSET ?1");
        st.bind(1, std::min(keep, have) - 1);
        if (st.step()) boundary = st.integer(0);
    }
    {
        // The test on the mark limits each update to rows whose mark really changes. Recalling
        // also brings back rows that remove had hidden.
        Statement recall(db_, "UPDATE " + q_ + " SET " + kDel + "=0 WHERE " + kRec + "<=?1 AND " + kDel + "<>0");
        recall.bind(1, boundary);
        recall.run();
        Statement mark(db_, "UPDATE " + q_ + " SET " + kDel + "=1 WHERE " + kRec + ">?1 AND " + kDel + "=0");
        mark.bind(1, boundary);
        mark.run();
    }
    if (have < keep) {
        std::vector<std::string> columns{sqlName(nf.name)};
        std::vector<Value> values;
        for (const auto& [field, value] : newRow) {
            if (fieldDef(field).name.empty()) return;
            columns.push_back(sqlName(field));
            values.push_back(value);
        }
        appendNumbered(have + 1, keep, columns, values);
    }
    tx.commit();
}

// With 30 rows and 50 asked for, rows 31 to 50 are added hidden and 20 is returned. A later resize
// then only has to clear their marks instead of inserting them.
int Table::ensureRows(int all, std::string_view numberField) {
    if (!valid_) return 0;
    const FieldDef& nf = fieldDef(numberField);
    if (nf.name.empty()) return 0;
    Transaction tx(db_);
    int have = 0;
    {
        Statement st(db_, "SELECT count(*) FROM " + q_);
        if (st.step()) have = static_cast<int>(st.integer(0));
    }
    if (have >= all) return 0;
    // The single value 1 goes into the mark column, so the new rows do not show up in count or in
    // reads of visible rows.
    appendNumbered(have + 1, all, {sqlName(nf.name), kDel}, {Value{std::int64_t{1}}});
    tx.commit();
    return all - have;
}

// The limit itself is allowed: with limit 5, a 5 stays and a 6 becomes 0. Each field has its own
// UPDATE, so one value too high leaves the other fields of its row alone.
void Table::zeroAbove(std::int64_t limit, const std::vector<std::string>& fields) {
    if (!valid_) return;
    Transaction tx(db_);
    for (const auto& f : fields) {
        if (fieldDef(f).name.empty()) return;
        Statement st(db_, "UPDATE " + q_ + " SET " + sqlName(f) + "=0 WHERE " + sqlName(f) + ">?1");
        st.bind(1, limit);
        st.run();
    }
    tx.commit();
}

// With limit 10, a row holding 6 and 5 loses both values, since their sum of 11 does not tell
// which one is wrong; 6 and 4 stay.
int Table::zeroSumAbove(std::int64_t limit, const std::vector<std::string>& fields) {
    if (!valid_ || fields.empty()) return 0;
    std::string set, sum;
    for (const auto& f : fields) {
        if (fieldDef(f).name.empty()) return 0;
        set += (set.empty() ? "" : ",") + sqlName(f) + "=0";
        sum += (sum.empty() ? "" : "+") + sqlName(f);
    }
    const std::string where = " WHERE (" + sum + ")>?1";
    Transaction tx(db_);
    int rows = 0;
    {
        // Counted before the update: once the fields are 0, their sum no longer passes a limit of
        // 0 or more and the same condition would find nothing.
        Statement count(db_, "SELECT count(*) FROM " + q_ + where);
        count.bind(1, limit);
        if (count.step()) rows = static_cast<int>(count.integer(0));
    }
    Statement st(db_, "UPDATE " + q_ + " SET " + set + where);
    st.bind(1, limit);
    st.run();
    tx.commit();
    return rows;
}

void Table::pack() {
    if (!valid_) return;
    Transaction tx(db_);
    // Few rows kept of many (a class made smaller): the kept rows are set aside, the table
    // is emptied at once and they are put back with their keys, far fewer writes than
    // removing the marked rows one by one.
    int all = 0;
    {
        Statement st(db_, "SELECT count(*) FROM " + q_);
        if (st.step()) all = static_cast<int>(st.integer(0));
    }
    // With 100 rows few is 20, and the count below stops at 21, enough to choose the way without
    // going through every kept row. Below 5 rows few is 0, so a single kept row already leads to
    // the plain DELETE.
    const int few = all / kFewKept;
    int kept = 0;  // counted up to one more than few
    {
        Statement st(db_, "SELECT count(*) FROM (SELECT 1 FROM " + q_ + " WHERE " + kDel + "=0 LIMIT ?1)");
        st.bind(1, few + 1);
        if (st.step()) kept = static_cast<int>(st.integer(0));
    }
    if (kept > few) {
        db_.exec("DELETE FROM " + q_ + " WHERE " + kDel + "<>0");
    } else {
        HeldRows rows;
        {
            // SELECT * takes the key and the mark along with the fields, in the table's column
            // order. The INSERT below names no columns and relies on that same order.
            Statement st(db_, "SELECT * FROM " + q_ + " WHERE " + kDel + "=0 ORDER BY " + kRec);
            while (st.step()) rows.hold(st);
        }
        // Without a WHERE clause SQLite can clear the whole table at once instead of visiting each
        // row.
        db_.exec("DELETE FROM " + q_);
        if (rows.size() > 0) {
            std::string params;
            for (int c = 1; c <= rows.width(); ++c) params += (c > 1 ? ",?" : "?") + std::to_string(c);
            Statement put(db_, "INSERT INTO " + q_ + " VALUES (" + params + ")");
            for (size_t r = 0; r < rows.size(); ++r) {
                put.reset();
                rows.bind(put, r);
                put.run();
            }
        }
    }
    tx.commit();
}

// Only sets the mark, so the row's data stays until pack. The visible records after it each move
// down by one number, while their keys stay the same.
void Table::remove(int record) {
    const std::int64_t key = keyOf(record);
    if (key < 0) return;
    Statement st(db_, "UPDATE " + q_ + " SET " + kDel + "=1 WHERE " + kRec + "=?1");
    st.bind(1, key);
    st.run();
}

namespace {

// The UPDATE of `fields` (?1...) of the row with the key after them; empty for a field the
// table lacks (reported). `keepUnbound`: a field left unbound (null) keeps what it holds.
std::string updateStatement(Table& table, const std::vector<std::string>& fields, bool keepUnbound) {
    // An empty text tells both writers to hold no statement, and their calls then do nothing.
    if (!table.valid() || fields.empty()) return {};
    std::string sql = "UPDATE " + sqlName(table.name()) + " SET ";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!table.def().field(fields[i])) {
            fail(failno::MissingReport, "โปรแกรมผิดพลาด ตาราง " + table.name() + " ไม่มีเขตข้อมูล " + fields[i]);
            return {};
        }
        const std::string name = sqlName(fields[i]), param = "?" + std::to_string(i + 1);
        // For the second field with keepUnbound this gives "b"=coalesce(?2,"b"): an unbound ?2 is
        // null, so the column is set to its own value.
        sql += (i ? "," : "") + name + "=" + (keepUnbound ? "coalesce(" + param + "," + name + ")" : param);
    }
    return sql + " WHERE " + sqlName(kOrderColumn) + "=?" + std::to_string(fields.size() + 1);
}

}  // namespace

// This statement belongs to the writer and goes with it, while CellWriter borrows one that the
// database keeps.
RowWriter::RowWriter(Table& table, std::vector<std::string> fields) : fields_(fields.size()) {
    const std::string sql = updateStatement(table, fields, false);
    if (!sql.empty()) update_ = std::make_unique<Statement>(table.database(), sql);
}

RowWriter::~RowWriter() = default;

// Values beyond the number of fields are ignored. The key takes the parameter after the last
// field, as updateStatement numbered it.
void RowWriter::write(std::int64_t key, const std::vector<Value>& values) {
    if (!update_) return;
    update_->reset();
    for (size_t i = 0; i < fields_ && i < values.size(); ++i) update_->bind(static_cast<int>(i + 1), values[i]);
    update_->bind(static_cast<int>(fields_ + 1), key);
    update_->run();
}

CellWriter::CellWriter(Table& table, const std::vector<std::string>& fields)
    : key_(static_cast<int>(fields.size()) + 1) {
    const std::string sql = updateStatement(table, fields, true);
    if (!sql.empty()) update_ = &table.database().prepared(sql);
}

void CellWriter::set(size_t field, std::int64_t v) {
    if (!update_) return;
    update_->bind(static_cast<int>(field + 1), v);
    any_ = true;
}

void CellWriter::set(size_t field, std::string_view text) {
    if (!update_) return;
    update_->bind(static_cast<int>(field + 1), text);
    any_ = true;
}

void CellWriter::write(std::int64_t key) {
    // Reads and clears any_ in one step, so the next row starts with no cell set. A row without
    // cells returns before the statement is touched.
    if (!update_ || !std::exchange(any_, false)) return;
    update_->bind(key_, key);
    update_->run();
    update_->reset();  // every cell unbound again
}

}  // namespace quelt
