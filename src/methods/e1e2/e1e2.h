#pragma once
// The efficiency chain (code 206): one unit of teaching (a lesson plan, a medium, a set of
// exercises) tried on a class. Every student has a pre-test score X, an activity score A
// and a post-test score Y; from them come the means and S.D.s, the one-tailed dependent t
// of Y against X, C.V. of the post-test, the effectiveness index E.I., and E1 and E2
// against the 80/80 criterion. Here: the chain's names and texts, the computation, the
// texts the screens show, the slots each screen hands on, and the data-table pages.
//
// Every verdict is decided on the unrounded value: an E1 of 79.996 shows as 80.00 and is
// still below 80. A value whose denominator is zero (every student has the same D, the
// mean post-test is 0, the mean pre-test reaches the full score) is not computed: it is
// reported as a computation failure, and when the handler lets the operation go on it
// shows as "-" with a sentence saying why in place of its verdict.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/chain.h"
#include "data/critical_t.h"
#include "data/table.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"
#include "methods/experimental/dependent_t.h"

namespace quelt {

// ---- The chain as data ---------------------------------------------------------------

// The chain: its entry screen fe1e2_1 (N, the test's full score and the activities' full
// score, the three score columns: pre and pos bounded by the first, bet by the second),
// whose caption and help topic every screen of the chain takes.
struct E1E2Chain {
    int code;
    chain::Entry entry;
};

const E1E2Chain& e1e2Chain();

// The print screens fe1e2_3 (data table), fe1e2_4 (formulas: ree1e2_2 and ree1e2_4, the
// activities' full score `fullActivity` in slot 30) and fe1e2_5 (summary).
chain::PrintScreen e1e2Print(chain::PrintKind kind, std::int64_t fullActivity = 0);

// Value-array slots of the chain. The print screens reuse some of them for their own
// lines (the data table 4 to 16, the formulas screen's footer 19, the summary's typed
// conclusions 19 to 22), so the formulas and the summary screens take 4 to 22 from the
// results document as they open (their slot tables); the filing screen takes the unit
// from the document itself.
namespace e1e2_slot {
inline constexpr int Students = 1, FullScore = 2, FullActivity = 3;  // entry fields, on focus
// Formulas and summary screens, from the results document: the values as shown, trimmed.
inline constexpr int Full = 4, N = 5, MeanPre = 6, MeanPost = 7, SdPre = 8, SdPost = 9;
inline constexpr int Cv = 10, Ei = 11, T = 12, Marker = 13;
// The same: the note, the critical values, the conclusions.
inline constexpr int Note = 14, Label05 = 15, Critical05 = 16, Label01 = 17, Critical01 = 18;
inline constexpr int Conclusion1 = 19;  // 19 to 22
// Results screen, on opening.
inline constexpr int MeanActivity = 23, SumD = 24, SumDSq = 25, E1 = 26, E2 = 27;
// Formulas and summary print screens.
inline constexpr int Header1 = 28, Header2 = 29, FormulasFooter = 19, ActivityFull = 30;
// Data-table print screen: 4 the row count (a number), 5 and 7 the header lines, 8 the
// footer, 6 the last-page flag, 9 to 16 the totals on the last page.
inline constexpr int TableRows = 4, TableHeader1 = 5, TableLastPage = 6, TableHeader2 = 7;
inline constexpr int TableFooter = 8, TableTotals = 9;
}  // namespace e1e2_slot

// ---- Results ---------------------------------------------------------------------------

// The scores of the visible rows, in row order: pre[i], bet[i], pos[i] are one student.
struct E1E2Scores {
    std::vector<std::int64_t> pre, bet, pos;
};

// A value that may not be computed: then `value` is 0 and `reason` says why in one Thai
// sentence.
struct E1E2Value {
    bool computed = true;
    double value = 0;
    std::string reason;
};

struct E1E2Result {
    std::int64_t full = 0, fullActivity = 0;
    DependentTResult dependent;  // n, ΣX, ΣY, ΣX², ΣY², ΣD, ΣD², means, S.D.s, t, df
    std::int64_t sumA = 0;
    double meanActivity = 0;
    E1E2Value t, cv, ei, e1, e2;
    CriticalValues critical;  // one-tailed: naiya_10 and naiya_02
    std::string marker;       // "**", "* ", "NS"; empty when t is not computed
    std::string note;         // the marker's note, or why t is not computed
    std::array<std::string, 4> conclusion;
};

// Everything the results screen shows, over one pass of the scores.
E1E2Result computeE1E2(const E1E2Scores& scores, std::int64_t full, std::int64_t fullActivity, Table& tableT);

// The four conclusion lines, each decided on its unrounded value.
std::string e1e2Conclusion1(const std::string& marker);
std::string e1e2Conclusion2(double cv);
std::string e1e2Conclusion3(double ei);
std::string e1e2Conclusion4(double e1, double e2);

// ---- What the screens show -------------------------------------------------------------

struct E1E2Texts {
    std::string full;                              // 4 positions, on both rows
    std::string n;                                 // 5 positions
    std::string meanPre, meanPost, sdPre, sdPost;  // 8 positions, 2 decimals
    std::string t, cv, ei;                         // 8 positions, 2 decimals; "-" when not computed
    std::string marker, note;
    std::string label05, value05, label01, value01;
    std::string criticalLine;          // "t (.05,29) = 1.699 และ t (.01,29) = 2.462"
    std::string meanActivity, e1, e2;  // 8 positions, 2 decimals ("-" likewise)
    std::string sumD, sumDSq;          // whole numbers
    std::string fullActivity;          // whole number
    std::array<std::string, 4> conclusion;
};

E1E2Texts e1e2Texts(const E1E2Result& r);

// The results screen fe1e2_2: the table of the unit's values (full score, N, means, S.D.s,
// t with its marker, C.V., E.I.), the note, the critical values, the four conclusions and
// the buttons; a value whose denominator is zero shows "-" and its conclusion line says
// why. Handed besides: the mean activity score, E1 and E2 (slots 23, 26, 27 on opening, and
// the filing screen fe1e2_6, which shows and files the unit from this document), ΣD and ΣD²
// (slots 24, 25) and the critical values' labels and values (the formulas and summary
// screens' slot tables).
results::Document e1e2Document(const E1E2Result& r);
// The table of the unit's values in a document of `e1e2Document`.
const results::Table& e1e2ValuesTable(const results::Document& doc);

// ---- The data table --------------------------------------------------------------------

// A line of 43 positions: idno 5, X 4, X² 7, A 4, Y 4, Y² 7, D 5, D² 7; rows {idno, pre,
// bet, pos}. The header lines in slots 5 and 7, the footer in 8, the last-page flag in 6,
// the last page's totals n, ΣX, ΣX², ΣA, ΣY, ΣY², ΣD, ΣD² in slots 9 to 16.
const DataTableLayout& e1e2Layout();

}  // namespace quelt
