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

#include "data/critical_t.h"
#include "data/table.h"
#include "core/pages.h"
#include "core/value_array.h"
#include "methods/experimental/dependent_t.h"

namespace quelt {

// ---- The chain as data ---------------------------------------------------------------

struct E1E2Button {
    std::string name, caption, key, tooltip;  // key: "F6", "Esc"; tooltip may be empty
};

// A count or full-score text box of the entry screen or of the filing screen.
struct E1E2NumberField {
    std::string name, label, tooltip, setting;
    int low, high, digits;
    int slot;  // keeps the value the field had when it received the focus
};

// A score column of the entry grid, bounded by one of the full scores (index into
// fullScores).
struct E1E2Column {
    std::string header, field;
    int fullScore;
};

// A typed line of a print screen: its label and tooltip, its default, its length, and
// the slot it is handed in (trimmed). A default slot: the line starts as that slot's text.
struct E1E2Line {
    std::string label, tooltip, text;
    int width, slot;
    int defaultSlot = 0;
};

struct E1E2PrintScreen {
    std::string name, title;
    std::vector<std::string> templates;  // the data table and the summaries: one
    std::vector<E1E2Line> lines;
    std::vector<E1E2Button> buttons;
    int perPage = 0;  // multi-page screens: rows a page; 0: single pages
    int rowsSlot = 0;  // multi-page screens: the row count, set on opening
};

struct E1E2Chain {
    int code;
    std::string caption, helpTopic;
    std::vector<std::string> tables;  // every table the entry screen opens

    // Entry screen fe1e2_1.
    std::string entryName, entryHeading, sectionLabel, waitNotice;
    E1E2NumberField students;
    std::array<E1E2NumberField, 2> fullScores;  // the tests, the activities
    std::string numberHeader, numberField;
    std::vector<E1E2Column> columns;
    std::vector<E1E2Button> entryButtons;  // Cd1 results, Cd2 end, Cd3 define values

    // Results screen fe1e2_2.
    std::string resultsName, resultsHeading;
    std::vector<std::string> columnHeads;
    std::array<std::string, 2> rows;  // before, after learning
    std::string noteHeading, conclusionHeading;
    std::vector<E1E2Button> resultsButtons;  // Cd1 table .. Cd5 end

    // Print screens fe1e2_3, fe1e2_4, fe1e2_5.
    std::string detailsLabel;  // the group label over their text fields
    E1E2PrintScreen table, formulas, summary;
};

const E1E2Chain& e1e2Chain();

// Value-array slots of the chain. The print screens reuse some of them for their own
// lines (the data table 4 to 16, the formulas screen 19), so the results screen fills
// 4 to 22 afresh before each of its print screens.
namespace e1e2_slot {
inline constexpr int Students = 1, FullScore = 2, FullActivity = 3;  // entry fields, on focus
// Results screen, F6, F7, F8: the values as shown, trimmed.
inline constexpr int Full = 4, N = 5, MeanPre = 6, MeanPost = 7, SdPre = 8, SdPost = 9;
inline constexpr int Cv = 10, Ei = 11, T = 12, Marker = 13;
// Results screen, F6 and F7.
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
E1E2Result computeE1E2(const E1E2Scores& scores, std::int64_t full, std::int64_t fullActivity,
                       Table& tableT);

// The four conclusion lines, each decided on its unrounded value.
std::string e1e2Conclusion1(const std::string& marker);
std::string e1e2Conclusion2(double cv);
std::string e1e2Conclusion3(double ei);
std::string e1e2Conclusion4(double e1, double e2);

// ---- What the screens show -------------------------------------------------------------

struct E1E2Texts {
    std::string full;                    // 4 positions, on both rows
    std::string n;                       // 5 positions
    std::string meanPre, meanPost, sdPre, sdPost;  // 8 positions, 2 decimals
    std::string t, cv, ei;               // 8 positions, 2 decimals; "-" when not computed
    std::string marker, note;
    std::string label05, value05, label01, value01;
    std::string criticalLine;            // "t (.05,29) = 1.699 และ t (.01,29) = 2.462"
    std::string meanActivity, e1, e2;    // 8 positions, 2 decimals ("-" likewise)
    std::string sumD, sumDSq;            // whole numbers
    std::string fullActivity;            // whole number
    std::array<std::string, 4> conclusion;
};

E1E2Texts e1e2Texts(const E1E2Result& r);

// ---- Hand-offs -------------------------------------------------------------------------

// Results screen, on opening: slots 23 to 27.
void handOverE1E2Opening(const E1E2Texts& shown, ValueArray& dta);
// Results screen, F6, F7 and F8: slots 4 to 13.
void handOverE1E2Values(const E1E2Texts& shown, ValueArray& dta);
// Results screen, F6 and F7 (after the values): slots 14 to 22.
void handOverE1E2Verdicts(const E1E2Texts& shown, ValueArray& dta);
// Formulas print screen, before each of its four runs: the header lines into 28 and 29,
// the footer into 19, the activity full score into 30.
void handOverE1E2FormulaLines(const std::string& header1, const std::string& header2,
                              const std::string& footer, std::int64_t fullActivity, ValueArray& dta);
// Summary print screen, before each run: the header lines into 28 and 29, the four
// conclusion lines as edited back into 19 to 22.
void handOverE1E2SummaryLines(const std::string& header1, const std::string& header2,
                              const std::array<std::string, 4>& conclusions, ValueArray& dta);

// ---- The data table --------------------------------------------------------------------

// A line of 43 positions: idno 5, X 4, X² 7, A 4, Y 4, Y² 7, D 5, D² 7; rows {idno, pre,
// bet, pos}. The last page's totals: n, ΣX, ΣX², ΣA, ΣY, ΣY², ΣD, ΣD² in slots 9 to 16.
const DataTableLayout& e1e2Layout();

// Page `page` of the rows into the buffer and slots 4 to 16 of ree1e2_1.
void fillE1E2Page(const std::vector<std::vector<std::int64_t>>& rows, int page,
                  const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

}  // namespace quelt
