#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/database.h"
#include "data/failure.h"
#include "data/settings.h"
#include "core/format.h"
#include "core/chain.h"
#include "core/pages.h"
#include "methods/e1e2/e1e2.h"
#include "methods/e1e2/e1e2_summary.h"
#include "support/slots.h"
#include "../../data/test_db.h"

using namespace quelt;
using quelt::test::expectSlots;
using quelt::test::sentinels;

namespace {

// A unit as its results document shows it, by the names the document gives its values.
results::Document unitShown(const std::string& e1, const std::string& e2, const std::string& marker = "**",
                            const std::string& t = "14.52") {
    results::Document d;
    const std::pair<const char*, std::string> values[] = {
        {"Lbfull1", "  20"},         {"Lbn1", "   30"}, {"Lbmean1", "8.20"}, {"Lbmean2", "16.40"}, {"Lbsd1", "2.31"},
        {"Lbsd2", "1.95"},           {"Lbcv", "11.89"}, {"Lbei", "0.69"},    {"Lbt", t},           {"Lbmarker", marker},
        {"Lbmeanactivity", "41.30"}, {"Lbe1", e1},      {"Lbe2", e2}};
    for (const auto& [name, text] : values) d.hand(name, text);
    return d;
}

class Summary : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok); }
    int allRows() {
        Statement st(db, "SELECT count(*) FROM sume1e2");
        return st.step() ? static_cast<int>(st.integer(0)) : -1;
    }
    std::vector<std::int64_t> idnos(E1E2Summary& s) {
        std::vector<std::int64_t> out;
        for (const SummaryRow& r : s.rows()) out.push_back(r.idno);
        return out;
    }
    test::TempFolder dir;
    Database db;
};

std::vector<std::int64_t> oneTo(int k) {
    std::vector<std::int64_t> v;
    for (int i = 1; i <= k; ++i) v.push_back(i);
    return v;
}

}  // namespace

TEST_F(Summary, FilingOverwritesTheRowWithTheShownValues) {
    E1E2Summary s(db);
    s.setUnits(5);
    ASSERT_TRUE(s.file(3, filedUnit(unitShown("82.60", "82.00"))));
    ASSERT_TRUE(s.file(3, filedUnit(unitShown("79.50", "88.25", "*", "-1.25"))));
    const SummaryRow r = s.rows().at(2);
    EXPECT_EQ(r.idno, 3);
    EXPECT_EQ(r.nScore, 20);
    EXPECT_EQ(r.nStudent, 30);
    EXPECT_DOUBLE_EQ(r.meanPre, 8.20);
    EXPECT_DOUBLE_EQ(r.meanBet, 41.30);
    EXPECT_DOUBLE_EQ(r.meanPos, 16.40);
    EXPECT_DOUBLE_EQ(r.sdPre, 2.31);
    EXPECT_DOUBLE_EQ(r.sdPos, 1.95);
    EXPECT_DOUBLE_EQ(r.cv, 11.89);
    EXPECT_DOUBLE_EQ(r.ei, 0.69);
    EXPECT_DOUBLE_EQ(r.t, -1.25);
    EXPECT_EQ(r.naiya, "* ");  // "*" stored in its two positions
    EXPECT_DOUBLE_EQ(r.e1, 79.50);
    EXPECT_DOUBLE_EQ(r.e2, 88.25);
    Statement st(db, "SELECT naiya FROM sume1e2 WHERE idno=3");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "* ");
}

// A value shown as "-" (not computed) or as asterisks (too wide) has no number to file:
// the unit is refused and the row keeps what it had.
TEST_F(Summary, AUnitWithoutAllItsValuesIsNotFiled) {
    E1E2Summary s(db);
    const SummaryRow before = s.rows().at(0);
    for (const results::Document& d :
         {unitShown("82.60", "-"), unitShown("82.60", "82.00", "", "-"), unitShown("********", "82.00")}) {
        const FiledUnit u = filedUnit(d);
        EXPECT_EQ(u.problem, e1e2SummaryTexts().cannotFile);
        EXPECT_FALSE(s.file(1, u));
    }
    EXPECT_DOUBLE_EQ(s.rows().at(0).e1, before.e1);
    EXPECT_DOUBLE_EQ(s.rows().at(0).t, before.t);
}

TEST_F(Summary, UnitsShowAndHideRowsAndZeroingReachesHiddenRows) {
    E1E2Summary s(db);
    s.setUnits(36);
    ASSERT_TRUE(s.file(30, filedUnit(unitShown("90.00", "91.00"))));
    s.rank();
    s.setUnits(5);
    EXPECT_EQ(idnos(s), oneTo(5));
    EXPECT_EQ(s.zeroAll(), 0);
    s.setUnits(36);
    EXPECT_EQ(idnos(s), oneTo(36));
    for (const SummaryRow& r : s.rows()) {
        SCOPED_TRACE(r.idno);
        EXPECT_EQ(r.nScore + r.nStudent, 0);
        EXPECT_EQ(r.meanPre + r.meanBet + r.meanPos + r.sdPre + r.sdPos + r.cv + r.ei + r.t + r.e1 + r.e2, 0);
        EXPECT_EQ(r.naiya, "  ");
    }
    EXPECT_EQ(s.rows().at(29).order1, 1);  // zeroing leaves the ranks
}

// After a pack has removed the hidden rows, raising k or zeroing brings all 36 numbered
// rows back, in order, the new ones zero; the filed rows keep their values.
TEST_F(Summary, RowsAPackRemovedAreRecreatedWithTheirNumbers) {
    for (bool zeroing : {false, true}) {
        SCOPED_TRACE(zeroing ? "zeroing" : "raising k");
        E1E2Summary s(db);
        s.setUnits(5);
        s.table().pack();
        ASSERT_EQ(allRows(), 5);
        EXPECT_EQ(zeroing ? s.zeroAll() : s.setUnits(10), 31);
        EXPECT_EQ(allRows(), 36);
        EXPECT_EQ(idnos(s), oneTo(zeroing ? 5 : 10));
        s.setUnits(36);
        EXPECT_EQ(idnos(s), oneTo(36));
        EXPECT_DOUBLE_EQ(s.rows().at(0).e1, zeroing ? 0 : 82.60);  // a unit of the delivered data set
        EXPECT_DOUBLE_EQ(s.rows().at(20).e1, 0);
    }
}

TEST(SummaryRanks, TiesShareTheFirstRankAndTheNextSkips) {
    struct Case {
        std::vector<double> values;
        std::vector<std::int64_t> ranks;
    };
    const Case cases[] = {
        {{90, 82.5, 82.5, 70}, {1, 2, 2, 4}},
        {{82.5, 82.5, 82.5}, {1, 1, 1}},
        {{84.2, 0, 0}, {1, 2, 2}},  // rows still zero are ranked alike
        {{0}, {1}},
        {{}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(tiedRanks(c.values), c.ranks);
}

// The ranks follow the two indexes, highest first, over the visible rows only.
TEST_F(Summary, RankingFollowsTheIndexesOverTheVisibleRows) {
    E1E2Summary s(db);
    s.setUnits(6);
    const std::pair<const char*, const char*> units[] = {{"82.50", "70.00"}, {"90.00", "85.00"}, {"82.50", "85.00"},
                                                         {"60.00", "95.00"}, {"82.50", "60.00"}, {"95.00", "85.00"}};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(s.file(i + 1, filedUnit(unitShown(units[i].first, units[i].second))));
    s.setUnits(7);  // row 7 is still zero
    s.rank();
    std::vector<std::int64_t> order1, order2;
    for (const SummaryRow& r : s.rows()) order1.push_back(r.order1), order2.push_back(r.order2);
    EXPECT_EQ(order1, (std::vector<std::int64_t>{3, 2, 3, 6, 3, 1, 7}));
    EXPECT_EQ(order2, (std::vector<std::int64_t>{5, 2, 2, 1, 6, 2, 7}));
    // A hidden row keeps its old rank and takes none of the visible ranks.
    s.setUnits(5);
    s.rank();
    EXPECT_EQ(s.rows().at(4).order1, 2);
    s.setUnits(6);
    EXPECT_EQ(s.rows().at(5).order1, 1);
}

TEST(SummaryLines, FixedPositionsAndTheStoredMarker) {
    SummaryRow r;
    r.idno = 7;
    r.nScore = 1000;
    r.nStudent = 10000;
    r.meanPre = 8.2;
    r.meanBet = 41.3;
    r.meanPos = 16.4;
    r.sdPre = 2.31;
    r.sdPos = 1.95;
    r.cv = 11.89;
    r.ei = 0.69;
    r.t = -14.52;
    r.e1 = 82.6;
    r.e2 = 100;
    r.order1 = 12;
    r.order2 = 3;
    r.naiya = "* ";
    EXPECT_EQ(e1e2SummaryLine(r), " 7   41.30   82.6012   16.40  100.00 3");
    EXPECT_EQ(cvSummaryLine(r), " 7100010000    8.20   16.40    2.31    1.95   11.89    0.69  -14.52* ");
    EXPECT_EQ(textWidth(e1e2SummaryLine(r)), 38);
    EXPECT_EQ(textWidth(cvSummaryLine(r)), 69);
}

// 25 units a page on the E1/E2 printout, 12 on the C.V. printout, the row count in slot
// 14, through the print screens' own pages; the typed lines reach their slots trimmed.
TEST_F(Summary, SummaryPages) {
    PrintBuffer buffer(db);
    E1E2Summary summary(db);
    struct Case {
        SummaryPrint which;
        int units, page, lines;
    };
    const Case cases[] = {{SummaryPrint::E1E2, 25, 1, 25}, {SummaryPrint::E1E2, 26, 2, 1},
                          {SummaryPrint::Cv, 12, 1, 12},   {SummaryPrint::Cv, 13, 1, 12},
                          {SummaryPrint::Cv, 13, 2, 1},    {SummaryPrint::Cv, 36, 3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + " units, page " + std::to_string(c.page));
        summary.setUnits(c.units);
        const chain::PrintScreen screen = e1e2SummaryPrint(c.which);
        ValueArray dta = sentinels();
        const chain::PagePrinter printer = screen.pages(db, dta);
        EXPECT_EQ(printer.pages, pageCount(c.units, c.which == SummaryPrint::E1E2 ? 25 : 12));
        printer.fill(c.page, false, {}, buffer, dta);
        const auto lines = buffer.lines();
        for (int k = 0; k < 25; ++k) EXPECT_EQ(trimmed(lines[static_cast<size_t>(k)]).empty(), k >= c.lines);
        const int first = (c.page - 1) * (c.which == SummaryPrint::E1E2 ? 25 : 12) + 1;
        EXPECT_EQ(std::stoi(lines[0].substr(0, 2)), first);

        std::vector<std::string> typed = {" " + screen.header1.text + " ", screen.header2.text, ""};
        for (const chain::TypedLine& l : screen.lines) typed.push_back(" " + l.text + " ");
        chain::handOverLines(screen, typed, dta);
        std::vector<std::pair<int, std::string>> want = {
            {14, std::to_string(c.units)}, {4, screen.header1.text}, {5, screen.header2.text}};
        for (const chain::TypedLine& l : screen.lines) want.push_back({l.slot, l.text});
        expectSlots(dta, want);
    }
}

// Opening the E1/E2 printout ranks the visible rows first: its lines carry the ranks.
TEST_F(Summary, TheE1E2PrintoutRanksOnOpening) {
    E1E2Summary s(db);
    s.setUnits(3);
    ASSERT_TRUE(s.file(1, filedUnit(unitShown("70.00", "90.00"))));
    ASSERT_TRUE(s.file(2, filedUnit(unitShown("85.00", "80.00"))));
    ASSERT_TRUE(s.file(3, filedUnit(unitShown("85.00", "95.00", "* "))));
    PrintBuffer buffer(db);
    ValueArray dta;
    const chain::PagePrinter printer = e1e2SummaryPrint(SummaryPrint::E1E2).pages(db, dta);
    printer.fill(1, false, {}, buffer, dta);
    const auto lines = buffer.lines();
    EXPECT_EQ(lines[0].substr(0, 38), " 1   41.30   70.00 3   16.40   90.00 2");
    EXPECT_EQ(lines[1].substr(0, 38), " 2   41.30   85.00 1   16.40   80.00 3");
    EXPECT_EQ(lines[2].substr(0, 38), " 3   41.30   85.00 1   16.40   95.00 1");
    // The C.V. printout carries the stored marker in its last two positions.
    e1e2SummaryPrint(SummaryPrint::Cv).pages(db, dta).fill(1, false, {}, buffer, dta);
    EXPECT_EQ(buffer.lines()[2].substr(67, 2), "* ");
}
