// Pasting a block of 10,000 lines of two scores into the grid: every cell checked and
// written in one transaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <filesystem>
#include <random>

#include "data/dataset.h"
#include "data/table.h"
#include "framework/grid.h"

using namespace quelt;
using namespace quelt::ui;

static void Paste10000x2Cells(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    createDataset(dir / "quelt.db");
    {
        Database db;
        db.tryOpen(dir / "quelt.db");
        Table table(db, "stat1gr");
        table.resize(10000, "idno");
        auto full = [] { return std::int64_t{1000}; };
        auto zero = [] { return std::int64_t{0}; };
        GridModel model(table, {{"คนที่", "idno", zero, zero, 0, true},
                                {"ก่อนเรียน", "pre", zero, full, 0, false},
                                {"หลังเรียน", "pos", zero, full, 0, false}});
        // Two blocks, pasted in turn, so that every cell changes every time.
        QList<QStringList> blocks[2];
        for (int i = 0; i < 10000; ++i) {
            blocks[0] << QStringList{QString::number(i % 1000), QString::number((i * 7) % 1000)};
            blocks[1] << QStringList{QString::number((i * 3) % 1000), QString::number((i * 11) % 1000)};
        }
        int turn = 0;
        for (auto _ : state) benchmark::DoNotOptimize(model.paste(0, 1, blocks[turn++ % 2]).stored);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(Paste10000x2Cells)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
