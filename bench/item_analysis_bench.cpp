// Item analysis of 1,000 students × 100 items: the results (a test and a questionnaire),
// and pasting the whole block of answers into the grid in one transaction; each against
// its anchor: the bare arithmetic every analysis of these answers needs (each student's
// total, and for each item its sums over all, over the upper and lower 27 % and with the
// totals), and SQLite storing the same answers by one prepared UPDATE in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <stdexcept>

#include "anchor.h"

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

using Answers = std::vector<std::vector<std::int64_t>>;  // by item, then student

// The sums an item analysis is made of, by plain loops: the floor under analyseTest and
// analyseScale.
double bareSums(const Answers& a) {
    const size_t n = a.front().size();
    std::vector<double> total(n, 0);
    for (const auto& item : a)
        for (size_t s = 0; s < n; ++s) total[s] += static_cast<double>(item[s]);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return total[x] > total[y]; });
    const size_t group = (n * 27 + 50) / 100;
    double check = 0;
    for (const auto& item : a) {
        double sum = 0, squares = 0, withTotal = 0, upper = 0, lower = 0;
        for (size_t s = 0; s < n; ++s) {
            const double v = static_cast<double>(item[s]);
            sum += v;
            squares += v * v;
            withTotal += v * total[s];
        }
        for (size_t g = 0; g < group; ++g) {
            upper += static_cast<double>(item[order[g]]);
            lower += static_cast<double>(item[order[n - 1 - g]]);
        }
        check += sum + squares + withTotal + upper - lower;
    }
    return check;
}

void check(int rc, sqlite3* h) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(h));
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

// The whole block of answers pasted into the grid, against the same answers stored by
// one prepared UPDATE of the 100 fields a row, in one transaction.
void pasteAgainstAnchor() {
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
        std::string update = "UPDATE alpha SET ";
        for (int i = 1; i <= 100; ++i) {
            columns.push_back({QString("ข้อ %1").arg(i), "a" + std::to_string(i), one, five, 3, false, 1});
            update += (i > 1 ? ", a" : "a") + std::to_string(i) + "=?" + std::to_string(i);
        }
        update += " WHERE _rec=?101";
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
        const std::vector<std::int64_t> keys = table.visibleKeys();
        sqlite3* h = db.handle();
        int turn = 0;
        auto anchor = [&] {
            const QList<QStringList>& block = blocks[turn++ % 2];
            check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(h, update.c_str(), -1, &st, nullptr), h);
            for (qsizetype r = 0; r < block.size(); ++r) {
                for (int i = 0; i < 100; ++i) sqlite3_bind_int64(st, i + 1, block[r][i].toLongLong());
                sqlite3_bind_int64(st, 101, keys[static_cast<size_t>(r)]);
                check(sqlite3_step(st), h);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
        };
        bench::measureAnchor({"paste-answers", 1.3, [&] { model.paste(0, 1, blocks[turn++ % 2]); }, anchor, {}, 7});
    }
    std::filesystem::remove_all(dir);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const Answers test = answers(0, 1), scale = answers(1, 5);
    double sink = 0;
    bench::measureAnchor(
        {"test-analysis", 2.0, [&] { sink += analyseTest(test).kr20; }, [&] { sink += bareSums(test); }, {}, 11});
    bench::measureAnchor(
        {"scale-analysis", 2.0, [&] { sink += analyseScale(scale).alpha; }, [&] { sink += bareSums(scale); }, {}, 11});
    pasteAgainstAnchor();
    return sink == 0.5 ? 1 : 0;  // never: keeps the sums computed
}
