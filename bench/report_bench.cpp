// Laying out and writing the 400 pages of a 10,000-student data table to PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "framework/controls.h"
#include "core/pages.h"
#include "framework/report.h"
#include "methods/experimental/single_group.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// The 400 pages' buffer lines and values, filled once: the benchmark measures the engine.
struct PageSet {
    std::vector<std::vector<std::string>> lines;
    std::vector<ValueArray> values;
};

PageSet makePageSet() {
    PageSet p;
    std::vector<std::vector<std::int64_t>> rows;
    for (int i = 1; i <= 10000; ++i) rows.push_back({i, (i * 37) % 1000, (i * 53) % 1000});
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

}  // namespace

static void DataTable400PagesToPdf(benchmark::State& state) {
    static const PageSet pages = makePageSet();
    QTemporaryDir dir;
    for (auto _ : state) {
        ReportJob job;
        for (size_t i = 0; i < pages.lines.size(); ++i)
            job.addPage(QStringLiteral("re1gr1"), pages.lines[i], pages.values[i], static_cast<int>(i + 1));
        benchmark::DoNotOptimize(job.writePdf(dir.filePath("table.pdf")));
    }
}
BENCHMARK(DataTable400PagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
