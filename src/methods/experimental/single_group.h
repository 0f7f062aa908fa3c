#pragma once
// The single-group chain and the two-variable comparison for dependent samples: one
// mechanism, two sets of tables, settings, ranges and texts. Here: the chains as data,
// the results the results screen shows, and what each printout is handed.
#include <string>

#include "core/chain.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"
#include "data/critical_t.h"
#include "data/table.h"
#include "methods/experimental/dependent_t.h"

namespace quelt {

// One configuration: its entry screen (one count, one full score, the pre-test and
// post-test columns), whose name, caption, help topic and table every screen of the chain
// takes, and the texts only this chain has.
struct SingleGroupChain {
    int code;  // dispatcher code
    chain::Entry entry;
    std::string tableHeader1, formulasHeader1, summaryHeader1;
    std::string conclusion01, conclusion05, conclusionNS;

    const std::string& conclusionFor(const std::string& marker) const;
};

const SingleGroupChain& singleGroupChain();  // pre-test and post-test of one class
const SingleGroupChain& attitudeChain();     // questionnaire totals before and after

// Value-array slots of both chains.
namespace single_group_slot {
// Data-table print screen: each page.
inline constexpr int TableHeader1 = 3, TableHeader2 = 4, TableFooter = 5, LastPage = 6;
inline constexpr int Totals = 7;      // N, ΣX1, ΣX1², ΣX2, ΣX2², ΣD, ΣD²: 7 to 13
inline constexpr int TableRows = 14;  // on opening: a number
// The formulas and the summary take their slot tables from the results document; ΣD
// and ΣD² (17, 18) are also handed when the results screen opens.
inline constexpr int Conclusion = 21;  // the summary's first line starts as it
// Formulas and summary print screens: their typed lines.
inline constexpr int Header1 = 14, Header2 = 15, FormulasFooter = 16;
inline constexpr int Summary1 = 21, Summary2 = 22, Summary3 = 23;
}  // namespace single_group_slot

// ---- Results -------------------------------------------------------------------------

struct SingleGroupResults {
    std::int64_t full = 0;
    DependentTResult t;
    CriticalValues critical;  // one-tailed
    std::string marker;       // "**", "* ", "NS"; empty when t is not computed
    std::string note, conclusion;
};

// From the scores of the visible rows in table order. A t that cannot be computed is a
// computation failure; if the handler lets it go on, the conclusion says so.
SingleGroupResults computeSingleGroup(const SingleGroupChain& c, const std::vector<std::int64_t>& pre,
                                      const std::vector<std::int64_t>& pos, std::int64_t full, Table& tableT);

// The texts of the results screen, in their display widths.
struct SingleGroupTexts {
    std::string full;                    // 4 positions, on both rows
    std::string n;                       // 5 positions
    std::string mean1, mean2, sd1, sd2;  // 8 positions, 2 decimals
    std::string t;                       // 8 positions, 2 decimals; empty when not computed
    std::string marker, criticalLine, note, conclusion;
};

SingleGroupTexts singleGroupTexts(const SingleGroupResults& r);

// The data-table line: idno, X1, X1², X2, X2², D, D² in 5, 4, 7, 4, 7, 5, 7 positions;
// slots 3 to 13.
const DataTableLayout& singleGroupLayout();

// The print screens 3 (data table), 4 (formulas), 5 (summary), each with its slot table.
chain::PrintScreen singleGroupPrint(const SingleGroupChain& c, chain::PrintKind kind);

// The results screen 2: the table of the two tests (cells Lbfull1, Lbn1,
// Lbmean1, Lbsd1, Lbt, Lbmarker; Lbfull2 .. Lbsd2), the note Lbnote, the critical values
// Lbcritical, the conclusion Lbconclusion, the values handed to the printouts (SumD,
// SumDSq, Label05, Critical05, Label01, Critical01), and the buttons Cd1 to Cd4. A t that was not
// computed leaves Lbt, Lbmarker and Lbnote empty, says why in Lbconclusion and keeps the
// formulas and the summary shut.
results::Document singleGroupDocument(const SingleGroupChain& c, const SingleGroupResults& r);

}  // namespace quelt
