/*
 * Checks how ratings given by three or five experts become per-item means, a standard deviation
 * and a verdict, and how these are printed and stored. The computation tests build items in memory
 * and compare computeIocItem with hand-worked texts and with a separate two-pass calculation. The
 * print tests check the fixed-width lines and the split into pages. The fixture tests fill a real
 * database table through rate, then let openIocResults read, check, compute and write back, so
 * rate has to run before the results are opened. The last test builds the results document from an
 * in-memory result, without a database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/failure.h"
#include "data/table.h"
#include "core/format.h"
#include "core/pages.h"
#include "methods/validity_reliability/ioc.h"
#include "support/failures.h"
#include "support/slots.h"
#include "../../data/test_db.h"

using namespace quelt;

namespace {

using Ratings = std::array<std::int64_t, 5>;

// The parameters put the ratings first so that most tests can leave out the text and the number,
// while the braces fill IocItem in its own order: text, number, IOC, IOA. Both rating arrays have
// the same type, so the compiler would not notice if they were swapped.
IocItem itemOf(Ratings ioc, Ratings ioa, std::string object = "บวกจำนวนนับได้", std::int64_t n = 1) {
    return {std::move(object), n, ioc, ioa};
}

// The textbook computation, two passes over the ratings of the first `j` experts.
struct Plain {
    // The S.D. here belongs to the IOA ratings; the spread of the IOC ratings plays no part in the
    // verdict.
    double meanIoc, meanIoa, sd;
    bool usable;
};
// Needs j of at least 2, since the squared deviations are divided by j - 1. IOA 3, 4, 5 gives a
// mean of 4, deviations adding up to 2, and sqrt(2 / 2) = 1.
Plain plain(const Ratings& ioc, const Ratings& ioa, int j) {
    double si = 0, sa = 0;
    for (int e = 0; e < j; ++e) si += static_cast<double>(ioc[e]), sa += static_cast<double>(ioa[e]);
    const double mi = si / j, ma = sa / j;
    double dev = 0;
    for (int e = 0; e < j; ++e) dev += (static_cast<double>(ioa[e]) - ma) * (static_cast<double>(ioa[e]) - ma);
    const double sd = std::sqrt(dev / (j - 1));
    // The 1e-12 keeps a rounding error from failing an S.D. of exactly 1. The two means need no
    // such slack: with three or five whole ratings they cannot fall on 0.5 or 3.5, the nearest
    // being 1/3 and 2/3 or 0.4 and 0.6, and 10/3 and 11/3 or 3.4 and 3.6.
    return {mi, ma, sd, mi >= 0.5 && ma >= 3.5 && sd <= 1.0 + 1e-12};
}

// Formats as the printout does, with two decimals, then drops the padding so that the expected
// texts can be written without leading blanks.
std::string shown(double v) { return trimmed(formatNumber(v, 7, 2)); }

}  // namespace

TEST(IocRules, TheRatingColumnsAndTheirChecks) {
    // The entry grid's rule and the check of the values read back are the same ranges.
    for (const chain::Column& c : iocChain().entry.grids.at(0).columns) {
        // Columns whose field has neither prefix, such as the objective's text, pass through the
        // loop unchecked.
        if (c.field.starts_with("ioc")) {
            EXPECT_EQ((std::tuple(c.low, c.high, c.replacement, c.newRow)),
                      (std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>(-1, 1, 0, 0)))
                << c.field;
        } else if (c.field.starts_with("ioa")) {
            EXPECT_EQ((std::tuple(c.low, c.high, c.replacement, c.newRow)),
                      (std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>(1, 5, 5, 5)))
                << c.field;
        }
    }
    // The IOC ranges of the chosen experts come first and their IOA ranges after them, so with
    // three experts index 0 is ioc1 and index 5 is ioa3.
    const std::vector<ScoreRange> three = iocRatingRanges(3);
    ASSERT_EQ(three.size(), 6u);
    EXPECT_EQ(three[0].field, "ioc1");
    EXPECT_EQ(three[0].header, "IOC ความเห็นผู้เชี่ยวชาญคนที่ 1");
    EXPECT_EQ(three[0].low, -1);
    EXPECT_EQ(three[0].high, 1);
    EXPECT_EQ(three[5].field, "ioa3");
    EXPECT_EQ(three[5].low, 1);
    EXPECT_EQ(three[5].high, 5);
    EXPECT_EQ(iocRatingRanges(5).size(), 10u);
    EXPECT_EQ(chain::newRowValues(iocChain().entry.grids.at(0)).size(), 5u);  // the IOA cells; IOC 0 is the blank row's
}

TEST(IocRules, FiveMeansFiveExpertsAnyOtherValueThree) {
    // The settings 0, 4 and 6 show that the rule is a test for exactly 5 and not a threshold: 6
    // still gives three experts.
    for (const auto& [setting, experts] : {std::pair{5, 5}, {3, 3}, {0, 3}, {4, 3}, {6, 3}})
        EXPECT_EQ(iocExperts(setting), experts) << setting;
}

TEST(IocCompute, WorkedExamples) {
    // The cases sit on both sides of each bound. For IOA 5, 5, 5, 3, 3 the mean is 4.2 and the
    // squared deviations add up to 4.8, so the S.D. is sqrt(4.8 / 4) = 1.095, printed 1.10 and
    // over the limit of 1.
    const struct {
        const char* what;
        int experts;
        Ratings ioc, ioa;
        const char *meanIoc, *meanIoa, *sd, *conclusion;
    } cases[] = {
        {"S.D. exactly 1 is usable", 3, {1, 1, 0, 0, 0}, {3, 4, 5, 5, 5}, "0.67", "4.00", "1.00", "ใช้ได้"},
        {"mean IOA passes, S.D. does not", 5, {1, 1, 1, 1, 1}, {5, 5, 5, 5, 1}, "1.00", "4.20", "1.79", "ใช้ไม่ได้"},
        {"IOC 0.33 fails whatever the IOA", 3, {1, 1, -1, 1, 1}, {5, 5, 5, 5, 5}, "0.33", "5.00", "0.00", "ใช้ไม่ได้"},
        {"IOC 0.60 meets the bound", 5, {1, 1, 1, 0, 0}, {4, 4, 4, 4, 4}, "0.60", "4.00", "0.00", "ใช้ได้"},
        {"IOC 0.40 misses it", 5, {1, 1, 0, 0, 0}, {4, 4, 4, 4, 4}, "0.40", "4.00", "0.00", "ใช้ไม่ได้"},
        {"five experts, S.D. exactly 1", 5, {1, 1, 1, 1, 1}, {5, 5, 4, 3, 3}, "1.00", "4.00", "1.00", "ใช้ได้"},
        {"five experts, S.D. 1.10", 5, {1, 1, 1, 1, 1}, {5, 5, 5, 3, 3}, "1.00", "4.20", "1.10", "ใช้ไม่ได้"},
        {"mean IOA 3.40", 5, {1, 1, 1, 1, 1}, {4, 4, 3, 3, 3}, "1.00", "3.40", "0.55", "ใช้ไม่ได้"},
        {"mean IOA 3.60", 5, {1, 1, 1, 1, 1}, {4, 4, 4, 3, 3}, "1.00", "3.60", "0.55", "ใช้ได้"},
        // Three experts chosen after five: the stored ratings of experts 4 and 5 do not count.
        {"experts 4 and 5 ignored", 3, {1, 1, 0, -1, -1}, {3, 4, 5, 1, 1}, "0.67", "4.00", "1.00", "ใช้ได้"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IocItemResult r = computeIocItem(itemOf(c.ioc, c.ioa), c.experts);
        EXPECT_EQ(shown(r.meanIoc), c.meanIoc);
        EXPECT_EQ(shown(r.meanIoa), c.meanIoa);
        EXPECT_EQ(shown(r.sdIoa), c.sd);
        EXPECT_EQ(r.conclusion, c.conclusion);
    }
}

// Every combination of ratings, three and five experts, against the two-pass computation.
TEST(IocCompute, AgreesWithTheTwoPassComputationEverywhere) {
    for (const int j : {3, 5}) {
        // One expert has 3 IOC values times 5 IOA values, so there are 15³ = 3375 combinations for
        // three experts and 15⁵ = 759375 for five.
        int combos = 1;
        for (int e = 0; e < j; ++e) combos *= 3 * 5;
        for (int k = 0; k < combos; ++k) {
            Ratings ioc{}, ioa{};
            int rest = k;
            // Reads k as a number in base 15, one digit per expert. A digit of 13 gives IOC 13 / 5
            // - 1 = 1 and IOA 13 % 5 + 1 = 4. Taking rest % 5 without % 15 first is enough,
            // because 15 is a multiple of 5.
            for (int e = 0; e < j; ++e, rest /= 15) ioc[e] = rest % 15 / 5 - 1, ioa[e] = rest % 5 + 1;
            const IocItemResult r = computeIocItem(itemOf(ioc, ioa), j);
            const Plain p = plain(ioc, ioa, j);
            // ASSERT stops at the first mismatch; with hundreds of thousands of combinations,
            // EXPECT could bury the report under repeated failures.
            ASSERT_NEAR(r.meanIoc, p.meanIoc, 1e-12) << k;
            ASSERT_NEAR(r.meanIoa, p.meanIoa, 1e-12) << k;
            ASSERT_NEAR(r.sdIoa, p.sd, 1e-12) << k;
            ASSERT_EQ(r.usable, p.usable) << j << " experts, combination " << k;
        }
    }
}

TEST(IocPrint, LinesHoldEveryFieldInItsPlace) {
    const std::string objective = "บวกจำนวนนับที่มีผลลัพธ์ไม่เกิน 100,000 ได้";
    const IocItem item = itemOf({1, -1, 0, 1, -1}, {3, 4, 5, 2, 1}, objective, 7);
    // The padding is measured with textWidth and not size(), because a Thai letter takes several
    // bytes in UTF-8 and a byte count would make the padding too short.
    const std::string pad(static_cast<size_t>(kObjectiveWidth - textWidth(objective)), ' ');
    const struct {
        int experts;
        // With three experts the cells of experts 4 and 5 stay blank instead of closing up, so the
        // means keep their columns: four blanks after the IOC ratings and two after the IOA
        // ratings.
        std::string rest;  // after the objective
    } cases[] = {
        {5, "   7 1-1 0 1-1   0.0034521   3.00   1.58ใช้ไม่ได้"},
        {3, "   7 1-1 0       0.00345     4.00   1.00ใช้ไม่ได้"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.experts);
        const std::string line = iocLine(computeIocItem(item, c.experts), c.experts);
        EXPECT_EQ(line, objective + pad + c.rest);
        EXPECT_EQ(textWidth(line), kIocLineWidth);
    }
    // The widths add up to 60 for the objective, 4 for the number, 5 · 2 for IOC, 7 for its mean,
    // 5 for IOA, 7 each for its mean and S.D., and 9 for the conclusion.
    EXPECT_EQ(kIocLineWidth, 109);
}

TEST(IocPrint, ObjectivesKeepTheirPlaceWhateverIsTyped) {
    const std::string sixty(60, 'x');
    const struct {
        std::string typed, printed;
    } cases[] = {
        {"", std::string(60, ' ')},
        {sixty + "yz", sixty},                                                // longer: the first 60
        {"a\tb\nc", "a b c" + std::string(55, ' ')},                          // tab, line break: blanks
        {"\\slot{4} #1 | {x}", "\\slot{4} #1 | {x}" + std::string(43, ' ')},  // as typed
    };
    for (const auto& c : cases) {
        const std::string line = iocLine(computeIocItem(itemOf({1, 1, 1, 1, 1}, {5, 5, 5, 5, 5}, c.typed), 5), 5);
        // The comparison cuts by bytes, which matches columns here because the typed texts are
        // plain ASCII.
        EXPECT_EQ(line.substr(0, c.printed.size()), c.printed) << c.typed;
        EXPECT_EQ(textWidth(line), kIocLineWidth) << c.typed;
    }
}

TEST(IocPrint, TwentyFiveItemsAPage) {
    const struct {
        int items, page, lines, firstItem;
    } cases[] = {{25, 1, 25, 1}, {26, 1, 25, 1}, {26, 2, 1, 26}, {1000, 40, 25, 976}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.items) + " items, page " + std::to_string(c.page));
        std::vector<IocItem> items;
        for (int i = 1; i <= c.items; ++i) items.push_back(itemOf({1, 1, 1, 0, 0}, {5, 4, 5, 4, 5}, "", i));
        // The objectives are empty, so the first 60 bytes of a line are blanks and substr(60, 4)
        // below picks out exactly the item number. Page 40 of 1000 items starts at 39 · 25 + 1 =
        // 976.
        const IocResults r = computeIoc(items, 5);
        EXPECT_EQ(iocPageCount(r), (c.items - 1) / 25 + 1);
        const auto lines = iocPageLines(r, c.page);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        EXPECT_EQ(lines[0].substr(60, 4), formatNumber(c.firstItem, 4, 0));
    }
}

namespace {

class IocTable : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // a table that was never made.
        ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
        table = std::make_unique<Table>(db, "iocioa");
    }
    // `n` items; item i rated IOC 1, 1, 0 by the first three and -1, -1 by experts 4 and 5,
    // IOA 3, 4, 5 and 1, 1; its results fields hold 9 and "เดิม".
    void rate(int n) {
        // Emptying and packing before growing again gives each call new rows, which matters
        // because several tests call rate once per case on the same table.
        table->resize(0, "item");
        table->pack();
        table->resize(n, "item");
        Transaction tx(db);
        const std::vector<std::int64_t> keys = table->visibleKeys();
        for (size_t k = 0; k < keys.size(); ++k) {
            const Ratings ioc{1, 1, 0, -1, -1}, ioa{3, 4, 5, 1, 1};
            table->setByKey(keys[k], "object", "จุดประสงค์ข้อ " + std::to_string(k + 1));
            for (int e = 0; e < 5; ++e) {
                table->setByKey(keys[k], "ioc" + std::to_string(e + 1), ioc[e]);
                table->setByKey(keys[k], "ioa" + std::to_string(e + 1), ioa[e]);
            }
            // No computed result can be 9, as a mean IOC is at most 1 and a mean IOA at most 5. A
            // 9 found later therefore proves that the field was not written.
            for (const char* f : {"meanioc", "meanioa", "sdioa"}) table->setByKey(keys[k], f, 9.0);
            table->setByKey(keys[k], "srup", "เดิม");
        }
        tx.commit();
    }
    // Members are destroyed in reverse order, so the table goes first, then the database it was
    // made on, and the folder holding the database last. Keep this order.
    test::TempFolder dir;
    Database db;
    std::unique_ptr<Table> table;
};

}  // namespace

TEST_F(IocTable, OpeningTheResultsWritesEveryItemBack) {
    const struct {
        std::int64_t setting;
        double meanIoc, meanIoa, sd;
        const char* conclusion;
    } cases[] = {
        {3, 2.0 / 3, 4.0, 1.0, "ใช้ได้"},
        // Five experts: IOC 0, IOA 14/5 with S.D. sqrt((5·52 − 196)/20) = sqrt(3.2).
        {5, 0.0, 2.8, std::sqrt(3.2), "ใช้ไม่ได้"},
        {0, 2.0 / 3, 4.0, 1.0, "ใช้ได้"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        rate(30);
        const IocResults r = openIocResults(*table, c.setting);
        EXPECT_EQ(r.items.size(), 30u);
        ValueArray dta;
        iocPrint(std::make_shared<const IocResults>(r)).pages(db, dta);
        EXPECT_EQ(dta.number(ioc_slot::Items), 30.0);
        // Steps of 29 visit records 1 and 30, the first and the last.
        for (int rec = 1; rec <= 30; rec += 29) {
            EXPECT_NEAR(table->real(rec, "meanioc"), c.meanIoc, 1e-12);
            EXPECT_NEAR(table->real(rec, "meanioa"), c.meanIoa, 1e-12);
            EXPECT_NEAR(table->real(rec, "sdioa"), c.sd, 1e-12);
            EXPECT_EQ(table->text(rec, "srup"), c.conclusion);
        }
        // The ratings themselves are left as they were.
        EXPECT_EQ(table->integer(30, "ioc4"), -1);
        EXPECT_EQ(table->integer(30, "ioa5"), 1);
        EXPECT_EQ(r.items[29].object, "จุดประสงค์ข้อ 30");
    }
}

// A rating read back off its scale, or not a whole number, is failure 1310 naming the
// row and the value; nothing is computed or written. Experts not chosen are not read.
TEST_F(IocTable, ARatingOffItsScaleIsReportedAndNothingIsComputed) {
    const struct {
        const char* field;
        // Written by SQL rather than through the table so that a text or a fraction can be stored
        // as well as a whole number off the scale.
        const char* literal;  // as SQL writes it
        std::int64_t setting;
        const char* shown;  // "" when the rating is not read
        const char* header;
    } cases[] = {
        {"ioc2", "2", 3, "2", "IOC ความเห็นผู้เชี่ยวชาญคนที่ 2"},
        {"ioa1", "7", 3, "7", "IOA ความเห็นผู้เชี่ยวชาญคนที่ 1"},
        {"ioa3", "0", 3, "0", "IOA ความเห็นผู้เชี่ยวชาญคนที่ 3"},
        {"ioc1", "'หนึ่ง'", 3, "\"หนึ่ง\"", "IOC ความเห็นผู้เชี่ยวชาญคนที่ 1"},
        {"ioa2", "4.5", 3, "4.5", "IOA ความเห็นผู้เชี่ยวชาญคนที่ 2"},
        {"ioc5", "-2", 5, "-2", "IOC ความเห็นผู้เชี่ยวชาญคนที่ 5"},
        {"ioc5", "-2", 3, "", ""},  // three experts: expert 5 does not count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.literal);
        rate(5);
        db.exec(std::string("UPDATE iocioa SET ") + c.field + " = " + c.literal + " WHERE item = 4");
        // Created after the rows are prepared, so what it has seen comes from opening the results.
        test::LetFailuresThrough failures;
        const IocResults r = openIocResults(*table, c.setting);
        if (*c.shown == 0) {
            EXPECT_TRUE(r.ok);
            EXPECT_TRUE(failures.seen.empty());
            EXPECT_EQ(table->text(4, "srup"), "ใช้ได้");
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.items.empty());
        ASSERT_EQ(failures.seen.size(), 1u);
        EXPECT_EQ(failures.seen[0].number, failno::ValueOutOfRange);
        for (const std::string part :
             {std::string("iocioa"), std::string("แถวที่ 4"), std::string(c.header), "มีค่า " + std::string(c.shown)})
            EXPECT_NE(failures.seen[0].text.find(part), std::string::npos) << part << " in " << failures.seen[0].text;
        EXPECT_NE(r.why.find(c.shown), std::string::npos) << r.why;
        // Rows 1 to 3 come before the bad row 4 and must be untouched too, which means the ratings
        // are checked before the first result is written.
        for (int rec = 1; rec <= 5; ++rec) {
            EXPECT_EQ(table->real(rec, "meanioc"), 9.0) << rec;
            EXPECT_EQ(table->text(rec, "srup"), "เดิม") << rec;
        }
    }
}

TEST_F(IocTable, AFailureWhileWritingBackLeavesEveryItemAsItWas) {
    rate(10);
    // The store refuses the write of item 6, after items 1 to 5 have been written.
    db.exec(
        "CREATE TRIGGER refuse BEFORE UPDATE OF srup ON iocioa WHEN NEW.item = 6 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    test::FailureScope cancel(FailureReply::Abandon);
    EXPECT_THROW(openIocResults(*table, 3), OperationAbandoned);
    EXPECT_EQ(cancel.seen.size(), 1u);
    // Items 1 to 5 show the old values again although their writes had gone through, so the
    // write-back has to stay one transaction that is undone as a whole.
    for (int rec = 1; rec <= 10; ++rec) {
        EXPECT_EQ(table->real(rec, "meanioc"), 9.0) << rec;
        EXPECT_EQ(table->text(rec, "srup"), "เดิม") << rec;
    }
}

TEST_F(IocTable, APageHandsOverItsLinesHeadersAndCount) {
    rate(26);
    ValueArray dta = test::sentinels();
    const IocResults r = openIocResults(*table, 3);
    PrintBuffer buffer(db);
    const IocChain& c = iocChain();
    for (const int page : {1, 2}) {
        SCOPED_TRACE(page);
        // The first two headers are passed with extra blanks and expected without them, so
        // fillIocPage has to trim.
        fillIocPage(r, page, {"  " + c.print.header1.text + "  ", c.print.header2.text + " ", "unused"}, buffer, dta);
        test::expectSlots(dta, {{ioc_slot::Header1, c.print.header1.text},
                                {ioc_slot::Header2, c.print.header2.text},
                                {14, "26"},
                                {ioc_slot::Experts, "3"}});
        const auto lines = buffer.lines();
        const int count = page == 1 ? 25 : 1;
        for (int k = 0; k < 80; ++k) {
            const std::string want =
                k < count ? iocLine(r.items[static_cast<size_t>((page - 1) * 25 + k)], 3) : std::string();
            std::string got = lines[static_cast<size_t>(k)];
            while (!got.empty() && got.back() == ' ') got.pop_back();
            std::string w = want;
            while (!w.empty() && w.back() == ' ') w.pop_back();
            EXPECT_EQ(got, w) << "line " << k + 1;
        }
    }
}

// The results document: the items of iocioa in a grid, printed from the panel under it by
// F8 (the page chosen) and F9 (every page); nothing computed: no result columns, the
// reason under the grid, nothing printed or copied.
TEST(IocDocument, TheGridThePanelAndNothingComputed) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        IocResults r;
        r.ok = ok;
        if (!ok) r.why = "ค่าในตาราง iocioa แถวที่ 3 มีค่า 7";
        const results::Document d = iocDocument(std::make_shared<const IocResults>(r));
        EXPECT_EQ(d.objectName, "fioc1_2");
        const auto& grid = std::get<results::Table>(d.blocks.at(0));
        ASSERT_EQ(grid.kind, results::TableKind::Grid);
        EXPECT_EQ(grid.grid.table, "iocioa");
        std::vector<std::string> fields;
        for (const chain::Column& c : grid.grid.columns) fields.push_back(c.field);
        // Without results the four result columns drop out of the grid and the others stay.
        EXPECT_EQ(fields.size(), iocChain().resultColumns.size() - (ok ? 0 : 4));
        EXPECT_EQ(std::find(fields.begin(), fields.end(), "srup") != fields.end(), ok);
        ASSERT_TRUE(d.printPanel.has_value());
        EXPECT_EQ(d.printPanel->screen.templateName, "reioc_1");
        EXPECT_EQ(d.printPanel->preview, "Cd1");
        EXPECT_EQ(d.printPanel->printAll, "Cd2");
        EXPECT_EQ(d.button("Cd1").enabled, ok);
        EXPECT_EQ(d.button("Cd2").enabled, ok);
        EXPECT_TRUE(d.button("Cd3").enabled);
        EXPECT_EQ(d.copyable, ok);
        // With results there is no verdict label in the document, and asking for its text throws
        // instead of returning an empty string.
        if (ok) EXPECT_THROW(d.text("Lbverdict"), std::logic_error);
        else EXPECT_EQ(d.text("Lbverdict"), r.why);
    }
}
