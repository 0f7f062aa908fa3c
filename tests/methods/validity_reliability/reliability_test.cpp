/*
 * Checks the text that the reliability methods send to print, from single fixed-width lines
 * through whole pages to the slots behind the formula pages. Page tests build rows, fill one page,
 * then read back the print buffer and the value array. Hand-over tests turn computed results into
 * a document and copy its shown texts into slots by way of a print screen description. The page
 * fixture keeps one buffer and one value array for a whole test, so each fill must also replace
 * what the page before it left.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/database.h"
#include "core/pages.h"
#include "methods/validity_reliability/reliability.h"
#include "support/failures.h"
#include "../../data/test_db.h"

using namespace quelt;

namespace {

// Each row is student number, X and Y. X runs from 10 to 16 and Y from 14 to 18, so the squares
// and products fit their columns.
ScoreRows pairRows(int n) {
    ScoreRows rows;
    for (int i = 1; i <= n; ++i) rows.push_back({i, 10 + i % 7, 14 + i % 5});
    return rows;
}

// Each row is student number and score, the scores running from 20 to 28.
ScoreRows scoreRows(int n) {
    ScoreRows rows;
    for (int i = 1; i <= n; ++i) rows.push_back({i, 20 + i % 9});
    return rows;
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A fresh data set's print buffer.
class PrintedPages : public ::testing::Test {
protected:
    // Opens the data set before each test body; a failed open is fatal here, so the body does not
    // run on a closed database.
    void SetUp() override { ASSERT_EQ(db.tryOpen(test::freshDataset(dir)), Database::OpenStatus::Ok); }
    // The buffer's lines without trailing blanks, up to the last that is not blank.
    std::vector<std::string> printed() {
        // Blank lines between filled ones stay, so the size of the result is also the position of
        // the last filled line.
        std::vector<std::string> out;
        for (const auto& l : buffer.lines()) out.push_back(rtrim(l));
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }
    // The order of these members matters: the buffer is built from db, and destruction runs
    // backwards, so the folder outlasts the database opened in it.
    test::TempFolder dir;
    Database db;
    PrintBuffer buffer{db};
    ValueArray dta;
};

}  // namespace

// The columns are 5, 4, 7, 4, 7 and 5 wide. A number too wide for its column is replaced by
// asterisks of that width, which keeps the later columns in place.
TEST(ReliabilityLines, CorrelationLineHasFivePositionsForXY) {
    EXPECT_EQ(correlationLine(7, 20, 8), "    7  20    400   8     64  160");
    // 400 × 300 = 120000 does not fit; the squares do.
    EXPECT_EQ(correlationLine(26, 400, 300), "   26 400 160000 300  90000*****");
    // The widest values fill their columns completely, so neighbours touch with no blank between
    // them: 10000, 1000 and 1000000 run together.
    EXPECT_EQ(correlationLine(10000, 1000, 1), "1000010001000000   1      1 1000");
}

TEST_F(PrintedPages, CorrelationPagesAndTheirSums) {
    namespace s = correlation_slot;
    struct Case {
        const char* what;
        const CorrelationChain& chain;
        int rows, page;
        PageRun run;
        int firstIdno, lines;
        bool last;
        // Null where last is true: the conditional that reads it then takes the computed sum and
        // never makes a string from the null pointer.
        const char* notLastSums;  // the sum slots of a page before the last
    };
    // A page holds 25 rows, so 25 and 26 rows test both sides of the break, and page 2 of 30 rows
    // starts at student 26 with 5 lines. Before the last page the sum slots are empty, except for
    // split-half in a run of all pages, where they hold "0".
    const Case cases[] = {
        {"25 rows: one page", testRetestChain(), 25, 1, PageRun::Preview, 1, 25, true, nullptr},
        {"26 rows, page 1 previewed", testRetestChain(), 26, 1, PageRun::Preview, 1, 25, false, ""},
        {"26 rows, page 1 of all", testRetestChain(), 26, 1, PageRun::PrintAll, 1, 25, false, ""},
        {"26 rows, page 2: student 26 alone", testRetestChain(), 26, 2, PageRun::Preview, 26, 1, true, nullptr},
        {"parallel forms, page 1 of all", parallelFormsChain(), 26, 1, PageRun::PrintAll, 1, 25, false, ""},
        {"split-half, page 1 previewed", splitHalfChain(), 30, 1, PageRun::Preview, 1, 25, false, ""},
        {"split-half, page 1 of all", splitHalfChain(), 30, 1, PageRun::PrintAll, 1, 25, false, "0"},
        {"split-half, page 2 of all", splitHalfChain(), 30, 2, PageRun::PrintAll, 26, 5, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScoreRows rows = pairRows(c.rows);
        // The cases share the buffer and the slots. The second expects empty sums after the first
        // has written real ones, and the fourth expects one line after pages of 25, so leftovers
        // would show. The headers carry outer blanks to prove they are trimmed.
        fillCorrelationPage(c.chain, rows, c.page, c.run, {"  หัว 1 ", "หัว 2", " ท้าย "}, buffer, dta);

        const auto lines = printed();
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.lines));
        for (int k = 0; k < c.lines; ++k) {
            // Student numbers start at 1 and follow row order, so student 26 is rows[25].
            const auto& r = rows[static_cast<size_t>(c.firstIdno - 1 + k)];
            EXPECT_EQ(lines[static_cast<size_t>(k)], correlationLine(r[0], r[1], r[2]));
        }
        EXPECT_EQ(dta.text(s::TableHeader1), "หัว 1");
        EXPECT_EQ(dta.text(s::TableHeader2), "หัว 2");
        EXPECT_EQ(dta.text(s::TableFooter), "ท้าย");
        EXPECT_EQ(dta.number(s::LastPage), c.last ? 1.0 : 0.0);
        EXPECT_EQ(dta.number(s::MethodCode), c.chain.methodCode);
        // Sums over every row, not only the page's.
        std::int64_t x = 0, xx = 0, y = 0, yy = 0, xy = 0;
        for (const auto& r : rows) x += r[1], xx += r[1] * r[1], y += r[2], yy += r[2] * r[2], xy += r[1] * r[2];
        const std::int64_t sums[] = {x, xx, y, yy, xy};
        // Relies on the five sum slots lying next to each other in the order X, X², Y, Y², XY.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(dta.text(s::SumX + i), c.last ? std::to_string(sums[i]) : c.notLastSums)
                << "slot " << s::SumX + i;
    }
}

TEST_F(PrintedPages, Kr21PageHoldsTwoBlocksOfTwentyFive) {
    namespace s = kr21_slot;
    // Gives the expected text for a student by number, so the checks below read as positions on
    // the page.
    const auto entry = [](const ScoreRows& rows, int idno) {
        const auto& r = rows[static_cast<size_t>(idno - 1)];
        return kr21Entry(r[0], r[1]);
    };
    // An entry is 5 + 4 + 7 = 16 characters wide, and the largest score, 1000, and its square fill
    // their columns exactly.
    EXPECT_EQ(kr21Entry(51, 30), "   51  30    900");
    EXPECT_EQ(kr21Entry(1, 1000), "    110001000000");

    // 50 students: one page, students 1..25 on the left, 26..50 on the right.
    ScoreRows rows = scoreRows(50);
    fillKr21Page(rows, 1, {" หัว 1", "หัว 2 ", "ท้าย"}, buffer, dta);
    auto lines = printed();
    ASSERT_EQ(lines.size(), 25u);
    // The page reads down and then across: line k pairs student k with student 25 + k, not with k
    // + 1.
    for (int k = 1; k <= 25; ++k) EXPECT_EQ(lines[static_cast<size_t>(k - 1)], entry(rows, k) + entry(rows, 25 + k));
    EXPECT_EQ(dta.text(s::TableHeader1), "หัว 1");
    EXPECT_EQ(dta.text(s::TableHeader2), "หัว 2");
    EXPECT_EQ(dta.text(s::TableFooter), "ท้าย");
    EXPECT_EQ(dta.number(s::LastPage), 1.0);

    // 30 students: the right block holds 26..30 on lines 1 to 5, from position 17.
    rows = scoreRows(30);
    fillKr21Page(rows, 1, {}, buffer, dta);
    lines = printed();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0].substr(kKr21BlockWidth), entry(rows, 26));
    EXPECT_EQ(lines[4], entry(rows, 5) + entry(rows, 30));
    EXPECT_EQ(lines[5], entry(rows, 6));

    // 51 students: two pages, the second with student 51 alone; sums only on it.
    rows = scoreRows(51);
    std::int64_t x = 0, xx = 0;
    for (const auto& r : rows) x += r[1], xx += r[1] * r[1];
    fillKr21Page(rows, 1, {}, buffer, dta);
    EXPECT_EQ(printed().size(), 25u);
    EXPECT_EQ(dta.number(s::LastPage), 0.0);
    // The page before, for 30 students, was a last page and filled these slots, so they have to be
    // emptied and not merely skipped.
    EXPECT_EQ(dta.text(s::SumX), "");
    EXPECT_EQ(dta.text(s::SumXSq), "");
    fillKr21Page(rows, 2, {}, buffer, dta);
    lines = printed();
    // Page 1 left 25 lines in the buffer; a single line here shows that they were removed.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], entry(rows, 51));
    EXPECT_EQ(dta.number(s::LastPage), 1.0);
    // The total covers the 51 students, although this page prints just one of them.
    EXPECT_EQ(dta.text(s::SumX), std::to_string(x));
    EXPECT_EQ(dta.text(s::SumXSq), std::to_string(xx));
}

TEST(ReliabilityHandOff, CorrelationFormulaPages) {
    namespace s = correlation_slot;
    for (const CorrelationChain* chain : correlationChains()) {
        SCOPED_TRACE(chain->entry.objectName);
        const results::Document doc =
            correlationDocument(*chain, computeCorrelation(*chain, {1, 2, 3, 4, 5}, {1, 3, 4, 5, 2}, 40));
        // A new array for each chain, so a value handed over by one cannot satisfy the checks of
        // the next.
        ValueArray dta;
        // Marks two slots with values that no chain would hand over, so that a slot left alone can
        // be told from one written.
        dta[s::MethodCode] = 99.0;
        dta[s::WholeR] = std::string("untouched");
        const chain::PrintScreen formulas = correlationPrint(*chain, chain::PrintKind::Formulas);
        results::handOver(doc, formulas, dta);
        // The header lines go in by a separate call, which trims their outer blanks.
        chain::handOverLines(formulas, {" บรรทัด 1 ", "บรรทัด 2  "}, dta);
        EXPECT_EQ(dta.text(s::FullScore), "40");
        EXPECT_EQ(dta.text(s::Students), "5");
        EXPECT_EQ(dta.text(s::R), "0.40");
        EXPECT_EQ(dta.text(s::Verdict), doc.text("Lbverdict"));
        EXPECT_FALSE(dta.text(s::Verdict).empty());
        EXPECT_EQ(dta.text(s::FormulasHeader1), "บรรทัด 1");
        EXPECT_EQ(dta.text(s::FormulasHeader2), "บรรทัด 2");
        // Only split-half hands over r_tt, and its own template gets no method code.
        const bool split = chain == &splitHalfChain();
        EXPECT_EQ(dta.text(s::WholeR), split ? "0.57" : "untouched");
        // For split-half the 99 must survive; for the other chains the method code must have
        // replaced it.
        EXPECT_EQ(dta.number(s::MethodCode), split ? 99.0 : chain->methodCode);
    }
}

TEST(ReliabilityHandOff, Kr21FormulaPage) {
    namespace s = kr21_slot;
    ValueArray dta;
    const chain::PrintScreen formulas = kr21Print(chain::PrintKind::Formulas);
    const results::Document doc = kr21Document(computeKr21({2, 4, 6, 8, 10}, 10));
    results::handOver(doc, formulas, dta);
    chain::handOverLines(formulas, {"  บรรทัด 1", "บรรทัด 2 "}, dta);
    EXPECT_EQ(dta.text(s::FullScore), "10");
    EXPECT_EQ(dta.text(s::Students), "5");
    EXPECT_EQ(dta.text(s::Mean), "6.00");
    EXPECT_EQ(dta.text(s::Variance), "10.00");
    EXPECT_EQ(dta.text(s::Rtt), "0.84");
    EXPECT_EQ(dta.text(s::Verdict), doc.text("Lbverdict"));
    EXPECT_FALSE(dta.text(s::Verdict).empty());
    EXPECT_EQ(dta.text(s::FormulasHeader1), "บรรทัด 1");
    EXPECT_EQ(dta.text(s::FormulasHeader2), "บรรทัด 2");
    // A variance of six digits before the point is the overflow mark.
    results::handOver(kr21Document(computeKr21({0, 1000, 0, 1000, 0}, 1000)), formulas, dta);
    EXPECT_EQ(dta.text(s::Variance), "********");
}

// The results documents of the four chains: the coefficients shown, the formulas button
// handing over the texts shown, and the coefficient that cannot be computed left empty
// with its reason, its verdict's place saying why and its formulas off.
TEST(ReliabilityDocument, CoefficientsVerdictsAndWhatCannotBeComputed) {
    struct Case {
        const char* what;
        const CorrelationChain* chain;  // null: KR-21
        std::vector<std::int64_t> x, y;
        std::string r, rtt;        // as shown; rtt empty: not computed (split-half and KR-21)
        std::string screens = {};  // the names of the chain's screens but their number
    };
    // Two cases have no r_tt for different reasons: r_hh = −1 makes the divisor 1 + r_hh zero, and
    // one student leaves n − 1 = 0 under the variance. The KR-21 cases take their scores from x
    // alone.
    const Case cases[] = {
        {"test-retest", &testRetestChain(), {1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, "1.00", "", "ftere_"},
        {"parallel forms", &parallelFormsChain(), {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, "-1.00", "", "fequi_"},
        {"split-half", &splitHalfChain(), {1, 2, 3, 4, 5}, {1, 3, 4, 5, 2}, "0.40", "0.57", "fsplit"},
        {"split-half of r_hh = -1", &splitHalfChain(), {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, "-1.00", "", "fsplit"},
        {"KR-21", nullptr, {2, 4, 6, 8, 10}, {}, "", "0.84"},
        {"KR-21 of one student", nullptr, {7}, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the two cases that cannot be computed would throw before there was a
        // document to look at.
        test::LetFailuresThrough through;
        std::string why;
        results::Document d;
        if (c.chain) {
            const CorrelationResults r = computeCorrelation(*c.chain, c.x, c.y, 10);
            // The reason is copied out of the result before the document is built, so the texts
            // shown can be compared with their source.
            why = r.split.why;
            d = correlationDocument(*c.chain, r);
            EXPECT_EQ(d.objectName, c.screens + "2");
            EXPECT_EQ(d.text("Lbr"), c.r);
        } else {
            const Kr21Result r = computeKr21(c.x, 10);
            why = r.why;
            d = kr21Document(r);
        }
        // True for the methods whose document has an r_tt cell at all. Asking the other two for it
        // must throw, which differs from a cell that exists but is empty.
        const bool whole = c.chain == nullptr || c.chain == &splitHalfChain();
        const bool computed = !whole || !c.rtt.empty();
        if (whole) EXPECT_EQ(d.text("Lbrtt"), c.rtt);
        else EXPECT_THROW(d.text("Lbrtt"), std::logic_error);
        EXPECT_EQ(d.button("Cd2").enabled, computed);
        EXPECT_TRUE(d.button("Cd1").enabled);
        if (!computed) {
            EXPECT_FALSE(why.empty());
            EXPECT_EQ(d.text("Lbverdict"), why);
            // The reason is kept with the empty cell as well as shown in the verdict's place.
            EXPECT_EQ(d.cell("Lbrtt").why, why);
            // Stops here because the formulas button is off, so there is nothing to hand over.
            continue;
        }
        // F9 hands over what the screen shows.
        ValueArray dta;
        // The print description is taken from the button itself, so this follows the path a press
        // would take and not a description built by the test.
        const chain::PrintScreen formulas = d.button("Cd2").print();
        results::handOver(d, formulas, dta);
        if (c.chain) {
            EXPECT_EQ(formulas.objectName, c.screens + "4");
            EXPECT_EQ(dta.text(correlation_slot::R), c.r);
            EXPECT_EQ(dta.text(correlation_slot::Verdict), d.text("Lbverdict"));
            if (whole) EXPECT_EQ(dta.text(correlation_slot::WholeR), c.rtt);
        } else {
            EXPECT_EQ(formulas.objectName, "fkr21_4");
            EXPECT_EQ(dta.text(kr21_slot::Rtt), c.rtt);
            EXPECT_EQ(dta.text(kr21_slot::Verdict), d.text("Lbverdict"));
        }
        EXPECT_FALSE(d.text("Lbverdict").empty());
    }
}
