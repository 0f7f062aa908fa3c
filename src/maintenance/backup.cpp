#include "maintenance/backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "data/failure.h"
#include "data/opendata.h"
#include "maintenance/folders.h"

namespace quelt::maintenance {
namespace fs = std::filesystem;

namespace {

// Passes every failure on to the installed handler and counts them, so that a copy the
// handler let go on after a failure is never taken for a whole one.
// Quiet: nothing is passed on and the work goes on, for work whose failures are told by
// other means.
class FailureWatch {
public:
    explicit FailureWatch(bool quiet = false)
        : previous_(setFailureHandler([this, quiet](const Failure& f) {
              ++count_;
              if (quiet) return FailureReply::Continue;
              return previous_ ? previous_(f) : FailureReply::Abandon;
          })) {}
    ~FailureWatch() { setFailureHandler(std::move(previous_)); }
    FailureWatch(const FailureWatch&) = delete;
    FailureWatch& operator=(const FailureWatch&) = delete;
    int count() const { return count_; }

private:
    FailureHandler previous_;
    int count_ = 0;
};

// A database file attached to the program's connection under a schema name of ours.
class Attached {
public:
    Attached(Database& db, const fs::path& file, std::string schema) : Attached(db, toText(file), std::move(schema)) {}
    // `name` as ATTACH takes it (a file name, or a URI).
    Attached(Database& db, const std::string& name, std::string schema) : db_(db), schema_(std::move(schema)) {
        Statement st(db_, "ATTACH DATABASE ?1 AS " + sqlName(schema_));
        st.bind(1, std::string_view(name));
        st.run();
        attached_ = true;
    }
    ~Attached() { detach(); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;
    void detach() {
        if (!attached_ || !db_.isOpen()) return;
        attached_ = false;
        const std::string sql = "DETACH DATABASE " + sqlName(schema_);
        sqlite3_exec(db_.handle(), sql.c_str(), nullptr, nullptr, nullptr);
    }
    bool holds(std::string_view table) {
        Statement st(db_, "SELECT 1 FROM " + sqlName(schema_) + ".sqlite_schema WHERE type='table' AND name=?1");
        st.bind(1, table);
        return st.step();
    }

private:
    Database& db_;
    std::string schema_;
    bool attached_ = false;
};

std::vector<std::string> columnsOf(Database& db, std::string_view schema, std::string_view table) {
    std::vector<std::string> out;
    Statement st(db, "SELECT name FROM pragma_table_info(?1, ?2)");
    st.bind(1, table).bind(2, schema);
    while (st.step()) out.push_back(st.text(0));
    return out;
}

// Copies the rows of a table, hidden columns included, from the table `fromTable` of
// schema `from` (the same name unless given) into an empty table. A column the source
// lacks (a backup of an earlier 2.x data set) keeps its default. Where both tables have
// the same columns in the same order the rows go over as they are stored, page by page,
// without being taken apart (SQLite's transfer of a whole table); each row keeps its
// append order, which is its key.
std::string copiedColumns(Database& db, const TableDef& t, std::string_view from, const std::string& source);

void copyRows(Database& db, const TableDef& t, std::string_view from, std::string_view to,
              std::string_view fromTable = {}) {
    const std::string source(fromTable.empty() ? std::string_view(t.name) : fromTable);
    const std::string into = sqlName(to) + "." + sqlName(t.name), of = sqlName(from) + "." + sqlName(source);
    if (columnsOf(db, from, source) == columnsOf(db, to, t.name)) {
        db.exec("INSERT INTO " + into + " SELECT * FROM " + of);
        return;
    }
    const std::string cols = copiedColumns(db, t, from, source);
    if (cols.empty()) return;
    const std::string order = cols.rfind(sqlName(kOrderColumn), 0) == 0 ? " ORDER BY " + sqlName(kOrderColumn) : "";
    db.exec("INSERT INTO " + into + " (" + cols + ") SELECT " + cols + " FROM " + of + order);
}

// Settings fields that came after a backup was made, with their present values: the
// restore keeps them, as it keeps the tables they count. They belong to the settings
// record, which is one row.
std::vector<std::pair<std::string, Value>> laterFieldsToKeep(Database& db, const TableDef& t) {
    std::vector<std::pair<std::string, Value>> out;
    const std::vector<std::string> inBackup = columnsOf(db, "src", t.name);
    for (const FieldDef& f : t.fields) {
        if (!f.addedLater) continue;
        bool there = false;
        for (const auto& c : inBackup) there = there || c == f.name;
        if (there) continue;
        Statement st(db, "SELECT " + sqlName(f.name) + " FROM main." + sqlName(t.name) + " ORDER BY " +
                             sqlName(kOrderColumn) + " LIMIT 1");
        if (st.step()) out.emplace_back(f.name, st.value(0));
    }
    return out;
}

void putBack(Database& db, const TableDef& t, const std::vector<std::pair<std::string, Value>>& kept) {
    if (kept.empty()) return;
    std::string sets;
    for (size_t i = 0; i < kept.size(); ++i)
        sets += (i ? "," : "") + sqlName(kept[i].first) + "=?" + std::to_string(i + 1);
    Statement st(db, "UPDATE main." + sqlName(t.name) + " SET " + sets);
    for (size_t i = 0; i < kept.size(); ++i) st.bind(static_cast<int>(i + 1), kept[i].second);
    st.run();
}

bool syncPath(const fs::path& p, bool folder) {
#ifdef _WIN32
    (void)p;
    (void)folder;
    return true;
#else
    const int fd = ::open(p.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

void removeFile(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// The columns `copyRows` copies from the table `source` of schema `from`.
std::string copiedColumns(Database& db, const TableDef& t, std::string_view from, const std::string& source) {
    const std::vector<std::string> present = columnsOf(db, from, source);
    auto has = [&](std::string_view c) { return std::find(present.begin(), present.end(), c) != present.end(); };
    std::vector<std::string> wanted{std::string(kOrderColumn), std::string(kDeletedColumn)};
    for (const auto& f : t.fields) wanted.push_back(f.name);
    std::string cols;
    for (const auto& c : wanted)
        if (has(c)) cols += (cols.empty() ? "" : ",") + sqlName(c);
    return cols;
}

std::int64_t rowsOf(Database& db, std::string_view schema, std::string_view table) {
    Statement st(db, "SELECT count(*) FROM " + sqlName(schema) + "." + sqlName(table));
    return st.step() ? st.integer(0) : -1;
}

// Whether the table holds in the program's data set the rows that the attached backup
// `src` holds (the columns the restore copies, hidden ones included): the number of rows,
// then each row looked up by its append order up to the first difference, so that
// sameness costs no sorting.
bool sameTable(Database& db, const TableDef& t) {
    if (rowsOf(db, "main", t.name) != rowsOf(db, "src", t.name)) return false;
    const std::string order = sqlName(kOrderColumn);
    const std::string cols = copiedColumns(db, t, "src", t.name);
    const std::string main = "main." + sqlName(t.name), src = "src." + sqlName(t.name);
    std::string sql;
    if (cols.rfind(order, 0) == 0) {
        std::string differs = "b." + order + " IS NULL";
        for (size_t at = 0; at < cols.size();) {
            const size_t end = std::min(cols.find(',', at), cols.size());
            const std::string c = cols.substr(at, end - at);
            differs += " OR a." + c + " IS NOT b." + c;
            at = end + 1;
        }
        sql = "SELECT 1 FROM " + main + " a LEFT JOIN " + src + " b ON b." + order + "=a." + order + " WHERE " +
              differs + " LIMIT 1";
    } else {
        sql =
            "SELECT 1 FROM (SELECT " + cols + " FROM " + main + " EXCEPT SELECT " + cols + " FROM " + src + ") LIMIT 1";
    }
    Statement st(db, sql);
    return !st.step() && st.ok();
}

// Whether every one of the tables holds the backup's rows; the smallest tables first, so
// that a difference is found early.
bool sameRows(Database& db, const std::vector<const TableDef*>& tables) {
    std::vector<std::pair<std::int64_t, const TableDef*>> bySize;
    for (const TableDef* t : tables) {
        const std::int64_t n = rowsOf(db, "main", t->name);
        if (n != rowsOf(db, "src", t->name)) return false;
        bySize.emplace_back(n, t);
    }
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [n, t] : bySize)
        if (!sameTable(db, *t)) return false;
    return true;
}

fs::path leftoversRecord(const fs::path& programFolder) { return programFolder / "quelt_backup.pending"; }

// The safety copy of a restore under way: whole, waiting for the restore's commit.
fs::path waitingFile(const fs::path& folder) { return fs::path(backupFile(folder)) += ".new"; }

void removeTemporary(const fs::path& file) {
    removeFile(file);
    removeFile(fs::path(file) += "-journal");
    removeFile(fs::path(file) += "-wal");
}

// A backup written under a temporary name beside its place, moved into place by
// place(). Until then a note in the program folder names the temporary file, so that
// a backup killed on the way leaves nothing behind for long (removeBackupLeftovers).
class StagedBackup {
public:
    StagedBackup(Database& db, const fs::path& folder)
        : target_(backupFile(folder)),
          folder_(folder),
          temp_{fs::path(target_) += ".tmp", leftoversRecord(db.file().parent_path())} {
        removeTemporary(temp_.file);  // left by a backup that was interrupted
        {
            std::ofstream note(temp_.record, std::ios::binary | std::ios::trunc);
            note << toText(temp_.file);
        }
        ok_ = write(db);
    }
    StagedBackup(const StagedBackup&) = delete;
    StagedBackup& operator=(const StagedBackup&) = delete;
    bool ok() const { return ok_; }
    // Puts the complete file under the name of a copy waiting for its place
    // (waitingFile), where a kill cannot lose it. Answers whether it is there.
    bool stage() {
        if (!ok_) return false;
        const fs::path waiting = waitingFile(folder_);
        std::error_code ec;
        fs::rename(temp_.file, waiting, ec);
        if (ec) return false;
        temp_.file = waiting;
        syncPath(folder_, true);
        return true;
    }
    bool place() {
        if (!ok_) return false;
        std::error_code ec;
        fs::rename(temp_.file, target_, ec);
        if (ec) {
            fail(failno::InputOutput, "บันทึกแฟ้มข้อมูลสำรองไม่สำเร็จ ข้อมูลสำรองเดิมยังอยู่ครบ");
            return false;
        }
        temp_.placed = true;
        syncPath(folder_, true);
        return true;
    }

private:
    bool write(Database& db);

    // Removed unless placed, also when writing is abandoned half way.
    struct Temporary {
        fs::path file, record;
        bool placed = false;
        ~Temporary() {
            if (!placed) removeTemporary(file);
            removeFile(record);
        }
    };
    fs::path target_, folder_;
    Temporary temp_;
    bool ok_ = false;
};

// The tables and indexes of a table as SQLite holds them in the schema: its columns
// (columnDefinitions) and each index with its keys.
std::vector<std::string> columnDefinitions(Database& db, std::string_view schema, std::string_view table);

std::vector<std::string> definitionOf(Database& db, std::string_view schema, std::string_view table) {
    std::vector<std::string> out = columnDefinitions(db, schema, table);
    Statement st(db,
                 "SELECT l.name, x.seqno, x.name, x.\"desc\", x.coll, x.key FROM pragma_index_list(?1, ?2) l, "
                 "pragma_index_xinfo(l.name, ?2) x ORDER BY l.name, x.seqno");
    st.bind(1, table).bind(2, schema);
    while (st.step()) {
        std::string key;
        for (int c = 0; c < 6; ++c) key += st.text(c) + '\n';
        out.push_back(std::move(key));
    }
    return out;
}

// Makes the tables of a backup, as the program defines them, in the attached schema.
void createBackupTables(Database& db, std::string_view schema) {
    for (const TableDef* t : backupTables())
        for (std::string sql : createStatements(*t)) {
            // CREATE TABLE x / CREATE INDEX i ON x: both made in the attached file.
            const size_t name = sql.find(' ', sql.find(' ') + 1) + 1;
            sql.insert(name, sqlName(schema) + ".");
            db.exec(sql);
        }
}

// The backed-up tables as the program defines them, found once in a database of the
// connection's memory (empty when that failed).
std::vector<std::vector<std::string>> programDefinitions(Database& db) {
    static std::vector<std::vector<std::string>> defined;
    if (!defined.empty()) return defined;
    FailureWatch quiet(true);
    std::vector<std::vector<std::string>> out;
    {
        Attached def(db, std::string(":memory:"), "def");
        createBackupTables(db, "def");
        for (const TableDef* t : backupTables()) out.push_back(definitionOf(db, "def", t->name));
    }
    if (!quiet.count()) defined = out;
    return defined;
}

// Whether the backed-up tables of the data set are defined as the program defines them
// (the backup then holds them as the file stores them), and the file can be copied whole
// now: no transaction and no statement under way.
bool copiesWhole(Database& db) {
    if (!sqlite3_get_autocommit(db.handle())) return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db.handle(), nullptr); st; st = sqlite3_next_stmt(db.handle(), st))
        if (sqlite3_stmt_busy(st)) return false;
    const auto defined = programDefinitions(db);
    const std::vector<const TableDef*> tables = backupTables();
    if (defined.size() != tables.size()) return false;
    for (size_t i = 0; i < tables.size(); ++i)
        if (definitionOf(db, "main", tables[i]->name) != defined[i]) return false;
    return true;
}

// While the data set's file is copied whole: the copy is written without waiting for the
// disk (it is synced as a whole once complete). The copy takes the data set's own setting,
// which is put back after; nothing writes the data set meanwhile.
class UnsyncedCopy {
public:
    explicit UnsyncedCopy(Database& db) : db_(db) {
        Statement st(db_, "PRAGMA main.synchronous");
        if (st.step()) level_ = std::to_string(st.integer(0));
        if (!level_.empty()) db_.exec("PRAGMA main.synchronous=OFF");
    }
    ~UnsyncedCopy() {
        if (level_.empty() || !db_.isOpen()) return;
        const std::string sql = "PRAGMA main.synchronous=" + level_;
        sqlite3_exec(db_.handle(), sql.c_str(), nullptr, nullptr, nullptr);
    }
    UnsyncedCopy(const UnsyncedCopy&) = delete;
    UnsyncedCopy& operator=(const UnsyncedCopy&) = delete;

private:
    Database& db_;
    std::string level_;
};

bool StagedBackup::write(Database& db) {
    FailureWatch watch;
    for (const TableDef* t : backupTables())
        if (!db.tableExists(t->name)) {
            fail(failno::NoSuchTable, "ไม่พบตาราง " + t->name + " ในฐานข้อมูลของโปรแกรม จึงสำรองข้อมูลไม่ได้");
            return false;
        }
    if (watch.count()) return false;
    const bool whole = copiesWhole(db);
    if (watch.count()) return false;
    {
        // An empty file is an empty database, which the copy fills.
        std::ofstream made(temp_.file, std::ios::binary | std::ios::trunc);
        if (!made) {
            fail(failno::InputOutput, "สร้างแฟ้มข้อมูลสำรองไม่ได้ ข้อมูลสำรองเดิมยังอยู่ครบ");
            return false;
        }
    }
    if (whole) {
        // The file copied as SQLite stores it, every row's record as it is; then the
        // tables that are not backed up are taken out of the copy.
        UnsyncedCopy unsynced(db);
        Statement st(db, "VACUUM INTO ?1");
        st.bind(1, std::string_view(toText(temp_.file)));
        st.run();
        if (watch.count()) return false;
    }
    {
        Attached bak(db, temp_.file, "bak");
        if (watch.count()) return false;
        // One self-contained file, which can be carried anywhere. It is thrown away unless
        // complete, and synced as a whole below: it is written without a journal.
        db.exec("PRAGMA bak.journal_mode=OFF; PRAGMA bak.synchronous=OFF");
        Transaction tx(db);
        if (whole) {
            db.exec("PRAGMA bak.secure_delete=ON");
            std::vector<std::string> others;
            {
                Statement st(
                    db,
                    "SELECT name FROM bak.sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
                while (st.step()) others.push_back(st.text(0));
            }
            for (const std::string& name : others)
                if (!findTable(name) || !findTable(name)->backedUp) db.exec("DROP TABLE bak." + sqlName(name));
        } else {
            createBackupTables(db, "bak");
            for (const TableDef* t : backupTables()) {
                copyRows(db, *t, "main", "bak");
                if (watch.count()) return false;
            }
        }
        tx.commit();
        if (watch.count()) return false;
    }
    if (!syncPath(temp_.file, false)) {
        fail(failno::InputOutput, "เขียนแฟ้มข้อมูลสำรองลงดิสก์ไม่สำเร็จ ข้อมูลสำรองเดิมยังอยู่ครบ");
        return false;
    }
    return true;
}

// Why the backup file cannot be restored, in words about the backup; empty when it
// can. Checked on a connection of its own that only reads, before anything changes.
std::string backupProblem(const fs::path& file) {
    const std::string name = toText(file);
    sqlite3* h = nullptr;
    std::string problem;
    auto one = [&](const std::string& sql, std::string* text) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (text && rc == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            *text = t ? t : "";
        }
        sqlite3_finalize(st);
        return rc;
    };
    int flags = 0;
    const std::string reading = readingName(file, flags);
    const int opened = sqlite3_open_v2(reading.c_str(), &h, flags, nullptr);
    std::string check;
    const int rc = opened == SQLITE_OK ? one("PRAGMA quick_check", &check) : opened;
    if (rc != SQLITE_ROW || check != "ok") {
        const int code = (rc == SQLITE_ROW ? SQLITE_CORRUPT : rc) & 0xff;
        problem = code == SQLITE_CORRUPT || code == SQLITE_NOTADB
                      ? "แฟ้มข้อมูลสำรอง " + name + " เสียหาย (บางส่วนของแฟ้มอ่านไม่ได้หรือไม่ถูกต้อง)"
                      : "อ่านแฟ้มข้อมูลสำรอง " + name + " ไม่ได้";
    }
    for (const TableDef* t : backupTables()) {
        if (!problem.empty()) break;
        std::string there;
        sqlite3_stmt* st = nullptr;
        std::vector<std::string> columns;
        if (sqlite3_prepare_v2(h, "SELECT name FROM pragma_table_info(?1)", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, t->name.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        if (columns.empty()) {
            // Restored without it only where the restore lets the present table stay.
            if (t->name == "statistic" || t->name == "open_quelt") problem = "แฟ้มข้อมูลสำรองไม่มีตาราง " + t->name;
            continue;
        }
        for (const FieldDef& f : t->fields)
            if (!f.addedLater && std::find(columns.begin(), columns.end(), f.name) == columns.end()) {
                problem = "ตาราง " + t->name + " ในแฟ้มข้อมูลสำรองขาดช่อง " + f.name;
                break;
            }
    }
    if (problem.empty()) {
        std::string rows;
        one("SELECT count(*) FROM statistic", &rows);
        if (rows.empty() || rows == "0") problem = "ตาราง statistic ในแฟ้มข้อมูลสำรองไม่มีระเบียนค่าตั้งของโปรแกรม";
    }
    sqlite3_close(h);
    if (problem.empty()) return problem;
    return problem +
           " จึงไม่ได้เรียกใช้ข้อมูลสำรองนี้ ข้อมูลที่ใช้อยู่ยังอยู่ครบ ไม่มีตารางใดถูกเปลี่ยน "
           "กรุณาเลือกข้อมูลสำรองชุดอื่น";
}

// A table's rows as SQLite stores them in a database file, read through the connection's
// own handle of the file (a second handle closed would drop the connection's locks):
// each row's key and record bytes, in key order. Anything it does not expect makes it
// bad, and the caller then compares the rows by their values.
class StoredRows {
public:
    StoredRows(Database& db, const char* schema, std::int64_t root) {
        if (sqlite3_file_control(db.handle(), schema, SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK || !file_ ||
            !file_->pMethods) {
            bad_ = true;
            return;
        }
        sqlite3_int64 size = 0;
        unsigned char h[100];
        if (file_->pMethods->xFileSize(file_, &size) != SQLITE_OK || size < 100 ||
            file_->pMethods->xRead(file_, h, 100, 0) != SQLITE_OK) {
            bad_ = true;
            return;
        }
        pageSize_ = (h[16] << 8) | h[17];
        if (pageSize_ == 1) pageSize_ = 65536;
        usable_ = pageSize_ - h[20];
        encoding_ = (std::uint32_t(h[56]) << 24) | (h[57] << 16) | (h[58] << 8) | h[59];
        if (pageSize_ < 512 || usable_ < 480) bad_ = true;
        pages_ = bad_ ? 0 : size / pageSize_;
        if (!bad_ && (root < 1 || root > pages_ || !push(static_cast<std::uint32_t>(root)))) bad_ = true;
    }
    bool bad() const { return bad_; }
    std::uint32_t encoding() const { return encoding_; }
    // The next row; false at the end, or when bad.
    bool next(std::int64_t& key, std::vector<unsigned char>& record) {
        while (!bad_ && !stack_.empty()) {
            Level& l = stack_.back();
            if (l.leaf && l.cell == l.cells) {
                stack_.pop_back();
                continue;
            }
            if (!l.leaf && l.cell > l.cells) {
                stack_.pop_back();
                continue;
            }
            const int i = l.cell++;
            if (!l.leaf) {
                std::uint32_t child = l.right;
                if (i < l.cells) {
                    const size_t at = cellAt(l, i);
                    if (bad_ || at + 4 > l.page.size()) return fault();
                    child = u32(&l.page[at]);
                }
                if (!push(child)) return false;
                continue;
            }
            size_t at = cellAt(l, i);
            std::uint64_t payload = 0, k = 0;
            if (bad_ || !varint(l.page, at, payload) || !varint(l.page, at, k)) return fault();
            key = static_cast<std::int64_t>(k);
            const std::uint64_t x = usable_ - 35;
            std::uint64_t local = payload;
            if (payload > x) {
                const std::uint64_t m = ((usable_ - 12) * 32 / 255) - 23;
                const std::uint64_t kk = m + ((payload - m) % (usable_ - 4));
                local = kk <= x ? kk : m;
            }
            if (payload > 1000000000 || at + local > l.page.size()) return fault();
            record.assign(l.page.begin() + static_cast<std::ptrdiff_t>(at),
                          l.page.begin() + static_cast<std::ptrdiff_t>(at + local));
            if (local == payload) return true;
            if (at + local + 4 > l.page.size()) return fault();
            std::uint32_t next = u32(&l.page[at + local]);
            std::vector<unsigned char> page;
            while (record.size() < payload) {
                if (next < 1 || next > pages_ || !read(next, page)) return fault();
                const size_t take = std::min<std::uint64_t>(payload - record.size(), usable_ - 4);
                record.insert(record.end(), page.begin() + 4, page.begin() + 4 + static_cast<std::ptrdiff_t>(take));
                next = u32(page.data());
            }
            return true;
        }
        return false;
    }

private:
    struct Level {
        std::vector<unsigned char> page;
        size_t header = 0;  // where the page's header begins
        int cells = 0, cell = 0;
        bool leaf = false;
        std::uint32_t right = 0;
    };
    static std::uint32_t u32(const unsigned char* p) {
        return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
    }
    bool fault() {
        bad_ = true;
        return false;
    }
    bool read(std::uint32_t n, std::vector<unsigned char>& page) {
        // Each page once at most: a damaged file never sends the walk round in circles.
        if (++reads_ > pages_ + 1) return fault();
        page.resize(static_cast<size_t>(pageSize_));
        return file_->pMethods->xRead(file_, page.data(), pageSize_, sqlite3_int64(n - 1) * pageSize_) == SQLITE_OK ||
               fault();
    }
    bool push(std::uint32_t n) {
        if (n < 1 || n > pages_ || stack_.size() > 40) return fault();
        Level l;
        if (!read(n, l.page)) return false;
        l.header = n == 1 ? 100 : 0;
        const unsigned char type = l.page[l.header];
        if (type != 13 && type != 5) return fault();
        l.leaf = type == 13;
        l.cells = (l.page[l.header + 3] << 8) | l.page[l.header + 4];
        if (!l.leaf) l.right = u32(&l.page[l.header + 8]);
        stack_.push_back(std::move(l));
        return true;
    }
    size_t cellAt(const Level& l, int i) {
        const size_t ptr = l.header + (l.leaf ? 8 : 12) + 2 * static_cast<size_t>(i);
        if (ptr + 2 > l.page.size()) return fault(), 0;
        const size_t at = (l.page[ptr] << 8) | l.page[ptr + 1];
        if (at >= l.page.size()) return fault(), 0;
        return at;
    }
    static bool varint(const std::vector<unsigned char>& page, size_t& at, std::uint64_t& v) {
        v = 0;
        for (int n = 0; n < 9; ++n) {
            if (at >= page.size()) return false;
            const unsigned char b = page[at++];
            if (n == 8) {
                v = (v << 8) | b;
                return true;
            }
            v = (v << 7) | (b & 0x7f);
            if (!(b & 0x80)) return true;
        }
        return true;
    }

    sqlite3_file* file_ = nullptr;
    std::int64_t pageSize_ = 0, usable_ = 0, pages_ = 0, reads_ = 0;
    std::uint32_t encoding_ = 0;
    std::vector<Level> stack_;
    bool bad_ = false;
};

// The table's columns as SQLite holds them: names, kinds, defaults, keys.
std::vector<std::string> columnDefinitions(Database& db, std::string_view schema, std::string_view table) {
    std::vector<std::string> out;
    Statement st(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1, ?2)");
    st.bind(1, table).bind(2, schema);
    while (st.step()) {
        std::string column;
        for (int c = 0; c < 5; ++c) {
            // A default of NULL and none at all are told apart.
            if (c == 3 && st.value(c).index()) column += '=';
            column += st.text(c);
            column += '\n';
        }
        out.push_back(std::move(column));
    }
    return out;
}

std::int64_t rootPage(Database& db, std::string_view schema, std::string_view table) {
    Statement st(db, "SELECT rootpage FROM " + sqlName(schema) + ".sqlite_schema WHERE type='table' AND name=?1");
    st.bind(1, table);
    return st.step() ? st.integer(0) : 0;
}

// Whether the table's rows are stored byte for byte alike in the program's data set and
// in the attached backup `src`, whose columns are defined alike (the same bytes are then
// the same values; rows stored otherwise count as differing). Unset when the files cannot
// tell. The data set's file holds all of it: the caller has moved its log into it.
std::optional<bool> sameStoredRows(Database& db, const TableDef& t) {
    if (columnDefinitions(db, "main", t.name) != columnDefinitions(db, "src", t.name)) return std::nullopt;
    StoredRows a(db, "main", rootPage(db, "main", t.name)), b(db, "src", rootPage(db, "src", t.name));
    if (a.bad() || b.bad() || a.encoding() != b.encoding()) return std::nullopt;
    std::int64_t ka = 0, kb = 0;
    std::vector<unsigned char> ra, rb;
    for (;;) {
        const bool more = a.next(ka, ra), moreB = b.next(kb, rb);
        if (a.bad() || b.bad()) return std::nullopt;
        if (more != moreB) return false;
        if (!more) return true;
        if (ka != kb || ra != rb) return false;
    }
}

// Whether the data set's file holds every change made so far: no transaction under way,
// its log moved into the file and emptied.
bool fileHoldsAll(Database& db) {
    if (!sqlite3_get_autocommit(db.handle())) return false;
    Statement st(db, "PRAGMA main.wal_checkpoint(TRUNCATE)");
    if (!st.step() || st.integer(0) != 0) return false;
    std::error_code ec;
    const fs::path wal = fs::path(db.file()) += "-wal";
    return !fs::exists(wal, ec) || fs::file_size(wal, ec) == 0;
}

// The tables of the backup whose rows the data set does not hold; unset when that could
// not be told. Reads only, and tells no failure: it runs while the backup is being
// checked, and the check tells what is wrong with the backup. The backup is read as an
// unchangeable file, without a lock that would keep the check out; not at all when a
// journal beside it may hold part of it.
std::optional<std::vector<const TableDef*>> differingTables(Database& db, const fs::path& source) {
    int flags = 0;
    const std::string reading = readingName(source, flags);
    if (!(flags & SQLITE_OPEN_URI)) return std::nullopt;
    FailureWatch quiet(true);
    std::vector<const TableDef*> out;
    {
        Attached src(db, reading, "src");
        // The rows compared as stored where the files can tell, else by their values.
        const bool stored = fileHoldsAll(db);
        for (const TableDef* t : restoreTables()) {
            if (quiet.count() || !src.holds(t->name)) continue;
            const std::optional<bool> same = stored ? sameStoredRows(db, *t) : std::nullopt;
            if (same ? !*same : !sameTable(db, *t)) out.push_back(t);
        }
    }
    if (quiet.count()) return std::nullopt;
    return out;
}

// The restore proper, on a database just opened again: checks which tables the backup
// holds (asking about each one missing) before anything changes, then saves the data in
// use under a temporary name in `safety`, replaces in one transaction the tables whose
// rows differ from the backup's (`differing`, found before; else found here) and, only
// when the data set now holds the backup's rows, moves the saved copy into place. When
// the data in use are the backup's already nothing is copied and the safety copy, which
// holds the data before them, stays.
void replaceTables(Database& db, const fs::path& source, const fs::path& safety, RestoreOutcome& out,
                   const std::optional<std::vector<const TableDef*>>& differing, std::unique_ptr<StagedBackup>& saved) {
    FailureWatch watch;
    Attached src(db, source, "src");
    std::vector<const TableDef*> copied;
    int missing = 0;
    for (const TableDef* t : restoreTables()) {
        if (src.holds(t->name)) {
            copied.push_back(t);
            continue;
        }
        if (!t->addedLater) {  // else a backup made before the table existed: no word
            ++missing;
            fail(failno::NoSuchTable, "ไม่พบตาราง " + t->name + " ในแฟ้มข้อมูลสำรอง");
        }
        out.kept.push_back(t->name);
    }
    if (watch.count() != missing) return;
    std::vector<const TableDef*> changed;
    for (const TableDef* t : copied)
        if (differing ? std::find(differing->begin(), differing->end(), t) != differing->end() : !sameTable(db, *t))
            changed.push_back(t);
    if (watch.count() != missing) return;
    if (changed.empty()) {
        out.restored = out.already = true;
        return;
    }
    if (!saved || !saved->ok()) {
        saved.reset();
        std::error_code ec;
        fs::create_directories(safety, ec);
        if (ec) {
            fail(failno::BadName, "สร้างโฟลเดอร์ " + toText(safety) + " ไม่ได้ จึงยังไม่ได้เรียกใช้ข้อมูลสำรอง");
            return;
        }
        saved = std::make_unique<StagedBackup>(db, safety);
    }
    // Staged after the backup is attached: restoring the safety folder's own backup
    // reads the file it had, while the present data set takes its place.
    if (!saved->stage()) return;
    struct Decide {
        // Decided from the data set itself, however the copying ended; while unwinding
        // nothing more may be abandoned, so failures here only count.
        ~Decide() {
            FailureHandler previous = setFailureHandler([](const Failure&) { return FailureReply::Continue; });
            if (!out.restored && db.isOpen()) out.restored = sameRows(db, copied);
            if (out.restored) {
                src.detach();
                out.safetySaved = saved.place();
            }
            setFailureHandler(std::move(previous));
        }
        Database& db;
        RestoreOutcome& out;
        const std::vector<const TableDef*>& copied;
        Attached& src;
        StagedBackup& saved;
    } decide{db, out, copied, src, *saved};
    Transaction tx(db);
    for (const TableDef* t : changed) {
        const auto later = laterFieldsToKeep(db, *t);
        db.exec("DELETE FROM " + sqlName(t->name));
        copyRows(db, *t, "src", "main");
        putBack(db, *t, later);
        if (watch.count() != missing) return;
    }
    tx.commit();
    out.restored = watch.count() == missing;
}

}  // namespace

fs::path backupFile(const fs::path& folder) { return folder / std::string(kBackupFileName); }
fs::path safetyFolder(const fs::path& programFolder) { return programFolder / std::string(kSafetyFolderName) / ""; }

std::vector<const TableDef*> backupTables() {
    // The marker first: a backup without it is no backup.
    std::vector<const TableDef*> out{findTable("open_quelt")};
    for (const TableDef& t : allTables())
        if (t.backedUp && t.name != "open_quelt") out.push_back(&t);
    std::sort(out.begin() + 1, out.end(), [](const TableDef* a, const TableDef* b) { return a->name < b->name; });
    return out;
}

std::vector<const TableDef*> restoreTables() {
    std::vector<const TableDef*> out = backupTables();
    out.erase(out.begin());
    return out;
}

bool holdsBackup(const fs::path& folder) {
    const fs::path file = backupFile(folder);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    sqlite3* h = nullptr;
    bool found = false;
    if (sqlite3_open_v2(toText(file).c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name='open_quelt'", -1, &st,
                               nullptr) == SQLITE_OK)
            found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return found;
}

bool writeBackup(Database& db, const fs::path& folder) {
    StagedBackup staged(db, folder);
    return staged.place();
}

void removeBackupLeftovers(Database& db, const fs::path& programFolder) {
    const fs::path record = leftoversRecord(programFolder);
    if (std::ifstream note{record, std::ios::binary}) {
        const std::string temp((std::istreambuf_iterator<char>(note)), std::istreambuf_iterator<char>());
        note.close();
        const fs::path file = toPath(temp);
        // Only a file of the name a backup writes under is ever removed.
        if (file.filename() == fs::path(std::string(kBackupFileName) + ".tmp")) removeTemporary(file);
        removeFile(record);
    }
    // A restore killed with the safety copy waiting: decided from the data set. Still
    // the data in use: the restore never happened; else it is the way back.
    const fs::path safety = safetyFolder(programFolder);
    const fs::path waiting = waitingFile(safety);
    std::error_code ec;
    if (!fs::exists(waiting, ec) || !db.isOpen()) return;
    bool restored = false;
    {
        Attached src(db, waiting, "src");
        std::vector<const TableDef*> tables;
        for (const TableDef* t : restoreTables())
            if (src.holds(t->name)) tables.push_back(t);
        restored = !sameRows(db, tables);
    }
    if (!restored) return removeTemporary(waiting);
    fs::rename(waiting, backupFile(safety), ec);
    syncPath(safety, true);
}

Verdict judgeVersion(double version) {
    if (!std::isfinite(version)) return Verdict::TooOld;
    const double cents = std::round(version * 100);
    if (cents >= 300) return Verdict::TooNew;
    if (cents >= 200) return Verdict::Restore;
    return Verdict::TooOld;
}

RestoreOutcome restoreBackup(Database& db, const fs::path& folder, const fs::path& safety) {
    RestoreOutcome out;
    const fs::path source = backupFile(folder);
    if (!fileWritable(db.file())) {
        out.refused = "แฟ้มฐานข้อมูล " + toText(db.file().filename()) +
                      " เขียนไม่ได้ (แฟ้มหรือโฟลเดอร์ของโปรแกรมเป็นแบบอ่านอย่างเดียว) จึงไม่ได้เรียกใช้ข้อมูลสำรอง "
                      "ข้อมูลที่ใช้อยู่ยังอยู่ครบ กรุณาให้สิทธิ์เขียนแฟ้มและโฟลเดอร์ของโปรแกรมแล้วลองใหม่";
        return out;
    }
    // The backup is checked on a connection of its own while the tables are compared,
    // which only reads.
    std::future<std::string> problem;
    try {
        problem = std::async(std::launch::async, [source] { return backupProblem(source); });
    } catch (const std::system_error&) {
        problem = std::async(std::launch::deferred, [source] { return backupProblem(source); });
    }
    const auto differing = differingTables(db, source);
    // While the check goes on, the data in use are saved under a temporary name when they
    // differ from the backup's; kept only when the restore goes ahead, and made again
    // where the failures on the way can be told when this one failed.
    std::unique_ptr<StagedBackup> saved;
    bool madeFolder = false;
    if (differing && !differing->empty()) {
        std::error_code ec;
        madeFolder = fs::create_directories(safety, ec);
        try {
            FailureWatch quiet(true);
            if (!ec) saved = std::make_unique<StagedBackup>(db, safety);
        } catch (const OperationAbandoned&) {
            saved.reset();
        }
    }
    auto unsaved = [&] {
        saved.reset();
        std::error_code ec;
        if (madeFolder && !out.safetySaved) fs::remove(safety, ec);  // only when empty
    };
    out.refused = problem.get();
    if (!out.refused.empty()) {
        unsaved();
        return out;
    }
    try {
        {
            Attached src(db, source, "src");
            Transaction tx(db);
            db.exec("DELETE FROM back_quelt");
            copyRows(db, *findTable("back_quelt"), "src", "main", "open_quelt");
            tx.commit();
        }
        {
            Statement st(db, "SELECT version FROM back_quelt ORDER BY " + sqlName(kOrderColumn) + " LIMIT 1");
            out.version = st.step() ? st.real(0) : 0.0;
        }
        out.verdict = judgeVersion(out.version);
        if (out.verdict == Verdict::Restore) {
            opendata(db);
            replaceTables(db, source, safety, out, differing, saved);
        }
    } catch (const OperationAbandoned&) {
        // Told already; what the data set now holds was decided where it stopped.
    }
    unsaved();
    // The data set opened again, whatever happened on the way; out.restored says what
    // the file holds.
    db.reopen();
    out.open = db.isOpen();
    return out;
}

}  // namespace quelt::maintenance
