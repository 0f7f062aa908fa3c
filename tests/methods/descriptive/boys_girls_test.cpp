/*
 * Checks the comparison of boys' and girls' scores without any screen: the computed results, their
 * texts, the slots handed to the print screens, and the pages of the data table. The results tests
 * go from computeBoysGirls to boysGirlsTexts and boysGirlsDocument, so one result feeds both the
 * texts and the document. The page tests first pin down the plain lines, then use those lines as
 * the expected content of the print buffer. Slot arrays start from sentinels, which lets an
 * untouched slot be told from a written one.
 */
#include <gtest/gtest.h>

#include "support/slots.h"

#include <memory>
#include <string>
#include <vector>

#include "data/critical_t.h"
#include "data/database.h"
#include "data/failure.h"
#include "data/table.h"
#include "core/pages.h"
#include "methods/experimental/two_group.h"
#include "core/value_array.h"
#include "methods/descriptive/boys_girls.h"
#include "../../data/test_db.h"

using namespace quelt;
using quelt::test::expectSlots;
using quelt::test::sentinels;

namespace {

using Scores = std::vector<std::int64_t>;

// Mean 14, squared deviations 16+4+0+4+16 = 40, so the variance is 40/4 = 10 and the S.D. 3.16.
const Scores kBoys = {10, 12, 14, 16, 18};
// Mean 21, squared deviations 330, so the variance is 330/9 = 36.67 and the S.D. 6.06.
const Scores kGirls = {12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// Cuts blanks at the end only; the leading blanks that right-align the running number still count
// in a comparison.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Boys score 100 + i, girls 300 + 2i (i from 0), so every line tells whose row it holds.
Scores boysOf(int n) {
    Scores s;
    for (int i = 0; i < n; ++i) s.push_back(100 + i);
    return s;
}
Scores girlsOf(int n) {
    Scores s;
    for (int i = 0; i < n; ++i) s.push_back(300 + 2 * i);
    return s;
}

// The expected total, of the scores or of their squares, added up independently of the page code.
// For boysOf(30) the plain sum is 3000 + 435 = 3435.
std::string sumText(const Scores& v, bool squares) {
    std::int64_t s = 0;
    for (auto x : v) s += squares ? x * x : x;
    return std::to_string(s);
}

using BoysGirls = test::WithTableT;

}  // namespace

TEST_F(BoysGirls, WorkedExampleIsBoysMinusGirlsAndHandsOverItsTexts) {
    // t = (14 - 21) / sqrt(10/5 + 36.67/10) = -7 / 2.38 = -2.94, and df = 5 + 10 - 2 = 13. Swapped
    // arguments would turn the sign.
    const BoysGirlsResults r = computeBoysGirls(kBoys, kGirls, 500, *tableT);
    ASSERT_TRUE(r.t.computed);
    EXPECT_EQ(r.t.df, 13);
    EXPECT_EQ(r.marker, "* ");  // |t| between 2.160 and 3.012
    EXPECT_EQ(r.note, "* มีนัยสำคัญที่ระดับ .05");
    EXPECT_EQ(r.conclusion, "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05");
    const BoysGirlsTexts s = boysGirlsTexts(r);
    EXPECT_EQ(s.full, "500");
    // The texts keep their column padding, 5 positions for a count and 8 for a mean, S.D. or t.
    // The slots further down expect the same values without it.
    EXPECT_EQ(s.nBoys, "    5");
    EXPECT_EQ(s.nGirls, "   10");
    EXPECT_EQ(s.meanBoys, "   14.00");
    EXPECT_EQ(s.meanGirls, "   21.00");
    EXPECT_EQ(s.sdBoys, "    3.16");
    EXPECT_EQ(s.sdGirls, "    6.06");
    EXPECT_EQ(s.t, "   -2.94");
    EXPECT_EQ(s.criticalLine, "t(.05,13) = 2.160 และ t(.01,13) = 3.012");

    // What the results screen's buttons hand their print screens, from the slot tables.
    const results::Document doc = boysGirlsDocument(r);
    ValueArray dta = sentinels();
    const chain::PrintScreen formulas = doc.button("cd2").print();
    EXPECT_EQ(formulas.objectName, "fme_4");
    results::handOver(doc, formulas, dta);
    const std::vector<std::pair<int, std::string>> formulaSlots = {
        {5, "500"},   {6, "5"},      {7, "10"},        {8, "14.00"},  {9, "21.00"},     {10, "3.16"},
        {11, "6.06"}, {12, "-2.94"}, {17, "(.05,13)"}, {18, "2.160"}, {19, "(.01,13)"}, {20, "3.012"}};
    expectSlots(dta, formulaSlots);
    EXPECT_EQ(dta[13], sentinels()[13]);  // left to the print screen

    // Starts again from sentinels, since the two print screens use the same slot numbers for
    // different values: slot 8 is the boys' mean in one and their number in the other.
    dta = sentinels();
    const chain::PrintScreen summary = doc.button("cd3").print();
    EXPECT_EQ(summary.objectName, "fme_5");
    results::handOver(doc, summary, dta);
    const std::vector<std::pair<int, std::string>> summarySlots = {
        {5, "3.16"},
        {6, "6.06"},
        {7, "-2.94"},
        {8, "5"},
        {9, "500"},
        {10, "(.05,13)"},
        {11, "2.160"},
        {12, "(.01,13)"},
        {13, "3.012"},
        {16, "10"},
        {17, "14.00"},
        {18, "21.00"},
        {19, "*"},
        {20, "* มีนัยสำคัญที่ระดับ .05"},
        {21, "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05"}};
    expectSlots(dta, summarySlots);

    // What the print screens write and where their lines start.
    EXPECT_EQ(formulas.header1.slot, 14);
    EXPECT_EQ(formulas.footer.slot, 16);
    EXPECT_EQ(summary.header1.slot, 14);
    EXPECT_EQ(summary.header2.slot, 15);
    ASSERT_EQ(summary.lines.size(), 3u);
    // The first line's startsAs is 21, the slot in which the conclusion was handed over; the other
    // two have 0.
    const int startsAs[] = {21, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(summary.lines[i].slot, 21 + static_cast<int>(i));
        EXPECT_EQ(summary.lines[i].startsAs, startsAs[i]);
    }
}

TEST_F(BoysGirls, ConclusionNeverNamesTheHigherGroup) {
    // Groups of 5 with variance 10: t = the difference of the means / 2, df 8.
    struct Case {
        Scores higher;
        const char* marker;
        std::string conclusion;
    };
    // The other group is kBoys with mean 14, so the means 21, 19 and 15 give t = 3.5, 2.5 and 0.5.
    // The critical values for df 8 are 2.306 and 3.355, which puts one case in each of the three
    // verdicts.
    const Case cases[] = {
        {{17, 19, 21, 23, 25}, "**", "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01"},
        {{15, 17, 19, 21, 23}, "* ", "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05"},
        {{11, 13, 15, 17, 19}, "NS", "เจตคติของนักเรียนชาย และ นักเรียนหญิง ไม่แตกต่างกัน"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        const BoysGirlsResults boysHigher = computeBoysGirls(c.higher, kBoys, 50, *tableT);
        const BoysGirlsResults girlsHigher = computeBoysGirls(kBoys, c.higher, 50, *tableT);
        EXPECT_GT(boysHigher.t.t, 0);
        // Swapping the groups changes only the sign of the difference, so the values are compared
        // without a tolerance.
        EXPECT_EQ(girlsHigher.t.t, -boysHigher.t.t);
        // One expected conclusion serves both directions; a text that depended on the sign of t
        // would fail for one of them.
        for (const BoysGirlsResults* r : {&boysHigher, &girlsHigher}) {
            EXPECT_EQ(r->marker, c.marker);
            EXPECT_EQ(r->note, noteFor(c.marker));
            EXPECT_EQ(r->conclusion, c.conclusion);
        }
    }
}

TEST_F(BoysGirls, WithoutSpreadTheResultSaysTCannotBeComputed) {
    std::vector<Failure> seen;
    // Continue lets computeBoysGirls return after the failure, so that the result it leaves can be
    // examined.
    const FailureHandler previous = setFailureHandler([&seen](const Failure& f) {
        seen.push_back(f);
        return FailureReply::Continue;
    });
    // With all scores equal both variances are 0, and t would be 0 divided by 0.
    const BoysGirlsResults r = computeBoysGirls(Scores(6, 0), Scores(7, 0), 50, *tableT);
    // Put back before the first ASSERT, which could leave the test early with a handler that still
    // refers to the local `seen`.
    setFailureHandler(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].number, failno::Computation);
    EXPECT_NE(seen[0].text.find("นักเรียนชายและนักเรียนหญิง"), std::string::npos);
    EXPECT_FALSE(r.t.computed);
    // Empty rather than "NS": no t is a different outcome from a t that is not significant.
    EXPECT_EQ(r.marker, "");
    EXPECT_EQ(r.note, verdictText(""));
    // The conclusion must be none of the three verdicts, yet not empty, because it carries the
    // reason.
    for (const char* text : {"เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
                             "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
                             "เจตคติของนักเรียนชาย และ นักเรียนหญิง ไม่แตกต่างกัน"})
        EXPECT_NE(r.conclusion, text);
    EXPECT_FALSE(r.conclusion.empty());
    const BoysGirlsTexts s = boysGirlsTexts(r);
    EXPECT_EQ(s.t, "");
    EXPECT_EQ(s.meanBoys, "    0.00");

    // The results screen shows the means and S.D.s, neither t nor a verdict; the reason
    // stands as the conclusion; the data table prints, the formulas and the summary do not.
    const results::Document doc = boysGirlsDocument(r);
    EXPECT_EQ(doc.text("Lbmean1"), "    0.00");
    for (const char* cleared : {"Lbt", "Lbmarker", "Lbnote"}) {
        SCOPED_TRACE(cleared);
        EXPECT_EQ(doc.text(cleared), "");
    }
    EXPECT_EQ(doc.cell("Lbt").why, r.conclusion);
    EXPECT_EQ(doc.text("Lbconclusion"), r.conclusion);
    EXPECT_TRUE(doc.button("cd1").enabled);
    EXPECT_FALSE(doc.button("cd2").enabled);
    EXPECT_FALSE(doc.button("cd3").enabled);
    EXPECT_TRUE(doc.copyable);
}

TEST(BoysGirlsPages, BothGroupsSideBySide) {
    // Running numbers come from the page and the line; a boy's line is 14 positions, a
    // line with both 23, a girl's alone keeps nine blanks where the boy would be.
    struct Line {
        int line;  // 1..25
        const char* text;
    };
    struct Case {
        int boys, girls, page;
        std::vector<Line> lines;
        int both, boysOnly, girlsOnly;  // lines of each kind on the page
    };
    // In "    1100 10000300 90000" the running number takes 5 positions, then each group a score
    // in 3 and its square in 6: 1, 100, 10000, 300, 90000. The cases run with the girls as the
    // longer group and then the boys, and include the line where the shorter group ends: person 30
    // is the last pair, 31 stands alone.
    const Case cases[] = {
        {30, 60, 1, {{1, "    1100 10000300 90000"}, {25, "   25124 15376348121104"}}, 25, 0, 0},
        {30, 60, 2, {{1, "   26125 15625350122500"}, {6, "   31         360129600"}}, 5, 0, 20},
        {30, 60, 3, {{1, "   51         400160000"}, {10, "   60         418174724"}}, 0, 0, 10},
        {60, 30, 2, {{5, "   30129 16641358128164"}, {6, "   31130 16900"}, {25, "   50149 22201"}}, 5, 20, 0},
        {60, 30, 3, {{1, "   51150 22500"}, {10, "   60159 25281"}}, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boys) + " boys, " + std::to_string(c.girls) + " girls, page " +
                     std::to_string(c.page));
        EXPECT_EQ(boysGirlsPageCount(c.boys, c.girls), 3);
        const auto lines = boysGirlsPageLines(boysOf(c.boys), girlsOf(c.girls), c.page);
        // A page has 25 entries even when fewer persons are left; the rest are empty strings.
        ASSERT_EQ(lines.size(), 25u);
        for (const Line& l : c.lines) EXPECT_EQ(lines[static_cast<size_t>(l.line - 1)], l.text) << l.line;
        int both = 0, boysOnly = 0, girlsOnly = 0, empty = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            if (l.empty()) {
                ++empty;
                continue;
            }
            char number[16];
            std::snprintf(number, sizeof number, "%5d", (c.page - 1) * 25 + static_cast<int>(i) + 1);
            EXPECT_EQ(l.substr(0, 5), number);
            // A girl's line and a line with both have 23 positions, so the nine blanks must be
            // looked for before the length alone decides.
            if (l.size() == 14) ++boysOnly;
            else if (l.size() == 23 && l.substr(5, 9) == std::string(9, ' ')) ++girlsOnly;
            else if (l.size() == 23) ++both;
            else ADD_FAILURE() << "line " << i + 1 << ": " << l;
        }
        EXPECT_EQ(both, c.both);
        EXPECT_EQ(boysOnly, c.boysOnly);
        EXPECT_EQ(girlsOnly, c.girlsOnly);
        EXPECT_EQ(empty, 25 - c.both - c.boysOnly - c.girlsOnly);
    }
    // The limits of a page: 25 persons still fit on one, the 26th opens a second, and it is the
    // larger group that counts, here once the boys and once the girls.
    EXPECT_EQ(boysGirlsPageCount(25, 5), 1);
    EXPECT_EQ(boysGirlsPageCount(5, 26), 2);
}

TEST(BoysGirlsPages, SlotsOfEveryPageAndTotalsOfBothWholeGroups) {
    // Declared before the database, and so destroyed after it, because the dataset lies in this
    // folder.
    test::TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    // One buffer serves all the pages in turn, so lines left over from a fuller page would show up
    // on the next.
    PrintBuffer buffer(db);
    for (const auto& [nb, ng] : {std::pair{30, 60}, std::pair{60, 30}}) {
        SCOPED_TRACE(std::to_string(nb) + " boys, " + std::to_string(ng) + " girls");
        const Scores boys = boysOf(nb), girls = girlsOf(ng);
        const std::string nBoys = std::to_string(nb), nGirls = std::to_string(ng);
        for (int page = 1; page <= 3; ++page) {
            // Fresh for each page, so a slot that a page fails to write cannot pass with the value
            // of the page before.
            ValueArray dta = sentinels();
            fillBoysGirlsPage(
                boys, girls, page,
                {" ตารางแสดง ข้อมูลเจตคติของนักเรียนชายและนักเรียนหญิง ", "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015", " foot "}, buffer,
                dta);
            const auto lines = buffer.lines();
            const auto want = boysGirlsPageLines(boys, girls, page);
            for (size_t i = 0; i < 80; ++i)
                EXPECT_EQ(rtrim(lines[i]), i < want.size() ? want[i] : "") << "line " << i + 1;
            const bool last = page == 3;
            // Totals appear on the last page alone and cover the whole group, not the page. With
            // 30 boys page 3 lists no boy at all, yet slot 11 must read 3435.
            auto total = [last](const Scores& v, bool sq) { return last ? sumText(v, sq) : std::string(); };
            // The headers and the footer were passed with blanks around them and are expected
            // without. Slot 10 is 1 on the last page and 0 before it.
            expectSlots(dta, {{5, nBoys},
                              {6, nGirls},
                              {7, "ตารางแสดง ข้อมูลเจตคติของนักเรียนชายและนักเรียนหญิง"},
                              {8, "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015"},
                              {9, "foot"},
                              {10, last ? "1" : "0"},
                              {11, total(boys, false)},
                              {12, total(boys, true)},
                              {13, total(girls, false)},
                              {14, total(girls, true)}});
        }
    }
}
