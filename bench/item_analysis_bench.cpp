// Item analysis of 1,000 students × 100 items: the results (a test and a questionnaire),
// and pasting the whole block of answers into the grid in one transaction.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <filesystem>
#include <random>

#include "data/dataset.h"
#include "data/table.h"
#include "framework/grid.h"
#include "methods/validity_reliability/item_analysis.h"

using namespace quelt;

namespace {

std::vector<std::vector<std::int64_t>> answers(int low, int high) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> d(low, high);
    std::vector<std::vector<std::int64_t>> a(100, std::vector<std::int64_t>(1000));
    for (auto& item : a)
        for (auto& v : item) v = d(gen);
    return a;
}

}  // namespace

static void TestAnalysis1000x100(benchmark::State& state) {
    const auto a = answers(0, 1);
    for (auto _ : state) benchmark::DoNotOptimize(analyseTest(a).kr20);
}
BENCHMARK(TestAnalysis1000x100)->Unit(benchmark::kMillisecond);

static void ScaleAnalysis1000x100(benchmark::State& state) {
    const auto a = answers(1, 5);
    for (auto _ : state) benchmark::DoNotOptimize(analyseScale(a).alpha);
}
BENCHMARK(ScaleAnalysis1000x100)->Unit(benchmark::kMillisecond);

static void PasteAnswers1000x100(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    createDataset(dir / "quelt.db");
    {
        Database db;
        db.tryOpen(dir / "quelt.db");
        Table table(db, "alpha");
        table.resize(1000, "idno");
        auto one = [] { return std::int64_t{1}; };
        auto five = [] { return std::int64_t{5}; };
        auto zero = [] { return std::int64_t{0}; };
        std::vector<ui::GridColumn> columns{{"คนที่", "idno", zero, zero, 0, true}};
        for (int i = 1; i <= 100; ++i)
            columns.push_back({QString("ข้อ %1").arg(i), "a" + std::to_string(i), one, five, 3, false, 1});
        ui::GridModel model(table, columns);
        // Two blocks pasted in turn, so that every cell changes every time.
        QList<QStringList> blocks[2];
        for (int r = 0; r < 1000; ++r) {
            QStringList a, b;
            for (int i = 0; i < 100; ++i) {
                a << QString::number(1 + (r + i) % 5);
                b << QString::number(1 + (r * 3 + i + 1) % 5);
            }
            blocks[0] << a;
            blocks[1] << b;
        }
        int turn = 0;
        for (auto _ : state) benchmark::DoNotOptimize(model.paste(0, 1, blocks[turn++ % 2]).stored);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(PasteAnswers1000x100)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
