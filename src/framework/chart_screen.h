#pragma once
#include "framework/layer.h"
// The charts of a results document: the chart screen shows the one chosen from the
// document's charts, copies it to the clipboard as a picture, saves it as a PNG or SVG
// file and opens the chart's print screen, which previews and prints it on an A4 page
// (and saves the page as PDF from the preview) under two typed header lines.
#include <QComboBox>
#include <QGraphicsView>
#include <functional>
#include <memory>
#include <vector>

#include "core/chart.h"
#include "core/results.h"
#include "framework/chart_figure.h"
#include "framework/controls.h"
#include "framework/report.h"
#include "framework/results_screen.h"
#include "framework/screen.h"

namespace quelt::ui {

// The results screens' button "กราฟ F10": on documents that have charts, off while none
// of them has a value to draw.
FurtherOutput chartOutput();

// Opens the chart screen of `doc`'s charts as a child of `host`.
void openCharts(Screen& host, const results::Document& doc);

// A view of a figure's scene, the whole figure fitted in whatever room it has.
class FigureView : public QGraphicsView {
    Q_OBJECT
public:
    using QGraphicsView::QGraphicsView;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

class ChartScreen : public Screen {
    Q_OBJECT
public:
    ChartScreen(const results::Document& doc, QWidget* parent);

    // The chart chosen (0 is the first).
    void choose(int index);
    const chart::Chart& chosen() const { return charts_[static_cast<size_t>(index_)]; }
    ChartFigure& figure() { return *figure_; }

    // What the buttons do.
    void copyPicture();
    void savePng();
    void saveSvg();
    void print();

private:
    // The file name a saved chart is offered under: the method and the chart's title.
    QString offeredName(const QString& suffix) const;
    void saveAs(const QString& kind, const QString& suffix, const std::function<bool(const QString&)>& write);
    void showChosen();

    std::vector<chart::Chart> charts_;
    QString caption_, helpTopic_;
    int index_ = 0;
    std::unique_ptr<ChartFigure> figure_;
    QComboBox* choice_;
    FigureView* view_;
};

// The chart's page: A4, header lines 1 and 2 centred over the figure across the text area.
PageModel chartPage(const chart::Chart& chart, const QString& header1, const QString& header2);

class ChartPrintScreen : public Screen {
    Q_OBJECT
public:
    ChartPrintScreen(const chart::Chart& chart, const QString& caption, const QString& helpTopic, QWidget* parent);

    txtdata* header1() const { return header1_; }
    txtdata* header2() const { return header2_; }
    // The job of the page as the lines stand, under the printout's name.
    void fill(ReportJob& job) const;

private:
    const chart::Chart& chart_;
    QString caption_;
    txtdata *header1_, *header2_;
};

}  // namespace quelt::ui
