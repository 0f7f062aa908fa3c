#include "methods/validity_reliability/data_set.h"

namespace quelt {
namespace {

using namespace dataset;
using K = FieldKind;

constexpr int kStudents = 30;

// Two testings that agree closely: the second near the first.
DataSetPart twoTestings(const std::string& table, int requiredGroup, const std::string& count, const std::string& full,
                        int fullScore, std::uint32_t seed) {
    return {{{table, ints({"idno", "one", "two"}), requiredGroup, true}},
            wholeSettings({{count, kStudents}, {full, fullScore}}),
            [=](Database& db) {
                Insert ins(db, table, {"idno", "one", "two"});
                Dice d(seed);
                for (int i = 1; i <= kStudents; ++i) {
                    const int one = clampTo(d.between(fullScore * 3 / 10, fullScore * 9 / 10), 0, fullScore);
                    const int two = clampTo(one + d.between(-fullScore / 10, fullScore / 10), 0, fullScore);
                    ins.row({I(i), I(one), I(two)});
                }
            }};
}

// The answers of one student to up to 100 items, a1 to a100.
std::vector<FieldDef> answerFields() { return cat({ints({"idno"}), numbered("a", 1, 100, K::Integer)}); }

// Answers of every student to every item, one row each, in a1..a100; the fields beyond
// the items hold `unused`, the value a new row gets, so that more items start inside
// the answers' range.
void answers(Database& db, const std::string& table, const std::vector<std::vector<int>>& rows, int unused) {
    std::vector<std::string> fields{"idno"};
    for (int i = 1; i <= 100; ++i) fields.push_back("a" + std::to_string(i));
    Insert ins(db, table, fields);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Value> v{I(static_cast<std::int64_t>(r + 1))};
        for (size_t i = 0; i < 100; ++i) v.push_back(I(i < rows[r].size() ? rows[r][i] : unused));
        ins.row(v);
    }
}

// The worked examples of the help: a test of 5 items taken by 10 students (right 1, wrong
// 0), and a questionnaire of 5 items answered by 6 persons (levels 1 to 5).
const std::vector<std::vector<int>> kTest = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 0},
                                             {1, 0, 1, 1, 0}, {1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 0, 0},
                                             {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
const std::vector<std::vector<int>> kScale = {{5, 4, 5, 4, 2}, {4, 4, 4, 5, 3}, {4, 3, 4, 3, 5},
                                              {3, 3, 2, 3, 2}, {2, 2, 3, 2, 4}, {2, 1, 2, 1, 3}};
constexpr int kExampleItems = 5;

DataSetPart itemAnalysis(const std::string& table, const std::string& students, const std::string& items,
                         const std::vector<std::vector<int>>& rows, int unused) {
    return {{{table, answerFields(), 0, true, true}},
            later(wholeSettings({{students, static_cast<std::int64_t>(rows.size())}, {items, kExampleItems}})),
            [table, &rows, unused](Database& db) { answers(db, table, rows, unused); }};
}

}  // namespace

DataSetPart iocData() {
    constexpr int items = 10;
    const auto fields = cat({{{"object", K::Text}},
                             ints({"item"}),
                             numbered("ioc", 1, 5, K::Integer),
                             numbered("ioa", 1, 5, K::Integer),
                             reals({"meanioc", "meanioa", "sdioa"}),
                             {{"srup", K::Text}}});
    return {
        {{"iocioa", fields, 1, true}}, wholeSettings({{"itemiocioa", items}, {"niocioa", 3}}), [](Database& db) {
            // Experts 4 and 5 rate with the values a new row gets (IOC 0, IOA 5), so
            // that switching to five experts starts from ratings inside the scale.
            Insert q(db, "iocioa", {"object", "item", "ioc1", "ioc2", "ioc3", "ioa1", "ioa2", "ioa3", "ioa4", "ioa5"});
            const char* objectives[] = {"บวกจำนวนนับได้", "ลบจำนวนนับได้", "คูณจำนวนนับได้", "หารจำนวนนับได้", "แก้โจทย์ปัญหาได้"};
            Dice d(1212);
            for (int i = 1; i <= items; ++i) {
                auto ioc = [&] { return I(d.upTo(6) == 0 ? 0 : 1); };
                auto ioa = [&] { return I(d.between(3, 5)); };
                q.row({T(objectives[(i - 1) / 2]), I(i), ioc(), ioc(), ioc(), ioa(), ioa(), ioa(), I(5), I(5)});
            }
        }};
}

DataSetPart testRetestData() { return twoTestings("te_rete", 4, "nte_rete", "ste_rete", 20, 606); }
DataSetPart parallelFormsData() { return twoTestings("equiva", 0, "nequiva", "sequiva", 20, 707); }
DataSetPart splitHalfData() { return twoTestings("split", 2, "nsplit", "ssplit", 10, 808); }

DataSetPart kr21Data() {
    return {{{"kr21", ints({"idno", "score"}), 2, true}},
            wholeSettings({{"nkr21", kStudents}, {"skr21", 40}}),
            [](Database& db) { idScores(db, "kr21", kStudents, 18, 38, 909); }};
}

DataSetPart testAnalysisData() { return itemAnalysis("kr20", "nkr20", "itemkr20", kTest, 0); }
DataSetPart scaleAnalysisData() { return itemAnalysis("alpha", "nalpha", "itemalpha", kScale, 3); }

}  // namespace quelt
