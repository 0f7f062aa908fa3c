/*
 * Compares a control and an experimental group on a pre-test and a post-test and prepares the
 * outcome for screen and print. computeTwoGroup runs one independent t test per occasion, looks up
 * one set of critical values for both, and derives the note and three conclusion lines from the
 * two markers. twoGroupDocument formats this through twoGroupTexts and stores the test values
 * under names ending in Pre or Post, which the formulas and summary screens of twoGroupPrint look
 * up. Texts and names come largely from one constant chain, whose paired arrays go by index.
 */
#include "methods/experimental/two_group.h"

#include <algorithm>

#include "core/format.h"

namespace quelt {
namespace {

constexpr const char* kPre = "ก่อนเรียน";
constexpr const char* kPost = "หลังเรียน";
constexpr const char* kNotComputed = "หาค่า t ไม่ได้";

const char* testName(TwoGroupTest test) { return test == TwoGroupTest::Pre ? kPre : kPost; }

// The first literal is made a std::string because two C strings cannot be added. For the pre-test
// the result is คะแนนก่อนเรียน.
TestWording wording(TwoGroupTest test) { return {std::string("คะแนน") + testName(test), "กลุ่มควบคุมและกลุ่มทดลอง"}; }

// The formulas of one test (re2gr2), by the results document's names.
std::vector<chain::ResultSlot> formulasSlots(TwoGroupTest test) {
    // These suffixes have to equal the tags twoGroupDocument appends to its cell names. One full
    // score is enough, because both groups take the same test. Slots 13 to 16 are left out since
    // the evaluation title, the headers and the footer go there.
    const std::string t = test == TwoGroupTest::Pre ? "Pre" : "Post";
    return {{5, "Lbfull1" + t}, {6, "Lbn1" + t},    {7, "Lbn2" + t},   {8, "Lbmean1" + t},
            {9, "Lbmean2" + t}, {10, "Lbsd1" + t},  {11, "Lbsd2" + t}, {12, "Lbt" + t},
            {17, "Label05"},    {18, "Critical05"}, {19, "Label01"},   {20, "Critical01"}};
}

// The summary of both tests (re2gr3).
const std::vector<chain::ResultSlot> kSummarySlots = {
    {5, "Lbfull1Pre"},    {6, "Lbfull1Post"},    {9, "Lbn1Pre"},        {10, "Lbn2Pre"},       {11, "Lbmean1Pre"},
    {12, "Lbmean2Pre"},   {13, "Lbmean1Post"},   {14, "Lbmean2Post"},   {15, "Lbsd1Pre"},      {16, "Lbsd2Pre"},
    {17, "Lbsd1Post"},    {18, "Lbsd2Post"},     {19, "LbtPre"},        {20, "LbmarkerPre"},   {21, "LbtPost"},
    {22, "LbmarkerPost"}, {23, "Lbnote"},        {24, "Label05"},       {25, "Critical05"},    {26, "Label01"},
    {27, "Critical01"},   {28, "Lbconclusion1"}, {29, "Lbconclusion2"}, {30, "Lbconclusion3"},
};

// Serves both tests. The first sample in r is the control group and the second the experimental
// group, the order in which computeTwoGroup passes them.
TwoGroupBlockTexts blockTexts(const IndependentTResult& r, std::int64_t full, const std::string& marker) {
    TwoGroupBlockTexts b;
    b.full = formatNumber(static_cast<double>(full), 4, 0);
    b.nControl = formatNumber(r.first.n, 5, 0);
    b.nExperimental = formatNumber(r.second.n, 5, 0);
    b.meanControl = formatNumber(r.first.mean, 8, 2);
    b.meanExperimental = formatNumber(r.second.mean, 8, 2);
    b.sdControl = formatNumber(r.first.sd, 8, 2);
    b.sdExperimental = formatNumber(r.second.sd, 8, 2);
    b.t = r.computed ? formatNumber(r.t, 8, 2) : std::string();
    b.marker = marker;
    return b;
}

}  // namespace

const TwoGroupChain& twoGroupChain() {
    // Index 0 and 1 mean control and experimental in grids, groupRows and groupHeaders1, but
    // pre-test and post-test in blocks, evaluations and noteLabels; the functions below rely on
    // both orders. Each grid has its own row count, Txtdata1 or Txtdata3, while both share the
    // full scores, Txtdata2 for the pre-test and Txtdata4 for the post-test.
    static const TwoGroupChain c{
        .code = 302,
        .entry =
            {
                .objectName = "fgr2_1",
                .caption = "วิจัยเชิงทดลอง / โดยใช้กลุ่มควบคุมและกลุ่มทดลอง",
                .heading = "คะแนนกลุ่มควบคุมและกลุ่มทดลอง",
                .helpTopic = "เมนู โดยใช้กลุ่มควบคุมและกลุ่มทดลอง",
                .tables = {"statistic", "prtemp1", "table_t"},
                .counts = {{"Txtdata1", "จำนวนนักเรียน กลุ่มควบคุม", "กำหนดได้ 5-10000 คน", "s2nstudent1", 5, 10000, 5, 1},
                           {"Txtdata3", "จำนวนนักเรียน กลุ่มทดลอง", "กำหนดได้ 5-10000 คน", "s2nstudent2", 5, 10000, 5, 2}},
                .fullScores = {{"Txtdata2", "คน  คะแนนเต็มก่อนเรียน", "กำหนดได้ 1-1000 คะแนน", "s2fullscore1", 1, 1000, 4,
                                3},
                               {"Txtdata4", "คน  คะแนนเต็มหลังเรียน", "กำหนดได้ 1-1000 คะแนน", "s2fullscore2", 1, 1000, 4,
                                4}},
                .grids = {{.name = "Grid1",
                           .label = "คะแนน กลุ่มควบคุม",
                           .table = "stat2gr1",
                           .count = "Txtdata1",
                           .columns = {chain::scoreColumn("ก่อนเรียน", "pre", "Txtdata2"),
                                       chain::scoreColumn("หลังเรียน", "pos", "Txtdata4")}},
                          {.name = "Grid2",
                           .label = "คะแนน กลุ่มทดลอง",
                           .table = "stat2gr2",
                           .count = "Txtdata3",
                           .columns = {chain::scoreColumn("ก่อนเรียน", "pre", "Txtdata2"),
                                       chain::scoreColumn("หลังเรียน", "pos", "Txtdata4")}}},
            },
        .resultsTitle = "แสดง / พิมพ์ ค่าสถิติ",
        .columnHeads = {"ตัวแปร", "จำนวนนักเรียน (N)", "คะแนนเต็ม (n)", results::kMean, "S.D.", "t"},
        .blocks = {"ก่อนเรียน", "หลังเรียน"},
        .groupRows = {"กลุ่มควบคุม", "กลุ่มทดลอง"},
        .noteHeading = "หมายเหตุ",
        .conclusionHeading = "สรุป",
        .printTable = {"Cd1", "พิมพ์ตาราง F6", "F6"},
        .printPre = {"cd2", "พิมพ์ค่าสถิติก่อนเรียน F7", "F7"},
        .printPost = {"cd3", "พิมพ์ค่าสถิติหลังเรียน F8", "F8"},
        .printSummary = {"cd4", "พิมพ์สรุป F9", "F9"},
        .end = {"cd5", "จบ Esc", "Esc"},
        .tableTemplate = "re2gr1",
        .formulasTemplate = "re2gr2",
        .summaryTemplate = "re2gr3",
        .header2 = "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015",
        .groupsLabel = "ต้องการพิมพ์ตารางของ",
        .groupHeaders1 = {"ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มควบคุม",
                          "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มทดลอง"},
        .countSlot = 5,
        .formulasHeader1Prefix = "สูตรสถิติและการหาค่าสถิติ ",
        .evaluations = {"การประเมินผลก่อนเรียน", "การประเมินผลหลังเรียน"},
        .summaryHeader1 = "ตารางแสดง ผลการเปรียบเทียบผลสัมฤทธิ์ทางการเรียน กลุ่มควบคุมและกลุ่มทดลอง",
        .noteLabels = {"ก่อนเรียน ", "หลังเรียน "},
    };
    return c;
}

std::string verdictText(const std::string& marker) {
    const std::string note = noteFor(marker);
    return note.empty() ? std::string(kNotComputed) : note;
}

std::string twoGroupNote(const std::string& markerPre, const std::string& markerPost) {
    const auto& labels = twoGroupChain().noteLabels;
    // Each label already ends in a blank, so its verdict follows directly; the eight blanks keep
    // the two halves apart on the one line.
    return labels[0] + verdictText(markerPre) + std::string(8, ' ') + labels[1] + verdictText(markerPost);
}

std::string twoGroupConclusion(TwoGroupTest test, const std::string& marker) {
    const bool pre = test == TwoGroupTest::Pre;
    if (marker == kMarker01)
        return pre ? "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01"
                   : "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01";
    if (marker == kMarker05)
        return pre ? "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05"
                   : "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05";
    if (marker == kMarkerNS)
        return pre ? "1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม และ กลุ่มทดลอง ไม่แตกต่างกัน"
                   : "2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม และ กลุ่มทดลอง ไม่แตกต่างกัน";
    return std::string(pre ? "1. " : "2. ") + "หาค่า t " + testName(test) + "ไม่ได้ เพราะนักเรียนทุกคนในแต่ละกลุ่มได้คะแนน" +
           testName(test) + "เท่ากัน";
}

std::string twoGroupConclusion3(const std::string& markerPre, const std::string& markerPost, double controlPostMean,
                                double experimentalPostMean) {
    // Tested before the check for missing markers, so a pre-test of ** ends here even when the
    // post-test t was not computed.
    if (markerPre == kMarker01 || markerPre == kMarker05)
        return "3. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุมและกลุ่มทดลอง แตกต่างกัน ไม่ควรทดลองต่อ";
    // Past this line the pre-test is known to be NS and the post-test to have one of the three
    // markers.
    if (markerPre != kMarkerNS || (markerPost != kMarkerNS && markerPost != kMarker01 && markerPost != kMarker05))
        return "3. สรุปผลการเปรียบเทียบไม่ได้ เพราะหาค่า t ไม่ได้";
    if (markerPost == kMarkerNS) return "3. ผลสัมฤทธิ์ของกลุ่มควบคุมและกลุ่มทดลอง ไม่แตกต่างกัน";
    // Reached only with a significant post-test. The means are compared unrounded: 15.001 and
    // 15.004 both print as 15.00, yet the experimental group is named as higher. An exact tie
    // would also fall through to the experimental group.
    if (controlPostMean > experimentalPostMean) return "3. ผลสัมฤทธิ์ของกลุ่มควบคุม สูงกว่า กลุ่มทดลอง";
    return "3. ผลสัมฤทธิ์ของกลุ่มทดลอง สูงกว่า กลุ่มควบคุม";
}

// The pre-test's df picks the critical values for both tests, which presumes that each group has
// as many post-test scores as pre-test scores.
TwoGroupResults computeTwoGroup(const TwoTestScores& control, const TwoTestScores& experimental, std::int64_t fullPre,
                                std::int64_t fullPost, Table& tableT) {
    TwoGroupResults r;
    r.fullPre = fullPre;
    r.fullPost = fullPost;
    // Control goes first and experimental second, so SecondMinusFirst makes t positive when the
    // experimental group scores higher: means of 14 and 16 give a difference of +2.
    r.pre =
        computeIndependentT(control.pre, experimental.pre, Difference::SecondMinusFirst, wording(TwoGroupTest::Pre));
    r.post =
        computeIndependentT(control.post, experimental.post, Difference::SecondMinusFirst, wording(TwoGroupTest::Post));
    // Fewer than two students in a group has been reported already; do not report df too.
    r.critical = lookupCritical(tableT, std::max(r.pre.df, 1), Tail::Two);
    // An uncomputed t leaves its marker empty, and the note and conclusion functions below read
    // the empty text as not computed.
    r.markerPre = r.pre.computed ? decideTwoTailed(r.pre.t, r.critical) : std::string();
    r.markerPost = r.post.computed ? decideTwoTailed(r.post.t, r.critical) : std::string();
    r.note = twoGroupNote(r.markerPre, r.markerPost);
    r.conclusion = {twoGroupConclusion(TwoGroupTest::Pre, r.markerPre),
                    twoGroupConclusion(TwoGroupTest::Post, r.markerPost),
                    twoGroupConclusion3(r.markerPre, r.markerPost, r.post.first.mean, r.post.second.mean)};
    return r;
}

TwoGroupTexts twoGroupTexts(const TwoGroupResults& r) {
    TwoGroupTexts s;
    s.pre = blockTexts(r.pre, r.fullPre, r.markerPre);
    s.post = blockTexts(r.post, r.fullPost, r.markerPost);
    s.label05 = r.critical.label05;
    s.value05 = r.critical.text05;
    s.label01 = r.critical.label01;
    s.value01 = r.critical.text01;
    s.criticalLine = criticalLine(r.critical);
    s.note = r.note;
    s.conclusion = r.conclusion;
    return s;
}

const DataTableLayout& twoGroupLayout() {
    static const DataTableLayout layout{
        .fields = {"idno", "pre", "pos"},
        .cells =
            [](const std::vector<std::int64_t>& r) {
                // The five values, the five widths and the totals slots from 10 on follow one
                // order. The row {12, 8, 11} gives 12, 8, 64, 11, 121. Seven positions hold the
                // square of the highest full score, 1000 × 1000 = 1000000.
                const std::int64_t x = r[1], y = r[2];
                return std::vector<std::int64_t>{r[0], x, x * x, y, y * y};
            },
        .widths = {5, 4, 7, 4, 7},
        .perPage = 25,
        .header1Slot = 7,
        .header2Slot = 8,
        .footerSlot = 9,
        .lastPageSlot = 6,
        .totalsFirstSlot = 10,
    };
    return layout;
}

void fillTwoGroupPage(const std::vector<std::vector<std::int64_t>>& rows, int page, const PageTexts& texts,
                      PrintBuffer& buffer, ValueArray& dta) {
    // Counts all rows of the group, not those on this page, and is set again for every page. With
    // 27 rows at 25 a page, both pages get 27.
    dta[twoGroupChain().countSlot] = static_cast<double>(rows.size());
    fillDataPage(twoGroupLayout(), rows, page, texts, buffer, dta);
}

// `test` matters only for the formulas; the data table offers both groups and the summary covers
// both tests.
chain::PrintScreen twoGroupPrint(chain::PrintKind kind, TwoGroupTest test) {
    using chain::PrintKind;
    const TwoGroupChain& c = twoGroupChain();
    if (kind == PrintKind::DataTable) {
        const DataTableLayout& layout = twoGroupLayout();
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 3), c.entry.caption, c.entry.helpTopic,
                                    c.tableTemplate, {}, layout.header1Slot, layout.header2Slot, c.header2);
        p.footer = chain::footerLine(layout.footerSlot);
        p.groupsLabel = c.groupsLabel;
        // One option per group, its pages read from the grid at the same index. Each group brings
        // its own first header line, so printScreen above is given an empty one.
        for (size_t i = 0; i < c.groupHeaders1.size(); ++i)
            p.groups.push_back(
                {c.groupRows[i],
                 chain::rowsPages(
                     c.entry.grids.at(i).table, twoGroupLayout().fields, twoGroupLayout().perPage, c.countSlot,
                     [](const std::vector<std::vector<std::int64_t>>& rows, int page, bool, const PageTexts& texts,
                        PrintBuffer& buffer, ValueArray& d) { fillTwoGroupPage(rows, page, texts, buffer, d); }),
                 c.groupHeaders1[i]});
        p.pageSlots = chain::layoutSlots(twoGroupLayout());
        return p;
    }
    if (kind == PrintKind::Formulas) {
        // Used twice: after the prefix in the first header line, and as fixed text for slot 13, as
        // it is not among the document's named values.
        const std::string& evaluation = c.evaluations[test == TwoGroupTest::Pre ? 0 : 1];
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 4), c.entry.caption, c.entry.helpTopic,
                                    c.formulasTemplate, c.formulasHeader1Prefix + evaluation, 14, 15, c.header2);
        p.footer = chain::footerLine(16);
        p.fromResults = formulasSlots(test);
        p.fixedSlots = {{13, evaluation}};
        return p;
    }
    auto p = chain::printScreen(kind, chain::screenName(c.entry, 5), c.entry.caption, c.entry.helpTopic,
                                c.summaryTemplate, c.summaryHeader1, 31, 32, c.header2);
    // The lines use the same slots that kSummarySlots fills from the three conclusions, so each
    // starts as its conclusion and its typed text goes to that slot.
    p.lines = chain::summaryLines({28, 29, 30}, {28, 29, 30});
    p.fromResults = kSummarySlots;
    return p;
}

results::Document twoGroupDocument(const TwoGroupResults& r) {
    using results::marker;
    using results::value;
    const TwoGroupChain& c = twoGroupChain();
    const TwoGroupTexts s = twoGroupTexts(r);
    results::Document d = results::document(c.entry, c.resultsTitle);
    std::vector<results::Heading> heads;
    for (const std::string& h : c.columnHeads) heads.push_back({h});
    results::Table& t = d.table(heads);
    for (size_t b = 0; b < 2; ++b) {
        const TwoGroupBlockTexts& x = b == 0 ? s.pre : s.post;
        const std::string tag = b == 0 ? "Pre" : "Post";
        t.rows.push_back({c.blocks[b], {}});
        t.rows.push_back({c.groupRows[0],
                          {value("Lbn1" + tag, x.nControl, 5), value("Lbfull1" + tag, x.full, 4),
                           value("Lbmean1" + tag, x.meanControl, 8), value("Lbsd1" + tag, x.sdControl, 8),
                           value("Lbt" + tag, x.t, 8), marker("Lbmarker" + tag, x.marker)}});
        // No t or marker here: the one test that covers both groups is shown in the control row.
        t.rows.push_back({c.groupRows[1],
                          {value("Lbn2" + tag, x.nExperimental, 5), value("Lbfull2" + tag, x.full, 4),
                           value("Lbmean2" + tag, x.meanExperimental, 8), value("Lbsd2" + tag, x.sdExperimental, 8)}});
    }
    d.sentence("Lbcritical", s.criticalLine);
    d.captionLine(c.noteHeading);
    d.sentence("Lbnote", s.note);
    d.captionLine(c.conclusionHeading);
    for (size_t i = 0; i < 3; ++i) d.sentence("Lbconclusion" + std::to_string(i + 1), s.conclusion[i]);

    // These have no cell of their own on the screen; formulasSlots and kSummarySlots look them up
    // by these names.
    d.hand("Label05", s.label05);
    d.hand("Critical05", s.value05);
    d.hand("Label01", s.label01);
    d.hand("Critical01", s.value01);

    using chain::PrintKind;
    // kind and test are captured by value because the inner lambda outlives this call. The test
    // passed for the data table and the summary has no effect.
    auto print = [](PrintKind kind, TwoGroupTest test) { return [kind, test] { return twoGroupPrint(kind, test); }; };
    d.buttons = {
        {c.printTable, print(PrintKind::DataTable, TwoGroupTest::Pre)},
        {c.printPre, print(PrintKind::Formulas, TwoGroupTest::Pre)},
        {c.printPost, print(PrintKind::Formulas, TwoGroupTest::Post)},
        {c.printSummary, print(PrintKind::Summary, TwoGroupTest::Pre)},
        {c.end, {}},
    };
    // A test whose t could not be computed has no formulas to print; the summary needs
    // both. Its conclusion line says why; the core words the note and line 3 likewise.
    if (!r.pre.computed)
        d.notComputed(s.conclusion[0], "Lbconclusion1", {"LbtPre", "LbmarkerPre"},
                      {c.printPre.name, c.printSummary.name});
    // Checked apart from the pre-test, since one t can be missing without the other. When both
    // are, the summary button is named in both calls.
    if (!r.post.computed)
        d.notComputed(s.conclusion[1], "Lbconclusion2", {"LbtPost", "LbmarkerPost"},
                      {c.printPost.name, c.printSummary.name});
    std::vector<further::IndependentTest> tests;
    for (size_t b = 0; b < 2; ++b) {
        // Takes the same direction as computeTwoGroup, so the sign of the difference means the
        // same in both places. Label and tag then tell the two tests apart.
        further::IndependentTest t =
            furtherTest(b == 0 ? r.pre : r.post, Difference::SecondMinusFirst, s.conclusion[b]);
        t.label = c.blocks[b];
        t.tag = b == 0 ? "Pre" : "Post";
        tests.push_back(t);
    }
    // The label reads experimental minus control to go with SecondMinusFirst; if that direction
    // changes, the order of the two names has to change too.
    further::addIndependentBlock(d, {c.entry.caption, further::kCaption + " " + c.entry.heading}, Tail::Two, tests,
                                 c.groupRows[1] + " − " + c.groupRows[0]);
    return d;
}

}  // namespace quelt
