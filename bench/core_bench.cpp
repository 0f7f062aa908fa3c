// The table operations and computations a teacher waits for, at 10,000 students.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "data/critical_t.h"
#include "data/dataset.h"
#include "data/table.h"
#include "core/pages.h"
#include "methods/experimental/dependent_t.h"
#include "methods/experimental/single_group.h"
#include "methods/e1e2/e1e2.h"
#include "methods/e1e2/e1e2_summary.h"

using namespace quelt;

namespace {

struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        createDataset(dir / "quelt.db");
        db.tryOpen(dir / "quelt.db");
    }
    ~Fixture() {
        db.close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    Database db;
};

void fillScores(Table& t, int n) {
    t.resize(n, "idno");
    Transaction tx(t.database());
    Statement st(t.database(), "UPDATE stat1gr SET pre=abs(random()%1000), pos=abs(random()%1000)");
    st.run();
    tx.commit();
}

}  // namespace

static void ResizeTo10000AndBack(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    t.resize(5, "idno");
    t.pack();
    for (auto _ : state) {
        t.resize(10000, "idno");
        t.resize(5, "idno");
    }
}
BENCHMARK(ResizeTo10000AndBack)->Unit(benchmark::kMillisecond);

static void Pack10000(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    for (auto _ : state) {
        state.PauseTiming();
        t.resize(10000, "idno");
        t.resize(5, "idno");
        state.ResumeTiming();
        t.pack();
    }
}
BENCHMARK(Pack10000)->Unit(benchmark::kMillisecond);

static void SingleGroupResults10000(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    fillScores(t, 10000);
    Table tt(f.db, "table_t");
    for (auto _ : state) {
        const auto cols = t.readIntegers({"pre", "pos"});
        const auto r = computeDependentT(cols[0], cols[1]);
        const auto c = lookupCritical(tt, r.df, Tail::One);
        benchmark::DoNotOptimize(decideOneTailed(r.t, c));
    }
}
BENCHMARK(SingleGroupResults10000)->Unit(benchmark::kMillisecond);

static void FillAll400Pages(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    fillScores(t, 10000);
    PrintBuffer buffer(f.db);
    ValueArray dta;
    for (auto _ : state) {
        const auto cols = t.readIntegers(singleGroupLayout().fields);
        std::vector<std::vector<std::int64_t>> rows(cols[0].size());
        for (size_t r = 0; r < rows.size(); ++r) rows[r] = {cols[0][r], cols[1][r], cols[2][r]};
        for (int p = 1; p <= pageCount(static_cast<int>(rows.size())); ++p) {
            fillDataPage(singleGroupLayout(), rows, p, {"หัว", "รายวิชา", ""}, buffer, dta);
            benchmark::DoNotOptimize(buffer.lines());
        }
    }
}
BENCHMARK(FillAll400Pages)->Unit(benchmark::kMillisecond);

static void E1E2Results10000(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "e1e2");
    t.resize(10000, "idno");
    f.db.exec("UPDATE e1e2 SET pre=abs(random()%1000), bet=abs(random()%1000), pos=abs(random()%1000)");
    Table tt(f.db, "table_t");
    for (auto _ : state) {
        const auto cols = t.readIntegers({"pre", "bet", "pos"});
        const auto r = computeE1E2({cols[0], cols[1], cols[2]}, 1000, 1000, tt);
        benchmark::DoNotOptimize(e1e2Texts(r));
    }
}
BENCHMARK(E1E2Results10000)->Unit(benchmark::kMillisecond);

// Opening both summary printouts over 36 filed units, as their print screens do: ranking,
// reading the rows, filling every page of each.
static void E1E2SummaryRankAndFill36(benchmark::State& state) {
    Fixture f;
    E1E2Summary summary(f.db);
    summary.setUnits(kSummaryUnits);
    f.db.exec("UPDATE sume1e2 SET e1=abs(random()%10000)/100.0, e2=abs(random()%10000)/100.0, naiya='* '");
    PrintBuffer buffer(f.db);
    ValueArray dta;
    const chain::PrintScreen screens[] = {e1e2SummaryPrint(SummaryPrint::E1E2), e1e2SummaryPrint(SummaryPrint::Cv)};
    for (auto _ : state) {
        for (const chain::PrintScreen& s : screens) {
            const chain::PagePrinter printer = s.pages(f.db, dta);
            for (int p = 1; p <= printer.pages; ++p) {
                printer.fill(p, true, {}, buffer, dta);
                benchmark::DoNotOptimize(buffer.lines());
            }
        }
    }
}
BENCHMARK(E1E2SummaryRankAndFill36)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
