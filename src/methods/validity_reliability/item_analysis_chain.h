#pragma once
// The item-analysis chain in its two configurations: a test scored 1 / 0 (code 207, table
// `kr20`: difficulty, discrimination, KR-20) and a rating questionnaire (code 208, table
// `alpha`: item-total correlations, Cronbach's alpha). One row per student, the answers in
// `a1` to `a100`, of which the first k count. Here: the chain's names, texts and settings
// as data, the texts of every item as the screens and printouts show them, the slots, the
// item-table pages (25 items a page) and the hand-off of the one-page summary.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/chain.h"
#include "core/checked_scores.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"
#include "methods/validity_reliability/item_analysis.h"

namespace quelt {

inline constexpr int kAnswerFields = 100;  // a1..a100
inline constexpr int kItemAnalysisPerPage = 25;

// One configuration: its entry screen (the students T1 as rows, the items T2 as the
// answer columns a1..a100, each with its range, replacement and new-row value), whose name,
// caption, help topic, heading and table every screen of the chain takes, and its own texts.
struct ItemAnalysisChain {
    int code;               // 207, 208: the dispatcher codes
    std::string menuEntry;  // the entry's text
    chain::Entry entry;

    // Results screen.
    std::vector<std::string> itemHeaders;    // the item table's columns, as the printout's
    int numberColumns;                       // the first ones hold numbers, right-aligned
    std::string coefficientLine;             // over the coefficient
    std::string coefficientSymbol;           // "r", "α"
    std::string coefficientSubscript;        // "tt", ""
    std::string notComputedNote;             // under the table when a value shows "-"
    std::string columnsNote;                 // under the table: what its columns hold (may be empty)
    chain::Button printItems, printSummary;  // Cd1 F8, Cd2 F9

    // Print screens: the item table (3) and the summary (4).
    std::string itemsHeader1, itemsHeader2, itemsTemplate;
    std::string summaryHeader1, summaryHeader2, summaryTemplate;
    VerdictTexts verdicts;
    std::string usable, notUsable;  // the conclusion of an item
    // The questionnaire: the conclusion of an item whose r is below 0, and the note that
    // names such items (followed by "ได้แก่ ข้อ ..."); empty for the test.
    std::string reverse, reverseNote;
};

const ItemAnalysisChain& testAnalysisChain();   // 207, kr20
const ItemAnalysisChain& scaleAnalysisChain();  // 208, alpha

namespace item_analysis_slot {
inline constexpr int Students = 1, Items = 2;  // the entry fields' values on receiving the focus
// Item table, each page: the header lines and the footer, trimmed; n, k and nH as numbers;
// 1 when a value on the page is not computed ("-"), else 0.
inline constexpr int Header1 = 3, Header2 = 4, Footer = 5;
inline constexpr int TableStudents = 6, TableItems = 7, GroupSize = 8, NotComputedMark = 9;
// Summary, from its slot table (its header lines go to 3 and 4): whole numbers and values as
// shown, trimmed. Variance: S² of the test, s²ₜ of the questionnaire, 2 decimals;
// SumItemVariance: Σpq, or Σsᵢ², 4 decimals. UsableList: the usable items ("ได้แก่ ข้อ 1,
// 2, 5", empty when none is); RaisingList: the items without which alpha is higher (the
// questionnaire: "ได้แก่ ข้อ 3" or "ไม่มี").
inline constexpr int K = 10, N = 11, SumX = 12, SumXSq = 13, Variance = 14, SumItemVariance = 15;
inline constexpr int Coefficient = 16, Verdict = 17, UsableCount = 18, UsableList = 19, RaisingList = 20;
// The questionnaire, item table and summary: the note on the items whose r is below 0
// (to be scored in reverse, 6 − answer), empty when none is.
inline constexpr int ReverseNote = 21;
}  // namespace item_analysis_slot

// The answer columns a1..a`items`, with their headings and range, for readCheckedScores.
std::vector<ScoreRange> answerColumns(const ItemAnalysisChain& chain, int items);

// ---- What the screens and printouts show ---------------------------------------------

const std::string& difficultyText(Difficulty d);          // "ค่อนข้างง่าย", ...
const std::string& discriminationText(Discrimination d);  // "ดีมาก", ...

// A value with 2 decimals in `width` positions, or "-" when not computed.
std::string itemValueText(const ItemValue& v, int width);

// One item of the test: the readings are empty where p and r are not computed.
struct TestItemTexts {
    std::string item, high, low, p, r, pAll, rpb, difficulty, discrimination, conclusion;
};
TestItemTexts testItemTexts(const TestItem& item);

struct ScaleItemTexts {
    std::string item, mean, sd, itemTotal, alphaIfDeleted, conclusion;
};
ScaleItemTexts scaleItemTexts(const ScaleItem& item);

// "กลุ่มสูง 11 คน และกลุ่มต่ำ 11 คน (27% ของนักเรียน 40 คน)"
std::string groupSizeText(const TestAnalysis& a);
// "ข้อสอบที่ใช้ได้ ... มี 12 ข้อ ได้แก่ ข้อ 1, 2, 5"; "... มี 0 ข้อ" when none is.
std::string usableItemsText(const TestAnalysis& a);
std::string usableItemsText(const ScaleAnalysis& a);
// "ข้อที่ถ้าตัดออกแล้วค่าแอลฟาสูงขึ้น ได้แก่ ข้อ 3"
std::string raisingItemsText(const ScaleAnalysis& a);
// The note on the items whose r is below 0, "" when none is.
std::string reverseItemsText(const ScaleAnalysis& a);
// The coefficient as shown and printed, 2 decimals; empty when not computed.
std::string coefficientShown(const TestAnalysis& a);
std::string coefficientShown(const ScaleAnalysis& a);

// ---- The item table ------------------------------------------------------------------

// A test line, 64 positions: item 4, H 5, L 5, p 6, r 6, p and r over all 6 each,
// difficulty 12, discrimination 6, conclusion 8; numbers right-aligned, texts left.
inline constexpr int kTestLineWidth = 64;
std::string testItemLine(const TestItem& item);
// A questionnaire line, 41 positions: item 4, mean 7, S.D. 7, item-total r 7, alpha if
// deleted 7, conclusion 9 ("กลับคะแนน").
inline constexpr int kScaleLineWidth = 41;
std::string scaleItemLine(const ScaleItem& item);

int itemAnalysisPageCount(int items);

// Page `page` (1-based) into the buffer (cleared first) and slots 3 to 9 (the
// questionnaire also 21).
void fillTestItemPage(const TestAnalysis& a, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);
void fillScaleItemPage(const ScaleAnalysis& a, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

// ---- What the results screen shows --------------------------------------------------

struct AnalysisShown {
    std::vector<std::vector<std::string>> rows;  // one per item, in the order of itemHeaders
    std::vector<std::string> notes;              // under the table
    bool computed = false;
    std::string coefficient;  // as shown; empty when not computed
    std::string verdict;      // or, when not computed, why
};
AnalysisShown testShown(const TestAnalysis& a);
AnalysisShown scaleShown(const ScaleAnalysis& a);

// The analysis of the chain's kind (the test's or the questionnaire's) and what the
// results screen shows of it.
struct ItemAnalysisResults {
    std::shared_ptr<const TestAnalysis> test;    // 207
    std::shared_ptr<const ScaleAnalysis> scale;  // 208
    AnalysisShown shown;
};
// `answers[i][s]`: the answer of student s to item i + 1, checked.
ItemAnalysisResults analyseItems(const ItemAnalysisChain& chain, const std::vector<std::vector<std::int64_t>>& answers);
// The results document: the item table as a results grid of the rows shown, the notes
// under it, the coefficient beside its symbol under its line, the verdict under "สรุป",
// the summary's values handed (`K`, `N`, `SumX`, `SumXSq`, `Variance`,
// `SumItemVariance`, `UsableCount`, `UsableList`; the questionnaire's also `RaisingList`
// and `ReverseNote`), the buttons printItems, printSummary and Esc. Without a
// coefficient the summary is not printed and the sentence says why.
results::Document itemAnalysisDocument(const ItemAnalysisChain& chain, const ItemAnalysisResults& r);

// ---- The screens' description -------------------------------------------------------

// The item table (DataTable: the pages of the analysis shown on the results screen) and
// the summary (Formulas: the header lines into 3 and 4, the rest from its slot table).
chain::PrintScreen testAnalysisPrint(chain::PrintKind kind, std::shared_ptr<const TestAnalysis> analysis);
chain::PrintScreen scaleAnalysisPrint(chain::PrintKind kind, std::shared_ptr<const ScaleAnalysis> analysis);

}  // namespace quelt
