/*
 * Checks the comparison of a control and an experimental group before and after a lesson, from raw
 * scores to printed pages. computeTwoGroup turns the scores and the table of critical t values
 * into one result, which then feeds the screen texts, the conclusion lines and the document that
 * handOver copies into numbered print slots. Separate tests cover the data-table pages, filled
 * from rows of student number and two scores, and the chain data that pairs each grid with its
 * printed group.
 */
#include <gtest/gtest.h>

#include "support/slots.h"

#include "support/failures.h"

#include <memory>
#include <string>
#include <vector>

#include "data/critical_t.h"
#include "data/database.h"
#include "data/failure.h"
#include "data/table.h"
#include "core/format.h"
#include "core/pages.h"
#include "core/value_array.h"
#include "methods/experimental/two_group.h"
#include "../../data/test_db.h"

using namespace quelt;
using quelt::test::expectSlots;
using quelt::test::LetFailuresThrough;
using quelt::test::sentinels;

namespace {

using Scores = std::vector<std::int64_t>;

// Adding k moves the mean to 14 + k and leaves the deviations -4, -2, 0, 2, 4 alone, so the
// variance stays 40 / 4 = 10 and the standard deviation 3.16 whatever k is.
Scores shifted(int k) { return {10 + k, 12 + k, 14 + k, 16 + k, 18 + k}; }
const Scores kControlPre = shifted(0);
// Ten scores with mean 21 and squared deviations adding up to 330: variance 330 / 9 = 36.67,
// standard deviation 6.06.
const Scores kExperimentalPre = {12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

const std::string kPre01 = "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
                  kPre05 = "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
                  kPreNS = "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม และ กลุ่มทดลอง ไม่แตกต่างกัน";
const std::string kPost01 = "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
                  kPost05 = "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
                  kPostNS = "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม และ กลุ่มทดลอง ไม่แตกต่างกัน";
const std::string kStop = "3. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุมและกลุ่มทดลอง แตกต่างกัน ไม่ควรทดลองต่อ",
                  kSame = "3. ผลสัมฤทธิ์ของกลุ่มควบคุมและกลุ่มทดลอง ไม่แตกต่างกัน",
                  kControlHigher = "3. ผลสัมฤทธิ์ของกลุ่มควบคุม สูงกว่า กลุ่มทดลอง",
                  kExperimentalHigher = "3. ผลสัมฤทธิ์ของกลุ่มทดลอง สูงกว่า กลุ่มควบคุม";

// A line of nothing but blanks becomes empty. The empty check comes first because back() on an
// empty string is undefined.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

using TwoGroup = test::WithTableT;

}  // namespace

TEST_F(TwoGroup, VerdictsNoteAndConclusions) {
    // Groups of 5 with variance 10: t = k / 2 for scores k points higher, df 8 (2.306 and
    // 3.355); the experimental group minus the control group.
    struct Case {
        int pre, post;
        const char *markerPre, *markerPost;
        std::string line1, line2, line3;
    };
    // With five scores in each group the standard error is sqrt(10/5 + 10/5) = 2. So 7 points give
    // t = 3.5, past 3.355 and marked **; 5 points give 2.5, between the limits and marked with one
    // star; 1 point gives 0.5, NS. In the negative rows the marker goes by the size of t, and the
    // sign decides which group is higher.
    const Case cases[] = {
        {1, 7, "NS", "**", kPreNS, kPost01, kExperimentalHigher},
        {1, 5, "NS", "* ", kPreNS, kPost05, kExperimentalHigher},
        {1, -7, "NS", "**", kPreNS, kPost01, kControlHigher},
        {1, -5, "NS", "* ", kPreNS, kPost05, kControlHigher},
        {1, -1, "NS", "NS", kPreNS, kPostNS, kSame},
        // A difference before the lesson stops the experiment whatever comes after.
        {5, 7, "* ", "**", kPre05, kPost01, kStop},
        {-7, 1, "**", "NS", kPre01, kPostNS, kStop},
        {7, -7, "**", "**", kPre01, kPost01, kStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pre " + std::to_string(c.pre) + ", post " + std::to_string(c.post));
        const TwoGroupResults r =
            computeTwoGroup({shifted(0), shifted(0)}, {shifted(c.pre), shifted(c.post)}, 50, 50, *tableT);
        ASSERT_TRUE(r.pre.computed && r.post.computed);
        // Dividing by 2.0 keeps the half: 1 / 2 in whole numbers would expect 0 instead of 0.5.
        EXPECT_DOUBLE_EQ(r.pre.t, c.pre / 2.0);
        EXPECT_DOUBLE_EQ(r.post.t, c.post / 2.0);
        EXPECT_EQ(r.markerPre, c.markerPre);
        EXPECT_EQ(r.markerPost, c.markerPost);
        // The expected note leans on noteFor, so a wrong wording there would pass unnoticed here;
        // the written-out string after the loop catches it. Eight blanks separate the two halves.
        EXPECT_EQ(r.note, "ก่อนเรียน " + noteFor(c.markerPre) + "        " + "หลังเรียน " + noteFor(c.markerPost));
        EXPECT_EQ(r.conclusion[0], c.line1);
        EXPECT_EQ(r.conclusion[1], c.line2);
        EXPECT_EQ(r.conclusion[2], c.line3);
    }
    // The note line as written out: a pre-test without and a post-test with a difference.
    EXPECT_EQ(twoGroupNote("NS", "**"), "ก่อนเรียน NS ไม่มีนัยสำคัญ        หลังเรียน ** มีนัยสำคัญที่ระดับ .01");
}

TEST(TwoGroupConclusion, LineThreeComparesTheUnroundedMeans) {
    // Both show 20.00; the control group's is the higher.
    EXPECT_EQ(twoGroupConclusion3("NS", "* ", 20.004, 20.001), "3. ผลสัมฤทธิ์ของกลุ่มควบคุม สูงกว่า กลุ่มทดลอง");
    // The same means swapped, so a result that favours one side regardless fails one of the two
    // checks.
    EXPECT_EQ(twoGroupConclusion3("NS", "* ", 20.001, 20.004), "3. ผลสัมฤทธิ์ของกลุ่มทดลอง สูงกว่า กลุ่มควบคุม");
}

TEST_F(TwoGroup, ScreenTextsAndHandOffsOfTheWorkedExample) {
    // Pre-test: the worked example (t = 2.94, df 13); post-test: the same groups, the
    // control group's scores 20 higher.
    Scores controlPost;
    for (auto x : kControlPre) controlPost.push_back(x + 20);
    // Both tests divide by sqrt(10/5 + 36.67/10) = 2.38, each variance over its own group's size.
    // The pre-test gives (21 - 14) / 2.38 = 2.94, between 2.160 and 3.012, hence one star; the
    // post-test gives (21 - 34) / 2.38 = -5.46, past both limits.
    const TwoGroupResults r =
        computeTwoGroup({kControlPre, controlPost}, {kExperimentalPre, kExperimentalPre}, 40, 100, *tableT);
    const TwoGroupTexts s = twoGroupTexts(r);
    // Screen texts are right-aligned in fixed widths: 4 for full scores, 5 for group sizes, 8 for
    // means, deviations and t.
    EXPECT_EQ(s.pre.full, "  40");
    EXPECT_EQ(s.post.full, " 100");
    EXPECT_EQ(s.pre.nControl, "    5");
    EXPECT_EQ(s.pre.nExperimental, "   10");
    EXPECT_EQ(s.pre.meanControl, "   14.00");
    EXPECT_EQ(s.pre.meanExperimental, "   21.00");
    EXPECT_EQ(s.pre.sdControl, "    3.16");
    EXPECT_EQ(s.pre.sdExperimental, "    6.06");
    EXPECT_EQ(s.pre.t, "    2.94");
    EXPECT_EQ(s.pre.marker, "* ");
    EXPECT_EQ(s.post.meanControl, "   34.00");
    EXPECT_EQ(s.post.t, "   -5.46");  // -13 / sqrt(17/3)
    EXPECT_EQ(s.post.marker, "**");
    EXPECT_EQ(s.criticalLine, "t(.05,13) = 2.160 และ t(.01,13) = 3.012");

    const results::Document doc = twoGroupDocument(r);
    ValueArray dta = sentinels();
    // The formulas print shows one test, picked by the second argument. Its slots get the values
    // without the screen's padding: "  40" becomes "40" in slot 5.
    results::handOver(doc, twoGroupPrint(chain::PrintKind::Formulas, TwoGroupTest::Pre), dta);
    expectSlots(dta, {{5, "40"},
                      {6, "5"},
                      {7, "10"},
                      {8, "14.00"},
                      {9, "21.00"},
                      {10, "3.16"},
                      {11, "6.06"},
                      {12, "2.94"},
                      {13, "การประเมินผลก่อนเรียน"},
                      {17, "(.05,13)"},
                      {18, "2.160"},
                      {19, "(.01,13)"},
                      {20, "3.012"}});
    EXPECT_EQ(twoGroupPrint(chain::PrintKind::Formulas, TwoGroupTest::Pre).header1.text,
              "สูตรสถิติและการหาค่าสถิติ การประเมินผลก่อนเรียน");

    // A fresh array, so a value left by the previous print cannot pass for one written by this
    // one.
    dta = sentinels();
    results::handOver(doc, twoGroupPrint(chain::PrintKind::Formulas, TwoGroupTest::Post), dta);
    expectSlots(dta, {{5, "100"},
                      {6, "5"},
                      {7, "10"},
                      {8, "34.00"},
                      {9, "21.00"},
                      {10, "3.16"},
                      {11, "6.06"},
                      {12, "-5.46"},
                      {13, "การประเมินผลหลังเรียน"},
                      {17, "(.05,13)"},
                      {18, "2.160"},
                      {19, "(.01,13)"},
                      {20, "3.012"}});
    EXPECT_EQ(twoGroupPrint(chain::PrintKind::Formulas, TwoGroupTest::Post).header1.text,
              "สูตรสถิติและการหาค่าสถิติ การประเมินผลหลังเรียน");

    dta = sentinels();
    results::handOver(doc, twoGroupPrint(chain::PrintKind::Summary), dta);
    // The summary holds both tests and numbers its slots differently: slot 9 is the control
    // group's size here and a mean in the formulas print. Means and deviations run control,
    // experimental for the pre-test, then the same for the post-test.
    expectSlots(dta, {{5, "40"},
                      {6, "100"},
                      {9, "5"},
                      {10, "10"},
                      {11, "14.00"},
                      {12, "21.00"},
                      {13, "34.00"},
                      {14, "21.00"},
                      {15, "3.16"},
                      {16, "6.06"},
                      {17, "3.16"},
                      {18, "6.06"},
                      {19, "2.94"},
                      {20, "*"},
                      {21, "-5.46"},
                      {22, "**"},
                      {23, r.note},
                      {24, "(.05,13)"},
                      {25, "2.160"},
                      {26, "(.01,13)"},
                      {27, "3.012"},
                      {28, "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05"},
                      {29, "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01"},
                      {30, "3. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุมและกลุ่มทดลอง แตกต่างกัน ไม่ควรทดลองต่อ"}});
    EXPECT_EQ(r.note, "ก่อนเรียน * มีนัยสำคัญที่ระดับ .05        หลังเรียน ** มีนัยสำคัญที่ระดับ .01");

    // What the print screens write and where their lines start.
    const chain::PrintScreen formulas = twoGroupPrint(chain::PrintKind::Formulas);
    const chain::PrintScreen summary = twoGroupPrint(chain::PrintKind::Summary);
    EXPECT_EQ(formulas.header1.slot, 14);
    EXPECT_EQ(formulas.footer.slot, 16);
    EXPECT_EQ(summary.header1.slot, 31);
    EXPECT_EQ(summary.header2.slot, 32);
    // The loop reads three lines, so a shorter list has to end the test here.
    ASSERT_EQ(summary.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(summary.lines[i].slot, 28 + static_cast<int>(i));
        EXPECT_EQ(summary.lines[i].startsAs, 28 + static_cast<int>(i));
    }
}

TEST_F(TwoGroup, ATestWithoutSpreadIsReportedAndTheOtherStillJudged) {
    // Has to exist before the computation that reports the failure. Five zeros in each group have
    // no variance, so the standard error is 0 and t cannot be formed.
    LetFailuresThrough through;
    // Nothing typed before the lesson; after it the experimental group 7 points higher.
    const TwoGroupResults r = computeTwoGroup({Scores(5, 0), shifted(0)}, {Scores(5, 0), shifted(7)}, 50, 50, *tableT);
    ASSERT_EQ(through.seen.size(), 1u);
    EXPECT_EQ(through.seen[0].number, failno::Computation);
    EXPECT_NE(through.seen[0].text.find("คะแนนก่อนเรียน"), std::string::npos);
    EXPECT_FALSE(r.pre.computed);
    EXPECT_TRUE(r.post.computed);
    // An empty marker means that there is no verdict, which is not the same as NS, a verdict of no
    // difference.
    EXPECT_EQ(r.markerPre, "");
    EXPECT_EQ(r.markerPost, "**");
    EXPECT_EQ(r.note, "ก่อนเรียน " + verdictText("") + "        หลังเรียน ** มีนัยสำคัญที่ระดับ .01");
    EXPECT_NE(r.conclusion[0], kPreNS);
    EXPECT_EQ(r.conclusion[0].substr(0, 3), "1. ");
    EXPECT_EQ(r.conclusion[1], kPost01);
    // Without a verdict before the lesson the comparison is not concluded.
    for (const std::string& line3 : {kStop, kSame, kControlHigher, kExperimentalHigher})
        EXPECT_NE(r.conclusion[2], line3);
    EXPECT_EQ(r.conclusion[2].substr(0, 3), "3. ");

    const TwoGroupTexts s = twoGroupTexts(r);
    EXPECT_EQ(s.pre.t, "");
    EXPECT_EQ(s.pre.meanControl, "    0.00");
    ValueArray dta = sentinels();
    results::handOver(twoGroupDocument(r), twoGroupPrint(chain::PrintKind::Summary), dta);
    EXPECT_EQ(dta.text(19), "");
    EXPECT_EQ(dta.text(20), "");
    EXPECT_EQ(dta.text(22), "**");
}

TEST_F(TwoGroup, DataTablePagesOfTwentySixStudents) {
    PrintBuffer buffer(db);
    ValueArray dta = sentinels();
    std::vector<std::vector<std::int64_t>> rows;
    // Summed apart from the page filler, these become the totals expected on the last page: 368,
    // 5372, 23751 and 21698001.
    std::int64_t pre = 0, preSq = 0, pos = 0, posSq = 0;
    for (int i = 1; i <= 26; ++i) {
        const std::int64_t x = 10 + i % 9, y = 900 + i;
        rows.push_back({i, x, y});
        pre += x, preSq += x * x, pos += y, posSq += y * y;
    }
    EXPECT_EQ(pageCount(26), 2);

    // The header lines and the blank footer carry stray blanks, which slots 7 to 9 lose. Slot 6 is
    // 0 while another page follows, and the totals in slots 10 to 14 stay empty until the last
    // page.
    fillTwoGroupPage(
        rows, 1,
        {"  ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มควบคุม ", " รายวิชา คณิตศาสตร์ รหัสวิชา ค 015", " "},
        buffer, dta);
    auto lines = buffer.lines();
    // idno 5, pre 4, pre² 7, pos 4, pos² 7.
    EXPECT_EQ(rtrim(lines[0]), "    1  11    121 901 811801");
    EXPECT_EQ(rtrim(lines[24]), "   25  17    289 925 855625");
    EXPECT_EQ(rtrim(lines[25]), "");
    expectSlots(dta, {{5, "26"},
                      {6, "0"},
                      {7, "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มควบคุม"},
                      {8, "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015"},
                      {9, ""},
                      {10, ""},
                      {11, ""},
                      {12, ""},
                      {13, ""},
                      {14, ""}});

    // The buffer and the array still hold page 1, so this call has to replace old lines and slots.
    // On the last page slot 6 is 1, and slots 10 to 14 get the count and the sums over both pages,
    // not over student 26 alone.
    fillTwoGroupPage(
        rows, 2, {"ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มทดลอง", "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015", "f"},
        buffer, dta);
    lines = buffer.lines();
    EXPECT_EQ(rtrim(lines[0]), "   26  18    324 926 857476");
    EXPECT_EQ(rtrim(lines[1]), "");
    expectSlots(dta, {{5, "26"},
                      {6, "1"},
                      {7, "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มทดลอง"},
                      {8, "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015"},
                      {9, "f"},
                      {10, "26"},
                      {11, std::to_string(pre)},
                      {12, std::to_string(preSq)},
                      {13, std::to_string(pos)},
                      {14, std::to_string(posSq)}});
}

TEST_F(TwoGroup, LargestGroupAtFullScorePrintsEveryTotalWhole) {
    PrintBuffer buffer(db);
    ValueArray dta;
    // These numbers fill the columns completely: 10000, 1000, 1000000, 1000, 1000000 take 5 + 4 +
    // 7 + 4 + 7 = 27 positions without a blank. The rows are identical, so any line of page 400
    // can be checked.
    const std::vector<std::vector<std::int64_t>> rows(10000, {10000, 1000, 1000});
    fillTwoGroupPage(rows, pageCount(10000), {"", "", ""}, buffer, dta);
    EXPECT_EQ(rtrim(buffer.lines()[0]), "100001000100000010001000000");
    EXPECT_EQ(dta.text(10), "10000");
    // 10000 students times 1000 points. The squares add up to more than 32 bits can hold, so the
    // sums need 64-bit integers.
    EXPECT_EQ(dta.text(11), "10000000");
    EXPECT_EQ(dta.text(12), "10000000000");  // 10^10 takes 11 positions
}

TEST(TwoGroupChainData, EachPrintedGroupIsItsGridsTable) {
    const TwoGroupChain& c = twoGroupChain();
    const chain::Entry& e = c.entry;
    const chain::PrintScreen p = twoGroupPrint(chain::PrintKind::DataTable);
    // The loop walks both lists in step: grid i and printed group i have to be the same group.
    ASSERT_EQ(e.grids.size(), 2u);
    ASSERT_EQ(p.groups.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(p.groups[i].label);
        EXPECT_EQ(c.groupRows[i], p.groups[i].label);
        // The header names the group it prints.
        const std::string& h = p.groups[i].header1;
        EXPECT_EQ(h.substr(h.size() - p.groups[i].label.size()), p.groups[i].label);
        EXPECT_EQ(e.field(e.grids[i].count).slot, static_cast<int>(i) + 1);
        // pre bounded by the pre-test full score, pos by the post-test one.
        EXPECT_EQ(e.field(e.grids[i].columns[0].fullScore).setting, "s2fullscore1");
        EXPECT_EQ(e.field(e.grids[i].columns[1].fullScore).setting, "s2fullscore2");
    }
    EXPECT_EQ(e.grids[0].table, "stat2gr1");  // the control group is the default
}
