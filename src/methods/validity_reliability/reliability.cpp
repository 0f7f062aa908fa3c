/*
 * Describes the four reliability chains as data and turns their scores into a results document and
 * two print screens each. The three correlation chains share one set of functions steered by the
 * CorrelationChain passed in, while KR-21 has a parallel set. Control runs from a description to
 * the computed result, then to the document, whose buttons hold callbacks that build the print
 * screens. The formulas print takes its values by the names the document gave them, such as Lbr or
 * FullScore, so these strings have to match on both sides. Table pages are filled from score rows
 * instead, with totals on the last page.
 */
#include "methods/validity_reliability/reliability.h"

#include "core/format.h"
#include "core/further_values.h"

namespace quelt {
namespace {

// The page functions use this constant directly while correlationPrint passes the chain's perPage,
// so the two have to stay equal or the pages and the rows on them would disagree.
constexpr int kCorrelationRowsPerPage = 25;
// Twice the block length, because a KR-21 page sets two blocks of students side by side (see
// kr21PageLines).
constexpr int kKr21StudentsPerPage = 2 * kKr21BlockLines;

// The slot numbers come from the caller because the correlation and KR-21 prints each have a slot
// namespace of their own.
void setTexts(ValueArray& dta, int first, int second, int third, const PageTexts& t) {
    dta[first] = trimmed(t.header1);
    dta[second] = trimmed(t.header2);
    dta[third] = trimmed(t.footer);
}

// The parts of the entry screen the four chains share but their settings and table.
chain::NumberField students(std::string setting) {
    const ReliabilityTexts& t = reliabilityTexts();
    return {
        "T1", t.countLabel, t.countTooltip, std::move(setting), kReliabilityStudentsLow, kReliabilityStudentsHigh, 5,
        1};
}
// The name T2 is what score() refers to for the upper limit of a column, just as scores() refers
// to T1 for the count. Renaming one side alone breaks the link.
chain::NumberField fullScore(std::string setting) {
    const ReliabilityTexts& t = reliabilityTexts();
    return {"T2", t.fullLabel, t.fullTooltip, std::move(setting), kReliabilityFullLow, kReliabilityFullHigh, 4, 2};
}
// numberField is left at its default here, and pageFields later reads it as the first field of a
// table page.
chain::Grid scores(std::string table, std::vector<chain::Column> columns) {
    return {.table = std::move(table),
            .numberHeader = reliabilityTexts().numberColumn,
            .count = "T1",
            .columns = std::move(columns)};
}
// A column of scores up to the full score.
chain::Column score(std::string header, std::string field) {
    return chain::scoreColumn(std::move(header), std::move(field), "T2");
}

// The fields of the table pages: the number, then the grid's columns.
std::vector<std::string> pageFields(const chain::Entry& e) {
    // Only the first grid is used, and at() throws if the entry has none. The order matters
    // because the page functions read a row by position: for test-retest r[0] is the number, r[1]
    // is "one" and r[2] is "two".
    const chain::Grid& g = e.grids.at(0);
    std::vector<std::string> out{g.numberField};
    for (const chain::Column& c : g.columns) out.push_back(c.field);
    return out;
}

// `text` with `sub` lowered after its first "r " ("( r      )" shows "( r<sub>xy</sub>      )").
results::Subscripted afterR(const std::string& text, const std::string& sub) {
    // The position passed on is one past the r, so the subscript lands between the letter and its
    // blanks: valuePrefix matches at 0 and gives 1. A failed search passes npos unchanged, since
    // adding 1 would wrap it to 0, the start of the text.
    const size_t at = text.find("r ");
    return results::subscripted(text, at == std::string::npos ? at : at + 1, sub);
}

// The frame of the four chains' results: caption, title, help topic.
results::Document reliabilityDocument(const chain::Entry& e) {
    return results::document(e, reliabilityTexts().resultsTitle);
}

// The verdict under its caption, and the buttons: the data table (F8), the formulas and
// conclusion (F9, `formulas`), the end.
using Opens = std::function<chain::PrintScreen()>;
// The two openers are moved into the button list uncalled, so a print screen is built only when
// one is invoked. The end button has an empty opener. Both documents name Cd2 again when nothing
// could be computed, so the ids here have to agree with theirs.
void addVerdictAndButtons(results::Document& d, const std::string& verdict, Opens table, Opens formulas) {
    const ReliabilityTexts& t = reliabilityTexts();
    d.captionLine(t.conclusionCaption);
    d.sentence("Lbverdict", verdict);
    d.buttons = {
        {{"Cd1", t.printTableButton, "F8"}, std::move(table)},
        {{"Cd2", t.printFormulasButton, "F9"}, std::move(formulas)},
        {{"Cd3", "จบ Esc", "Esc"}, {}},
    };
}

}  // namespace

const ReliabilityTexts& reliabilityTexts() {
    // The tooltips spell out the limits as text, while the fields take theirs from the
    // kReliability constants, so a change of limits touches both. In valuePrefix the r has to stay
    // followed by a blank, or afterR finds no place for the subscript.
    static const ReliabilityTexts t{
        .countLabel = "จำนวนนักเรียน",
        .fullLabel = "คน  คะแนนเต็ม",
        .countTooltip = "กำหนดได้ 5-10000 คน",
        .fullTooltip = "กำหนดได้ 1-1000 คะแนน",
        .numberColumn = "คนที่",
        .resultsTitle = "แสดง / พิมพ์ ค่าสถิติ",
        .valuePrefix = "r             =",
        .conclusionCaption = "สรุป",
        .printTableButton = "พิมพ์ตาราง F8",
        .printFormulasButton = "พิมพ์ค่าสถิติและสรุป F9",
    };
    return t;
}

// wholeResultLine stays empty, which marks a chain with a single coefficient; computeCorrelation,
// correlationDocument and correlationPrint all branch on it. The description is a static, so
// callbacks that refer to it remain valid after the document or print screen has been returned.
const CorrelationChain& testRetestChain() {
    static const CorrelationChain c{
        .code = 202,
        .entry = {.objectName = "ftere_1",
                  .caption = "ความเชื่อมั่น / ใช้วิธีสอบซ้ำ (Test-Retest)",
                  .heading = "คะแนนสอบครั้งที่ 1 และครั้งที่ 2",
                  .helpTopic = "เมนู ใช้วิธีสอบซ้ำ (Test-Retest)",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {students("nte_rete")},
                  .fullScores = {fullScore("ste_rete")},
                  .grids = {scores("te_rete", {score("คะแนนครั้งที่ 1", "one"), score("คะแนนครั้งที่ 2", "two")})}},
        .resultLine = "ค่าสัมประสิทธิ์สหสัมพันธ์ ( r      ) โดยใช้สูตรของ PEARSON PRODUCT MOMENT CORRELATION",
        .subscript = "xy",
        .tableHeader1 = "ตารางแสดง ข้อมูลและการวิเคราะห์ค่าสหสัมพันธ์ (CORRELATION)",
        .tableHeader2 = "เพื่อหาความเชื่อมั่น วิธีสอบซ้ำ (Test-Retest)",
        .formulasHeader1 = "สูตรสถิติหาความเชื่อมั่นเครื่องมือ วิธีสอบซ้ำ(Test-Retest)",
        .formulasHeader2 = "โดยใช้สูตรของ PEARSON PRODUCT MOMENT CORRELATION",
        .tableTemplate = "retere1",
        .formulasTemplate = "retere2",
        .methodCode = 1,
        .methodCodeOnFormulas = true,
        .zeroSumsWhenPrintingAll = false,
        .verdicts = &correlationVerdicts(),
        .perPage = kCorrelationRowsPerPage,
    };
    return c;
}

// Uses the same two print templates as test-retest, so the prints are told apart by their headers
// and by the method code, 2 here against 1 there.
const CorrelationChain& parallelFormsChain() {
    static const CorrelationChain c{
        .code = 203,
        .entry = {.objectName = "fequi_1",
                  .caption = "ความเชื่อมั่น / ใช้แบบทดสอบคู่ขนาน",
                  .heading = "คะแนนแบบทดสอบชุดที่ 1 และชุดที่ 2",
                  .helpTopic = "เมนู ใช้แบบทดสอบคู่ขนาน (Equivalence forms)",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {students("nequiva")},
                  .fullScores = {fullScore("sequiva")},
                  .grids = {scores("equiva", {score("คะแนนข้อสอบชุดที่ 1", "one"), score("คะแนนข้อสอบชุดที่ 2", "two")})}},
        .resultLine = "ค่าสัมประสิทธิ์สหสัมพันธ์ ( r        ) โดยใช้สูตรของ PEARSON PRODUCT MOMENT CORRELATION",
        .subscript = "AB",
        .tableHeader1 = "ตารางแสดง ข้อมูลและการวิเคราะห์ค่าสหสัมพันธ์ (CORRELATION)",
        .tableHeader2 = "เพื่อหาความเชื่อมั่น ของแบบทดสอบคู่ขนาน (Equivalence forms)",
        .formulasHeader1 = "สูตรสถิติหาความเชื่อมั่นเครื่องมือ ใช้แบบทดสอบคู่ขนาน (Equivalence forms)",
        .formulasHeader2 = "โดยใช้สูตรของ PEARSON PRODUCT MOMENT CORRELATION",
        .tableTemplate = "retere1",
        .formulasTemplate = "retere2",
        .methodCode = 2,
        .methodCodeOnFormulas = true,
        .zeroSumsWhenPrintingAll = false,
        .verdicts = &correlationVerdicts(),
        .perPage = kCorrelationRowsPerPage,
    };
    return c;
}

// The one chain with a wholeResultLine, so it takes the path with two coefficients, hh for the
// half test and tt for the whole. It has a formulas template of its own, which gets no method
// code, though its table pages still carry code 3.
const CorrelationChain& splitHalfChain() {
    static const CorrelationChain c{
        .code = 204,
        .entry = {.objectName = "fsplit1",
                  .caption = "ความเชื่อมั่น / ใช้วิธีแบ่งครึ่ง (Split-Half)",
                  .heading = "คะแนนสอบส่วนที่ 1 และส่วนที่ 2",
                  .helpTopic = "เมนู ใช้วิธีแบ่งครึ่ง (Split-half)",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {students("nsplit")},
                  .fullScores = {fullScore("ssplit")},
                  .grids = {scores("split", {score("คะแนนส่วนที่ 1", "one"), score("คะแนนส่วนที่ 2", "two")})}},
        .resultLine = "ค่าสัมประสิทธิ์สหสัมพันธ์ ( r      ) ครึ่งฉบับ โดยใช้สูตรของ PEARSON PRODUCT MOMENT CORRELATION",
        .subscript = "hh",
        .wholeResultLine = "ค่าสัมประสิทธิ์สหสัมพันธ์ ( r      ) เต็มฉบับ โดยใช้สูตรของ SPEARMAN BROWN",
        .wholeSubscript = "tt",
        .tableHeader1 = "ตารางแสดง ข้อมูลและการวิเคราะห์ค่าสหสัมพันธ์ (CORRELATION)",
        .tableHeader2 = "เพื่อหาความเชื่อมั่น วิธีแบ่งครึ่ง (Split-Half)",
        .formulasHeader1 = "สูตรสถิติหาความเชื่อมั่นเครื่องมือ วิธีแบ่งครึ่ง (Split-Half)",
        .formulasHeader2 = "ใช้สูตร PEARSON PRODUCT MOMENT CORRELATION และ SPEARMAN BROWN",
        .tableTemplate = "retere1",
        .formulasTemplate = "resplit2",
        .methodCode = 3,
        .methodCodeOnFormulas = false,
        .zeroSumsWhenPrintingAll = true,
        .verdicts = &splitHalfVerdicts(),
        .perPage = kCorrelationRowsPerPage,
    };
    return c;
}

// KR-21 is absent because its description is a different type, Kr21Chain, with its own compute,
// document and print functions.
std::vector<const CorrelationChain*> correlationChains() {
    return {&testRetestChain(), &parallelFormsChain(), &splitHalfChain()};
}

// Values and widths pair up by position. For student 7 with x = 12 and y = 9 the values are 7, 12,
// 144, 9, 81 and 108.
std::string correlationLine(std::int64_t idno, std::int64_t x, std::int64_t y) {
    return numberLine({idno, x, x * x, y, y * y, x * y}, {5, 4, 7, 4, 7, 5});
}

// Pages count from 1. With 60 rows, page 3 starts at index 50 and gives the 10 lines left over; a
// page past the end gives an empty list.
std::vector<std::string> correlationPageLines(const ScoreRows& rows, int page) {
    std::vector<std::string> lines;
    const size_t first = static_cast<size_t>(page - 1) * kCorrelationRowsPerPage;
    for (size_t i = first; i < rows.size() && i < first + kCorrelationRowsPerPage; ++i)
        lines.push_back(correlationLine(rows[i][0], rows[i][1], rows[i][2]));
    return lines;
}

// Needs the rows of the whole class, not just those of the page, both to tell whether this is the
// last page and to add up the totals there.
void fillCorrelationPage(const CorrelationChain& chain, const ScoreRows& rows, int page, PageRun run,
                         const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    namespace s = correlation_slot;
    // A page number beyond the end counts as last too, because the test is >= and not ==.
    const bool last = page >= pageCount(static_cast<int>(rows.size()), kCorrelationRowsPerPage);
    buffer.write(correlationPageLines(rows, page));
    setTexts(dta, s::TableHeader1, s::TableHeader2, s::TableFooter, texts);
    if (last) {
        // The totals run over all rows, so the last page shows the sums for the class and not for
        // its own lines. They are kept as 64-bit whole numbers and become doubles only for
        // formatting.
        std::int64_t x = 0, xx = 0, y = 0, yy = 0, xy = 0;
        for (const auto& r : rows) {
            x += r[1];
            xx += r[1] * r[1];
            y += r[2];
            yy += r[2] * r[2];
            xy += r[1] * r[2];
        }
        const std::int64_t sums[] = {x, xx, y, yy, xy};
        // Writes five slots in a run, so SumX to SumXY have to be consecutive and in the order of
        // sums: x, x², y, y², xy.
        for (int i = 0; i < 5; ++i) dta[s::SumX + i] = formatTotal(static_cast<double>(sums[i]));
    } else {
        // Earlier pages overwrite the sum slots, so a total left in dta by another page cannot
        // show up on them. The text is "0" only when split-half prints all its pages; a preview,
        // or either of the other chains, gets an empty text.
        const std::string none = run == PageRun::PrintAll && chain.zeroSumsWhenPrintingAll ? "0" : "";
        for (int slot = s::SumX; slot <= s::SumXY; ++slot) dta[slot] = none;
    }
    dta[s::LastPage] = last ? 1.0 : 0.0;
    dta[s::MethodCode] = static_cast<double>(chain.methodCode);
}

// Split-half copies its half-test coefficient into pearson, so later code reads r, n and the
// denominator from one place for all three chains. For the other two, split keeps its defaults and
// must not be read as a result.
CorrelationResults computeCorrelation(const CorrelationChain& chain, const std::vector<std::int64_t>& x,
                                      const std::vector<std::int64_t>& y, std::int64_t fullScore) {
    CorrelationResults r;
    r.fullScore = fullScore;
    if (chain.wholeResultLine.empty()) {
        r.pearson = computePearson(x, y);
    } else {
        r.split = computeSplitHalf(x, y);
        r.pearson = r.split.half;
    }
    return r;
}

results::Document correlationDocument(const CorrelationChain& c, const CorrelationResults& r) {
    const bool split = !c.wholeResultLine.empty();
    // The half-test r is shown even if the whole-test coefficient could not be computed; only
    // wholeR is then left empty. The verdict comes from r itself in a single-coefficient chain,
    // and from the band of the split result, or the reason for its failure, in split-half.
    const std::string shownR = coefficientText(r.pearson.r);
    const std::string wholeR = split && r.split.computed ? coefficientText(r.split.rtt) : std::string();
    const std::string verdict = !split             ? c.verdicts->textFor(r.pearson.r)
                                : r.split.computed ? c.verdicts->text(r.split.band)
                                                   : r.split.why;
    const std::string& prefix = reliabilityTexts().valuePrefix;
    results::Document d = reliabilityDocument(c.entry);
    d.captionLine(afterR(c.resultLine, c.subscript));
    d.labelledValue(afterR(prefix, c.subscript), results::value("Lbr", shownR, 8));
    if (split) {
        d.captionLine(afterR(c.wholeResultLine, c.wholeSubscript));
        d.labelledValue(afterR(prefix, c.wholeSubscript), results::value("Lbrtt", wholeR, 8));
    }
    // These values are stored under names, and the same names are used in opening and again in
    // fromResults of correlationPrint.
    d.hand("FullScore", formatTotal(static_cast<double>(r.fullScore)));
    d.hand("Students", formatTotal(r.pearson.n));
    d.opening = {{correlation_slot::FullScore, "FullScore"}, {correlation_slot::Students, "Students"}};
    // The callbacks keep a reference to c, not a copy, so the chain has to outlive the document.
    // The three chains of this file do, being statics.
    addVerdictAndButtons(
        d, verdict, [&c] { return correlationPrint(c, chain::PrintKind::DataTable); },
        [&c] { return correlationPrint(c, chain::PrintKind::Formulas); });
    // Only split-half can end up here. The failure covers Lbrtt and the formulas button Cd2 but
    // not Lbr, whose half-test value stands.
    if (split && !r.split.computed) d.notComputed(verdict, "Lbverdict", {"Lbrtt"}, {"Cd2"});
    // The last value tells the block whether r is defined: a denominator of 0 means that there was
    // nothing to divide by.
    further::addCorrelationBlock(d, {c.entry.caption, further::kCaption + " " + c.entry.heading},
                                 {"r" + c.subscript, 1, r.pearson.r, r.pearson.n, r.pearson.denominator > 0});
    return d;
}

// The two kinds get their data differently: the table print recomputes its pages from the score
// rows, while the formulas print picks up values already placed in the results document.
chain::PrintScreen correlationPrint(const CorrelationChain& c, chain::PrintKind kind) {
    namespace s = correlation_slot;
    if (kind == chain::PrintKind::DataTable) {
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 3), c.entry.caption, c.entry.helpTopic,
                                    c.tableTemplate, c.tableHeader1, s::TableHeader1, s::TableHeader2, c.tableHeader2);
        p.footer = chain::footerLine(s::TableFooter);
        // The page filler can run after this function has returned, so it carries a pointer to the
        // chain, which has to live at least as long as the print screen.
        const CorrelationChain* described = &c;
        p.pages =
            chain::rowsPages(c.entry.grids.at(0).table, pageFields(c.entry), c.perPage, s::Rows,
                             [described](const ScoreRows& rows, int page, bool all, const PageTexts& texts,
                                         PrintBuffer& buffer, ValueArray& dta) {
                                 fillCorrelationPage(*described, rows, page, all ? PageRun::PrintAll : PageRun::Preview,
                                                     texts, buffer, dta);
                             });
        // Names the slots that fillCorrelationPage sets, together with Rows, the slot given to
        // rowsPages for the lines. The two lists have to be kept in step.
        p.pageSlots = {s::TableHeader1, s::TableHeader2, s::TableFooter, s::SumX, s::SumXSq,    s::SumY,
                       s::SumYSq,       s::SumXY,        s::LastPage,    s::Rows, s::MethodCode};
        return p;
    }
    auto p =
        chain::printScreen(kind, chain::screenName(c.entry, 4), c.entry.caption, c.entry.helpTopic, c.formulasTemplate,
                           c.formulasHeader1, s::FormulasHeader1, s::FormulasHeader2, c.formulasHeader2);
    // False for split-half alone, so its formulas print leaves the MethodCode slot unset.
    if (c.methodCodeOnFormulas) p.fixedSlots = {{s::MethodCode, Slot{static_cast<double>(c.methodCode)}}};
    // Pairs a print slot with the name of a value in the document from correlationDocument. Lbrtt
    // is added only for split-half, because the other documents have no value of that name.
    p.fromResults = {{s::R, "Lbr"}, {s::Verdict, "Lbverdict"}, {s::FullScore, "FullScore"}, {s::Students, "Students"}};
    if (!c.wholeResultLine.empty()) p.fromResults.push_back({s::WholeR, "Lbrtt"});
    return p;
}

// Has no second coefficient and no method code, and its grid holds a single score column, so a row
// is just the number and the score.
const Kr21Chain& kr21Chain() {
    static const Kr21Chain c{
        .code = 205,
        .entry = {.objectName = "fkr21_1",
                  .caption = "ความเชื่อมั่น / ใช้วิธีของคูเดอร์ริชาร์ดสัน (KR-21)",
                  .heading = "คะแนนสอบ",
                  .helpTopic = "เมนู ใช้วิธีของคูเดอร์ริชาร์ดสัน (สุตร KR-21)",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {students("nkr21")},
                  .fullScores = {fullScore("skr21")},
                  .grids = {scores("kr21", {score("คะแนน", "score")})}},
        .resultLine = "ค่าความเชื่อมั่น โดยใช้วิธีของ คูเดอร์ริชาร์ดสัน สูตร KR-21  มีค่าดังนี้",
        .subscript = "tt",
        .tableHeader1 = "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนและหาค่าสถิติ",
        .tableHeader2 = "เพื่อหาความเชื่อมั่น โดยใช้สูตรของ คูเดอร์ริชาร์ดสัน (KR-21)",
        .formulasHeader1 = "สูตรสถิติหาความเชื่อมั่นเครื่องมือ",
        .formulasHeader2 = "โดยใช้สูตรของ คูเดอร์ริชาร์ดสัน (KR-21)",
        .tableTemplate = "rekr211",
        .formulasTemplate = "rekr212",
        .verdicts = &kr21Verdicts(),
        .perPage = kKr21StudentsPerPage,
    };
    return c;
}

// One student's part of a line: for student 3 with a score of 20 the values are 3, 20 and 400. A
// full line joins two such parts.
std::string kr21Entry(std::int64_t idno, std::int64_t x) { return numberLine({idno, x, x * x}, {5, 4, 7}); }

// Students run down the left block first and then down the right one. With B = kKr21BlockLines,
// page 1 starts with students at index 0 and B on one line, and page 2 starts at index 2B. The
// loop ends when the left block runs out, so a short page has fewer lines.
std::vector<std::string> kr21PageLines(const ScoreRows& rows, int page) {
    std::vector<std::string> lines;
    const size_t first = static_cast<size_t>(page - 1) * kKr21StudentsPerPage;
    for (size_t k = 0; k < static_cast<size_t>(kKr21BlockLines) && first + k < rows.size(); ++k) {
        const auto& left = rows[first + k];
        std::string line = kr21Entry(left[0], left[1]);
        const size_t right = first + kKr21BlockLines + k;
        // The last page may have no partner on the right, and the line then holds the left student
        // alone.
        if (right < rows.size()) line += kr21Entry(rows[right][0], rows[right][1]);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Takes no PageRun, unlike fillCorrelationPage: the sums on earlier pages are empty texts in a
// preview and in a full print alike.
void fillKr21Page(const ScoreRows& rows, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    namespace s = kr21_slot;
    const bool last = page >= pageCount(static_cast<int>(rows.size()), kKr21StudentsPerPage);
    buffer.write(kr21PageLines(rows, page));
    setTexts(dta, s::TableHeader1, s::TableHeader2, s::TableFooter, texts);
    std::int64_t x = 0, xx = 0;
    // The sums are added up only for the last page, over all rows of the class; on other pages x
    // and xx stay 0 and are not shown.
    if (last)
        for (const auto& r : rows) {
            x += r[1];
            xx += r[1] * r[1];
        }
    dta[s::SumX] = last ? formatTotal(static_cast<double>(x)) : std::string();
    dta[s::SumXSq] = last ? formatTotal(static_cast<double>(xx)) : std::string();
    dta[s::LastPage] = last ? 1.0 : 0.0;
}

results::Document kr21Document(const Kr21Result& r) {
    const Kr21Chain& c = kr21Chain();
    // An empty coefficient means fewer than two students. Equal scores still count as computed,
    // with rtt 0 and the low band, so they show a zero and an ordinary verdict.
    const std::string rtt = r.computed ? coefficientText(r.rtt) : std::string();
    const std::string verdict = r.computed ? c.verdicts->text(r.band) : r.why;
    results::Document d = reliabilityDocument(c.entry);
    d.captionLine(c.resultLine);
    d.labelledValue(afterR(reliabilityTexts().valuePrefix, c.subscript), results::value("Lbrtt", rtt, 8));
    d.hand("FullScore", formatTotal(r.k));
    d.hand("Students", formatTotal(r.n));
    // Handed over even when r_tt was not computed: one student still has a mean, and the variance
    // is then 0.
    d.hand("Mean", formatNumber(r.mean, 8, 2));
    d.hand("Variance", formatNumber(r.variance, 8, 2));
    d.opening = {{kr21_slot::FullScore, "FullScore"},
                 {kr21_slot::Students, "Students"},
                 {kr21_slot::Mean, "Mean"},
                 {kr21_slot::Variance, "Variance"}};
    addVerdictAndButtons(
        d, verdict, [] { return kr21Print(chain::PrintKind::DataTable); },
        [] { return kr21Print(chain::PrintKind::Formulas); });
    // The reason is already in verdict at this point, so it takes the verdict's place, while Lbrtt
    // and Cd2 are marked as without a result.
    if (!r.computed) d.notComputed(verdict, "Lbverdict", {"Lbrtt"}, {"Cd2"});
    further::addReliabilityBlock(d, {c.entry.caption, further::kCaption + " " + c.entry.heading},
                                 {further::Coefficient::Kr21, r.computed, r.why, r.rtt, r.n, r.k});
    return d;
}

chain::PrintScreen kr21Print(chain::PrintKind kind) {
    namespace s = kr21_slot;
    const Kr21Chain& c = kr21Chain();
    if (kind == chain::PrintKind::DataTable) {
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 3), c.entry.caption, c.entry.helpTopic,
                                    c.tableTemplate, c.tableHeader1, s::TableHeader1, s::TableHeader2, c.tableHeader2);
        p.footer = chain::footerLine(s::TableFooter);
        // The filler captures nothing and ignores the flag for printing all, since fillKr21Page
        // needs neither the chain nor the kind of run.
        p.pages =
            chain::rowsPages(c.entry.grids.at(0).table, pageFields(c.entry), c.perPage, s::Rows,
                             [](const ScoreRows& rows, int page, bool, const PageTexts& texts, PrintBuffer& buffer,
                                ValueArray& dta) { fillKr21Page(rows, page, texts, buffer, dta); });
        // Has to list the same slots that fillKr21Page sets, plus Rows for the lines.
        p.pageSlots = {s::TableHeader1, s::TableHeader2, s::TableFooter, s::SumX, s::SumXSq, s::LastPage, s::Rows};
        return p;
    }
    auto p =
        chain::printScreen(kind, chain::screenName(c.entry, 4), c.entry.caption, c.entry.helpTopic, c.formulasTemplate,
                           c.formulasHeader1, s::FormulasHeader1, s::FormulasHeader2, c.formulasHeader2);
    // The names on the right are those given in kr21Document, by hand() for the first four and as
    // value ids for Lbrtt and Lbverdict.
    p.fromResults = {{s::FullScore, "FullScore"}, {s::Students, "Students"}, {s::Mean, "Mean"},
                     {s::Variance, "Variance"},   {s::Rtt, "Lbrtt"},         {s::Verdict, "Lbverdict"}};
    return p;
}

}  // namespace quelt
