/*
 * Computes a paired t test from whole-number sums gathered in one pass, then hands the same sums
 * on for the further values. Results are filled in step by step, so a failure part way still
 * returns what was computed before it.
 */
#include "methods/experimental/dependent_t.h"

#include <cmath>

#include "data/critical_t.h"
#include "data/failure.h"

namespace quelt {
namespace {

// n·ΣX² - (ΣX)², exact; never negative.
std::int64_t spread(std::int64_t n, std::int64_t sum, std::int64_t sumSq) { return n * sumSq - sum * sum; }

// Scores 4, 6 and 8 give a spread of 3·116 - 18² = 24, divided by 3·2 = 4, so the S.D. is 2. Fewer
// than two scores would divide by 0.
double sampleSd(std::int64_t n, std::int64_t sum, std::int64_t sumSq) {
    if (n < 2) return 0;
    return std::sqrt(static_cast<double>(spread(n, sum, sumSq)) / static_cast<double>(n * (n - 1)));
}

}  // namespace

DependentTResult computeDependentT(const std::vector<std::int64_t>& pre, const std::vector<std::int64_t>& post) {
    DependentTResult r;
    // Checked before the loop, which indexes both lists by the size of the first.
    if (pre.size() != post.size()) {
        fail(failno::Computation, "โปรแกรมผิดพลาด จำนวนคะแนนก่อนเรียนและหลังเรียนไม่เท่ากัน จึงหาค่า t ไม่ได้");
        return r;
    }
    for (size_t i = 0; i < pre.size(); ++i) {
        const std::int64_t x1 = pre[i], x2 = post[i], d = x2 - x1;
        r.sumX1 += x1;
        r.sumX2 += x2;
        r.sumX1Sq += x1 * x1;
        r.sumX2Sq += x2 * x2;
        r.sumD += d;
        r.sumDSq += d * d;
    }
    const std::int64_t n = static_cast<std::int64_t>(pre.size());
    r.n = static_cast<int>(n);
    if (n > 0) {
        r.mean1 = static_cast<double>(r.sumX1) / static_cast<double>(n);
        r.mean2 = static_cast<double>(r.sumX2) / static_cast<double>(n);
    }
    r.sd1 = sampleSd(n, r.sumX1, r.sumX1Sq);
    r.sd2 = sampleSd(n, r.sumX2, r.sumX2Sq);
    r.df = n > 0 ? r.n - 1 : 0;

    if (n < 2) {
        r.why = "หาค่า t ไม่ได้ เพราะมีนักเรียนไม่ถึง 2 คน";
        fail(failno::Computation,
             "หาค่า t ไม่ได้ เพราะมีนักเรียนไม่ถึง 2 คน "
             "กรุณาตรวจสอบจำนวนนักเรียนและคะแนนที่ป้อนไว้");
        return r;
    }
    const std::int64_t spreadD = spread(n, r.sumD, r.sumDSq);
    // The spread is a whole number, so equal differences give exactly 0: three differences of 5
    // make 3·75 - 15² = 0.
    if (spreadD <= 0) {
        r.why = "หาค่า t ไม่ได้ เพราะนักเรียนทุกคนมีผลต่างของคะแนนเท่ากัน";
        fail(failno::Computation,
             "หาค่า t ไม่ได้ เพราะนักเรียนทุกคนมีผลต่างของคะแนนหลังเรียนกับก่อนเรียนเท่ากัน "
             "(เช่น ยังไม่ได้ป้อนคะแนน คะแนนทุกช่องเป็น 0) "
             "กรุณาตรวจสอบคะแนนก่อนเรียนและหลังเรียนที่ป้อนไว้");
        return r;
    }
    // Differences 1, 2 and 3 give 6 / sqrt(6 / 2), about 3.46.
    r.t = static_cast<double>(r.sumD) / std::sqrt(static_cast<double>(spreadD) / static_cast<double>(n - 1));
    r.computed = true;
    return r;
}

further::PairedTest furtherTest(const DependentTResult& r) {
    further::PairedTest t;
    t.computed = r.computed;
    t.why = r.why;
    t.t = r.t;
    t.df = r.df;
    t.n = r.n;
    // With no students the mean difference keeps its default, avoiding a division by 0.
    if (r.n > 0) t.meanDifference = static_cast<double>(r.sumD) / r.n;
    t.sdDifference = sampleSd(r.n, r.sumD, r.sumDSq);
    return t;
}

}  // namespace quelt
