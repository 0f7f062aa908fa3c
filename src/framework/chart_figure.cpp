/*
 * Builds a Qt chart from a chart description and draws it to a painter, an image, a PNG or an SVG
 * file. The constructor does all the layout: it settles both axes, adds bands, values and
 * reference lines in drawing order, and fits the chart above its note. The series can only attach
 * to axes the chart already has, so the axes go in first. Every output then goes through render on
 * the same scene, which keeps screen, paper and files alike.
 */
#include "framework/chart_figure.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The program's font at a size in the scene's units.
QFont programFont(int pixels, bool bold = false) {
    // The size is set in pixels, not points, so the text keeps its proportion to the scene
    // whatever the resolution of the output device.
    QFont f(QApplication::font().family());
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Colours that stay apart on paper printed in grey: the items kept green, the others red.
QColor seriesColour(size_t i, bool kept) {
    static const QColor plain[] = {QColor(0x1f, 0x5f, 0xa8), QColor(0xe0, 0x7b, 0x1a), QColor(0x3a, 0x8f, 0x3a),
                                   QColor(0x7b, 0x4a, 0x9e)};
    static const QColor keptOrNot[] = {QColor(0x2e, 0x8b, 0x3e), QColor(0xc6, 0x3b, 0x2f)};
    // The colours repeat when they run out: a fifth plain series looks like the first, and a third
    // stacked one too.
    return kept ? keptOrNot[i % 2] : plain[i % 4];
}

const QColor kReference(0x40, 0x40, 0x40);

// The value axis's range: the chart's own, else the values' with room above and below; a
// value beyond the chart's own range widens it (an error bar below 0), so nothing is cut.
struct Range {
    // asDescribed is true only when the chart gave both ends and no value widened them. The axis
    // is then left exactly at those ends.
    double from, to;
    bool asDescribed;
};
// Without given ends, values from 10 to 60 get 8% of their span as room: 6 to 64. With a given
// start of 0, a mean of 3 and a spread of 5, the low end moves to -2. Vertical references are
// passed over because their value lies on the other axis.
Range valueRange(const chart::Chart& c) {
    double low = 0, high = 0;
    bool any = false;
    auto take = [&](double v) {
        if (chart::leftOut(v)) return;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    };
    for (const chart::Series& s : c.series) {
        for (size_t i = 0; i < s.values.size(); ++i) {
            // A missing or left-out spread counts as 0, so the value alone still takes part in the
            // range.
            const double spread = i < s.spreads.size() && !chart::leftOut(s.spreads[i]) ? s.spreads[i] : 0;
            take(s.values[i] + spread);
            take(s.values[i] - spread);
        }
        for (const chart::Point& p : s.points) take(p.y);
    }
    for (const chart::Reference& r : c.references)
        if (!r.vertical) take(r.value);
    // With nothing to show the range starts from 0 to 1, and equal values are given a height of 1,
    // so that the axis has a length.
    if (!any) high = 1;
    if (high == low) high = low + 1;
    const double room = (high - low) * 0.08;
    const double from = c.yFrom ? std::min(*c.yFrom, low) : low - room;
    const double to = c.yTo ? std::max(*c.yTo, high) : high + room;
    return {from, to, c.yFrom && c.yTo && from == *c.yFrom && to == *c.yTo};
}

// Ticks at a round step of the axis's range, labelled with as many decimals as the step needs.
void roundTicks(QValueAxis* axis) {
    // Takes the smallest step that cuts the range into at most 8 parts: a range of 100 passes over
    // 10 (10 parts) and settles on 20 (5 parts). A range too long for all of them keeps the last
    // step, 5000.
    const double range = axis->max() - axis->min();
    double step = 1;
    for (const double s : {0.05, 0.1,  0.2,  0.25,  0.5,   1.0,   2.0,   2.5,    5.0,    10.0,
                           20.0, 25.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 5000.0}) {
        step = s;
        if (range / s <= 8) break;
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    // Ticks are counted from a multiple of the step, not from the axis's start: with a minimum of
    // 3 and a step of 20 the anchor is 20, so labels read 20, 40, 60.
    axis->setTickAnchor(std::ceil(axis->min() / step) * step);
    axis->setTickInterval(step);
    const double whole = std::round(step);
    // A step of 20 needs no decimals, 2.5 needs one, 0.25 and 0.05 need two. The small tolerance
    // absorbs the rounding of binary fractions.
    const int decimals = std::abs(step - whole) < 1e-9 ? 0 : std::abs(step * 10 - std::round(step * 10)) < 1e-9 ? 1 : 2;
    // arg replaces only %1, so one decimal gives the printf format %.1f.
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

void styleAxis(QAbstractAxis* axis, const std::string& title) {
    axis->setLabelsFont(programFont(17));
    axis->setTitleFont(programFont(19, true));
    axis->setTitleText(q(title));
}

// A line of two points (or more), on the chart's axes, kept out of the legend unless named.
QLineSeries* line(QChart* chart, const QList<QPointF>& points, QPen pen, const QString& name, QAbstractAxis* x,
                  QAbstractAxis* y) {
    auto* s = new QLineSeries;
    s->append(points);
    s->setPen(pen);
    s->setName(name);
    // The order matters: a series can attach to axes only once it is in the chart, and its legend
    // markers do not exist before that either. The chart then owns the series.
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
    if (name.isEmpty())
        for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
    return s;
}

void addCategories(QChart* chart, const chart::Chart& c, QAbstractAxis* x, QValueAxis* y) {
    QAbstractBarSeries* bars = c.stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries);
    bars->setBarWidth(0.6);
    // Counted ahead, since the bars of a category share its width and the error bars need that
    // share to find their middle.
    size_t sets = 0;
    for (const chart::Series& s : c.series)
        if (s.kind == chart::SeriesKind::Bars) ++sets;
    size_t index = 0;
    std::vector<std::pair<const chart::Series*, size_t>> withSpreads;
    for (const chart::Series& s : c.series) {
        if (s.kind != chart::SeriesKind::Bars) continue;
        auto* set = new QBarSet(q(s.name));
        QList<qreal> values;
        values.reserve(static_cast<qsizetype>(s.values.size()));
        // A left-out value still takes a place as 0; skipping it would shift the later values to
        // the wrong categories.
        for (double v : s.values) values << (chart::leftOut(v) ? 0.0 : v);
        set->append(values);
        const QColor colour = seriesColour(index, c.stacked);
        set->setColor(colour);
        set->setBorderColor(colour.darker(130));
        bars->append(set);
        // The index is kept with the series because the error bars can be drawn only after all
        // bars are in the chart.
        if (!s.spreads.empty()) withSpreads.push_back({&s, index});
        ++index;
    }
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(y);
    // Each S.D. as an error bar over the middle of its bar: a stem with a cap at each end.
    const double width = 0.6 / static_cast<double>(c.stacked ? 1 : std::max<size_t>(sets, 1));
    QPen pen(Qt::black, 2);
    for (const auto& [s, set] : withSpreads)
        for (size_t i = 0; i < s->values.size() && i < s->spreads.size(); ++i) {
            const double mean = s->values[i], sd = s->spreads[i];
            if (chart::leftOut(mean) || chart::leftOut(sd)) continue;
            // Category i is centred on i and its group of bars begins 0.3 to the left. With two
            // sets side by side each bar is 0.3 wide, so the middles for category 0 lie at -0.15
            // and 0.15.
            const double middle = static_cast<double>(i) - 0.3 + (static_cast<double>(set) + 0.5) * width;
            const double cap = width / 4;
            // The six points draw the whole error bar in one stroke: along the lower cap, back to
            // the middle, up the stem, then along the upper cap. The empty name keeps it out of
            // the legend.
            line(chart,
                 {{middle - cap, mean - sd},
                  {middle + cap, mean - sd},
                  {middle, mean - sd},
                  {middle, mean + sd},
                  {middle - cap, mean + sd},
                  {middle + cap, mean + sd}},
                 pen, {}, x, y);
        }
}

void addPoints(QChart* chart, const chart::Chart& c, QAbstractAxis* x, QAbstractAxis* y) {
    size_t index = 0;
    for (const chart::Series& s : c.series) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(s.points.size()));
        for (const chart::Point& p : s.points) points << QPointF(p.x, p.y);
        if (s.kind == chart::SeriesKind::Points) {
            // Whole scores repeat: each place is drawn once, the same picture at a fraction of the marks.
            std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
                // Sorting by x and then by y puts equal points side by side, which std::unique
                // needs as it compares neighbours only. A line's points are not sorted, since
                // their order is its path.
                return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
            });
            points.erase(std::unique(points.begin(), points.end()), points.end());
            auto* dots = new QScatterSeries;
            dots->setName(q(s.name));
            dots->setMarkerSize(9);
            dots->setColor(seriesColour(index, false));
            dots->setBorderColor(seriesColour(index, false).darker(130));
            dots->append(points);
            chart->addSeries(dots);
            dots->attachAxis(x);
            dots->attachAxis(y);
        } else {
            line(chart, points, QPen(seriesColour(index, false), 3), q(s.name), x, y);
        }
        ++index;
    }
}

// The chart's axis across: its categories, or a value axis over its points' x on round
// ticks; `low` and `high` take its ends.
QAbstractAxis* acrossAxis(const chart::Chart& c, double& low, double& high) {
    if (c.kind == chart::Kind::Categories) {
        auto* categories = new QBarCategoryAxis;
        QStringList names;
        for (const std::string& n : c.categories) names << q(n);
        categories->append(names);
        // Many items: the labels stand across, so that each keeps its place.
        if (names.size() > 25) categories->setLabelsAngle(-90);
        // Categories are centred on whole numbers from 0, so ten of them reach from -0.5 to 9.5.
        // Bands and level reference lines use these ends to span the full width.
        low = -0.5;
        high = static_cast<double>(c.categories.size()) - 0.5;
        return categories;
    }
    auto* values = new QValueAxis;
    bool any = false;
    for (const chart::Series& s : c.series)
        for (const chart::Point& p : s.points) {
            low = any ? std::min(low, p.x) : p.x;
            high = any ? std::max(high, p.x) : p.x;
            any = true;
        }
    // Points that share one x, or no points at all, would give an axis without length.
    if (high == low) high = low + 1;
    values->setRange(low, high);
    // Rounding the ends comes first because roundTicks works from the final range and replaces the
    // ticks set here. The ends are read back afterwards, so bands and reference lines reach the
    // widened edges.
    values->applyNiceNumbers();
    roundTicks(values);
    low = values->min();
    high = values->max();
    return values;
}

// The chart's bands, shaded across from `low` to `high`, under what is drawn after them.
void addBands(QChart* chart, const chart::Chart& c, QAbstractAxis* x, QValueAxis* y, double low, double high) {
    for (const chart::Band& b : c.bands) {
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        // The band is cut to the visible range: 80 to 120 on an axis ending at 100 is shaded from
        // 80 to 100.
        const double to = std::min(b.to, y->max()), from = std::max(b.from, y->min());
        upper->append({{low, to}, {high, to}});
        lower->append({{low, from}, {high, from}});
        auto* area = new QAreaSeries(upper, lower);
        area->setName(q(b.name));
        area->setColor(QColor(0x9c, 0xc9, 0xf0, 110));
        area->setBorderColor(QColor(0x5a, 0x8f, 0xc0));
        chart->addSeries(area);
        area->attachAxis(x);
        area->attachAxis(y);
    }
}

}  // namespace

ChartFigure::ChartFigure(const chart::Chart& c) : chart_(new QChart) {
    const QSizeF whole = size();
    scene_.setSceneRect(QRectF(QPointF(0, 0), whole));
    scene_.setBackgroundBrush(Qt::white);
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setBackgroundRoundness(0);
    chart_->setTitle(q(c.title));
    chart_->setTitleFont(programFont(26, true));
    chart_->legend()->setFont(programFont(18));
    chart_->legend()->setAlignment(Qt::AlignBottom);

    auto* y = new QValueAxis;
    const Range range = valueRange(c);
    y->setRange(range.from, range.to);
    // Rounding the ends would move a range that the chart asked for, so it is done only when the
    // range was worked out or widened.
    if (!range.asDescribed) y->applyNiceNumbers();
    roundTicks(y);
    styleAxis(y, c.yTitle);
    double xLow = 0, xHigh = 0;
    QAbstractAxis* x = acrossAxis(c, xLow, xHigh);
    styleAxis(x, c.xTitle);
    // Both axes must be in the chart before the first band, bar or line attaches to them.
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);

    // Bands under the values, the values, then the reference lines over them.
    addBands(chart_, c, x, y, xLow, xHigh);
    if (c.kind == chart::Kind::Categories) addCategories(chart_, c, x, y);
    else addPoints(chart_, c, x, y);
    QPen dashed(kReference, 2.5, Qt::DashLine);
    for (const chart::Reference& r : c.references) {
        // A vertical line runs the full height at x = value, a level one the full width at y =
        // value. Both use the final axis ends, so this has to follow the rounding of the ranges.
        const QList<QPointF> points = r.vertical ? QList<QPointF>{{r.value, y->min()}, {r.value, y->max()}}
                                                 : QList<QPointF>{{xLow, r.value}, {xHigh, r.value}};
        line(chart_, points, dashed, q(r.name), x, y);
    }

    double noteHeight = 0;
    if (!c.note.empty()) {
        auto* note = new QGraphicsTextItem;
        note->setFont(programFont(18));
        note->setPlainText(q(c.note));
        // The width makes a long note wrap, with 20 units free on each side. It must be set before
        // the height is measured, as the height depends on the number of lines.
        note->setTextWidth(whole.width() - 40);
        noteHeight = note->boundingRect().height() + 6;
        note->setPos(20, whole.height() - noteHeight);
        scene_.addItem(note);
    }
    scene_.addItem(chart_);
    // The chart gets what the note leaves: a note taking up 30 units makes the chart 30 units
    // shorter, so the two do not overlap.
    chart_->setGeometry(QRectF(0, 0, whole.width(), whole.height() - noteHeight));
}

ChartFigure::~ChartFigure() = default;

// A target of another shape is not filled: the figure keeps its proportions and leaves part of the
// target empty.
void ChartFigure::render(QPainter& painter, const QRectF& target) {
    scene_.render(&painter, target, scene_.sceneRect(), Qt::KeepAspectRatio);
}

// The scale multiplies both sides, so 2 gives four times the pixels. The scene is drawn afresh at
// that size, which keeps lines and text sharp instead of enlarging a finished picture.
QImage ChartFigure::image(double scale) {
    const QSize pixels = (size() * scale).toSize();
    QImage img(pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    render(p, QRectF(QPointF(0, 0), QSizeF(pixels)));
    p.end();
    return img;
}

bool ChartFigure::savePng(const QString& file) { return image().save(file, "PNG"); }

bool ChartFigure::saveSvg(const QString& file, const QString& title) {
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(size().toSize());
    // View box and size are equal, so one unit of the scene is one unit of the SVG.
    svg.setViewBox(QRectF(QPointF(0, 0), size()));
    svg.setTitle(title);
    QPainter p;
    // begin fails when the file cannot be opened for writing, and nothing is drawn then.
    if (!p.begin(&svg)) return false;
    render(p, QRectF(QPointF(0, 0), size()));
    return p.end();
}

}  // namespace quelt::ui
