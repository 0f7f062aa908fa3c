#include "maintenance/backup.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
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
class FailureWatch {
public:
    FailureWatch()
        : previous_(setFailureHandler([this](const Failure& f) {
              ++count_;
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
    Attached(Database& db, const fs::path& file, std::string schema) : db_(db), schema_(std::move(schema)) {
        Statement st(db_, "ATTACH DATABASE ?1 AS " + sqlName(schema_));
        st.bind(1, std::string_view(toText(file)));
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

// Copies the rows of a table in append order, hidden columns included, from the table
// `fromTable` of schema `from` (the same name unless given). A column the source lacks
// (a backup of an earlier 2.x data set) keeps its default.
void copyRows(Database& db, const TableDef& t, std::string_view from, std::string_view to,
              std::string_view fromTable = {}) {
    const std::string source(fromTable.empty() ? std::string_view(t.name) : fromTable);
    const std::vector<std::string> present = columnsOf(db, from, source);
    auto has = [&](std::string_view c) {
        for (const auto& p : present)
            if (p == c) return true;
        return false;
    };
    std::vector<std::string> wanted{std::string(kOrderColumn), std::string(kDeletedColumn)};
    for (const auto& f : t.fields) wanted.push_back(f.name);
    std::string cols;
    for (const auto& c : wanted)
        if (has(c)) cols += (cols.empty() ? "" : ",") + sqlName(c);
    if (cols.empty()) return;
    const std::string order = has(kOrderColumn) ? " ORDER BY " + sqlName(kOrderColumn) : "";
    db.exec("INSERT INTO " + sqlName(to) + "." + sqlName(t.name) + " (" + cols + ") SELECT " + cols + " FROM " +
            sqlName(from) + "." + sqlName(source) + order);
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

// The temporary file of a backup under way; removed unless the backup got into place.
struct TemporaryBackup {
    fs::path file;
    bool placed = false;
    ~TemporaryBackup() {
        if (placed) return;
        removeFile(file);
        removeFile(fs::path(file) += "-journal");
        removeFile(fs::path(file) += "-wal");
    }
};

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
    const fs::path target = backupFile(folder);
    TemporaryBackup temp{fs::path(target) += ".tmp"};
    removeFile(temp.file);  // left by a backup that was interrupted
    FailureWatch watch;
    if (!db.tableExists("open_quelt")) {
        fail(failno::NoSuchTable, "ไม่พบตาราง open_quelt ในฐานข้อมูลของโปรแกรม จึงสำรองข้อมูลไม่ได้");
        return false;
    }
    {
        Database out;
        out.create(temp.file);
        if (!out.isOpen()) return false;
        // One self-contained file, which can be carried anywhere.
        out.exec("PRAGMA journal_mode=DELETE");
        for (const TableDef* t : backupTables())
            for (const std::string& sql : createStatements(*t)) out.exec(sql);
        out.close();
    }
    if (watch.count()) return false;
    {
        Attached bak(db, temp.file, "bak");
        // The file is thrown away unless complete, and synced as a whole below.
        db.exec("PRAGMA bak.journal_mode=OFF; PRAGMA bak.synchronous=OFF");
        Transaction tx(db);
        for (const TableDef* t : backupTables()) {
            if (!db.tableExists(t->name)) {
                fail(failno::NoSuchTable, "ไม่พบตาราง " + t->name + " ในฐานข้อมูลของโปรแกรม จึงสำรองข้อมูลไม่ได้");
                return false;
            }
            copyRows(db, *t, "main", "bak");
            if (watch.count()) return false;
        }
        tx.commit();
        if (watch.count()) return false;
    }
    if (!syncPath(temp.file, false)) {
        fail(failno::InputOutput, "เขียนแฟ้มข้อมูลสำรองลงดิสก์ไม่สำเร็จ ข้อมูลสำรองเดิมยังอยู่ครบ");
        return false;
    }
    std::error_code ec;
    fs::rename(temp.file, target, ec);
    if (ec) {
        fail(failno::InputOutput, "บันทึกแฟ้มข้อมูลสำรองไม่สำเร็จ ข้อมูลสำรองเดิมยังอยู่ครบ");
        return false;
    }
    temp.placed = true;
    syncPath(folder, true);
    return true;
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
    if (out.verdict != Verdict::Restore) return out;

    opendata(db);
    FailureWatch watch;
    Attached src(db, source, "src");
    // Saved after the backup is attached: restoring the safety folder's own backup reads
    // the file it had, while the present data set takes its place.
    std::error_code ec;
    fs::create_directories(safety, ec);
    if (ec) {
        fail(failno::BadName, "สร้างโฟลเดอร์ " + toText(safety) + " ไม่ได้ จึงยังไม่ได้เรียกใช้ข้อมูลสำรอง");
        return out;
    }
    if (!writeBackup(db, safety)) return out;
    int missing = 0;
    Transaction tx(db);
    for (const TableDef* t : restoreTables()) {
        if (!src.holds(t->name) && t->addedLater) {
            out.kept.push_back(t->name);  // a backup made before the table existed
            continue;
        }
        if (!src.holds(t->name)) {
            ++missing;
            fail(failno::NoSuchTable, "ไม่พบตาราง " + t->name + " ในแฟ้มข้อมูลสำรอง");
            out.kept.push_back(t->name);
            continue;
        }
        const auto later = laterFieldsToKeep(db, *t);
        db.exec("DELETE FROM " + sqlName(t->name));
        copyRows(db, *t, "src", "main");
        putBack(db, *t, later);
        if (watch.count() != missing) return out;
    }
    tx.commit();
    if (watch.count() != missing) return out;
    out.restored = true;
    return out;
}

}  // namespace quelt::maintenance
