#pragma once
// Kuder and Richardson's formula 21: the reliability of a test from one testing, from
// each student's total score and the full score k of the test.
//
// M = ΣX / n, S² = (n·ΣX² − (ΣX)²) / (n(n − 1)) (the sample variance),
// r_tt = (k·S² − M·(k − M)) / (S²·(k − 1)), and r_tt = 0 when S²·(k − 1) is 0 (all scores
// equal, or a full score of 1). r_tt has no lower bound.
#include <cstdint>
#include <string>
#include <vector>

#include "methods/validity_reliability/correlation.h"

namespace quelt {

struct Kr21Result {
    bool computed = false;  // false with fewer than two students
    std::string why;        // when not computed: the sentence shown in place of the verdict
    int n = 0;
    int k = 0;                          // the full score
    std::int64_t sumX = 0, sumXSq = 0;  // ΣX, ΣX²
    std::int64_t spread = 0;            // n·ΣX² − (ΣX)²
    double mean = 0;                    // 0 without students
    double variance = 0;                // S²; 0 with fewer than two students
    double numerator = 0;               // k·S² − M·(k − M)
    double denominator = 0;             // S²·(k − 1)
    double rtt = 0;                     // exactly 0.50 or 0.80 when it lies on a bound
    // The verdict on r_tt, decided on the whole numbers: a coefficient of exactly 0.80
    // is high although the division by itself leaves 0.7999999999999998.
    Band band = Band::Low;
};

// The results for the scores of the visible rows, scores between 0 and the full score.
// Fewer than two students is a computation failure; if the handler lets the operation
// go on, the answer has computed = false, the sums and (for one student) the mean.
Kr21Result computeKr21(const std::vector<std::int64_t>& scores, int fullScore);

const VerdictTexts& kr21Verdicts();

}  // namespace quelt
