// The results screens of the item chains, as a teacher waits for them on opening: every
// item read, computed and written back.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "data/dataset.h"
#include "data/table.h"
#include "methods/descriptive/item_stats.h"
#include "methods/validity_reliability/ioc.h"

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
    // `n` rows of `table`, every field of `fields` a random whole number in low..high.
    void fill(const char* table, int n, const std::vector<std::string>& fields, int low, int high) {
        Table t(db, table);
        t.resize(n, "item");
        std::mt19937 dice(42);
        std::uniform_int_distribution<int> pick(low, high);
        Transaction tx(db);
        for (const std::int64_t key : t.visibleKeys())
            for (const auto& f : fields) t.setByKey(key, f, std::int64_t{pick(dice)});
        tx.commit();
    }
    std::filesystem::path dir;
    Database db;
};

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
    std::vector<std::string> fields;
    for (const TallyGroup& g : c.tallies) fields.insert(fields.end(), g.fields.begin(), g.fields.end());
    f.fill("me_wu", 100, fields, 0, 8);
    Table t(f.db, "me_wu");
    for (auto _ : state) benchmark::DoNotOptimize(openItemStatsResults(t, c));
}
BENCHMARK(ItemStatsResults100Items)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
