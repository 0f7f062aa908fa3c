#pragma once
// A chart of a chain's results, as data: its kind, Thai title and axis names, its series
// of values over named categories or of points, the reference lines and bands it is read
// against, and a note on the values left out because they cannot be computed. The chain's
// Qt-free code makes its charts from its results document (and the scores behind it);
// the framework draws any of them on screen, on paper, as PNG or SVG. Texts are UTF-8.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quelt::results {
class Document;
}

namespace quelt::chart {

// A value that is not drawn: it cannot be computed.
inline constexpr double kLeftOut = std::numeric_limits<double>::quiet_NaN();
inline bool leftOut(double v) { return std::isnan(v); }

enum class Kind {
    Categories,  // bars (and lines) over the categories, in order
    Points,      // points and lines over two value axes
};

enum class SeriesKind { Bars, Points, Line };

struct Point {
    double x = 0, y = 0;
};

struct Series {
    std::string name;  // in the legend
    SeriesKind kind = SeriesKind::Bars;
    std::vector<double> values;   // Bars: one a category, kLeftOut where not drawn
    std::vector<double> spreads;  // Bars: each value's S.D., drawn as an error bar; empty: none
    std::vector<Point> points;    // Points, Line
};

// A line across the chart at `value` of the value axis (or, `vertical`, of the other axis:
// a category's place counts from 0 at the first category's middle).
struct Reference {
    std::string name;
    double value = 0;
    bool vertical = false;
};

// The values from `from` to `to` of the value axis, shaded across the chart.
struct Band {
    std::string name;
    double from = 0, to = 0;
};

struct Chart {
    std::string title, xTitle, yTitle;
    Kind kind = Kind::Categories;
    std::vector<std::string> categories;
    bool stacked = false;  // bars of the series stand on each other (one of them a category)
    std::vector<Series> series;
    std::vector<Reference> references;
    std::vector<Band> bands;
    std::optional<double> yFrom, yTo;  // the value axis's range; unset: from the values
    std::string note;                  // the values left out, and why; empty: none

    // Whether anything at all is drawn.
    bool hasValues() const;
};

// ---- What the chains' charts are made of ----------------------------------------------

// The number a cell of `doc` shows; kLeftOut when it shows none (empty, "-", asterisks).
double shownValue(const results::Document& doc, const std::string& cell);

// A group's mean and S.D. in the document, by their cells.
struct MeanCells {
    std::string mean, sd;
};
struct MeanSeries {
    std::string name;
    std::vector<MeanCells> cells;  // one a category
};
// The means as bars with their S.D. as error bars, a series a group, a category a test;
// a mean or S.D. the document does not show is left out, and the note says which.
Chart meansChart(const results::Document& doc, std::string title, std::vector<std::string> categories,
                 std::vector<MeanSeries> series);

// One group measured twice (the single-group experiment, two dependent variables, E1/E2):
// the means before and after with their S.D. (cells Lbmean1, Lbsd1, Lbmean2, Lbsd2), and
// how the differences after − before are distributed.
std::vector<Chart> prePostCharts(const results::Document& doc, const std::vector<std::int64_t>& before,
                                 const std::vector<std::int64_t>& after);

// How many values fall in each class: one class a whole number where the values span at
// most 30, else classes of equal whole widths, about 15 of them. `mean` set: a line at it.
Chart distributionChart(std::string title, std::string xTitle, const std::vector<std::int64_t>& values,
                        std::optional<Reference> mean = {});

// The points (x[i], y[i]) with the least-squares line through them, named `fitName`; no
// line when the x do not vary (the note says so).
Chart scatterChart(std::string title, std::string xTitle, std::string yTitle, const std::vector<std::int64_t>& x,
                   const std::vector<std::int64_t>& y, std::string fitName);

// One bar an item, in the order given: kept items in the series `keptName`, the others
// in `otherName`, so that the two show in two colours; an item whose value is kLeftOut
// has no bar, and the note names it.
struct ItemBar {
    std::string label;
    double value = 0;
    bool kept = false;
};
Chart keptBars(std::string title, std::string yTitle, const std::vector<ItemBar>& items, std::string keptName,
               std::string otherName);

// "ค่าที่คำนวณไม่ได้จึงไม่แสดงในกราฟ: " and the names (the first ten, then how many more),
// or "" when there are none.
std::string leftOutNote(const std::vector<std::string>& names);

}  // namespace quelt::chart
