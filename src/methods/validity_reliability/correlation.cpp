/*
 * Computes reliability coefficients from paired whole-number scores and grades them.
 * computePearson gives r; computeSplitHalf passes that r through spearmanBrown and grades the
 * stepped-up value with bandOf. The exact value -1 has no step-up and is handled separately.
 */
#include "methods/validity_reliability/correlation.h"

#include <cmath>

#include "data/failure.h"
#include "core/format.h"

namespace quelt {

PearsonResult computePearson(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y) {
    PearsonResult p;
    if (x.size() != y.size()) {
        fail(failno::Computation,
             "โปรแกรมผิดพลาด จำนวนคะแนนชุดที่ 1 และชุดที่ 2 ไม่เท่ากัน "
             "จึงหาค่าสัมประสิทธิ์สหสัมพันธ์ไม่ได้");
        return p;
    }
    // For x = 1, 2, 3 and y = 2, 4, 6 the sums are 6, 12, 14, 56 and 28. The spreads are then 6
    // and 24, the numerator 12, the denominator 12 and r = 1.
    for (size_t i = 0; i < x.size(); ++i) {
        p.sumX += x[i];
        p.sumY += y[i];
        p.sumXSq += x[i] * x[i];
        p.sumYSq += y[i] * y[i];
        p.sumXY += x[i] * y[i];
    }
    const std::int64_t n = static_cast<std::int64_t>(x.size());
    p.n = static_cast<int>(n);
    p.spreadX = n * p.sumXSq - p.sumX * p.sumX;
    p.spreadY = n * p.sumYSq - p.sumY * p.sumY;
    p.numerator = n * p.sumXY - p.sumX * p.sumY;
    // Converted before multiplying, because the product of two spreads could overflow 64 bits.
    p.denominator = std::sqrt(static_cast<double>(p.spreadX) * static_cast<double>(p.spreadY));
    // Equal scores throughout, or no scores at all, end here with r still 0, avoiding a division
    // by zero.
    if (p.spreadX <= 0 || p.spreadY <= 0) {
        p.denominator = 0;
        return p;
    }
    // The spreads are exact in a double, so the rounded product is never below the
    // rounded square of the numerator: |r| <= 1, and scores on one straight line give
    // exactly 1 or -1 (split-half depends on telling -1 from a value just above it).
    p.r = static_cast<double>(p.numerator) / p.denominator;
    return p;
}

Band bandOf(double coefficient) {
    if (coefficient >= 0.80) return Band::High;
    if (coefficient >= 0.50) return Band::RatherHigh;
    return Band::Low;
}

const std::string& VerdictTexts::text(Band band) const {
    switch (band) {
    case Band::High: return high;
    case Band::RatherHigh: return ratherHigh;
    case Band::Low: break;
    }
    return low;
}

const VerdictTexts& correlationVerdicts() {
    // The order must match the struct: low, rather high, high.
    static const VerdictTexts v{
        "สัมประสิทธิ์สหสัมพันธ์ มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ",
        "สัมประสิทธิ์สหสัมพันธ์ มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง",
        "สัมประสิทธิ์สหสัมพันธ์ มีค่าสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง",
    };
    return v;
}

const VerdictTexts& splitHalfVerdicts() {
    static const VerdictTexts v{
        "สัมประสิทธิ์สหสัมพันธ์เต็มฉบับ มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ",
        "สัมประสิทธิ์สหสัมพันธ์เต็มฉบับ มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง",
        "สัมประสิทธิ์สหสัมพันธ์เต็มฉบับ มีค่าสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง",
    };
    return v;
}

std::string coefficientText(double coefficient) { return trimmed(formatNumber(coefficient, 8, 2)); }

double spearmanBrown(double rhh) {
    if (rhh == -1.0) {
        fail(failno::Computation,
             "หาค่าสัมประสิทธิ์สหสัมพันธ์เต็มฉบับ (r tt) ไม่ได้ "
             "เพราะสัมประสิทธิ์สหสัมพันธ์ครึ่งฉบับ (r hh) เท่ากับ -1 ทำให้ตัวหาร 1 + r hh เป็น 0 "
             "กรุณาตรวจสอบคะแนนส่วนที่ 1 และส่วนที่ 2 ที่ป้อนไว้");
        return 0;
    }
    // A half-test r of 0.7 gives 1.4 / 1.7, about 0.82, which moves the verdict from rather high
    // to high.
    return 2 * rhh / (1 + rhh);
}

SplitHalfResult computeSplitHalf(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y) {
    SplitHalfResult s;
    s.half = computePearson(x, y);
    s.rhh = s.half.r;
    s.computed = s.rhh != -1.0;
    if (!s.computed) s.why = "หาค่า r tt ไม่ได้ เพราะ r hh เท่ากับ -1 ทำให้ตัวหาร 1 + r hh เป็น 0 จึงไม่มีผลสรุป";
    // Called even at -1, so that the failure is reported; if it returns, rtt is 0 and the band
    // stays Low.
    s.rtt = spearmanBrown(s.rhh);
    s.band = s.computed ? bandOf(s.rtt) : Band::Low;
    return s;
}

}  // namespace quelt
