// Laying out and writing the pages of a data table to PDF: 40, 400 and 4,000 pages
// (1,000, 10,000 and 100,000 students), and the 400 pages against their anchor, a bare
// QPainter on a QPdfWriter drawing the same texts and lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <map>
#include <optional>

#include "anchor.h"
#include "framework/controls.h"
#include "core/pages.h"
#include "framework/report.h"
#include "framework/report_template.h"
#include "methods/experimental/single_group.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// The pages' buffer lines and values, filled once: the benchmark measures the engine.
struct PageSet {
    std::vector<std::vector<std::string>> lines;
    std::vector<ValueArray> values;
};

PageSet makePageSet(int students) {
    PageSet p;
    std::vector<std::vector<std::int64_t>> rows;
    for (int i = 1; i <= students; ++i) rows.push_back({i, (i * 37) % 1000, (i * 53) % 1000});
    const auto& layout = singleGroupLayout();
    const int pages = pageCount(static_cast<int>(rows.size()));
    for (int page = 1; page <= pages; ++page) {
        std::vector<std::string> lines;
        const int first = (page - 1) * 25;
        for (int k = 0; k < 25 && first + k < static_cast<int>(rows.size()); ++k)
            lines.push_back(numberLine(layout.cells(rows[static_cast<size_t>(first + k)]), layout.widths));
        lines.resize(80, std::string(250, ' '));
        ValueArray dta;
        dta[3] = std::string("ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน");
        dta[4] = std::string("รายวิชา คณิตศาสตร์ รหัสวิชา ค 015");
        dta[5] = std::string();
        dta[6] = page == pages ? 1.0 : 0.0;
        p.lines.push_back(std::move(lines));
        p.values.push_back(dta);
    }
    return p;
}

bool writeThroughEngine(const PageSet& pages, const QString& file) {
    ReportJob job;
    for (size_t i = 0; i < pages.lines.size(); ++i)
        job.addPage(QStringLiteral("re1gr1"), pages.lines[i], pages.values[i], static_cast<int>(i + 1));
    return job.writePdf(file);
}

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

std::vector<BarePage> barePages(const std::vector<PageModel>& models) {
    const double k = ReportFonts::kUnitsPerPoint;
    std::vector<BarePage> out;
    for (const PageModel& m : models) {
        BarePage b;
        for (const ReportText& t : m.texts)
            b.texts.push_back({m.fonts->get(t.font, t.scale).font, t.origin * k, t.text});
        for (const ReportLine& l : m.lines) b.lines[l.width * k].append(QLineF(l.line.p1() * k, l.line.p2() * k));
        out.push_back(std::move(b));
    }
    return out;
}

bool writeBare(const std::vector<BarePage>& pages, const QPageLayout& paper, const QString& file) {
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageLayout(paper);
    QPainter painter(&writer);
    const double s = 600 / 72.0 / ReportFonts::kUnitsPerPoint;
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

}  // namespace

static void DataTablePagesToPdf(benchmark::State& state) {
    const PageSet pages = makePageSet(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) benchmark::DoNotOptimize(writeThroughEngine(pages, dir.filePath("table.pdf")));
}
BENCHMARK(DataTablePagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(10000);
BENCHMARK(DataTablePagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(100000);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const PageSet pages = makePageSet(10000);
    ReportJob laidOut;
    for (size_t i = 0; i < pages.lines.size(); ++i)
        laidOut.addPage(QStringLiteral("re1gr1"), pages.lines[i], pages.values[i], static_cast<int>(i + 1));
    const std::vector<BarePage> bare = barePages(laidOut.pages());
    const QPageLayout paper(laidOut.pages().front().layout.pageSize(), laidOut.pages().front().layout.orientation(),
                            QMarginsF(), QPageLayout::Millimeter);
    QTemporaryDir dir;
    bench::measureAnchor({"pdf", 1.08, [&] { writeThroughEngine(pages, dir.filePath("engine.pdf")); },
                          [&] { writeBare(bare, paper, dir.filePath("bare.pdf")); }, {}, 11});
    return 0;
}
