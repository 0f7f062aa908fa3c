// The charts' descriptions: the values they take from the results document, the classes of
// a distribution, the fitted line of a scatter, and what is left out with a note.
#include "core/chart.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/results.h"

using namespace quelt;
using chart::leftOut;

namespace {

// A document showing a pre-test and post-test mean and S.D. as a results screen does.
results::Document prePost(const std::string& sdAfter) {
    results::Document d;
    // The reference points at the table held inside the document, so the rows assigned through it
    // are what the caller receives.
    auto& t = d.table({{"ตัวแปร"}, {results::kMean}, {"S.D."}});
    // Values are stored as the padded text a screen shows, in fields of 8 positions. The cell
    // names end in 1 for the pre-test and 2 for the post-test, and only the post-test S.D. varies
    // between cases.
    t.rows = {{"ก่อนเรียน", {results::value("Lbmean1", "   12.50", 8), results::value("Lbsd1", "    2.25", 8)}},
              {"หลังเรียน", {results::value("Lbmean2", "   15.75", 8), results::value("Lbsd2", sdAfter, 8)}}};
    return d;
}

}  // namespace

// The raw scores deliberately disagree with the document: 10, 12, 15 average 12.33 and 14, 12, 21
// average 15.67, while the document shows 12.50 and 15.75. A chart that recomputed the means
// instead of reading the shown text would fail here.
TEST(Chart, MeansAreTheDocumentsAndAValueItDoesNotShowIsLeftOutWithANote) {
    struct Case {
        std::string sdAfter;
        bool drawn;
    };
    // The S.D. is either a readable number, an empty text, or the asterisks that stand for a
    // number too wide for its field. The last two both count as not shown.
    for (const Case& c : {Case{"    3.00", true}, Case{"", false}, Case{"********", false}}) {
        SCOPED_TRACE(c.sdAfter);
        const std::vector<chart::Chart> charts = chart::prePostCharts(prePost(c.sdAfter), {10, 12, 15}, {14, 12, 21});
        ASSERT_EQ(charts.size(), 2u);
        const chart::Series& means = charts[0].series.at(0);
        EXPECT_EQ(means.values, (std::vector<double>{12.50, 15.75}));
        EXPECT_EQ(means.spreads[0], 2.25);
        EXPECT_EQ(!leftOut(means.spreads[1]), c.drawn);
        // Compared only when drawn, because an S.D. that is left out holds a marker and not a
        // number to check.
        if (c.drawn) EXPECT_EQ(means.spreads[1], 3.00);
        EXPECT_EQ(charts[0].note.empty(), c.drawn);
        // The note identifies the value by its column heading followed by its row label, so the
        // reader can find it in the table.
        if (!c.drawn) EXPECT_NE(charts[0].note.find("S.D. หลังเรียน"), std::string::npos);
    }
}

TEST(Chart, NothingComputedDrawsNothing) {
    results::Document d = prePost("    3.00");
    d.captionLine("สรุป");
    // The conclusion line has to exist first, because nothingComputed puts its reason into the
    // line of that name.
    d.sentence("Lbconclusion", "");
    d.nothingComputed("แถวที่ 2 เกินคะแนนเต็ม", "Lbconclusion");
    for (const chart::Chart& c : chart::prePostCharts(d, {}, {})) EXPECT_FALSE(c.hasValues()) << c.title;
}

// The mean is given as a score but drawn at a place along the categories, counted from 0 at the
// centre of the first bar. With single numbers from -2, a mean of 0.25 stands at 0.25 + 2 = 2.25.
// With classes of three, the first is centred on 1, so a mean of 10 stands at (10 - 1) / 3 = 3,
// the centre of 9–11.
TEST(Chart, ADistributionCountsEachWholeNumberOrEqualClassesWhenTheySpreadWide) {
    struct Case {
        std::vector<std::int64_t> values;
        std::vector<std::string> categories;
        std::vector<double> counts;
        double mean, meanAt;  // the mean and its place among the categories
    };
    const std::vector<Case> cases = {
        {{-2, 0, 0, 3}, {"-2", "-1", "0", "1", "2", "3"}, {1, 0, 2, 0, 0, 1}, 0.25, 2.25},
        // 0..44 spans 45: classes three wide, 15 of them; the last holds 42..44.
        {{0, 1, 2, 3, 44}, {}, {}, 10.0, 10.0 / 3 - 1.0 / 3},
    };
    for (const Case& c : cases) {
        const chart::Chart d =
            chart::distributionChart("การแจกแจง", "คะแนน", c.values, chart::Reference{"ค่าเฉลี่ย", c.mean, true});
        const chart::Series& s = d.series.at(0);
        // An empty category list marks the wide case, whose 15 classes are checked by their ends
        // and counts.
        if (!c.categories.empty()) {
            EXPECT_EQ(d.categories, c.categories);
            EXPECT_EQ(s.values, c.counts);
        } else {
            ASSERT_EQ(d.categories.size(), 15u);
            EXPECT_EQ(d.categories.front(), "0–2");
            EXPECT_EQ(d.categories.back(), "42–44");
            // 0, 1 and 2 share the first class, 3 opens the second, and 44 falls in the last.
            EXPECT_EQ(s.values.front(), 3);
            EXPECT_EQ(s.values[1], 1);
            EXPECT_EQ(s.values.back(), 1);
        }
        // The counts must add up to the number of scores, which shows that no score is lost or
        // counted twice at a class edge.
        double total = 0;
        for (double v : s.values) total += v;
        EXPECT_EQ(total, static_cast<double>(c.values.size()));
        ASSERT_EQ(d.references.size(), 1u);
        EXPECT_TRUE(d.references[0].vertical);
        EXPECT_NEAR(d.references[0].value, c.meanAt, 1e-12);
    }
}

TEST(Chart, AScatterHasTheLeastSquaresLineUnlessTheFirstScoresAreAllEqual) {
    // y = 2x + 1 exactly, and points about a line.
    const chart::Chart exact = chart::scatterChart("ก", "X", "Y", {1, 2, 3, 4}, {3, 5, 7, 9}, "เส้นตรง");
    ASSERT_EQ(exact.series.size(), 2u);
    EXPECT_EQ(exact.series[0].points.size(), 4u);
    // Two points are enough for a straight line, and they lie at the smallest and largest x: 2·1 +
    // 1 = 3 and 2·4 + 1 = 9.
    const std::vector<chart::Point>& fit = exact.series[1].points;
    ASSERT_EQ(fit.size(), 2u);
    EXPECT_DOUBLE_EQ(fit[0].x, 1);
    EXPECT_DOUBLE_EQ(fit[0].y, 3);
    EXPECT_DOUBLE_EQ(fit[1].x, 4);
    EXPECT_DOUBLE_EQ(fit[1].y, 9);
    // Both means are 1.5, the products of deviations sum to 3 and the squared x deviations to 5.
    // The slope is 3 / 5 = 0.6, the intercept 1.5 - 0.6·1.5 = 0.6, and the line ends at 0.6 +
    // 0.6·3 = 2.4.
    const chart::Chart around = chart::scatterChart("ก", "X", "Y", {0, 1, 2, 3}, {1, 0, 3, 2}, "เส้นตรง");
    EXPECT_NEAR(around.series[1].points[0].y, 0.6, 1e-12);  // slope 0.6, intercept 0.6
    EXPECT_NEAR(around.series[1].points[1].y, 2.4, 1e-12);

    // With every x equal the squared deviations sum to 0 and no slope exists. The points are still
    // drawn, and the note names the missing line.
    const chart::Chart flat = chart::scatterChart("ก", "X", "Y", {5, 5, 5}, {1, 2, 3}, "เส้นตรง");
    EXPECT_EQ(flat.series.size(), 1u);
    EXPECT_NE(flat.note.find("เส้นตรง"), std::string::npos);
}

TEST(Chart, KeptItemsStandInTheirOwnSeriesAndAnItemWithoutAValueIsNamed) {
    const chart::Chart c = chart::keptBars(
        "ข้อ", "p", {{"1", 0.5, true}, {"2", 0.9, false}, {"3", chart::kLeftOut, true}}, "ใช้ได้", "ปรับปรุง");
    EXPECT_TRUE(c.stacked);
    // Each item keeps its place in both series and has 0 in the one it does not belong to, so
    // stacking shows one bar per item. Item 3 has no value and is 0 in both, which is why the note
    // must name it.
    EXPECT_EQ(c.series[0].values, (std::vector<double>{0.5, 0, 0}));
    EXPECT_EQ(c.series[1].values, (std::vector<double>{0, 0.9, 0}));
    EXPECT_EQ(c.note, "ค่าที่คำนวณไม่ได้จึงไม่แสดงในกราฟ: ข้อ 3");

    // Many left out: the note names the first ten and counts the rest.
    std::vector<chart::ItemBar> none;
    // Fourteen items without a value give ten names and a count of 4.
    for (int i = 1; i <= 14; ++i) none.push_back({std::to_string(i), chart::kLeftOut, false});
    const std::string note = chart::keptBars("ข้อ", "p", none, "ใช้ได้", "ปรับปรุง").note;
    EXPECT_NE(note.find("ข้อ 10 และอีก 4 รายการ"), std::string::npos) << note;
    EXPECT_EQ(note.find("ข้อ 11"), std::string::npos);
}
