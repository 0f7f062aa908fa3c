/*
 * Compares two independent groups of whole scores with a t test and prepares what is displayed and
 * printed. The scores go through computeBoysGirls into a results record, boysGirlsTexts turns that
 * into fixed-width strings, and boysGirlsDocument places them under names such as Lbn1. The
 * formulas and summary printouts pick these names up again and copy them to numbered slots, so a
 * name changed in the document must change in boysGirlsPrint too. The data table printout reads
 * the scores from the database instead. One constant chain description supplies texts, table names
 * and slots to these steps.
 */
#include "methods/descriptive/boys_girls.h"

#include "methods/experimental/two_group.h"

#include <memory>

#include <algorithm>

#include "core/format.h"

namespace quelt {
namespace {

// Shared by the page count and the page lines; if they differed, rows would go missing or the
// last-page mark would fall on the wrong page.
constexpr int kPerPage = 25;

// Takes 3 + 6 positions: 85 is followed by 7225. The highest full score, 500, squares to 250000,
// which just fills the six.
std::string scoreCells(std::int64_t x) {
    return formatNumber(static_cast<double>(x), 3, 0) + formatNumber(static_cast<double>(x * x), 6, 0);
}

// For the scores 3 and 4 this gives 7, or 25 with `squares` set; an empty group gives 0.
std::int64_t sumOf(const std::vector<std::int64_t>& v, bool squares) {
    std::int64_t s = 0;
    for (const std::int64_t x : v) s += squares ? x * x : x;
    return s;
}

}  // namespace

// Markers are compared whole, so one that was trimmed or padded on the way matches nothing and
// ends in the last sentence, which says that t cannot be found because the scores within each
// group are all equal.
std::string BoysGirlsChain::conclusionFor(const std::string& marker) const {
    if (marker == kMarker01) return conclusion01;
    if (marker == kMarker05) return conclusion05;
    if (marker == kMarkerNS) return conclusionNS;
    return "หาค่า t ไม่ได้ เพราะนักเรียนทุกคนในแต่ละกลุ่มได้คะแนนเท่ากัน";
}

const BoysGirlsChain& boysGirlsChain() {
    // Built once, at the first call, and constant from then on, so references and pointers into it
    // hold while the program runs.
    static const BoysGirlsChain c{
        .code = 404,
        .entry =
            {
                .objectName = "fme_1",
                .caption = "เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างเป็นอิสระแก่กัน) รายฉบับ",
                .heading = "คะแนนนักเรียนชายและคะแนนนักเรียนหญิง",
                .helpTopic = "เมนู เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างเป็นอิสระแก่กัน)รายฉบับ",
                .tables = {"statistic", "prtemp1", "table_t"},
                .counts = {{"Txtdata1", "จำนวนนักเรียนชาย", "กำหนดได้ 5-10000 คน", "nmen", 5, 10000, 5, 1},
                           {"Txtdata3", "จำนวนนักเรียนหญิง", "กำหนดได้ 5-10000 คน", "nwumen", 5, 10000, 5, 2}},
                .fullScores = {{"Txtdata2", "คะแนนเต็ม", "กำหนดได้ 1-500 คะแนน", "smewu", 1, 500, 4, 3}},
                .grids = {{.name = "Grid1",
                           .label = "นักเรียนชาย",
                           .table = "mewu1",
                           .count = "Txtdata1",
                           .columns = {chain::scoreColumn("คะแนน", "score", "Txtdata2")}},
                          {.name = "Grid2",
                           .label = "นักเรียนหญิง",
                           .table = "mewu2",
                           .count = "Txtdata3",
                           .columns = {chain::scoreColumn("คะแนน", "score", "Txtdata2")}}},
            },
        .resultsTitle = "แสดง / พิมพ์ ค่าสถิติ",
        .columnHeads = {"ตัวแปร", "จำนวนนักเรียน (N)", "คะแนนเต็ม (n)", results::kMean, "S.D.", "t"},
        .andWord = "และ",
        .noteHeading = "หมายเหตุ",
        .conclusionHeading = "สรุป",
        .printTable = {"cd1", "พิมพ์ตาราง F7", "F7"},
        .printFormulas = {"cd2", "พิมพ์ค่าสถิติ F8", "F8"},
        .printSummary = {"cd3", "พิมพ์สรุป F9", "F9"},
        .end = {"cd4", "จบ Esc", "Esc"},
        .tableTemplate = "remewu1",
        .formulasTemplate = "remewu2",
        .summaryTemplate = "remewu3",
        .tableHeader1 = "ตารางแสดง ข้อมูลเจตคติของนักเรียนชายและนักเรียนหญิง",
        .header2 = "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015",
        .formulasHeader1 = "สูตรสถิติและการหาค่าสถิติ ",
        .summaryHeader1 = "ตารางแสดง ผลการเปรียบเทียบเจตคติของนักเรียนชายกับนักเรียนหญิง",
        .countSlots = {5, 6},
        .conclusion01 = "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
        .conclusion05 = "เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
        .conclusionNS = "เจตคติของนักเรียนชาย และ นักเรียนหญิง ไม่แตกต่างกัน",
    };
    return c;
}

BoysGirlsResults computeBoysGirls(const std::vector<std::int64_t>& boys, const std::vector<std::int64_t>& girls,
                                  std::int64_t full, Table& tableT) {
    const BoysGirlsChain& c = boysGirlsChain();
    BoysGirlsResults r;
    r.full = full;
    // The boys go in first, which fixes the sign: boys with a mean of 70 against girls with 75
    // give a negative t. The label of the second group follows the same order.
    r.t = computeIndependentT(boys, girls, Difference::FirstMinusSecond,
                              {"คะแนน", c.entry.grids[0].label + c.andWord + c.entry.grids[1].label});
    // Fewer than two students in a group has been reported already; do not report df too.
    r.critical = lookupCritical(tableT, std::max(r.t.df, 1), Tail::Two);
    // Without a t the marker stays empty, and that empty text is what leads the note and the
    // conclusion to their wording for the failure.
    r.marker = r.t.computed ? decideTwoTailed(r.t.t, r.critical) : std::string();
    r.note = verdictText(r.marker);
    r.conclusion = c.conclusionFor(r.marker);
    return r;
}

// The widths here (3 for the full score, 5 for the counts, 8 for the rest) are the ones
// boysGirlsDocument passes to `value`; change both together.
BoysGirlsTexts boysGirlsTexts(const BoysGirlsResults& r) {
    BoysGirlsTexts s;
    s.full = formatNumber(static_cast<double>(r.full), 3, 0);
    s.nBoys = formatNumber(r.t.first.n, 5, 0);
    s.nGirls = formatNumber(r.t.second.n, 5, 0);
    s.meanBoys = formatNumber(r.t.first.mean, 8, 2);
    s.meanGirls = formatNumber(r.t.second.mean, 8, 2);
    s.sdBoys = formatNumber(r.t.first.sd, 8, 2);
    s.sdGirls = formatNumber(r.t.second.sd, 8, 2);
    // A missing t is an empty text and not 0.00, which would read as two equal means.
    s.t = r.t.computed ? formatNumber(r.t.t, 8, 2) : std::string();
    s.marker = r.marker;
    s.label05 = r.critical.label05;
    s.value05 = r.critical.text05;
    s.label01 = r.critical.label01;
    s.value01 = r.critical.text01;
    s.criticalLine = criticalLine(r.critical);
    s.note = r.note;
    s.conclusion = r.conclusion;
    return s;
}

results::Document boysGirlsDocument(const BoysGirlsResults& r) {
    using results::marker;
    using results::value;
    const BoysGirlsChain& c = boysGirlsChain();
    const BoysGirlsTexts s = boysGirlsTexts(r);
    results::Document d = results::document(c.entry, c.resultsTitle);
    results::Table& t = d.table(results::headings(c.columnHeads));
    // t and its marker belong to both groups but stand on the first row alone, so the second row
    // is two cells shorter. The full score is written to both rows, while the printouts take it
    // from Lbfull1.
    t.rows = {{c.entry.grids[0].label,
               {value("Lbn1", s.nBoys, 5), value("Lbfull1", s.full, 3), value("Lbmean1", s.meanBoys, 8),
                value("Lbsd1", s.sdBoys, 8), value("Lbt", s.t, 8), marker("Lbmarker", s.marker)}},
              {c.entry.grids[1].label,
               {value("Lbn2", s.nGirls, 5), value("Lbfull2", s.full, 3), value("Lbmean2", s.meanGirls, 8),
                value("Lbsd2", s.sdGirls, 8)}}};
    d.sentence("Lbcritical", s.criticalLine);
    d.captionLine(c.noteHeading);
    d.sentence("Lbnote", s.note);
    d.captionLine(c.conclusionHeading);
    d.sentence("Lbconclusion", s.conclusion);

    // The single critical values go in by name beside the joined line above, because the formulas
    // and the summary need each label and value in a slot of its own.
    d.hand("Label05", s.label05);
    d.hand("Critical05", s.value05);
    d.hand("Label01", s.label01);
    d.hand("Critical01", s.value01);

    using chain::PrintKind;
    // A button keeps only its kind; the print screen is built when the button's function is
    // called.
    auto print = [](PrintKind kind) { return [kind] { return boysGirlsPrint(kind); }; };
    d.buttons = {
        {c.printTable, print(PrintKind::DataTable)},
        {c.printFormulas, print(PrintKind::Formulas)},
        {c.printSummary, print(PrintKind::Summary)},
        {c.end, {}},
    };
    // The formulas and the summary depend on t and are named here. The data table is left out of
    // the list, since it needs nothing but the scores.
    if (!r.t.computed)
        d.notComputed(s.conclusion, "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"},
                      {c.printFormulas.name, c.printSummary.name});
    // Uses the same tail and direction as the main test, and the label names the groups in the
    // order of the subtraction, boys − girls.
    further::addIndependentBlock(d, {c.entry.caption, further::kCaption + " " + c.entry.heading}, Tail::Two,
                                 {furtherTest(r.t, Difference::FirstMinusSecond, s.conclusion)},
                                 c.entry.grids[0].label + " − " + c.entry.grids[1].label);
    return d;
}

int boysGirlsPageCount(int boys, int girls) { return pageCount(std::max(boys, girls), kPerPage); }

std::vector<std::string> boysGirlsPageLines(const std::vector<std::int64_t>& boys,
                                            const std::vector<std::int64_t>& girls, int page) {
    // The result has 25 entries whatever the page; a short page keeps empty strings at its end.
    std::vector<std::string> lines(kPerPage);
    // Page 2 starts at index 25. A page number below 1 is treated as page 1.
    const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * kPerPage;
    // Numbering runs on across pages: the first line of page 2 is 26. Both groups share it, so a
    // line carries one number for its boy and its girl.
    auto number = [&](size_t i) { return formatNumber(static_cast<double>(first + i + 1), 5, 0); };
    for (size_t i = 0; i < lines.size() && first + i < boys.size(); ++i)
        lines[i] = number(i) + scoreCells(boys[first + i]);
    for (size_t i = 0; i < lines.size() && first + i < girls.size(); ++i) {
        const std::string cells = scoreCells(girls[first + i]);
        // Nine blanks stand where a boy's score and square would be (3 + 6), so the girls' columns
        // begin after position 14 on either kind of line.
        lines[i] = lines[i].empty() ? number(i) + std::string(9, ' ') + cells : lines[i].substr(0, 14) + cells;
    }
    return lines;
}

void fillBoysGirlsPage(const std::vector<std::int64_t>& boys, const std::vector<std::int64_t>& girls, int page,
                       const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    const BoysGirlsChain& c = boysGirlsChain();
    buffer.write(boysGirlsPageLines(boys, girls, page));
    // A page past the end counts as the last one too.
    const bool last = page >= boysGirlsPageCount(static_cast<int>(boys.size()), static_cast<int>(girls.size()));
    dta[c.countSlots[0]] = static_cast<double>(boys.size());
    dta[c.countSlots[1]] = static_cast<double>(girls.size());
    dta[7] = trimmed(texts.header1);
    dta[8] = trimmed(texts.header2);
    dta[9] = trimmed(texts.footer);
    dta[10] = last ? 1.0 : 0.0;
    // Earlier pages write empty texts instead of skipping the slots, so totals already in `dta`
    // are not carried onto them.
    auto total = [last](const std::vector<std::int64_t>& v, bool squares) {
        return last ? formatTotal(static_cast<double>(sumOf(v, squares))) : std::string();
    };
    dta[11] = total(boys, false);
    dta[12] = total(boys, true);
    dta[13] = total(girls, false);
    dta[14] = total(girls, true);
}

// The data table is filled page by page from the two tables, while the other two kinds copy named
// values from the results document. A kind that is neither DataTable nor Formulas gives the
// summary.
chain::PrintScreen boysGirlsPrint(chain::PrintKind kind) {
    using chain::PrintKind;
    const BoysGirlsChain& c = boysGirlsChain();
    const std::string& caption = c.entry.caption;
    const std::string& help = c.entry.helpTopic;
    if (kind == PrintKind::DataTable) {
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 3), caption, help, c.tableTemplate, c.tableHeader1,
                                    7, 8, c.header2);
        p.footer = chain::footerLine(9);
        // The scores are read when this function is called, not when the print screen is built.
        // One field is asked for, so [0] is its column.
        p.pages = [](Database& db, ValueArray& dta) {
            const auto& chain = boysGirlsChain();
            // The fill function is called after this one has returned, so it must share ownership
            // of the scores; references to local vectors would dangle.
            auto boys = std::make_shared<std::vector<std::int64_t>>(
                Table(db, chain.entry.grids[0].table).readIntegers({"score"})[0]);
            auto girls = std::make_shared<std::vector<std::int64_t>>(
                Table(db, chain.entry.grids[1].table).readIntegers({"score"})[0]);
            dta[chain.countSlots[0]] = static_cast<double>(boys->size());
            dta[chain.countSlots[1]] = static_cast<double>(girls->size());
            chain::PagePrinter p;
            p.pages = boysGirlsPageCount(static_cast<int>(boys->size()), static_cast<int>(girls->size()));
            p.fill = [boys, girls](int page, bool, const PageTexts& texts, PrintBuffer& buffer, ValueArray& d) {
                fillBoysGirlsPage(*boys, *girls, page, texts, buffer, d);
            };
            return p;
        };
        // The row counts, the header lines and the footer, the last-page mark, the totals.
        p.pageSlots = {c.countSlots[0], c.countSlots[1], 7, 8, 9, 10, 11, 12, 13, 14};
        return p;
    }
    if (kind == PrintKind::Formulas) {
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 4), caption, help, c.formulasTemplate,
                                    c.formulasHeader1, 14, 15, c.header2);
        p.footer = chain::footerLine(16);
        // 13 stays free: the template reads 14 to 16 from the screen.
        p.fromResults = {{5, "Lbfull1"},  {6, "Lbn1"},        {7, "Lbn2"},     {8, "Lbmean1"},
                         {9, "Lbmean2"},  {10, "Lbsd1"},      {11, "Lbsd2"},   {12, "Lbt"},
                         {17, "Label05"}, {18, "Critical05"}, {19, "Label01"}, {20, "Critical01"}};
        return p;
    }
    // Apart from the header slots 14 and 15 the numbering differs from the formulas: slot 5 holds
    // the full score there and the boys' S.D. here, so the two lists cannot be merged.
    auto p = chain::printScreen(kind, chain::screenName(c.entry, 5), caption, help, c.summaryTemplate, c.summaryHeader1,
                                14, 15, c.header2);
    // This printout's own order; line 1 (slot 21) starts as the conclusion.
    p.fromResults = {{5, "Lbsd1"},    {6, "Lbsd2"},       {7, "Lbt"},       {8, "Lbn1"},        {9, "Lbfull1"},
                     {10, "Label05"}, {11, "Critical05"}, {12, "Label01"},  {13, "Critical01"}, {16, "Lbn2"},
                     {17, "Lbmean1"}, {18, "Lbmean2"},    {19, "Lbmarker"}, {20, "Lbnote"},     {21, "Lbconclusion"}};
    p.lines = chain::summaryLines({21, 22, 23}, {21, 0, 0});
    return p;
}

}  // namespace quelt
