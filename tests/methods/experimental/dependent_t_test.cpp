/*
 * Checks computeDependentT, which compares two scores of the same students through their
 * differences. A worked example and its swapped form fix the exact values, and random classes are
 * set against a separate computation from the deviations about the means. The last tests cover
 * input for which t cannot be computed, where the function reports a failure through a handler or
 * throws when there is none, and equal scores in one test, which still allow a t.
 */
#include <gtest/gtest.h>

#include "support/failures.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "data/critical_t.h"
#include "data/failure.h"
#include "methods/experimental/dependent_t.h"

using namespace quelt;
using quelt::test::LetFailuresThrough;

namespace {

using Scores = std::vector<std::int64_t>;

// Two-pass textbook values, from the deviations about the means.
struct Reference {
    double mean1, mean2, sd1, sd2, t;
};

// Finds the means in a first pass and the squared deviations in a second, so it shares no running
// sums with the function tested. With one student or equal differences the division by zero gives
// an infinite t or NaN, which the caller must filter out.
Reference reference(const Scores& pre, const Scores& post) {
    const double n = static_cast<double>(pre.size());
    double m1 = 0, m2 = 0, md = 0;
    for (size_t i = 0; i < pre.size(); ++i) {
        m1 += static_cast<double>(pre[i]);
        m2 += static_cast<double>(post[i]);
        md += static_cast<double>(post[i] - pre[i]);
    }
    m1 /= n, m2 /= n, md /= n;
    double q1 = 0, q2 = 0, qd = 0;
    for (size_t i = 0; i < pre.size(); ++i) {
        const double d = static_cast<double>(post[i] - pre[i]);
        q1 += std::pow(static_cast<double>(pre[i]) - m1, 2);
        q2 += std::pow(static_cast<double>(post[i]) - m2, 2);
        qd += std::pow(d - md, 2);
    }
    const double sdD = std::sqrt(qd / (n - 1));
    return {m1, m2, std::sqrt(q1 / (n - 1)), std::sqrt(q2 / (n - 1)), md / (sdD / std::sqrt(n))};
}

}  // namespace

TEST(DependentT, WorkedExampleOfFiveStudents) {
    // D = 3, 3, 1, 4, 1: ΣD = 12, ΣD² = 36, (5·36 - 144) / 4 = 9, t = 12 / 3.
    const DependentTResult r = computeDependentT({10, 12, 9, 14, 11}, {13, 15, 10, 18, 12});
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(r.n, 5);
    EXPECT_EQ(r.sumX1, 56);
    EXPECT_EQ(r.sumX2, 68);
    EXPECT_EQ(r.sumX1Sq, 642);
    EXPECT_EQ(r.sumX2Sq, 962);
    EXPECT_EQ(r.sumD, 12);
    EXPECT_EQ(r.sumDSq, 36);
    EXPECT_DOUBLE_EQ(r.mean1, 11.2);
    EXPECT_DOUBLE_EQ(r.mean2, 13.6);
    EXPECT_DOUBLE_EQ(r.sd1, std::sqrt(3.7));  // (5·642 - 56²) / 20
    EXPECT_DOUBLE_EQ(r.sd2, std::sqrt(9.3));  // (5·962 - 68²) / 20
    EXPECT_DOUBLE_EQ(r.t, 4.0);
    EXPECT_EQ(r.df, 4);
}

// Swapping the tests turns each difference round: ΣD becomes -12 while ΣD² stays 36, so t changes
// only its sign.
TEST(DependentT, PostTestLowerGivesNegativeTAndSameSizeSwapped) {
    const Scores pre{10, 12, 9, 14, 11}, post{13, 15, 10, 18, 12};
    const DependentTResult down = computeDependentT(post, pre);
    ASSERT_TRUE(down.computed);
    EXPECT_DOUBLE_EQ(down.t, -4.0);
    EXPECT_EQ(down.sumD, -12);
    EXPECT_EQ(down.sumDSq, 36);
}

TEST(DependentT, AgreesWithTwoPassComputationOnRandomClasses) {
    // The fixed seed gives the same classes on every run with a given library, so a failing round
    // can be repeated.
    std::mt19937_64 gen(5120001);
    for (int round = 0; round < 300; ++round) {
        // Round 0 is set to 10000 students and a full score of 1000, to try the large sums every
        // time and not by chance.
        const int n = round == 0 ? 10000 : std::uniform_int_distribution<int>(5, 400)(gen);
        const int full = round == 0 ? 1000 : std::uniform_int_distribution<int>(1, 1000)(gen);
        // Some classes improve, some fall back.
        const int shift = std::uniform_int_distribution<int>(-full / 4, full / 4)(gen);
        std::uniform_int_distribution<int> score(0, full);
        Scores pre, post;
        for (int i = 0; i < n; ++i) {
            const int x1 = score(gen);
            pre.push_back(x1);
            // For a full score of 1000 this moves a student by shift plus -166 to 167, and clamp
            // keeps the result a possible score.
            post.push_back(std::clamp(x1 + shift + score(gen) / 3 - full / 6, 0, full));
        }
        const Reference ref = reference(pre, post);
        // Happens with a full score of 1: shift and both quotients are 0, so post equals pre and
        // the reference t is 0 / 0.
        if (!std::isfinite(ref.t)) continue;  // every difference equal: its own test
        const DependentTResult r = computeDependentT(pre, post);
        SCOPED_TRACE("round " + std::to_string(round) + ", n " + std::to_string(n));
        ASSERT_TRUE(r.computed);
        EXPECT_EQ(r.n, n);
        EXPECT_EQ(r.df, n - 1);
        // The tolerance grows with the full score, as the means and S.D.s do.
        EXPECT_NEAR(r.mean1, ref.mean1, 1e-9 * full);
        EXPECT_NEAR(r.mean2, ref.mean2, 1e-9 * full);
        EXPECT_NEAR(r.sd1, ref.sd1, 1e-9 * full);
        EXPECT_NEAR(r.sd2, ref.sd2, 1e-9 * full);
        EXPECT_NEAR(r.t, ref.t, 1e-9 * std::max(1.0, std::fabs(ref.t)));
        // Sums of whole numbers have no rounding, so they must match exactly.
        std::int64_t sumD = 0, sumDSq = 0, sumX2Sq = 0;
        for (int i = 0; i < n; ++i) {
            sumD += post[i] - pre[i];
            sumDSq += (post[i] - pre[i]) * (post[i] - pre[i]);
            sumX2Sq += post[i] * post[i];
        }
        EXPECT_EQ(r.sumD, sumD);
        EXPECT_EQ(r.sumDSq, sumDSq);
        EXPECT_EQ(r.sumX2Sq, sumX2Sq);
    }
}

TEST(DependentT, EqualDifferencesOrTooFewStudentsCannotGiveT) {
    struct Case {
        const char* what;
        Scores pre, post;
    };
    const Case cases[] = {
        {"no score typed yet", Scores(30, 0), Scores(30, 0)},
        {"everyone two points higher", {3, 8, 5, 9, 1}, {5, 10, 7, 11, 3}},
        {"everyone one point lower", {3, 8, 5, 9, 1}, {2, 7, 4, 8, 0}},
        {"one student", {4}, {9}},
        {"no student", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so seen holds only the failures of that case, and while it
        // lives a failure is recorded and the function returns.
        LetFailuresThrough through;
        const DependentTResult r = computeDependentT(c.pre, c.post);
        ASSERT_EQ(through.seen.size(), 1u);
        EXPECT_EQ(through.seen[0].number, failno::Computation);
        EXPECT_FALSE(through.seen[0].text.empty());
        EXPECT_FALSE(r.computed);
        EXPECT_EQ(r.t, 0.0);
        // Even with no student or one, where n or n - 1 is 0, no NaN or infinity may come back.
        for (double v : {r.mean1, r.mean2, r.sd1, r.sd2}) EXPECT_TRUE(std::isfinite(v));
    }
    // Without a handler the operation is abandoned.
    EXPECT_THROW(computeDependentT(Scores(5, 7), Scores(5, 7)), OperationAbandoned);
}

TEST(DependentT, EqualScoresOfOneTestGiveZeroSdButStillT) {
    // Stays in force for both calls: the second one cannot give t and would otherwise throw.
    LetFailuresThrough through;
    // D = 1, 3, 0, 4, 2: ΣD = 10 and ΣD² = 30, so t = 10 / √((150 - 100) / 4), about 2.83. Only
    // the spread of the differences matters, not that of the first test.
    const DependentTResult r = computeDependentT(Scores(5, 6), {7, 9, 6, 10, 8});
    EXPECT_TRUE(through.seen.empty());
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(r.sd1, 0.0);
    EXPECT_GT(r.sd2, 0.0);
    EXPECT_GT(r.t, 0.0);
    // With the differences all equal the S.D.s are still given, 0 where scores are equal.
    const DependentTResult same = computeDependentT(Scores(5, 6), Scores(5, 8));
    // Every D is 2, so 5 · 20 - 10² = 0 and there is nothing to divide by.
    EXPECT_FALSE(same.computed);
    EXPECT_EQ(same.sd1, 0.0);
    EXPECT_EQ(same.sd2, 0.0);
    EXPECT_DOUBLE_EQ(same.mean2, 8.0);
    EXPECT_EQ(same.sumD, 10);
}
