/*
 * Checks the data set that teachers receive. Most tests build a new one in a temporary folder and
 * read it back through Table, Settings or plain SQL, comparing the stored rows with published
 * values, allowed ranges and the counts kept among the settings. One test runs the data set tool
 * twice on the same file to see that edited data survives. Another strips a data set back to an
 * earlier shape, lets addLaterTables complete it, and compares text snapshots taken before and
 * after.
 */
#include <gtest/gtest.h>

#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <map>

#include "data/database.h"
#include "data/dataset.h"
#include "data/later_tables.h"
#include "data/schema.h"
#include "data/settings.h"
#include "data/table.h"
#include "test_db.h"

using namespace quelt;
using quelt::test::TempFolder;

TEST(Dataset, CriticalTValuesAtTheFourLevels) {
    // Declared before the database, so it is destroyed after it: the folder is removed only once
    // the Database object is gone.
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table t(db, "table_t");
    ASSERT_EQ(t.count(), 121);
    // The record number doubles as the degrees of freedom up to 120. Row 121 holds the limits for
    // infinite degrees of freedom, the normal quantiles such as 1.960.
    struct Row {
        int record;
        double v10, v05, v02, v01;
    };
    // Values of published tables of Student's t.
    const Row rows[] = {
        {1, 6.314, 12.706, 31.821, 63.657}, {2, 2.920, 4.303, 6.965, 9.925},   {10, 1.812, 2.228, 2.764, 3.169},
        {13, 1.771, 2.160, 2.650, 3.012},   {29, 1.699, 2.045, 2.462, 2.756},  {30, 1.697, 2.042, 2.457, 2.750},
        {120, 1.658, 1.980, 2.358, 2.617},  {121, 1.645, 1.960, 2.326, 2.576},
    };
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(t.real(r.record, "naiya_10"), r.v10) << "row " << r.record;
        EXPECT_DOUBLE_EQ(t.real(r.record, "naiya_05"), r.v05) << "row " << r.record;
        EXPECT_DOUBLE_EQ(t.real(r.record, "naiya_02"), r.v02) << "row " << r.record;
        EXPECT_DOUBLE_EQ(t.real(r.record, "naiya_01"), r.v01) << "row " << r.record;
    }
    // Every row is the quantile rounded to 3 decimals.
    for (int df = 1; df <= 120; ++df) {
        const boost::math::students_t dist(df);
        // The levels are two-tailed, so 0.05 leaves 0.025 in the upper tail: one degree of freedom
        // gives 12.706, as in the row above.
        const double q = boost::math::quantile(boost::math::complement(dist, 0.025));
        // Rounding to 3 decimals moves a value by at most 0.0005; the 1e-12 allows for
        // floating-point error when a quantile lies right at that limit.
        ASSERT_NEAR(t.real(df, "naiya_05"), q, 0.0005 + 1e-12) << "df " << df;
    }
}

TEST(Dataset, HoldsEveryTableWithItsDeliveredRows) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    for (const TableDef& t : allTables()) EXPECT_TRUE(db.tableExists(t.name)) << t.name;
    // Required items are tables or indexes, and each kind has its own lookup.
    for (const RequiredItem& r : requiredItems())
        EXPECT_TRUE(r.isIndex ? db.indexExists(r.name) : db.tableExists(r.name)) << r.name;
    EXPECT_EQ(Table(db, "statistic").count(), 1);
    EXPECT_EQ(Table(db, "prtemp1").count(), 1);
    EXPECT_EQ(Table(db, "back_quelt").count(), 0);
    EXPECT_DOUBLE_EQ(Table(db, "open_quelt").real(1, "version"), 2.00);
    // 36 numbered rows, the first nsume1e2 visible and the others hidden.
    Table sum(db, "sume1e2");
    EXPECT_EQ(sum.count(), 3);
    // Growing the table brings hidden rows back into view, so the numbering of all 36 can be read
    // by position.
    sum.resize(36, "idno");
    ASSERT_EQ(sum.count(), 36);
    for (int r = 1; r <= 36; ++r) ASSERT_EQ(sum.integer(r, "idno"), r);
    EXPECT_GT(Table(db, "system").count(), 0);
}

TEST(Dataset, SettingsAreInsideTheirRangesAndMatchTheExampleData) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Settings s(db);
    // Lowest and highest accepted value of each setting, both ends included.
    const std::map<std::string, std::pair<int, int>> ranges = {
        {"itemiocioa", {5, 1000}},    {"nte_rete", {5, 10000}},    {"ste_rete", {1, 1000}},
        {"nequiva", {5, 10000}},      {"sequiva", {1, 1000}},      {"nsplit", {5, 10000}},
        {"ssplit", {1, 1000}},        {"nkr21", {5, 10000}},       {"skr21", {1, 1000}},
        {"e1nstudent", {5, 10000}},   {"e1fullscore1", {1, 1000}}, {"e1fullscore2", {1, 1000}},
        {"nsume1e2", {1, 36}},        {"s1nstudent", {5, 10000}},  {"s1fullscore", {1, 1000}},
        {"s2nstudent1", {5, 10000}},  {"s2nstudent2", {5, 10000}}, {"s2fullscore1", {1, 1000}},
        {"s2fullscore2", {1, 1000}},  {"itembefi", {5, 100}},      {"nbefi", {5, 10000}},
        {"itemmewu", {5, 100}},       {"nmewu1", {5, 10000}},      {"nmewu2", {5, 10000}},
        {"befinstudent", {5, 10000}}, {"befifullscore", {1, 500}}, {"nmen", {5, 10000}},
        {"nwumen", {5, 10000}},       {"smewu", {1, 500}},
    };
    for (const auto& [field, range] : ranges) {
        const auto v = s.integer(field);
        EXPECT_GE(v, range.first) << field;
        EXPECT_LE(v, range.second) << field;
    }
    // Checked apart from the ranges because 4 lies between the two accepted values and must still
    // fail.
    const int experts = static_cast<int>(s.integer("niocioa"));
    EXPECT_TRUE(experts == 3 || experts == 5);

    // Each method table holds as many rows as its count, scores within the full score.
    struct Method {
        // Names the table, the settings that hold its row count and full score, and the columns
        // held to that score. A table is listed twice when its columns have different full scores:
        // in e1e2, pre and pos go by e1fullscore1 but bet by e1fullscore2.
        const char* table;
        const char* count;
        const char* full;
        std::vector<std::string> scores;
    };
    const Method methods[] = {
        {"stat1gr", "s1nstudent", "s1fullscore", {"pre", "pos"}},
        {"stat2gr1", "s2nstudent1", "s2fullscore1", {"pre"}},
        {"stat2gr1", "s2nstudent1", "s2fullscore2", {"pos"}},
        {"stat2gr2", "s2nstudent2", "s2fullscore1", {"pre"}},
        {"stat2gr2", "s2nstudent2", "s2fullscore2", {"pos"}},
        {"befi", "befinstudent", "befifullscore", {"pre", "pos"}},
        {"mewu1", "nmen", "smewu", {"score"}},
        {"mewu2", "nwumen", "smewu", {"score"}},
        {"te_rete", "nte_rete", "ste_rete", {"one", "two"}},
        {"equiva", "nequiva", "sequiva", {"one", "two"}},
        {"split", "nsplit", "ssplit", {"one", "two"}},
        {"kr21", "nkr21", "skr21", {"score"}},
        {"e1e2", "e1nstudent", "e1fullscore1", {"pre", "pos"}},
        {"e1e2", "e1nstudent", "e1fullscore2", {"bet"}},
    };
    for (const Method& m : methods) {
        Table t(db, m.table);
        EXPECT_EQ(t.count(), s.integer(m.count)) << m.table;
        const auto full = s.integer(m.full);
        // The result holds one vector per requested column, in the order asked for.
        for (const auto& col : t.readIntegers(m.scores))
            for (auto v : col) {
                EXPECT_GE(v, 0) << m.table;
                EXPECT_LE(v, full) << m.table;
            }
    }
    EXPECT_EQ(Table(db, "iocioa").count(), s.integer("itemiocioa"));
    // Every expert's rating is on its scale, experts 4 and 5 included, so that choosing
    // five experts computes from real ratings.
    const auto ratings =
        Table(db, "iocioa")
            .readIntegers({"ioc1", "ioc2", "ioc3", "ioc4", "ioc5", "ioa1", "ioa2", "ioa3", "ioa4", "ioa5"});
    for (size_t e = 0; e < ratings.size(); ++e)
        for (auto v : ratings[e]) {
            // Columns 0 to 4 are the ioc ratings, from -1 to 1, and 5 to 9 the ioa ratings, from 1
            // to 5. Index 7 is ioa3, so a 0 there fails although it would pass in ioc3.
            EXPECT_GE(v, e < 5 ? -1 : 1) << "expert column " << e;
            EXPECT_LE(v, e < 5 ? 1 : 5) << "expert column " << e;
        }
    // Answer tallies add up to the number of persons on every item.
    Table beFi(db, "be_fi");
    EXPECT_EQ(beFi.count(), s.integer("itembefi"));
    const auto be = beFi.readIntegers({"be1", "be2", "be3", "be4", "be5"});
    // The first index picks the answer column and the second the item, so each sum runs across one
    // row.
    for (size_t r = 0; r < be[0].size(); ++r)
        EXPECT_EQ(be[0][r] + be[1][r] + be[2][r] + be[3][r] + be[4][r], s.integer("nbefi"));
}

TEST(Dataset, DeliveringAgainNeverOverwritesATeachersData) {
    TempFolder dir;
    const auto file = dir / "quelt.db";
    // The quotes keep a path with spaces as one shell argument; only standard output is discarded,
    // so error messages still show.
    const std::string run = std::string(QUELT_MKDATASET) + " '" + file.string() + "' >/dev/null";
    ASSERT_EQ(std::system(run.c_str()), 0);
    {
        // The block ends this Database before the tool runs again on the same file.
        Database db;
        ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
        Settings(db).set("s1nstudent", std::int64_t{77});
    }
    ASSERT_EQ(std::system(run.c_str()), 0);
    Database db;
    ASSERT_EQ(db.tryOpen(file), Database::OpenStatus::Ok);
    EXPECT_EQ(Settings(db).integer("s1nstudent"), 77);
    EXPECT_FALSE(std::filesystem::exists(dir / "quelt.db.new"));
}

namespace {

// A data set as the program made it before the answer tables of the item analyses: the
// two tables and their four count fields taken away.
void makeEarlier(Database& db) {
    db.exec("DROP TABLE kr20");
    db.exec("DROP TABLE alpha");
    // SQLite drops one column per ALTER TABLE, hence a statement for each field.
    for (const char* f : {"nkr20", "itemkr20", "nalpha", "itemalpha"})
        db.exec(std::string("ALTER TABLE statistic DROP COLUMN ") + f);
}

int columnsOf(Database& db, const std::string& table) {
    Statement st(db, "SELECT count(*) FROM pragma_table_info(?1)");
    st.bind(1, std::string_view(table));
    return st.step() ? static_cast<int>(st.integer(0)) : 0;
}

// Every row of every table but `except`, as text: what must not change.
std::map<std::string, std::string> contents(Database& db, const std::vector<std::string>& except) {
    std::map<std::string, std::string> out;
    for (const TableDef& t : allTables()) {
        // Absent tables are skipped, so a snapshot of the earlier data set has no entry for kr20
        // or alpha even when they are not excepted.
        if (std::find(except.begin(), except.end(), t.name) != except.end() || !db.tableExists(t.name)) continue;
        // A fixed order keeps two snapshots of the same rows equal as text.
        Statement st(db, "SELECT * FROM " + sqlName(t.name) + " ORDER BY 1");
        // Creates the entry even when the table has no rows, so an empty table differs from an
        // absent one.
        std::string& all = out[t.name];
        const int n = columnsOf(db, t.name);
        while (st.step())
            for (int c = 0; c < n; ++c) all += st.text(c) + "|";
    }
    return out;
}

}  // namespace

TEST(Dataset, AnEarlierDataSetGetsTheLaterTablesEmptyAndNothingElseChanges) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    makeEarlier(db);
    // An edited setting, which must come through the upgrade with the others.
    Settings(db).set("nkr21", std::int64_t{33});
    // The statistic table is left out because it gains columns; its old values are compared one by
    // one below.
    const auto before = contents(db, {"statistic"});
    Statement settingsBefore(db, "SELECT * FROM statistic");
    ASSERT_TRUE(settingsBefore.step());
    std::vector<std::string> kept;
    for (int c = 0; c < columnsOf(db, "statistic"); ++c) kept.push_back(settingsBefore.text(c));
    // Ends the read, so that no open statement stands in the way of the schema changes that
    // follow.
    settingsBefore.reset();

    const LaterAdditions added = addLaterTables(db);
    EXPECT_EQ(added.tables, (std::vector<std::string>{"kr20", "alpha"}));
    EXPECT_EQ(added.fields.size(), 4u);
    for (const char* t : {"kr20", "alpha"}) {
        ASSERT_TRUE(db.tableExists(t));
        Statement n(db, std::string("SELECT count(*) FROM ") + t);
        ASSERT_TRUE(n.step());
        EXPECT_EQ(n.integer(0), 0) << t;
    }
    for (const char* f : {"nkr20", "itemkr20", "nalpha", "itemalpha"}) EXPECT_EQ(Settings(db).integer(f), 0) << f;
    // Both new tables are excepted now that they exist, since the earlier snapshot has no entry
    // for them.
    EXPECT_EQ(contents(db, {"statistic", "kr20", "alpha"}), before);
    Statement settingsAfter(db, "SELECT * FROM statistic");
    ASSERT_TRUE(settingsAfter.step());
    // SQLite adds new columns after the existing ones, so the old values keep their positions and
    // the four added fields lie past the end of this loop.
    for (size_t c = 0; c < kept.size(); ++c) EXPECT_EQ(settingsAfter.text(static_cast<int>(c)), kept[c]) << c;

    EXPECT_FALSE(addLaterTables(db).any());  // a data set that has them is not written to
}

TEST(Dataset, TheDeliveredDataSetHasTheItemAnalysisExamples) {
    TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    // A new data set already has the later tables and fields, so there is nothing to add.
    EXPECT_FALSE(addLaterTables(db).any());
    EXPECT_EQ(Settings(db).integer("nkr20"), 10);
    EXPECT_EQ(Settings(db).integer("itemalpha"), 5);
    EXPECT_EQ(Table(db, "kr20").readIntegers({"a1"})[0].size(), 10u);
    // With parentheses this is six elements of value 3; braces would make a vector of the two
    // values 6 and 3.
    EXPECT_EQ(Table(db, "alpha").readIntegers({"a100"})[0], std::vector<std::int64_t>(6, 3));
}
