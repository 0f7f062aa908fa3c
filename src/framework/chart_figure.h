#pragma once
#include "framework/layer.h"
// A chart of the results (core/chart.h) drawn by Qt Charts in the program's Thai font:
// the chart with its title, axes and legend, and the note on the values left out under
// it, in one scene of a fixed size whose proportions suit a figure across an A4 page.
// The screen shows the scene; the page, the PNG and SVG files and the clipboard's
// picture are drawn from it, so they are alike.
#include <QGraphicsScene>
#include <QImage>
#include <QSizeF>
#include <QString>

#include "core/chart.h"

class QPainter;
class QGraphicsSimpleTextItem;

class QChart;

namespace quelt::ui {

class ChartFigure {
public:
    // The scene's size, in its own units (pixels at the screen's scale 1).
    static QSizeF size() { return {800, 512}; }

    explicit ChartFigure(const chart::Chart& chart);
    ~ChartFigure();
    ChartFigure(const ChartFigure&) = delete;
    ChartFigure& operator=(const ChartFigure&) = delete;

    QGraphicsScene* scene() { return &scene_; }
    QChart* chart() const { return chart_; }

    // Draws the figure to fill `target` of the painter, keeping its proportions.
    void render(QPainter& painter, const QRectF& target);
    // The figure as a picture `scale` times the scene's size.
    QImage image(double scale = 2.0);
    // Writes the figure as a PNG (twice the scene's size) or an SVG file; false when the
    // file cannot be written.
    bool savePng(const QString& file);
    bool saveSvg(const QString& file, const QString& title);

private:
    QGraphicsScene scene_;
    QChart* chart_;  // owned by the scene
};

}  // namespace quelt::ui
