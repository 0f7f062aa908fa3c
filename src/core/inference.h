#pragma once
// The values beside a test's verdict that other statistics packages report: the exact p
// of t and of r, the 95 % confidence interval of a mean difference, the effect sizes of
// a t test (Cohen's d_z for one group measured twice; Cohen's d with the pooled S.D.
// and Hedges' g for two groups), r², and Feldt's 95 % interval of a reliability
// coefficient. Student's t and Fisher's F come from Boost.Math. Each value is computed
// from the unrounded values the chain already has; one that cannot be computed carries
// the Thai sentence that says why, and never a nan or an infinity.
#include <string>

#include "data/critical_t.h"

namespace quelt::inference {

// A value, or why there is none.
struct Estimate {
    double value = 0;
    std::string why;  // not empty: no value
    bool ok() const { return why.empty(); }
};

struct Interval {
    double low = 0, high = 0;
    std::string why;
    bool ok() const { return why.empty(); }
};

// P(T ≥ t) for Student's t with `df` degrees of freedom: the one-tailed p of a test that
// expects t to be positive (a negative t gives a p above .5).
Estimate pOneTailed(double t, int df);
// P(|T| ≥ |t|).
Estimate pTwoTailed(double t, int df);
// The p of the test the verdict uses.
Estimate pFor(Tail tail, double t, int df);

// A mean difference as a t test sees it: t = difference / se.
struct MeanDifference {
    double t = 0;
    int df = 0;
    double difference = 0;
    double se = 0;  // the standard error of the difference
};

struct MeanDifferenceValues {
    Estimate p;           // of the verdict's test (one- or two-tailed)
    Estimate pTwo;        // two-tailed, for comparison with other packages
    double critical = 0;  // t of the upper 2.5 % with df degrees of freedom; 0 with none
    Interval ci;          // 95 %: difference ± critical · se
};
MeanDifferenceValues meanDifferenceValues(const MeanDifference& m, Tail tail);

// Cohen's d_z: the mean of the differences over their S.D.
Estimate cohenDz(double meanDifference, double sdDifference);

// Two groups: Cohen's d = difference / pooled S.D., Hedges' g = J·d with the exact
// correction J = Γ(m/2) / (sqrt(m/2)·Γ((m − 1)/2)), m = n1 + n2 − 2.
struct TwoGroupEffect {
    Estimate pooledSd;  // sqrt(((n1 − 1)·S1² + (n2 − 1)·S2²) / (n1 + n2 − 2))
    Estimate d;
    double correction = 0;  // J; 0 with none
    Estimate g;
};
TwoGroupEffect twoGroupEffect(double difference, int n1, double sd1, int n2, double sd2);

// r of n pairs: t = r·sqrt((n − 2) / (1 − r²)) with n − 2 degrees of freedom.
struct CorrelationValues {
    Estimate t;
    int df = 0;
    Estimate p;  // two-tailed
    double r2 = 0;
};
// `spread`: both scores vary (r is defined).
CorrelationValues correlationValues(double r, int n, bool spread);

// Feldt's 95 % interval of a coefficient alpha (KR-20 and KR-21 alike) of n persons and
// k items: (1 − coefficient)/(1 − ρ) follows F with n − 1 and (n − 1)(k − 1) degrees of
// freedom, so ρ lies between 1 − (1 − coefficient)·F(.975) and 1 − (1 − coefficient)·F(.025).
Interval feldtInterval(double coefficient, int n, int k);

// The size of an effect in Thai, by Cohen's conventions for |d| (about 0.2 small, 0.5
// medium, 0.8 large): "ขนาดเล็ก", ...
std::string effectSizeWords(double d);

// p as research reports write it: "< .001" below .001, otherwise three decimals without
// the leading zero (".002", "1.000").
std::string pText(double p);

}  // namespace quelt::inference
