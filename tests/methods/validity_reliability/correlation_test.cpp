/*
 * Checks the correlation and split-half computations, the bands their coefficients fall in, and
 * the texts shown for them. Results are compared with hand-worked classes of five and, on random
 * classes, with a separate two-pass calculation. The split-half coefficient is derived from the
 * correlation of the two parts, so errors in the first carry into the second. Failures are
 * collected by a handler object that must be alive during the call; with none, split-half ends in
 * an exception.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "methods/validity_reliability/correlation.h"
#include "methods/validity_reliability/kr21.h"
#include "support/failures.h"

using namespace quelt;

namespace {

using Scores = std::vector<std::int64_t>;
// Sum 15, sum of squares 55. A second list that reorders these five scores has the same sums, so r
// = (5·ΣXY − 225) / 50 and only ΣXY has to be worked out: 52 gives 0.70, 40 gives −0.50.
const Scores kOneToFive{1, 2, 3, 4, 5};

// Two-pass textbook value, from the deviations about the means.
double referenceR(const Scores& x, const Scores& y) {
    // Shares no code with the function under test. A list of equal scores makes sxx or syy zero,
    // and the result is then 0/0, which is not finite; callers must check for that.
    const double n = static_cast<double>(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) mx += static_cast<double>(x[i]), my += static_cast<double>(y[i]);
    mx /= n, my /= n;
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double dx = static_cast<double>(x[i]) - mx, dy = static_cast<double>(y[i]) - my;
        sxy += dx * dy, sxx += dx * dx, syy += dy * dy;
    }
    return sxy / std::sqrt(sxx * syy);
}

}  // namespace

TEST(Pearson, SumsNumeratorAndDenominator) {
    // ΣXY = 1 + 6 + 12 + 20 + 10 = 49; 5·49 − 15·15 = 20; sqrt(50 · 50) = 50.
    const PearsonResult p = computePearson(kOneToFive, {1, 3, 4, 5, 2});
    EXPECT_EQ(p.n, 5);
    EXPECT_EQ(p.sumX, 15);
    EXPECT_EQ(p.sumY, 15);
    EXPECT_EQ(p.sumXSq, 55);
    EXPECT_EQ(p.sumYSq, 55);
    EXPECT_EQ(p.sumXY, 49);
    // A spread is n·Σx² − (Σx)², here 5·55 − 15² = 50. It is zero exactly when all scores are
    // equal.
    EXPECT_EQ(p.spreadX, 50);
    EXPECT_EQ(p.spreadY, 50);
    EXPECT_EQ(p.numerator, 20);
    EXPECT_DOUBLE_EQ(p.denominator, 50.0);
    EXPECT_DOUBLE_EQ(p.r, 0.4);
}

TEST(Pearson, WorkedExamplesWithTheirVerdicts) {
    struct Case {
        const char* what;
        Scores x, y;
        const char* shown;
        Band band;
    };
    // Doubling or shifting a list leaves r at 1. With a constant list a spread is zero, as 5·500 −
    // 50² = 0 for five tens, and the expected outcome is a coefficient of 0.00 in the low band,
    // not a failure.
    const Case cases[] = {
        {"second score twice the first", kOneToFive, {2, 4, 6, 8, 10}, "1.00", Band::High},
        {"second scores reversed", kOneToFive, {5, 4, 3, 2, 1}, "-1.00", Band::Low},
        {"every second score 10", kOneToFive, Scores(5, 10), "0.00", Band::Low},
        {"every first score 7", Scores(5, 7), kOneToFive, "0.00", Band::Low},
        {"form B one point higher", {10, 12, 14, 16, 18}, {11, 13, 15, 17, 19}, "1.00", Band::High},
        {"no score typed yet", Scores(30, 0), Scores(30, 0), "0.00", Band::Low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PearsonResult p = computePearson(c.x, c.y);
        EXPECT_EQ(coefficientText(p.r), c.shown);
        EXPECT_EQ(bandOf(p.r), c.band);
    }
}

// Split-half steps up the unrounded r_hh, so its r_tt follows the reference too.
TEST(Pearson, AgreesWithTwoPassComputationOnRandomClasses) {
    // The fixed seed repeats the same classes on each run with the same standard library, so a
    // round named in a failure trace can be reproduced.
    std::mt19937_64 gen(3200202);
    for (int round = 0; round < 300; ++round) {
        // Round 0 is the large case: with 10000 scores up to 1000 a spread can reach 2.5e13, and
        // the product of two such spreads no longer fits a 64-bit integer.
        const int n = round == 0 ? 10000 : std::uniform_int_distribution<int>(5, 400)(gen);
        const int full = round == 0 ? 1000 : std::uniform_int_distribution<int>(2, 1000)(gen);
        // From unrelated scores to scores that follow the first closely, either way round.
        const double follow = std::uniform_real_distribution<double>(-1, 1)(gen);
        std::uniform_int_distribution<int> score(0, full);
        Scores x, y;
        for (int i = 0; i < n; ++i) {
            const int a = score(gen);
            // For a negative follow, a − full is zero or less, so the product is not negative:
            // follow −1, full 10 and a 3 give 7. The two weights add up to 1, which keeps b within
            // 0 to full apart from rounding.
            const double b = follow * (follow > 0 ? a : a - full) + (1 - std::fabs(follow)) * score(gen);
            x.push_back(a);
            y.push_back(std::clamp<std::int64_t>(std::llround(std::fabs(b)), 0, full));
        }
        const double ref = referenceR(x, y);
        // Small classes with a low full score can come out all equal, and the reference has no
        // value for them.
        if (!std::isfinite(ref)) continue;
        SCOPED_TRACE("round " + std::to_string(round) + ", n " + std::to_string(n));
        const PearsonResult p = computePearson(x, y);
        EXPECT_NEAR(p.r, ref, 1e-12);
        // The step-up divides by 1 + r, so its slope is 2/(1 + r)², already 200 at −0.9. Closer to
        // −1, rounding in r would swamp the tolerance, and at −1 the step-up fails.
        if (ref > -0.9) {
            EXPECT_NEAR(computeSplitHalf(x, y).rtt, 2 * ref / (1 + ref), 1e-11);
        }
        std::int64_t sumXY = 0, sumYSq = 0;
        for (int i = 0; i < n; ++i) sumXY += x[i] * y[i], sumYSq += y[i] * y[i];
        EXPECT_EQ(p.sumXY, sumXY);
        EXPECT_EQ(p.sumYSq, sumYSq);
    }
}

TEST(Pearson, ListsOfDifferentLengthsAreAFailure) {
    // Must be declared before the call: it records the failure and lets the function return, so
    // the zero coefficient can be examined.
    test::LetFailuresThrough through;
    const PearsonResult p = computePearson(kOneToFive, {1, 2, 3});
    ASSERT_EQ(through.seen.size(), 1u);
    EXPECT_EQ(through.seen[0].number, failno::Computation);
    EXPECT_EQ(p.r, 0.0);
}

TEST(Verdicts, BandsOnTheUnroundedCoefficient) {
    struct Case {
        double value;
        const char* shown;
        Band band;
    };
    // The band comes from the value, not its text: 0.4996 reads 0.50 yet stays low. Limits belong
    // to the upper band, a negative that rounds to zero loses its sign, and −123456 is shown as
    // asterisks.
    const Case cases[] = {
        {0.4996, "0.50", Band::Low}, {0.50, "0.50", Band::RatherHigh}, {0.7996, "0.80", Band::RatherHigh},
        {0.80, "0.80", Band::High},  {1.0, "1.00", Band::High},        {-0.9, "-0.90", Band::Low},
        {-0.004, "0.00", Band::Low}, {-12.7556, "-12.76", Band::Low},  {-123456.0, "********", Band::Low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(coefficientText(c.value), c.shown);
        EXPECT_EQ(bandOf(c.value), c.band);
    }
}

TEST(Verdicts, EachMethodHasItsTextForEachLevel) {
    struct Case {
        const VerdictTexts& texts;
        double value;
        const char* text;
    };
    // 0.3, 0.6 and 0.9 lie one in each band, whose limits are 0.50 and 0.80.
    const Case cases[] = {
        {correlationVerdicts(), 0.3, "สัมประสิทธิ์สหสัมพันธ์ มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ"},
        {correlationVerdicts(), 0.6, "สัมประสิทธิ์สหสัมพันธ์ มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง"},
        {correlationVerdicts(), 0.9, "สัมประสิทธิ์สหสัมพันธ์ มีค่าสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง"},
        {splitHalfVerdicts(), 0.3, "สัมประสิทธิ์สหสัมพันธ์เต็มฉบับ มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ"},
        {splitHalfVerdicts(), 0.6, "สัมประสิทธิ์สหสัมพันธ์เต็มฉบับ มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง"},
        {splitHalfVerdicts(), 0.9, "สัมประสิทธิ์สหสัมพันธ์เต็มฉบับ มีค่าสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง"},
        {kr21Verdicts(), 0.3, "ค่าความเชื่อมั่นตามสูตร KR-21 มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ"},
        {kr21Verdicts(), 0.6, "ค่าความเชื่อมั่นตามสูตร KR-21 มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง"},
        {kr21Verdicts(), 0.9, "ค่าความเชื่อมั่นตามสูตร KR-21 แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.texts.textFor(c.value), c.text) << c.value;
}

TEST(SplitHalf, WorkedExamples) {
    struct Case {
        const char* what;
        Scores y;
        const char* rhh;
        const char* rtt;
        Band band;
    };
    // r_tt = 2·r_hh / (1 + r_hh): 0.8 / 1.4 = 0.57 and −1 / 0.5 = −2. The band is that of r_tt, so
    // a low half can belong to a rather high whole. Equal second scores give zero and still count
    // as computed.
    const Case cases[] = {
        {"half low, whole rather high", {1, 3, 4, 5, 2}, "0.40", "0.57", Band::RatherHigh},
        {"half rather high, whole high", {1, 2, 4, 5, 3}, "0.70", "0.82", Band::High},
        {"parts agree", {1, 2, 3, 4, 5}, "1.00", "1.00", Band::High},
        {"negative: the step-up lies below", {3, 4, 5, 1, 2}, "-0.50", "-2.00", Band::Low},
        {"all second-part scores equal", Scores(5, 4), "0.00", "0.00", Band::Low},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SplitHalfResult s = computeSplitHalf(kOneToFive, c.y);
        ASSERT_TRUE(s.computed);
        EXPECT_EQ(coefficientText(s.rhh), c.rhh);
        EXPECT_EQ(coefficientText(s.rtt), c.rtt);
        EXPECT_EQ(s.band, c.band);
    }
}

TEST(SplitHalf, PartsOnADescendingLineCannotBeSteppedUp) {
    // r_hh = −1 exactly, also for a large class where the square root is rounded.
    std::mt19937_64 gen(3400204);
    // Scores from 0 to 1000 keep 1000 − x in the same range. Both lists then have the same spread
    // and the numerator is its negative.
    std::uniform_int_distribution<int> score(0, 1000);
    Scores bigX, bigY;
    for (int i = 0; i < 10000; ++i) {
        bigX.push_back(score(gen));
        bigY.push_back(1000 - bigX.back());
    }
    struct Case {
        const char* what;
        Scores x, y;
    };
    const Case cases[] = {
        {"five students reversed", kOneToFive, {5, 4, 3, 2, 1}},
        {"10000 students, second part = 1000 − first part", bigX, bigY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::LetFailuresThrough through;
        const SplitHalfResult s = computeSplitHalf(c.x, c.y);
        ASSERT_EQ(through.seen.size(), 1u);
        EXPECT_EQ(through.seen[0].number, failno::Computation);
        EXPECT_FALSE(s.computed);
        // Compared exactly, because 1 + r_hh must be zero for the division to be recognised as
        // impossible. The half coefficient is still reported while r_tt stays 0.
        EXPECT_EQ(s.rhh, -1.0);
        EXPECT_EQ(s.rtt, 0.0);
    }
    // One student off the line: a coefficient just above −1 steps up to a large negative.
    bigY[0] = bigY[0] == 0 ? 1 : bigY[0] - 1;
    {
        // The block ends this handler's life before the last check, which needs none in place. A
        // result below −1000 means 1 + r_hh is under about 0.002 and was still accepted.
        test::LetFailuresThrough through;
        const SplitHalfResult near = computeSplitHalf(bigX, bigY);
        EXPECT_TRUE(through.seen.empty());
        EXPECT_TRUE(near.computed);
        EXPECT_LT(near.rtt, -1000.0);
    }
    // Without a handler the operation is abandoned.
    EXPECT_THROW(computeSplitHalf(kOneToFive, {5, 4, 3, 2, 1}), OperationAbandoned);
}
