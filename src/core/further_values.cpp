/*
 * Turns a test result the chain has already computed into a titled table, explaining sentences and
 * a print screen, all appended to a results document. Each builder gets p values, intervals and
 * effect sizes from inference, fills the table, adds the sentences, hands over values the printout
 * needs besides them, and last registers a function that makes the print screen. The parts meet
 * through names: a slot list names the same cells, sentences and handed values the builder
 * creates, with the test's tag added, so a rename must be made in both places. A failure travels
 * as a reason text, which replaces the value in the cell and the report in the sentence.
 */
#include "core/further_values.h"

#include <cmath>

#include "core/format.h"
#include "core/inference.h"

namespace quelt::further {
namespace {

using inference::Estimate;
using results::Cell;

// Positions of a value cell. With two decimals the largest figures that fit are 999999.99 and
// -99999.99; anything wider comes back from formatNumber as nine asterisks.
constexpr int kWidth = 9;
// The slots of every further print screen: header lines 1 and 2, the footer; the values
// from kFirstSlot on, in the order of their kind's names.
constexpr int kHeader1Slot = 7, kHeader2Slot = 8, kFooterSlot = 9, kFirstSlot = 10;

// The position in the list decides the slot: Motail goes to slot 10, Mon to 11, and so on to Moci
// in slot 25. A name inserted in the middle moves all later ones, and the template must then
// follow.
const std::vector<std::string> kPairedNames = {"Motail", "Mon",    "Mot",      "Modf",   "Mop",   "Mop2",
                                               "Modiff", "Mosd",   "Mose",     "Mocrit", "Molow", "Mohigh",
                                               "Mod",    "Mosize", "Moreport", "Moci"};
// Per test; then, once, the tail and the difference's label.
const std::vector<std::string> kIndependentNames = {"Molabel", "Mon1",   "Mon2", "Mosd1",  "Mosd2",   "Mot",    "Modf",
                                                    "Mop",     "Modiff", "Mose", "Mocrit", "Molow",   "Mohigh", "Mosp",
                                                    "Mod",     "MoJ",    "Mog",  "Mosize", "Moreport"};
// These come after the room for two tests of 19 names each. The first test takes slots 10 to 28,
// the second 29 to 47, so Motail is slot 48 and Modifflabel slot 49.
const std::vector<std::string> kIndependentOnce = {"Motail", "Modifflabel"};
const std::vector<std::string> kCorrelationNames = {"Morx", "Mon",  "Mor",      "Mot",      "Modf",
                                                    "Mop",  "Mor2", "Moreport", "Momeaning"};
const std::vector<std::string> kReliabilityNames = {"Mosymbol", "Mon",       "Mok",    "Mocoef", "Modf1",
                                                    "Modf2",    "MoFhigh",   "MoFlow", "Molow",  "Mohigh",
                                                    "Momethod", "Momeaning", "Mocoefx"};

const std::string kConventions =
    "ตามเกณฑ์ที่นิยมใช้ของ Cohen (ประมาณ 0.2 ขนาดเล็ก 0.5 ขนาดกลาง 0.8 ขนาดใหญ่) "
    "ซึ่งเป็นแนวทางที่ตกลงใช้กัน ไม่ใช่เกณฑ์ตายตัว";

// "ขนาดอิทธิพล d = 0.50 จัดเป็นขนาดกลาง ...": the size of d in words, as conventions.
std::string sizeSentence(const std::string& dText, double d) {
    return "ขนาดอิทธิพล d = " + dText + " จัดเป็น" + inference::effectSizeWords(d) + " " + kConventions;
}

std::string tailWords(Tail tail) { return tail == Tail::One ? "ทดสอบทางเดียว" : "ทดสอบสองทาง"; }

// The result is padded with blanks on the left to line up in a column, so text that goes into a
// sentence or a handed value is passed through trimmed first.
std::string number(double v, int decimals) { return formatNumber(v, kWidth, decimals); }

// A cell of an estimate: its value, or nothing and why.
Cell estimateCell(const std::string& name, const Estimate& e, int decimals) {
    // The cell keeps its name even without a value, and carries the reason beside its empty text.
    if (!e.ok()) return {name, {}, kWidth, results::CellKind::Value, e.why};
    return results::value(name, number(e.value, decimals), kWidth);
}
Cell pCell(const std::string& name, const Estimate& p) {
    if (!p.ok()) return {name, {}, kWidth, results::CellKind::Value, p.why};
    // The p text has no fixed width of its own, so it is padded here to line up with the numbers
    // of the other rows.
    return results::value(name, padLeft(inference::pText(p.value), kWidth), kWidth);
}
Cell missing(const std::string& name, const std::string& why) {
    return {name, {}, kWidth, results::CellKind::Value, why};
}

// "p = .002" or "p < .001".
std::string pPhrase(double p) {
    const std::string t = inference::pText(p);
    // A text that starts with '<' already holds its relation; adding "=" would give "p = < .001".
    return t[0] == '<' ? "p " + t : "p = " + t;
}

// An empty text still adds the line, so its name exists in the document even when there is nothing
// to say.
void sentence(results::Document& d, std::string name, std::string text, results::Subscript sub = {}) {
    d.blocks.emplace_back(results::Line{std::move(name), std::move(text), results::LineKind::Sentence, sub});
}

// A row of the block's table: one cell per test.
void addRow(results::Table& t, const std::string& label, std::vector<Cell> cells, results::Subscript sub = {}) {
    t.rows.emplace_back(label, std::move(cells), sub);
}

// The table under the block's caption: a column per test.
template <typename Test>
results::Table& blockTable(results::Document& d, const std::vector<Test>& tests) {
    // One heading stands over the row labels and one over each test, so every row added later
    // needs exactly one cell per test, in the order of `tests`. The builders fill the rows through
    // the returned reference before they append any sentence to the document.
    d.captionLine(kCaption, kBlockName);
    std::vector<results::Heading> heads{{"ค่าสถิติ"}};
    for (const Test& t : tests) heads.push_back({t.label.empty() ? "ค่า" : t.label});
    return d.table(heads);
}

chain::PrintScreen printOf(const std::string& resultsName, const Config& c, const std::string& templateName) {
    auto p = chain::printScreen(chain::PrintKind::Formulas, resultsName + "_m", c.caption, kHelpTopic, templateName,
                                c.header1, kHeader1Slot, kHeader2Slot, c.header2);
    p.title = kPrintTitle;
    p.footer = chain::footerLine(kFooterSlot);
    return p;
}

// `names` (each with `tag`) into the slots from `first`.
int addSlots(chain::PrintScreen& p, int first, const std::vector<std::string>& names, const std::string& tag = {}) {
    // Slots are consecutive, and the first free one is returned so that a further list can
    // continue from there.
    for (const std::string& n : names) p.fromResults.push_back({first++, n + tag});
    return first;
}

// The print screen is handed over as a function, not built here, so whatever the function uses
// must still exist when it is called. `enabled` is false when there are no values worth printing.
void addPrint(results::Document& d, std::function<chain::PrintScreen()> print, bool enabled) {
    d.furtherPrints.push_back({{kOutput, kPrintTitle + " F2", "F2"}, std::move(print), enabled});
}
// The common case: the print screen of one test, its kind's `names` (with `tag`) into the
// slots from the first.
void addPrint(results::Document& d, const Config& c, const std::string& templateName,
              const std::vector<std::string>& names, const std::string& tag, bool enabled) {
    addPrint(
        d,
        [resultsName = d.objectName, c, templateName, &names, tag] {
            // The list of names is captured by reference and must therefore be one of the
            // constants above, never a local or temporary vector. The document's name, the
            // configuration, the template and the tag are copied, so the document needs its
            // objectName before a builder runs.
            auto p = printOf(resultsName, c, templateName);
            addSlots(p, kFirstSlot, names, tag);
            return p;
        },
        enabled);
}

// The rows and values every t test has: t, df, p, the mean difference and its interval.
struct TRows {
    inference::MeanDifferenceValues v;
    std::string why;  // t not computed
};
// Computes p, the critical value and the interval from t, df, the difference and its standard
// error. When the chain has no t, nothing is computed; the same reason is put into p, the
// two-tailed p and the interval, so that each of their cells explains itself.
TRows tValues(const TTest& test, double difference, double se, Tail tail) {
    TRows r;
    if (!test.computed) {
        // The fallback keeps the reason from being empty, because callers use this text to mark an
        // estimate as failed and to fill the report sentence.
        r.why = test.why.empty() ? std::string("หาค่า t ไม่ได้") : test.why;
        r.v.p.why = r.v.pTwo.why = r.v.ci.why = r.why;
        return r;
    }
    r.v = inference::meanDifferenceValues({test.t, test.df, difference, se}, tail);
    return r;
}

// Gives two cells in either case, the lower end first, so callers may index 0 and 1 without
// checking. A failed interval puts its reason in both.
std::vector<Cell> interval(const std::string& tag, const inference::Interval& ci, int decimals) {
    if (!ci.ok()) return {missing("Molow" + tag, ci.why), missing("Mohigh" + tag, ci.why)};
    return {results::value("Molow" + tag, number(ci.low, decimals), kWidth),
            results::value("Mohigh" + tag, number(ci.high, decimals), kWidth)};
}

std::string intervalSentence(const inference::Interval& ci) {
    const std::string words =
        "ช่วงความเชื่อมั่น 95% ของผลต่างของค่าเฉลี่ย คือ " + trimmed(number(ci.low, 2)) + " ถึง " + trimmed(number(ci.high, 2));
    // An end that is exactly 0 counts as crossing. The unrounded ends are compared, so a lower end
    // of 0.004 is shown as 0.00 but still lies above 0.
    const bool acrossZero = ci.low <= 0 && ci.high >= 0;
    return words + (acrossZero ? " ซึ่งคร่อม 0 (ผลต่างที่แท้จริงอาจเป็น 0 ได้)" : " ซึ่งไม่คร่อม 0");
}

}  // namespace

// Builds the one-column block for a paired test. The order matters: the values first, since the
// cells and sentences draw on them, then the whole table, then the sentences, the handed values
// and the print screen.
void addPairedBlock(results::Document& d, const Config& c, Tail tail, const PairedTest& test,
                    std::string differenceLabel) {
    // The standard error of the mean difference, S.D. / √n: an S.D. of 4 with 16 persons gives 1.
    // The check on n avoids dividing by zero when there are no rows.
    const double se = test.n > 0 ? test.sdDifference / std::sqrt(static_cast<double>(test.n)) : 0;
    const TRows r = tValues(test, test.meanDifference, se, tail);
    const Estimate dz = test.computed ? inference::cohenDz(test.meanDifference, test.sdDifference) : Estimate{0, r.why};
    const Estimate t = test.computed ? Estimate{test.t, {}} : Estimate{0, r.why};
    const std::string& g = test.tag;

    results::Table& table = blockTable(d, std::vector<PairedTest>{test});
    addRow(table, "ค่า t", {estimateCell("Mot" + g, t, 2)});
    // The degrees of freedom are shown as the chain gave them, even when t could not be computed.
    addRow(table, "องศาอิสระ (df)", {results::value("Modf" + g, number(test.df, 0), kWidth)});
    addRow(table, "p (" + tailWords(tail) + ")", {pCell("Mop" + g, r.v.p)});
    // Only a one-tailed verdict gets this second row. With two tails the name Mop2 is handed over
    // further down instead, since the print slots list it in both cases.
    if (tail == Tail::One) addRow(table, "p (ทดสอบสองทาง) สำหรับเทียบกับโปรแกรมอื่น", {pCell("Mop2" + g, r.v.pTwo)});
    addRow(table, "ผลต่างของค่าเฉลี่ย (" + differenceLabel + ")",
           {estimateCell("Modiff" + g, test.computed ? Estimate{test.meanDifference, {}} : Estimate{0, r.why}, 2)});
    const std::vector<Cell> ci = interval(g, r.v.ci, 2);
    addRow(table, "ขีดจำกัดล่างของช่วงความเชื่อมั่น 95%", {ci[0]});
    addRow(table, "ขีดจำกัดบนของช่วงความเชื่อมั่น 95%", {ci[1]});
    const std::string dName = "ขนาดอิทธิพล Cohen's d";
    const results::Subscripted dLabel = results::subscripted(dName, dName.size(), "z");
    addRow(table, dLabel.text, {estimateCell("Mod" + g, dz, 2)}, dLabel.subscript);

    if (!test.computed || !dz.ok() || !r.v.p.ok()) {
        // The first failure in the order t, p, effect size is the one reported, because a missing
        // t is also the cause of the other two. The size and interval sentences stay in place but
        // empty.
        const std::string why = !test.computed ? r.why : !r.v.p.ok() ? r.v.p.why : dz.why;
        sentence(d, "Moreport" + g, why);
        sentence(d, "Mosize" + g, {});
        sentence(d, "Moci" + g, {});
    } else {
        const std::string dzText = trimmed(number(dz.value, 2));
        const std::string report = "เขียนรายงานได้ว่า t(" + std::to_string(test.df) + ") = " + trimmed(number(test.t, 2)) +
                                   ", " + pPhrase(r.v.p.value) + " (" + tailWords(tail) + "), d = " + dzText;
        sentence(d, "Moreport" + g, report);
        sentence(d, "Mosize" + g, sizeSentence(dzText, dz.value));
        // The interval can fail while p and the effect size are there; its own reason then stands
        // in place of the sentence.
        sentence(d, "Moci" + g, r.v.ci.ok() ? intervalSentence(r.v.ci) : r.v.ci.why);
    }
    d.hand("Motail" + g, tailWords(tail));
    d.hand("Mon" + g, std::to_string(test.n));
    d.hand("Mosd" + g, test.computed ? trimmed(number(test.sdDifference, 2)) : std::string());
    d.hand("Mose" + g, test.computed ? trimmed(number(se, 3)) : std::string());
    d.hand("Mocrit" + g, r.v.critical > 0 ? trimmed(number(r.v.critical, 3)) : std::string());
    // Completes the slot that has no table row under a two-tailed test. Only the text of the cell
    // is used, so its name may be empty; a failed p gives an empty text.
    if (tail != Tail::One) d.hand("Mop2" + g, pCell("", r.v.pTwo).text);

    addPrint(d, c, kPairedTemplate, kPairedNames, g, test.computed);
}

// Builds one column per test. `rows` and `effects` run parallel to `tests`, so index i means the
// same test in all three, and the tag keeps the names of the two columns apart.
void addIndependentBlock(results::Document& d, const Config& c, Tail tail, const std::vector<IndependentTest>& tests,
                         std::string differenceLabel) {
    std::vector<TRows> rows;
    std::vector<inference::TwoGroupEffect> effects;
    for (const IndependentTest& t : tests) {
        // The two variances are not pooled here: S.D. 3 with 9 persons and 4 with 16 give √(9/9 +
        // 16/16) = 1.414. Both counts must be positive, or the division would fail; otherwise 0 is
        // passed on.
        const double se = t.n1 > 0 && t.n2 > 0 ? std::sqrt(t.sd1 * t.sd1 / t.n1 + t.sd2 * t.sd2 / t.n2) : 0;
        rows.push_back(tValues(t, t.difference, se, tail));
        inference::TwoGroupEffect e = inference::twoGroupEffect(t.difference, t.n1, t.sd1, t.n2, t.sd2);
        // Effect sizes depend only on the means, S.D. and counts, so they might exist without a t.
        // They are marked as failed all the same, so that a column without t shows the one reason
        // throughout.
        if (!t.computed) e.pooledSd.why = e.d.why = e.g.why = rows.back().why;
        effects.push_back(e);
        d.hand("Mose" + t.tag, t.computed ? trimmed(number(se, 3)) : std::string());
    }
    results::Table& table = blockTable(d, tests);
    // Adds one row by asking `cell` for each test index in turn, which keeps the cells in the
    // order of the headings.
    auto row = [&](const std::string& label, const std::function<Cell(size_t)>& cell, results::Subscript sub = {}) {
        std::vector<Cell> cells;
        for (size_t i = 0; i < tests.size(); ++i) cells.push_back(cell(i));
        addRow(table, label, std::move(cells), sub);
    };
    row("ค่า t", [&](size_t i) {
        return estimateCell("Mot" + tests[i].tag,
                            tests[i].computed ? Estimate{tests[i].t, {}} : Estimate{0, rows[i].why}, 2);
    });
    row("องศาอิสระ (df)",
        [&](size_t i) { return results::value("Modf" + tests[i].tag, number(tests[i].df, 0), kWidth); });
    row("p (" + tailWords(tail) + ")", [&](size_t i) { return pCell("Mop" + tests[i].tag, rows[i].v.p); });
    // Mop2 is on screen only; the slot list of this kind does not contain it, so nothing has to be
    // handed over for two tails.
    if (tail == Tail::One)
        row("p (ทดสอบสองทาง) สำหรับเทียบกับโปรแกรมอื่น",
            [&](size_t i) { return pCell("Mop2" + tests[i].tag, rows[i].v.pTwo); });
    row("ผลต่างของค่าเฉลี่ย (" + differenceLabel + ")", [&](size_t i) {
        return estimateCell("Modiff" + tests[i].tag,
                            tests[i].computed ? Estimate{tests[i].difference, {}} : Estimate{0, rows[i].why}, 2);
    });
    row("ขีดจำกัดล่างของช่วงความเชื่อมั่น 95%", [&](size_t i) { return interval(tests[i].tag, rows[i].v.ci, 2)[0]; });
    row("ขีดจำกัดบนของช่วงความเชื่อมั่น 95%", [&](size_t i) { return interval(tests[i].tag, rows[i].v.ci, 2)[1]; });
    const std::string spName = "ส่วนเบี่ยงเบนมาตรฐานรวม S";
    const results::Subscripted sp = results::subscripted(spName, spName.size(), "p");
    row(
        sp.text, [&](size_t i) { return estimateCell("Mosp" + tests[i].tag, effects[i].pooledSd, 2); }, sp.subscript);
    row("ขนาดอิทธิพล Cohen's d", [&](size_t i) { return estimateCell("Mod" + tests[i].tag, effects[i].d, 2); });
    row("ขนาดอิทธิพล Hedges' g", [&](size_t i) { return estimateCell("Mog" + tests[i].tag, effects[i].g, 2); });

    bool anyComputed = false;
    for (size_t i = 0; i < tests.size(); ++i) {
        const IndependentTest& t = tests[i];
        const std::string& g = t.tag;
        // With two tests each sentence opens with its column's label, since the sentences stand
        // below the table and would otherwise not show which test they describe.
        const std::string lead = t.label.empty() ? std::string() : t.label + ": ";
        const bool whole = t.computed && rows[i].v.p.ok() && effects[i].d.ok();
        anyComputed = anyComputed || t.computed;
        if (!whole) {
            const std::string why = !t.computed ? rows[i].why : !rows[i].v.p.ok() ? rows[i].v.p.why : effects[i].d.why;
            sentence(d, "Moreport" + g, lead + why);
            sentence(d, "Mosize" + g, {});
        } else {
            const std::string dText = trimmed(number(effects[i].d.value, 2));
            sentence(d, "Moreport" + g,
                     lead + "เขียนรายงานได้ว่า t(" + std::to_string(t.df) + ") = " + trimmed(number(t.t, 2)) + ", " +
                         pPhrase(rows[i].v.p.value) + " (" + tailWords(tail) + "), d = " + dText +
                         ", g = " + trimmed(number(effects[i].g.value, 2)));
            sentence(d, "Mosize" + g, lead + sizeSentence(dText, effects[i].d.value));
        }
        d.hand("Molabel" + g, t.label);
        d.hand("Mon1" + g, std::to_string(t.n1));
        d.hand("Mon2" + g, std::to_string(t.n2));
        d.hand("Mosd1" + g, trimmed(number(t.sd1, 2)));
        d.hand("Mosd2" + g, trimmed(number(t.sd2, 2)));
        d.hand("Mocrit" + g, rows[i].v.critical > 0 ? trimmed(number(rows[i].v.critical, 3)) : std::string());
        // Four decimals are kept because the correction lies close to 1: 0.9801 would read 0.98
        // with two.
        d.hand("MoJ" + g,
               effects[i].correction > 0 ? trimmed(formatNumber(effects[i].correction, 8, 4)) : std::string());
    }
    d.hand("Motail", tailWords(tail));
    d.hand("Modifflabel", differenceLabel);

    std::vector<std::string> tags;
    // The tags are copied because the print function may run after the caller's `tests` is gone.
    for (const IndependentTest& t : tests) tags.push_back(t.tag);
    const std::string resultsName = d.objectName;
    addPrint(
        d,
        [resultsName, c, tags] {
            auto p = printOf(resultsName, c, kIndependentTemplate);
            int slot = kFirstSlot;
            for (const std::string& tag : tags) slot = addSlots(p, slot, kIndependentNames, tag);
            // A chain of one test leaves the second test's slots blank: the template skips it.
            for (size_t i = tags.size(); i < 2; ++i)
                for (size_t n = 0; n < kIndependentNames.size(); ++n) p.fixedSlots.push_back({slot++, std::string()});
            // `slot` is 48 here with one test or with two, as the blanks above fill the second
            // test's room. More than two tests would push these two names beyond the slots the
            // template expects.
            addSlots(p, slot, kIndependentOnce);
            return p;
        },
        anyComputed);
}

// Builds the correlation block. Without spread there is no r, and the reason that
// correlationValues gives for p serves for r and r² as well. With spread, r and r² are shown even
// when p has failed.
void addCorrelationBlock(results::Document& d, const Config& c, const Correlation& r) {
    const inference::CorrelationValues v = inference::correlationValues(r.r, r.n, r.spread);
    // The subscript runs from subscriptAt to the end of the symbol: "rhh" with 1 gives two
    // letters, "r" gives none. subscriptAt must not exceed the symbol's length, as the unsigned
    // subtraction would wrap around.
    const results::Subscript sub{r.subscriptAt, r.symbol.size() - r.subscriptAt};
    d.captionLine(kCaption, kBlockName);
    results::Table& table = d.table(results::headings({"ค่าสถิติ", "ค่า"}));
    const Estimate rValue = r.spread ? Estimate{r.r, {}} : Estimate{0, v.p.why};
    addRow(table, "ค่าสัมประสิทธิ์สหสัมพันธ์ " + r.symbol, {estimateCell("Mor", rValue, 2)},
           {std::string("ค่าสัมประสิทธิ์สหสัมพันธ์ ").size() + sub.at, sub.length});
    addRow(table, "องศาอิสระ (df = n − 2)", {results::value("Modf", number(v.df, 0), kWidth)});
    addRow(table, "p (ทดสอบสองทาง)", {pCell("Mop", v.p)});
    const std::string r2Label = "ค่า " + r.symbol + "²";
    const Estimate r2 = r.spread ? Estimate{v.r2, {}} : Estimate{0, v.p.why};
    // The offset counts bytes, not characters, so the label's prefix is measured with size(). "ค่า
    // " takes 10 bytes, which puts the subscript of "rhh" at 11; the ² after the symbol stays
    // outside it.
    addRow(table, r2Label, {estimateCell("Mor2", r2, 2)}, {std::string("ค่า ").size() + sub.at, sub.length});

    const bool computed = v.p.ok();
    if (!computed) {
        sentence(d, "Moreport", v.p.why);
        sentence(d, "Momeaning", {});
    } else {
        sentence(
            d, "Moreport",
            "เขียนรายงานได้ว่า r(" + std::to_string(v.df) + ") = " + trimmed(number(r.r, 2)) + ", " + pPhrase(v.p.value));
        // Both figures are rounded from the same unrounded r²: r = 0.75 gives 0.5625, shown as
        // 0.56 and as 56 percent.
        sentence(d, "Momeaning",
                 "r² = " + trimmed(number(v.r2, 2)) + " หมายความว่า ความแปรปรวนของคะแนนชุดหนึ่งประมาณร้อยละ " +
                     trimmed(number(v.r2 * 100, 0)) + " อธิบายได้ด้วยคะแนนอีกชุดหนึ่ง");
    }
    // r to 4 decimals, so that the printout's arithmetic gives the t shown.
    d.hand("Morx", r.spread ? trimmed(formatNumber(r.r, 9, 4)) : std::string());
    d.hand("Mon", std::to_string(r.n));
    d.hand("Mot", v.t.ok() ? trimmed(number(v.t.value, 2)) : std::string());

    // The print screen depends on r alone, so it stays available when only p is missing; the
    // report slot then prints the reason.
    addPrint(d, c, kCorrelationTemplate, kCorrelationNames, {}, r.spread);
}

void addReliabilityBlock(results::Document& d, const Config& c, const Reliability& given) {
    // Works on a copy so that a missing reason can be filled in without changing the caller's
    // values.
    Reliability r = given;
    if (!r.computed && r.why.empty()) r.why = "หาค่าความเชื่อมั่นไม่ได้";
    // Indexed by the enum's value, so the order must match Coefficient, and a new kind needs its
    // symbol at the same position.
    static const char* symbols[] = {"KR-20", "KR-21", "α"};
    const std::string symbol = symbols[static_cast<int>(r.kind)];
    const inference::Interval ci =
        r.computed ? inference::feldtInterval(r.value, r.n, r.k) : inference::Interval{0, 0, r.why};
    d.captionLine(kCaption, kBlockName);
    results::Table& table = d.table(results::headings({"ค่าสถิติ", "ค่า"}));
    addRow(table, "ค่าสัมประสิทธิ์ความเชื่อมั่น " + symbol,
           {estimateCell("Mocoef", r.computed ? Estimate{r.value, {}} : Estimate{0, r.why}, 2)});
    const std::vector<Cell> ends = interval("", ci, 2);
    addRow(table, "ขีดจำกัดล่างของช่วงความเชื่อมั่น 95%", {ends[0]});
    addRow(table, "ขีดจำกัดบนของช่วงความเชื่อมั่น 95%", {ends[1]});

    const std::string method = r.kind == Coefficient::Kr21
                                   ? "ช่วงความเชื่อมั่นหาด้วยวิธีของ Feldt โดยถือว่า KR-21 คือ KR-20 ของข้อสอบที่ยากง่ายเท่ากันทุกข้อ "
                                     "(เงื่อนไขที่สูตร KR-21 ตั้งไว้) โดย k คือคะแนนเต็ม"
                                   : "ช่วงความเชื่อมั่นหาด้วยวิธีของ Feldt (การแจกแจง F)";
    // The method is named only when it produced an interval; otherwise the meaning sentence below
    // carries the reason.
    sentence(d, "Momethod", ci.ok() ? method : std::string());
    sentence(d, "Momeaning",
             ci.ok() ? "ที่ระดับความเชื่อมั่น 95% ค่าความเชื่อมั่นที่แท้จริงของแบบทดสอบอยู่ระหว่าง " + trimmed(number(ci.low, 2)) +
                           " ถึง " + trimmed(number(ci.high, 2)) + " ช่วงยิ่งแคบ ค่าที่ได้ยิ่งแม่นยำ"
                     : ci.why);
    // For 30 persons and 20 items these are 29 and 29 × 19 = 551. The product is formed in double,
    // so large counts cannot overflow an int.
    const double df1 = r.n - 1, df2 = static_cast<double>(r.n - 1) * (r.k - 1);
    d.hand("Mosymbol", symbol);
    d.hand("Mon", std::to_string(r.n));
    d.hand("Mok", std::to_string(r.k));
    d.hand("Modf1", ci.ok() ? trimmed(number(df1, 0)) : std::string());
    d.hand("Modf2", ci.ok() ? trimmed(number(df2, 0)) : std::string());
    // The F values of the interval's ends, for the printout's formula.
    std::string fHigh, fLow;
    // Works back from the ends to the F values, as each end is 1 − (1 − coefficient) × F. A
    // coefficient of 0.80 with a lower end of 0.70 gives 0.30 / 0.20 = 1.500, so the high F
    // belongs to the lower end. A coefficient of exactly 1 would divide by zero, and both texts
    // stay empty.
    if (ci.ok() && r.value < 1) {
        fHigh = trimmed(formatNumber((1 - ci.low) / (1 - r.value), 9, 3));
        fLow = trimmed(formatNumber((1 - ci.high) / (1 - r.value), 9, 3));
    }
    // The coefficient to 4 decimals, so that the printout's arithmetic gives the ends shown.
    d.hand("Mocoefx", r.computed ? trimmed(formatNumber(r.value, 9, 4)) : std::string());
    d.hand("MoFhigh", fHigh);
    d.hand("MoFlow", fLow);

    // Printing needs the interval, not just the coefficient, because the template's formula is
    // about the interval's ends.
    addPrint(d, c, kReliabilityTemplate, kReliabilityNames, {}, ci.ok());
}

}  // namespace quelt::further
