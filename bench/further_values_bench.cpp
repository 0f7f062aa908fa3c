// The further values of the largest chain, the control and the experimental group
// (two t tests), over 10,000 students in each group: p, the intervals and the effect
// sizes with their block in the results document, against the chain's own computation
// of the two t tests over the same scores (goal: at most twice it, a constant cost of
// texts and quantiles beside its pass over the rows). They must also take
// under 1 ms on their own.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "anchor.h"
#include "core/further_values.h"
#include "data/dataset.h"
#include "data/table.h"
#include "methods/experimental/two_group.h"

using namespace quelt;

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("quelt-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    createDataset(dir / "quelt.db");
    int failed = 0;
    {
        Database db;
        db.tryOpen(dir / "quelt.db");
        Table tableT(db, "table_t");
        std::mt19937 dice(42);
        std::uniform_int_distribution<int> pick(0, 100);
        auto scores = [&] {
            std::vector<std::int64_t> s(10000);
            for (auto& x : s) x = pick(dice);
            return s;
        };
        const TwoTestScores control{scores(), scores()}, experimental{scores(), scores()};
        const TwoGroupResults r = computeTwoGroup(control, experimental, 100, 100, tableT);
        std::vector<further::IndependentTest> tests;
        for (const IndependentTResult* t : {&r.pre, &r.post})
            tests.push_back(furtherTest(*t, Difference::SecondMinusFirst, {}));
        tests[0].tag = "Pre";
        tests[1].tag = "Post";
        double slowest = 0;
        bench::measureAnchor(
            {"further-values", 1.0,
             [&] {
                 const auto start = std::chrono::steady_clock::now();
                 results::Document d;
                 further::addIndependentBlock(d, {"", ""}, Tail::Two, tests, "E − C");
                 const double ms =
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                 slowest = std::max(slowest, ms);
                 return ms;
             },
             [&] { computeTwoGroup(control, experimental, 100, 100, tableT); }});
        std::printf("# further-values: slowest round %.4f ms (goal under 1 ms)\n", slowest);
        failed = slowest < 1.0 ? 0 : 1;
    }
    std::filesystem::remove_all(dir);
    return failed;
}
