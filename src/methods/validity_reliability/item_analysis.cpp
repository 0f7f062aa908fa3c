/*
 * Analyses a table of answers, either a test scored 0 or 1 or a rating scale, and gives the items
 * their statistics and the whole a reliability coefficient. Answers are indexed by item, then by
 * person, and every item must have as many answers as the first. Both analyses first sum each
 * person's total, then the items, and keep whole-number sums so that bands and verdicts are
 * decided exactly, while doubles carry the values shown. A coefficient that cannot be computed is
 * reported last, after the result is filled.
 */
#include "methods/validity_reliability/item_analysis.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "data/failure.h"

namespace quelt {
namespace {

using Wide = __int128;

// A coefficient held exactly: num / den, or num / sqrt(den) for a correlation; den > 0.
struct Exact {
    Wide num, den;
    bool root = false;
    // At least p / q (p >= 0, q > 0)?
    bool atLeast(Wide p, Wide q) const {
        if (!root) return q * num >= p * den;
        if (num < 0) return false;
        // Both sides are squared, which is valid only because a negative num has already returned.
        // Example: num 1 and den 25 is 0.2, and it is at least 1/5 since 25 x 1 >= 1 x 25.
        return q * q * num * num >= p * p * den;
    }
    bool negative() const { return num < 0; }
};

// The bounds are 0.8, 0.6, 0.4 and 0.2, compared without dividing; b must be positive. The upper
// two belong to the band below them: 8 of 10 fails 40 > 40 and is RatherEasy. The lower two belong
// to the band above them: 4 of 10 is Moderate.
Difficulty difficultyOf(std::int64_t a, std::int64_t b) {  // p = a / b
    if (5 * a > 4 * b) return Difficulty::VeryEasy;
    if (5 * a > 3 * b) return Difficulty::RatherEasy;
    if (5 * a >= 2 * b) return Difficulty::Moderate;
    if (5 * a >= b) return Difficulty::RatherHard;
    return Difficulty::VeryHard;
}

Discrimination discriminationOf(const Exact& r) {
    if (r.negative()) return Discrimination::Negative;
    if (r.atLeast(2, 5)) return Discrimination::VeryGood;
    if (r.atLeast(3, 10)) return Discrimination::Good;
    if (r.atLeast(1, 5)) return Discrimination::Fair;
    return Discrimination::Low;
}

ItemValue value(double v) { return {true, v, {}}; }
ItemValue notComputed(std::string why) { return {false, 0, std::move(why)}; }

double correlation(const Exact& r) { return static_cast<double>(r.num) / std::sqrt(static_cast<double>(r.den)); }

// A reliability coefficient num / den (den > 0) and its band, decided exactly; on a bound
// the coefficient is the bound itself, so that it and its verdict agree.
Band coefficient(Wide num, Wide den, double& out) {
    const Exact c{num, den};
    out = static_cast<double>(num) / static_cast<double>(den);
    const bool high = c.atLeast(4, 5), ratherHigh = c.atLeast(1, 2);
    // Example: 192 / 240 has 5 x 192 = 4 x 240, so out becomes 0.80 and the band is High. A
    // negative coefficient is possible and falls in Low.
    if (high && 5 * num == 4 * den) out = 0.80;
    if (ratherHigh && 2 * num == den) out = 0.50;
    return high ? Band::High : ratherHigh ? Band::RatherHigh : Band::Low;
}

// The coefficient that cannot be computed is reported after everything else is, so that
// the item values stand when the handler lets the operation go on.
void reportNotComputed(const std::string& why, const char* check) { fail(failno::Computation, why + " " + check); }

// Each student's total over the items, with Σ, Σ² and n·Σ² − (Σ)² of the totals.
struct Totals {
    std::vector<std::int64_t> each;
    std::int64_t sum = 0, sumSq = 0, spread = 0;
};
Totals totalsOf(const std::vector<std::vector<std::int64_t>>& answers, std::int64_t n) {
    Totals t;
    t.each.assign(static_cast<size_t>(n), 0);
    for (const auto& item : answers)
        for (std::int64_t s = 0; s < n; ++s) t.each[static_cast<size_t>(s)] += item[static_cast<size_t>(s)];
    for (std::int64_t x : t.each) {
        t.sum += x;
        t.sumSq += x * x;
    }
    // Equals n squared times the variance with divisor n, or n(n - 1) times the sample variance.
    // It is exactly 0 when all totals are equal, which the callers test for.
    t.spread = n * t.sumSq - t.sum * t.sum;
    return t;
}

}  // namespace

// Rounds 27% of n in whole numbers, halves up: 50 gives 1400 / 100 = 14 and 30 gives 8. One
// student gives 0, two already give 1.
int groupSizeFor(int n) { return (27 * n + 50) / 100; }

TestAnalysis analyseTest(const std::vector<std::vector<std::int64_t>>& answers) {
    TestAnalysis a;
    a.k = static_cast<int>(answers.size());
    a.n = a.k ? static_cast<int>(answers[0].size()) : 0;
    const std::int64_t n = a.n;
    Totals t = totalsOf(answers, n);
    a.totals = std::move(t.each);
    a.sumX = t.sum;
    a.sumXSq = t.sumSq;
    a.spread = t.spread;
    if (n > 0) a.mean = static_cast<double>(a.sumX) / static_cast<double>(n);
    // Divided by n squared, a population variance, matching the pq of the items; analyseScale uses
    // n(n - 1) instead.
    if (n > 0) a.variance = static_cast<double>(a.spread) / static_cast<double>(n * n);

    a.ranking.resize(static_cast<size_t>(n));
    std::iota(a.ranking.begin(), a.ranking.end(), 0);
    // Students with equal totals keep their order in the data, so a tie at a group's edge is
    // settled the same way on each run.
    std::stable_sort(a.ranking.begin(), a.ranking.end(),
                     [&](int x, int y) { return a.totals[static_cast<size_t>(x)] > a.totals[static_cast<size_t>(y)]; });
    a.groupSize = groupSizeFor(a.n);
    const auto g = static_cast<size_t>(a.groupSize);
    a.upper.assign(a.ranking.begin(), a.ranking.begin() + static_cast<std::ptrdiff_t>(g));
    a.lower.assign(a.ranking.end() - static_cast<std::ptrdiff_t>(g), a.ranking.end());

    for (int i = 0; i < a.k; ++i) {
        const auto& x = answers[static_cast<size_t>(i)];
        TestItem t;
        t.item = i + 1;
        for (std::int64_t s = 0; s < n; ++s) {
            t.right += x[static_cast<size_t>(s)];
            t.sumRightTotals += x[static_cast<size_t>(s)] * a.totals[static_cast<size_t>(s)];
        }
        for (int s : a.upper) t.high += x[static_cast<size_t>(s)];
        for (int s : a.lower) t.low += x[static_cast<size_t>(s)];
        if (g > 0) {
            const std::int64_t ng = a.groupSize;
            t.p = value(static_cast<double>(t.high + t.low) / static_cast<double>(2 * ng));
            t.r = value(static_cast<double>(t.high - t.low) / static_cast<double>(ng));
            t.difficulty = difficultyOf(t.high + t.low, 2 * ng);
            t.discrimination = discriminationOf({t.high - t.low, ng});
            // Usable means p from 0.2 to 0.8 and r at least 0.2, bounds included. Example with
            // groups of 8, 7 right in the high group and 3 in the low: p is 10/16, r is 4/8, and
            // the tests read 50 >= 16, 50 <= 64 and 20 >= 8.
            t.usable = 5 * (t.high + t.low) >= 2 * ng && 5 * (t.high + t.low) <= 8 * ng && 5 * (t.high - t.low) >= ng;
        } else {
            const char* why = "หาค่า p และ r จากกลุ่มสูงกลุ่มต่ำไม่ได้ เพราะ 27% ของจำนวนนักเรียนปัดแล้วเป็น 0 คน";
            t.p = notComputed(why);
            t.r = notComputed(why);
        }
        const std::int64_t wrong = n - t.right;
        if (n > 0) {
            t.pAll = value(static_cast<double>(t.right) / static_cast<double>(n));
            t.pq = static_cast<double>(t.right * wrong) / static_cast<double>(n * n);
        } else {
            t.pAll = notComputed("หาค่า p ไม่ได้ เพราะไม่มีนักเรียน");
        }
        // An item that all got right or all got wrong has no spread, which would make the
        // denominator 0; these cases come first so that the reason given is the item's own. The
        // total here still includes the item, unlike itemTotal in analyseScale.
        if (t.right == 0 && n > 0) t.rpb = notComputed("หาค่า r ของข้อนี้จากนักเรียนทั้งหมดไม่ได้ เพราะนักเรียนทุกคนตอบข้อนี้ผิด");
        else if (wrong == 0 && n > 0) t.rpb = notComputed("หาค่า r ของข้อนี้จากนักเรียนทั้งหมดไม่ได้ เพราะนักเรียนทุกคนตอบข้อนี้ถูก");
        else if (a.spread <= 0) t.rpb = notComputed("หาค่า r ของข้อนี้จากนักเรียนทั้งหมดไม่ได้ เพราะนักเรียนทุกคนได้คะแนนรวมเท่ากัน");
        else
            t.rpb = value(correlation(
                {Wide(n) * t.sumRightTotals - Wide(t.right) * a.sumX, Wide(t.right * wrong) * a.spread, true}));
        a.sumRightWrong += t.right * wrong;
        a.sumPq += t.pq;
        if (t.usable) ++a.usableItems;
        a.items.push_back(std::move(t));
    }

    // Fewer than two students also give a spread of 0, so their number is tested first to name the
    // real cause.
    if (n < 2) {
        a.why = "หาค่า KR-20 ไม่ได้ เพราะมีนักเรียนไม่ถึง 2 คน";
    } else if (a.k < 2) {
        a.why = "หาค่า KR-20 ไม่ได้ เพราะมีข้อสอบไม่ถึง 2 ข้อ";
    } else if (a.spread == 0) {
        a.why = "หาค่า KR-20 ไม่ได้ เพราะนักเรียนทุกคนได้คะแนนรวมเท่ากัน ความแปรปรวนของคะแนนรวมจึงเป็น 0";
    } else {
        // Σpq and S² both divided by n²: Σpq / S² = ΣR(n − R) / spread.
        const Wide k = a.k;
        // KR-20 is k / (k - 1) x (1 - Σpq / S²) brought over one denominator. Example: k 4, spread
        // 80 and sumRightWrong 32 give 4 x 48 = 192 over 3 x 80 = 240, which is 0.80.
        const Wide num = k * (Wide(a.spread) - a.sumRightWrong);
        const Wide den = (k - 1) * Wide(a.spread);
        a.band = coefficient(num, den, a.kr20);
        a.computed = true;
    }
    if (!a.computed) reportNotComputed(a.why, "กรุณาตรวจสอบจำนวนนักเรียน จำนวนข้อ และคำตอบที่ป้อนไว้");
    return a;
}

ScaleAnalysis analyseScale(const std::vector<std::vector<std::int64_t>>& answers) {
    ScaleAnalysis a;
    a.k = static_cast<int>(answers.size());
    a.n = a.k ? static_cast<int>(answers[0].size()) : 0;
    const std::int64_t n = a.n;
    Totals t = totalsOf(answers, n);
    a.totals = std::move(t.each);
    a.sumT = t.sum;
    a.sumTSq = t.sumSq;
    a.spreadT = t.spread;
    const double pairs = static_cast<double>(n * (n - 1));
    if (n > 1) a.totalVariance = static_cast<double>(a.spreadT) / pairs;

    std::vector<std::int64_t> sumXT(static_cast<size_t>(a.k), 0);
    for (int i = 0; i < a.k; ++i) {
        const auto& x = answers[static_cast<size_t>(i)];
        ScaleItem s;
        s.item = i + 1;
        for (std::int64_t p = 0; p < n; ++p) {
            const std::int64_t v = x[static_cast<size_t>(p)];
            s.sum += v;
            s.sumSq += v * v;
            sumXT[static_cast<size_t>(i)] += v * a.totals[static_cast<size_t>(p)];
        }
        s.spread = n * s.sumSq - s.sum * s.sum;
        if (n > 0) s.mean = static_cast<double>(s.sum) / static_cast<double>(n);
        if (n > 1) s.variance = static_cast<double>(s.spread) / pairs;
        s.sd = std::sqrt(s.variance);
        a.sumSpread += s.spread;
        a.items.push_back(std::move(s));
    }
    a.sumItemVariance = n > 1 ? static_cast<double>(a.sumSpread) / pairs : 0;

    Wide alphaNum = 0, alphaDen = 1;
    if (n < 2) {
        a.why = "หาค่าสัมประสิทธิ์แอลฟาไม่ได้ เพราะมีผู้ตอบไม่ถึง 2 คน";
    } else if (a.k < 2) {
        a.why = "หาค่าสัมประสิทธิ์แอลฟาไม่ได้ เพราะมีข้อคำถามไม่ถึง 2 ข้อ";
    } else if (a.spreadT == 0) {
        a.why = "หาค่าสัมประสิทธิ์แอลฟาไม่ได้ เพราะผู้ตอบทุกคนได้คะแนนรวมเท่ากัน ความแปรปรวนของคะแนนรวมจึงเป็น 0";
    } else {
        // The divisor n(n - 1) of both variances cancels out. Example: k 3, spreadT 60 and
        // sumSpread 30 give 90 / 120 = 0.75, RatherHigh.
        alphaNum = Wide(a.k) * (a.spreadT - a.sumSpread);
        alphaDen = Wide(a.k - 1) * a.spreadT;
        a.band = coefficient(alphaNum, alphaDen, a.alpha);
        a.computed = true;
    }

    for (int i = 0; i < a.k; ++i) {
        ScaleItem& s = a.items[static_cast<size_t>(i)];
        // The total of the other items, R = T − x.
        const std::int64_t sumR = a.sumT - s.sum;
        // The sum of (T - x)² is multiplied out, so the answers need not be read again. Example:
        // totals 5, 3 and answers 2, 1 give 34 - 2 x 13 + 5 = 13, the same as 3² + 2².
        const std::int64_t sumRSq = a.sumTSq - 2 * sumXT[static_cast<size_t>(i)] + s.sumSq;
        const std::int64_t spreadR = n * sumRSq - sumR * sumR;
        const std::int64_t sumXR = sumXT[static_cast<size_t>(i)] - s.sumSq;
        if (n < 2) {
            s.itemTotal = notComputed("หาค่าไม่ได้ เพราะมีผู้ตอบไม่ถึง 2 คน");
        } else if (s.spread == 0) {
            s.itemTotal = notComputed("หาค่า r ของข้อนี้ไม่ได้ เพราะผู้ตอบทุกคนตอบข้อนี้ระดับเดียวกัน");
        } else if (spreadR <= 0) {
            s.itemTotal = notComputed("หาค่า r ของข้อนี้ไม่ได้ เพราะคะแนนรวมของข้ออื่นเท่ากันทุกคน");
        } else {
            const Exact r{Wide(n) * sumXR - Wide(s.sum) * sumR, Wide(s.spread) * spreadR, true};
            s.itemTotal = value(correlation(r));
            s.usable = r.atLeast(1, 5);
            s.negative = r.negative();
        }
        if (n < 2) {
            s.alphaIfDeleted = notComputed("หาค่าไม่ได้ เพราะมีผู้ตอบไม่ถึง 2 คน");
        } else if (a.k < 3) {
            s.alphaIfDeleted = notComputed("หาค่าแอลฟาเมื่อตัดข้อนี้ไม่ได้ เพราะจะเหลือข้อคำถามไม่ถึง 2 ข้อ");
        } else if (spreadR <= 0) {
            s.alphaIfDeleted = notComputed("หาค่าแอลฟาเมื่อตัดข้อนี้ไม่ได้ เพราะคะแนนรวมของข้ออื่นเท่ากันทุกคน");
        } else {
            // Alpha of the remaining k - 1 items. Continuing the example for alpha, an item of
            // spread 10 with spreadR 36 gives 2 x (36 - 20) = 32 over 1 x 36, or 0.89.
            const Wide num = Wide(a.k - 1) * (spreadR - (a.sumSpread - s.spread));
            const Wide den = Wide(a.k - 2) * spreadR;
            double v = 0;
            coefficient(num, den, v);
            s.alphaIfDeleted = value(v);
            // Compares the two fractions by cross-multiplying, both denominators being positive:
            // 32 x 120 = 3840 > 90 x 36 = 3240. An equal alpha does not count as raised, and
            // without an overall alpha the flag is false.
            s.raisesAlpha = a.computed && num * alphaDen > alphaNum * den;
        }
        if (s.usable) ++a.usableItems;
    }
    if (!a.computed) reportNotComputed(a.why, "กรุณาตรวจสอบจำนวนผู้ตอบ จำนวนข้อ และคำตอบที่ป้อนไว้");
    return a;
}

}  // namespace quelt
