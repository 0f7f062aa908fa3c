#pragma once
// The comparison of two independent groups, boys and girls, on one questionnaire total
// (code 404): its names, texts and settings as data, the results the results screen
// shows, and what each printout is handed.
//
// t is the boys' mean minus the girls' (a positive t: the boys scored higher), judged
// two-tailed; the one-line conclusion never says which group is higher.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/critical_t.h"
#include "data/table.h"
#include "core/pages.h"
#include "core/value_array.h"
#include "methods/experimental/independent_t.h"
#include "core/chain.h"
#include "core/results.h"

namespace quelt {

struct BoysGirlsChain {
    int code;
    // The entry screen, with the name (but its number), caption and help topic of every
    // screen of the chain. Counts: boys (Txtdata1, slot 1), girls (Txtdata3, slot 2); one
    // full score (Txtdata2, slot 3); grids: boys, girls, their labels the results' rows.
    chain::Entry entry;

    // Results screen.
    std::string resultsTitle;
    std::vector<std::string> columnHeads;
    std::string andWord, noteHeading, conclusionHeading;
    chain::Button printTable, printFormulas, printSummary, end;

    // Print screens.
    std::string tableTemplate, formulasTemplate, summaryTemplate;
    std::string tableHeader1, header2, formulasHeader1, summaryHeader1;
    std::array<int, 2> countSlots;  // rows of the boys' and of the girls' table

    std::string conclusion01, conclusion05, conclusionNS;
    // The conclusion for a marker; for an empty marker (t not computed) a line that says so.
    std::string conclusionFor(const std::string& marker) const;
};

const BoysGirlsChain& boysGirlsChain();

// ---- Results -------------------------------------------------------------------------

struct BoysGirlsResults {
    std::int64_t full = 0;
    IndependentTResult t;     // first: boys, second: girls; t = boys - girls
    CriticalValues critical;  // two-tailed
    std::string marker;       // "**", "* ", "NS"; empty when t is not computed
    std::string note;         // the verdict text alone
    std::string conclusion;
};

// Everything the results screen shows, from the scores of the visible rows in table
// order. A t that cannot be computed is a computation failure; if the handler lets it
// go on, the answer has no marker and its note and conclusion say so.
BoysGirlsResults computeBoysGirls(const std::vector<std::int64_t>& boys, const std::vector<std::int64_t>& girls,
                                  std::int64_t full, Table& tableT);

// The texts of the results screen, in their display widths.
struct BoysGirlsTexts {
    std::string full;                                  // 3 positions, on both rows
    std::string nBoys, nGirls;                         // 5 positions
    std::string meanBoys, meanGirls, sdBoys, sdGirls;  // 8 positions, 2 decimals
    std::string t;  // 8 positions, 2 decimals, with its sign; empty when not computed
    std::string marker;
    std::string label05, value05, label01, value01;
    std::string criticalLine;
    std::string note, conclusion;
};

BoysGirlsTexts boysGirlsTexts(const BoysGirlsResults& r);

// The results screen: both groups' table with t and its marker, the critical values, the
// note and the conclusion, and the three printouts; with t not computed its reason stands
// as the conclusion and the formulas and the summary do not print.
results::Document boysGirlsDocument(const BoysGirlsResults& r);

// Both groups side by side, 25 rows of each to a page: the page count follows the
// larger group.
int boysGirlsPageCount(int boys, int girls);

// The 25 lines of page `page` (1-based), built in two passes. First the boys: the
// running number (page - 1)·25 + line in 5 positions, the score in 3 and its square in
// 6 (14 positions). Then the girls: on a line still blank the running number, nine
// blanks, the score in 3 and its square in 6; on a boy's line its first 14 positions
// followed by the girl's score and square (23 positions). Lines without a row are empty.
std::vector<std::string> boysGirlsPageLines(const std::vector<std::int64_t>& boys,
                                            const std::vector<std::int64_t>& girls, int page);

// Page `page` into the buffer and slots 5 to 14 of remewu1: 5 and 6 the row counts of
// the boys and the girls, 7 to 9 the header and footer lines, 10 the last-page flag,
// and on the last page 11 to 14 Σ and ΣX² of the boys, then of the girls, over each
// whole group (else empty texts).
void fillBoysGirlsPage(const std::vector<std::int64_t>& boys, const std::vector<std::int64_t>& girls, int page,
                       const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

// The print screens: fme_3 both groups side by side; fme_4 the formulas, lines to 14 to
// 16; fme_5 the summary, headers to 14 and 15, its lines to 21 to 23, the first starting
// as the conclusion in 21.
chain::PrintScreen boysGirlsPrint(chain::PrintKind kind);

}  // namespace quelt
