/*
 * Describes the tables, settings fields and example rows of three chains. Each part joins field
 * definitions and default settings with a function that inserts the examples. The same constants
 * give the head counts in the settings and the number of people in the rows, so change them in
 * that one place to keep the two in agreement.
 */
#include "methods/descriptive/data_set.h"

namespace quelt {
namespace {

using namespace dataset;
using K = FieldKind;

constexpr int kItems = 10;

// Answer counts of `persons` people over the five levels of a rating item.
std::vector<int> tally(Dice& d, int persons, int leaning) {
    std::vector<int> c(5, 0);
    // Each person adds one to exactly one level, so the five counts sum to `persons` and respect
    // the head count that bounds them on the entry grid. The clamp keeps the index within the five
    // levels when `leaning` is 0 or 4.
    for (int p = 0; p < persons; ++p) c[static_cast<size_t>(clampTo(leaning + d.between(-1, 1), 0, 4))]++;
    return c;
}

std::vector<FieldDef> levels(const std::string& stem) { return numbered(stem, 1, 5, K::Integer); }

}  // namespace

DataSetPart beforeAfterItemsData() {
    constexpr int persons = 30;
    const auto fields = cat({ints({"item"}), levels("be"), levels("fi"), ints({"sumbe", "sumfi"}),
                             reals({"meanbe", "meanfi", "sdbe", "sdfi"})});
    return {{{"be_fi", fields, 1, true}}, wholeSettings({{"itembefi", kItems}, {"nbefi", persons}}), [](Database& db) {
                // The columns rise from be1 to be5, so index 0 of a tally is level 1, the reverse
                // of levelFields in item_stats.cpp. Sums, means and S.D. are left out here;
                // storeItemStats writes them when the results open.
                Insert b(db, "be_fi", {"item", "be1", "be2", "be3", "be4", "be5", "fi1", "fi2", "fi3", "fi4", "fi5"});
                Dice d(1313);
                for (int i = 1; i <= kItems; ++i) {
                    const auto be = tally(d, persons, 2), fi = tally(d, persons, 3);
                    b.row({I(i), I(be[0]), I(be[1]), I(be[2]), I(be[3]), I(be[4]), I(fi[0]), I(fi[1]), I(fi[2]),
                           I(fi[3]), I(fi[4])});
                }
            }};
}

DataSetPart boysGirlsItemsData() {
    constexpr int boys = 20, girls = 20;
    const auto fields =
        cat({ints({"item"}), levels("be"), levels("fi"), levels("to"), ints({"sumbe", "sumfi", "sumto"}),
             reals({"meanbe", "meanfi", "meanto", "sdbe", "sdfi", "sdto"})});
    return {{{"me_wu", fields, 2, true}},
            wholeSettings({{"itemmewu", kItems}, {"nmewu1", boys}, {"nmewu2", girls}}),
            [](Database& db) {
                Insert m(db, "me_wu",
                         {"item", "be1", "be2", "be3", "be4", "be5", "fi1", "fi2", "fi3", "fi4", "fi5", "to1", "to2",
                          "to3", "to4", "to5"});
                Dice d(1414);
                for (int i = 1; i <= kItems; ++i) {
                    const auto be = tally(d, boys, 3), fi = tally(d, girls, 3);
                    std::vector<Value> row{I(i)};
                    for (int k = 0; k < 5; ++k) row.push_back(I(be[static_cast<size_t>(k)]));
                    for (int k = 0; k < 5; ++k) row.push_back(I(fi[static_cast<size_t>(k)]));
                    // Everyone's count is boys plus girls at each level, the same sum
                    // computeItemStats forms: 4 and 7 give 11.
                    for (int k = 0; k < 5; ++k)
                        row.push_back(I(be[static_cast<size_t>(k)] + fi[static_cast<size_t>(k)]));
                    m.row(row);
                }
            }};
}

DataSetPart boysGirlsData() {
    constexpr int men = 20, women = 20;
    return {{{"mewu1", ints({"idno", "score"}), 2, true}, {"mewu2", ints({"idno", "score"}), 2, true}},
            wholeSettings({{"nmen", men}, {"nwumen", women}, {"smewu", 100}}),
            [](Database& db) {
                idScores(db, "mewu1", men, 55, 85, 1010);
                idScores(db, "mewu2", women, 60, 90, 1111);
            }};
}

}  // namespace quelt
