#include "methods/validity_reliability/kr21.h"

#include <compare>

#include "data/failure.h"

namespace quelt {
namespace {

// Exact products of two non-negative 64-bit whole numbers.
struct U128 {
    std::uint64_t hi = 0, lo = 0;
    friend auto operator<=>(const U128& a, const U128& b) { return a.hi != b.hi ? a.hi <=> b.hi : a.lo <=> b.lo; }
};

U128 mul(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t mask = 0xffffffffu;
    const std::uint64_t aLo = a & mask, aHi = a >> 32, bLo = b & mask, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const std::uint64_t mid = (ll >> 32) + (lh & mask) + (hl & mask);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (ll & mask) | (mid << 32)};
}

// r_tt against p / q, on the whole numbers. With A = n·k·spread,
// B = (n − 1)·ΣX·(k·n − ΣX) and D = n·(k − 1)·spread, r_tt = (A − B) / D, so r_tt
// compares with p/q as n·spread·(q·k − p·(k − 1)) compares with q·B. Needs k >= 2 and
// scores from 0 to k; otherwise the quotient decides.
std::strong_ordering against(const Kr21Result& r, std::uint64_t p, std::uint64_t q) {
    const std::int64_t n = r.n, k = r.k;
    const std::int64_t room = k * n - r.sumX;  // how far the class is below full marks
    if (k < 2 || r.sumX < 0 || room < 0) {
        const double scaled = r.rtt * static_cast<double>(q), bound = static_cast<double>(p);
        return scaled < bound   ? std::strong_ordering::less
               : scaled > bound ? std::strong_ordering::greater
                                : std::strong_ordering::equal;
    }
    const auto uk = static_cast<std::uint64_t>(k), un = static_cast<std::uint64_t>(n);
    return mul(un * (q * uk - p * (uk - 1)), static_cast<std::uint64_t>(r.spread)) <=>
           mul(q * (un - 1) * static_cast<std::uint64_t>(r.sumX), static_cast<std::uint64_t>(room));
}

}  // namespace

Kr21Result computeKr21(const std::vector<std::int64_t>& scores, int fullScore) {
    Kr21Result r;
    for (std::int64_t x : scores) {
        r.sumX += x;
        r.sumXSq += x * x;
    }
    const std::int64_t n = static_cast<std::int64_t>(scores.size());
    r.n = static_cast<int>(n);
    r.k = fullScore;
    r.spread = n * r.sumXSq - r.sumX * r.sumX;
    if (n > 0) r.mean = static_cast<double>(r.sumX) / static_cast<double>(n);
    if (n < 2) {
        r.why = "หาค่า r tt ไม่ได้ เพราะมีนักเรียนไม่ถึง 2 คน";
        fail(failno::Computation,
             "หาค่าความเชื่อมั่นตามสูตร KR-21 ไม่ได้ เพราะมีนักเรียนไม่ถึง 2 คน "
             "จึงหาค่าเฉลี่ยและความแปรปรวนไม่ได้ กรุณาตรวจสอบจำนวนนักเรียนและคะแนนที่ป้อนไว้");
        return r;
    }
    r.computed = true;
    r.variance = static_cast<double>(r.spread) / static_cast<double>(n * (n - 1));
    const double k = fullScore;
    r.numerator = k * r.variance - r.mean * (k - r.mean);
    r.denominator = r.variance * (k - 1);
    if (r.spread == 0 || fullScore == 1) {
        r.denominator = 0;
        return r;
    }
    r.rtt = r.numerator / r.denominator;
    // On a bound the coefficient is the bound itself, so that it and its verdict agree.
    const auto high = against(r, 4, 5), ratherHigh = against(r, 1, 2);
    if (high == 0) r.rtt = 0.80;
    if (ratherHigh == 0) r.rtt = 0.50;
    r.band = high >= 0 ? Band::High : ratherHigh >= 0 ? Band::RatherHigh : Band::Low;
    return r;
}

const VerdictTexts& kr21Verdicts() {
    static const VerdictTexts v{
        "ค่าความเชื่อมั่นตามสูตร KR-21 มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ",
        "ค่าความเชื่อมั่นตามสูตร KR-21 มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง",
        "ค่าความเชื่อมั่นตามสูตร KR-21 แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง",
    };
    return v;
}

}  // namespace quelt
