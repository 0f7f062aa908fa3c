// Scores read back from a table whose file was changed behind the program's back: a
// value outside its column's range is reported with the table, the row and the value,
// and nothing is answered to compute from.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/failure.h"
#include "core/checked_scores.h"
#include "support/failures.h"
#include "data/test_db.h"

namespace quelt {
namespace {

// Writes `literal` into `pre` of the third visible row of stat1gr, straight into the file.
void damageThirdRow(const std::filesystem::path& file, const std::string& literal) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &raw), SQLITE_OK);
    // The literal is spliced in unquoted so that SQLite stores it with its own type: a number, a
    // text or a blob. OFFSET 2 passes over two rows not marked deleted, which makes the damaged
    // row the third one, as the message must say.
    const std::string sql = "UPDATE stat1gr SET pre = " + literal +
                            " WHERE _rec = (SELECT _rec FROM stat1gr WHERE _del = 0 ORDER BY _rec LIMIT 1 OFFSET 2)";
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
    // The text is copied before sqlite3_free releases it.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    // The connection is closed before the result is asserted, so a failed update does not leave
    // the file open.
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

struct Damage {
    std::string literal;  // as SQL writes it
    bool valid;
    std::string shown;  // how the message shows it
};

class CheckedScoresTest : public ::testing::TestWithParam<Damage> {};

// The file is damaged before the program opens it, so the bad value can only be noticed while
// reading.
TEST_P(CheckedScoresTest, AValueOutsideItsRangeIsReportedAndNothingIsAnswered) {
    test::TempFolder dir;
    const auto file = test::freshDataset(dir);
    damageThirdRow(file, GetParam().literal);
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    Table table(db, "stat1gr");
    const int rows = table.count();
    // With fewer than three rows the update would change nothing and index 2 below would lie past
    // the end.
    ASSERT_GE(rows, 3);

    // Set up before the read, since its list of failures is what the checks below count.
    test::LetFailuresThrough failures;
    const CheckedScores got =
        readCheckedScores(table, {{"pre", "คะแนนก่อนเรียน", 0, 20}, {"pos", "คะแนนหลังเรียน", 0, 1000}});
    if (GetParam().valid) {
        EXPECT_TRUE(got.ok);
        EXPECT_TRUE(failures.seen.empty());
        ASSERT_EQ(got.columns.size(), 2u);
        EXPECT_EQ(got.columns[0].size(), static_cast<size_t>(rows));
        // Columns come back in the order asked for and rows in table order, so index 2 is the
        // damaged row.
        EXPECT_EQ(got.columns[0][2], std::stoll(GetParam().literal));
        return;
    }
    EXPECT_FALSE(got.ok);
    // Even the undamaged column is withheld, so no caller can compute from part of the data.
    EXPECT_TRUE(got.columns.empty());
    ASSERT_EQ(failures.seen.size(), 1u);
    const Failure& f = failures.seen[0];
    EXPECT_EQ(f.number, failno::ValueOutOfRange);
    for (const std::string& part : {std::string("stat1gr"), std::string("แถวที่ 3"), std::string("คะแนนก่อนเรียน"),
                                    "มีค่า " + GetParam().shown, std::string("0 ถึง 20")})
        EXPECT_NE(f.text.find(part), std::string::npos) << part << " in " << f.text;
    EXPECT_NE(got.why.find(GetParam().shown), std::string::npos) << got.why;
}

// 0 and 20 show that both ends of the range belong to it. 4294967296 is 2^32, which would become 0
// and pass if it were cut to 32 bits. 2.5 lies between the ends but is no whole number, and SQLite
// would read 'abc' as 0 if asked for an integer, so the stored type has to be looked at too.
INSTANTIATE_TEST_SUITE_P(Damages, CheckedScoresTest,
                         ::testing::Values(Damage{"20", true, ""}, Damage{"0", true, ""}, Damage{"21", false, "21"},
                                           Damage{"-1", false, "-1"}, Damage{"4294967296", false, "4294967296"},
                                           Damage{"9223372036854775807", false, "9223372036854775807"},
                                           Damage{"2.5", false, "2.5"}, Damage{"1e300", false, "1e+300"},
                                           Damage{"'abc'", false, "\"abc\""}, Damage{"x'00ff'", false, "ข้อมูลที่อ่านไม่ได้"},
                                           Damage{"'ห้าสิบ'", false, "\"ห้าสิบ\""}));

// The handler's reply decides how a bad value ends the read: here it throws, whereas in the test
// above the read returns with ok false.
TEST(CheckedScores, AbandonedWhenTheHandlerSaysSo) {
    test::TempFolder dir;
    const auto file = test::freshDataset(dir);
    damageThirdRow(file, "99999");
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    Table table(db, "stat1gr");
    test::FailureScope failures(FailureReply::Abandon);
    EXPECT_THROW(readCheckedScores(table, {{"pre", "คะแนนก่อนเรียน", 0, 1000}}), OperationAbandoned);
}

}  // namespace
}  // namespace quelt
