#pragma once
// The anchor of writing laid-out pages to PDF: a bare QPainter on a QPdfWriter drawing
// the same texts and lines, with the fonts already looked up.
#include <QPainter>
#include <QPdfWriter>
#include <map>
#include <optional>
#include <vector>

#include "framework/report.h"
#include "framework/report_template.h"

namespace quelt::bench {

// What a page draws, in the painter's own terms: fonts, positions and lines, nothing
// left to look up.
struct BarePage {
    struct Text {
        std::optional<QFont> font;  // where the font changes
        QPointF origin;
        QString text;
    };
    std::vector<Text> texts;
    std::map<double, QVector<QLineF>> lines;  // by pen width
};

inline std::vector<BarePage> barePages(const std::vector<ui::PageModel>& models) {
    const double k = ui::ReportFonts::kUnitsPerPoint;
    std::vector<BarePage> out;
    for (const ui::PageModel& m : models) {
        BarePage b;
        for (const ui::ReportText& t : m.texts)
            b.texts.push_back({m.fonts->get(t.font, t.scale).font, t.origin * k, t.text});
        for (const ui::ReportLine& l : m.lines) b.lines[l.width * k].append(QLineF(l.line.p1() * k, l.line.p2() * k));
        out.push_back(std::move(b));
    }
    return out;
}

inline bool writeBare(const std::vector<BarePage>& pages, const QPageLayout& paper, const QString& file) {
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(paper);
    QPainter painter(&writer);
    const double s = 600 / 72.0 / ui::ReportFonts::kUnitsPerPoint;
    painter.scale(s, s);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) writer.newPage();
        for (const auto& [width, lines] : pages[i].lines) {
            QPen pen(Qt::black, width);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLines(lines);
        }
        painter.setPen(Qt::black);
        for (const BarePage::Text& t : pages[i].texts) {
            if (t.font) painter.setFont(*t.font);
            painter.drawText(t.origin, t.text);
        }
    }
    return painter.end();
}

// Both drawn from a laid-out job: its pages for the painter, and their paper.
struct BareJob {
    std::vector<BarePage> pages;
    QPageLayout paper;
};
inline BareJob bareJob(const ui::ReportJob& laidOut) {
    const auto& first = laidOut.pages().front().layout;
    return {barePages(laidOut.pages()),
            QPageLayout(first.pageSize(), first.orientation(), QMarginsF(), QPageLayout::Millimeter)};
}

}  // namespace quelt::bench
