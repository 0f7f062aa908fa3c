// The further values' computations: known values of Student's t and Fisher's F, the
// edges where a value cannot be computed (each with its reason, never a nan or an
// infinity), the Thai words of an effect size and the p texts.
#include "core/inference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quelt;
using namespace quelt::inference;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct PCase {
    Tail tail;
    double t;
    int df;
    double p;  // < 0: cannot be computed
};

TEST(InferenceTest, PFromTAndDf) {
    const PCase cases[] = {
        {Tail::One, 1.699, 29, 0.050012102},   // the one-tailed critical value at .05
        {Tail::Two, 2.045, 29, 0.050024076},   // the two-tailed one
        {Tail::Two, -2.045, 29, 0.050024076},  // the size of t counts
        {Tail::One, -5, 10, 0.999731333},      // a negative t is never significant one-tailed
        {Tail::One, 2, 0, -1},                 // no degrees of freedom
        {Tail::Two, kInf, 10, -1},             // no usable t
        {Tail::One, std::nan(""), 10, -1},
    };
    for (const PCase& c : cases) {
        const Estimate p = pFor(c.tail, c.t, c.df);
        if (c.p < 0) {
            EXPECT_FALSE(p.ok()) << c.t << " df " << c.df;
            EXPECT_EQ(p.value, 0);
        } else {
            ASSERT_TRUE(p.ok()) << c.t;
            EXPECT_NEAR(p.value, c.p, 1e-8) << c.t << " df " << c.df;
        }
    }
}

TEST(InferenceTest, IntervalOfAMeanDifference) {
    const MeanDifferenceValues v = meanDifferenceValues({3.0, 9, 1.5, 0.5}, Tail::One);
    ASSERT_TRUE(v.ci.ok());
    EXPECT_NEAR(v.critical, 2.262157163, 1e-8);
    EXPECT_NEAR(v.ci.low, 1.5 - 2.262157163 * 0.5, 1e-8);
    EXPECT_NEAR(v.ci.high, 1.5 + 2.262157163 * 0.5, 1e-8);
    EXPECT_NEAR(v.pTwo.value, 2 * v.p.value, 1e-12);
    for (const MeanDifference& m : {MeanDifference{0, 0, 1, 0.5}, MeanDifference{3, 9, 1.5, 0}}) {
        const MeanDifferenceValues none = meanDifferenceValues(m, Tail::Two);
        EXPECT_FALSE(none.ci.ok());
        EXPECT_FALSE(none.ci.why.empty());
    }
}

TEST(InferenceTest, EffectSizes) {
    EXPECT_NEAR(cohenDz(1.5, 3).value, 0.5, 1e-12);
    EXPECT_FALSE(cohenDz(1.5, 0).ok());

    // Equal groups: the pooled S.D. is the root of the mean variance; J of 10 df exact.
    const TwoGroupEffect e = twoGroupEffect(2, 6, 3, 6, 4);
    ASSERT_TRUE(e.d.ok());
    EXPECT_NEAR(e.pooledSd.value, std::sqrt(12.5), 1e-12);
    EXPECT_NEAR(e.d.value, 2 / std::sqrt(12.5), 1e-12);
    EXPECT_NEAR(e.correction, 0.922745608, 1e-8);
    EXPECT_NEAR(e.g.value, 0.922745608 * e.d.value, 1e-8);
    for (const TwoGroupEffect& none : {twoGroupEffect(2, 1, 3, 6, 4), twoGroupEffect(2, 6, 0, 6, 0)}) {
        EXPECT_FALSE(none.d.ok());
        EXPECT_FALSE(none.g.ok());
        EXPECT_FALSE(none.pooledSd.ok());
    }
}

TEST(InferenceTest, CorrelationWithNMinus2Df) {
    const CorrelationValues c = correlationValues(0.5, 10, true);
    ASSERT_TRUE(c.p.ok());
    EXPECT_EQ(c.df, 8);
    EXPECT_NEAR(c.p.value, 0.14111328125, 1e-10);
    EXPECT_NEAR(c.r2, 0.25, 1e-12);
    struct Case {
        double r;
        int n;
        bool spread;
    };
    for (const Case& k : {Case{0.5, 2, true}, Case{1, 10, true}, Case{-1, 10, true}, Case{0, 10, false}}) {
        const CorrelationValues none = correlationValues(k.r, k.n, k.spread);
        EXPECT_FALSE(none.p.ok()) << k.r << " n " << k.n;
        EXPECT_FALSE(none.t.ok());
        EXPECT_TRUE(std::isfinite(none.r2));
    }
}

TEST(InferenceTest, FeldtInterval) {
    const Interval i = feldtInterval(0.8, 30, 20);
    ASSERT_TRUE(i.ok());
    EXPECT_NEAR(i.low, 0.679316314, 1e-8);
    EXPECT_NEAR(i.high, 0.890408694, 1e-8);
    // A negative coefficient has an interval too; one beyond 1, or too few, has none.
    EXPECT_TRUE(feldtInterval(-0.3, 30, 20).ok());
    for (const Interval& none : {feldtInterval(0.8, 1, 20), feldtInterval(0.8, 30, 1), feldtInterval(1.2, 30, 20),
                                 feldtInterval(kInf, 30, 20)})
        EXPECT_FALSE(none.ok());
}

TEST(InferenceTest, WordsAndTexts) {
    const std::pair<double, const char*> sizes[] = {{0.19, "ขนาดเล็กมาก (ต่ำกว่าเกณฑ์ขนาดเล็ก)"},
                                                    {0.2, "ขนาดเล็ก"},
                                                    {-0.5, "ขนาดกลาง"},
                                                    {0.79, "ขนาดกลาง"},
                                                    {0.8, "ขนาดใหญ่"}};
    for (const auto& [d, words] : sizes) EXPECT_EQ(effectSizeWords(d), words) << d;
    const std::pair<double, const char*> ps[] = {{0.0009999, "< .001"}, {0, "< .001"},    {0.001, ".001"},
                                                 {0.0494, ".049"},      {0.0495, ".050"}, {0.99951, "1.000"}};
    for (const auto& [p, text] : ps) EXPECT_EQ(pText(p), text) << p;
}

}  // namespace
