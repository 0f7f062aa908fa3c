// Charts of 10,000 students: the scatter of two scores with its fitted line and the
// distribution of the differences, each described, drawn by Qt Charts and painted into a
// picture of the figure's size, against a bare QChart given the same series and painted
// alike. A chart of 10,000 rows is drawn in under 200 ms.
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <chrono>
#include <random>

#include "anchor.h"
#include "core/chart.h"
#include "framework/chart_figure.h"

using namespace quelt;

namespace {

constexpr int kRows = 10000;

// Paints a scene of the figure's size into a picture of that size.
void paint(QGraphicsScene& scene) {
    QImage img(ui::ChartFigure::size().toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(QPointF(0, 0), ui::ChartFigure::size()), scene.sceneRect());
}

// The bare library: a chart of these series on value or category axes, in a scene.
void bare(const chart::Chart& c) {
    QGraphicsScene scene;
    scene.setSceneRect(QRectF(QPointF(0, 0), ui::ChartFigure::size()));
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(QString::fromStdString(c.title));
    auto* y = new QValueAxis;
    chart->addAxis(y, Qt::AlignLeft);
    if (c.kind == chart::Kind::Points) {
        auto* x = new QValueAxis;
        chart->addAxis(x, Qt::AlignBottom);
        auto* dots = new QScatterSeries;
        QList<QPointF> points;
        for (const chart::Point& p : c.series[0].points) points << QPointF(p.x, p.y);
        dots->append(points);
        auto* fit = new QLineSeries;
        for (const chart::Point& p : c.series[1].points) fit->append(p.x, p.y);
        for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(dots), static_cast<QAbstractSeries*>(fit)}) {
            chart->addSeries(s);
            s->attachAxis(x);
            s->attachAxis(y);
        }
        x->setRange(0, 100);
        y->setRange(0, 100);
    } else {
        auto* x = new QBarCategoryAxis;
        QStringList names;
        for (const std::string& n : c.categories) names << QString::fromStdString(n);
        x->append(names);
        chart->addAxis(x, Qt::AlignBottom);
        auto* set = new QBarSet(QStringLiteral("จำนวน"));
        for (double v : c.series[0].values) set->append(v);
        auto* bars = new QBarSeries;
        bars->append(set);
        chart->addSeries(bars);
        bars->attachAxis(x);
        bars->attachAxis(y);
        y->setRange(0, 1000);
    }
    scene.addItem(chart);
    chart->setGeometry(scene.sceneRect());
    paint(scene);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> score(0, 100);
    std::vector<std::int64_t> first(kRows), second(kRows), differences(kRows);
    for (int i = 0; i < kRows; ++i) {
        first[i] = score(gen);
        // Scores of a test of 100 that agree loosely: some 6,000 different pairs to draw.
        second[i] = std::clamp<std::int64_t>(first[i] + score(gen) * 3 / 5 - 30, 0, 100);
        differences[i] = second[i] - first[i];
    }
    auto scatter = [&] { return chart::scatterChart("แผนภาพการกระจาย", "ครั้งที่ 1", "ครั้งที่ 2", first, second, "เส้นตรง"); };
    auto distribution = [&] { return chart::distributionChart("การแจกแจงผลต่าง", "ผลต่าง", differences); };
    const chart::Chart scatterShown = scatter(), distributionShown = distribution();

    // The goals: the scatter draws each place once, the bare chart every point; the
    // distribution draws axis titles and a legend in the Thai font beside the same bars.
    struct Measure {
        const char* name;
        double goal;
        std::function<chart::Chart()> describe;
        const chart::Chart& shown;
    };
    int failed = 0;
    for (const Measure& m : {Measure{"chart_scatter_10000", 1.0, scatter, scatterShown},
                             Measure{"chart_distribution_10000", 2.0, distribution, distributionShown}}) {
        auto program = [&m] {
            ui::ChartFigure figure(m.describe());
            (void)figure.image(1.0);
        };
        bench::measureAnchor({m.name, m.goal, program, [&m] { bare(m.shown); }});
        std::vector<double> took;
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            program();
            took.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const double ms = bench::median(took);
        std::printf("# %s: %d rows described and drawn in %.1f ms (goal under 200 ms)\n", m.name, kRows, ms);
        if (ms >= 200) failed = 1;
    }
    return failed;
}
