/*
 * Turns the results document and raw whole-number scores into charts held as plain data; nothing
 * is drawn here. Cell texts go through shownValue, which yields either a number or the NaN mark
 * kLeftOut, and the builders carry that mark into the series or replace it with an empty bar.
 * Whatever they leave out they collect by name and pass to leftOutNote, which words the chart's
 * note. The functions share no state, so they can be called in any order.
 */
#include "core/chart.h"

#include <algorithm>
#include <cstdlib>

#include "core/format.h"
#include "core/results.h"

namespace quelt::chart {

// One point, or one value that is not NaN, is enough. A value of 0 counts as well, so a chart of
// zero-height bars still has values.
bool Chart::hasValues() const {
    for (const Series& s : series) {
        if (!s.points.empty()) return true;
        for (double v : s.values)
            if (!leftOut(v)) return true;
    }
    return false;
}

// The cell counts as a number only when strtod consumes its whole trimmed text: "12.50" gives
// 12.5, while "-" or "12 x" gives kLeftOut. The isfinite test also refuses the words strtod
// accepts for infinity and NaN.
double shownValue(const results::Document& doc, const std::string& cell) {
    const std::string shown = trimmed(doc.text(cell));
    if (shown.empty() || shown.find('*') != std::string::npos) return kLeftOut;
    char* end = nullptr;
    const double v = std::strtod(shown.c_str(), &end);
    return end == shown.c_str() + shown.size() && std::isfinite(v) ? v : kLeftOut;
}

std::string leftOutNote(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    // The first few by name, so that the note stays a line or two under the chart.
    constexpr size_t kNamed = 10;
    std::string note = "ค่าที่คำนวณไม่ได้จึงไม่แสดงในกราฟ: ";
    for (size_t i = 0; i < names.size() && i < kNamed; ++i) note += (i ? ", " : "") + names[i];
    if (names.size() > kNamed) note += " และอีก " + std::to_string(names.size() - kNamed) + " รายการ";
    return note;
}

// Each series gets one value and one spread per cell, left out or not, so that index i stays the
// same category in values, spreads and categories.
Chart meansChart(const results::Document& doc, std::string title, std::vector<std::string> categories,
                 std::vector<MeanSeries> groups) {
    Chart c;
    c.title = std::move(title);
    c.xTitle = "";
    c.yTitle = "ค่าเฉลี่ย (แถบแสดง ± S.D.)";
    c.categories = std::move(categories);
    std::vector<std::string> missing;
    for (const MeanSeries& g : groups) {
        Series s{g.name, SeriesKind::Bars, {}, {}, {}};
        for (size_t i = 0; i < g.cells.size(); ++i) {
            const double mean = shownValue(doc, g.cells[i].mean);
            const double sd = shownValue(doc, g.cells[i].sd);
            // The group's name goes into the note only when there are several groups; with a
            // single one the category alone identifies the value.
            const std::string where = (groups.size() > 1 ? g.name + " " : std::string()) +
                                      (i < c.categories.size() ? c.categories[i] : std::string());
            // A missing mean is reported alone, even if its S.D. is missing too, since an error
            // bar has nothing to stand on without its mean.
            if (leftOut(mean)) missing.push_back("ค่าเฉลี่ย " + where);
            else if (leftOut(sd)) missing.push_back("S.D. " + where);
            s.values.push_back(mean);
            s.spreads.push_back(leftOut(mean) ? kLeftOut : sd);
        }
        c.series.push_back(std::move(s));
    }
    c.yFrom = 0;
    c.note = leftOutNote(missing);
    return c;
}

std::vector<Chart> prePostCharts(const results::Document& doc, const std::vector<std::int64_t>& before,
                                 const std::vector<std::int64_t>& after) {
    std::vector<std::int64_t> differences;
    // Scores are paired by position, so both lists must hold the same people in the same order.
    // Entries beyond the shorter list are ignored.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) differences.push_back(after[i] - before[i]);
    return {meansChart(doc, "คะแนนเฉลี่ยก่อนเรียนและหลังเรียน", {"ก่อนเรียน", "หลังเรียน"},
                       {{"คะแนนเฉลี่ย", {{"Lbmean1", "Lbsd1"}, {"Lbmean2", "Lbsd2"}}}}),
            distributionChart("การแจกแจงผลต่างของคะแนน (หลังเรียน − ก่อนเรียน)", "ผลต่าง (D)", differences)};
}

Chart distributionChart(std::string title, std::string xTitle, const std::vector<std::int64_t>& values,
                        std::optional<Reference> mean) {
    Chart c;
    c.title = std::move(title);
    c.xTitle = std::move(xTitle);
    c.yTitle = "จำนวน (คน)";
    c.yFrom = 0;
    Series counts{"จำนวน", SeriesKind::Bars, {}, {}, {}};
    // With no values there is no minimum or maximum to dereference, so the chart keeps an empty
    // series and no categories.
    if (!values.empty()) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        const std::int64_t from = *low, span = *high - *low + 1;
        // Both divisions round up. Values 0 to 30 span 31, which gives width 45 / 15 = 3 and 33 /
        // 3 = 11 classes, labelled 0–2 up to 30–32. The last class may thus reach past the highest
        // value, and every value's index stays below the number of classes.
        const std::int64_t width = span <= 30 ? 1 : (span + 14) / 15;
        const std::int64_t classes = (span + width - 1) / width;
        counts.values.assign(static_cast<size_t>(classes), 0);
        for (std::int64_t v : values) counts.values[static_cast<size_t>((v - from) / width)] += 1;
        for (std::int64_t i = 0; i < classes; ++i) {
            const std::int64_t a = from + i * width, b = a + width - 1;
            c.categories.push_back(width == 1 ? std::to_string(a) : std::to_string(a) + "–" + std::to_string(b));
        }
        // The mean is converted from score units to category places, where place 0 is the middle
        // of the first class. With from = 0 and width 3, a mean of 12 lands at (12 - 0 - 1) / 3 =
        // 3.67, a little left of the middle of class 12–14, which is place 4.
        if (mean && !leftOut(mean->value)) {
            // A category's place is its middle: the mean's place between them.
            mean->value = (mean->value - static_cast<double>(from) - static_cast<double>(width - 1) / 2.0) /
                          static_cast<double>(width);
            mean->vertical = true;
            c.references.push_back(*mean);
        }
    }
    if (mean && leftOut(mean->value)) c.note = leftOutNote({mean->name});
    c.series.push_back(std::move(counts));
    return c;
}

Chart scatterChart(std::string title, std::string xTitle, std::string yTitle, const std::vector<std::int64_t>& x,
                   const std::vector<std::int64_t>& y, std::string fitName) {
    Chart c;
    c.title = std::move(title);
    c.xTitle = std::move(xTitle);
    c.yTitle = std::move(yTitle);
    c.kind = Kind::Points;
    Series points{"นักเรียนแต่ละคน", SeriesKind::Points, {}, {}, {}};
    // Points beyond the shorter of the two lists have no partner and are dropped.
    const size_t n = std::min(x.size(), y.size());
    points.points.reserve(n);
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    std::int64_t lowX = n ? x[0] : 0, highX = lowX;
    for (size_t i = 0; i < n; ++i) {
        points.points.push_back({static_cast<double>(x[i]), static_cast<double>(y[i])});
        sx += static_cast<double>(x[i]);
        sy += static_cast<double>(y[i]);
        sxx += static_cast<double>(x[i]) * static_cast<double>(x[i]);
        sxy += static_cast<double>(x[i]) * static_cast<double>(y[i]);
        lowX = std::min(lowX, x[i]);
        highX = std::max(highX, x[i]);
    }
    c.series.push_back(std::move(points));
    const double nd = static_cast<double>(n);
    // The denominator of the least-squares slope, 0 when all x are equal. For (1,2), (2,4), (3,6)
    // it is 3 * 14 - 6 * 6 = 6, the slope is (3 * 28 - 6 * 12) / 6 = 2 and the intercept 0.
    const double spread = nd * sxx - sx * sx;
    // The whole-number comparison of highX and lowX decides exactly whether x varies; the test on
    // spread keeps rounding in the sums from causing a division by zero.
    if (n >= 2 && highX > lowX && spread > 0) {
        const double slope = (nd * sxy - sx * sy) / spread;
        const double intercept = (sy - slope * sx) / nd;
        const double a = static_cast<double>(lowX), b = static_cast<double>(highX);
        // Two end points suffice for a straight line, and it stops at the lowest and highest x
        // observed.
        c.series.push_back(
            {std::move(fitName), SeriesKind::Line, {}, {}, {{a, intercept + slope * a}, {b, intercept + slope * b}}});
    } else if (n > 0) {
        c.note = leftOutNote({fitName});
    }
    return c;
}

Chart keptBars(std::string title, std::string yTitle, const std::vector<ItemBar>& items, std::string keptName,
               std::string otherName) {
    Chart c;
    c.title = std::move(title);
    c.xTitle = "ข้อ";
    c.yTitle = std::move(yTitle);
    c.stacked = true;
    Series kept{std::move(keptName), SeriesKind::Bars, {}, {}, {}};
    Series other{std::move(otherName), SeriesKind::Bars, {}, {}, {}};
    std::vector<std::string> missing;
    for (const ItemBar& i : items) {
        c.categories.push_back(i.label);
        if (leftOut(i.value)) missing.push_back("ข้อ " + i.label);
        // Every item adds an entry to both series, 0 in the one it does not belong to, so the
        // stacked pair shows a single bar in its own colour. A left-out item adds 0 to both.
        kept.values.push_back(i.kept && !leftOut(i.value) ? i.value : 0);
        other.values.push_back(!i.kept && !leftOut(i.value) ? i.value : 0);
    }
    c.series = {std::move(kept), std::move(other)};
    c.note = leftOutNote(missing);
    return c;
}

}  // namespace quelt::chart
