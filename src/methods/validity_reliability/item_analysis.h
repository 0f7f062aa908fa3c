#pragma once
// Item analysis from the answers themselves, in two configurations of one chain.
//
// A test scored right 1 / wrong 0 (code 207): students are ranked by total score, highest
// first, students with equal totals in row order; the upper group is the first nH of that
// ranking and the lower group the last nH, nH = 27 % of N rounded to a whole number (half
// away from zero). For every item: H and L, the numbers right in the two groups,
// p = (H + L) / (nH + nL) and r = (H − L) / nH; over all students p = R / N and the
// point-biserial r_pb, the product-moment correlation of the item (0/1) with the total
// score. Then KR-20 = k / (k − 1) × (1 − Σpq / S²), p = R / N and q = 1 − p for every
// item, S² = (NΣX² − (ΣX)²) / N², the variance of the totals divided by N as p·q is: with
// one denominator for both, KR-20 is Cronbach's alpha of the 0/1 answers (as statistics
// packages give it) and never above 1.
//
// A rating questionnaire, levels 1 to 5 (code 208): per item the mean, the sample S.D.,
// the corrected item-total correlation (the item against the total of the other items)
// and alpha if the item is deleted; Cronbach's alpha = k / (k − 1) × (1 − Σsᵢ² / s²ₜ) with
// sample variances.
//
// Every sum is a whole number and every coefficient is a ratio of whole numbers, so each
// reading and verdict is decided exactly on the unrounded value: a p of exactly .80 is
// usable, an alpha of exactly 0.80 is high.
#include <cstdint>
#include <string>
#include <vector>

#include "methods/validity_reliability/correlation.h"

namespace quelt {

// A value of one item that may not be computed: then `value` is 0 and `why` says why in
// one Thai sentence.
struct ItemValue {
    bool computed = false;
    double value = 0;
    std::string why;
};

// Readings of a difficulty p, as the help's table gives them: above .80 very easy, above
// .60 rather easy, .40 to .60 moderate, .20 up to .40 rather hard, below .20 very hard.
// Usable: .20 to .80.
enum class Difficulty { VeryHard, RatherHard, Moderate, RatherEasy, VeryEasy };
// Readings of a discrimination r: .40 and above very good, .30 good, .20 fair, below .20
// low, below 0 negative. Usable: .20 and above.
enum class Discrimination { Negative, Low, Fair, Good, VeryGood };

struct TestItem {
    int item = 0;                                         // 1..k
    std::int64_t right = 0;                               // R: students right over all
    std::int64_t high = 0, low = 0;                       // H, L
    ItemValue p, r;                                       // from the 27 % groups
    ItemValue pAll, rpb;                                  // over all students
    Difficulty difficulty = Difficulty::VeryHard;         // of p
    Discrimination discrimination = Discrimination::Low;  // of r
    bool usable = false;                                  // p from .20 to .80 and r of .20 or more
    double pq = 0;                                        // p·q over all students, for KR-20
    std::int64_t sumRightTotals = 0;                      // the totals of the students right: ΣXY for r_pb
};

struct TestAnalysis {
    bool computed = false;  // KR-20; false with fewer than two students or items, or S² = 0
    std::string why;        // when not computed: the sentence shown in place of the verdict
    int n = 0, k = 0;
    int groupSize = 0;                 // nH = nL
    std::vector<std::int64_t> totals;  // X of every student, in row order
    std::vector<int> ranking;          // rows (0-based), highest total first
    std::vector<int> upper, lower;     // rows of the two groups, in ranking order
    std::int64_t sumX = 0, sumXSq = 0;
    std::int64_t spread = 0;  // n·ΣX² − (ΣX)²
    double mean = 0;
    double variance = 0;             // S² = spread / n², as Σpq is divided by n²
    std::int64_t sumRightWrong = 0;  // ΣR(n − R); Σpq = it / n²
    double sumPq = 0;
    double kr20 = 0;  // exactly 0.50 or 0.80 when it lies on a bound
    Band band = Band::Low;
    std::vector<TestItem> items;
    int usableItems = 0;
};

// `answers[i][s]`: the answer of student s to item i + 1, 0 or 1. Fewer than two students
// is a computation failure, and so is a total score that does not vary; when the handler
// lets the operation go on, KR-20 is not computed and everything else is.
TestAnalysis analyseTest(const std::vector<std::vector<std::int64_t>>& answers);

struct ScaleItem {
    int item = 0;
    std::int64_t sum = 0, sumSq = 0, spread = 0;  // Σx, Σx², n·Σx² − (Σx)²
    double mean = 0, variance = 0, sd = 0;
    ItemValue itemTotal;  // corrected item-total correlation
    ItemValue alphaIfDeleted;
    bool usable = false;       // item-total correlation of .20 or more
    bool negative = false;     // item-total correlation below 0: often an item to score in reverse
    bool raisesAlpha = false;  // alpha would be higher without the item
};

struct ScaleAnalysis {
    bool computed = false;  // alpha; false with fewer than two persons or items, or s²ₜ = 0
    std::string why;
    int n = 0, k = 0;
    std::vector<std::int64_t> totals;
    std::int64_t sumT = 0, sumTSq = 0, spreadT = 0;
    double totalVariance = 0;    // s²ₜ
    std::int64_t sumSpread = 0;  // Σ over the items of n·Σx² − (Σx)²
    double sumItemVariance = 0;  // Σsᵢ²
    double alpha = 0;            // exactly 0.50 or 0.80 when it lies on a bound
    Band band = Band::Low;
    std::vector<ScaleItem> items;
    int usableItems = 0;
};

// `answers[i][s]`: the rating of person s on item i + 1, 1 to 5. Failures as analyseTest.
ScaleAnalysis analyseScale(const std::vector<std::vector<std::int64_t>>& answers);

// 27 % of n rounded to a whole number.
int groupSizeFor(int n);

}  // namespace quelt
