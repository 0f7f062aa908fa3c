// Backup and restore of a data set with 10,000 rows in every method table, each against
// its anchor: SQLite copying the same file by itself. Each restore goes over data in use
// that differ from the backup by one score in the last row of the last table (so the
// restore reads every table before it finds the difference, writes the safety copy and
// copies everything back); a restore over data that are the backup's already is measured
// on its own.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "anchor.h"
#include "data/dataset.h"
#include "data/table.h"
#include "maintenance/backup.h"

using namespace quelt;
namespace fs = std::filesystem;

namespace {

struct BigDataSet {
    BigDataSet() {
        dir = fs::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "backup");
        createDataset(dir / "quelt.db");
        db.tryOpen(dir / "quelt.db");
        for (const TableDef* t : maintenance::restoreTables()) {
            const char* number = t->field("idno") ? "idno" : t->field("item") ? "item" : nullptr;
            if (number) Table(db, t->name).resize(10000, number);
        }
        maintenance::writeBackup(db, dir / "backup");
    }
    ~BigDataSet() {
        db.close();
        fs::remove_all(dir);
    }
    // Changes one score of the data in use: the last row of the last table that the
    // restore compares, the backup's rows unchanged.
    void changeScore() {
        const TableDef* last = nullptr;
        for (const TableDef* t : maintenance::restoreTables())
            if (t->field("idno")) last = t;
        const std::string name = sqlName(last->name), score = sqlName(last->fields.back().name);
        db.exec("UPDATE " + name + " SET " + score + "=coalesce(" + score + ",0)+1 WHERE _rec=(SELECT max(_rec) FROM " +
                name + ")");
    }
    fs::path dir;
    Database db;
};

void check(int rc, sqlite3* h, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (h ? sqlite3_errmsg(h) : sqlite3_errstr(rc)));
}

void exec(sqlite3* h, const std::string& sql) {
    check(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), h, "exec");
}

// The bare library's copy of a whole data set into a new file, made durable.
void vacuumInto(sqlite3* h, const fs::path& file) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(h, "VACUUM INTO ?1", -1, &st, nullptr), h, "prepare");
    sqlite3_bind_text(st, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(st), h, "VACUUM INTO");
    sqlite3_finalize(st);
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("fsync");
    ::close(fd);
}

}  // namespace

int main() {
    BigDataSet d;
    const fs::path copy = d.dir / "anchor-copy.db";
    bench::measureAnchor({"backup", 1.5, [&] { maintenance::writeBackup(d.db, d.dir / "backup"); },
                          [&] { vacuumInto(d.db.handle(), copy); }, [&] { fs::remove(copy); }});

    // The anchor's data in use: a copy of the program's data set under the program's own
    // journal settings, restored from the same backup file page by page.
    const fs::path data = d.dir / "anchor-data.db";
    vacuumInto(d.db.handle(), data);
    sqlite3* h = nullptr;
    check(sqlite3_open_v2(data.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), h, "open");
    exec(h, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL");
    const fs::path backup = maintenance::backupFile(d.dir / "backup");
    auto restoreByBackupApi = [&] {
        vacuumInto(h, copy);  // the safety copy of the data in use
        sqlite3* from = nullptr;
        check(sqlite3_open_v2(backup.c_str(), &from, SQLITE_OPEN_READONLY, nullptr), from, "open backup");
        sqlite3_backup* b = sqlite3_backup_init(h, "main", from, "main");
        if (!b) throw std::runtime_error(sqlite3_errmsg(h));
        check(sqlite3_backup_step(b, -1), h, "backup step");
        check(sqlite3_backup_finish(b), h, "backup finish");
        sqlite3_close(from);
    };
    auto restore = [&] {
        const auto out = maintenance::restoreBackup(d.db, d.dir / "backup", d.dir / "safety");
        if (!out.restored || !out.refused.empty()) throw std::runtime_error("the restore did not go ahead");
        return out;
    };
    d.changeScore();
    bench::measureAnchor({"restore", 2.0,
                          [&] {
                              if (restore().already) throw std::runtime_error("the data in use were the backup's");
                          },
                          restoreByBackupApi,
                          [&] {
                              fs::remove(copy);
                              d.changeScore();
                          }});
    // The data in use are the backup's already: checked and compared, nothing copied.
    restore();
    bench::measureAnchor({"restore-unchanged", 2.0,
                          [&] {
                              if (!restore().already) throw std::runtime_error("the data in use differed");
                          },
                          restoreByBackupApi, [&] { fs::remove(copy); }});
    sqlite3_close(h);
    return 0;
}
