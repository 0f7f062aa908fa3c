// Statements kept prepared by the table layer, and writes that are all or nothing.
#include <gtest/gtest.h>

#include "data/settings.h"
#include "support/failures.h"
#include "test_db.h"

using namespace quelt;
using test::TempFolder;

namespace {

void refuseUpdatesOfPre(Database& db) {
    db.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF pre ON stat1gr WHEN NEW.pre=13 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

}  // namespace

// A read that stopped at its first row, kept for the next call, must neither hold the
// file once the database is closed nor stand in the way of the writes that follow.
TEST(KeptStatements, HoldNothingOpen) {
    TempFolder dir;
    const auto file = test::freshDataset(dir);
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    Table t(db, "stat1gr");
    t.resize(3, "idno");
    t.set(2, "pre", Value{std::int64_t{17}});
    EXPECT_EQ(t.integer(2, "pre"), 17);
    EXPECT_EQ(t.count(), 3);
    t.resize(1, "idno");
    t.pack();  // DELETE while the kept reads are there
    db.exec("DROP TABLE equiva");
    EXPECT_EQ(t.count(), 1);
    db.close();
    Database other;
    EXPECT_EQ(other.tryOpen(file), Database::OpenStatus::Ok);
    EXPECT_EQ(Table(other, "stat1gr").count(), 1);
}

// A failure during a whole write keeps nothing of it, whatever the handler answers, and
// the handler is the one it was afterwards.
class WholeWrites : public ::testing::TestWithParam<FailureReply> {};

TEST_P(WholeWrites, AFailedStepKeepsNothing) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "stat1gr");
    t.resize(3, "idno");
    for (int r = 1; r <= 3; ++r) t.set(r, "pre", Value{std::int64_t{7}});
    Settings(db).set("s1nstudent", std::int64_t{3});
    refuseUpdatesOfPre(db);

    test::FailureScope failures(GetParam());
    bool committed = false;
    try {
        WholeWrite w(db);
        Settings(db).set("s1nstudent", std::int64_t{40});
        for (int r = 1; r <= 3; ++r) t.set(r, "pre", Value{std::int64_t{11 + r}});  // 13 is refused
        w.commit();
        committed = true;
    } catch (const OperationAbandoned&) {}
    EXPECT_FALSE(committed);
    EXPECT_EQ(failures.seen.size(), 1u);
    EXPECT_EQ(Settings(db).integer("s1nstudent"), 3);
    EXPECT_EQ(t.readIntegers({"pre"})[0], (std::vector<std::int64_t>{7, 7, 7}));

    // The scope's handler answers again, and a sound whole write is kept.
    {
        WholeWrite w(db);
        t.set(1, "pre", Value{std::int64_t{20}});
        Settings(db).set("s1nstudent", std::int64_t{40});
        w.commit();
    }
    EXPECT_EQ(t.integer(1, "pre"), 20);
    EXPECT_EQ(Settings(db).integer("s1nstudent"), 40);
    try {
        t.set(1, "pre", Value{std::int64_t{13}});
    } catch (const OperationAbandoned&) {}
    EXPECT_EQ(failures.seen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EitherAnswer, WholeWrites, ::testing::Values(FailureReply::Abandon, FailureReply::Continue));
