/*
 * Checks the statistics of items answered on five levels, both for a group before and after
 * learning and for boys and girls with their combined group. The first tests work on tallies in
 * memory: number of answers, score, mean, S.D. and the printed line. The ItemTable tests store
 * tallies in a real table, then apply the entry screen's bounds, open the results, which writes
 * them back, and print pages. The stored results are preset to 9, so a row that was not written
 * can be recognized.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/failure.h"
#include "data/settings.h"
#include "data/table.h"
#include "core/format.h"
#include "core/pages.h"
#include "methods/descriptive/item_stats.h"
#include "support/failures.h"
#include "support/slots.h"
#include "../../data/test_db.h"

using namespace quelt;

namespace {

// The answers themselves, one number per person, mean and S.D. in two passes.
struct Plain {
    // All zero from the start, which is already the right answer for an empty tally.
    std::int64_t n = 0, score = 0;
    double mean = 0, sd = 0;
};
// Position 0 of a tally counts the answers 5 and position 4 the answers 1. {3, 4, 2, 1, 0} unrolls
// to 5,5,5,4,4,4,4,3,3,2: n 10, score 39, mean 3.9.
Plain plain(const Tally& t) {
    std::vector<double> answers;
    for (size_t i = 0; i < 5; ++i)
        for (std::int64_t k = 0; k < t[i]; ++k) answers.push_back(5.0 - static_cast<double>(i));
    Plain p;
    p.n = static_cast<std::int64_t>(answers.size());
    for (double a : answers) p.score += static_cast<std::int64_t>(a), p.mean += a;
    // Leaves before the division by n.
    if (p.n == 0) return p;
    p.mean /= static_cast<double>(p.n);
    double dev = 0;
    for (double a : answers) dev += (a - p.mean) * (a - p.mean);
    // The divisor is n - 1, so a single answer keeps S.D. 0 instead of dividing by zero.
    if (p.n > 1) p.sd = std::sqrt(dev / static_cast<double>(p.n - 1));
    return p;
}

std::string shown(double v) { return trimmed(formatNumber(v, 7, 2)); }

// The tallies must stand in the order of the chain's own groups: before and after, or boys and
// girls.
ItemTallies row(std::int64_t item, std::vector<Tally> groups) { return {item, std::move(groups)}; }

// The counts an entry screen shows, given in the order of its count fields.
chain::FieldValues countsShown(const chain::Entry& e, std::vector<std::int64_t> values) {
    // The entry is held by reference and must outlive the returned function, while the values are
    // copied into it. A name that is not a count field, or one beyond the given values, reads as
    // 0.
    return [&e, values](const std::string& name) {
        for (size_t i = 0; i < e.counts.size() && i < values.size(); ++i)
            if (e.counts[i].name == name) return values[i];
        return std::int64_t{0};
    };
}

}  // namespace

TEST(ItemStatsRules, CountsOutsideTheirRangeBecomeZero) {
    // Looks at the rule each count column declares, lowest 0, highest 10000, replacement 0; no
    // value is entered here. The item number is no count and is passed over.
    for (const ItemStatsChain* chain : {&beforeAfterItemsChain(), &boysGirlsItemsChain()})
        for (const chain::Column& c : chain->entry.grids.at(0).columns)
            if (c.field != "item")
                EXPECT_EQ((std::tuple(c.low, c.high, c.replacement)),
                          (std::tuple<std::int64_t, std::int64_t, std::int64_t>(0, 10000, 0)))
                    << c.field;
}

TEST(ItemStatsCompute, WorkedExamples) {
    // First case: score 50 + 40 + 30 = 120, mean 120/30 = 4, squared deviations 10 + 0 + 10 = 20,
    // S.D. sqrt(20/29) = 0.83. The 40 persons in its title play no part, since n is the number of
    // answers. The largest counts give 100000/49999 under the root, hence 1.41.
    const struct {
        const char* what;
        Tally counts;
        std::int64_t n, score;
        const char *mean, *sd;
    } cases[] = {
        {"30 of 40 answered", {10, 10, 10, 0, 0}, 30, 120, "4.00", "0.83"},
        {"nobody answered", {0, 0, 0, 0, 0}, 0, 0, "0.00", "0.00"},
        {"one answer: S.D. 0", {0, 0, 1, 0, 0}, 1, 3, "3.00", "0.00"},
        {"everyone answered", {12, 15, 8, 3, 2}, 40, 152, "3.80", "1.11"},
        {"boys all 5 and girls all 1, combined", {10, 0, 0, 0, 10}, 20, 60, "3.00", "2.05"},
        {"the largest counts", {10000, 10000, 10000, 10000, 10000}, 50000, 150000, "3.00", "1.41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LevelStats s = computeLevelStats(c.counts);
        EXPECT_EQ(s.n, c.n);
        EXPECT_EQ(s.score, c.score);
        EXPECT_EQ(shown(s.mean), c.mean);
        EXPECT_EQ(shown(s.sd), c.sd);
    }
}

TEST(ItemStatsCompute, AgreesWithTheAnswersOneByOne) {
    // Counts 0..4 at each level: every tally of up to 20 persons with small counts.
    for (int k = 0; k < 5 * 5 * 5 * 5 * 5; ++k) {
        Tally t{};
        int rest = k;
        // Reads k as a number in base 5, one digit per level: k = 7 gives {2, 1, 0, 0, 0}. The
        // 3125 values of k therefore cover each combination once.
        for (auto& c : t) c = rest % 5, rest /= 5;
        const LevelStats s = computeLevelStats(t);
        const Plain p = plain(t);
        // ASSERT stops at the first wrong tally instead of reporting thousands, and the printed k
        // is enough to rebuild it.
        ASSERT_EQ(s.n, p.n) << k;
        ASSERT_EQ(s.score, p.score) << k;
        // Two ways of computing may round differently in the last digits, hence a tolerance for
        // mean and S.D. but none for the whole numbers.
        ASSERT_NEAR(s.mean, p.mean, 1e-12) << k;
        ASSERT_NEAR(s.sd, p.sd, 1e-12) << k;
    }
}

TEST(ItemStatsCompute, TheCombinedGroupAddsTheCountsOfBoth) {
    const ItemStatsChain& c = boysGirlsItemsChain();
    // The first case shows that the combined S.D. must come from the added counts: the boys and
    // the girls each have S.D. 0, but together 20 answers lie 2 away from the mean 3, so it is
    // sqrt(80/19) = 2.05.
    const struct {
        const char* what;
        Tally boys, girls;
        const char *boysMean, *girlsMean, *girlsSd, *allMean, *allSd;
    } cases[] = {
        {"boys all 5, girls all 1", {10, 0, 0, 0, 0}, {0, 0, 0, 0, 10}, "5.00", "1.00", "0.00", "3.00", "2.05"},
        {"boys only", {3, 4, 2, 1, 0}, {0, 0, 0, 0, 0}, "3.90", "0.00", "0.00", "3.90", "0.99"},
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.what);
        const ItemStatsResults r = computeItemStats(c, {row(1, {x.boys, x.girls})});
        const auto& g = r.items.at(0).groups;
        // Two tallies go in and three groups come out, the combined one last.
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(shown(g[0].stats.mean), x.boysMean);
        EXPECT_EQ(shown(g[1].stats.mean), x.girlsMean);
        EXPECT_EQ(shown(g[1].stats.sd), x.girlsSd);
        EXPECT_EQ(shown(g[2].stats.mean), x.allMean);
        EXPECT_EQ(shown(g[2].stats.sd), x.allSd);
        for (size_t l = 0; l < 5; ++l) EXPECT_EQ(g[2].counts[l], x.boys[l] + x.girls[l]);
    }
}

TEST(ItemStatsPrint, LinesOfFortyEightPositions) {
    // Item 100 with counts of 10000 fills its columns to the edge, so the numbers run together
    // without a blank. Its second group shows that a group without answers prints zeros, not
    // blanks.
    const ItemStatsResults r =
        computeItemStats(beforeAfterItemsChain(), {row(7, {{10, 10, 10, 0, 0}, {12, 15, 8, 3, 2}}),
                                                   row(100, {{10000, 10000, 10000, 10000, 10000}, {0, 0, 0, 0, 0}})});
    // The widths are 3 for the item, 5 for each of the five counts, 6 for the score and 7 each for
    // mean and S.D.: 3 + 25 + 6 + 7 + 7 = 48.
    const struct {
        size_t item;
        int group;
        std::string line;
    } cases[] = {
        {0, 0, "  7   10   10   10    0    0   120   4.00   0.83"},
        {0, 1, "  7   12   15    8    3    2   152   3.80   1.11"},
        {1, 0, "1001000010000100001000010000150000   3.00   1.41"},
        {1, 1, "100    0    0    0    0    0     0   0.00   0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(itemStatsLine(r.items[c.item], c.group), c.line);
    }
    EXPECT_EQ(itemStatsLine(r.items[0], 0).size(), static_cast<size_t>(kItemLineWidth));
}

namespace {

// Gives each test a database of its own on a fresh dataset, with fill() to store tallies and
// tallies() to read them back.
class ItemTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok); }

    // `rows` items of the chain's table with these tallies, old results 9 everywhere.
    std::unique_ptr<Table> fill(const ItemStatsChain& chain, const std::vector<std::vector<Tally>>& rows) {
        auto t = std::make_unique<Table>(db, chain.entry.grids[0].table);
        t->resize(0, "item");
        t->pack();
        t->resize(static_cast<int>(rows.size()), "item");
        Transaction tx(db);
        // Taken after the resize, so that keys[r] belongs to row r of `rows`.
        const auto keys = t->visibleKeys();
        for (size_t r = 0; r < rows.size(); ++r) {
            // Covers the entered groups only. The combined counts of boys and girls are not set
            // here, which is why a later test can expect to5 to be still 0.
            for (size_t g = 0; g < chain.tallies.size(); ++g)
                for (size_t l = 0; l < 5; ++l) t->setByKey(keys[r], chain.tallies[g].fields[l], rows[r][g][l]);
            for (const ResultGroup& g : chain.results) {
                t->setByKey(keys[r], g.sumField, std::int64_t{9});
                t->setByKey(keys[r], g.meanField, 9.0);
                t->setByKey(keys[r], g.sdField, 9.0);
            }
        }
        tx.commit();
        return t;
    }
    // Reads one record, counted from 1, back into the same group order that fill() takes.
    std::vector<Tally> tallies(Table& t, const ItemStatsChain& chain, int record) {
        std::vector<Tally> out;
        for (const TallyGroup& g : chain.tallies) {
            Tally x{};
            for (size_t l = 0; l < 5; ++l) x[l] = t.integer(record, g.fields[l]);
            out.push_back(x);
        }
        return out;
    }
    // Stands before the database so that it is destroyed after it.
    test::TempFolder dir;
    Database db;
};

// The digits give the number of answers. Against a new person count of 30, k30 is exactly at the
// limit and must stay, while k31 is the smallest tally above it.
const Tally k35{10, 10, 10, 5, 0}, k30{10, 10, 10, 0, 0}, k31{10, 10, 10, 1, 0}, kNone{};

}  // namespace

TEST_F(ItemTable, ANewPersonCountZeroesWholeGroupsAboveIt) {
    const ItemStatsChain &one = beforeAfterItemsChain(), &two = boysGirlsItemsChain();
    // In the first case items 1 and 2 lose one group each and item 4 both, which makes 4: groups
    // are counted, not items. A group goes to zero as a whole, because nothing tells which of its
    // answers to take away.
    const struct {
        const char* what;
        const ItemStatsChain& chain;
        int field;
        std::vector<std::vector<Tally>> before, after;
        int zeroed;
    } cases[] = {
        {"N 40 to 30: before and after each on its own",
         one,
         0,
         {{k35, k30}, {k30, k35}, {k30, k30}, {k35, k31}},
         {{kNone, k30}, {k30, kNone}, {k30, k30}, {kNone, kNone}},
         4},
        {"fewer girls never touches the boys", two, 1, {{k35, k35}, {k35, k30}}, {{k35, kNone}, {k35, k30}}, 1},
        {"fewer boys never touches the girls", two, 0, {{k35, k35}, {k30, k31}}, {{kNone, k35}, {k30, k31}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = fill(c.chain, c.before);
        // What the entry screen does when person count `field` becomes 30.
        int zeroed = 0;
        // The + 1 skips the number of items, which comes first among the count fields. Before and
        // after learning share one person count, so both bounds match it; boys and girls have one
        // each, so just one does.
        for (const chain::SumBound& b : c.chain.entry.grids.at(0).sumBounds)
            if (b.count == c.chain.entry.counts.at(static_cast<size_t>(c.field) + 1).name)
                zeroed += t->zeroSumAbove(30, b.fields);
        EXPECT_EQ(zeroed, c.zeroed);
        for (size_t r = 0; r < c.after.size(); ++r)
            EXPECT_EQ(tallies(*t, c.chain, static_cast<int>(r) + 1), c.after[r]) << "item " << r + 1;
    }
}

TEST_F(ItemTable, TheFirstItemAboveItsCountIsFound) {
    const ItemStatsChain &one = beforeAfterItemsChain(), &two = boysGirlsItemsChain();
    const Tally ok{10, 10, 10, 5, 5}, over{10, 10, 10, 5, 6};  // 40 and 41
    // `found` is the record number counted from 1, and 0 means that no item is above its count. In
    // the second case item 3 fails only after learning and item 4 only before: the answer 3 shows
    // that the order of items decides, not the order of groups.
    const struct {
        const char* what;
        const ItemStatsChain& chain;
        std::vector<std::vector<Tally>> rows;
        std::vector<std::int64_t> counts;  // items, then the person counts
        int found;
    } cases[] = {
        {"all at N", one, {{ok, ok}, {ok, ok}}, {5, 40}, 0},
        {"after learning 41 on item 3", one, {{ok, ok}, {ok, ok}, {ok, over}, {over, ok}}, {5, 40}, 3},
        {"before learning 41 on item 2", one, {{ok, ok}, {over, ok}}, {5, 40}, 2},
        {"below N is allowed", one, {{{1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}}, {5, 5}, 0},
        {"girls within their own count", two, {{ok, over}}, {5, 40, 41}, 0},
        {"girls above theirs", two, {{ok, ok}, {ok, over}}, {5, 41, 40}, 2},
        {"boys above theirs", two, {{over, ok}}, {5, 40, 41}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = fill(c.chain, c.rows);
        EXPECT_EQ(chain::firstOverBound(*t, c.chain.entry.grids.at(0), countsShown(c.chain.entry, c.counts)), c.found);
    }
}

TEST_F(ItemTable, OpeningTheResultsWritesEveryItemBack) {
    // 40 answers with score 60 + 60 + 24 + 6 + 2 = 152, so the mean is 3.8.
    const Tally help{12, 15, 8, 3, 2};
    {
        const ItemStatsChain& c = beforeAfterItemsChain();
        auto t = fill(c, {{k30, help}, {kNone, {0, 1, 0, 0, 0}}});
        openItemStatsResults(*t, c);
        EXPECT_EQ(t->integer(1, "sumbe"), 120);
        EXPECT_NEAR(t->real(1, "meanbe"), 4.0, 1e-12);
        // From sums: 30 answers, squares 250 + 160 + 90 = 500, score 120. Then 30 * 500 - 120 *
        // 120 = 600 over 30 * 29 = 870, the same as 20/29.
        EXPECT_NEAR(t->real(1, "sdbe"), std::sqrt(600.0 / 870.0), 1e-12);
        EXPECT_EQ(t->integer(1, "sumfi"), 152);
        EXPECT_NEAR(t->real(1, "meanfi"), 3.8, 1e-12);
        // Nobody answered: zeros have to replace the preset 9, so that no old result stays behind.
        EXPECT_EQ(t->integer(2, "sumbe"), 0);
        EXPECT_EQ(t->real(2, "meanbe"), 0.0);
        EXPECT_EQ(t->real(2, "sdbe"), 0.0);
        EXPECT_EQ(t->integer(2, "sumfi"), 4);  // one answer
        EXPECT_EQ(t->real(2, "meanfi"), 4.0);
        EXPECT_EQ(t->real(2, "sdfi"), 0.0);
    }
    {
        const ItemStatsChain& c = boysGirlsItemsChain();
        auto t = fill(c, {{{10, 0, 0, 0, 0}, {0, 0, 0, 0, 10}}});
        openItemStatsResults(*t, c);
        // For boys and girls the added counts are stored as well, next to their score, mean and
        // S.D.
        EXPECT_EQ(t->integer(1, "to5"), 10);
        EXPECT_EQ(t->integer(1, "to1"), 10);
        EXPECT_EQ(t->integer(1, "to3"), 0);
        EXPECT_EQ(t->integer(1, "sumto"), 60);
        EXPECT_NEAR(t->real(1, "meanto"), 3.0, 1e-12);
        EXPECT_EQ(shown(t->real(1, "sdto")), "2.05");
        EXPECT_EQ(t->real(1, "meanbe"), 5.0);
        EXPECT_EQ(t->real(1, "meanfi"), 1.0);
    }
}

// A count read back outside 0..10000, or not a whole number, is failure 1310 naming the
// row and the value, and nothing is computed or written; the F4 tally check leaves such a
// row to it, and no sum overflows on the way.
TEST_F(ItemTable, ACountOutsideItsRangeIsReportedAndNothingIsComputed) {
    // The first value is the largest 64-bit integer, which would overflow as soon as the row's
    // other 20 answers were added. 10001 is one past the upper limit and -1 one below the lower.
    const struct {
        const char* literal;  // as SQL writes it
        const char* shown;
    } cases[] = {
        {"9223372036854775807", "9223372036854775807"},
        {"-1", "-1"},
        {"10001", "10001"},
        {"'สิบ'", "\"สิบ\""},
        {"2.5", "2.5"},
    };
    for (const ItemStatsChain* chain : {&beforeAfterItemsChain(), &boysGirlsItemsChain()})
        for (const auto& c : cases) {
            SCOPED_TRACE(chain->entry.grids[0].table + ": " + c.literal);
            // The bad value is put in by plain SQL afterwards, past the table's own calls. The
            // rows around it are good, to show that they are not computed either.
            auto t = fill(*chain, {{k30, k30}, {k30, k31}, {k30, k30}});
            // Item 2's before-learning (boys') level-4 count; its other counts add up to 20.
            db.exec("UPDATE " + chain->entry.grids[0].table + " SET be4 = " + c.literal + " WHERE item = 2");
            // 0 even for 10001, which is far above the 40 persons: a count outside its range is
            // not reported as a tally that is too large.
            EXPECT_EQ(chain::firstOverBound(*t, chain->entry.grids.at(0), countsShown(chain->entry, {5, 40, 40})), 0);
            test::LetFailuresThrough failures;
            const ItemStatsResults r = openItemStatsResults(*t, *chain);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.items.empty());
            ASSERT_EQ(failures.seen.size(), 1u);
            EXPECT_EQ(failures.seen[0].number, failno::ValueOutOfRange);
            // The message must let the user find the cell: table, row, group with level, the value
            // as stored and the allowed range. Text is shown in quotes.
            for (const std::string part :
                 {chain->entry.grids[0].table, std::string("แถวที่ 2"), chain->tallies[0].caption + " 4",
                  "มีค่า " + std::string(c.shown), std::string("0 ถึง 10000")})
                EXPECT_NE(failures.seen[0].text.find(part), std::string::npos)
                    << part << " in " << failures.seen[0].text;
            // Records 1 and 3 were valid and still keep their 9, so the check of all rows comes
            // before the first write.
            for (int rec = 1; rec <= 3; ++rec) EXPECT_EQ(t->integer(rec, "sumbe"), 9) << rec;
        }
}

TEST_F(ItemTable, AFailureWhileWritingBackLeavesEveryItemAsItWas) {
    const ItemStatsChain& c = boysGirlsItemsChain();
    // Eight items with the refusal at the fifth, so there are rows on both sides of it.
    auto t = fill(c, std::vector<std::vector<Tally>>(8, {k30, k31}));
    db.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF sdto ON me_wu WHEN NEW.item = 5 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // With this reply the refused update ends in OperationAbandoned instead of a returned result.
    test::FailureScope cancel(FailureReply::Abandon);
    EXPECT_THROW(openItemStatsResults(*t, c), OperationAbandoned);
    // Items before the fifth must have their old values too, so the write-back has to be all or
    // nothing. A completed one would have put 120 in sumbe.
    for (int rec = 1; rec <= 8; ++rec) {
        EXPECT_EQ(t->integer(rec, "sumbe"), 9) << rec;
        EXPECT_EQ(t->real(rec, "meanto"), 9.0) << rec;
        EXPECT_EQ(t->integer(rec, "to5"), 0) << rec;
    }
}

TEST_F(ItemTable, PagesOfTwentyFiveItemsForTheChosenGroup) {
    const ItemStatsChain& c = boysGirlsItemsChain();
    std::vector<std::vector<Tally>> rows;
    // The first counts change with i, by 7 for the boys and by 5 for the girls, so that a line
    // taken from a neighbouring item would differ in more than its number.
    for (int i = 0; i < 26; ++i) rows.push_back({{i % 7, 1, 2, 3, 4}, {0, i % 5, 0, 1, 0}});
    auto t = fill(c, rows);
    const ItemStatsResults r = openItemStatsResults(*t, c);
    EXPECT_EQ(itemStatsPageCount(r), 2);
    PrintBuffer buffer(db);
    // Group 2 is the combined one; it prints through the same call as the boys and the girls.
    for (const int group : {0, 1, 2})
        for (const int page : {1, 2}) {
            SCOPED_TRACE("group " + std::to_string(group) + ", page " + std::to_string(page));
            ValueArray dta = test::sentinels();
            const ResultGroup& g = c.results[static_cast<size_t>(group)];
            fillItemStatsPage(r, group, page, {g.printHeader1, chain::kHeader2Default, " ผู้วิจัย "}, buffer, dta);
            test::expectSlots(dta, {{item_slot::Items, "26"},
                                    {item_slot::Header1, trimmed(g.printHeader1)},
                                    {item_slot::Header2, chain::kHeader2Default},
                                    {item_slot::Footer, "ผู้วิจัย"}});
            const auto lines = buffer.lines();
            // The 26th item stands alone on page 2, as r.items[25].
            const size_t count = page == 1 ? 25 : 1;
            for (size_t k = 0; k < 26; ++k)
                EXPECT_EQ(trimmed(lines[k]),
                          k < count ? trimmed(itemStatsLine(r.items[(static_cast<size_t>(page) - 1) * 25 + k], group))
                                    : std::string())
                    << "line " << k + 1;
        }
}
