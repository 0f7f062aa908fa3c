/*
 * Tests the t statistic for two independent groups, from raw scores to verdict marker. Hand-worked
 * groups fix the sums, means, variances and t, and a second computation with Boost checks t on
 * random groups. That t divides by the unpooled standard error, while its degrees of freedom are
 * n1 + n2 - 2. Two tests hand the results on to lookupCritical and decideTwoTailed with table_t
 * from a new dataset, so they also tie the critical row and the marker to computeIndependentT. The
 * last test covers input from which no t can be had.
 */
#include <gtest/gtest.h>

#include "support/failures.h"

#include <algorithm>
#include <boost/math/statistics/univariate_statistics.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "data/critical_t.h"
#include "data/database.h"
#include "data/failure.h"
#include "data/table.h"
#include "core/format.h"
#include "methods/experimental/independent_t.h"
#include "../../data/test_db.h"

using namespace quelt;
using quelt::test::LetFailuresThrough;

namespace {

using Scores = std::vector<std::int64_t>;

// The last test searches the no-spread failure text for both of these strings.
const TestWording kWording{"คะแนนก่อนเรียน", "กลุ่มควบคุมและกลุ่มทดลอง"};

// The upper end is included when a step lands on it: range(10, 18, 2) gives 10, 12, 14, 16, 18.
// With from above to the group is empty; the step has to be positive for the loop to end.
Scores range(int from, int to, int step = 1) {
    Scores s;
    for (int x = from; x <= to; x += step) s.push_back(x);
    return s;
}

// The worked example: a group of 5 (mean 14, S.D. 3.16) and a group of 10 (mean 21,
// S.D. 6.06).
const Scores kFive = range(10, 18, 2);
const Scores kTen = range(12, 30, 2);

// Welch's t statistic of a minus b from Boost's means and sample variances.
double welch(const Scores& a, const Scores& b) {
    std::vector<double> x(a.begin(), a.end()), y(b.begin(), b.end());
    const auto [ma, va] = boost::math::statistics::mean_and_sample_variance(x);
    const auto [mb, vb] = boost::math::statistics::mean_and_sample_variance(y);
    // Each variance is divided by its own group's size and nothing is pooled. When neither group
    // varies this is 0/0 or x/0, so the result is nan or infinite and the caller has to test for
    // it.
    return (ma - mb) / std::sqrt(va / static_cast<double>(x.size()) + vb / static_cast<double>(y.size()));
}

}  // namespace

TEST(IndependentT, WorkedExampleInBothDirections) {
    const double exact = 7 * std::sqrt(3.0 / 17);  // 7 / sqrt((110/3)/10 + 10/5)
    const IndependentTResult e = computeIndependentT(kFive, kTen, Difference::SecondMinusFirst, kWording);
    ASSERT_TRUE(e.computed);
    EXPECT_EQ(e.first.n, 5);
    EXPECT_EQ(e.first.sum, 70);
    EXPECT_EQ(e.first.sumSq, 1020);
    EXPECT_EQ(e.second.n, 10);
    EXPECT_EQ(e.second.sum, 210);
    EXPECT_EQ(e.second.sumSq, 4740);
    EXPECT_DOUBLE_EQ(e.first.mean, 14.0);
    EXPECT_DOUBLE_EQ(e.second.mean, 21.0);
    // Sample variances, divided by n - 1: (1020 - 70 * 70 / 5) / 4 = 10 and (4740 - 210 * 210 /
    // 10) / 9 = 110/3.
    EXPECT_DOUBLE_EQ(e.first.variance, 10.0);
    EXPECT_DOUBLE_EQ(e.second.variance, 110.0 / 3);
    EXPECT_EQ(formatNumber(e.first.sd, 8, 2), "    3.16");
    EXPECT_EQ(formatNumber(e.second.sd, 8, 2), "    6.06");
    EXPECT_NEAR(e.t, exact, 1e-12);
    EXPECT_EQ(formatNumber(e.t, 8, 2), "    2.94");
    // 5 + 10 - 2. Welch's own approximation would give about 12.9 for these groups, so this pins
    // the plain count.
    EXPECT_EQ(e.df, 13);

    // The same groups as boys and girls: the first minus the second.
    const IndependentTResult m = computeIndependentT(kFive, kTen, Difference::FirstMinusSecond, kWording);
    ASSERT_TRUE(m.computed);
    // Compared exactly, without a tolerance: the direction may change the sign of t and nothing
    // else.
    EXPECT_EQ(m.t, -e.t);
    EXPECT_EQ(formatNumber(m.t, 8, 2), "   -2.94");
    EXPECT_EQ(m.df, 13);
}

TEST(IndependentT, DegreesOfFreedomChooseTheCriticalRow) {
    test::TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table tableT(db, "table_t");
    struct Case {
        int n1, n2, df, record;
        const char *label05, *label01;
    };
    // Up to 120 the record number equals df and the label shows it, while df 121 lands on the row
    // labelled inf. The sizes 60 and 62 come in both orders and have to reach the same row.
    const Case cases[] = {
        {5, 5, 8, 8, "(.05,8)", "(.01,8)"},
        {60, 62, 120, 120, "(.05,120)", "(.01,120)"},
        {61, 62, 121, 121, "(.05,inf)", "(.01,inf)"},
        {62, 60, 120, 120, "(.05,120)", "(.01,120)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n1) + " and " + std::to_string(c.n2));
        const IndependentTResult r =
            computeIndependentT(range(1, c.n1), range(3, c.n2 + 2), Difference::SecondMinusFirst, kWording);
        EXPECT_EQ(r.df, c.df);
        const CriticalValues cv = lookupCritical(tableT, r.df, Tail::Two);
        EXPECT_EQ(cv.record, c.record);
        EXPECT_EQ(cv.label05, c.label05);
        EXPECT_EQ(cv.label01, c.label01);
    }
}

TEST(IndependentT, NegativeTIsJudgedByItsSize) {
    test::TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    Table tableT(db, "table_t");
    // Two groups of 5 with variance 10 each: t = the difference of the means / 2, df 8
    // (2.306 and 3.355). The worked example has df 13 (2.160 and 3.012).
    struct Case {
        Scores a, b;
        double t;
        const char* marker;
    };
    // Means 21, 19 and 15 against 14 give 7/2, 5/2 and 1/2: above 3.355, between the two limits,
    // and below 2.306. The last case, 2.94, lies between 2.160 and 3.012. The .05 marker carries a
    // trailing blank, so markers are two characters wide.
    const Case cases[] = {
        {range(17, 25, 2), kFive, 3.5, "**"},
        {range(15, 23, 2), kFive, 2.5, "* "},
        {range(11, 19, 2), kFive, 0.5, "NS"},
        {kTen, kFive, 7 * std::sqrt(3.0 / 17), "* "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        for (const double sign : {1.0, -1.0}) {
            // The negative t comes from swapping the groups while the direction stays the same, so
            // the verdict is tried on a computed t and not on a negated number.
            const IndependentTResult r = sign > 0
                                             ? computeIndependentT(c.a, c.b, Difference::FirstMinusSecond, kWording)
                                             : computeIndependentT(c.b, c.a, Difference::FirstMinusSecond, kWording);
            ASSERT_TRUE(r.computed);
            EXPECT_NEAR(r.t, sign * c.t, 1e-12);
            EXPECT_EQ(decideTwoTailed(r.t, lookupCritical(tableT, r.df, Tail::Two)), c.marker);
        }
    }
}

TEST(IndependentT, AgreesWithWelchStatisticOnRandomGroups) {
    // The fixed seed repeats the same rounds on a given standard library, so a failing round can
    // be run again.
    std::mt19937_64 gen(5240002);
    for (int round = 0; round < 300; ++round) {
        const bool large = round < 2;
        // The first two rounds set 10000 scores against 37 and 38, the most lopsided sizes and the
        // largest sums in the test.
        const int n1 = large ? 10000 : std::uniform_int_distribution<int>(5, 400)(gen);
        const int n2 = large ? 37 + round : std::uniform_int_distribution<int>(5, 400)(gen);
        const int full = large ? 1000 : std::uniform_int_distribution<int>(1, 1000)(gen);
        // The second group is better, worse or much the same.
        const int shift = std::uniform_int_distribution<int>(-full / 3, full / 3)(gen);
        std::uniform_int_distribution<int> score(0, full);
        Scores a, b;
        for (int i = 0; i < n1; ++i) a.push_back(score(gen));
        // Halving the score narrows the second group's spread, so the variances differ as well as
        // the means. The clamp keeps the shifted score within 0..full; for example full 100, score
        // 90 and shift 33 give 45 + 25 + 33 = 103, stored as 100.
        for (int i = 0; i < n2; ++i) b.push_back(std::clamp(score(gen) / 2 + full / 4 + shift, 0, full));
        // b comes first because the result below is asked for as second minus first.
        const double ref = welch(b, a);
        if (!std::isfinite(ref)) continue;  // no spread at all: its own test
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n1) + " and " + std::to_string(n2));
        const IndependentTResult r = computeIndependentT(a, b, Difference::SecondMinusFirst, kWording);
        ASSERT_TRUE(r.computed);
        EXPECT_EQ(r.df, n1 + n2 - 2);
        // The tolerance is absolute for small t and relative above 1, as rounding error grows with
        // the size of t.
        EXPECT_NEAR(r.t, ref, 1e-9 * std::max(1.0, std::fabs(ref)));
        EXPECT_EQ(computeIndependentT(a, b, Difference::FirstMinusSecond, kWording).t, -r.t);
        std::vector<double> x(a.begin(), a.end());
        const auto [mean, var] = boost::math::statistics::mean_and_sample_variance(x);
        EXPECT_NEAR(r.first.mean, mean, 1e-9 * full);
        EXPECT_NEAR(r.first.sd, std::sqrt(var), 1e-9 * full);
    }
}

TEST(IndependentT, NoSpreadInBothGroupsOrTooFewStudentsCannotGiveT) {
    struct Case {
        const char* what;
        Scores a, b;
        bool noSpread;
    };
    // Scores(30, 0) with parentheses is thirty zeros, whereas {4} with braces is a group holding
    // the single score 4.
    const Case cases[] = {
        {"no score typed yet", Scores(30, 0), Scores(25, 0), true},
        {"each group the same score, the groups apart", Scores(5, 9), Scores(8, 4), true},
        {"one student in a group", {4}, {3, 5, 9, 1, 2}, false},
        {"an empty group", {}, {3, 5, 9, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so that seen holds the failures of that case alone.
        LetFailuresThrough through;
        const IndependentTResult r = computeIndependentT(c.a, c.b, Difference::SecondMinusFirst, kWording);
        ASSERT_EQ(through.seen.size(), 1u);
        EXPECT_EQ(through.seen[0].number, failno::Computation);
        EXPECT_FALSE(r.computed);
        EXPECT_EQ(r.t, 0.0);
        // df is filled in even though t is not: the empty group gives 0 + 5 - 2 = 3.
        EXPECT_EQ(r.df, static_cast<int>(c.a.size() + c.b.size()) - 2);
        EXPECT_EQ(r.first.n, static_cast<int>(c.a.size()));
        // One score has no sample variance and an empty group has no mean, yet these fields must
        // stay finite numbers.
        for (double v : {r.first.mean, r.first.sd, r.second.mean, r.second.sd}) EXPECT_TRUE(std::isfinite(v));
        if (c.noSpread) {
            EXPECT_EQ(through.seen[0].text, noSpreadText(kWording));
            EXPECT_NE(through.seen[0].text.find(kWording.scores), std::string::npos);
            EXPECT_NE(through.seen[0].text.find(kWording.groups), std::string::npos);
        }
    }
    // Spread in one group is enough.
    LetFailuresThrough through;
    const IndependentTResult one = computeIndependentT(Scores(5, 9), kFive, Difference::SecondMinusFirst, kWording);
    EXPECT_TRUE(through.seen.empty());
    ASSERT_TRUE(one.computed);
    EXPECT_EQ(one.first.sd, 0.0);
    // The first group adds 0/5 and the second 10/5 under the root, so t = 5 / sqrt(2), about 3.54.
    EXPECT_DOUBLE_EQ(one.t, (14.0 - 9.0) / std::sqrt(2.0));
    // Without a handler the operation is abandoned.
    setFailureHandler(through.previous);
    EXPECT_THROW(computeIndependentT(Scores(5, 7), Scores(6, 7), Difference::FirstMinusSecond, kWording),
                 OperationAbandoned);
}
