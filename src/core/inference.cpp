/*
 * Turns a test's finished figures (t, df, means, S.D.s, r, a reliability coefficient) into p
 * values, 95 % intervals and effect sizes, and words some of them for a report. The functions
 * share no state. The computing ones check their input first and put a Thai reason in `why` where
 * a value is undefined. Each p comes from upper(); correlationValues converts r to t so that it
 * can use pTwoTailed too.
 */
#include "core/inference.h"

#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "core/format.h"

namespace quelt::inference {
namespace {

const std::string kNoDf = "หาค่าไม่ได้ เพราะองศาอิสระ (df) เป็น 0";
const std::string kNoT = "หาค่าไม่ได้ เพราะค่า t ไม่ใช่ตัวเลขที่ใช้ได้";

bool usable(double x) { return std::isfinite(x); }

// P(T ≥ t), t finite, df ≥ 1.
double upper(double t, int df) {
    // The complement gives the upper tail directly; 1 - cdf would lose the digits of a very small
    // p by cancellation.
    return boost::math::cdf(boost::math::complement(boost::math::students_t(static_cast<double>(df)), t));
}

}  // namespace

Estimate pOneTailed(double t, int df) {
    // df is tested before t, so with df 0 the reason names df even if t is unusable as well.
    // Boost's distribution needs df above 0.
    if (df < 1) return {0, kNoDf};
    if (!usable(t)) return {0, kNoT};
    return {upper(t, df), {}};
}

Estimate pTwoTailed(double t, int df) {
    if (df < 1) return {0, kNoDf};
    if (!usable(t)) return {0, kNoT};
    // Doubling the tail beyond |t| relies on the symmetry of t. At t = 0 the tail is 0.5 and p is
    // 1; min keeps rounding from passing 1.
    return {std::min(1.0, 2 * upper(std::fabs(t), df)), {}};
}

Estimate pFor(Tail tail, double t, int df) { return tail == Tail::One ? pOneTailed(t, df) : pTwoTailed(t, df); }

MeanDifferenceValues meanDifferenceValues(const MeanDifference& m, Tail tail) {
    MeanDifferenceValues v;
    v.p = pFor(tail, m.t, m.df);
    v.pTwo = pTwoTailed(m.t, m.df);
    if (m.df < 1) {
        v.ci.why = kNoDf;
        return v;
    }
    // A failure here leaves `critical` at 0 but keeps the p values already set, which depend on t
    // and df alone.
    if (!usable(m.se) || m.se <= 0 || !usable(m.difference)) {
        v.ci.why = "หาช่วงความเชื่อมั่นไม่ได้ เพราะความคลาดเคลื่อนมาตรฐานของผลต่างเป็น 0";
        return v;
    }
    // 2.5 % in each tail, whichever `tail` was asked for. With df 10 the critical t is about
    // 2.228, so a difference of 3 with se 1 gives 0.772 to 5.228.
    v.critical =
        boost::math::quantile(boost::math::complement(boost::math::students_t(static_cast<double>(m.df)), 0.025));
    v.ci.low = m.difference - v.critical * m.se;
    v.ci.high = m.difference + v.critical * m.se;
    return v;
}

Estimate cohenDz(double meanDifference, double sdDifference) {
    // usable() is needed beside <= 0, because a NaN compares false and would pass.
    if (!usable(sdDifference) || sdDifference <= 0) return {0, "หาขนาดอิทธิพลไม่ได้ เพราะส่วนเบี่ยงเบนมาตรฐานของผลต่างเป็น 0"};
    return {meanDifference / sdDifference, {}};
}

TwoGroupEffect twoGroupEffect(double difference, int n1, double sd1, int n2, double sd2) {
    TwoGroupEffect e;
    const int df = n1 + n2 - 2;
    // Two persons in each group keep df at 2 or more, so the division below and lgamma((m - 1) /
    // 2) are defined.
    if (n1 < 2 || n2 < 2) {
        const std::string why = "หาขนาดอิทธิพลไม่ได้ เพราะมีกลุ่มที่มีนักเรียนไม่ถึง 2 คน";
        e.pooledSd.why = e.d.why = e.g.why = why;
        return e;
    }
    const double pooled = std::sqrt(((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / df);
    if (!usable(pooled) || pooled <= 0) {
        e.pooledSd.why = e.d.why = e.g.why = "หาขนาดอิทธิพลไม่ได้ เพราะส่วนเบี่ยงเบนมาตรฐานรวมเป็น 0";
        return e;
    }
    e.pooledSd.value = pooled;
    e.d.value = difference / pooled;
    const double m = df;
    // Logarithms of gamma are subtracted because gamma itself overflows a double beyond about 171.
    // For m = 10 the factor is about 0.923, so g lies a little nearer 0 than d.
    e.correction = std::exp(std::lgamma(m / 2) - std::lgamma((m - 1) / 2)) / std::sqrt(m / 2);
    e.g.value = e.correction * e.d.value;
    return e;
}

CorrelationValues correlationValues(double r, int n, bool spread) {
    CorrelationValues c;
    // df and r2 are set before the checks, so they are filled in even when t and p carry a reason.
    c.df = std::max(0, n - 2);
    c.r2 = spread ? r * r : 0;
    std::string why;
    if (n < 3) why = "หาค่า p ไม่ได้ เพราะมีนักเรียนไม่ถึง 3 คน (องศาอิสระ n − 2 เป็น 0)";
    else if (!spread || !usable(r)) why = "หาค่า p ไม่ได้ เพราะคะแนนชุดใดชุดหนึ่งเท่ากันทุกคน จึงไม่มีค่า r";
    else if (std::fabs(r) >= 1) why = "หาค่า p ไม่ได้ เพราะ r เท่ากับ 1 หรือ −1 พอดี (คะแนนเรียงตัวบนเส้นตรงเดียวกันทุกคน)";
    // Past this point |r| < 1 and df >= 1, so 1 - r * r cannot be zero.
    if (!why.empty()) {
        c.t.why = c.p.why = why;
        return c;
    }
    // With r = 0.6 and n = 18, df is 16 and t = 0.6 * sqrt(16 / 0.64) = 3.
    c.t.value = r * std::sqrt(static_cast<double>(c.df) / (1 - r * r));
    c.p = pTwoTailed(c.t.value, c.df);
    return c;
}

Interval feldtInterval(double coefficient, int n, int k) {
    Interval i;
    if (n < 2 || k < 2) {
        i.why = "หาช่วงความเชื่อมั่นไม่ได้ เพราะมีผู้สอบไม่ถึง 2 คน หรือมีข้อสอบไม่ถึง 2 ข้อ";
        return i;
    }
    if (!usable(coefficient) || coefficient > 1) {
        i.why = "หาช่วงความเชื่อมั่นไม่ได้ เพราะค่าสัมประสิทธิ์เกิน 1";
        return i;
    }
    // The cast comes before the product, so a large n times k cannot overflow int.
    const double df1 = n - 1, df2 = static_cast<double>(n - 1) * (k - 1);
    const boost::math::fisher_f f(df1, df2);
    const double upperF = boost::math::quantile(boost::math::complement(f, 0.025));
    const double lowerF = boost::math::quantile(f, 0.025);
    // The larger F quantile gives the lower limit, since it is subtracted from 1. A coefficient of
    // exactly 1 gives 1 for both limits; a negative one is accepted.
    i.low = 1 - (1 - coefficient) * upperF;
    i.high = 1 - (1 - coefficient) * lowerF;
    return i;
}

std::string effectSizeWords(double d) {
    // The sign is dropped, and a boundary belongs to the larger class: -0.5 is medium, not small.
    const double size = std::fabs(d);
    if (size < 0.2) return "ขนาดเล็กมาก (ต่ำกว่าเกณฑ์ขนาดเล็ก)";
    if (size < 0.5) return "ขนาดเล็ก";
    if (size < 0.8) return "ขนาดกลาง";
    return "ขนาดใหญ่";
}

std::string pText(double p) {
    // Compares p before rounding, so 0.0009 is reported as below .001 rather than as .001.
    if (p < 0.001) return "< .001";
    const std::string s = trimmed(formatNumber(p, 6, 3));
    return s.rfind("0.", 0) == 0 ? s.substr(1) : s;
}

}  // namespace quelt::inference
