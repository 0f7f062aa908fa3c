/*
 * Reduces each group to its count and whole-number sums, then derives t for unequal variances from
 * those sums. The direction of the difference is applied last, and furtherTest must be given the
 * same direction as computeIndependentT or its difference and t would disagree in sign.
 */
#include "methods/experimental/independent_t.h"

#include <cmath>

#include "data/failure.h"

namespace quelt {
namespace {

// n·ΣX² - (ΣX)², exact; never negative.
std::int64_t spread(const GroupStats& g) {
    const std::int64_t n = g.n;
    return n * g.sumSq - g.sum * g.sum;
}

}  // namespace

GroupStats groupStats(const std::vector<std::int64_t>& scores) {
    GroupStats g;
    for (const std::int64_t x : scores) {
        g.sum += x;
        g.sumSq += x * x;
    }
    g.n = static_cast<int>(scores.size());
    const std::int64_t n = g.n;
    if (n > 0) g.mean = static_cast<double>(g.sum) / static_cast<double>(n);
    // Variance and S.D. stay 0 below two scores, where n - 1 would make the divisor 0.
    if (n > 1) {
        g.variance = static_cast<double>(spread(g)) / static_cast<double>(n * (n - 1));
        g.sd = std::sqrt(g.variance);
    }
    return g;
}

std::string noSpreadText(const TestWording& w) {
    return "หาค่า t ไม่ได้ เพราะนักเรียนทุกคนในแต่ละกลุ่มได้" + w.scores + "เท่ากัน ทั้ง" + w.groups +
           " (เช่น ยังไม่ได้ป้อนคะแนน คะแนนทุกช่องเป็น 0) กรุณาตรวจสอบ" + w.scores + "ที่ป้อนไว้ของทั้งสองกลุ่ม";
}

IndependentTResult computeIndependentT(const std::vector<std::int64_t>& first, const std::vector<std::int64_t>& second,
                                       Difference difference, const TestWording& wording) {
    IndependentTResult r;
    r.first = groupStats(first);
    r.second = groupStats(second);
    r.df = r.first.n + r.second.n - 2;

    if (r.first.n < 2 || r.second.n < 2) {
        fail(failno::Computation,
             "หาค่า t ไม่ได้ เพราะใน" + wording.groups + " มีกลุ่มที่มีนักเรียนไม่ถึง 2 คน กรุณาตรวจสอบจำนวนนักเรียนของทั้งสองกลุ่ม");
        return r;
    }
    const std::int64_t n1 = r.first.n, n2 = r.second.n;
    const std::int64_t spread1 = spread(r.first), spread2 = spread(r.second);
    // Only both groups without spread make the denominator 0; one group with spread is enough for
    // a t.
    if (spread1 <= 0 && spread2 <= 0) {
        fail(failno::Computation, noSpreadText(wording));
        return r;
    }
    // S²/N = spread / (N²(N - 1)); the difference of the means = (ΣX1·N2 - ΣX2·N1) / (N1·N2).
    const double err = static_cast<double>(spread1) / static_cast<double>(n1 * n1 * (n1 - 1)) +
                       static_cast<double>(spread2) / static_cast<double>(n2 * n2 * (n2 - 1));
    // The subtraction is done in whole numbers, so equal means give exactly 0: sums 30 of 3 and 40
    // of 4 make 30·4 - 40·3 = 0.
    const double diff = static_cast<double>(r.first.sum * n2 - r.second.sum * n1) / static_cast<double>(n1 * n2);
    const double t = diff / std::sqrt(err);
    // Scores 1, 3 against 2, 6 give a difference of -2 and an err of 1 + 4 = 5, so t is about
    // -0.89, or 0.89 as SecondMinusFirst.
    r.t = difference == Difference::FirstMinusSecond ? t : -t;
    r.computed = true;
    return r;
}

further::IndependentTest furtherTest(const IndependentTResult& r, Difference difference, std::string why) {
    further::IndependentTest t;
    t.computed = r.computed;
    t.why = std::move(why);
    t.t = r.t;
    t.df = r.df;
    const bool firstMinusSecond = difference == Difference::FirstMinusSecond;
    // The groups are swapped along with the direction, so n1 and sd1 belong to the group whose
    // mean comes first, not necessarily to the first table.
    const GroupStats& a = firstMinusSecond ? r.first : r.second;
    const GroupStats& b = firstMinusSecond ? r.second : r.first;
    t.n1 = a.n;
    t.n2 = b.n;
    t.sd1 = a.sd;
    t.sd2 = b.sd;
    t.difference = a.mean - b.mean;
    return t;
}

}  // namespace quelt
