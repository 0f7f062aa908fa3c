/*
 * Describes the two tables of the efficiency chain, their settings and a function that fills them
 * with examples. That function runs against a database later, not while the description is built.
 * It inserts the students' scores, then numbered summary rows, fills in the first three of these
 * and hides the rest, so the inserts must come before the updates.
 */
#include "methods/e1e2/data_set.h"

namespace quelt {

DataSetPart e1e2Data() {
    using namespace dataset;
    using K = FieldKind;
    // Settings and examples share these numbers, so the stored counts fit the rows. Being
    // constexpr, they can be read in the lambda, which captures nothing.
    constexpr int students = 30, full1 = 20, full2 = 50, units = 3;
    const auto sum =
        cat({ints({"idno", "n_student", "n_score"}),
             reals({"mean_pre", "mean_bet", "mean_pos", "sd_pre", "sd_pos", "e1", "e2", "ei", "cv", "t_test"}),
             {{"naiya", K::Text}},
             ints({"order1", "order2"})});
    DataSetPart part;
    part.tables = {{"e1e2", ints({"idno", "pre", "bet", "pos"}), 1, true},
                   {"sume1e2",
                    sum,
                    3,
                    true,
                    false,
                    {{std::string(kSumIndex1), "e1 DESC", 4}, {std::string(kSumIndex2), "e2 DESC", 4}}}};
    part.settings = wholeSettings(
        {{"e1nstudent", students}, {"e1fullscore1", full1}, {"e1fullscore2", full2}, {"nsume1e2", units}});
    part.examples = [](Database& db) {
        {
            Insert e(db, "e1e2", {"idno", "pre", "bet", "pos"});
            Dice d(505);
            for (int i = 1; i <= students; ++i) {
                const int pre = clampTo(8 + d.between(-3, 3), 0, full1);
                const int bet = clampTo(41 + d.between(-6, 6), 0, full2);
                const int pos = clampTo(16 + d.between(-3, 3), 0, full1);
                e.row({I(i), I(pre), I(bet), I(pos)});
            }
        }
        // Only idno is set here; the updates below find their row by it.
        Insert u(db, "sume1e2", {"idno"});
        for (int i = 1; i <= 36; ++i) u.row({I(i)});
        // Three units already filed, as a teacher would have them.
        Statement set(db,
                      "UPDATE sume1e2 SET n_student=?2, n_score=?3, mean_pre=?4, mean_bet=?5,"
                      " mean_pos=?6, sd_pre=?7, sd_pos=?8, e1=?9, e2=?10, ei=?11, cv=?12,"
                      " t_test=?13, naiya=?14, order1=?15, order2=?16 WHERE idno=?1");
        // The figures belong together: in unit 1, 41.30 of 50 gives E1 82.60, 16.40 of 20 gives E2
        // 82.00, and 1.95 / 16.40 gives C.V. 11.89. The last two numbers rank the units by E1 and
        // by E2, highest first.
        const struct {
            int id;
            double pre, bet, pos, sdPre, sdPos, e1, e2, ei, cv, t;
            int o1, o2;
        } filed[] = {
            {1, 8.20, 41.30, 16.40, 2.31, 1.95, 82.60, 82.00, 0.69, 11.89, 14.52, 2, 2},
            {2, 7.90, 42.10, 16.90, 2.12, 1.74, 84.20, 84.50, 0.75, 10.30, 17.08, 1, 1},
            {3, 8.60, 40.20, 16.10, 2.45, 2.02, 80.40, 80.50, 0.66, 12.55, 12.73, 3, 3},
        };
        for (const auto& x : filed) {
            set.reset();
            set.bind(1, x.id).bind(2, 30).bind(3, 20).bind(4, x.pre).bind(5, x.bet).bind(6, x.pos);
            set.bind(7, x.sdPre).bind(8, x.sdPos).bind(9, x.e1).bind(10, x.e2).bind(11, x.ei);
            set.bind(12, x.cv).bind(13, x.t).bind(14, std::string_view("**"));
            set.bind(15, x.o1).bind(16, x.o2);
            set.run();
        }
        // Rows beyond the number of units are hidden, as the filing screen leaves them.
        Statement hide(db, "UPDATE sume1e2 SET " + std::string(kDeletedColumn) + "=1 WHERE idno>?1");
        // With units at 3, rows 4 to 36 are flagged but stay in the table.
        hide.bind(1, units);
        hide.run();
    };
    return part;
}

}  // namespace quelt
