/*
 * Turns a finished item analysis into what the user sees and prints, for both the 0/1 test and the
 * rating questionnaire. analyseItems runs the analysis and formats it as an AnalysisShown;
 * itemAnalysisDocument lays that out, hands over the summary's values by name and attaches the
 * print buttons, whose screens share ownership of the same analysis. The printed item table is
 * formatted from the analysis page by page, while the printed summary picks its values out of the
 * results document by name. The two chain singletons supply the texts and settings, and the
 * address of the one passed decides which analysis runs.
 */
#include "methods/validity_reliability/item_analysis_chain.h"

#include <algorithm>
#include <type_traits>

#include "core/format.h"
#include "core/further_values.h"

namespace quelt {
namespace {

namespace s = item_analysis_slot;

// Formatted at width 8 first, then stripped of its padding, because the result goes into running
// text and summary slots rather than aligned columns.
std::string twoDecimals(double v) { return trimmed(formatNumber(v, 8, 2)); }
// The detour through double loses nothing here: with the entry's limits of 1000 rows and 100 items
// rated up to 5, the largest ΣX² is 1000 × 500² = 250,000,000, far below 2^53.
std::string whole(std::int64_t v) { return formatTotal(static_cast<double>(v)); }

// "ได้แก่ ข้อ 1, 2, 5", or `none` when no item is picked.
template <class Item>
std::string itemList(const std::vector<Item>& items, bool (*pick)(const Item&), const std::string& none) {
    // Holds only the numbers until the end, so that its being empty tells both that no comma is
    // due yet and that no item was picked; the Thai lead-in is therefore added last.
    std::string out;
    for (const Item& i : items)
        if (pick(i)) out += (out.empty() ? "" : ", ") + std::to_string(i.item);
    return out.empty() ? none : "ได้แก่ ข้อ " + out;
}

// Named functions because itemList takes a plain function pointer. They only read flags the
// analysis has already set, so no limit is applied a second time to a rounded value.
bool testUsable(const TestItem& t) { return t.usable; }
bool scaleUsable(const ScaleItem& i) { return i.usable; }
bool raises(const ScaleItem& i) { return i.raisesAlpha; }
bool negative(const ScaleItem& i) { return i.negative; }

// The space is added only with a list, so a sentence without items has no trailing blank.
std::string withList(const std::string& sentence, const std::string& list) {
    return list.empty() ? sentence : sentence + " " + list;
}

// Formats one page of items with `line` and reports through `notComputed` whether an item on that
// page has a value shown as "-". The flag is reset on entry, so it speaks for this page alone and
// not for the whole table.
template <class Item>
std::vector<std::string> pageLines(const std::vector<Item>& items, int page, std::string (*line)(const Item&),
                                   bool& notComputed, bool (*anyMissing)(const Item&)) {
    std::vector<std::string> lines;
    notComputed = false;
    // A page below 1 is treated as page 1. With 60 items, page 3 starts at index 50 and yields ten
    // lines; a page past the end yields none.
    const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * kItemAnalysisPerPage;
    for (size_t k = first; k < first + kItemAnalysisPerPage && k < items.size(); ++k) {
        lines.push_back(line(items[k]));
        notComputed = notComputed || anyMissing(items[k]);
    }
    return lines;
}

// Fills the slots both item tables have in common. GroupSize and ReverseNote belong to one kind
// each and are set by the two fill functions; a slot added here must also be added to
// kItemPageSlots.
void pageSlots(const PageTexts& texts, int n, int k, bool notComputed, ValueArray& dta) {
    dta[s::Header1] = trimmed(texts.header1);
    dta[s::Header2] = trimmed(texts.header2);
    dta[s::Footer] = trimmed(texts.footer);
    dta[s::TableStudents] = static_cast<double>(n);
    dta[s::TableItems] = static_cast<double>(k);
    dta[s::NotComputedMark] = notComputed ? 1.0 : 0.0;
}

// The slots each item-table page fills: the test's also the group size, the
// questionnaire's the note on the items to score in reverse.
const std::vector<int> kItemPageSlots = {s::Header1,       s::Header2,    s::Footer,
                                         s::TableStudents, s::TableItems, s::NotComputedMark};

// What the summary takes from the results document; the questionnaire's also the items
// that raise alpha and the note on the items to score in reverse.
const std::vector<chain::ResultSlot> kSummarySlots = {
    {s::K, "K"},
    {s::N, "N"},
    {s::SumX, "SumX"},
    {s::SumXSq, "SumXSq"},
    {s::Variance, "Variance"},
    {s::SumItemVariance, "SumItemVariance"},
    {s::Coefficient, "Lbcoef"},
    {s::Verdict, "Lbverdict"},
    {s::UsableCount, "UsableCount"},
    {s::UsableList, "UsableList"},
};

// Covers the values from the groups and those over all students, since either kind can print as
// "-" and then needs the explaining note.
bool testMissing(const TestItem& t) { return !t.p.computed || !t.r.computed || !t.pAll.computed || !t.rpb.computed; }
bool scaleMissing(const ScaleItem& i) { return !i.itemTotal.computed || !i.alphaIfDeleted.computed; }

// The grid of the answers: a row per student (T1), a column a1..a100 per item (T2), each
// answer outside low..high becoming `replacement`, a new row's answers `newRow`.
chain::Grid answers(std::string table, std::int64_t low, std::int64_t high, std::int64_t replacement,
                    std::int64_t newRow) {
    // The replacement and the new-row value are separate settings, though each configuration gives
    // them the same number: 0 for the test, so an unusable answer counts as wrong, and 3 for the
    // questionnaire, the middle of 1 to 5.
    const chain::Column answer{.low = low, .high = high, .replacement = replacement, .newRow = newRow, .width = 3};
    // "T1" and "T2" must match the names of the two `counts` fields in the chain's entry, which
    // give the number of rows and of answer columns.
    return {.table = std::move(table), .count = "T1", .series = {"T2", kAnswerFields, "a", "ข้อ ", answer}};
}

}  // namespace

// Built once, on the first call, and returned by reference. analyseItems compares addresses with
// this object, so callers must pass the reference on and not a copy. The order of `itemHeaders` is
// the order in which testShown builds its rows, and `numberColumns` counts the leading headers
// that hold numbers: 7 here, up to "r (ทุกคน)". `reverse` and `reverseNote` are left unset because
// a test has no items to score in reverse.
const ItemAnalysisChain& testAnalysisChain() {
    static const ItemAnalysisChain c{
        .code = 207,
        .menuEntry = "วิเคราะห์ข้อสอบรายข้อ (ความยากง่าย อำนาจจำแนก KR-20)",
        .entry = {.objectName = "fkr20_1",
                  .caption = "ประสิทธิภาพแบบทดสอบ / วิเคราะห์ข้อสอบรายข้อ และความเชื่อมั่น KR-20",
                  .heading = "ผลการตอบข้อสอบรายข้อ (ตอบถูก 1 ตอบผิด 0)",
                  .helpTopic = "เมนู วิเคราะห์ข้อสอบรายข้อ (KR-20)",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {{"T1", "จำนวนนักเรียน", "กำหนดได้ 5-1000 คน", "nkr20", 5, 1000, 4, s::Students},
                             {"T2", "จำนวนข้อสอบ", "กำหนดได้ 5-100 ข้อ", "itemkr20", 5, 100, 3, s::Items}},
                  .grids = {answers("kr20", 0, 1, 0, 0)}},
        .itemHeaders = {"ข้อที่", "H", "L", "p", "r", "p (ทุกคน)", "r (ทุกคน)", "ความยากง่าย", "อำนาจจำแนก", "สรุป"},
        .numberColumns = 7,
        .coefficientLine = "ค่าความเชื่อมั่น โดยใช้วิธีของ คูเดอร์ริชาร์ดสัน สูตร KR-20  มีค่าดังนี้",
        .coefficientSymbol = "r",
        .coefficientSubscript = "tt",
        .notComputedNote = "เครื่องหมาย - แทนค่าที่หาไม่ได้ เพราะทุกคนตอบข้อนั้นเหมือนกัน หรือทุกคนได้คะแนนรวมเท่ากัน",
        .columnsNote =
            "p และ r มาจากกลุ่มสูงและกลุ่มต่ำ ใช้สรุปว่าข้อนั้นใช้ได้หรือไม่ ส่วน p (ทุกคน) "
            "คือสัดส่วนผู้ตอบถูกจากนักเรียนทุกคน (ค่า p ในสูตร KR-20) และ r (ทุกคน) "
            "คือสหสัมพันธ์พอยต์ไบซีเรียลระหว่างคะแนนข้อนั้นกับคะแนนรวม จากนักเรียนทุกคน",
        .printItems = {"Cd1", "พิมพ์ตารางรายข้อ F8", "F8"},
        .printSummary = {"Cd2", "พิมพ์ค่าสถิติและสรุป F9", "F9"},
        .itemsHeader1 = "ตารางแสดง ค่าความยากง่าย (p) และค่าอำนาจจำแนก (r) ของข้อสอบรายข้อ",
        .itemsHeader2 = "โดยใช้กลุ่มสูงและกลุ่มต่ำ 27%",
        .itemsTemplate = "rekr201",
        .summaryHeader1 = "สูตรสถิติหาความเชื่อมั่นเครื่องมือ",
        .summaryHeader2 = "โดยใช้สูตรของ คูเดอร์ริชาร์ดสัน (KR-20)",
        .summaryTemplate = "rekr202",
        .verdicts = {"ค่าความเชื่อมั่นตามสูตร KR-20 มีค่าต่ำ แสดงว่า เครื่องมือ มีความเชื่อมั่นต่ำ",
                     "ค่าความเชื่อมั่นตามสูตร KR-20 มีค่าค่อนข้างสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นค่อนข้างสูง",
                     "ค่าความเชื่อมั่นตามสูตร KR-20 มีค่าสูง แสดงว่า เครื่องมือ มีความเชื่อมั่นสูง"},
        .usable = "ใช้ได้",
        .notUsable = "ปรับปรุง",
    };
    return c;
}

// Same construction as the test's chain, with six headers in the order scaleShown fills them. No
// `columnsNote` is set, and scaleShown shows none. The 6 in `reverseNote` is tied to the range 1
// to 5 given to the grid: 6 − answer turns 1 into 5 and leaves 3 at 3, so a different range needs
// a different number in that text.
const ItemAnalysisChain& scaleAnalysisChain() {
    static const ItemAnalysisChain c{
        .code = 208,
        .menuEntry = "สัมประสิทธิ์แอลฟาของครอนบาค (แบบสอบถาม)",
        .entry = {.objectName = "falpha_1",
                  .caption = "ความเชื่อมั่น / สัมประสิทธิ์แอลฟาของครอนบาค (แบบสอบถาม)",
                  .heading = "คำตอบแบบสอบถามรายข้อ (ระดับ 1 ถึง 5)",
                  .helpTopic = "เมนู สัมประสิทธิ์แอลฟาของครอนบาค",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {{"T1", "จำนวนผู้ตอบ", "กำหนดได้ 5-1000 คน", "nalpha", 5, 1000, 4, s::Students},
                             {"T2", "จำนวนข้อคำถาม", "กำหนดได้ 5-100 ข้อ", "itemalpha", 5, 100, 3, s::Items}},
                  .grids = {answers("alpha", 1, 5, 3, 3)}},
        .itemHeaders = {"ข้อที่", "ค่าเฉลี่ย", "S.D.", "r (ข้อกับรวม)", "แอลฟาเมื่อตัดข้อนี้", "สรุป"},
        .numberColumns = 5,
        .coefficientLine = "ค่าสัมประสิทธิ์แอลฟาของครอนบาค (Cronbach's alpha)  มีค่าดังนี้",
        .coefficientSymbol = "α",
        .notComputedNote =
            "เครื่องหมาย - แทนค่าที่หาไม่ได้ เพราะผู้ตอบทุกคนตอบข้อนั้นระดับเดียวกัน "
            "หรือได้คะแนนรวมของข้ออื่นเท่ากันทุกคน",
        .printItems = {"Cd1", "พิมพ์ตารางรายข้อ F8", "F8"},
        .printSummary = {"Cd2", "พิมพ์ค่าสถิติและสรุป F9", "F9"},
        .itemsHeader1 = "ตารางแสดง ค่าเฉลี่ย ส่วนเบี่ยงเบนมาตรฐาน และค่าอำนาจจำแนกของแบบสอบถามรายข้อ",
        .itemsHeader2 = "โดยใช้สหสัมพันธ์ระหว่างข้อกับคะแนนรวมของข้ออื่น",
        .itemsTemplate = "realpha1",
        .summaryHeader1 = "สูตรสถิติหาความเชื่อมั่นเครื่องมือ",
        .summaryHeader2 = "โดยใช้สัมประสิทธิ์แอลฟาของครอนบาค (Cronbach's alpha)",
        .summaryTemplate = "realpha2",
        .verdicts = {"ค่าสัมประสิทธิ์แอลฟาของครอนบาค มีค่าต่ำ แสดงว่า แบบสอบถาม มีความเชื่อมั่นต่ำ",
                     "ค่าสัมประสิทธิ์แอลฟาของครอนบาค มีค่าค่อนข้างสูง แสดงว่า แบบสอบถาม มีความเชื่อมั่นค่อนข้างสูง",
                     "ค่าสัมประสิทธิ์แอลฟาของครอนบาค มีค่าสูง แสดงว่า แบบสอบถาม มีความเชื่อมั่นสูง"},
        .usable = "ใช้ได้",
        .notUsable = "ปรับปรุง",
        .reverse = "กลับคะแนน",
        .reverseNote = "ข้อที่ r ติดลบ มักเป็นข้อเชิงลบที่ต้องกลับคะแนนเป็น 6 − คำตอบ ก่อนวิเคราะห์ (ไม่ใช่ตัดทิ้ง)",
    };
    return c;
}

// Derives the ranges from the same grid description the entry screen uses, so a range is set in
// one place, in the chain's call to answers().
std::vector<ScoreRange> answerColumns(const ItemAnalysisChain& analysis, int items) {
    std::vector<ScoreRange> out;
    // at(0) relies on each chain having a grid; both define exactly one.
    for (const chain::Column& c : chain::columnsOf(analysis.entry.grids.at(0), items))
        out.push_back(chain::scoreRange(c));
    return out;
}

// ---- Texts ---------------------------------------------------------------------------

const std::string& difficultyText(Difficulty d) {
    // Indexed by the enum's value, so the texts must stay in the order of Difficulty: Moderate is
    // 2 and gives "ปานกลาง". A new enumerator needs its text at the same position.
    static const std::array<std::string, 5> t{"ยากมาก", "ค่อนข้างยาก", "ปานกลาง", "ค่อนข้างง่าย", "ง่ายมาก"};
    return t[static_cast<size_t>(d)];
}

const std::string& discriminationText(Discrimination d) {
    // In the order of Discrimination, starting with Negative at 0; the same rule applies as for
    // the difficulty texts.
    static const std::array<std::string, 5> t{"ติดลบ", "ต่ำ", "พอใช้", "ดี", "ดีมาก"};
    return t[static_cast<size_t>(d)];
}

// The "-" is padded to the same width as a number, so a missing value does not shift the columns
// after it on a printed line.
std::string itemValueText(const ItemValue& v, int width) {
    return v.computed ? formatNumber(v.value, width, 2) : padLeft("-", width);
}

// Uses the same formatting as testItemLine and then trims it, so screen and printout show the same
// digits for an item.
TestItemTexts testItemTexts(const TestItem& t) {
    const ItemAnalysisChain& c = testAnalysisChain();
    // `difficulty` and `discrimination` start out as VeryHard and Low, so without this check an
    // item lacking p or r could be shown with a reading it never received.
    const bool grouped = t.p.computed && t.r.computed;
    return {std::to_string(t.item),
            std::to_string(t.high),
            std::to_string(t.low),
            trimmed(itemValueText(t.p, 6)),
            trimmed(itemValueText(t.r, 6)),
            trimmed(itemValueText(t.pAll, 6)),
            trimmed(itemValueText(t.rpb, 6)),
            grouped ? difficultyText(t.difficulty) : std::string(),
            grouped ? discriminationText(t.discrimination) : std::string(),
            t.usable ? c.usable : c.notUsable};
}

// The conclusion is chosen in order: usable first, then the advice to reverse for a negative r,
// and notUsable for the rest. An r of -.30 gives "กลับคะแนน", an r of .10 gives "ปรับปรุง".
ScaleItemTexts scaleItemTexts(const ScaleItem& i) {
    const ItemAnalysisChain& c = scaleAnalysisChain();
    return {std::to_string(i.item),
            twoDecimals(i.mean),
            twoDecimals(i.sd),
            trimmed(itemValueText(i.itemTotal, 7)),
            trimmed(itemValueText(i.alphaIfDeleted, 7)),
            i.usable     ? c.usable
            : i.negative ? c.reverse
                         : c.notUsable};
}

// One number serves both groups because they are of equal size: 27 % of 40 is 10.8, so 11 and 11.
// The 27 % is fixed text here and in `itemsHeader2`; both must follow if the share used by the
// analysis changes.
std::string groupSizeText(const TestAnalysis& a) {
    const std::string g = std::to_string(a.groupSize);
    return "กลุ่มสูง " + g + " คน และกลุ่มต่ำ " + g + " คน (27% ของนักเรียน " + std::to_string(a.n) + " คน)";
}

// The limits in the sentence are wording only. Which items count was decided by the analysis on
// unrounded values, so changing the limits means changing both places.
std::string usableItemsText(const TestAnalysis& a) {
    return withList("ข้อสอบที่ใช้ได้ (p ตั้งแต่ .20 ถึง .80 และ r ตั้งแต่ .20 ขึ้นไป) มี " + std::to_string(a.usableItems) + " ข้อ",
                    itemList<TestItem>(a.items, testUsable, ""));
}

std::string usableItemsText(const ScaleAnalysis& a) {
    return withList("ข้อคำถามที่ใช้ได้ (r ตั้งแต่ .20 ขึ้นไป) มี " + std::to_string(a.usableItems) + " ข้อ",
                    itemList<ScaleItem>(a.items, scaleUsable, ""));
}

// Without such an item this leaves only the opening words, so scaleShown checks that there is one
// before calling it.
std::string raisingItemsText(const ScaleAnalysis& a) {
    return withList("ข้อที่ถ้าตัดออกแล้วค่าแอลฟาสูงขึ้น", itemList<ScaleItem>(a.items, raises, ""));
}

// Returns an empty text rather than the bare note when no r is below 0; callers use that to tell
// whether there is anything to show.
std::string reverseItemsText(const ScaleAnalysis& a) {
    const std::string list = itemList<ScaleItem>(a.items, negative, "");
    return list.empty() ? std::string() : scaleAnalysisChain().reverseNote + " " + list;
}

// Empty rather than 0.00 when not computed, because kr20 is then merely its initial 0 and would
// read as a real result.
std::string coefficientShown(const TestAnalysis& a) { return a.computed ? coefficientText(a.kr20) : std::string(); }
std::string coefficientShown(const ScaleAnalysis& a) { return a.computed ? coefficientText(a.alpha) : std::string(); }

// ---- The item table ------------------------------------------------------------------

std::string testItemLine(const TestItem& t) {
    const TestItemTexts x = testItemTexts(t);
    // The values are formatted again from the item instead of taken from `x`, whose texts are
    // trimmed and would lose the column alignment. The widths must add up to kTestLineWidth: 4 + 5
    // + 5 + 4 × 6 + 12 + 6 + 8 = 64.
    return padLeft(x.item, 4) + padLeft(x.high, 5) + padLeft(x.low, 5) + itemValueText(t.p, 6) + itemValueText(t.r, 6) +
           itemValueText(t.pAll, 6) + itemValueText(t.rpb, 6) + padRight(x.difficulty, 12) +
           padRight(x.discrimination, 6) + padRight(x.conclusion, 8);
}

std::string scaleItemLine(const ScaleItem& i) {
    const ScaleItemTexts x = scaleItemTexts(i);
    // Mean and S.D. are plain numbers with no "not computed" state, so they skip itemValueText.
    // The widths add up to kScaleLineWidth: 4 + 4 × 7 + 9 = 41.
    return padLeft(x.item, 4) + formatNumber(i.mean, 7, 2) + formatNumber(i.sd, 7, 2) + itemValueText(i.itemTotal, 7) +
           itemValueText(i.alphaIfDeleted, 7) + padRight(x.conclusion, 9);
}

int itemAnalysisPageCount(int items) { return pageCount(items, kItemAnalysisPerPage); }

void fillTestItemPage(const TestAnalysis& a, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    bool missing = false;
    // Must come before pageSlots: pageLines sets `missing`, which pageSlots then stores as the
    // page's NotComputedMark.
    buffer.write(pageLines<TestItem>(a.items, page, testItemLine, missing, testMissing));
    pageSlots(texts, a.n, a.k, missing, dta);
    dta[s::GroupSize] = static_cast<double>(a.groupSize);
}

void fillScaleItemPage(const ScaleAnalysis& a, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    bool missing = false;
    buffer.write(pageLines<ScaleItem>(a.items, page, scaleItemLine, missing, scaleMissing));
    pageSlots(texts, a.n, a.k, missing, dta);
    // Names the negative items of the whole questionnaire on every page, unlike NotComputedMark,
    // which covers only the items of the page.
    dta[s::ReverseNote] = reverseItemsText(a);
}

// ---- The summary ---------------------------------------------------------------------

namespace {

// The summary's values, by the names its slot table takes them by.
void handSummary(results::Document& d, int k, int n, std::int64_t sumX, std::int64_t sumXSq, double variance,
                 double sumItemVariance, int usable, std::string usableList) {
    // These names must match those in kSummarySlots. Two names listed there, Lbcoef and Lbverdict,
    // are not handed here, since itemAnalysisDocument creates them as visible parts of the
    // document.
    d.hand("K", whole(k));
    d.hand("N", whole(n));
    d.hand("SumX", whole(sumX));
    d.hand("SumXSq", whole(sumXSq));
    d.hand("Variance", twoDecimals(variance));
    // Four decimals, as this sum can be small: ten items with p = .98 give Σpq = 10 × .0196 =
    // 0.1960.
    d.hand("SumItemVariance", formatNumber(sumItemVariance, 10, 4));
    d.hand("UsableCount", whole(usable));
    d.hand("UsableList", std::move(usableList));
}

// Passes Σpq where the questionnaire passes Σsᵢ², as the two play the same part in their formulas
// and share one slot.
void handSummary(results::Document& d, const TestAnalysis& a) {
    handSummary(d, a.k, a.n, a.sumX, a.sumXSq, a.variance, a.sumPq, a.usableItems,
                itemList<TestItem>(a.items, testUsable, ""));
}

void handSummary(results::Document& d, const ScaleAnalysis& a) {
    handSummary(d, a.k, a.n, a.sumT, a.sumTSq, a.totalVariance, a.sumItemVariance, a.usableItems,
                itemList<ScaleItem>(a.items, scaleUsable, ""));
    // Unlike the usable items, an empty list here is written out as "ไม่มี", so the printed line
    // states that no item raises alpha.
    d.hand("RaisingList", itemList<ScaleItem>(a.items, raises, "ไม่มี"));
    d.hand("ReverseNote", reverseItemsText(a));
}

}  // namespace

// ---- What the results screen shows ---------------------------------------------------

AnalysisShown testShown(const TestAnalysis& a) {
    const ItemAnalysisChain& c = testAnalysisChain();
    AnalysisShown out;
    bool missing = false;
    for (const TestItem& t : a.items) {
        const TestItemTexts x = testItemTexts(t);
        // The order of the cells must follow the chain's `itemHeaders`, because the grid pairs
        // them by position.
        out.rows.push_back(
            {x.item, x.high, x.low, x.p, x.r, x.pAll, x.rpb, x.difficulty, x.discrimination, x.conclusion});
        // Gathered over all items, since the screen shows the whole table at once, whereas the
        // printout decides page by page.
        missing = missing || testMissing(t);
    }
    out.notes.push_back(groupSizeText(a));
    out.notes.push_back(c.columnsNote);
    out.notes.push_back(usableItemsText(a));
    if (missing) out.notes.push_back(c.notComputedNote);
    out.computed = a.computed;
    out.coefficient = coefficientShown(a);
    // When there is no coefficient the reason takes the verdict's place; `band` then holds no
    // reading and must not be turned into a text.
    out.verdict = a.computed ? c.verdicts.text(a.band) : a.why;
    return out;
}

AnalysisShown scaleShown(const ScaleAnalysis& a) {
    const ItemAnalysisChain& c = scaleAnalysisChain();
    AnalysisShown out;
    bool missing = false;
    for (const ScaleItem& i : a.items) {
        const ScaleItemTexts x = scaleItemTexts(i);
        out.rows.push_back({x.item, x.mean, x.sd, x.itemTotal, x.alphaIfDeleted, x.conclusion});
        missing = missing || scaleMissing(i);
    }
    out.notes.push_back(usableItemsText(a));
    // The raising and reverse notes appear only when an item calls for them, so the number and
    // positions of the notes vary from one questionnaire to another.
    if (std::any_of(a.items.begin(), a.items.end(), raises)) out.notes.push_back(raisingItemsText(a));
    if (const std::string reverse = reverseItemsText(a); !reverse.empty()) out.notes.push_back(reverse);
    if (missing) out.notes.push_back(c.notComputedNote);
    out.computed = a.computed;
    out.coefficient = coefficientShown(a);
    out.verdict = a.computed ? c.verdicts.text(a.band) : a.why;
    return out;
}

// ---- The screens' description -------------------------------------------------------

namespace {

// Builds one of the two print screens: DataTable gives the paged item table, any other kind the
// summary. `fill` is the page function for the analysis type, which lets both configurations share
// this code.
template <class Analysis>
chain::PrintScreen analysisPrint(const ItemAnalysisChain& c, chain::PrintKind kind,
                                 std::shared_ptr<const Analysis> analysis,
                                 void (*fill)(const Analysis&, int, const PageTexts&, PrintBuffer&, ValueArray&)) {
    if (kind == chain::PrintKind::DataTable) {
        auto p = chain::printScreen(kind, chain::screenName(c.entry, 3), c.entry.caption, c.entry.helpTopic,
                                    c.itemsTemplate, c.itemsHeader1, item_analysis_slot::Header1,
                                    item_analysis_slot::Header2, c.itemsHeader2);
        p.footer = chain::footerLine(item_analysis_slot::Footer);
        // The lambdas capture the shared pointer by value, so the analysis stays alive as long as
        // the print screen can still ask for pages.
        p.pages = [analysis, fill](Database&, ValueArray&) {
            chain::PagePrinter printer;
            printer.pages = itemAnalysisPageCount(analysis->k);
            printer.fill = [analysis, fill](int page, bool, const PageTexts& texts, PrintBuffer& buffer,
                                            ValueArray& dta) { fill(*analysis, page, texts, buffer, dta); };
            return printer;
        };
        p.pageSlots = kItemPageSlots;
        // Declares the one slot that differs between the kinds; it must agree with what the
        // matching fill function writes.
        p.pageSlots.push_back(std::is_same_v<Analysis, TestAnalysis> ? s::GroupSize : s::ReverseNote);
        return p;
    }
    auto p = chain::printScreen(kind, chain::screenName(c.entry, 4), c.entry.caption, c.entry.helpTopic,
                                c.summaryTemplate, c.summaryHeader1, s::Header1, s::Header2, c.summaryHeader2);
    p.fromResults = kSummarySlots;
    // Only the questionnaire's handSummary hands these two names, so the test's summary must not
    // ask for them.
    if constexpr (std::is_same_v<Analysis, ScaleAnalysis>)
        p.fromResults.insert(p.fromResults.end(), {{s::RaisingList, "RaisingList"}, {s::ReverseNote, "ReverseNote"}});
    return p;
}

}  // namespace

chain::PrintScreen testAnalysisPrint(chain::PrintKind kind, std::shared_ptr<const TestAnalysis> analysis) {
    return analysisPrint<TestAnalysis>(testAnalysisChain(), kind, std::move(analysis), fillTestItemPage);
}

chain::PrintScreen scaleAnalysisPrint(chain::PrintKind kind, std::shared_ptr<const ScaleAnalysis> analysis) {
    return analysisPrint<ScaleAnalysis>(scaleAnalysisChain(), kind, std::move(analysis), fillScaleItemPage);
}

namespace {

// The item table's columns, holding the texts the analysis shows: numbers first.
std::vector<chain::Column> itemColumns(const ItemAnalysisChain& c) {
    std::vector<chain::Column> out;
    for (const std::string& h : c.itemHeaders) {
        chain::Column col;
        col.field = h;
        col.header = h;
        // out.size() is still the index of the column being built, as the push comes afterwards.
        // For the test, indexes 0 to 6 become number columns and the last three text columns.
        col.kind = static_cast<int>(out.size()) < c.numberColumns ? chain::ColumnKind::Whole : chain::ColumnKind::Text;
        out.push_back(col);
    }
    return out;
}

}  // namespace

ItemAnalysisResults analyseItems(const ItemAnalysisChain& chain,
                                 const std::vector<std::vector<std::int64_t>>& answers) {
    ItemAnalysisResults r;
    // Compares identity, not `code`: anything other than the test's own singleton, even a copy of
    // it, is analysed as a questionnaire.
    if (&chain == &testAnalysisChain()) {
        r.test = std::make_shared<const TestAnalysis>(analyseTest(answers));
        r.shown = testShown(*r.test);
    } else {
        r.scale = std::make_shared<const ScaleAnalysis>(analyseScale(answers));
        r.shown = scaleShown(*r.scale);
    }
    return r;
}

// Expects the chain that was given to analyseItems, since headers, verdict texts and rows have to
// belong together. The order of the calls on `d` is the order of the screen: table, notes,
// coefficient, verdict, further values.
results::Document itemAnalysisDocument(const ItemAnalysisChain& c, const ItemAnalysisResults& r) {
    const AnalysisShown& s = r.shown;
    results::Document d = results::document(c.entry);
    results::Table items;
    items.kind = results::TableKind::Grid;
    items.grid.columns = itemColumns(c);
    items.grid.minimumHeight = 140;  // room below it for the notes and the further values
    for (const auto& row : s.rows) items.grid.rows.emplace_back(row.begin(), row.end());
    d.blocks.emplace_back(std::move(items));
    // The names are numbered by position, so a given Lbnote number need not hold the same note in
    // each questionnaire; Lbnote2 may be the raising items or the reverse note.
    for (size_t i = 0; i < s.notes.size(); ++i) d.sentence("Lbnote" + std::to_string(i + 1), s.notes[i]);
    d.captionLine(c.coefficientLine);
    // The symbol's length in bytes marks the place right after it, which puts the subscript before
    // " =". The value is named Lbcoef, the name the summary's slot table reads.
    d.labelledValue(
        results::subscripted(c.coefficientSymbol + " =", c.coefficientSymbol.size(), c.coefficientSubscript),
        results::value("Lbcoef", s.coefficient, 8));
    d.captionLine("สรุป");
    d.sentence("Lbverdict", s.verdict);
    // analyseItems sets exactly one of the two pointers, so one of these calls takes effect.
    if (r.test) handSummary(d, *r.test);
    if (r.scale) handSummary(d, *r.scale);
    // Copies both pointers, so the buttons still work after `r` is gone, and they print the
    // analysis on screen without computing it again.
    auto print = [test = r.test, scale = r.scale](chain::PrintKind kind) {
        return test ? testAnalysisPrint(kind, test) : scaleAnalysisPrint(kind, scale);
    };
    d.buttons = {
        {c.printItems, [print] { return print(chain::PrintKind::DataTable); }},
        {c.printSummary, [print] { return print(chain::PrintKind::Formulas); }},
        {{"Cd3", "จบ Esc", "Esc"}, {}},
    };
    // Comes after the value, the verdict and the buttons it refers to by name. The item table's
    // button is not listed, because the items can be worked out even when the coefficient cannot.
    if (!s.computed) d.notComputed(s.verdict, "Lbverdict", {"Lbcoef"}, {c.printSummary.name});
    // Takes the unrounded coefficient from the analysis and not the two-decimal text shown above,
    // together with n and k and, when it was not computed, the reason.
    further::Reliability coefficient;
    if (r.test)
        coefficient = {further::Coefficient::Kr20, r.test->computed, r.test->why, r.test->kr20, r.test->n, r.test->k};
    if (r.scale)
        coefficient = {
            further::Coefficient::Alpha, r.scale->computed, r.scale->why, r.scale->alpha, r.scale->n, r.scale->k};
    further::addReliabilityBlock(d, {c.entry.caption, further::kCaption + " " + c.entry.heading}, coefficient);
    return d;
}

}  // namespace quelt
