/*
 * Tests the data-table pages of the single-group chains and the conclusion each chain picks for a
 * marker. fillDataPage writes one page of rows as text lines into a PrintBuffer and puts headings
 * and totals into a ValueArray, and the test fills page 1 and then page 2 of the same pair to see
 * what changes. The column format and the conclusions are checked without a database.
 */
#include <gtest/gtest.h>

#include "data/critical_t.h"
#include "data/database.h"
#include "data/table.h"
#include "core/pages.h"
#include "methods/experimental/single_group.h"
#include "../../data/test_db.h"

using namespace quelt;

namespace {

// Pre-tests are 10 to 16 and post-tests 14 to 18, so the differences include negative ones: row 20
// has 16 and 14, giving -2.
std::vector<std::vector<std::int64_t>> rowsOf(int n) {
    std::vector<std::vector<std::int64_t>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back({i, 10 + i % 7, 14 + i % 5});
    return rows;
}

// Buffer lines are padded with blanks to their full width, so a line counts as unused when nothing
// is left after this.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

TEST(SingleGroupPages, ThirtyStudentsMakeTwoPagesWithTotalsOnTheLast) {
    test::TempFolder dir;
    Database db;
    ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok);
    PrintBuffer buffer(db);
    ValueArray dta;
    const auto rows = rowsOf(30);
    // 25 rows fill a page exactly; the 26th starts another.
    EXPECT_EQ(pageCount(25), 1);
    EXPECT_EQ(pageCount(26), 2);
    EXPECT_EQ(pageCount(30), 2);

    fillDataPage(singleGroupLayout(), rows, 1, {" หัว 1 ", "หัว 2", ""}, buffer, dta);
    auto lines = buffer.lines();
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0].size(), 250u);
    // Index 24 is the 25th and last row of page 1, and the line after it stays blank.
    EXPECT_FALSE(rtrim(lines[24]).empty());
    EXPECT_TRUE(rtrim(lines[25]).empty());
    EXPECT_EQ(dta.number(6), 0.0);
    for (int s = 7; s <= 13; ++s) EXPECT_EQ(dta.text(s), "") << "slot " << s;
    EXPECT_EQ(dta.text(3), "หัว 1");

    fillDataPage(singleGroupLayout(), rows, 2, {"h1", "h2", "f"}, buffer, dta);
    lines = buffer.lines();
    for (int k = 0; k < 5; ++k) EXPECT_FALSE(rtrim(lines[static_cast<size_t>(k)]).empty());
    // Page 1 had a row on this line, so a blank here shows that filling page 2 cleared the old
    // rows.
    EXPECT_TRUE(rtrim(lines[5]).empty());
    EXPECT_EQ(rtrim(lines[0]).substr(0, 5), "   26");
    EXPECT_EQ(dta.number(6), 1.0);
    // Totals over every row, not only this page's.
    std::int64_t x1 = 0, x1sq = 0, x2 = 0, x2sq = 0, d = 0, dsq = 0;
    for (const auto& r : rows) {
        x1 += r[1];
        x1sq += r[1] * r[1];
        x2 += r[2];
        x2sq += r[2] * r[2];
        d += r[2] - r[1];
        dsq += (r[2] - r[1]) * (r[2] - r[1]);
    }
    // In slot order from 7. For these rows the plain sums are 387, 480 and 93, in slots 8, 10 and
    // 12.
    const std::vector<std::int64_t> want{30, x1, x1sq, x2, x2sq, d, dsq};
    for (int s = 7; s <= 13; ++s) EXPECT_EQ(dta.text(s), std::to_string(want[static_cast<size_t>(s - 7)])) << s;
}

TEST(SingleGroupPages, LineFormat) {
    // 39 positions: idno 5, X1 4, X1² 7, X2 4, X2² 7, D 5, D² 7; a negative D keeps its sign.
    const auto& l = singleGroupLayout();
    // The cells come from id, pre-test and post-test: D = 8 - 20 = -12 and D² = 144.
    const std::string line = numberLine(l.cells({7, 20, 8}), l.widths);
    EXPECT_EQ(line, "    7  20    400   8     64  -12    144");
    EXPECT_EQ(line.size(), 39u);
    // The square of 1000 has seven digits and fills its column, which starts after 5 + 4
    // positions, with no blank left.
    EXPECT_EQ(numberLine(l.cells({1, 1000, 0}), l.widths).substr(9, 7), "1000000");
    // Six digits do not fit in five positions; stars replace the number so that no cut-off value
    // is printed and later columns keep their place.
    EXPECT_EQ(numberLine(l.cells({123456, 0, 0}), l.widths).substr(0, 5), "*****");
}

TEST(SingleGroupChains, ConclusionsByMarker) {
    struct Case {
        const SingleGroupChain& chain;
        const char* marker;
        const char* text;
    };
    // The .05 marker is matched with its trailing blank. Both chains share the markers but each
    // has its own sentences.
    const Case cases[] = {
        {singleGroupChain(), "**", "ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01"},
        {singleGroupChain(), "* ", "ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05"},
        {singleGroupChain(), "NS", "ผลสัมฤทธิ์ทางการเรียนหลังเรียนและก่อนเรียน ไม่แตกต่างกัน"},
        {attitudeChain(), "**", "เจตคติหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01"},
        {attitudeChain(), "NS", "เจตคติหลังเรียนและก่อนเรียน ไม่แตกต่างกัน"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.chain.conclusionFor(c.marker), c.text);
}
