// The whole IOC printout of 1,000 items, 40 pages, each filled into the print buffer as
// F9 fills it, laid out and written to PDF; and the 40 laid-out pages written against
// their anchor, a bare QPainter on a QPdfWriter drawing the same texts and lines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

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

// A data set of its own, with the print buffer the pages are filled into.
struct Printing {
    Printing() {
        createDataset(file());
        db.tryOpen(file());
        buffer = std::make_unique<PrintBuffer>(db);
    }
    std::filesystem::path file() const { return dir.filePath("quelt.db").toStdString(); }
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<PrintBuffer> buffer;
    ValueArray dta;
};

using FilledPage = std::pair<std::vector<std::string>, ValueArray>;

// Every page of the printout filled as F9 fills it.
std::vector<FilledPage> fillPages(const IocResults& results, Printing& p) {
    const IocChain& c = iocChain();
    std::vector<FilledPage> pages;
    for (int page = 1; page <= iocPageCount(results); ++page) {
        fillIocPage(results, page, {c.print.header1.text, c.print.header2.text, {}}, *p.buffer, p.dta);
        pages.emplace_back(p.buffer->lines(), p.dta);
    }
    return pages;
}

void layOut(ReportJob& job, const std::vector<FilledPage>& pages) {
    for (size_t i = 0; i < pages.size(); ++i)
        job.addPage(QStringLiteral("reioc_1"), pages[i].first, pages[i].second, static_cast<int>(i + 1));
}

}  // namespace

static void IocPrintout1000ItemsToPdf(benchmark::State& state) {
    static const IocResults results = thousandItems();
    Printing p;
    for (auto _ : state) {
        ReportJob job;
        layOut(job, fillPages(results, p));
        benchmark::DoNotOptimize(job.writePdf(p.dir.filePath("ioc.pdf")));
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
    Printing p;
    const std::vector<FilledPage> pages = fillPages(thousandItems(), p);
    ReportJob once;
    layOut(once, pages);
    const bench::BareJob bare = bench::bareJob(once);
    auto engine = [&] {
        ReportJob job;
        layOut(job, pages);
        job.writePdf(p.dir.filePath("engine.pdf"));
    };
    bench::measureAnchor({"ioc-pdf",
                          1.08,
                          engine,
                          [&] { bench::writeBare(bare.pages, bare.paper, p.dir.filePath("bare.pdf")); },
                          {},
                          7});
    return 0;
}
