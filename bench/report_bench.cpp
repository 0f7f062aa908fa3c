// Laying out and writing the pages of a data table to PDF: 40, 400 and 4,000 pages
// (1,000, 10,000 and 100,000 students), and the 400 pages against their anchor, a bare
// QPainter on a QPdfWriter drawing the same texts and lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "anchor.h"
#include "bare_pdf.h"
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
    // lines[i] and values[i] belong to the same page, numbered i + 1 when it is laid out, so both
    // vectors must grow together.
    std::vector<std::vector<std::string>> lines;
    std::vector<ValueArray> values;
};

PageSet makePageSet(int students) {
    PageSet p;
    std::vector<std::vector<std::int64_t>> rows;
    // Scores are worked from the student's number, so they repeat exactly and stay within 0 to
    // 999: student 28 gets 1036 % 1000 = 36 and 1484 % 1000 = 484.
    for (int i = 1; i <= students; ++i) rows.push_back({i, (i * 37) % 1000, (i * 53) % 1000});
    const auto& layout = singleGroupLayout();
    const int pages = pageCount(static_cast<int>(rows.size()));
    for (int page = 1; page <= pages; ++page) {
        std::vector<std::string> lines;
        // Each page holds 25 students. With 30 of them, page 2 starts at index 25 and the loop
        // stops after 5 lines.
        const int first = (page - 1) * 25;
        for (int k = 0; k < 25 && first + k < static_cast<int>(rows.size()); ++k)
            lines.push_back(numberLine(layout.cells(rows[static_cast<size_t>(first + k)]), layout.widths));
        // Pads the page with blank lines of 250 spaces up to 80; a full page of 25 students gets
        // 55 of them.
        lines.resize(80, std::string(250, ' '));
        ValueArray dta;
        dta[3] = std::string("ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน");
        dta[4] = std::string("รายวิชา คณิตศาสตร์ รหัสวิชา ค 015");
        dta[5] = std::string();
        // Only the last page carries 1.0 here.
        dta[6] = page == pages ? 1.0 : 0.0;
        p.lines.push_back(std::move(lines));
        p.values.push_back(dta);
    }
    return p;
}

// A new job for every call keeps pages from piling up between runs, and puts both the laying out
// and the writing inside the measured time.
bool writeThroughEngine(const PageSet& pages, const QString& file) {
    ReportJob job;
    for (size_t i = 0; i < pages.lines.size(); ++i)
        job.addPage(QStringLiteral("re1gr1"), pages.lines[i], pages.values[i], static_cast<int>(i + 1));
    return job.writePdf(file);
}

}  // namespace

static void DataTablePagesToPdf(benchmark::State& state) {
    // The argument counts students, not pages. The pages are built before the loop and so are not
    // timed.
    const PageSet pages = makePageSet(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    for (auto _ : state) benchmark::DoNotOptimize(writeThroughEngine(pages, dir.filePath("table.pdf")));
}
BENCHMARK(DataTablePagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(10000);
BENCHMARK(DataTablePagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(100000);

int main(int argc, char** argv) {
    // Must be set before the QApplication is constructed, which is when Qt chooses its platform;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const PageSet pages = makePageSet(10000);
    // Laid out once, outside the measurement, to obtain the texts and lines for the bare painter.
    // The anchor is therefore timed on drawing and writing alone, while the engine lays out its
    // 400 pages again in every run.
    ReportJob laidOut;
    for (size_t i = 0; i < pages.lines.size(); ++i)
        laidOut.addPage(QStringLiteral("re1gr1"), pages.lines[i], pages.values[i], static_cast<int>(i + 1));
    const bench::BareJob bare = bench::bareJob(laidOut);
    QTemporaryDir dir;
    bench::measureAnchor({"pdf",
                          1.08,
                          [&] { writeThroughEngine(pages, dir.filePath("engine.pdf")); },
                          [&] { bench::writeBare(bare.pages, bare.paper, dir.filePath("bare.pdf")); },
                          {},
                          11});
    return 0;
}
