#pragma once
// The IOC and IOA chain (code 201): three or five experts rate every test item for its
// congruence with its objective (IOC: -1, 0, +1) and for its appropriateness (IOA: 1 to
// 5). Its names, texts and settings as data, the results of every item with the values
// they come from, their write-back to `iocioa`, and the printed page `reioc_1`.
//
// Only experts 1 to J count, J = 5 when `niocioa` is 5 and 3 otherwise; the ratings of
// experts 4 and 5 stay stored while three are chosen. An item is "ใช้ได้" when its mean
// IOC is at least 0.5, its mean IOA at least 3.5 and the S.D. of its IOA ratings at most
// 1, all decided on the unrounded values.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/table.h"
#include "core/chain.h"
#include "core/checked_scores.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"

namespace quelt {

// Positions of the objective, in the entry grid and on the printed line: a whole
// objective as teachers write one ("นักเรียนสามารถบอกความหมายของเซตและเขียนเซตแบบแจกแจงสมาชิกได้"
// takes all 60), and on A4 landscape it stands in its column. Longer text prints its
// first 60.
inline constexpr int kObjectiveWidth = 60;
// Positions of the conclusion: "ใช้ไม่ได้" takes 9.
inline constexpr int kConclusionWidth = 9;
inline constexpr int kIocPerPage = 25;

// The column rules of the rating cells: a value off the scale becomes the replacement.
inline constexpr int kIocLow = -1, kIocHigh = 1, kIocReplacement = 0;
inline constexpr int kIoaLow = 1, kIoaHigh = 5, kIoaReplacement = 5;

// The number of experts that `niocioa` stands for: 5 for 5, 3 for any other value.
int iocExperts(std::int64_t setting);

struct IocChain {
    int code;
    chain::Entry entry;  // fioc1_1, with the caption and help topic of the results screen fioc1_2
    std::vector<chain::Column> resultColumns;
    // What the results screen prints by itself (its name, caption and help topic the
    // screen's): header lines T5 and T1, page count T9, the page spinner; its buttons
    // Cd1 F8, Cd2 F9, Cd3 Esc.
    chain::PrintScreen print;
    std::vector<chain::Button> resultsButtons;
    std::string usable, notUsable;  // "ใช้ได้", "ใช้ไม่ได้"
};

const IocChain& iocChain();

namespace ioc_slot {
inline constexpr int Count = 1;     // T1's value when it received the focus
inline constexpr int Header1 = 4;   // each page, trimmed
inline constexpr int Header2 = 5;   // each page, trimmed
inline constexpr int Items = 14;    // the number of items, as the pages are read and on each page
inline constexpr int Experts = 15;  // each page: 3 or 5, the experts whose columns print
}  // namespace ioc_slot

// ---- Results -------------------------------------------------------------------------

// One row of `iocioa` as read, ratings as stored.
struct IocItem {
    std::string object;
    std::int64_t item = 0;
    std::array<std::int64_t, 5> ioc{}, ioa{};
};

// One item computed over experts 1 to `experts`, from ratings on their scales (the
// ratings read back are checked first); `ioc` and `ioa` hold the ratings as read.
struct IocItemResult {
    std::string object;
    std::int64_t item = 0;
    std::array<std::int64_t, 5> ioc{}, ioa{};
    int experts = 3;
    std::int64_t sumIoc = 0, sumIoa = 0, sumIoaSq = 0;
    double meanIoc = 0, meanIoa = 0, sdIoa = 0;  // unrounded
    bool usable = false;
    std::string conclusion;  // "ใช้ได้" or "ใช้ไม่ได้"
};

struct IocResults {
    int experts = 3;
    std::vector<IocItemResult> items;  // in item order
    // False when a rating read back was off its scale: then no item, and `why` is the
    // sentence the results screen shows in place of the results.
    bool ok = true;
    std::string why;
};

IocItemResult computeIocItem(const IocItem& item, int experts);
IocResults computeIoc(const std::vector<IocItem>& items, int experts);

// The visible rows of `iocioa`, in order, the ratings of experts 1 to `experts` read
// through readCheckedScores: a rating off its scale, or not a whole number, is failure
// ValueOutOfRange naming the row and the value, and the answer is not ok (no items).
// The ratings of the experts beyond `experts` are not read (0).
struct IocItems {
    bool ok = false;
    std::string why;
    std::vector<IocItem> items;
};
IocItems readIocItems(Table& iocioa, int experts);
// The ranges of the ratings of experts 1 to `experts`, IOC first, as the entry grid heads them.
std::vector<ScoreRange> iocRatingRanges(int experts);

// Writes `meanioc`, `meanioa`, `sdioa` (unrounded) and `srup` of every visible
// row, in one transaction: a failure part-way leaves every row as it was. The results are
// those of readIocItems over the same rows, in the same order.
void storeIocResults(Table& iocioa, const IocResults& results);

// What the results screen does on opening: reads every item, computes it over the
// experts that `niocioa` stands for and writes the results back (the print screen's pages
// put the item count into slot 14). With a rating off its scale nothing is computed or
// written (not ok).
IocResults openIocResults(Table& iocioa, std::int64_t niocioa);

// The results document: the items of `iocioa` in a results grid, the page printed from
// the print panel under it (F8 previews the page chosen, F9 prints every page and closes,
// Esc). Nothing computed: the ratings as stored without the result columns (they would be
// those of an earlier opening), the reason under them, nothing printed.
results::Document iocDocument(std::shared_ptr<const IocResults> results);

// ---- The printed page ----------------------------------------------------------------

// A printed line: the objective in kObjectiveWidth positions (padded with blanks), the
// item number in 4, the IOC ratings in 2 each, the mean IOC in 7 with 2 decimals, the IOA
// ratings in 1 each, the mean IOA and the S.D. in 7 with 2 decimals, the conclusion in 9.
// With three experts the places of experts 4 and 5 are blanks. 109 positions.
std::string iocLine(const IocItemResult& item, int experts);
inline constexpr int kIocLineWidth = kObjectiveWidth + 4 + 5 * 2 + 7 + 5 * 1 + 7 + 7 + kConclusionWidth;

int iocPageCount(const IocResults& results);
// The print screen of the results shown: their pages, and the header lines and slots of
// the chain's `print`.
chain::PrintScreen iocPrint(std::shared_ptr<const IocResults> results);
// Lines of page `page` (1-based): items (page - 1)·25 + 1 to page·25.
std::vector<std::string> iocPageLines(const IocResults& results, int page);

// Page `page` into the buffer (cleared first) and slots 4, 5 (the header lines, trimmed),
// 14 (the item count) and 15 (the number of experts, 3 or 5: the columns printed).
void fillIocPage(const IocResults& results, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta);

}  // namespace quelt
