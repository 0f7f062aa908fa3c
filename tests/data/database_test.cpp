#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "data/database.h"
#include "data/failure.h"
#include "data/settings.h"
#include "data/table.h"
#include "support/failures.h"
#include "test_db.h"

using namespace quelt;
using quelt::test::TempFolder;

namespace {

struct Scores {
    std::vector<std::int64_t> idno, pre;
};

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
    t.resize(30, "idno");  // rows 21..30 come back as they were
    s = read(t);
    ASSERT_EQ(s.idno.size(), 30u);
    EXPECT_EQ(s.pre[20], 121);
    EXPECT_EQ(s.pre[29], 130);

    t.resize(20, "idno");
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
    t.pack();
    EXPECT_EQ(t.count(), 0);
    t.resize(5, "idno");
    EXPECT_EQ(t.readIntegers({"idno"})[0], (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

TEST(TableStore, ZeroAboveTouchesVisibleRowsOnly) {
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
    t.zeroAbove(25, {"pre"});
    t.resize(6, "idno");
    EXPECT_EQ(t.readIntegers({"pre"})[0], (std::vector<std::int64_t>{10, 20, 0, 0, 50, 60}));
    EXPECT_EQ(t.readIntegers({"pos"})[0], (std::vector<std::int64_t>{10, 20, 30, 40, 50, 60}));
}

TEST(TableStore, TextsAreStoredAsGivenNeverAsSql) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Settings s(db);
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
        EXPECT_EQ(h.seen.size(), 1u);
    }
}

TEST(TableStore, SqliteConditionsMapToTheirRows) {
    struct Case { int code; int number; };
    const Case cases[] = {
        {SQLITE_BUSY, failno::InUse},           {SQLITE_LOCKED, failno::InUse},
        {SQLITE_CANTOPEN, failno::CannotOpen},  {SQLITE_IOERR_WRITE, failno::InputOutput},
        {SQLITE_FULL, failno::InputOutput},     {SQLITE_CORRUPT, failno::Corrupt},
        {SQLITE_NOTADB, failno::Corrupt},       {SQLITE_READONLY, failno::FileInUse},
    };
    for (const Case& c : cases) {
        const Failure f = failureForSqlite(c.code, {});
        EXPECT_EQ(f.number, c.number) << "sqlite code " << c.code;
        EXPECT_FALSE(f.text.empty());
    }
}

TEST(OpenDatabase, ClassifiesWhatIsNotASoundDatabase) {
    TempFolder dir;
    Database db;
    EXPECT_EQ(db.tryOpen(dir / "none.db"), Database::OpenStatus::Missing);

    { std::ofstream(dir / "text.db") << "this is a letter, not a database\n" << std::string(5000, 'x'); }
    EXPECT_EQ(db.tryOpen(dir / "text.db"), Database::OpenStatus::NotADatabase);

    // A database whose pages were overwritten in the middle.
    const auto file = test::freshDataset(dir);
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 3);
        const std::string junk(4096 * 4, '\x5a');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    const auto status = db.tryOpen(file);
    EXPECT_TRUE(status == Database::OpenStatus::Corrupt || status == Database::OpenStatus::NotADatabase)
        << static_cast<int>(status);
    EXPECT_FALSE(db.isOpen());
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
        _exit(other.tryOpen(file) == Database::OpenStatus::InUse ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.close();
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
    constexpr int kBig = 400000;
    for (int delayMs : {5, 40, 150}) {
        const pid_t pid = fork();
        if (pid == 0) {
            Database db;
            if (db.tryOpen(file) != Database::OpenStatus::Ok) _exit(3);
            Table t(db, "stat1gr");
            t.resize(kBig, "idno");
            t.resize(before, "idno");
            t.pack();
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        Database db;
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok) << "after kill at " << delayMs << " ms";
        EXPECT_TRUE(db.integrityOk());
        Table t(db, "stat1gr");
        const int n = t.count();
        EXPECT_TRUE(n == before || n == kBig) << n << " rows after kill at " << delayMs << " ms";
        const auto ids = t.readIntegers({"idno"})[0];
        for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<std::int64_t>(i + 1));
        t.resize(before, "idno");
        t.pack();
    }
}
