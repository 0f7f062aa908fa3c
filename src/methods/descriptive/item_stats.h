#pragma once
// Item statistics of a five-level rating questionnaire: one group before and after
// learning (code 401, table `be_fi`) and boys and girls (code 402, table `me_wu`). The
// teacher types, item by item, how many persons chose each level; for every item and
// group the weighted score, the mean rating and its S.D. follow. No test, no verdict.
//
// The chains' names, texts and settings as data, the tally check run before the results,
// the zeroing of tallies above a new person count, the results of every item written back
// in one transaction, and the printed page `rebefi1`, shared by both chains.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/settings.h"
#include "data/table.h"
#include "core/chain.h"
#include "core/pages.h"
#include "core/results.h"
#include "core/value_array.h"

namespace quelt {

inline constexpr int kItemStatsPerPage = 25;
inline constexpr int kItemLineWidth = 48;

// The column rule of a count cell: outside 0..10000 it becomes 0.
inline constexpr std::int64_t kTallyLow = 0, kTallyHigh = 10000, kTallyReplacement = 0;

// The counts of one item and group at levels 5, 4, 3, 2, 1, in that order.
using Tally = std::array<std::int64_t, 5>;

// One item and group: n answered, score ΣX = Σ level × count, ΣX², the mean ΣX / n and the
// sample S.D. n = 0 gives mean 0 and S.D. 0; n = 1 gives S.D. 0 (one answer does not vary).
struct LevelStats {
    std::int64_t n = 0, score = 0, sumSq = 0;
    double mean = 0, sd = 0;
};
LevelStats computeLevelStats(const Tally& counts);

// Five count columns of the entry grid under their caption, bounded by one person count.
struct TallyGroup {
    std::string caption;
    std::array<std::string, 5> fields;   // levels 5 to 1
    std::string bound;                   // the count field bounding its sum
    std::string zeroTitle, zeroWarning;  // the warning before a new count zeroes tallies above it
};

// A block of the results: its counts (a tally group's, or the sum of several, stored in
// `counts`), the fields its score, mean and S.D. are stored in, and how it prints.
struct ResultGroup {
    std::string caption;      // over the block in the results grid; may be empty
    std::string scoreHeader;  // "คะแนน", "คะแนนนักเรียนชาย", ...
    std::array<std::string, 5> counts;
    std::vector<int> sumOf;  // tally groups added level by level; one: that group's own counts
    bool storeCounts;        // the counts are written back (the combined block)
    std::string sumField, meanField, sdField;
    std::string printOption, printHeader1;  // the option of the print screen, its header line 1
};

struct ItemStatsChain {
    int code;
    std::vector<TallyGroup> tallies;
    std::vector<ResultGroup> results;
    // The entry screen (item count, person counts, the grid of the tallies with their sum
    // bounds and check), whose name, caption, help topic and table the results screen (its
    // read-only grid the result groups', buttons Cd1 F4, Cd2 Esc) and the print screen
    // (rebefi1, a group per result group) take.
    chain::Entry entry;
};

const ItemStatsChain& beforeAfterItemsChain();  // 401, be_fi
const ItemStatsChain& boysGirlsItemsChain();    // 402, me_wu

namespace item_slot {
inline constexpr int Field = 1;    // a count field's value when it received the focus
inline constexpr int Items = 5;    // the number of items, a number; print screen and each page
inline constexpr int Header1 = 7;  // each page, trimmed
inline constexpr int Header2 = 8;
inline constexpr int Footer = 9;
}  // namespace item_slot

// ---- Tallies -------------------------------------------------------------------------

// One visible row: its item number and the counts of each tally group.
struct ItemTallies {
    std::int64_t item = 0;
    std::vector<Tally> groups;
};

// The visible rows, their counts read through readCheckedScores: a count outside
// 0..10000, or not a whole number, is failure ValueOutOfRange naming the row and the
// value, and the answer is not ok (no rows). Within the range no sum can overflow.
struct ReadTallies {
    bool ok = false;
    std::string why;
    std::vector<ItemTallies> rows;
};
ReadTallies readItemTallies(Table& table, const ItemStatsChain& chain);

// ---- Results -------------------------------------------------------------------------

struct ItemGroupStats {
    Tally counts{};
    LevelStats stats;
};

struct ItemStatsRow {
    std::int64_t item = 0;
    std::vector<ItemGroupStats> groups;  // by the chain's result groups
};

struct ItemStatsResults {
    std::vector<ItemStatsRow> items;  // in item order
    // False when a count read back was not valid: then no item, and `why` is the sentence
    // the results screen shows in place of the results.
    bool ok = true;
    std::string why;
};

ItemStatsResults computeItemStats(const ItemStatsChain& chain, const std::vector<ItemTallies>& rows);

// Writes every result group's score, mean and S.D. (and the combined counts) of every
// visible row in one transaction: a failure part-way leaves every row as it was.
void storeItemStats(Table& table, const ItemStatsChain& chain, const ItemStatsResults& results);

// What the results screen does on opening: reads, computes and writes back; with a count
// that is not valid, nothing is computed or written (not ok).
ItemStatsResults openItemStatsResults(Table& table, const ItemStatsChain& chain);

// The results screen: every item's results in a read-only grid of the chain's table, and
// the print screen over them. Nothing computed: the counts as stored without results (they
// would be those of an earlier opening), the reason under them, nothing to print.
results::Document itemStatsDocument(const ItemStatsChain& chain, std::shared_ptr<const ItemStatsResults> results);

// ---- The printed page ----------------------------------------------------------------

// The 48-character line of one item and result group: item 3, the five counts 5 each,
// score 6, mean 7 and S.D. 7 with 2 decimals, numbers right-aligned.
std::string itemStatsLine(const ItemStatsRow& row, int group);

int itemStatsPageCount(const ItemStatsResults& results);
std::vector<std::string> itemStatsPageLines(const ItemStatsResults& results, int group, int page);

// The chain's print screen over the results shown: each option the pages of its group.
chain::PrintScreen itemStatsPrint(const ItemStatsChain& chain, std::shared_ptr<const ItemStatsResults> results);

// Page `page` of result group `group` into the buffer (cleared first) and slots 5, 7, 8, 9.
void fillItemStatsPage(const ItemStatsResults& results, int group, int page, const PageTexts& texts,
                       PrintBuffer& buffer, ValueArray& dta);

}  // namespace quelt
