// Backup and restore of a data set with 10,000 rows in every method table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "data/dataset.h"
#include "data/table.h"
#include "maintenance/backup.h"

using namespace quelt;
namespace fs = std::filesystem;

namespace {

struct BigDataSet {
    BigDataSet() {
        dir = fs::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "backup");
        createDataset(dir / "quelt.db");
        db.tryOpen(dir / "quelt.db");
        for (const TableDef* t : maintenance::restoreTables()) {
            const char* number = t->field("idno") ? "idno" : t->field("item") ? "item" : nullptr;
            if (number) Table(db, t->name).resize(10000, number);
        }
        maintenance::writeBackup(db, dir / "backup");
    }
    ~BigDataSet() {
        db.close();
        fs::remove_all(dir);
    }
    fs::path dir;
    Database db;
};

}  // namespace

static void Backup10000RowsPerTable(benchmark::State& state) {
    BigDataSet d;
    for (auto _ : state) benchmark::DoNotOptimize(maintenance::writeBackup(d.db, d.dir / "backup"));
}
BENCHMARK(Backup10000RowsPerTable)->Unit(benchmark::kMillisecond);

// The whole restore: the marker, the safety backup of the present data and the tables.
static void Restore10000RowsPerTable(benchmark::State& state) {
    BigDataSet d;
    for (auto _ : state)
        benchmark::DoNotOptimize(maintenance::restoreBackup(d.db, d.dir / "backup", d.dir / "safety").restored);
}
BENCHMARK(Restore10000RowsPerTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
