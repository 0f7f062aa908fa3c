/*
 * Takes a paired pre-test and post-test comparison from raw scores to screen and print. Two
 * constant chains supply entry fields, table names and Thai texts; computeSingleGroup turns the
 * two score columns into t, critical values, marker, note and conclusion. singleGroupDocument
 * formats these through singleGroupTexts and stores them under names. The formulas and summary
 * screens of singleGroupPrint fetch values by those names, so a renamed cell has to be renamed in
 * the slot tables too.
 */
#include "methods/experimental/single_group.h"

#include "core/format.h"
#include "data/critical_t.h"

namespace quelt {

// Whatever is not one of the two significance markers gets the text for no difference, the empty
// marker included. A caller therefore has to rule out an uncomputed t first, as computeSingleGroup
// does.
const std::string& SingleGroupChain::conclusionFor(const std::string& marker) const {
    if (marker == kMarker01) return conclusion01;
    if (marker == kMarker05) return conclusion05;
    return conclusionNS;
}

namespace {

// What both configurations share but their settings and their table.
chain::NumberField students(std::string setting) {
    // The limits 5 and 10000 are repeated as text in the tooltip, so both have to change together;
    // the same holds for `high` in full().
    return {"Txtdata1", "จำนวนนักเรียน", "กำหนดได้ 5-10000 คน", std::move(setting), 5, 10000, 5, 1};
}
chain::NumberField full(std::string tooltip, std::string setting, int high) {
    return {"Txtdata2", "คน  คะแนนเต็มก่อนเรียนและหลังเรียน", std::move(tooltip), std::move(setting), 1, high, 4, 2};
}
// Both columns refer to the one full-score field, since the two tests share a full score. The keys
// pre and pos are the field names singleGroupLayout reads.
chain::Grid scores(std::string table) {
    return {.table = std::move(table),
            .count = "Txtdata1",
            .columns = {chain::scoreColumn("คะแนนก่อนเรียน", "pre", "Txtdata2"),
                        chain::scoreColumn("คะแนนหลังเรียน", "pos", "Txtdata2")}};
}

}  // namespace

const SingleGroupChain& singleGroupChain() {
    static const SingleGroupChain c{
        .code = 301,
        .entry = {.objectName = "fgr1_1",
                  .caption = "วิจัยเชิงทดลอง / โดยใช้กลุ่มเดียว",
                  .heading = "คะแนนก่อนเรียนและหลังเรียน",
                  .helpTopic = "เมนู โดยใช้กลุ่มทดลอง 1 กลุ่ม",
                  .tables = {"statistic", "prtemp1", "table_t"},
                  .counts = {students("s1nstudent")},
                  .fullScores = {full("กำหนดได้ 1-1000 คะแนน", "s1fullscore", 1000)},
                  .grids = {scores("stat1gr")}},
        .tableHeader1 = "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน",
        .formulasHeader1 = "สูตรสถิติและการหาค่าสถิติ",
        .summaryHeader1 = "ตารางแสดง ผลการเปรียบเทียบผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน",
        .conclusion01 = "ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
        .conclusion05 = "ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
        .conclusionNS = "ผลสัมฤทธิ์ทางการเรียนหลังเรียนและก่อนเรียน ไม่แตกต่างกัน",
    };
    return c;
}

const SingleGroupChain& attitudeChain() {
    // Settings names and score table differ from those of the other chain, which keeps the inputs
    // of the two apart. The full score stops at 500 instead of 1000.
    static const SingleGroupChain c{
        .code = 403,
        .entry = {.objectName = "fbe_1",
                  .caption = "เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน) รายฉบับ",
                  .heading = "คะแนนรวมก่อนเรียนและหลังเรียนจากแบบสอบถาม",
                  .helpTopic = "เมนู เปรียบเทียบตัวแปรต้น 2 ตัวแปร(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)รายฉบับ",
                  .tables = {"statistic", "prtemp1", "table_t"},
                  .counts = {students("befinstudent")},
                  .fullScores = {full("กำหนดได้ 1-500 คะแนน", "befifullscore", 500)},
                  .grids = {scores("befi")}},
        .tableHeader1 = "ตารางแสดง ข้อมูลแสดงเจตคติก่อนเรียนและหลังเรียน",
        .formulasHeader1 = "สูตรสถิติและการหาค่าสถิติ",
        .summaryHeader1 = "ตารางแสดง ผลการเปรียบเทียบเจตคติก่อนเรียนและหลังเรียน",
        .conclusion01 = "เจตคติหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01",
        .conclusion05 = "เจตคติหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05",
        .conclusionNS = "เจตคติหลังเรียนและก่อนเรียน ไม่แตกต่างกัน",
    };
    return c;
}

// The lambda has to return as many values as there are widths, seven here, in the same order. The
// widths fit a full score of 1000: its square 1000000 has seven digits, and D can be -1000, five
// characters.
const DataTableLayout& singleGroupLayout() {
    static const DataTableLayout layout{
        {"idno", "pre", "pos"},
        [](const std::vector<std::int64_t>& r) {
            // D is post-test minus pre-test, so a gain is positive. The row {3, 12, 15} gives 3,
            // 12, 144, 15, 225, 3, 9.
            const std::int64_t x1 = r[1], x2 = r[2], d = x2 - x1;
            return std::vector<std::int64_t>{r[0], x1, x1 * x1, x2, x2 * x2, d, d * d};
        },
        {5, 4, 7, 4, 7, 5, 7},
        25,
        single_group_slot::TableHeader1,
        single_group_slot::TableHeader2,
        single_group_slot::TableFooter,
        single_group_slot::LastPage,
        single_group_slot::Totals,
    };
    return layout;
}

SingleGroupResults computeSingleGroup(const SingleGroupChain& c, const std::vector<std::int64_t>& pre,
                                      const std::vector<std::int64_t>& pos, std::int64_t full, Table& tableT) {
    SingleGroupResults r;
    r.full = full;
    r.t = computeDependentT(pre, pos);
    // The lookup runs even when t was not computed; raising df to at least 1 keeps 0 or less out
    // of it. One-tailed fits the conclusions, whose significant texts claim only that the
    // post-test is higher.
    r.critical = lookupCritical(tableT, std::max(r.t.df, 1), Tail::One);
    r.marker = r.t.computed ? decideOneTailed(r.t.t, r.critical) : std::string();
    // Without a t its reason takes the place of the conclusion, because conclusionFor would answer
    // the empty marker with the text for no difference.
    r.conclusion = r.t.computed ? c.conclusionFor(r.marker) : r.t.why;
    r.note = noteFor(r.marker);
    return r;
}

SingleGroupTexts singleGroupTexts(const SingleGroupResults& r) {
    SingleGroupTexts s;
    s.full = formatNumber(static_cast<double>(r.full), 4, 0);
    s.n = formatNumber(r.t.n, 5, 0);
    s.mean1 = formatNumber(r.t.mean1, 8, 2);
    s.mean2 = formatNumber(r.t.mean2, 8, 2);
    s.sd1 = formatNumber(r.t.sd1, 8, 2);
    s.sd2 = formatNumber(r.t.sd2, 8, 2);
    // Left empty so that the cell does not show a number that was never worked out.
    s.t = r.t.computed ? formatNumber(r.t.t, 8, 2) : std::string();
    s.marker = r.marker;
    s.criticalLine = criticalLine(r.critical);
    s.note = r.note;
    s.conclusion = r.conclusion;
    return s;
}

namespace {

// What the formulas print (re1gr2) and the summary adds (re1gr3), by the results
// document's names.
const std::vector<chain::ResultSlot> kStatisticsSlots = {
    {3, "Lbmean1"},     {4, "Lbmean2"}, {5, "Lbsd1"},    {6, "Lbsd2"},       {7, "Lbt"},
    {8, "Lbn1"},        {9, "Lbfull1"}, {10, "Label05"}, {11, "Critical05"}, {12, "Label01"},
    {13, "Critical01"}, {17, "SumD"},   {18, "SumDSq"},
};
// Slot 21 is also where the summary's first typed line goes, so that line starts out as the
// conclusion.
const std::vector<chain::ResultSlot> kSummarySlots = {{19, "Lbmarker"}, {20, "Lbnote"}, {21, "Lbconclusion"}};

}  // namespace

// Any kind other than the data table and the formulas ends in the summary branch. Only the data
// table reads the score table.
chain::PrintScreen singleGroupPrint(const SingleGroupChain& c, chain::PrintKind kind) {
    namespace s = single_group_slot;
    using chain::PrintKind;
    const chain::Entry& e = c.entry;
    if (kind == PrintKind::DataTable) {
        auto p = chain::printScreen(kind, chain::screenName(e, 3), e.caption, e.helpTopic, "re1gr1", c.tableHeader1,
                                    s::TableHeader1, s::TableHeader2);
        p.footer = chain::footerLine(s::TableFooter);
        p.pages = chain::tablePages(e.grids.at(0).table, singleGroupLayout(), s::TableRows);
        p.pageSlots = chain::layoutSlots(singleGroupLayout());
        return p;
    }
    if (kind == PrintKind::Formulas) {
        auto p = chain::printScreen(kind, chain::screenName(e, 4), e.caption, e.helpTopic, "re1gr2", c.formulasHeader1,
                                    s::Header1, s::Header2);
        p.footer = chain::footerLine(s::FormulasFooter);
        p.fromResults = kStatisticsSlots;
        return p;
    }
    auto p = chain::printScreen(kind, chain::screenName(e, 5), e.caption, e.helpTopic, "re1gr3", c.summaryHeader1,
                                s::Header1, s::Header2);
    // Only the first of the three lines is given a slot to start from; the other two get 0.
    p.lines = chain::summaryLines({s::Summary1, s::Summary2, s::Summary3}, {s::Conclusion, 0, 0});
    p.fromResults = kStatisticsSlots;
    // Appends to this screen's own copy: the shared statistics list keeps its 13 entries while the
    // summary ends up with 16.
    p.fromResults.insert(p.fromResults.end(), kSummarySlots.begin(), kSummarySlots.end());
    return p;
}

}  // namespace quelt

namespace quelt {

results::Document singleGroupDocument(const SingleGroupChain& c, const SingleGroupResults& r) {
    using results::marker;
    using results::value;
    const SingleGroupTexts s = singleGroupTexts(r);
    results::Document d = results::document(c.entry);
    results::Table& t = d.table({{"ตัวแปร"}, {"คะแนนเต็ม (n)"}, {"จำนวนนักเรียน (N)"}, {results::kMean}, {"S.D."}, {"t"}});
    // t and marker stand in the pre-test row only, because one test covers both rows.
    t.rows = {
        {"ก่อนเรียน",
         {value("Lbfull1", s.full, 4), value("Lbn1", s.n, 5), value("Lbmean1", s.mean1, 8), value("Lbsd1", s.sd1, 8),
          value("Lbt", s.t, 8), marker("Lbmarker", s.marker)}},
        {"หลังเรียน",
         {value("Lbfull2", s.full, 4), value("Lbn2", s.n, 5), value("Lbmean2", s.mean2, 8), value("Lbsd2", s.sd2, 8)}}};
    d.captionLine("หมายเหตุ");
    d.sentence("Lbnote", s.note);
    d.sentence("Lbcritical", s.criticalLine);
    d.captionLine("สรุป");
    d.sentence("Lbconclusion", s.conclusion);

    d.hand("SumD", formatTotal(static_cast<double>(r.t.sumD)));
    d.hand("SumDSq", formatTotal(static_cast<double>(r.t.sumDSq)));
    d.hand("Label05", r.critical.label05);
    d.hand("Critical05", r.critical.text05);
    d.hand("Label01", r.critical.label01);
    d.hand("Critical01", r.critical.text01);
    d.opening = {{17, "SumD"}, {18, "SumDSq"}};

    using chain::PrintKind;
    // The inner lambda runs later and still refers to c, so the chain has to outlive the document.
    // The two chains above do, being function-local statics.
    auto print = [&c](PrintKind kind) { return [&c, kind] { return singleGroupPrint(c, kind); }; };
    d.buttons = {
        {{"Cd1", "พิมพ์ตาราง F7", "F7"}, print(PrintKind::DataTable)},
        {{"Cd2", "พิมพ์ค่าสถิติ F8", "F8"}, print(PrintKind::Formulas)},
        {{"Cd3", "พิมพ์สรุป F9", "F9"}, print(PrintKind::Summary)},
        {{"Cd4", "จบ Esc", "Esc"}, {}},
    };
    // Cd1 is not in the list, since the data table needs the scores and not t.
    if (!r.t.computed) d.notComputed(s.conclusion, "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"}, {"Cd2", "Cd3"});
    // The label reads post-test minus pre-test, the same direction as D in the data table.
    further::addPairedBlock(d, {c.entry.caption, further::kCaption + " " + c.entry.heading}, Tail::One,
                            furtherTest(r.t), "หลังเรียน − ก่อนเรียน");
    return d;
}

}  // namespace quelt
