// The whole IOC printout of 1,000 items, 40 pages, each filled into the print buffer as
// F9 fills it, laid out and written to PDF; and the 40 laid-out pages written against
// their anchor, a bare QPainter on a QPdfWriter drawing the same texts and lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <filesystem>

#include "data/database.h"
#include "data/dataset.h"
#include "framework/controls.h"
#include "core/pages.h"
#include "anchor.h"
#include "bare_pdf.h"
#include "framework/report.h"
#include "methods/validity_reliability/ioc.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

IocResults thousandItems() {
    const char* objectives[] = {"นักเรียนสามารถหาค่าเฉลี่ยเลขคณิตของข้อมูลที่ไม่แจกแจงความถี่ได้",
                                "บอกความหมายของเซต เซตว่าง เซตจำกัด และเซตอนันต์ได้",
                                "แก้โจทย์ปัญหาการบวก ลบ คูณ หาร ระคนของจำนวนนับได้"};
    std::vector<IocItem> items;
    for (int i = 1; i <= 1000; ++i)
        items.push_back({objectives[i % 3], i, {1, 1, i % 3 - 1, 1, 0}, {5, 4, i % 5 + 1, 4, 3}});
    return computeIoc(items, 5);
}

// Every page of the printout filled as F9 fills it and added to `job`.
void addIocPages(ReportJob& job, const IocResults& results, PrintBuffer& buffer, ValueArray& dta) {
    const IocChain& c = iocChain();
    for (int p = 1; p <= iocPageCount(results); ++p) {
        fillIocPage(results, p, {c.print.header1.text, c.print.header2.text, {}}, buffer, dta);
        job.addPage(QStringLiteral("reioc_1"), buffer.lines(), dta, p);
    }
}

}  // namespace

static void IocPrintout1000ItemsToPdf(benchmark::State& state) {
    static const IocResults results = thousandItems();
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("quelt.db").toStdString();
    createDataset(file);
    Database db;
    db.tryOpen(file);
    PrintBuffer buffer(db);
    ValueArray dta;
    for (auto _ : state) {
        ReportJob job;
        addIocPages(job, results, buffer, dta);
        benchmark::DoNotOptimize(job.writePdf(dir.filePath("ioc.pdf")));
    }
}
BENCHMARK(IocPrintout1000ItemsToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Laying out and writing the 40 pages, as filled, against the bare painter drawing them.
    QTemporaryDir dir;
    const std::filesystem::path file = dir.filePath("quelt.db").toStdString();
    createDataset(file);
    Database db;
    db.tryOpen(file);
    PrintBuffer buffer(db);
    ValueArray dta;
    const IocResults results = thousandItems();
    const IocChain& c = iocChain();
    std::vector<std::pair<std::vector<std::string>, ValueArray>> pages;
    for (int p = 1; p <= iocPageCount(results); ++p) {
        fillIocPage(results, p, {c.print.header1.text, c.print.header2.text, {}}, buffer, dta);
        pages.emplace_back(buffer.lines(), dta);
    }
    auto layOut = [&](ReportJob& job) {
        for (size_t i = 0; i < pages.size(); ++i)
            job.addPage(QStringLiteral("reioc_1"), pages[i].first, pages[i].second, static_cast<int>(i + 1));
    };
    ReportJob once;
    layOut(once);
    const bench::BareJob bare = bench::bareJob(once);
    auto engine = [&] {
        ReportJob job;
        layOut(job);
        job.writePdf(dir.filePath("engine.pdf"));
    };
    bench::measureAnchor(
        {"ioc-pdf", 1.08, engine, [&] { bench::writeBare(bare.pages, bare.paper, dir.filePath("bare.pdf")); }, {}, 7});
    return 0;
}
