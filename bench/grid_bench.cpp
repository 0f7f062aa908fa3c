// Pasting a block of 10,000 lines of two scores into the grid, every cell checked and
// written in one transaction, against its anchor: SQLite storing the same values with
// one prepared UPDATE in one transaction; and opening a workbook of as many rows into it.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QStringList>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "anchor.h"
#include "data/dataset.h"
#include "data/table.h"
#include "framework/grid.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

void check(int rc, sqlite3* h) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(h));
}

void pasteAgainstAnchor(const std::filesystem::path& dir) {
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
    const std::vector<std::int64_t> keys = table.visibleKeys();
    sqlite3* h = db.handle();
    auto anchor = [&] {
        const QList<QStringList>& block = blocks[turn++ % 2];
        check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(h, "UPDATE stat1gr SET pre=?1, pos=?2 WHERE _rec=?3", -1, &st, nullptr), h);
        for (qsizetype r = 0; r < block.size(); ++r) {
            sqlite3_bind_int64(st, 1, block[r][0].toLongLong());
            sqlite3_bind_int64(st, 2, block[r][1].toLongLong());
            sqlite3_bind_int64(st, 3, keys[static_cast<size_t>(r)]);
            check(sqlite3_step(st), h);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    };
    bench::measureAnchor({"paste", 1.3, [&] { model.paste(0, 1, blocks[turn++ % 2]); }, anchor, {}, 11});
}

}  // namespace

// Opening a workbook into the grid (import_bench.cpp).
bool importWithinGoal(const std::filesystem::path& dir);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    createDataset(dir / "quelt.db");
    pasteAgainstAnchor(dir);
    const bool inTime = importWithinGoal(dir);
    std::filesystem::remove_all(dir);
    return inTime ? 0 : 1;
}
