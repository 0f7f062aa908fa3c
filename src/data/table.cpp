#include "data/table.h"

#include "data/failure.h"

namespace quelt {
namespace {

const std::string kRec(kOrderColumn);
const std::string kDel(kDeletedColumn);

// Resets a kept statement that stopped at its first row, so that no read stays open.
struct ResetAfter {
    Statement& st;
    ~ResetAfter() { st.reset(); }
};

}  // namespace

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

std::int64_t Table::keyOf(int record) {
    if (!valid_ || record < 1) return -1;
    Statement& st = db_.prepared("SELECT " + kRec + " FROM " + q_ + " WHERE " + kDel + "=0 ORDER BY " + kRec +
                                 " LIMIT 1 OFFSET ?1");
    ResetAfter done{st};
    st.bind(1, record - 1);
    return st.step() ? st.integer(0) : -1;
}

Value Table::getByKey(std::int64_t key, std::string_view field) {
    const FieldDef& f = fieldDef(field);
    if (!valid_ || f.name.empty()) return {};
    Statement& st = db_.prepared("SELECT " + sqlName(f.name) + " FROM " + q_ + " WHERE " + kRec + "=?1");
    ResetAfter done{st};
    st.bind(1, key);
    return st.step() ? st.value(0) : Value{};
}

void Table::setByKey(std::int64_t key, std::string_view field, const Value& v) {
    const FieldDef& f = fieldDef(field);
    if (!valid_ || f.name.empty()) return;
    Statement& st = db_.prepared("UPDATE " + q_ + " SET " + sqlName(f.name) + "=?1 WHERE " + kRec + "=?2");
    ResetAfter done{st};
    st.bind(1, v).bind(2, key);
    st.run();
}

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

std::string Table::text(int record, std::string_view field) {
    const Value v = get(record, field);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

void Table::set(int record, std::string_view field, const Value& v) {
    const std::int64_t key = keyOf(record);
    if (key < 0) {
        fail(failno::DataError, "ไม่พบรายการที่ " + std::to_string(record) + " ในตาราง " + def_->name);
        return;
    }
    setByKey(key, field, v);
}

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

int Table::append() {
    if (!valid_) return 0;
    db_.exec("INSERT INTO " + q_ + " DEFAULT VALUES");
    return count();
}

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
    if (keep > 0 && have > 0) {
        Statement st(db_, "SELECT " + kRec + " FROM " + q_ + " ORDER BY " + kRec + " LIMIT 1 OFFSET ?1");
        st.bind(1, std::min(keep, have) - 1);
        if (st.step()) boundary = st.integer(0);
    }
    {
        Statement recall(db_, "UPDATE " + q_ + " SET " + kDel + "=0 WHERE " + kRec + "<=?1 AND " + kDel + "<>0");
        recall.bind(1, boundary);
        recall.run();
        Statement mark(db_, "UPDATE " + q_ + " SET " + kDel + "=1 WHERE " + kRec + ">?1 AND " + kDel + "=0");
        mark.bind(1, boundary);
        mark.run();
    }
    if (have < keep) {
        std::string names = sqlName(nf.name), params = "?1";
        for (size_t i = 0; i < newRow.size(); ++i) {
            if (fieldDef(newRow[i].first).name.empty()) return;
            names += "," + sqlName(newRow[i].first);
            params += ",?" + std::to_string(i + 2);
        }
        Statement add(db_, "INSERT INTO " + q_ + " (" + names + ") VALUES (" + params + ")");
        for (int n = have + 1; n <= keep; ++n) {
            add.reset();
            add.bind(1, n);
            for (size_t i = 0; i < newRow.size(); ++i) add.bind(static_cast<int>(i + 2), newRow[i].second);
            add.run();
        }
    }
    tx.commit();
}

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
    Statement add(db_, "INSERT INTO " + q_ + " (" + sqlName(nf.name) + "," + kDel + ") VALUES (?1,1)");
    for (int n = have + 1; n <= all; ++n) {
        add.reset();
        add.bind(1, n);
        add.run();
    }
    tx.commit();
    return all - have;
}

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
    db_.exec("DELETE FROM " + q_ + " WHERE " + kDel + "<>0");
}

void Table::remove(int record) {
    const std::int64_t key = keyOf(record);
    if (key < 0) return;
    Statement st(db_, "UPDATE " + q_ + " SET " + kDel + "=1 WHERE " + kRec + "=?1");
    st.bind(1, key);
    st.run();
}

RowWriter::RowWriter(Table& table, std::vector<std::string> fields) : fields_(fields.size()) {
    if (!table.valid()) return;
    std::string sql = "UPDATE " + sqlName(table.name()) + " SET ";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!table.def().field(fields[i])) {
            fail(failno::MissingReport, "โปรแกรมผิดพลาด ตาราง " + table.name() + " ไม่มีเขตข้อมูล " + fields[i]);
            return;
        }
        sql += (i ? "," : "") + sqlName(fields[i]) + "=?" + std::to_string(i + 1);
    }
    sql += " WHERE " + sqlName(kOrderColumn) + "=?" + std::to_string(fields.size() + 1);
    update_ = std::make_unique<Statement>(table.database(), sql);
}

RowWriter::~RowWriter() = default;

void RowWriter::write(std::int64_t key, const std::vector<Value>& values) {
    if (!update_) return;
    update_->reset();
    for (size_t i = 0; i < fields_ && i < values.size(); ++i) update_->bind(static_cast<int>(i + 1), values[i]);
    update_->bind(static_cast<int>(fields_ + 1), key);
    update_->run();
}

}  // namespace quelt
