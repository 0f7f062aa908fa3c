#pragma once
// The critical values of Student's t from table `table_t` and the verdict markers.
//
// Row r (1..120) of the table holds the critical values for r degrees of freedom, row
// 121 those for infinitely many. A one-tailed test (the second measurement of the same
// students expected higher) judges t against naiya_10 (.05) and naiya_02 (.01); a
// two-tailed test (two independent groups) against naiya_05 and naiya_01. Verdicts use
// the unrounded t; a t equal to a critical value reaches it.
#include <string>

#include "data/table.h"

namespace quelt {

enum class Tail { One, Two };

// The verdict markers: significant at .01, at .05 (a star and a blank), not significant.
inline constexpr const char* kMarker01 = "**";
inline constexpr const char* kMarker05 = "* ";
inline constexpr const char* kMarkerNS = "NS";

struct CriticalValues {
    int record = 0;  // row of table_t; 0 when no row was looked up
    double v05 = 0, v01 = 0;
    std::string label05, label01;  // "(.05,29)" "(.01,29)", or "(.05,inf)" "(.01,inf)"
    std::string text05, text01;    // the values with 3 decimals, without blanks: "1.699"
};

// "t(.05,29) = 1.699 และ t(.01,29) = 2.462": the line under a t; `t` is what each half
// starts with.
std::string criticalLine(const CriticalValues& c, const std::string& t = "t");

// The row for `df` degrees of freedom (df >= 1) and its two critical values. A df below
// 1 is a computation failure; if the handler lets the operation go on, the answer has
// record 0 and empty texts, and every decision on it is "NS".
CriticalValues lookupCritical(Table& tableT, int df, Tail tail);

// "**", "* " or "NS" for t: one-tailed on t itself (a negative t is never significant),
// two-tailed on the size of t.
std::string decideOneTailed(double t, const CriticalValues& cv);
std::string decideTwoTailed(double t, const CriticalValues& cv);

// The note shown under "หมายเหตุ" for a marker; empty for anything else.
std::string noteFor(const std::string& marker);

}  // namespace quelt
