// Item analysis of a 0/1 test (difficulty, discrimination, KR-20) and of a rating
// questionnaire (item-total correlations, Cronbach's alpha), against the worked examples
// of the help and an independent computation written here from the textbook formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "core/format.h"
#include "methods/validity_reliability/item_analysis.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "support/failures.h"

using namespace quelt;

namespace {

using Matrix = std::vector<std::vector<std::int64_t>>;  // one row per student

// The analyses take one list per item.
Matrix byItem(const Matrix& rows) {
    // Turns rows into columns: 10 students by 5 items become 5 lists of 10 answers. The first row
    // sets the number of items, so the rows must be equally long; no rows give no items.
    Matrix items(rows.empty() ? 0 : rows[0].size(), std::vector<std::int64_t>(rows.size()));
    for (size_t s = 0; s < rows.size(); ++s)
        for (size_t i = 0; i < rows[s].size(); ++i) items[i][s] = rows[s][i];
    return items;
}

// Two decimals, as on the printout, with the padding to 8 columns removed so that expected values
// can be written plainly.
std::string shown(double v) { return trimmed(formatNumber(v, 8, 2)); }

// ---- The independent computation: deviations from the mean, no shortcuts -------------
namespace ref {

// The starting value 0.0 makes accumulate add in double; an integer 0 would cut off the fraction
// at every step. The list must not be empty.
double mean(const std::vector<double>& x) { return std::accumulate(x.begin(), x.end(), 0.0) / double(x.size()); }
double squares(const std::vector<double>& x) {  // Σ(x − mean)²
    const double m = mean(x);
    double s = 0;
    for (double v : x) s += (v - m) * (v - m);
    return s;
}
// Divides by n - 1 and so needs at least two values. The KR-20 code below divides by n instead, so
// it calls squares directly.
double variance(const std::vector<double>& x) { return squares(x) / double(x.size() - 1); }  // sample
// A list whose values are all equal makes its sum of squares 0 and the result 0 / 0, which is NaN.
// Callers have to compare only where both lists vary.
double pearson(const std::vector<double>& x, const std::vector<double>& y) {
    const double mx = mean(x), my = mean(y);
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}
std::vector<double> column(const Matrix& rows, size_t i) {
    std::vector<double> out;
    for (const auto& r : rows) out.push_back(double(r[i]));
    return out;
}
// Gives one total per row. The default skip of -1 matches no index, so every item counts; an index
// from 0 leaves that item out, as the corrected item-total correlation needs.
std::vector<double> totals(const Matrix& rows, long skip = -1) {
    std::vector<double> out;
    for (const auto& r : rows) {
        double t = 0;
        for (size_t i = 0; i < r.size(); ++i)
            if (long(i) != skip) t += double(r[i]);
        out.push_back(t);
    }
    return out;
}
double kr20(const Matrix& rows) {
    const double k = double(rows[0].size());
    double spq = 0;
    for (size_t i = 0; i < rows[0].size(); ++i) {
        const double p = mean(column(rows, i));
        // The variance of a 0/1 item, dividing by n, is p(1 - p): 8 right out of 10 gives 0.8 ·
        // 0.2 = 0.16.
        spq += p * (1 - p);
    }
    // p·q divides by n, and so does the variance of the totals.
    const std::vector<double> t = totals(rows);
    return k / (k - 1) * (1 - spq / (squares(t) / double(t.size())));
}
// Skipping an item removes it from the count k, from the sum of item variances and from the
// totals; missing one of the three would give a wrong alpha-if-deleted. On 0/1 answers the result
// equals kr20, since the factor between n and n - 1 cancels in the ratio.
double alpha(const Matrix& rows, long skip = -1) {
    double k = 0, si = 0;
    for (size_t i = 0; i < rows[0].size(); ++i) {
        if (long(i) == skip) continue;
        k += 1;
        si += variance(column(rows, i));
    }
    return k / (k - 1) * (1 - si / variance(totals(rows, skip)));
}
// Rows of the upper and lower 27 %: ranked by total, highest first, equal totals in row order.
std::pair<std::vector<size_t>, std::vector<size_t>> groups(const Matrix& rows) {
    const auto t = totals(rows);
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable: students with equal totals at the cut would otherwise land in
    // either group at random, and p and r would change with them.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t[a] > t[b]; });
    // Adding 0.5 before floor rounds to the nearest whole number: 10 students give 3.2 and so 3,
    // 20 give 5.9 and so 5, 40 give 11.3 and so 11.
    const size_t g = size_t(std::floor(0.27 * double(rows.size()) + 0.5));
    // Both groups come back as row indices from 0, the lower one still in rank order, so its last
    // entry is the weakest student.
    return {{order.begin(), order.begin() + long(g)}, {order.end() - long(g), order.end()}};
}

}  // namespace ref

// The worked example of the help's KR-20 topic, which is also the delivered example:
// 10 students, 5 items, already in the order of their totals 5 4 4 3 3 2 2 1 1 0.
const Matrix kHelpTest = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 0}, {1, 0, 1, 1, 0},
                          {1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};

// The help's questionnaire example (and the delivered one): 6 persons, 5 items.
const Matrix kHelpScale = {{5, 4, 5, 4, 2}, {4, 4, 4, 5, 3}, {4, 3, 4, 3, 5},
                           {3, 3, 2, 3, 2}, {2, 2, 3, 2, 4}, {2, 1, 2, 1, 3}};

// Makes answers that hang together: each row draws one ability that all its items share, so the
// coefficients come out of correlated data. The generator is fixed by the seed, but the standard
// leaves the normal distribution's algorithm open, so another library may draw other answers;
// tests should compare with ref and not with stored numbers.
Matrix randomAnswers(std::uint32_t seed, int n, int k, bool rating) {
    std::mt19937 g(seed);
    std::normal_distribution<double> z;
    Matrix rows(static_cast<size_t>(n), std::vector<std::int64_t>(static_cast<size_t>(k)));
    for (auto& r : rows) {
        const double ability = z(g);
        for (size_t i = 0; i < r.size(); ++i) {
            // The last two terms shift the items by -0.6 to 0.6 in a cycle of five, so they differ
            // in difficulty. Ability 0.5 and noise 0.2 on item index 4 give 0.5 + 0.2 + 1.2 - 0.6
            // = 1.3.
            const double v = ability + z(g) + 0.3 * double(i % 5) - 0.6;
            // A v of 1.3 is a right answer in a test and llround(4.3) = 4 in a questionnaire. The
            // clamp keeps extreme draws on the scale of 1 to 5.
            r[i] = rating ? std::clamp<std::int64_t>(std::llround(3 + v), 1, 5) : (v > 0 ? 1 : 0);
        }
    }
    return rows;
}

}  // namespace

// ---- A test --------------------------------------------------------------------------

TEST(TestAnalysis, TheHelpsWorkedExample) {
    // By hand: 27 % of 10 = 2.7, so 3 students a group: the upper group students 1-3
    // (totals 5, 4, 4), the lower 8-10 (1, 1, 0).
    //   item  R  H  L  p = (H+L)/6  r = (H-L)/3  p over all
    //   1     8  3  1  .67          .67          .8
    //   2     6  3  1  .67          .67          .6
    //   3     5  3  0  .50          1.00         .5
    //   4     4  2  0  .33          .67          .4
    //   5     2  2  0  .33          .67          .2
    // ΣX = 25, ΣX² = 85, S² = (10·85 − 625) / 100 = 2.25; Σpq = .16+.24+.25+.24+.16 = 1.05;
    // KR-20 = 5/4 · (1 − 1.05/2.25) = 1.25 · 0.5333 = 0.6667: rather high, as the alpha of
    // the same answers.
    const TestAnalysis a = analyseTest(byItem(kHelpTest));
    ASSERT_TRUE(a.computed);
    EXPECT_EQ(a.groupSize, 3);
    // Students are counted from 0 here, so 0 to 2 are the students 1 to 3 of the worked example.
    EXPECT_EQ(a.upper, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a.lower, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(a.sumX, 25);
    EXPECT_EQ(a.sumXSq, 85);
    EXPECT_EQ(shown(a.variance), "2.25");
    // Sums of decimal fractions such as 0.16 and 0.24 are not exact in binary, so this allows a
    // few units in the last place where the whole-number sums above are compared exactly.
    EXPECT_DOUBLE_EQ(a.sumPq, 1.05);
    EXPECT_DOUBLE_EQ(a.kr20, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(a.kr20, ref::alpha(kHelpTest));
    EXPECT_EQ(coefficientShown(a), "0.67");
    EXPECT_EQ(a.band, Band::RatherHigh);
    EXPECT_EQ(testAnalysisChain().verdicts.text(a.band),
              "ค่าความเชื่อมั่นตามสูตร KR-20 มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง");
    struct Row {
        std::int64_t right, high, low;
        const char *p, *r, *pAll;
        Difficulty d;
        bool usable;
    };
    // p and r come from the two groups of three, pAll from all ten students. Item 1 has (3 + 1) /
    // 6 = 0.67 against 8 / 10 = 0.80, so the two must not be mixed up.
    const Row want[] = {{8, 3, 1, "0.67", "0.67", "0.80", Difficulty::RatherEasy, true},
                        {6, 3, 1, "0.67", "0.67", "0.60", Difficulty::RatherEasy, true},
                        {5, 3, 0, "0.50", "1.00", "0.50", Difficulty::Moderate, true},
                        {4, 2, 0, "0.33", "0.67", "0.40", Difficulty::RatherHard, true},
                        {2, 2, 0, "0.33", "0.67", "0.20", Difficulty::RatherHard, true}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const TestItem& t = a.items[i];
        EXPECT_EQ(t.right, want[i].right);
        EXPECT_EQ(t.high, want[i].high);
        EXPECT_EQ(t.low, want[i].low);
        const TestItemTexts x = testItemTexts(t);
        EXPECT_EQ(x.p, want[i].p);
        EXPECT_EQ(x.r, want[i].r);
        EXPECT_EQ(x.pAll, want[i].pAll);
        EXPECT_EQ(t.difficulty, want[i].d);
        EXPECT_EQ(t.discrimination, Discrimination::VeryGood);
        EXPECT_EQ(t.usable, want[i].usable);
        // The total here includes the item itself. The questionnaire's item-total correlation
        // differs in leaving the item out.
        EXPECT_NEAR(t.rpb.value, ref::pearson(ref::column(kHelpTest, i), ref::totals(kHelpTest)), 1e-12);
    }
    EXPECT_EQ(usableItemsText(a), "ข้อสอบที่ใช้ได้ (p ตั้งแต่ .20 ถึง .80 และ r ตั้งแต่ .20 ขึ้นไป) มี 5 ข้อ ได้แก่ ข้อ 1, 2, 3, 4, 5");
    EXPECT_EQ(groupSizeText(a), "กลุ่มสูง 3 คน และกลุ่มต่ำ 3 คน (27% ของนักเรียน 10 คน)");
}

TEST(TestAnalysis, TheDifficultyAndDiscriminationExampleWithTiesAtTheCut) {
    // The help's 40 students and 4 items: 27 % of 40 = 10.8, so 11 a group. Students 1-5
    // score 3, students 6-38 score 2 and students 39-40 score 1; equal totals go in row
    // order, so the upper group is students 1-11 and the lower students 30-40, and the
    // groups answer right H = 10, 9, 3, 5 and L = 8, 4, 1, 7 times:
    //   p = 18/22 = .82, 13/22 = .59, 4/22 = .18, 12/22 = .55
    //   r = 2/11 = .18, 5/11 = .45, 2/11 = .18, −2/11 = −.18
    Matrix rows;
    // Appends the same answer row several times; the order of the calls is the row order and
    // therefore decides which tied students fall into which group.
    auto add = [&](int times, std::vector<std::int64_t> r) {
        for (int i = 0; i < times; ++i) rows.push_back(r);
    };
    add(3, {1, 1, 1, 0});   // upper: 1-3
    add(2, {1, 1, 0, 1});   // 4-5
    add(3, {1, 1, 0, 0});   // 6-8
    add(2, {1, 0, 0, 1});   // 9-10
    add(1, {0, 1, 0, 1});   // 11
    // These 18 students are in neither group, so their right answers to items 1 and 3 must not
    // show up in H or L. Item 3 keeps H = 3 and L = 1.
    add(18, {1, 0, 1, 0});  // 12-29, the middle
    add(4, {1, 0, 0, 1});   // lower: 30-33
    add(3, {1, 1, 0, 0});   // 34-36
    add(1, {0, 0, 1, 1});   // 37
    add(1, {0, 1, 0, 1});   // 38
    add(1, {1, 0, 0, 0});   // 39
    add(1, {0, 0, 0, 1});   // 40
    ASSERT_EQ(rows.size(), 40u);
    const TestAnalysis a = analyseTest(byItem(rows));
    EXPECT_EQ(a.groupSize, 11);
    // The cut runs through students who all scored 2. Indices 0 to 10 and 29 to 39 are expected,
    // which holds only if ties keep their row order.
    std::vector<int> upper(11), lower(11);
    std::iota(upper.begin(), upper.end(), 0);
    std::iota(lower.begin(), lower.end(), 29);
    EXPECT_EQ(a.upper, upper);
    EXPECT_EQ(a.lower, lower);
    struct Row {
        std::int64_t h, l;
        const char *p, *r;
        Difficulty d;
        Discrimination x;
        bool usable;
    };
    // An item needs both readings within bounds. Item 1 fails on p and on r, while item 4 has a
    // moderate p of .55 and fails because more of the lower group got it right.
    const Row want[] = {{10, 8, "0.82", "0.18", Difficulty::VeryEasy, Discrimination::Low, false},
                        {9, 4, "0.59", "0.45", Difficulty::Moderate, Discrimination::VeryGood, true},
                        {3, 1, "0.18", "0.18", Difficulty::VeryHard, Discrimination::Low, false},
                        {5, 7, "0.55", "-0.18", Difficulty::Moderate, Discrimination::Negative, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const TestItem& t = a.items[i];
        EXPECT_EQ(t.high, want[i].h);
        EXPECT_EQ(t.low, want[i].l);
        EXPECT_EQ(testItemTexts(t).p, want[i].p);
        EXPECT_EQ(testItemTexts(t).r, want[i].r);
        EXPECT_EQ(t.difficulty, want[i].d);
        EXPECT_EQ(t.discrimination, want[i].x);
        EXPECT_EQ(t.usable, want[i].usable);
    }
    EXPECT_EQ(a.usableItems, 1);
}

TEST(TestAnalysis, ReadingsOnTheirBoundsAndTotalsThatDoNotVary) {
    // 20 students, groups of 5 (27 % of 20 = 5.4). Filler items bring every total to the
    // same score, so the ranking is the row order: the upper group rows 1-5, the lower
    // rows 16-20, and p = (H + L)/10, r = (H − L)/5 fall on the bounds exactly.
    struct Case {
        std::int64_t h, l;
        Difficulty d;
        Discrimination x;
        bool usable;
    };
    const Case cases[] = {
        {5, 3, Difficulty::RatherEasy, Discrimination::VeryGood, true},  // p .80, r .40
        {2, 0, Difficulty::RatherHard, Discrimination::VeryGood, true},  // p .20
        {5, 4, Difficulty::VeryEasy, Discrimination::Fair, false},       // p .90, r .20
        {3, 2, Difficulty::Moderate, Discrimination::Fair, true},        // p .50, r .20
        {2, 2, Difficulty::Moderate, Discrimination::Low, false},        // p .40, r 0
        {4, 2, Difficulty::Moderate, Discrimination::VeryGood, true},    // p .60
        {1, 3, Difficulty::Moderate, Discrimination::Negative, false},   // r −.40
        {1, 0, Difficulty::VeryHard, Discrimination::Fair, false},       // p .10
    };
    const size_t k = std::size(cases);
    // The first k columns are the items under test and the next k the fillers. There are as many
    // fillers as cases because a student with no right answer among the cases needs k of them.
    Matrix rows(20, std::vector<std::int64_t>(2 * k, 0));
    for (size_t i = 0; i < k; ++i) {
        for (std::int64_t s = 0; s < cases[i].h; ++s) rows[size_t(s)][i] = 1;
        // Index 15 is row 16, the first of the lower group. No case may have h or l above 5, or
        // its answers would leave the group.
        for (std::int64_t s = 0; s < cases[i].l; ++s) rows[size_t(15 + s)][i] = 1;
    }
    for (auto& r : rows) {
        const auto own = std::accumulate(r.begin(), r.begin() + long(k), std::int64_t{0});
        // Brings every row to a total of k = 8. Row 1 is right on all eight cases and gets no
        // filler, row 16 is right on six and gets two, and rows 6 to 15 get all eight.
        for (size_t f = 0; f < k - size_t(own); ++f) r[k + f] = 1;
    }
    test::LetFailuresThrough failures;
    const TestAnalysis a = analyseTest(byItem(rows));
    for (size_t i = 0; i < k; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(a.items[i].difficulty, cases[i].d);
        EXPECT_EQ(a.items[i].discrimination, cases[i].x);
        EXPECT_EQ(a.items[i].usable, cases[i].usable);
        // The totals are constant, so no correlation with them exists, whereas p and r of the
        // groups do not depend on that variance and are still judged.
        EXPECT_FALSE(a.items[i].rpb.computed);
        EXPECT_NE(a.items[i].rpb.why.find("คะแนนรวมเท่ากัน"), std::string::npos);
    }
    // No variance of the totals: KR-20 is reported and not computed; every item stands.
    EXPECT_FALSE(a.computed);
    EXPECT_EQ(a.why, "หาค่า KR-20 ไม่ได้ เพราะนักเรียนทุกคนได้คะแนนรวมเท่ากัน ความแปรปรวนของคะแนนรวมจึงเป็น 0");
    // The missing coefficient is reported once for the whole analysis; the items without a
    // correlation carry their reason in why and raise no failure of their own.
    ASSERT_EQ(failures.seen.size(), 1u);
    EXPECT_EQ(failures.seen[0].number, failno::Computation);
    EXPECT_EQ(coefficientShown(a), "");
    // The note under the table gives this reason too.
    EXPECT_NE(testShown(a).notes.back().find("ได้คะแนนรวมเท่ากัน"), std::string::npos);
}

TEST(TestAnalysis, AnItemEveryoneGotRightOrWrongHasNoPointBiserial) {
    Matrix rows = kHelpTest;
    for (auto& r : rows) {
        // One item right for everyone and one wrong for everyone add the same amount to each
        // total, so ranking, groups and the variance of the totals stay as in the help's example
        // and KR-20 can still be computed.
        r.push_back(1);
        r.push_back(0);
    }
    const TestAnalysis a = analyseTest(byItem(rows));
    EXPECT_TRUE(a.computed);
    EXPECT_EQ(a.items[5].rpb.why, "หาค่า r ของข้อนี้จากนักเรียนทั้งหมดไม่ได้ เพราะนักเรียนทุกคนตอบข้อนี้ถูก");
    EXPECT_EQ(a.items[6].rpb.why, "หาค่า r ของข้อนี้จากนักเรียนทั้งหมดไม่ได้ เพราะนักเรียนทุกคนตอบข้อนี้ผิด");
    EXPECT_EQ(testItemTexts(a.items[5]).rpb, "-");
    EXPECT_TRUE(a.items[5].p.computed);  // the groups still give p and r
    // Everyone is right, so p = 1, q = 0 and the item adds nothing to Σpq.
    EXPECT_DOUBLE_EQ(a.items[5].pq, 0);
}

TEST(TestAnalysis, KrTwentyOnItsBoundsIsTheBoundItself) {
    struct Case {
        Matrix rows;
        double kr20;
        Band band;
    };
    // First case: totals 1, 4, 1, 3, 1 have variance 1.6 and Σpq is 0.96, so KR-20 = 1.25 · (1 -
    // 0.6) = 0.5. Second case: variance 175/64 and Σpq 63/64 give 1.25 · (1 - 0.36) = 0.8.
    const Case cases[] = {
        {{{0, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {0, 0, 0, 0, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}}, 0.50, Band::RatherHigh},
        {{{1, 1, 0, 1, 1},
          {1, 1, 1, 1, 1},
          {0, 0, 0, 0, 0},
          {1, 1, 0, 0, 0},
          {1, 1, 0, 0, 0},
          {1, 0, 0, 0, 0},
          {1, 1, 1, 0, 1},
          {0, 1, 0, 0, 0}},
         0.80,
         Band::High},
    };
    for (const Case& c : cases) {
        const TestAnalysis a = analyseTest(byItem(c.rows));
        // Compared exactly and not within a tolerance, because a result one rounding step below
        // the bound would be read into the lower band.
        EXPECT_EQ(a.kr20, c.kr20);
        EXPECT_EQ(a.band, c.band);
    }
}

// Items that all measure the same: ten students answering five identical items give a
// test as reliable as can be, KR-20 1.00 and not more; two students right on every item
// and the rest wrong on every item likewise.
TEST(TestAnalysis, IdenticalItemsGiveOneAndNeverMore) {
    // Five of the ten are right, so each item has pq = 0.25 and Σpq = 1.25. The totals are 5 or 0
    // with variance 6.25, and KR-20 = 1.25 · (1 - 0.2) = 1.
    const std::vector<std::int64_t> answers = {1, 1, 1, 0, 1, 0, 0, 1, 0, 0};
    const Matrix byStudent = [&] {
        Matrix m;
        for (std::int64_t x : answers) m.push_back({x, x, x, x, x});
        return m;
    }();
    const TestAnalysis a = analyseTest(byItem(byStudent));
    ASSERT_TRUE(a.computed);
    EXPECT_EQ(a.kr20, 1.0);
    EXPECT_EQ(coefficientShown(a), "1.00");
    EXPECT_EQ(a.band, Band::High);
    EXPECT_DOUBLE_EQ(ref::alpha(byStudent), 1.0);
}

TEST(TestAnalysis, AgreesWithTheIndependentComputation) {
    // The tuples are seed, students and items. The smallest case has groups of one student, since
    // 0.27 · 5 + 0.5 rounds down to 1.
    for (auto [seed, n, k] : {std::tuple{1u, 5, 5}, {2u, 37, 12}, {3u, 50, 20}, {4u, 213, 40}, {5u, 1000, 100}}) {
        SCOPED_TRACE(n);
        const Matrix rows = randomAnswers(seed, n, k, false);
        const TestAnalysis a = analyseTest(byItem(rows));
        ASSERT_TRUE(a.computed);
        EXPECT_NEAR(a.kr20, ref::kr20(rows), 1e-12);
        EXPECT_NEAR(a.kr20, ref::alpha(rows), 1e-12);  // what statistics packages give
        EXPECT_LE(a.kr20, 1.0);
        // The test's variance divides by n, unlike the questionnaire's, which divides by n - 1.
        // The tolerance is wider here because the value itself grows with the number of items.
        EXPECT_NEAR(a.variance, ref::squares(ref::totals(rows)) / double(n), 1e-9);
        const auto [upper, lower] = ref::groups(rows);
        const double g = double(upper.size());
        ASSERT_EQ(a.groupSize, int(upper.size()));
        for (size_t i = 0; i < size_t(k); ++i) {
            double h = 0, l = 0;
            for (size_t s : upper) h += double(rows[s][i]);
            for (size_t s : lower) l += double(rows[s][i]);
            const TestItem& t = a.items[i];
            EXPECT_NEAR(t.p.value, (h + l) / (2 * g), 1e-15);
            EXPECT_NEAR(t.r.value, (h - l) / g, 1e-15);
            EXPECT_NEAR(t.pAll.value, ref::mean(ref::column(rows, i)), 1e-15);
            // A random item may be answered alike by everyone. There is then no correlation to
            // compare, and ref::pearson would return NaN, which fails any comparison.
            if (t.rpb.computed) {
                EXPECT_NEAR(t.rpb.value, ref::pearson(ref::column(rows, i), ref::totals(rows)), 1e-12);
            }
        }
    }
}

// ---- A questionnaire -----------------------------------------------------------------

TEST(ScaleAnalysis, TheHelpsWorkedExample) {
    // By hand: totals 20, 20, 19, 13, 13, 9; ΣT = 94, ΣT² = 1580,
    // s²ₜ = (6·1580 − 94²) / 30 = 644/30 = 21.47.
    // Item variances (6Σx² − (Σx)²)/30: 44/30, 41/30, 44/30, 60/30, 41/30; Σsᵢ² = 230/30 = 7.67.
    // alpha = 5/4 · (1 − 230/644) = 1.25 · 0.6429 = 0.8036: high.
    // Item 5 goes against the others (r = −0.16); without it alpha would be 0.95.
    const ScaleAnalysis a = analyseScale(byItem(kHelpScale));
    ASSERT_TRUE(a.computed);
    EXPECT_EQ(a.sumT, 94);
    EXPECT_EQ(a.sumTSq, 1580);
    EXPECT_EQ(shown(a.totalVariance), "21.47");
    EXPECT_EQ(shown(a.sumItemVariance), "7.67");
    // This is 5/4 · (1 - 230/644) in lowest terms: 414/644 = 9/14, and 5/4 · 9/14 = 45/56.
    EXPECT_DOUBLE_EQ(a.alpha, 45.0 / 56.0);
    EXPECT_EQ(coefficientShown(a), "0.80");
    EXPECT_EQ(a.band, Band::High);
    // Item 5, against the others, reads as one to score in reverse, not one to drop.
    struct Row {
        const char *mean, *sd, *r, *aid, *conclusion;
        bool usable, raises;
    };
    // Item 5 is the one item whose removal lifts alpha above 0.80, to 0.95. Its negative
    // correlation selects the conclusion to reverse the scores.
    const Row want[] = {{"3.33", "1.21", "0.85", "0.68", "ใช้ได้", true, false},
                        {"2.83", "1.17", "0.85", "0.69", "ใช้ได้", true, false},
                        {"3.33", "1.21", "0.85", "0.68", "ใช้ได้", true, false},
                        {"3.00", "1.41", "0.78", "0.70", "ใช้ได้", true, false},
                        {"3.17", "1.17", "-0.16", "0.95", "กลับคะแนน", false, true}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const ScaleItem& s = a.items[i];
        const ScaleItemTexts x = scaleItemTexts(s);
        EXPECT_EQ(x.mean, want[i].mean);
        EXPECT_EQ(x.sd, want[i].sd);
        EXPECT_EQ(x.itemTotal, want[i].r);
        EXPECT_EQ(x.alphaIfDeleted, want[i].aid);
        EXPECT_EQ(s.usable, want[i].usable);
        EXPECT_EQ(s.raisesAlpha, want[i].raises);
        EXPECT_EQ(x.conclusion, want[i].conclusion);
    }
    const AnalysisShown shownAnalysis = scaleShown(a);
    const std::string reverse = reverseItemsText(a);
    // On a scale of 1 to 5 the reversed score is 6 minus the answer, so 5 becomes 1 and 3 stays 3.
    EXPECT_NE(reverse.find("6 − คำตอบ"), std::string::npos);
    EXPECT_TRUE(reverse.ends_with("ได้แก่ ข้อ 5")) << reverse;
    EXPECT_NE(std::find(shownAnalysis.notes.begin(), shownAnalysis.notes.end(), reverse), shownAnalysis.notes.end());
    ValueArray dta;
    // From here the same data takes the way of the printout: analyse, build the document, and let
    // handOver put the values into the slots that are read below.
    const ItemAnalysisResults results = analyseItems(scaleAnalysisChain(), byItem(kHelpScale));
    results::handOver(itemAnalysisDocument(scaleAnalysisChain(), results),
                      scaleAnalysisPrint(chain::PrintKind::Formulas, results.scale), dta);
    namespace s = item_analysis_slot;
    EXPECT_EQ(dta.text(s::ReverseNote), reverse);
    EXPECT_EQ(dta.text(s::K), "5");
    EXPECT_EQ(dta.text(s::N), "6");
    // The slots serve both kinds of analysis, so for a questionnaire SumX and SumXSq hold the sum
    // of the persons' totals and of their squares.
    EXPECT_EQ(dta.text(s::SumX), "94");
    EXPECT_EQ(dta.text(s::SumXSq), "1580");
    EXPECT_EQ(dta.text(s::Variance), "21.47");
    // Printed with four decimals in the formula, 230/30 = 7.6667, where the total variance has
    // two.
    EXPECT_EQ(dta.text(s::SumItemVariance), "7.6667");
    EXPECT_EQ(dta.text(s::Coefficient), "0.80");
    EXPECT_EQ(dta.text(s::Verdict), scaleAnalysisChain().verdicts.high);
    EXPECT_EQ(dta.text(s::UsableCount), "4");
    EXPECT_EQ(dta.text(s::UsableList), "ได้แก่ ข้อ 1, 2, 3, 4");
    EXPECT_EQ(dta.text(s::RaisingList), "ได้แก่ ข้อ 5");
}

TEST(ScaleAnalysis, AgreesWithTheIndependentComputation) {
    for (auto [seed, n, k] : {std::tuple{11u, 5, 5}, {12u, 40, 10}, {13u, 300, 25}, {14u, 1000, 100}}) {
        SCOPED_TRACE(n);
        const Matrix rows = randomAnswers(seed, n, k, true);
        const ScaleAnalysis a = analyseScale(byItem(rows));
        ASSERT_TRUE(a.computed);
        EXPECT_NEAR(a.alpha, ref::alpha(rows), 1e-12);
        for (size_t i = 0; i < size_t(k); ++i) {
            const ScaleItem& s = a.items[i];
            const auto x = ref::column(rows, i);
            EXPECT_NEAR(s.mean, ref::mean(x), 1e-12);
            EXPECT_NEAR(s.sd, std::sqrt(ref::variance(x)), 1e-12);
            // The correlation is with the total of the other items; counting the item itself would
            // inflate it. Nothing here checks computed, so the drawn answers must vary within
            // every item, which matters when a seed or size is changed.
            EXPECT_NEAR(s.itemTotal.value, ref::pearson(x, ref::totals(rows, long(i))), 1e-12);
            EXPECT_NEAR(s.alphaIfDeleted.value, ref::alpha(rows, long(i)), 1e-12);
            // Alpha without the item has to exceed alpha by more than 1e-12, so that a mere
            // rounding difference does not mark an item as harmful.
            EXPECT_EQ(s.raisesAlpha, ref::alpha(rows, long(i)) > a.alpha + 1e-12);
        }
    }
}

TEST(ScaleAnalysis, WhatCannotBeComputed) {
    {
        // Item 2 answered 4 by everyone: no correlation, yet alpha without it is there.
        Matrix rows = kHelpScale;
        // A constant item has variance 0, which rules out a correlation, but the four items left
        // after deleting it still vary and give an alpha.
        for (auto& r : rows) r[1] = 4;
        const ScaleAnalysis a = analyseScale(byItem(rows));
        EXPECT_TRUE(a.computed);
        EXPECT_FALSE(a.items[1].itemTotal.computed);
        EXPECT_EQ(a.items[1].itemTotal.why, "หาค่า r ของข้อนี้ไม่ได้ เพราะผู้ตอบทุกคนตอบข้อนี้ระดับเดียวกัน");
        EXPECT_EQ(scaleItemTexts(a.items[1]).itemTotal, "-");
        EXPECT_FALSE(a.items[1].usable);
        EXPECT_TRUE(a.items[1].alphaIfDeleted.computed);
    }
    {
        // Every person with the same total: alpha is reported and not computed.
        const Matrix rows = {{1, 5, 3, 3, 3}, {5, 1, 3, 3, 3}, {3, 3, 3, 3, 3}, {2, 4, 3, 3, 3}, {4, 2, 3, 3, 3}};
        test::LetFailuresThrough failures;
        const ScaleAnalysis a = analyseScale(byItem(rows));
        EXPECT_FALSE(a.computed);
        EXPECT_EQ(a.why,
                  "หาค่าสัมประสิทธิ์แอลฟาไม่ได้ เพราะผู้ตอบทุกคนได้คะแนนรวมเท่ากัน "
                  "ความแปรปรวนของคะแนนรวมจึงเป็น 0");
        ASSERT_EQ(failures.seen.size(), 1u);
        EXPECT_EQ(failures.seen[0].number, failno::Computation);
        // With no alpha to compare against, no item can be said to raise it.
        EXPECT_FALSE(a.items[0].raisesAlpha);
        EXPECT_EQ(usableItemsText(a), "ข้อคำถามที่ใช้ได้ (r ตั้งแต่ .20 ขึ้นไป) มี 0 ข้อ");
    }
    {
        // One person: a computation failure; Cancel abandons the results.
        test::FailureScope cancel(FailureReply::Abandon);
        // With one person the sample variance would divide by n - 1 = 0. The scope answers the
        // reported failure with Abandon, which surfaces as this exception.
        EXPECT_THROW(analyseScale(byItem({{1, 2, 3, 4, 5}})), OperationAbandoned);
    }
}

TEST(ScaleAnalysis, AlphaOnItsBoundsIsTheBoundItself) {
    struct Case {
        Matrix rows;
        double alpha;
        Band band;
    };
    // First case: item variances add up to 8.4 against 14 for the totals, so alpha = 1.25 · (1 -
    // 0.6) = 0.5. Second case: 11.7 against 32.5 gives 1.25 · (1 - 0.36) = 0.8.
    const Case cases[] = {
        {{{1, 2, 2, 1, 3}, {3, 5, 1, 2, 4}, {5, 3, 5, 3, 3}, {5, 2, 2, 4, 4}, {4, 2, 3, 2, 4}}, 0.50, Band::RatherHigh},
        {{{2, 2, 1, 2, 2}, {4, 2, 4, 5, 2}, {5, 5, 5, 5, 5}, {2, 4, 5, 4, 3}, {1, 5, 4, 5, 1}}, 0.80, Band::High},
    };
    for (const Case& c : cases) {
        const ScaleAnalysis a = analyseScale(byItem(c.rows));
        EXPECT_EQ(a.alpha, c.alpha);
        EXPECT_EQ(a.band, c.band);
    }
}

// ---- The chain's data and printed lines ----------------------------------------------

// The results document of both configurations: the item grid holds the rows shown, the
// coefficient stands beside its symbol, and a coefficient that cannot be computed leaves
// its cell empty with the reason, the verdict's place saying why and the summary off.
TEST(ItemAnalysisChain, TheResultsDocument) {
    const Matrix sameTotals = {{1, 5, 3, 3, 3}, {5, 1, 3, 3, 3}, {3, 3, 3, 3, 3}, {2, 4, 3, 3, 3}, {4, 2, 3, 3, 3}};
    struct Case {
        const ItemAnalysisChain* chain;
        Matrix rows;
        std::string label, coefficient;
    };
    // An empty coefficient marks the case that cannot be computed; the checks below branch on it.
    const Case cases[] = {
        {&testAnalysisChain(), kHelpTest, "rtt =", "0.67"},
        {&scaleAnalysisChain(), kHelpScale, "α =", "0.80"},
        {&scaleAnalysisChain(), sameTotals, "α =", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain->code);
        test::LetFailuresThrough failures;
        const ItemAnalysisResults r = analyseItems(*c.chain, byItem(c.rows));
        const results::Document d = itemAnalysisDocument(*c.chain, r);
        const auto& grid = std::get<results::Table>(d.blocks.front());
        ASSERT_EQ(grid.kind, results::TableKind::Grid);
        ASSERT_EQ(grid.grid.rows.size(), c.rows.front().size());
        EXPECT_EQ(grid.grid.columns.size(), c.chain->itemHeaders.size());
        // Compares the last cell of the second item, so a grid with rows or columns out of step
        // with the printed rows is noticed.
        EXPECT_EQ(std::get<std::string>(grid.grid.rows[1].back()), r.shown.rows[1].back());
        EXPECT_EQ(d.text("Lbcoef"), c.coefficient);
        // The coefficient's table is found by its packed flag and not by its position, so blocks
        // may be added around it without breaking the test.
        const auto coefficientRow = std::find_if(d.blocks.begin(), d.blocks.end(), [](const results::Block& b) {
            const auto* t = std::get_if<results::Table>(&b);
            return t && t->packed;
        });
        ASSERT_NE(coefficientRow, d.blocks.end());
        EXPECT_EQ(std::get<results::Table>(*coefficientRow).rows.at(0).label, c.label);
        // The notes are numbered from 1 in the document and from 0 in the vector.
        for (size_t i = 0; i < r.shown.notes.size(); ++i)
            EXPECT_EQ(d.text("Lbnote" + std::to_string(i + 1)), r.shown.notes[i]);
        EXPECT_TRUE(d.button(c.chain->printItems.name).enabled);
        // The item list can be printed even without a coefficient, because the items have been
        // analysed; the summary has nothing to state then.
        EXPECT_EQ(d.button(c.chain->printSummary.name).enabled, !c.coefficient.empty());
        if (c.coefficient.empty()) {
            // Reads the questionnaire's result directly, so a case without a coefficient has to
            // use scaleAnalysisChain; a test's reason would have to be taken from its own result.
            EXPECT_EQ(d.text("Lbverdict"), r.scale->why);
            EXPECT_EQ(d.cell("Lbcoef").why, r.scale->why);
        } else {
            EXPECT_EQ(d.text("Lbverdict"), r.shown.verdict);
            ValueArray dta;
            results::handOver(d, d.button(c.chain->printSummary.name).print(), dta);
            EXPECT_TRUE(dta.text(item_analysis_slot::Coefficient) == c.coefficient);
        }
    }
}

TEST(ItemAnalysisChain, AnswerColumnsAndTheirRules) {
    const ItemAnalysisChain& t = testAnalysisChain();
    const ItemAnalysisChain& q = scaleAnalysisChain();
    EXPECT_EQ(t.code, 207);
    EXPECT_EQ(q.code, 208);
    const auto cols = answerColumns(q, 12);
    ASSERT_EQ(cols.size(), 12u);
    EXPECT_EQ(cols[11].field, "a12");
    EXPECT_EQ(cols[11].header, "ข้อ 12");
    EXPECT_EQ(cols[11].low, 1);
    EXPECT_EQ(cols[11].high, 5);
    EXPECT_EQ(answerColumns(t, 100).back().field, "a100");
    const auto fresh = chain::newRowValues(q.entry.grids[0]);
    // A new questionnaire row gets values for all 100 answer columns, however many are shown. Its
    // 3 is the middle of the scale, as 0 would lie outside 1 to 5.
    ASSERT_EQ(fresh.size(), 100u);
    EXPECT_EQ(fresh.back(), (std::pair<std::string, Value>{"a100", Value{std::int64_t{3}}}));
    EXPECT_TRUE(chain::newRowValues(t.entry.grids[0]).empty());  // 0 is what a new row has
    const auto shown = chain::columnsOf(t.entry.grids[0], 20);
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown[19].field, "a20");
    EXPECT_EQ(shown[19].header, "ข้อ 20");
    // Asking for more items than there are columns is cut down to the 100 that exist and is not an
    // error.
    EXPECT_EQ(chain::columnsOf(t.entry.grids[0], 500).size(), 100u);
}

TEST(ItemAnalysisChain, PrintedLines) {
    const TestAnalysis a = analyseTest(byItem(kHelpTest));
    //                     item  H    L    p     r     p all rpb  difficulty  discr  conclusion
    const std::string want = "   1    3    1  0.67  0.67  0.80" + formatNumber(a.items[0].rpb.value, 6, 2) +
                             padRight("ค่อนข้างง่าย", 12) + padRight("ดีมาก", 6) + padRight("ใช้ได้", 8);
    EXPECT_EQ(testItemLine(a.items[0]), want);
    EXPECT_EQ(textWidth(testItemLine(a.items[0])), kTestLineWidth);
    const ScaleAnalysis s = analyseScale(byItem(kHelpScale));
    // The line has 4 columns for the number, four values of 7 and 9 for the conclusion, 41 in
    // total. Item 5 is used because it has a negative value and the longest conclusion in the
    // example.
    EXPECT_EQ(scaleItemLine(s.items[4]), "   5   3.17   1.17  -0.16   0.95" + padRight("กลับคะแนน", 9));
    EXPECT_EQ(textWidth(scaleItemLine(s.items[4])), kScaleLineWidth);
}
