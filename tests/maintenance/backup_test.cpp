// Backup and restore of the data set, the folder rules of the two screens, packing the
// E1/E2 summary and closing and opening the database again.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "data/failure.h"
#include "data/fixed_paths.h"
#include "data/opendata.h"
#include "data/settings.h"
#include "data/table.h"
#include "maintenance/backup.h"
#include "maintenance/folders.h"
#include "maintenance/pack.h"
#include "support/failures.h"
#include "data/test_db.h"
#include "maintenance/fault_support.h"
#include "maintenance/small_disk.h"

using namespace quelt;
using namespace quelt::maintenance;
using quelt::test::TempFolder;
namespace fs = std::filesystem;

namespace {

using test::Counts;
using test::countsOf;
using test::grow;
using test::killAfter;
using test::startChild;

// A backup file opened on its own, as someone who carries it elsewhere would.
struct BackupFile {
    explicit BackupFile(const fs::path& folder) { EXPECT_EQ(db.tryOpen(backupFile(folder)), Database::OpenStatus::Ok); }
    Database db;
};

Counts backupCounts(const fs::path& folder) {
    BackupFile bak(folder);
    return countsOf(bak.db);
}

struct Program : ::testing::Test {
    void SetUp() override {
        file = test::freshDataset(dir);
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
        fs::create_directories(backups);
    }
    void setVersion(const fs::path& folder, double v) {
        sqlite3* h = nullptr;
        sqlite3_open(backupFile(folder).c_str(), &h);
        const std::string sql = "UPDATE open_quelt SET version=" + std::to_string(v);
        sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    TempFolder dir;
    fs::path file;
    fs::path backups = dir / "backups";
    Database db;
};

// How long `work` takes in a child process that runs to its end.
std::chrono::microseconds timeInChild(const std::function<void()>& work) {
    const auto took = test::timeInChild(work);
    EXPECT_GT(took.count(), 0) << "the work failed";
    return took < took.zero() ? -took : took;
}

}  // namespace

TEST_F(Program, BackupHoldsTheBackedUpTablesWholeAndNothingElse) {
    Table sum(db, "sume1e2");
    sum.resize(36, "idno");
    sum.remove(5);  // a marked row is part of the table
    // The print buffer is never backed up, not even as bytes of a page left over.
    const std::string printed(300, 'Q');
    db.exec("UPDATE prtemp1 SET ln1='" + printed + "', ln2='" + printed + "'");
    // The data set's tables defined as the program defines them (the file copied as it is
    // stored), then one with a column of its own (the rows copied into the program's
    // tables).
    for (const bool ownColumn : {false, true}) {
        SCOPED_TRACE(ownColumn ? "a column of its own" : "defined as the program defines them");
        if (ownColumn) db.exec("ALTER TABLE stat1gr ADD COLUMN own TEXT DEFAULT 'x'");
        ASSERT_TRUE(writeBackup(db, backups));
        EXPECT_FALSE(fs::exists(fs::path(backupFile(backups)) += ".tmp"));
        EXPECT_FALSE(fs::exists(dir / "quelt_backup.pending"));
        EXPECT_TRUE(holdsBackup(backups));
        EXPECT_FALSE(holdsBackup(dir.path()));  // the program folder holds quelt.db, no backup
        {
            std::ifstream in(backupFile(backups), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(bytes.find(printed.substr(0, 100)), std::string::npos);
        }
        {
            BackupFile bak(backups);
            EXPECT_TRUE(bak.db.integrityOk());
            EXPECT_EQ(countsOf(bak.db), countsOf(db));
            for (const char* never : {"prtemp1", "table_t", "back_quelt"})
                EXPECT_FALSE(bak.db.tableExists(never)) << never;
            EXPECT_TRUE(bak.db.indexExists(kSumIndex1));
            EXPECT_TRUE(bak.db.indexExists(kSumIndex2));
            Statement own(bak.db, "SELECT count(*) FROM pragma_table_info('stat1gr') WHERE name='own'");
            ASSERT_TRUE(own.step());
            EXPECT_EQ(own.integer(0), 0);
            Statement marked(bak.db, "SELECT count(*) FROM sume1e2 WHERE _del<>0");
            ASSERT_TRUE(marked.step());
            EXPECT_EQ(marked.integer(0), 1);
            Statement version(bak.db, "SELECT version FROM open_quelt");
            ASSERT_TRUE(version.step());
            EXPECT_DOUBLE_EQ(version.real(0), 2.00);
        }
        // Every row of every table as the data set holds it: a restore finds nothing to copy.
        const RestoreOutcome r = restoreBackup(db, backups, safetyFolder(dir.path()));
        EXPECT_TRUE(r.restored && r.already);
    }
}

TEST_F(Program, BackupWithoutTheMarkerIsNotMadeAndThePreviousStays) {
    ASSERT_TRUE(writeBackup(db, backups));
    const Counts before = backupCounts(backups);
    db.exec("DROP TABLE open_quelt");
    grow(db, 50, "changed");
    test::FailureScope failures(FailureReply::Continue);
    EXPECT_FALSE(writeBackup(db, backups));
    ASSERT_EQ(failures.seen.size(), 1u);
    EXPECT_EQ(failures.seen[0].number, failno::NoSuchTable);
    EXPECT_EQ(backupCounts(backups), before);
}

TEST_F(Program, AFullDiskDuringABackupLeavesThePreviousBackupWhole) {
    ASSERT_TRUE(writeBackup(db, backups));
    const Counts old = countsOf(db);
    grow(db, 5000, "new");
    db.close();
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{256 * 1024, 256 * 1024};  // far less than the data set
        setrlimit(RLIMIT_FSIZE, &small);
        Database child;
        if (child.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
        try {
            _exit(writeBackup(child, backups) ? 1 : 0);
        } catch (const OperationAbandoned& e) {
            _exit(e.failure().number == failno::InputOutput ? 0 : 4);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(fs::path(backupFile(backups)) += ".tmp"));
    BackupFile bak(backups);
    EXPECT_TRUE(bak.db.integrityOk());
    EXPECT_EQ(countsOf(bak.db), old);
}

TEST_F(Program, AKilledBackupLeavesTheOldOrTheNewBackupNeverAMix) {
    ASSERT_TRUE(writeBackup(db, backups));
    const Counts old = countsOf(db);
    const fs::path oldCopy = dir / "old.db";
    fs::copy_file(backupFile(backups), oldCopy);
    grow(db, 10000, "new");
    const Counts fresh = countsOf(db);
    db.close();
    auto backUp = [&] {
        Database child;
        if (child.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
        opendata(child);
        writeBackup(child, backups);
    };
    const auto whole = timeInChild(backUp);
    constexpr int kTries = 12;
    for (int i = 0; i < kTries; ++i) {
        fs::copy_file(oldCopy, backupFile(backups), fs::copy_options::overwrite_existing);
        const auto delay = whole * i / kTries;
        killAfter(delay, backUp);
        BackupFile bak(backups);
        ASSERT_TRUE(bak.db.integrityOk()) << "kill after " << delay.count() << " us";
        const Counts now = countsOf(bak.db);
        EXPECT_TRUE(now == old || now == fresh) << "kill after " << delay.count() << " us";
        Database program;
        ASSERT_EQ(program.tryOpen(file), Database::OpenStatus::Ok);
        EXPECT_TRUE(program.integrityOk());
        EXPECT_EQ(countsOf(program), fresh);
    }
    // The temporary file of a killed backup never counts, and the next backup clears it.
    ASSERT_TRUE(db.tryOpen(file) == Database::OpenStatus::Ok);
    ASSERT_TRUE(writeBackup(db, backups));
    EXPECT_FALSE(fs::exists(fs::path(backupFile(backups)) += ".tmp"));
}

TEST_F(Program, AKilledRestoreLeavesTheOldOrTheRestoredRowsNeverAMix) {
    ASSERT_TRUE(writeBackup(db, backups));
    const Counts restored = countsOf(db);
    grow(db, 10000, "present");
    const Counts present = countsOf(db);
    db.close();
    const fs::path presentCopy = dir / "present.db";
    fs::copy_file(file, presentCopy);
    const fs::path safety = safetyFolder(dir.path());
    auto restore = [&] {
        Database child;
        if (child.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
        if (!restoreBackup(child, backups, safety).restored) _exit(4);
    };
    const auto whole = timeInChild(restore);
    constexpr int kTries = 12;
    for (int i = 0; i < kTries; ++i) {
        fs::remove(fs::path(file) += "-wal");
        fs::copy_file(presentCopy, file, fs::copy_options::overwrite_existing);
        fs::remove_all(safety);
        const auto delay = whole * i / kTries;
        killAfter(delay, restore);
        Database program;
        ASSERT_EQ(program.tryOpen(file), Database::OpenStatus::Ok) << "kill after " << delay.count() << " us";
        ASSERT_TRUE(program.integrityOk());
        const Counts now = countsOf(program);
        EXPECT_TRUE(now == present || now == restored) << "kill after " << delay.count() << " us";
        const std::string mark = Settings(program).text("picture2");
        EXPECT_EQ(mark == "present", now == present);
        // The next start settles the safety copy: after a restore it holds the data
        // from before, whenever the kill came.
        removeBackupLeftovers(program, dir.path());
        if (now == restored) EXPECT_EQ(backupCounts(safety), present) << "kill after " << delay.count() << " us";
        EXPECT_FALSE(fs::exists(fs::path(backupFile(safety)) += ".new"));
    }
}

TEST_F(Program, RestoreReplacesEveryTableInOneGoAndKeepsThePresentDataAside) {
    Settings(db).set("picture2", "from the backup");
    ASSERT_TRUE(writeBackup(db, backups));
    const Counts backedUp = countsOf(db);
    grow(db, 40, "present");
    const Counts present = countsOf(db);

    const RestoreOutcome r = restoreBackup(db, backups, safetyFolder(dir.path()));
    EXPECT_EQ(r.verdict, Verdict::Restore);
    EXPECT_TRUE(r.restored);
    EXPECT_TRUE(r.kept.empty());
    EXPECT_EQ(countsOf(db), backedUp);
    EXPECT_EQ(Settings(db).text("picture2"), "from the backup");
    {
        Statement marker(db, "SELECT version FROM back_quelt");
        ASSERT_TRUE(marker.step());
        EXPECT_DOUBLE_EQ(marker.real(0), 2.00);
    }
    EXPECT_EQ(Table(db, "table_t").count(), 121);  // never part of a backup

    // The data set before the restore comes back from the safety folder, and restoring
    // that folder keeps, in turn, what it replaced.
    const fs::path safety = safetyFolder(dir.path());
    EXPECT_EQ(backupCounts(safety), present);
    ASSERT_TRUE(restoreBackup(db, safety, safety).restored);
    EXPECT_EQ(countsOf(db), present);
    EXPECT_EQ(Settings(db).text("picture2"), "present");
    EXPECT_EQ(backupCounts(safety), backedUp);
}

TEST(Version, DecidesWhatIsRestored) {
    struct Case {
        double version;
        Verdict verdict;
    };
    for (const Case& c : {Case{2.00, Verdict::Restore}, Case{2.99, Verdict::Restore}, Case{2.5, Verdict::Restore},
                          Case{3.00, Verdict::TooNew}, Case{4.1, Verdict::TooNew}, Case{1.99, Verdict::TooOld},
                          Case{0, Verdict::TooOld}, Case{std::nan(""), Verdict::TooOld}})
        EXPECT_EQ(judgeVersion(c.version), c.verdict) << c.version;
}

TEST_F(Program, AVersionNotReadChangesNoTableButIsKeptAsBackQuelt) {
    ASSERT_TRUE(writeBackup(db, backups));
    grow(db, 40, "present");
    const Counts present = countsOf(db);
    for (double v : {3.00, 1.99}) {
        setVersion(backups, v);
        const RestoreOutcome r = restoreBackup(db, backups, safetyFolder(dir.path()));
        EXPECT_NE(r.verdict, Verdict::Restore) << v;
        EXPECT_FALSE(r.restored);
        EXPECT_NEAR(r.version, v, 1e-9);
        EXPECT_EQ(countsOf(db), present);
        Statement marker(db, "SELECT version FROM back_quelt");
        ASSERT_TRUE(marker.step());
        EXPECT_NEAR(marker.real(0), v, 1e-9);
    }
    EXPECT_FALSE(fs::exists(safetyFolder(dir.path())));
}

TEST_F(Program, ATableMissingFromTheBackupIsKeptOnRetryAndCancelRestoresNothing) {
    ASSERT_TRUE(writeBackup(db, backups));
    {
        BackupFile bak(backups);
        bak.db.exec("DROP TABLE te_rete");
    }
    const Counts backedUp = countsOf(db);
    grow(db, 40, "present");
    const Counts present = countsOf(db);
    const fs::path safety = safetyFolder(dir.path());

    {
        test::FailureScope cancel(FailureReply::Abandon);
        const RestoreOutcome r = restoreBackup(db, backups, safety);
        EXPECT_FALSE(r.restored);
        EXPECT_TRUE(r.open);
        ASSERT_EQ(cancel.seen.size(), 1u);
        EXPECT_EQ(cancel.seen[0].number, failno::NoSuchTable);
    }
    EXPECT_EQ(countsOf(db), present);
    EXPECT_FALSE(fs::exists(safety)) << "asked before anything changed";

    test::FailureScope retry(FailureReply::Continue);
    const RestoreOutcome r = restoreBackup(db, backups, safety);
    EXPECT_TRUE(r.restored);
    EXPECT_EQ(r.kept, std::vector<std::string>{"te_rete"});
    Counts expected = backedUp;
    expected["te_rete"] = present.at("te_rete");
    EXPECT_EQ(countsOf(db), expected);
    EXPECT_EQ(backupCounts(safety), present);
}

// A backup that is not what it claims to be is refused before anything changes, with
// words about the backup (never the damaged-data-set failure, which blames the data in
// use): a damaged page, a table without one of its fields, a settings table without its
// record, a file holding the marker alone.
TEST_F(Program, ADamagedBackupIsRefusedBeforeAnythingChanges) {
    grow(db, 400, "backed up");
    ASSERT_TRUE(writeBackup(db, backups));
    const fs::path good = dir / "good.db";
    fs::copy_file(backupFile(backups), good);
    grow(db, 40, "present");
    Settings(db).set("picture1", "present");
    const Counts present = countsOf(db);
    const fs::path safety = safetyFolder(dir.path());
    fs::create_directories(safety);
    ASSERT_TRUE(writeBackup(db, safety));  // the way back from an earlier restore
    const Counts safe = backupCounts(safety);

    auto sql = [](const std::string& text) {
        return [text](const fs::path& f) {
            sqlite3* h = nullptr;
            sqlite3_open(f.c_str(), &h);
            ASSERT_EQ(sqlite3_exec(h, text.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << text;
            sqlite3_close(h);
        };
    };
    std::string onlyMarker;
    for (const TableDef* t : restoreTables()) onlyMarker += "DROP TABLE " + sqlName(t->name) + ";";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"a field missing", sql("ALTER TABLE stat1gr DROP COLUMN pos"), "stat1gr"},
        {"no settings record", sql("DELETE FROM statistic"), "statistic"},
        {"the marker alone", sql(onlyMarker), "statistic"},
        {"a damaged page",
         [](const fs::path& f) {
             // Garbage over the middle of the file, past the first page.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(fs::file_size(f) / 2));
             const std::string junk(3000, '\xA5');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         "เสียหาย"},
    };
    for (const Case& c : cases) {
        fs::copy_file(good, backupFile(backups), fs::copy_options::overwrite_existing);
        c.damage(backupFile(backups));
        ASSERT_TRUE(holdsBackup(backups)) << c.what;
        test::FailureScope failures(FailureReply::Abandon);
        const RestoreOutcome r = restoreBackup(db, backups, safety);
        EXPECT_TRUE(failures.seen.empty()) << c.what << ": " << failures.seen.front().text;
        EXPECT_FALSE(r.restored) << c.what;
        EXPECT_NE(r.refused.find(c.said), std::string::npos) << c.what << ": " << r.refused;
        EXPECT_NE(r.refused.find("แฟ้มข้อมูลสำรอง"), std::string::npos) << c.what;
        EXPECT_EQ(countsOf(db), present) << c.what;
        EXPECT_EQ(Settings(db).text("picture2"), "present") << c.what;
        EXPECT_EQ(backupCounts(safety), safe) << c.what;
    }
}

// A restore that changes nothing never touches the way back: once the data in use are
// the backup's, a second restore of it keeps the safety copy of what was there before.
TEST_F(Program, TheSafetyCopyIsReplacedOnlyByARestoreThatGoesAhead) {
    Settings(db).set("picture2", "backup");
    ASSERT_TRUE(writeBackup(db, backups));
    grow(db, 40, "present");
    const Counts present = countsOf(db);
    const fs::path safety = safetyFolder(dir.path());
    RestoreOutcome r = restoreBackup(db, backups, safety);
    ASSERT_TRUE(r.restored);
    EXPECT_FALSE(r.already);
    EXPECT_TRUE(r.safetySaved);
    EXPECT_EQ(backupCounts(safety), present);
    r = restoreBackup(db, backups, safety);
    EXPECT_TRUE(r.restored);
    EXPECT_TRUE(r.already);
    EXPECT_FALSE(r.safetySaved);
    EXPECT_EQ(backupCounts(safety), present);
    EXPECT_EQ(Settings(db).text("picture2"), "backup");
    // One score typed since, the rows as many as before: that is other data.
    Table(db, "stat1gr").set(3, "pos", Value{std::int64_t{17}});
    r = restoreBackup(db, backups, safety);
    EXPECT_TRUE(r.restored);
    EXPECT_FALSE(r.already);
    EXPECT_NE(Table(db, "stat1gr").integer(3, "pos"), 17);
    BackupFile saved(safety);
    EXPECT_EQ(Table(saved.db, "stat1gr").integer(3, "pos"), 17);
}

// Whether the data in use are the backup's is read from the files as SQLite stores the
// rows: a difference anywhere is found (a row deep in a table of many pages, the end of
// a text long enough to go on over further pages, a fraction for a whole number, a
// deletion mark), and such a restore goes ahead and brings the backup's value back.
TEST_F(Program, ARestoreFindsADifferenceAnywhereInTheStoredRows) {
    grow(db, 3000, "backup");
    db.exec("UPDATE statistic SET picture1=replace(hex(zeroblob(4500)),'0','x')||'end'");
    ASSERT_TRUE(writeBackup(db, backups));
    const fs::path safety = safetyFolder(dir.path());
    ASSERT_TRUE(restoreBackup(db, backups, safety).already);
    struct Case {
        const char* what;
        const char* change;
        const char* backupValue;  // answers 1 once the backup's value is back
    };
    const Case cases[] = {
        {"the last row of a table of many pages", "UPDATE kr20 SET a100=7 WHERE _rec=(SELECT max(_rec) FROM kr20)",
         "SELECT a100 IS 0 FROM kr20 WHERE _rec=(SELECT max(_rec) FROM kr20)"},
        {"a row in the middle", "UPDATE alpha SET a1=3 WHERE idno=1500", "SELECT a1 IS 0 FROM alpha WHERE idno=1500"},
        {"a fraction for a whole number", "UPDATE e1e2 SET pre=0.5 WHERE idno=2999",
         "SELECT pre IS 0 FROM e1e2 WHERE idno=2999"},
        {"a deletion mark", "UPDATE kr21 SET _del=1 WHERE idno=1", "SELECT _del IS 0 FROM kr21 WHERE idno=1"},
        {"the end of a long text", "UPDATE statistic SET picture1=substr(picture1,1,9000)||'END'",
         "SELECT picture1 LIKE '%end' FROM statistic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(c.change);
        const RestoreOutcome r = restoreBackup(db, backups, safety);
        EXPECT_TRUE(r.restored) << c.what;
        EXPECT_FALSE(r.already) << c.what;
        {
            Statement back(db, c.backupValue);
            ASSERT_TRUE(back.step()) << c.what;
            EXPECT_EQ(back.integer(0), 1) << c.what;
        }
        EXPECT_TRUE(restoreBackup(db, backups, safety).already) << c.what;
    }
}

// A data set that became read-only is refused before anything changes and stays open;
// once it may be written again, writing goes on without a restart.
TEST_F(Program, ARestoreIntoAReadOnlyDataSetFailsSafelyAndKeepsItOpen) {
    ASSERT_TRUE(writeBackup(db, backups));
    grow(db, 40, "present");
    const Counts present = countsOf(db);
    test::ImmutableFile lock(file);
    if (!lock.works()) GTEST_SKIP() << "cannot make the file read-only here";
    test::FailureScope failures(FailureReply::Abandon);
    const RestoreOutcome r = restoreBackup(db, backups, safetyFolder(dir.path()));
    EXPECT_FALSE(r.restored);
    EXPECT_NE(r.refused.find("อ่านอย่างเดียว"), std::string::npos) << r.refused;
    opendata(db);  // as after any restore
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(countsOf(db), present);
    EXPECT_FALSE(fs::exists(safetyFolder(dir.path())));
    lock.release();
    Settings(db).set("picture2", "written again");
    Database other;
    db.close();
    ASSERT_EQ(other.tryOpen(file), Database::OpenStatus::Ok);
    EXPECT_EQ(Settings(other).text("picture2"), "written again");
}

// Whatever room the disk has left, the restore ends with the data set open and says
// truly whether it holds the backup's rows; the safety copy always holds the data from
// before the first restore, also after a retry once room was made.
TEST(SmallDiskRestore, SaysWhatTheDataSetHoldsAndKeepsTheWayBack) {
    test::SmallDisk disk("8m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    TempFolder elsewhere;
    const fs::path backups = elsewhere / "backups";
    fs::create_directories(backups);
    const fs::path file = disk / "quelt.db";
    const fs::path safety = safetyFolder(disk.path());
    Database db;
    createDataset(file);
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    grow(db, 2500, "backup");
    ASSERT_TRUE(writeBackup(db, backups));
    const Counts backedUp = countsOf(db);
    db.close();
    fs::remove(file);
    createDataset(file);
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    grow(db, 30, "present");
    const Counts present = countsOf(db);
    db.close();
    const fs::path presentCopy = elsewhere / "present.db";
    fs::copy_file(file, presentCopy);
    const auto need = fs::file_size(backupFile(backups));

    int restored = 0, refused = 0;
    for (int level = 0; level < 10; ++level) {
        const std::uint64_t leave = 16 * 1024 + need * level / 5;
        db.close();
        fs::remove_all(safety);
        for (const char* s : {"-wal", "-shm"}) fs::remove(fs::path(file) += s);
        disk.unfill();
        fs::copy_file(presentCopy, file, fs::copy_options::overwrite_existing);
        disk.fill(leave);
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok) << leave;
        test::FailureScope failures(FailureReply::Abandon);
        RestoreOutcome r = restoreBackup(db, backups, safety);
        ASSERT_TRUE(r.open && db.isOpen()) << leave;
        const bool holdsBackup = countsOf(db) == backedUp && Settings(db).text("picture2") == "backup";
        const bool holdsPresent = countsOf(db) == present && Settings(db).text("picture2") == "present";
        EXPECT_TRUE(holdsBackup || holdsPresent) << leave;
        EXPECT_EQ(r.restored, holdsBackup) << leave;
        (r.restored ? restored : refused)++;
        EXPECT_FALSE(fs::exists(fs::path(backupFile(safety)) += ".tmp")) << leave;
        // Room made, the teacher tries again.
        disk.unfill();
        if (fs::exists(backupFile(safety))) EXPECT_EQ(backupCounts(safety), present) << leave;
        r = restoreBackup(db, backups, safety);
        EXPECT_TRUE(r.restored) << leave;
        EXPECT_EQ(countsOf(db), backedUp) << leave;
        EXPECT_EQ(backupCounts(safety), present) << leave;
    }
    std::printf("levels restored %d, refused %d\n", restored, refused);
    EXPECT_GT(refused, 0) << "no level ran out of room";
    EXPECT_GT(restored, 0) << "no level had room";
}

TEST_F(Program, PackRemovesTheMarkedSummaryRowsAndBothIndexesOrderTheRest) {
    Table(db, "sume1e2").resize(5, "idno");
    db.exec("UPDATE sume1e2 SET e1=(_rec*37)%100, e2=(_rec*53)%100");
    opendata(db);
    packSummary(db);
    Statement all(db, "SELECT count(*), sum(_del) FROM sume1e2");
    ASSERT_TRUE(all.step());
    EXPECT_EQ(all.integer(0), 5);
    EXPECT_EQ(all.integer(1), 0);
    EXPECT_EQ(Table(db, "sume1e2").readIntegers({"idno"})[0], (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // Raising the number of units now appends blank rows: the old ones are gone.
    Table(db, "sume1e2").resize(7, "idno");
    Statement sixth(db, "SELECT e1 FROM sume1e2 WHERE idno=6");
    ASSERT_TRUE(sixth.step());
    EXPECT_EQ(sixth.real(0), 0.0);
    for (auto [index, column] : {std::pair{kSumIndex1, "e1"}, std::pair{kSumIndex2, "e2"}}) {
        Statement plan(db, "EXPLAIN QUERY PLAN SELECT idno FROM sume1e2 INDEXED BY " + sqlName(index) + " ORDER BY " +
                               column + " DESC");
        EXPECT_TRUE(plan.step()) << index;
    }
    EXPECT_TRUE(db.integrityOk());
}

TEST_F(Program, OpendataOpensTheSameFileAgainExclusively) {
    Settings(db).set("picture1", "kept");
    opendata(db);
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(Settings(db).text("picture1"), "kept");
    Database second;
    EXPECT_EQ(second.tryOpen(file), Database::OpenStatus::InUse);
}

// ---- folder rules -------------------------------------------------------------------

struct Folders : ::testing::Test {
    void SetUp() override {
        const char* h = std::getenv("HOME");
        savedHome = h ? h : "";
        setenv("HOME", home.path().c_str(), 1);
    }
    void TearDown() override { setenv("HOME", savedHome.c_str(), 1); }
    std::string text(const fs::path& p) { return paths::folderText(p); }
    TempFolder home;
    std::string savedHome;
};

TEST_F(Folders, OpeningShowsTheLastFolderWhileItExistsElseTheDefault) {
    fs::create_directories(home / "last");
    EXPECT_EQ(openingFolder(text(home / "last")), text(home / "last"));
    EXPECT_EQ(openingFolder(text(home / "gone")), text(home / "BAK_QUELT_200A"));
    EXPECT_EQ(openingFolder("   "), text(home / "BAK_QUELT_200A"));
    EXPECT_EQ(defaultFolder(), text(home / "BAK_QUELT_200A"));
    EXPECT_TRUE(isDefaultFolder(text(home / "BAK_QUELT_200A")));
}

TEST_F(Folders, DriveRootsAndTheProgramFolderAreRefused) {
    EXPECT_TRUE(isDriveRoot("/"));
    EXPECT_TRUE(isDriveRoot(text(home.path())));
    EXPECT_FALSE(isDriveRoot(text(home / "BAK")));

    const fs::path program = home / "QUELT";
    fs::create_directories(program / "BAK");
    fs::create_directories(home / "QUELTX");
    EXPECT_TRUE(holdsProgramFolder(text(program), program));
    EXPECT_TRUE(holdsProgramFolder(text(home.path()), program));
    EXPECT_TRUE(holdsProgramFolder("/", program));
    EXPECT_TRUE(holdsProgramFolder(text(program / "BAK" / ".."), program));
    EXPECT_FALSE(holdsProgramFolder(text(program / "BAK"), program));
    EXPECT_FALSE(holdsProgramFolder(text(home / "QUELTX"), program));
    EXPECT_FALSE(holdsProgramFolder(text(home / "QUEL"), program));
}

TEST(Subfolder, NamesAndLengths) {
    const std::string shown = "/" + std::string(40, 'a') + "/";  // 42 characters
    struct Case {
        std::string name;
        Subfolder::Check check;
    };
    const std::string fits(99 - shown.size(), 'b'), tooLong(100 - shown.size(), 'b');
    for (const Case& c :
         {Case{"  ", Subfolder::Blank}, Case{"ปี2567", Subfolder::Ok}, Case{fits, Subfolder::Ok},
          Case{tooLong, Subfolder::TooLong}, Case{".", Subfolder::BadName}, Case{"..", Subfolder::BadName},
          Case{"a/b", Subfolder::BadName}, Case{"a\\b", Subfolder::BadName}, Case{" ../x ", Subfolder::BadName}})
        EXPECT_EQ(subfolder(shown, c.name).check, c.check) << c.name;
    EXPECT_EQ(subfolder(shown, " ปี2567 ").path, shown + "ปี2567");
    // Thai letters count one each, their marks included.
    EXPECT_EQ(subfolder(shown, std::string(56, 'x') + "ปี").check, Subfolder::TooLong);
    EXPECT_EQ(subfolder(shown, std::string(55, 'x') + "ปี").check, Subfolder::Ok);
}

TEST(WritableFolder, AReadOnlyFolderIsToldApart) {
    TempFolder dir;
    EXPECT_TRUE(folderWritable(paths::folderText(dir.path())));
    EXPECT_FALSE(folderWritable(paths::folderText(dir / "missing")));
    EXPECT_TRUE(fs::is_empty(dir.path()));  // the probe leaves nothing behind
}

TEST_F(Program, ABackupMadeBeforeTheAnswerTablesKeepsThePresentOnesWithoutAWord) {
    ASSERT_TRUE(writeBackup(db, backups));
    {
        BackupFile bak(backups);
        bak.db.exec("DROP TABLE kr20");
        bak.db.exec("DROP TABLE alpha");
        for (const char* f : {"nkr20", "itemkr20", "nalpha", "itemalpha"})
            bak.db.exec(std::string("ALTER TABLE statistic DROP COLUMN ") + f);
    }
    Table(db, "kr20").resize(40, "idno");
    Settings(db).set("nkr20", std::int64_t{40});
    Settings(db).set("nkr21", std::int64_t{99});
    test::FailureScope watch(FailureReply::Abandon);
    const RestoreOutcome r = restoreBackup(db, backups, safetyFolder(dir.path()));
    EXPECT_TRUE(r.restored);
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_EQ(r.kept, (std::vector<std::string>{"alpha", "kr20"}));
    EXPECT_EQ(Table(db, "kr20").readIntegers({"idno"})[0].size(), 40u);
    EXPECT_EQ(Settings(db).integer("nkr20"), 40);  // kept with the table it counts
    EXPECT_NE(Settings(db).integer("nkr21"), 99);  // the rest is the backup's
}

// A backup killed on the way leaves its temporary file in the backup folder; the next
// start removes it (and its journal), wherever the folder was.
TEST_F(Program, TheNextStartRemovesWhatAKilledBackupLeft) {
    grow(db, 20000, "big");
    db.close();
    const fs::path temp = fs::path(backupFile(backups)) += ".tmp";
    const pid_t pid = startChild([&] {
        Database child;
        if (child.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
        writeBackup(child, backups);
    });
    // Killed as soon as the temporary file is there.
    for (int i = 0; i < 20000 && !fs::exists(temp); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(fs::exists(temp)) << "the backup ended before it was killed";
    std::ofstream(fs::path(temp) += "-journal") << "x";  // as a kill in the middle of a write leaves it
    removeBackupLeftovers(db, dir.path());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(fs::path(temp) += "-journal"));
    EXPECT_TRUE(fs::is_empty(backups));
    EXPECT_FALSE(fs::exists(dir / "quelt_backup.pending"));
}
