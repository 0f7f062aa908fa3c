/*
 * Finds the critical values of t for given degrees of freedom and turns a t into a marker, and a
 * marker into its note. lookupCritical fills a CriticalValues that the decisions and criticalLine
 * only read, so the lookup comes first.
 */
#include "data/critical_t.h"

#include <cmath>

#include "data/failure.h"
#include "core/format.h"

namespace quelt {
namespace {

constexpr int kInfinityRecord = 121;

std::string criticalText(double v) { return trimmed(formatNumber(v, 7, 3)); }

std::string decide(double size, const CriticalValues& cv) {
    // Without this test the zeros of a failed lookup would be reached by a t of 0 or more, which
    // would come out as "**".
    if (cv.record == 0) return kMarkerNS;
    // The stricter level is asked first, since a t that reaches .01 also reaches .05.
    if (size >= cv.v01) return kMarker01;
    if (size >= cv.v05) return kMarker05;
    return kMarkerNS;
}

}  // namespace

CriticalValues lookupCritical(Table& tableT, int df, Tail tail) {
    CriticalValues cv;
    if (df < 1) {
        fail(failno::Computation,
             "จำนวนนักเรียนน้อยเกินไป จึงหาค่าวิกฤตของ t ไม่ได้ "
             "(องศาความเป็นอิสระต้องมีค่าตั้งแต่ 1 ขึ้นไป) กรุณาตรวจสอบจำนวนนักเรียน");
        return cv;
    }
    // 120 still has a row of its own; 121 and above share the last row and the label "inf".
    const bool finite = df < kInfinityRecord;
    cv.record = finite ? df : kInfinityRecord;
    const std::string dfText = finite ? std::to_string(df) : std::string("inf");
    cv.label05 = "(.05," + dfText + ")";
    cv.label01 = "(.01," + dfText + ")";
    cv.v05 = tableT.real(cv.record, tail == Tail::One ? "naiya_10" : "naiya_05");
    cv.v01 = tableT.real(cv.record, tail == Tail::One ? "naiya_02" : "naiya_01");
    cv.text05 = criticalText(cv.v05);
    cv.text01 = criticalText(cv.v01);
    return cv;
}

std::string decideOneTailed(double t, const CriticalValues& cv) { return decide(t, cv); }

std::string decideTwoTailed(double t, const CriticalValues& cv) { return decide(std::fabs(t), cv); }

std::string noteFor(const std::string& marker) {
    if (marker == kMarker01) return "** มีนัยสำคัญที่ระดับ .01";
    if (marker == kMarker05) return "* มีนัยสำคัญที่ระดับ .05";
    if (marker == kMarkerNS) return "NS ไม่มีนัยสำคัญ";
    return {};
}

std::string criticalLine(const CriticalValues& c, const std::string& t) {
    return t + c.label05 + " = " + c.text05 + " และ " + t + c.label01 + " = " + c.text01;
}

}  // namespace quelt
