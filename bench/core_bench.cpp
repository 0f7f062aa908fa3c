// The table operations and computations a teacher waits for, at 10,000 students (the
// screens' most) and, through the libraries, at 1,000 and 100,000 to show that they grow
// in step with the rows; resizing against its anchor, SQLite doing the same writes.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "anchor.h"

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

// Each benchmark builds a Fixture of its own, so the rows one leaves behind never reach another.
// The random number in the directory's name keeps runs side by side apart.
struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        createDataset(dir / "quelt.db");
        db.tryOpen(dir / "quelt.db");
    }
    ~Fixture() {
        // The database is closed by hand because members are destroyed only after this body, which
        // would leave the file open while its directory is removed.
        db.close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    Database db;
};

// Resizing comes first because the UPDATE has no WHERE and fills just the rows that exist by then.
void fillScores(Table& t, int n) {
    t.resize(n, "idno");
    Transaction tx(t.database());
    // The remainder is taken before abs, giving scores from 0 to 999: -4321 becomes -321, then
    // 321. SQLite's abs fails on the smallest 64-bit integer, which random() can return.
    Statement st(t.database(), "UPDATE stat1gr SET pre=abs(random()%1000), pos=abs(random()%1000)");
    st.run();
    tx.commit();
}

}  // namespace

constexpr int kSmall = 1000, kScreenMost = 10000, kLarge = 100000;

// Times growing and shrinking together, so each iteration starts from 5 visible rows. The pack
// stands before the loop: whatever the shrinking leaves in the table is carried into the next
// iteration.
static void ResizeToNAndBack(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    t.resize(5, "idno");
    t.pack();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        t.resize(n, "idno");
        t.resize(5, "idno");
    }
}
BENCHMARK(ResizeToNAndBack)->Unit(benchmark::kMillisecond)->Arg(kSmall)->Arg(kScreenMost)->Arg(kLarge);

static void Pack10000(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    for (auto _ : state) {
        // The clock stops while the table grows to 10,000 rows and falls back to 5, which gives
        // every timed pack the traces of 9,995 dropped rows to work on.
        state.PauseTiming();
        t.resize(10000, "idno");
        t.resize(5, "idno");
        state.ResumeTiming();
        t.pack();
    }
}
BENCHMARK(Pack10000)->Unit(benchmark::kMillisecond);

// One iteration covers the whole path from stored scores to decision: both columns are read, the t
// test gives t and df, and df picks the critical value that t is held against. Filling the table
// stays outside the timing.
static void SingleGroupResultsN(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    fillScores(t, static_cast<int>(state.range(0)));
    Table tt(f.db, "table_t");
    for (auto _ : state) {
        const auto cols = t.readIntegers({"pre", "pos"});
        const auto r = computeDependentT(cols[0], cols[1]);
        const auto c = lookupCritical(tt, r.df, Tail::One);
        benchmark::DoNotOptimize(decideOneTailed(r.t, c));
    }
}
BENCHMARK(SingleGroupResultsN)->Unit(benchmark::kMillisecond)->Arg(kSmall)->Arg(kScreenMost)->Arg(kLarge);

// Every page of the data table, 25 rows a page, filled into the print buffer.
static void FillAllPages(benchmark::State& state) {
    Fixture f;
    Table t(f.db, "stat1gr");
    fillScores(t, static_cast<int>(state.range(0)));
    PrintBuffer buffer(f.db);
    ValueArray dta;
    for (auto _ : state) {
        const auto cols = t.readIntegers(singleGroupLayout().fields);
        std::vector<std::vector<std::int64_t>> rows(cols[0].size());
        // The table is read by column but pages are filled by row, so the three columns are turned
        // round here, in the order of the layout's fields.
        for (size_t r = 0; r < rows.size(); ++r) rows[r] = {cols[0][r], cols[1][r], cols[2][r]};
        // Pages count from 1. At 25 rows a page, 1,000 rows make 40 pages, all passing through the
        // same buffer and value array.
        for (int p = 1; p <= pageCount(static_cast<int>(rows.size())); ++p) {
            fillDataPage(singleGroupLayout(), rows, p, {"หัว", "รายวิชา", ""}, buffer, dta);
            benchmark::DoNotOptimize(buffer.lines());
        }
    }
}
BENCHMARK(FillAllPages)->Unit(benchmark::kMillisecond)->Arg(kSmall)->Arg(kScreenMost)->Arg(kLarge);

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
    // The units must be set before the UPDATE, which changes existing rows and adds none.
    summary.setUnits(kSummaryUnits);
    // Dividing by 100.0 rather than 100 keeps the decimals: 4237 becomes 42.37, and the values run
    // from 0 to 99.99.
    f.db.exec("UPDATE sume1e2 SET e1=abs(random()%10000)/100.0, e2=abs(random()%10000)/100.0, naiya='* '");
    PrintBuffer buffer(f.db);
    ValueArray dta;
    const chain::PrintScreen screens[] = {e1e2SummaryPrint(SummaryPrint::E1E2), e1e2SummaryPrint(SummaryPrint::Cv)};
    for (auto _ : state) {
        for (const chain::PrintScreen& s : screens) {
            // Called inside the timed loop so that ranking and reading count each time, as they do
            // when a screen is opened. The same dta goes to this call and to every fill after it.
            const chain::PagePrinter printer = s.pages(f.db, dta);
            for (int p = 1; p <= printer.pages; ++p) {
                printer.fill(p, true, {}, buffer, dta);
                benchmark::DoNotOptimize(buffer.lines());
            }
        }
    }
}
BENCHMARK(E1E2SummaryRankAndFill36)->Unit(benchmark::kMillisecond);

namespace {

// Accepts only the codes of a finished call. SQLITE_ROW counts as a failure here, so the SELECT
// loop further down tests its own steps.
void check(int rc, sqlite3* h) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h));
}

// Resizing a packed table of 5 rows to 10,000 and back, packed again, against SQLite
// appending the same rows and deleting them in one transaction.
void resizeAgainstAnchor() {
    Fixture f;
    Table t(f.db, "stat1gr");
    t.resize(5, "idno");
    t.pack();
    // The anchor works through the program's own connection, hence on the same file under the same
    // settings.
    sqlite3* h = f.db.handle();
    auto anchor = [h] {
        check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
        sqlite3_stmt* add = nullptr;
        check(sqlite3_prepare_v2(h, "INSERT INTO stat1gr (idno) VALUES (?1)", -1, &add, nullptr), h);
        // Rows 1 to 5 are already there, so 6 to 10,000 makes 9,995 inserts.
        for (int n = 6; n <= kScreenMost; ++n) {
            sqlite3_bind_int(add, 1, n);
            check(sqlite3_step(add), h);
            // A stepped statement must be reset before SQLite accepts new bindings.
            sqlite3_reset(add);
        }
        sqlite3_finalize(add);
        check(sqlite3_exec(h, "DELETE FROM stat1gr WHERE idno > 5", nullptr, nullptr, nullptr), h);
        check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    };
    // No restore is given because both sides end with the 5 rows they began with. With a goal of
    // 1.15, 23 ms against an anchor of 20 ms just passes.
    bench::measureAnchor({"resize",
                          1.15,
                          [&t] {
                              t.resize(kScreenMost, "idno");
                              t.resize(5, "idno");
                              t.pack();
                          },
                          anchor,
                          {},
                          11});
}

}  // namespace

// The E1/E2 results over 10,000 students (read, computed, worded) against SQLite reading
// the same three columns with the sums every such result is made of.
void e1e2AgainstAnchor() {
    Fixture f;
    Table t(f.db, "e1e2");
    t.resize(10000, "idno");
    f.db.exec("UPDATE e1e2 SET pre=abs(random()%1000), bet=abs(random()%1000), pos=abs(random()%1000)");
    Table tt(f.db, "table_t");
    sqlite3* h = f.db.handle();
    // Both sides add to this one number, which makes their results count as used.
    double sink = 0;
    auto anchor = [&] {
        sqlite3_stmt* st = nullptr;
        // Rows marked in _del are passed over, and the rest come in the order of _rec.
        check(sqlite3_prepare_v2(h, "SELECT pre, bet, pos FROM e1e2 WHERE _del=0 ORDER BY _rec", -1, &st, nullptr), h);
        double sums[6] = {};
        while (sqlite3_step(st) == SQLITE_ROW) {
            const double pre = sqlite3_column_double(st, 0), bet = sqlite3_column_double(st, 1),
                         pos = sqlite3_column_double(st, 2);
            sums[0] += pre, sums[1] += pre * pre, sums[2] += bet, sums[3] += pos, sums[4] += pos * pos;
            sums[5] += (pos - pre) * (pos - pre);
        }
        sqlite3_finalize(st);
        for (double v : sums) sink += v;
    };
    bench::measureAnchor({"e1e2-results",
                          2.0,
                          [&] {
                              const auto cols = t.readIntegers({"pre", "bet", "pos"});
                              sink += e1e2Texts(computeE1E2({cols[0], cols[1], cols[2]}, 1000, 1000, tt)).t.size();
                          },
                          anchor,
                          {},
                          11});
    // Everything added to sink is a whole number, so this is never true and nothing is printed,
    // yet the comparison needs the total.
    if (sink == 0.5) std::printf("#\n");  // keeps the sums computed
}

// Initialize takes the benchmark library's own options out of the arguments. The anchor measures
// follow whichever benchmarks were chosen, and a missed goal shows in their printed lines, not in
// the exit code.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    resizeAgainstAnchor();
    e1e2AgainstAnchor();
    return 0;
}
