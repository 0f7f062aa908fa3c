#pragma once
// The t test for two independent samples: two groups of students, each with its own
// size, compared on one test.
//
// Each group has its count N, ΣX, ΣX², the mean ΣX / N and the sample S.D.
// sqrt((N·ΣX² - (ΣX)²) / (N(N - 1))). The variances are not pooled:
//     t = (mean A - mean B) / sqrt(S_A² / N_A + S_B² / N_B)
// and the degrees of freedom are the pooled count N_A + N_B - 2 (no Welch–Satterthwaite
// correction). Which group is A is the caller's: the control-group experiment takes the
// experimental group (the second table) minus the control group (the first), the
// boys-and-girls comparison the boys (the first table) minus the girls (the second).
// The sums are kept exact as whole numbers; nothing is rounded.
#include <cstdint>
#include <string>
#include <vector>

#include "core/further_values.h"

namespace quelt {

struct GroupStats {
    int n = 0;
    std::int64_t sum = 0, sumSq = 0;  // ΣX, ΣX²
    double mean = 0;                  // 0 for an empty group
    double variance = 0;              // S², 0 with fewer than two students or no spread
    double sd = 0;                    // S
};

// The statistics of one group's scores.
GroupStats groupStats(const std::vector<std::int64_t>& scores);

// Which mean comes first in t.
enum class Difference {
    SecondMinusFirst,  // control group (first) and experimental group (second)
    FirstMinusSecond,  // boys (first) and girls (second)
};

// How a failure names the scores and the groups, in Thai: scores "คะแนนก่อนเรียน",
// groups "กลุ่มควบคุมและกลุ่มทดลอง".
struct TestWording {
    std::string scores;
    std::string groups;
};

struct IndependentTResult {
    bool computed = false;     // t is valid; false when t cannot be computed (t then is 0)
    GroupStats first, second;  // in the order of the tables
    double t = 0;
    int df = 0;  // first.n + second.n - 2
};

// t for the two groups' scores. When neither group has any spread (within each group
// every student has the same score, as when nothing has been typed yet) the denominator
// is 0, and with fewer than two students in a group there is no S.D.: both are
// computation failures, worded with `wording`. If the handler lets the operation go
// on, the answer has computed = false with the group statistics and df filled in.
IndependentTResult computeIndependentT(const std::vector<std::int64_t>& first, const std::vector<std::int64_t>& second,
                                       Difference difference, const TestWording& wording);

// The test as the further values take it, its difference in the direction of t;
// `why`: the sentence shown when t was not computed.
further::IndependentTest furtherTest(const IndependentTResult& r, Difference difference, std::string why);

// The failure text for two groups without spread.
std::string noSpreadText(const TestWording& wording);

}  // namespace quelt
