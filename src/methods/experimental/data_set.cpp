/*
 * Describes the tables, settings and example scores of three before-and-after data sets. All share
 * one table layout and one score generator, and differ in size of scale, gain and seed.
 */
#include "methods/experimental/data_set.h"

namespace quelt {
namespace {

using namespace dataset;

constexpr int kStudents = 30;

TableDef prePosTable(const std::string& name, int requiredGroup) {
    return {name, ints({"idno", "pre", "pos"}), requiredGroup, true};
}

// Pre-test and post-test scores of a class that gains from the lesson.
void prePost(Database& db, const std::string& table, int n, int full, int gain, std::uint32_t seed) {
    // With full 20 and gain 5, pre is 8 plus a draw between -4 and 4, and pos is pre plus 5 plus a
    // draw between -2 and 2. Both are clamped to the range 0 to full.
    Insert ins(db, table, {"idno", "pre", "pos"});
    Dice d(seed);
    for (int i = 1; i <= n; ++i) {
        const int pre = clampTo(full * 4 / 10 + d.between(-full / 5, full / 5), 0, full);
        const int pos = clampTo(pre + gain + d.between(-full / 10, full / 10), 0, full);
        ins.row({I(i), I(pre), I(pos)});
    }
}

}  // namespace

DataSetPart singleGroupData() {
    return {{prePosTable("stat1gr", 3)},
            wholeSettings({{"s1nstudent", kStudents}, {"s1fullscore", 20}}),
            [](Database& db) { prePost(db, "stat1gr", kStudents, 20, 5, 101); }};
}

DataSetPart twoGroupData() {
    return {{prePosTable("stat2gr1", 3), prePosTable("stat2gr2", 3)},
            wholeSettings(
                {{"s2nstudent1", kStudents}, {"s2nstudent2", kStudents}, {"s2fullscore1", 20}, {"s2fullscore2", 20}}),
            [](Database& db) {
                // The groups need different seeds, or their pre-test scores would be identical;
                // the second group gets the larger gain.
                prePost(db, "stat2gr1", kStudents, 20, 2, 202);
                prePost(db, "stat2gr2", kStudents, 20, 5, 303);
            }};
}

DataSetPart attitudeData() {
    return {{prePosTable("befi", 1)},
            wholeSettings({{"befinstudent", kStudents}, {"befifullscore", 100}}),
            [](Database& db) { prePost(db, "befi", kStudents, 100, 12, 404); }};
}

}  // namespace quelt
