#pragma once
// The t test for dependent samples: one class measured twice (pre-test X1 and post-test
// X2 of the same students), as the single-group results screen shows it.
//
// D = X2 - X1 for each student; t = ΣD / sqrt((n·ΣD² - (ΣD)²) / (n - 1)), df = n - 1, so
// t is positive when the class scored higher the second time. The standard deviations
// are the sample values sqrt((n·ΣX² - (ΣX)²) / (n(n - 1))). The sums are kept exact as
// whole numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "core/further_values.h"

namespace quelt {

struct DependentTResult {
    bool computed = false;  // t is valid; false when t cannot be computed (t then is 0)
    std::string why;        // when not computed: the sentence shown in place of the verdict
    int n = 0;
    std::int64_t sumX1 = 0, sumX2 = 0;      // ΣX1, ΣX2
    std::int64_t sumX1Sq = 0, sumX2Sq = 0;  // ΣX1², ΣX2²
    std::int64_t sumD = 0, sumDSq = 0;      // ΣD, ΣD²
    double mean1 = 0, mean2 = 0;
    double sd1 = 0, sd2 = 0;  // 0 when all scores of a test are equal
    double t = 0;
    int df = 0;  // n - 1
};

// The results for the scores of the visible rows, in row order (pre[i] and post[i] are
// the same student). When every student has the same difference D, or there are fewer
// than two students, t cannot be computed: that is a computation failure, and if the
// handler lets the operation go on, the answer has computed = false with the sums,
// means and standard deviations filled in.
DependentTResult computeDependentT(const std::vector<std::int64_t>& pre, const std::vector<std::int64_t>& post);

// The test as the further values take it: t, df, the mean of D and its S.D., from the
// exact sums.
further::PairedTest furtherTest(const DependentTResult& r);

}  // namespace quelt
