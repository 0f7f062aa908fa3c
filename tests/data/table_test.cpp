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

// Appended rows are written many to a statement: a failure in the middle of one keeps no
// row of the resize, neither of that statement nor of those before and after it.
TEST_P(WholeWrites, AFailedAppendKeepsNoRow) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "stat1gr");
    t.resize(3, "idno");
    t.pack();
    db.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON stat1gr WHEN NEW.idno=150 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    test::FailureScope failures(GetParam());
    try {
        t.resize(420, "idno");
    } catch (const OperationAbandoned&) {}
    EXPECT_FALSE(failures.seen.empty());
    EXPECT_EQ(t.readIntegers({"idno"})[0], (std::vector<std::int64_t>{1, 2, 3}));
    Statement all(db, "SELECT count(*) FROM stat1gr");
    ASSERT_TRUE(all.step());
    EXPECT_EQ(all.integer(0), 3);
}

INSTANTIATE_TEST_SUITE_P(EitherAnswer, WholeWrites, ::testing::Values(FailureReply::Abandon, FailureReply::Continue));

// Rows appended by a resize, or recreated hidden by ensureRows, are numbered by their
// place among all rows and hold the new row's values, whatever their count.
TEST(AppendedRows, AreNumberedInOrderAndHoldTheNewRowValues) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "iocioa");
    const std::vector<std::pair<std::string, Value>> newRow{{"object", Value{std::string("ใหม่")}},
                                                            {"ioa1", Value{std::int64_t{5}}}};
    for (const auto& [have, keep] : std::vector<std::pair<int, int>>{{0, 1}, {0, 99}, {0, 100}, {3, 104}, {7, 250}}) {
        SCOPED_TRACE(std::to_string(have) + " to " + std::to_string(keep));
        t.resize(0, "item");
        t.pack();
        t.resize(have, "item");
        if (have > 0) t.set(have, "ioa1", Value{std::int64_t{2}});
        t.resize(keep, "item", newRow);
        ASSERT_EQ(t.count(), keep);
        const auto rows = t.readAll({"item", "object", "ioa1"});
        for (int r = 0; r < keep; ++r) {
            ASSERT_EQ(rows[r][0], Value{std::int64_t{r + 1}}) << "row " << r + 1;
            if (r < have) continue;
            ASSERT_EQ(rows[r][1], Value{std::string("ใหม่")}) << "row " << r + 1;
            ASSERT_EQ(rows[r][2], Value{std::int64_t{5}}) << "row " << r + 1;
        }
        if (have > 0) EXPECT_EQ(t.integer(have, "ioa1"), 2);
    }
    // 3 visible rows, 2 hidden: 201 more are made, hidden, numbered 6 to 206.
    t.resize(0, "item");
    t.pack();
    t.resize(5, "item");
    t.resize(3, "item");
    EXPECT_EQ(t.ensureRows(206, "item"), 201);
    EXPECT_EQ(t.count(), 3);
    Statement hidden(db, "SELECT count(*), min(item), max(item), sum(item) FROM iocioa WHERE _del=1");
    ASSERT_TRUE(hidden.step());
    EXPECT_EQ(hidden.integer(0), 203);
    EXPECT_EQ(hidden.integer(1), 4);
    EXPECT_EQ(hidden.integer(2), 206);
    EXPECT_EQ(hidden.integer(3), (4 + 206) * 203 / 2);
    t.resize(206, "item");
    const auto items = t.readIntegers({"item"})[0];
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i], static_cast<std::int64_t>(i + 1));
}

// A pack leaves the kept rows exactly as they were (keys, order, every value with its type)
// whether few of them are kept, set aside while the table is emptied, or many, the marked
// ones removed in place; the next row appended follows the last kept.
TEST(Pack, KeepsTheKeptRowsAsTheyWere) {
    for (const int marked : {3, 40}) {
        SCOPED_TRACE(std::to_string(marked) + " of 50 marked");
        TempFolder dir;
        Database db;
        ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
        Table t(db, "sume1e2");
        t.resize(0, "idno");
        t.pack();
        t.resize(50, "idno");
        db.exec("UPDATE sume1e2 SET e1=idno/7.0, naiya='ข้อ '||idno, n_score=x'00ff' WHERE idno%3=0");
        for (int m = 0; m < marked; ++m) t.remove(1 + (m * 7) % t.count());
        const std::string rows =
            "SELECT group_concat(_rec||':'||typeof(e1)||e1||typeof(naiya)||naiya||typeof(n_score)"
            "||hex(n_score)||idno, ';') FROM (SELECT * FROM sume1e2 WHERE _del=0 ORDER BY _rec)";
        Statement before(db, rows);
        ASSERT_TRUE(before.step());
        const std::string kept = before.text(0);
        before.reset();
        Statement last(db, "SELECT max(_rec) FROM sume1e2 WHERE _del=0");
        ASSERT_TRUE(last.step());
        const std::int64_t lastKept = last.integer(0);
        last.reset();

        t.pack();
        Statement after(db, rows);
        ASSERT_TRUE(after.step());
        EXPECT_EQ(after.text(0), kept);
        Statement all(db, "SELECT count(*) FROM sume1e2");
        ASSERT_TRUE(all.step());
        EXPECT_EQ(all.integer(0), 50 - marked);
        EXPECT_TRUE(db.integrityOk());
        t.append();
        Statement appended(db, "SELECT max(_rec) FROM sume1e2");
        ASSERT_TRUE(appended.step());
        EXPECT_EQ(appended.integer(0), lastKept + 1);
    }
}
