/*
 * Exercises the SQLite data set from both sides: what the table calls do to its rows, and what
 * opening it does with damaged, locked, half-written or full-disk files. Tests work on a data set
 * of their own in a temporary place and reach it through Database, with Table and Settings on top.
 * Failures inside an operation go to a handler whose reply either abandons it by an exception or
 * lets it continue, while tryOpen reports by status. Crashes and second copies of the program are
 * played by forked children, which leave through _exit or a kill so that no destructor tidies up
 * after them. A Database holds its file exclusively, so it has to be closed before another
 * connection or child can use the file.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "data/database.h"
#include "data/failure.h"
#include "data/settings.h"
#include "data/table.h"
#include "support/failures.h"
#include "maintenance/small_disk.h"
#include "test_db.h"

using namespace quelt;
using quelt::test::TempFolder;

namespace {

// Both vectors cover the visible rows in record order, so record r is at index r - 1.
struct Scores {
    std::vector<std::int64_t> idno, pre;
};

// The columns come back in the order they were asked for.
Scores read(Table& t) {
    const auto cols = t.readIntegers({"idno", "pre"});
    return {cols[0], cols[1]};
}

}  // namespace

TEST(TableStore, ResizeHidesRecallsAndPackRemovesForGood) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "stat1gr");
    // Fixes the starting size, so that rows 1 to 30 can be given values that tell them apart: row
    // 30 holds 130.
    t.resize(30, "idno");
    for (int r = 1; r <= 30; ++r) t.set(r, "pre", Value{std::int64_t{r + 100}});

    t.resize(35, "idno");  // rows 31..35 appended with zero scores
    auto s = read(t);
    ASSERT_EQ(s.idno.size(), 35u);
    EXPECT_EQ(s.idno[34], 35);
    EXPECT_EQ(s.pre[30], 0);
    EXPECT_EQ(s.pre[29], 130);

    t.resize(20, "idno");  // rows 21..35 hidden, not lost
    EXPECT_EQ(t.count(), 20);
    // Growing recalls hidden rows before it appends new ones: row 21 still holds 121, where an
    // appended row would hold 0.
    t.resize(30, "idno");  // rows 21..30 come back as they were
    s = read(t);
    ASSERT_EQ(s.idno.size(), 30u);
    EXPECT_EQ(s.pre[20], 121);
    EXPECT_EQ(s.pre[29], 130);

    t.resize(20, "idno");
    // After this there is nothing to recall, so the next resize has to append rows 21 to 30 with
    // zero scores.
    t.pack();  // the hidden rows are gone for good
    t.resize(30, "idno");
    s = read(t);
    ASSERT_EQ(s.idno.size(), 30u);
    EXPECT_EQ(s.idno[20], 21);
    EXPECT_EQ(s.pre[20], 0);
    EXPECT_EQ(s.pre[19], 120);
    // Record numbers follow append order over visible rows.
    EXPECT_EQ(t.integer(21, "idno"), 21);
}

TEST(TableStore, ResizeOfAnEmptyTableNumbersRowsFromOne) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "kr21");
    t.resize(0, "idno");
    // Without the pack, the growth to 5 could bring back hidden rows with their old numbers, and
    // numbering from an empty table would go untested.
    t.pack();
    EXPECT_EQ(t.count(), 0);
    t.resize(5, "idno");
    EXPECT_EQ(t.readIntegers({"idno"})[0], (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

// Hidden rows are zeroed too: a row recalled later holds nothing above the new limit.
TEST(TableStore, ZeroAboveCoversHiddenRows) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "stat1gr");
    t.resize(6, "idno");
    for (int r = 1; r <= 6; ++r) {
        t.set(r, "pre", Value{std::int64_t{r * 10}});
        t.set(r, "pos", Value{std::int64_t{r * 10}});
    }
    t.resize(4, "idno");
    // Rows 5 and 6 are hidden now, with 50 and 60 in pre. Both go to 0 along with rows 3 and 4,
    // while 10 and 20 stay under the limit and pos, not being named, keeps its values.
    t.zeroAbove(25, {"pre"});
    t.resize(6, "idno");
    EXPECT_EQ(t.readIntegers({"pre"})[0], (std::vector<std::int64_t>{10, 20, 0, 0, 0, 0}));
    EXPECT_EQ(t.readIntegers({"pos"})[0], (std::vector<std::int64_t>{10, 20, 30, 40, 50, 60}));
    // So are hidden rows whose sum passes a limit: rows 5 and 6 pass 45.
    t.set(5, "pre", Value{std::int64_t{1}});
    t.resize(4, "idno");
    // The sums are now 1 + 50 = 51 in row 5 and 0 + 60 = 60 in row 6, both hidden, while row 4 has
    // 0 + 40 = 40 and stays. The result counts the rows changed, and both named columns of such a
    // row are zeroed.
    EXPECT_EQ(t.zeroSumAbove(45, {"pre", "pos"}), 2);
    t.resize(6, "idno");
    EXPECT_EQ(t.readIntegers({"pre"})[0], (std::vector<std::int64_t>{10, 20, 0, 0, 0, 0}));
    EXPECT_EQ(t.readIntegers({"pos"})[0], (std::vector<std::int64_t>{10, 20, 30, 40, 0, 0}));
}

TEST(TableStore, TextsAreStoredAsGivenNeverAsSql) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Settings s(db);
    // The quote and bracket would end a string literal if the text were pasted into a statement,
    // and the rest would then drop the table checked below.
    const std::string nasty = "C:\\รูป'); DROP TABLE statistic; --\"ภาพ.jpg";
    s.set("picture1", nasty);
    EXPECT_EQ(s.text("picture1"), nasty);
    EXPECT_TRUE(db.tableExists("statistic"));
}

TEST(TableStore, FailuresGoToTheHandler) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    db.exec("DROP TABLE equiva");
    {
        // The scope answers failures with the given reply and keeps them in seen for the checks.
        // The braces end it before the second scope starts.
        test::FailureScope h(FailureReply::Abandon);
        EXPECT_THROW(Table(db, "equiva"), OperationAbandoned);
        ASSERT_EQ(h.seen.size(), 1u);
        EXPECT_EQ(h.seen[0].number, failno::NoSuchTable);
        EXPECT_NE(h.seen[0].text.find("equiva"), std::string::npos);
    }
    {
        // Retry: the operation goes on after the failing step.
        test::FailureScope h(FailureReply::Continue);
        Table t(db, "equiva");
        EXPECT_FALSE(t.valid());
        EXPECT_EQ(t.count(), 0);
        // Still one: the count on the invalid table gave 0 without raising a second failure.
        EXPECT_EQ(h.seen.size(), 1u);
    }
}

TEST(TableStore, AChangeWithAFailedWriteLetThroughIsRolledBackWhole) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "stat1gr");
    // Read before the trigger exists and before anything is changed, as the state the rollback
    // must restore.
    const Scores before = read(t);
    // Another tool's trigger refuses the third row's write.
    db.exec(
        "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON stat1gr WHEN new.idno = 3 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Declared before the transaction, so it is destroyed after it and still answers whatever the
    // transaction raises on its way out.
    test::FailureScope h(FailureReply::Continue);  // Retry on the refused write
    Transaction change(db);
    // The refused row 3 is let through, so rows 4 and 5 are written as well. That leaves a partial
    // change for the commit to deal with.
    for (int r = 1; r <= 5; ++r) t.set(r, "pre", std::int64_t{0});
    ASSERT_EQ(h.seen.size(), 1u);
    // The commit remembers the failure that was let through. It raises NotSaved as a second one
    // and throws even though the handler replies Continue.
    EXPECT_THROW(change.commit(), OperationAbandoned);
    ASSERT_EQ(h.seen.size(), 2u);
    EXPECT_EQ(h.seen[1].number, failno::NotSaved);
    EXPECT_EQ(read(t).pre, before.pre);  // rows 1, 2, 4 and 5 are not half changed
    // A change without a failure commits as before.
    db.exec("DROP TRIGGER refuse");
    // The first change is still in scope, so this also shows that the database takes a new one
    // after a failed commit.
    Transaction next(db);
    t.set(1, "pre", std::int64_t{7});
    next.commit();
    EXPECT_EQ(t.integer(1, "pre"), 7);
}

TEST(TableStore, SqliteConditionsMapToTheirRows) {
    struct Case {
        int code;
        int systemErrno;
        int number;
    };
    // The system errno can override the SQLite code: SQLITE_CANTOPEN with ENOENT stays CannotOpen,
    // but with EACCES or EROFS it becomes ReadOnly. Extended codes such as SQLITE_IOERR_FSYNC have
    // to be recognised as well as the plain ones.
    const Case cases[] = {
        {SQLITE_BUSY, 0, failno::InUse},
        {SQLITE_LOCKED, 0, failno::InUse},
        {SQLITE_CANTOPEN, 0, failno::CannotOpen},
        {SQLITE_CANTOPEN, ENOENT, failno::CannotOpen},
        {SQLITE_IOERR_WRITE, 0, failno::InputOutput},
        {SQLITE_IOERR_WRITE, EIO, failno::InputOutput},
        {SQLITE_FULL, 0, failno::InputOutput},
        {SQLITE_CORRUPT, 0, failno::Corrupt},
        {SQLITE_NOTADB, 0, failno::Corrupt},
        // A data set that can no longer be written is not "in use by another user".
        {SQLITE_READONLY, 0, failno::ReadOnly},
        {SQLITE_READONLY_DBMOVED, 0, failno::ReadOnly},
        {SQLITE_READONLY_CANTLOCK, 0, failno::ReadOnly},
        {SQLITE_PERM, 0, failno::ReadOnly},
        {SQLITE_CANTOPEN, EACCES, failno::ReadOnly},
        {SQLITE_CANTOPEN, EROFS, failno::ReadOnly},
        {SQLITE_IOERR_WRITE, EROFS, failno::ReadOnly},
        {SQLITE_IOERR_FSYNC, EPERM, failno::ReadOnly},
    };
    for (const Case& c : cases) {
        // No message is passed in, so the text checked below has to come from the mapping itself.
        const Failure f = failureForSqlite(c.code, {}, c.systemErrno);
        EXPECT_EQ(f.number, c.number) << "sqlite code " << c.code << ", errno " << c.systemErrno;
        EXPECT_FALSE(f.text.empty());
    }
}

TEST(TableStore, AWriteToADataSetThatCannotBeWrittenIsSaidSo) {
    // SQLite refuses the write as read-only (as for a file or folder made read-only
    // under the running program); the settings record keeps its value.
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Settings s(db);
    const auto before = s.integer("s1nstudent");
    db.exec("PRAGMA query_only=1");
    {
        test::FailureScope h(FailureReply::Abandon);
        EXPECT_THROW(s.set("s1nstudent", before + 1), OperationAbandoned);
        ASSERT_EQ(h.seen.size(), 1u);
        EXPECT_EQ(h.seen[0].number, failno::ReadOnly) << h.seen[0].text;
    }
    // query_only refuses writes but not reads, so the kept value can be read over the same
    // connection.
    EXPECT_EQ(s.integer("s1nstudent"), before);
}

namespace {

// Binary mode keeps the bytes as they are, so two readings can be compared to show whether a file
// was touched.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the delivered data set as another tool would, leaving it in its own journal
// mode (not WAL), so that any later write to it shows in its bytes.
void alter(const std::filesystem::path& file, const char* sql) {
    // Uses SQLite directly, past Database and its checks. The handle is closed at the end, since a
    // connection left open could stand in the way of the tryOpen that follows.
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
}

}  // namespace

TEST(OpenDatabase, RefusesWhatIsNotASoundDataSetAndLeavesItAsItWas) {
    using S = Database::OpenStatus;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        // More than one status is accepted where the damage may be noticed at different points of
        // the opening.
        std::vector<S> expected;
    };
    // The bare header is written with an explicit length of 16, because its last byte is a NUL at
    // which a streamed C string would stop.
    const Case cases[] = {
        {"zero bytes", [](auto& f) { std::ofstream(f, std::ios::binary); }, {S::Empty}},
        {"a letter",
         [](auto& f) { std::ofstream(f) << "this is a letter, not a database\n"
                                        << std::string(5000, 'x'); },
         {S::NotADatabase}},
        {"a header and nothing more",
         [](auto& f) { std::ofstream(f, std::ios::binary).write("SQLite format 3\0", 16); },
         {S::NotADatabase}},
        {"pages overwritten in the middle",
         [](auto& f) {
             createDataset(f);
             // Opening with in as well as out keeps the existing contents; out alone would empty
             // the file.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // The junk starts at byte 12288 and runs for 16384 bytes, so the file header stays
             // intact and the damage has to be found further in.
             io.seekp(4096 * 3);
             const std::string junk(4096 * 4, '\x5a');
             io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         },
         {S::Corrupt, S::NotADatabase}},
        {"a required table dropped",
         [](auto& f) {
             createDataset(f);
             alter(f, "DROP TABLE te_rete");
         },
         {S::MissingTables}},
        {"an index of the summary dropped",
         [](auto& f) {
             createDataset(f);
             // The tables are all still there, yet a lost index is refused with the same status as
             // a lost table.
             alter(f, "DROP INDEX sume1e2nd1");
         },
         {S::MissingTables}},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const auto file = dir / "quelt.db";
        c.make(file);
        // Taken after the damage is done, so a later difference can come only from the attempt to
        // open.
        const std::string before = contents(file);
        Database db;
        const S status = db.tryOpen(file);
        EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), status), c.expected.end())
            << c.name << ": status " << static_cast<int>(status);
        EXPECT_FALSE(db.isOpen()) << c.name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the case's name and not two binary
        // files.
        EXPECT_TRUE(contents(file) == before) << c.name << ": the refused file was changed";
        EXPECT_FALSE(std::filesystem::exists(dir / "quelt.db-journal")) << c.name;
    }
    Database db;
    TempFolder dir;
    EXPECT_EQ(db.tryOpen(dir / "none.db"), S::Missing);
    // An equiva missing is no reason to refuse: the chain that needs it says so.
    const auto file = test::freshDataset(dir);
    // The same Database object is used again, so a refused opening must not keep it from opening
    // another file.
    alter(file, "DROP TABLE equiva");
    EXPECT_EQ(db.tryOpen(file), S::Ok);
}

TEST(OpenDatabase, AnInterruptedWriteOfAnotherToolIsRolledBackAndOpens) {
    TempFolder dir;
    const auto file = test::freshDataset(dir);
    int before = 0;
    {
        Database db;
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
        before = Table(db, "stat1gr").count();
    }
    // The journal mode is stored in the file. The switch to DELETE makes the writer below keep a
    // rollback journal, the quelt.db-journal looked for afterwards.
    alter(file, "PRAGMA journal_mode=DELETE");
    // A process that dies in the middle of a large write leaves a journal behind.
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(file.c_str(), &h);
        // With a cache of 10 pages the 200000 rows cannot wait in memory: SQLite journals the old
        // pages and writes changed ones into the file before any commit. There is no COMMIT, so
        // the file is left half written.
        sqlite3_exec(h,
                     "PRAGMA cache_size=10; BEGIN;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
                     " INSERT INTO stat1gr(idno, pre, pos) SELECT i, 1, 1 FROM n;",
                     nullptr, nullptr, nullptr);
        // Leaves without closing the connection, which would roll the write back and remove the
        // journal. It also keeps the child from running the parent's destructors, which include
        // that of the temporary folder.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "quelt.db-journal"));
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    EXPECT_TRUE(db.integrityOk());
    // The old count shows that opening played the journal back and that none of the inserted rows
    // stayed.
    EXPECT_EQ(Table(db, "stat1gr").count(), before);
}

TEST(OpenDatabase, IsExclusiveWithinAndAcrossProcesses) {
    TempFolder dir;
    const auto file = test::freshDataset(dir);
    Database first;
    ASSERT_EQ(first.tryOpen(file), Database::OpenStatus::Ok);
    Database second;
    EXPECT_EQ(second.tryOpen(file), Database::OpenStatus::InUse);

    const pid_t pid = fork();
    if (pid == 0) {
        Database other;
        // A failed expectation in the child would not reach the parent's results, so the answer
        // travels as the exit status.
        _exit(other.tryOpen(file) == Database::OpenStatus::InUse ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.close();
    // The refused object can try again and succeeds as soon as the first lets go.
    EXPECT_EQ(second.tryOpen(file), Database::OpenStatus::Ok);
}

TEST(OpenDatabase, AKilledResizeLeavesOldOrNewRowsNeverAMix) {
    TempFolder dir;
    const auto file = test::freshDataset(dir);
    int before = 0;
    {
        Database db;
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
        before = Table(db, "stat1gr").count();
    }
    // Large enough that the resize takes a while, giving the kills a chance to land in the middle
    // of it.
    constexpr int kBig = 400000;
    for (int delayMs : {5, 40, 150}) {
        const pid_t pid = fork();
        if (pid == 0) {
            Database db;
            if (db.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
            Table t(db, "stat1gr");
            // Three separate steps, with visible counts of kBig, before and before. A kill between
            // or within them may therefore leave one of these two counts and no other.
            t.resize(kBig, "idno");
            t.resize(before, "idno");
            t.pack();
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, since its locks are released only when the process
        // ends.
        waitpid(pid, &status, 0);

        Database db;
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok) << "after kill at " << delayMs << " ms";
        EXPECT_TRUE(db.integrityOk());
        Table t(db, "stat1gr");
        const int n = t.count();
        EXPECT_TRUE(n == before || n == kBig) << n << " rows after kill at " << delayMs << " ms";
        const auto ids = t.readIntegers({"idno"})[0];
        // The numbers must run 1, 2, 3 with no gap or repeat, which a partly applied resize could
        // break even with a plausible count.
        for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<std::int64_t>(i + 1));
        t.resize(before, "idno");
        // Drops the hidden rows, so that the next child has to append its rows again and not
        // merely recall them.
        t.pack();
    }
}

// A second copy of the program checks the program's lock before it opens anything, so
// it never gets the data set, not even in the moment between the first copy's close
// and reopen; the first copy holds its data set throughout, and the lock is free once
// the first has gone.
TEST(ProgramLock, ASecondCopyIsRefusedAtEveryMomentOfTheFirstsReopen) {
    TempFolder dir;
    const auto file = test::freshDataset(dir);
    const auto lockFile = dir / "quelt.lock";
    ProgramLock lock;
    ASSERT_EQ(lock.take(lockFile), ProgramLock::Result::Held);
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);

    const pid_t pid = fork();
    if (pid == 0) {
        // The second copy's start, again and again: the lock first, then the data set.
        int refused = 0;
        // Both processes run for the same 800 ms, so the child's attempts overlap the parent's
        // reopens.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
        while (std::chrono::steady_clock::now() < end) {
            ProgramLock second;
            const auto r = second.take(lockFile);
            // The data set is tried only with the lock in hand, as the program does at its start.
            // Exit status 1 means that both were obtained.
            if (r == ProgramLock::Result::Held) {
                Database other;
                if (other.tryOpen(file) == Database::OpenStatus::Ok) _exit(1);
            }
            refused += r == ProgramLock::Result::InUse;
        }
        // 2 means that the lock was never refused, in which case the run would have proved
        // nothing.
        _exit(refused > 0 ? 0 : 2);
    }
    int reopened = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_EQ(db.reopen(), Database::OpenStatus::Ok);
        // A write after every reopen shows that the data set is usable and not merely reported as
        // open.
        Settings(db).set("picture1", "reopened " + std::to_string(++reopened));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the second copy got the data set";
    // Guards against a pass in which the parent hardly reopened at all while the child was trying.
    EXPECT_GT(reopened, 10);

    db.close();
    // Released after the data set is closed, so whoever takes the lock next does not find the file
    // still held.
    lock.release();
    ProgramLock next;
    EXPECT_EQ(next.take(lockFile), ProgramLock::Result::Held);
}

// A data set whose reopen failed (another file had taken its place) comes back by itself
// at the next statement once the cause is gone.
TEST(OpenDatabase, AReopenThatFailedIsTriedAgainOnTheNextUse) {
    TempFolder dir;
    const auto file = test::freshDataset(dir);
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    Settings(db).set("picture1", "kept");
    // The open connection follows the renamed file, so the change of file at this path only
    // matters when reopen goes by the path again.
    std::filesystem::rename(file, dir / "away.db");
    std::ofstream(file) << std::string(4096, 'x');
    EXPECT_NE(db.reopen(), Database::OpenStatus::Ok);
    EXPECT_FALSE(db.isOpen());
    // The rename replaces the false file in one step and puts the real data set back under its
    // name.
    std::filesystem::rename(dir / "away.db", file);
    // No call to reopen here: reading the setting makes the closed Database try the path again.
    EXPECT_EQ(Settings(db).text("picture1"), "kept");
    EXPECT_TRUE(db.isOpen());
}

// A sound data set on a disk with no room left opens, or is refused for the full disk,
// never as unreadable or damaged (which would send the teacher to replace it); also
// with the journal of a killed write beside it.
TEST(OpenDatabase, AFullDiskIsNeverTakenForABadFile) {
    test::SmallDisk disk("6m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const auto file = disk / "quelt.db";
    createDataset(file);
    // The second round goes on with the same file and adds a killed write to it.
    for (const bool killedWrite : {false, true}) {
        if (killedWrite) {
            const pid_t pid = fork();
            if (pid == 0) {
                Database db;
                if (db.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
                Table(db, "stat1gr").resize(2000, "idno");
                // The kill comes after the resize has returned but before the Database is closed,
                // so its changes are still in the -wal file.
                kill(getpid(), SIGKILL);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            // += adds the suffix to the file name without a separator, and it works on a temporary
            // copy, so file itself is unchanged.
            ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(file) += "-wal"));
        }
        for (const std::uint64_t leave : {std::uint64_t{32 * 1024}, std::uint64_t{0}}) {
            // With the -shm and the lock file gone, both have to be made anew while the disk is
            // full, which is the harder case.
            std::filesystem::remove(std::filesystem::path(file) += "-shm");
            std::filesystem::remove(disk / "quelt.lock");
            // Leaves 32768 bytes free in the first pass and none in the second.
            disk.fill(leave);
            ProgramLock lock;
            const auto locked = lock.take(disk / "quelt.lock");
            EXPECT_TRUE(locked == ProgramLock::Result::Held || locked == ProgramLock::Result::DiskFull);
            Database db;
            const auto s = db.tryOpen(file);
            EXPECT_TRUE(s == Database::OpenStatus::Ok || s == Database::OpenStatus::DiskFull)
                << static_cast<int>(s) << " with " << leave << " bytes free, killed write " << killedWrite;
            // Without a leftover log the data set must open even with 0 bytes free; DiskFull is
            // accepted only after the killed write.
            if (!killedWrite) EXPECT_EQ(s, Database::OpenStatus::Ok) << leave;
            db.close();
            // Gives the room back, so the next pass can fill the disk to its own mark.
            disk.unfill();
        }
        Database db;
        // With room again the same file must open, which shows that the attempts on the full disk
        // did it no harm.
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
        EXPECT_TRUE(db.integrityOk());
    }
}
