#pragma once
// Pearson's product-moment correlation of two scores per student, the three-level
// verdict on a reliability coefficient, and the Spearman-Brown step-up from half a test
// to the whole test: the computations of the test-retest, parallel-forms and split-half
// chains.
//
// r = (n·ΣXY − ΣX·ΣY) / sqrt((n·ΣX² − (ΣX)²) · (n·ΣY² − (ΣY)²)), and r = 0 when the
// denominator is 0 (all X equal or all Y equal). The sums are kept exact as whole
// numbers. Verdicts are taken on the unrounded coefficient: 0.4996 shows as 0.50 and is
// still low.
#include <cstdint>
#include <string>
#include <vector>

namespace quelt {

struct PearsonResult {
    int n = 0;
    std::int64_t sumX = 0, sumY = 0;        // ΣX, ΣY
    std::int64_t sumXSq = 0, sumYSq = 0;    // ΣX², ΣY²
    std::int64_t sumXY = 0;                 // ΣXY
    std::int64_t spreadX = 0, spreadY = 0;  // n·ΣX² − (ΣX)², n·ΣY² − (ΣY)²; never negative
    std::int64_t numerator = 0;             // n·ΣXY − ΣX·ΣY
    double denominator = 0;                 // sqrt(spreadX · spreadY)
    double r = 0;                           // within −1..1; 0 when the denominator is 0
};

// The correlation of the scores of the visible rows, in row order (x[i] and y[i] are the
// same student). Two lists of different lengths are a computation failure; if the
// handler lets the operation go on, the answer is all zeros.
PearsonResult computePearson(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y);

// The three levels of a reliability coefficient: below 0.50 (negative values included),
// 0.50 up to but not including 0.80, 0.80 and above.
enum class Band { Low, RatherHigh, High };
Band bandOf(double coefficient);

// A method's verdict text for each level.
struct VerdictTexts {
    std::string low, ratherHigh, high;
    const std::string& text(Band band) const;
    const std::string& textFor(double coefficient) const { return text(bandOf(coefficient)); }
};

const VerdictTexts& correlationVerdicts();  // test-retest and parallel forms, on r
const VerdictTexts& splitHalfVerdicts();    // split-half, on the whole-test r_tt

// A coefficient as the results screens show it and the printouts receive it: rounded to
// 2 decimals, in at most 8 positions (else the overflow mark), without blanks.
std::string coefficientText(double coefficient);

// Spearman-Brown: r_tt = 2·r_hh / (1 + r_hh), from the unrounded r_hh. At r_hh = −1
// the divisor is 0: a computation failure; if the handler lets the operation go on, the
// answer is 0.
double spearmanBrown(double rhh);

struct SplitHalfResult {
    bool computed = false;  // false when r_hh = −1 (r_tt then is 0)
    std::string why;        // when not computed: the sentence shown in place of the verdict
    PearsonResult half;     // the correlation of the two part scores
    double rhh = 0;         // = half.r
    double rtt = 0;
    Band band = Band::Low;  // the verdict, on r_tt
};

// The split-half results: x holds the scores of the first part of the test, y those of
// the second.
SplitHalfResult computeSplitHalf(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y);

}  // namespace quelt
