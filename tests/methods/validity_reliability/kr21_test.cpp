/*
 * Checks computeKr21 against figures worked by hand, against a second computation done in floating
 * point, and on classes too small to have a variance. Scores and the full score k go in; the
 * result comes back with its sums, mean, variance, r_tt and band. The tests compare both the raw
 * doubles and the two-decimal texts made from them. The failure test depends on which failure
 * handler is installed at each call: one that continues yields a result not marked computed,
 * otherwise the call throws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/format.h"
#include "methods/validity_reliability/kr21.h"
#include "support/failures.h"

using namespace quelt;

namespace {

using Scores = std::vector<std::int64_t>;

// Eight positions with two decimals hold at most 99999.99. A variance of 300000.00 needs nine, so
// the text becomes eight asterisks.
std::string shown(double v) { return trimmed(formatNumber(v, 8, 2)); }

}  // namespace

TEST(Kr21, WorkedExamples) {
    struct Case {
        const char* what;
        int k;
        Scores scores;
        const char* mean;
        const char* variance;
        const char* rtt;
        Band band;
    };
    // Equal scores make S² zero and a full score of 1 makes k − 1 zero. Either would leave a zero
    // divisor, so r_tt is set to 0 and the result still counts as computed. Nothing clamps r_tt:
    // 5.20 and 0.20 with k = 10 give (2 − 24.96) / 1.8 = −12.76.
    const Case cases[] = {
        {"high", 10, {2, 4, 6, 8, 10}, "6.00", "10.00", "0.84", Band::High},
        {"rather high", 20, {10, 12, 14, 16, 18}, "14.00", "10.00", "0.61", Band::RatherHigh},
        {"no lower bound", 10, {5, 5, 5, 5, 6}, "5.20", "0.20", "-12.76", Band::Low},
        {"all scores equal", 10, Scores(5, 7), "7.00", "0.00", "0.00", Band::Low},
        {"full score of 1", 1, {0, 1, 1, 0, 1}, "0.60", "0.30", "0.00", Band::Low},
        {"variance of six digits overflows", 1000, {0, 1000, 0, 1000, 0}, "400.00", "********", "1.00", Band::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Kr21Result r = computeKr21(c.scores, c.k);
        ASSERT_TRUE(r.computed);
        EXPECT_EQ(shown(r.mean), c.mean);
        EXPECT_EQ(shown(r.variance), c.variance);
        EXPECT_EQ(shown(r.rtt), c.rtt);
        EXPECT_EQ(r.band, c.band);
    }
}

TEST(Kr21, IntermediateValues) {
    // k = 10, scores 2..10: M = 6, S² = (5·220 − 900) / 20 = 10,
    // r_tt = (100 − 6·4) / (10·9) = 76 / 90.
    const Kr21Result r = computeKr21({2, 4, 6, 8, 10}, 10);
    EXPECT_EQ(r.n, 5);
    EXPECT_EQ(r.k, 10);
    EXPECT_EQ(r.sumX, 30);
    EXPECT_EQ(r.sumXSq, 220);
    // The spread is n·ΣX² − (ΣX)² = 5·220 − 900, kept as a whole number before the division by n(n
    // − 1) = 20.
    EXPECT_EQ(r.spread, 200);
    EXPECT_DOUBLE_EQ(r.mean, 6.0);
    EXPECT_DOUBLE_EQ(r.variance, 10.0);
    EXPECT_DOUBLE_EQ(r.numerator, 76.0);
    EXPECT_DOUBLE_EQ(r.denominator, 90.0);
    EXPECT_DOUBLE_EQ(r.rtt, 76.0 / 90.0);
}

TEST(Kr21, CoefficientOnABoundGetsTheVerdictAbove) {
    // k = 5, scores 0, 0, 2, 3, 4: M = 1.8, S² = 3.2, r_tt = (16 − 5.76) / 12.8 = 0.8
    // exactly, which the floating-point division alone gives as 0.7999999999999998.
    // k = 3, scores 0, 0, 1, 2, 2: r_tt = 0.5 exactly.
    struct Case {
        int k;
        Scores scores;
        double rtt;
        Band band;
    };
    const Case cases[] = {
        {5, {0, 0, 2, 3, 4}, 0.80, Band::High},
        {5, {1, 1, 1, 1, 5}, 0.80, Band::High},
        {3, {0, 0, 1, 2, 2}, 0.50, Band::RatherHigh},
    };
    for (const Case& c : cases) {
        const Kr21Result r = computeKr21(c.scores, c.k);
        // Compared exactly, not within a tolerance: a value one rounding step below 0.8 would drop
        // to the band beneath.
        EXPECT_EQ(r.rtt, c.rtt) << c.k;
        EXPECT_EQ(r.band, c.band) << c.k;
        EXPECT_EQ(bandOf(r.rtt), c.band) << c.k;
    }
}

TEST(Kr21, AgreesWithTwoPassComputationOnRandomClasses) {
    std::mt19937_64 gen(3500205);
    for (int round = 0; round < 300; ++round) {
        // Round 0 is fixed at 10000 scores and k = 1000 so that the largest sums are tried on each
        // run. The other rounds start at k = 2, because the reference divides by k − 1.
        const int n = round == 0 ? 10000 : std::uniform_int_distribution<int>(5, 400)(gen);
        const int k = round == 0 ? 1000 : std::uniform_int_distribution<int>(2, 1000)(gen);
        // Classes from bunched (low S², very negative r_tt) to spread over the range.
        const int centre = std::uniform_int_distribution<int>(0, k)(gen);
        const int width = std::uniform_int_distribution<int>(0, k)(gen);
        std::uniform_int_distribution<int> off(-width, width);
        Scores scores;
        for (int i = 0; i < n; ++i) scores.push_back(std::clamp(centre + off(gen), 0, k));

        double m = 0;
        for (auto x : scores) m += static_cast<double>(x);
        m /= n;
        double q = 0;
        for (auto x : scores) q += (static_cast<double>(x) - m) * (static_cast<double>(x) - m);
        const double s2 = q / (n - 1);
        // A width of 0, or clamping to one end, can make the scores equal; the reference formula
        // would then divide by zero.
        if (s2 == 0) continue;
        const double ref = static_cast<double>(k) / (k - 1) * (1 - m * (k - m) / (k * s2));

        SCOPED_TRACE("round " + std::to_string(round) + ", n " + std::to_string(n) + ", k " + std::to_string(k));
        const Kr21Result r = computeKr21(scores, k);
        ASSERT_TRUE(r.computed);
        EXPECT_NEAR(r.mean, m, 1e-9 * k);
        EXPECT_NEAR(r.variance, s2, 1e-9 * std::max(1.0, s2));
        EXPECT_NEAR(r.rtt, ref, 1e-9 * std::max(1.0, std::fabs(ref)));
        // Within 1e-9 of a bound, rounding in the reference may put it on the other side, so its
        // band proves nothing there.
        if (std::fabs(ref - 0.5) > 1e-9 && std::fabs(ref - 0.8) > 1e-9) {
            EXPECT_EQ(r.band, bandOf(ref));
        }
    }
}

TEST(Kr21, FewerThanTwoStudentsAreAFailure) {
    struct Case {
        const char* what;
        Scores scores;
        double mean;
    };
    const Case cases[] = {{"one student", {7}, 7.0}, {"no student", {}, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so each case begins with an empty list and the former handler
        // returns afterwards.
        test::LetFailuresThrough through;
        const Kr21Result r = computeKr21(c.scores, 10);
        ASSERT_EQ(through.seen.size(), 1u);
        EXPECT_EQ(through.seen[0].number, failno::Computation);
        EXPECT_FALSE(through.seen[0].text.empty());
        EXPECT_FALSE(r.computed);
        EXPECT_EQ(r.mean, c.mean);
        EXPECT_EQ(r.variance, 0.0);
        EXPECT_EQ(r.rtt, 0.0);
    }
    // Must stay outside the scope of a LetFailuresThrough, whose Continue reply would let the call
    // return instead of throwing.
    EXPECT_THROW(computeKr21({3}, 10), OperationAbandoned);
    // Equal scores are no failure: r_tt is 0.
    test::LetFailuresThrough through;
    EXPECT_TRUE(computeKr21(Scores(5, 3), 10).computed);
    EXPECT_TRUE(through.seen.empty());
}
