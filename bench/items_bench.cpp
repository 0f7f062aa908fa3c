// The results screens of the item chains, as a teacher waits for them on opening: every
// item read, computed and written back; each against its anchor, SQLite reading the same
// fields by one prepared SELECT and writing the same result fields by one prepared UPDATE,
// in one transaction, with each row's sum, mean and S.D. worked between them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "anchor.h"

#include "data/dataset.h"
#include "data/table.h"
#include "methods/descriptive/item_stats.h"
#include "methods/validity_reliability/ioc.h"

using namespace quelt;

namespace {

// A throwaway data set in a randomly named temporary folder, so runs do not share rows. It is
// created on disk first and then opened. A Table built on db has to be declared after the fixture,
// so that it is destroyed before the database closes.
struct Fixture {
    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        createDataset(dir / "quelt.db");
        db.tryOpen(dir / "quelt.db");
    }
    ~Fixture() {
        // The database is closed first, so that its file is no longer open when the folder is
        // deleted.
        db.close();
        std::filesystem::remove_all(dir);
    }
    // `n` rows of `table`, every field of `fields` a random whole number in low..high.
    void fill(const char* table, int n, const std::vector<std::string>& fields, int low, int high) {
        Table t(db, table);
        // A second call with the same n for other fields of the same table gives each group of
        // fields its own range, as the IOC runs do with -1 to 1 and then 1 to 5.
        t.resize(n, "item");
        // The fixed seed restarts the same sequence on every call, so each run works on the same
        // answers.
        std::mt19937 dice(42);
        std::uniform_int_distribution<int> pick(low, high);
        // One transaction spans all the writes: 1,000 rows of 5 fields are 5,000 updates but a
        // single commit.
        Transaction tx(db);
        for (const std::int64_t key : t.visibleKeys())
            for (const auto& f : fields) t.setByKey(key, f, std::int64_t{pick(dice)});
        tx.commit();
    }
    std::filesystem::path dir;
    Database db;
};

// Accepts the three codes that mean success here: OK from exec and prepare, DONE from a finished
// UPDATE, ROW from a step that yields data. Anything else throws with the connection's latest
// message.
void check(int rc, sqlite3* h) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(h));
}

// The bare job: `read` of every row of `table` in order, each row's sum, mean and S.D.,
// written to the fields of `write` in one transaction.
void bareResults(Database& db, const std::string& table, const std::vector<std::string>& read,
                 const std::vector<std::string>& write) {
    sqlite3* h = db.handle();
    // _rec takes column 0, so field i of read is found in column i + 1 below.
    std::string select = "SELECT _rec";
    for (const auto& f : read) select += ", " + f;
    select += " FROM " + table + " WHERE _del=0 ORDER BY _rec";
    std::string update = "UPDATE " + table + " SET ";
    // Numbered parameters tie each field to its place in write: for meanioc and meanioa the text
    // becomes "meanioc=?1, meanioa=?2 WHERE _rec=?3", the key always coming last.
    for (size_t i = 0; i < write.size(); ++i) update += (i ? ", " : "") + write[i] + "=?" + std::to_string(i + 1);
    update += " WHERE _rec=?" + std::to_string(write.size() + 1);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    sqlite3_stmt *in = nullptr, *out = nullptr;
    check(sqlite3_prepare_v2(h, select.c_str(), -1, &in, nullptr), h);
    check(sqlite3_prepare_v2(h, update.c_str(), -1, &out, nullptr), h);
    std::vector<std::pair<std::int64_t, std::vector<double>>> rows;
    // All rows are gathered in memory and the SELECT is finalized before the first UPDATE, so the
    // table is never changed while it is still being read.
    while (sqlite3_step(in) == SQLITE_ROW) {
        double sum = 0, squares = 0;
        const int n = static_cast<int>(read.size());
        for (int i = 0; i < n; ++i) {
            const double v = sqlite3_column_double(in, i + 1);
            sum += v;
            squares += v * v;
        }
        const double mean = sum / n;
        // Population S.D. from the running sums: 1, 2, 3 give sum 6, squares 14, mean 2 and the
        // root of 14/3 - 4, about 0.816. With equal values rounding can push the difference just
        // below zero, and without the max the root would be NaN.
        const double sd = std::sqrt(std::max(0.0, squares / n - mean * mean));
        std::vector<double> values(write.size());
        // Values go by position, not by what a field is called: four fields receive sum, mean,
        // S.D. and sum again. The anchor needs the cost of the writes, not the right figure in
        // each field.
        for (size_t i = 0; i < values.size(); ++i) values[i] = i % 3 == 0 ? sum : i % 3 == 1 ? mean : sd;
        rows.emplace_back(sqlite3_column_int64(in, 0), std::move(values));
    }
    sqlite3_finalize(in);
    for (const auto& [key, values] : rows) {
        for (size_t i = 0; i < values.size(); ++i) sqlite3_bind_double(out, static_cast<int>(i + 1), values[i]);
        sqlite3_bind_int64(out, static_cast<int>(values.size() + 1), key);
        check(sqlite3_step(out), h);
        // A stepped statement must be reset before it can be bound again for the next row; every
        // parameter is then rebound, so nothing carries over.
        sqlite3_reset(out);
    }
    sqlite3_finalize(out);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
}

// Both groups of fields that fill sets separately, read together by the anchor in one SELECT.
const std::vector<std::string> kIocFields = {"ioc1", "ioc2", "ioc3", "ioc4", "ioc5",
                                             "ioa1", "ioa2", "ioa3", "ioa4", "ioa5"};

// Flattens the groups in chain order. The same list serves to fill the table and to build the
// anchor's SELECT, so the two cannot drift apart.
std::vector<std::string> tallyFields(const ItemStatsChain& c) {
    std::vector<std::string> fields;
    for (const TallyGroup& g : c.tallies) fields.insert(fields.end(), g.fields.begin(), g.fields.end());
    return fields;
}

// The result fields the item statistics write back, as the chain states them.
std::vector<std::string> itemStatsResultFields(const ItemStatsChain& c) {
    std::vector<std::string> fields;
    for (const ResultGroup& g : c.results) {
        // Counts are included only for groups that store them, which keeps the anchor's UPDATE
        // from writing extra fields.
        if (g.storeCounts) fields.insert(fields.end(), g.counts.begin(), g.counts.end());
        fields.insert(fields.end(), {g.sumField, g.meanField, g.sdField});
    }
    return fields;
}

}  // namespace

static void IocResults1000Items(benchmark::State& state) {
    Fixture f;
    f.fill("iocioa", 1000, {"ioc1", "ioc2", "ioc3", "ioc4", "ioc5"}, -1, 1);
    f.fill("iocioa", 1000, {"ioa1", "ioa2", "ioa3", "ioa4", "ioa5"}, 1, 5);
    Table t(f.db, "iocioa");
    for (auto _ : state) benchmark::DoNotOptimize(openIocResults(t, 5));
}
BENCHMARK(IocResults1000Items)->Unit(benchmark::kMillisecond);

static void ItemStatsResults100Items(benchmark::State& state) {
    Fixture f;
    const ItemStatsChain& c = boysGirlsItemsChain();
    f.fill("me_wu", 100, tallyFields(c), 0, 8);
    Table t(f.db, "me_wu");
    for (auto _ : state) benchmark::DoNotOptimize(openItemStatsResults(t, c));
}
BENCHMARK(ItemStatsResults100Items)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    {
        // The block ends the fixture's life, so this data set is deleted before the next one is
        // made. Both sides of the comparison use the same table in the same connection.
        Fixture f;
        f.fill("iocioa", 1000, {"ioc1", "ioc2", "ioc3", "ioc4", "ioc5"}, -1, 1);
        f.fill("iocioa", 1000, {"ioa1", "ioa2", "ioa3", "ioa4", "ioa5"}, 1, 5);
        Table t(f.db, "iocioa");
        bench::measureAnchor({"ioc-results",
                              2.0,
                              [&] { openIocResults(t, 5); },
                              [&] {
                                  bareResults(f.db, "iocioa", kIocFields, {"meanioc", "meanioa", "sdioa", "srup"});
                              },
                              {},
                              15});
    }
    {
        Fixture f;
        const ItemStatsChain& c = boysGirlsItemsChain();
        f.fill("me_wu", 100, tallyFields(c), 0, 8);
        Table t(f.db, "me_wu");
        bench::measureAnchor({"item-stats-results",
                              2.0,
                              [&] { openItemStatsResults(t, c); },
                              [&] { bareResults(f.db, "me_wu", tallyFields(c), itemStatsResultFields(c)); },
                              {},
                              15});
    }
    return 0;
}
