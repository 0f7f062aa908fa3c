#pragma once
// The summary across units: each unit's results filed as one numbered row of `sume1e2`
// (36 rows, idno 1 to 36, the first k visible), ranked by E1 and by E2, and printed in
// two tables: E1 and E2 with their ranks (25 units a page), and C.V., E.I. and t (12 a
// page).
//
// The table is meant to hold all 36 numbered rows. The pack command removes hidden rows
// for good, so setting the number of units and zeroing first recreate any numbered row
// that is missing, with its idno and zeros, and say how many they recreated.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/table.h"
#include "core/chain.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"
#include "methods/e1e2/e1e2.h"

namespace quelt {

inline constexpr int kSummaryUnits = 36;

// The words of the filing screen fe1e2_6 beside its fields, grid and buttons.
struct E1E2SummaryTexts {
    std::string valuesLabel;                         // over the unit's values
    std::string activityFull, activityMean, e1, e2;  // labels beside them
    std::string adviceHeading;
    std::vector<std::string> advice;  // the advice panel, line by line
    std::string fileQuestion;         // followed by the row's number
    std::string zeroQuestion, zeroTitle;
    std::string cannotFile;  // why a unit with a value not computed is not filed
    // The buttons under the grid, in this order.
    chain::Button file, zero, printE1E2, printCv, chart;
};

const E1E2SummaryTexts& e1e2SummaryTexts();

// The filing screen fe1e2_6: the number of units and the read-only grid of the 36
// numbered rows (the first k of them shown), with its end (Cd4) and define (Cd5) buttons;
// the further buttons are the texts'. It leaves the toolbar as it is and packs nothing
// on closing.
chain::Entry e1e2FilingEntry();

// Slots of the two summary printouts.
namespace e1e2_summary_slot {
inline constexpr int Units = 1;  // the number field, on focus
inline constexpr int Header1 = 4, Header2 = 5;
inline constexpr int Column1 = 6;                                   // fe1e2_7
inline constexpr int E1E2Footer1 = 7, E1E2Footer2 = 8;              // fe1e2_7
inline constexpr int Column1a = 6, Column1b = 7;                    // fe1e2_8
inline constexpr int CvFooter1 = 8, CvFooter2 = 9, CvFurther = 10;  // fe1e2_8
inline constexpr int Rows = 14;                                     // both: the visible rows (a number), on opening
}  // namespace e1e2_summary_slot

// One row of `sume1e2`.
struct SummaryRow {
    std::int64_t idno = 0, nScore = 0, nStudent = 0;
    double meanPre = 0, meanBet = 0, meanPos = 0, sdPre = 0, sdPos = 0;
    double cv = 0, ei = 0, t = 0, e1 = 0, e2 = 0;
    std::string naiya = "  ";
    std::int64_t order1 = 0, order2 = 0;
};

// The unit as its results document shows it (`e1e2Document`: the values table's cells,
// the handed mean activity score, E1 and E2), the shown texts converted back to numbers;
// the marker stored in two positions ("*" as "* "). `problem` is not empty when a value
// was not computed or did not fit its field: such a unit is not filed, so that no
// made-up 0 reaches the summary.
struct FiledUnit {
    SummaryRow values;
    std::string problem;
};
FiledUnit filedUnit(const results::Document& unit);

class E1E2Summary {
public:
    explicit E1E2Summary(Database& db);

    Table& table() { return table_; }
    // The visible rows, in row order.
    std::vector<SummaryRow> rows();
    // Files the unit into visible record `record` (1-based), overwriting the row, in one
    // transaction. A unit with a problem, or a record outside the visible rows, is not
    // filed: false.
    bool file(int record, const FiledUnit& unit);
    // Sets every value of all 36 rows, hidden ones too, to 0 and the marker to two blanks
    // (idno and the ranks stay). Answers the number of rows it had to recreate.
    int zeroAll();
    // Shows rows 1 to k, hides the others. Answers the number of rows recreated.
    int setUnits(int k);
    // Ranks the visible rows by E1 (index sume1e2nd1, into order1) and by E2 (sume1e2nd2,
    // order2), highest first; equal values share the first rank of the tie and the next
    // rank skips. One transaction.
    void rank();

private:
    int ensureNumberedRows();
    Database& db_;
    Table table_;
};

// Ranks of values walked highest first: position p, or the previous rank for a value
// equal to the previous one. `values` are in that order already.
std::vector<std::int64_t> tiedRanks(const std::vector<double>& values);

// The line of fe1e2_7, 38 positions: idno 2, mean_bet 8, e1 8, order1 2, mean_pos 8,
// e2 8, order2 2.
std::string e1e2SummaryLine(const SummaryRow& r);
// The line of fe1e2_8, 69 positions: idno 2, n_score 4, n_student 5, mean_pre, mean_pos,
// sd_pre, sd_pos, cv, ei, t_test 8 each, naiya 2 as stored.
std::string cvSummaryLine(const SummaryRow& r);

enum class SummaryPrint { E1E2, Cv };

// The print screens fe1e2_7 (E1 and E2 with their ranks, ree1e2_5, 25 units a page: the
// rows are ranked when it opens) and fe1e2_8 (C.V., E.I. and t, ree1e2_6, 12 a page).
chain::PrintScreen e1e2SummaryPrint(SummaryPrint which);

}  // namespace quelt
