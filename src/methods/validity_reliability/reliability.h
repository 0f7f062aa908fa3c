#pragma once
// The four reliability chains as data: test-retest (code 202), parallel forms (203) and
// split-half (204) correlate two scores per student; KR-21 (205) uses one. Beside the
// texts and names of each chain: the lines of their printed pages and the value-array
// slots that each printout receives.
//
// Every number handed to a template is a text without blanks; totals are whole numbers
// in at most 10 positions (else 10 asterisks). The last-page flag, the row count and the
// method code are numbers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chain.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"
#include "methods/validity_reliability/correlation.h"
#include "methods/validity_reliability/kr21.h"

namespace quelt {

// The visible rows of a method's table, the fields of the chain's `fields` in order.
using ScoreRows = std::vector<std::vector<std::int64_t>>;

// Ranges of the count and the full score, the same for the four chains.
inline constexpr int kReliabilityStudentsLow = 5, kReliabilityStudentsHigh = 10000;
inline constexpr int kReliabilityFullLow = 1, kReliabilityFullHigh = 1000;

// Texts the four chains share: the labels around the count and the full score with their
// tooltips, the grid's number column, and the results screen's title, the value line before each
// coefficient, the conclusion caption and its two print buttons.
struct ReliabilityTexts {
    std::string countLabel, fullLabel, countTooltip, fullTooltip, numberColumn;
    std::string resultsTitle, valuePrefix, conclusionCaption, printTableButton, printFormulasButton;
};
const ReliabilityTexts& reliabilityTexts();

// Whether a table print screen is previewing one page (F8) or printing them all (F9).
enum class PageRun { Preview, PrintAll };

// ---- Test-retest, parallel forms, split-half ------------------------------------------

// One configuration: its entry screen (one count T1, one full score T2, the columns X
// `one` and Y `two`), whose name, caption, help topic, heading and table every screen
// of the chain takes, and the texts and rules only this chain has.
struct CorrelationChain {
    int code;  // dispatcher code
    chain::Entry entry;
    // Results screen: the line naming the coefficient (a gap after "r" takes the small
    // subscript label) and the subscript; split-half adds the whole-test line.
    std::string resultLine, subscript;
    std::string wholeResultLine, wholeSubscript;   // split-half only, else empty
    std::string tableHeader1, tableHeader2;        // table print screen defaults
    std::string formulasHeader1, formulasHeader2;  // formula print screen defaults
    std::string tableTemplate, formulasTemplate;
    int methodCode;             // slot 19, read by the shared templates
    bool methodCodeOnFormulas;  // false for split-half: its formula template has none
    // Split-half: when every page is printed, the pages before the last carry "0"
    // instead of empty texts in the sum slots.
    bool zeroSumsWhenPrintingAll;
    const VerdictTexts* verdicts;
    int perPage;  // 25
};

const CorrelationChain& testRetestChain();
const CorrelationChain& parallelFormsChain();
const CorrelationChain& splitHalfChain();
std::vector<const CorrelationChain*> correlationChains();  // the three, by code

// Value-array slots of the correlation chains.
namespace correlation_slot {
inline constexpr int R = 3;                                     // r (split-half: r_hh) as shown; results F9
inline constexpr int Verdict = 4;                               // results F9
inline constexpr int FullScore = 5;                             // results, on opening; formulas
inline constexpr int Students = 6;                              // results, on opening; formulas
inline constexpr int FormulasHeader1 = 7, FormulasHeader2 = 8;  // formula print screen
inline constexpr int TableHeader1 = 9, TableHeader2 = 10, TableFooter = 11;       // each page
inline constexpr int SumX = 12, SumXSq = 13, SumY = 14, SumYSq = 15, SumXY = 16;  // each page
inline constexpr int LastPage = 17;                                               // each page: 1 or 0
inline constexpr int Rows = 18;        // table print screen, on opening: a number
inline constexpr int MethodCode = 19;  // each page and each formula page: a number
inline constexpr int WholeR = 20;      // split-half: r_tt as shown; results F9
}  // namespace correlation_slot

// A line of the table page: idno 5, X 4, X² 7, Y 4, Y² 7, XY 5 positions (32), each a
// right-aligned whole number or the overflow mark. XY has 5 positions, not 7.
std::string correlationLine(std::int64_t idno, std::int64_t x, std::int64_t y);
// Lines of page `page` (1-based): rows (page - 1)·25 + 1 to page·25, rows {idno, X, Y}.
std::vector<std::string> correlationPageLines(const ScoreRows& rows, int page);

// Fills page `page` into the buffer (cleared first) and slots 9 to 17 and 19. On the
// last page the sums over every row go to 12 to 16 and 17 is 1; on the others 17 is 0
// and 12 to 16 are empty (split-half printing every page: "0").
void fillCorrelationPage(const CorrelationChain& chain, const ScoreRows& rows, int page, PageRun run,
                         const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

// What the results screen shows: r of the two scores; split-half also r_tt of the whole
// test (`split`).
struct CorrelationResults {
    PearsonResult pearson;  // split-half: r_hh, of the two halves
    SplitHalfResult split;  // split-half only
    std::int64_t fullScore = 0;
};
CorrelationResults computeCorrelation(const CorrelationChain& chain, const std::vector<std::int64_t>& x,
                                      const std::vector<std::int64_t>& y, std::int64_t fullScore);
// The results document: the line naming the coefficient and its value (split-half: both
// coefficients), the verdict under "สรุป", the buttons Cd1 F8 (the data table), Cd2 F9
// (the formulas, handed the texts shown and the handed `FullScore` and `Students`) and Cd3
// Esc. Without r_tt, nothing of it is printed and the sentence says why.
results::Document correlationDocument(const CorrelationChain& chain, const CorrelationResults& r);

// The print screens 3 (data table) and 4 (formulas: header lines to 7 and 8,
// and the method code to 19, not for split-half).
chain::PrintScreen correlationPrint(const CorrelationChain& chain, chain::PrintKind kind);

// ---- KR-21 -----------------------------------------------------------------------------

// Its entry screen (one count T1, one full score T2, the column `score`) and its own texts.
struct Kr21Chain {
    int code;
    chain::Entry entry;
    std::string resultLine, subscript;
    std::string tableHeader1, tableHeader2;
    std::string formulasHeader1, formulasHeader2;
    std::string tableTemplate, formulasTemplate;
    const VerdictTexts* verdicts;
    int perPage;  // 50 students, in two blocks of 25 lines
};

const Kr21Chain& kr21Chain();

namespace kr21_slot {
inline constexpr int FormulasHeader1 = 3, FormulasHeader2 = 4;  // formula print screen
inline constexpr int FullScore = 5;                             // k; results, on opening; formulas
inline constexpr int Students = 6;                              // results, on opening; formulas
inline constexpr int Mean = 7;                                  // 8 positions, 2 decimals, trimmed; on opening
inline constexpr int Variance = 8;                              // likewise
inline constexpr int Rtt = 9;                                   // as shown; results F9
inline constexpr int Verdict = 10;                              // results F9
inline constexpr int TableHeader1 = 11, TableHeader2 = 12;      // each page
inline constexpr int SumX = 13, SumXSq = 14;                    // each page
inline constexpr int LastPage = 15;                             // each page: 1 or 0
inline constexpr int TableFooter = 16;                          // each page
inline constexpr int Rows = 18;                                 // table print screen, on opening: a number
}  // namespace kr21_slot

inline constexpr int kKr21BlockLines = 25;  // lines of a block; two blocks to a page
inline constexpr int kKr21BlockWidth = 16;  // the right block starts at position 17

// A block entry: idno 5, X 4, X² 7 positions.
std::string kr21Entry(std::int64_t idno, std::int64_t x);
// Lines of page `page`: students (page - 1)·50 + 1 to + 25 on the left from line 1,
// the next 25 on the right, again from line 1. Rows {idno, score}.
std::vector<std::string> kr21PageLines(const ScoreRows& rows, int page);

// Fills page `page` into the buffer (cleared first) and slots 11 to 16: on the last page
// ΣX and ΣX² over every row and 15 = 1, else empty texts and 15 = 0.
void fillKr21Page(const ScoreRows& rows, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

// The results document: the line over r_tt, its value, the verdict under "สรุป", the
// buttons Cd1 F8, Cd2 F9 (handed the texts shown and the handed `FullScore`, `Students`,
// `Mean` and `Variance`) and Cd3 Esc. Without r_tt (fewer than two students) the formulas
// are not printed and the sentence says why.
results::Document kr21Document(const Kr21Result& r);

// The print screens fkr21_3 (data table) and fkr21_4 (formulas: header lines to 3 and 4).
chain::PrintScreen kr21Print(chain::PrintKind kind);

}  // namespace quelt
