/*
 * Turns the scores before, during and after a teaching unit into a dependent t, C.V., E.I., E1 and
 * E2, each either a value or the reason it has none. computeE1E2 does the arithmetic and picks the
 * conclusions, e1e2Texts formats them, and e1e2Document places the texts under names and attaches
 * the buttons. The print screens of e1e2Print pick the statistics up from that document by name,
 * so a name changed in e1e2Document must change in statisticsSlots too. The data table printout is
 * apart: it reads the stored scores through e1e2Layout.
 */
#include "methods/e1e2/e1e2.h"

#include <algorithm>

#include "data/failure.h"
#include "core/format.h"

namespace quelt {
namespace {

constexpr const char* kEfficient = " แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ มีประสิทธิภาพดี";
constexpr const char* kNotEfficient = " แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ ไม่มีประสิทธิภาพ";
constexpr double kCriterion = 80;  // E1 and E2, percent
constexpr double kCvGood = 10, kCvModerate = 15, kEiEfficient = 0.5;

// Each reason is used twice: as the explanation of a value's cell or result, and behind a number
// such as "1. " as a conclusion line. It therefore carries no number of its own.
const char* const kTNotComputed = "หาค่า t ไม่ได้ เพราะนักเรียนทุกคนมีผลต่างของคะแนนหลังเรียนกับก่อนเรียนเท่ากัน";
const char* const kCvNotComputed = "หาค่า C.V. ไม่ได้ เพราะคะแนนเฉลี่ยหลังเรียนเป็น 0";
const char* const kEiAtFull = "หาค่า E.I. ไม่ได้ เพราะคะแนนเฉลี่ยก่อนเรียนเท่ากับคะแนนเต็ม";
const char* const kEiAboveFull = "หาค่า E.I. ไม่ได้ เพราะคะแนนเฉลี่ยก่อนเรียนสูงกว่าคะแนนเต็ม";
const char* const kE1NotComputed = "หาค่า E1 ไม่ได้ เพราะคะแนนเต็มกิจกรรมเป็น 0";
const char* const kE2NotComputed = "หาค่า E2 ไม่ได้ เพราะคะแนนเต็มก่อนเรียนและหลังเรียนเป็น 0";
// Joined to the reason only in the reported failure; the reason kept in the result stays without
// it.
const char* const kCheckScores = " กรุณาตรวจสอบคะแนนและคะแนนเต็มที่ป้อนไว้";

// A value whose denominator is zero: reported, then marked with its reason.
E1E2Value notComputed(const char* reason) {
    fail(failno::Computation, std::string(reason) + kCheckScores);
    return {false, 0, reason};
}

// Divides without a test, so the caller must have ruled out a zero denominator first.
E1E2Value ratio(double numerator, double denominator) { return {true, numerator / denominator, {}}; }

// The dash is padded to the 8 characters a number takes, which keeps the column aligned.
std::string shown(const E1E2Value& v) { return v.computed ? formatNumber(v.value, 8, 2) : padLeft("-", 8); }

// For use inside a sentence, where the padding of an 8-character number would leave a gap.
std::string twoDecimals(double v) { return trimmed(formatNumber(v, 8, 2)); }

// What the formulas and the summary screens take from the results document, by its
// names: the values as shown, the critical values, the mean activity score, E1 and E2; the
// formulas besides ΣD and ΣD², the summary the note and the conclusions its lines start as.
std::vector<chain::ResultSlot> statisticsSlots(bool summary) {
    namespace s = e1e2_slot;
    // Every name here must be one that e1e2Document gives to a cell, a sentence or a handed value.
    // The slots in this first list serve both the formulas and the summary.
    std::vector<chain::ResultSlot> slots = {{s::Full, "Lbfull1"},
                                            {s::N, "Lbn1"},
                                            {s::MeanPre, "Lbmean1"},
                                            {s::MeanPost, "Lbmean2"},
                                            {s::SdPre, "Lbsd1"},
                                            {s::SdPost, "Lbsd2"},
                                            {s::Cv, "Lbcv"},
                                            {s::Ei, "Lbei"},
                                            {s::T, "Lbt"},
                                            {s::Marker, "Lbmarker"},
                                            {s::Label05, "Label05"},
                                            {s::Critical05, "Critical05"},
                                            {s::Label01, "Label01"},
                                            {s::Critical01, "Critical01"},
                                            {s::MeanActivity, "Lbmeanactivity"},
                                            {s::E1, "Lbe1"},
                                            {s::E2, "Lbe2"}};
    if (!summary) {
        slots.push_back({s::SumD, "SumD"});
        slots.push_back({s::SumDSq, "SumDSq"});
        return slots;
    }
    slots.push_back({s::Note, "Lbnote"});
    // The four conclusion slots are consecutive, so slot Conclusion1 + 2 takes "Lbconclusion3".
    for (int i = 0; i < 4; ++i) slots.push_back({s::Conclusion1 + i, "Lbconclusion" + std::to_string(i + 1)});
    return slots;
}

}  // namespace

const E1E2Chain& e1e2Chain() {
    namespace s = e1e2_slot;
    // Built on the first call and shared by all later ones, so references to its entry stay valid.
    // The scores before and after both name T2 as their full score while the activity names T3,
    // which is why E.I. and E2 divide by one full score and E1 by another.
    static const E1E2Chain c{
        .code = 206,
        .entry = {
            .objectName = "fe1e2_1",
            .caption = "ประสิทธิภาพ แผน/สื่อ/ชุดฝึก ฯลฯ",
            .heading = "คะแนนก่อนเรียน กิจกรรม และหลังเรียน",
            .helpTopic = "เมนู ประสิทธิภาพ แผน/สื่อ/ชุดฝึก",
            .tables = {"statistic", "prtemp1", "table_t", "sume1e2"},
            .counts = {{"T1", "จำนวนนักเรียน", "กำหนดได้ 5-10000 คน", "e1nstudent", 5, 10000, 5, s::Students}},
            .fullScores = {{"T2", "คน  คะแนนเต็มก่อนเรียนและหลังเรียน", "กำหนดได้ 1-1000 คะแนน", "e1fullscore1", 1, 1000, 4,
                            s::FullScore},
                           {"T3", "คะแนนเต็มกิจกรรม", "กำหนดได้ 1-1000 คะแนน", "e1fullscore2", 1, 1000, 4,
                            s::FullActivity}},
            .grids = {{.table = "e1e2",
                       .count = "T1",
                       .columns = {chain::scoreColumn("คะแนนก่อนเรียน", "pre", "T2"),
                                   chain::scoreColumn("คะแนนกิจกรรม", "bet", "T3"),
                                   chain::scoreColumn("คะแนนหลังเรียน", "pos", "T2")}}},
        }};
    return c;
}

// The data table and the formulas have their own branches; any other kind falls through to the
// summary. Only the formulas use fullActivity.
chain::PrintScreen e1e2Print(chain::PrintKind kind, std::int64_t fullActivity) {
    namespace s = e1e2_slot;
    using chain::PrintKind;
    using chain::PrintRun;
    const chain::Entry& c = e1e2Chain().entry;
    const std::string header2 = "แผนการสอนที่ 1 รายวิชา คณิตศาสตร์ รหัสวิชา ค 015";
    const std::string noPreview = "พิมพ์โดยไม่ต้องแสดงภาพก่อนพิมพ์";
    if (kind == PrintKind::DataTable) {
        auto p = chain::printScreen(kind, chain::screenName(c, 3), c.caption, c.helpTopic, "ree1e2_1",
                                    "ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียน หลังเรียน และกิจกรรม", s::TableHeader1,
                                    s::TableHeader2, header2);
        p.footer = chain::footerLine(s::TableFooter);
        // The pages are read from the entry grid's table, so this printout needs no computed
        // statistics and sets no fromResults.
        p.pages = chain::tablePages(c.grids.at(0).table, e1e2Layout(), s::TableRows);
        p.pageSlots = chain::layoutSlots(e1e2Layout());
        return p;
    }
    if (kind == PrintKind::Formulas) {
        auto p = chain::printScreen(kind, chain::screenName(c, 4), c.caption, c.helpTopic, "ree1e2_2",
                                    "สูตรสถิติและการหาค่าสถิติ", s::Header1, s::Header2, header2);
        p.footer = chain::footerLine(s::FormulasFooter);
        // Two reports are offered, ree1e2_2 on F5 and F6 and ree1e2_4 on F7 and F8, each first
        // with a preview and then without. Both are filled from the same slots.
        p.buttons = {{{"Cd1", "ภาพก่อนพิมพ์ / พิมพ์ (1) F5", "F5"}, PrintRun::Preview, "ree1e2_2", {}},
                     {{"Cd2", "พิมพ์ (1) F6", "F6"}, PrintRun::Print, "ree1e2_2", noPreview},
                     {{"Cd3", "ภาพก่อนพิมพ์ / พิมพ์ (2)  F7", "F7"}, PrintRun::Preview, "ree1e2_4", {}},
                     {{"Cd4", "พิมพ์ (2) F8", "F8"}, PrintRun::Print, "ree1e2_4", noPreview},
                     {{"Cd5", "จบ Esc", "Esc"}, PrintRun::End, {}, {}}};
        // The full activity score has no name in the results document, so it comes in as an
        // argument and is put into its slot directly.
        p.fixedSlots = {{s::ActivityFull, Slot{formatTotal(static_cast<double>(fullActivity))}}};
        p.fromResults = statisticsSlots(false);
        return p;
    }
    auto p = chain::printScreen(kind, chain::screenName(c, 5), c.caption, c.helpTopic, "ree1e2_3",
                                "ตารางแสดง ค่าสถิติเปรียบเทียบผลสัมฤทธิ์ทางการเรียนและประสิทธิภาพสื่อการสอน", s::Header1, s::Header2,
                                header2);
    // Counted up from Conclusion1 just as in statisticsSlots, so the lines of the summary and the
    // conclusions taken from the results meet in the same slots.
    std::vector<int> conclusions;
    for (int i = 0; i < 4; ++i) conclusions.push_back(s::Conclusion1 + i);
    p.lines = chain::summaryLines(conclusions, conclusions);
    p.fromResults = statisticsSlots(true);
    return p;
}

// ---- Results -------------------------------------------------------------------------

std::string e1e2Conclusion1(const std::string& marker) {
    // A marker equal to neither constant reads as "no difference". An uncomputed t must therefore
    // not get here, and computeE1E2 writes the reason in place of this sentence.
    if (marker == kMarker01) return "1. ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01";
    if (marker == kMarker05) return "1. ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .05";
    return "1. ผลสัมฤทธิ์ทางการเรียนหลังเรียนและก่อนเรียน ไม่แตกต่างกัน";
}

// Both limits belong to the middle band: 10 and 15 are moderate, 9.99 is good and 15.01 needs
// improvement. The comparison takes the unrounded value, so 9.996 still counts as below 10.
std::string e1e2Conclusion2(double cv) {
    if (cv < kCvGood) return "2. C.V. ต่ำกว่า  10 % แสดงว่า ระดับคุณภาพการสอน ดี";
    if (cv <= kCvModerate) return "2. C.V. ระหว่าง 10-15 % แสดงว่า ระดับคุณภาพการสอน ปานกลาง";
    return "2. C.V. สูงกว่า 15 % แสดงว่า ระดับคุณภาพการสอน ต้องปรับปรุง";
}

// The limit itself is not enough: exactly 0.5 gets the second sentence, whose wording includes "or
// equal".
std::string e1e2Conclusion3(double ei) {
    if (ei > kEiEfficient) return "3. E.I. สูงกว่า 0.5 แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ มีประสิทธิภาพดี";
    return "3. E.I. ต่ำกว่าหรือเท่ากับ 0.5 แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯไม่มีประสิทธิภาพ";
}

// Both values must reach 80, and 80 itself passes: 82.60 / 80.00 is efficient, 82.60 / 79.90 is
// not. The test uses the unrounded values, the sentence shows two decimals.
std::string e1e2Conclusion4(double e1, double e2) {
    return "4. E1 / E2 = " + twoDecimals(e1) + " / " + twoDecimals(e2) +
           (e1 >= kCriterion && e2 >= kCriterion ? kEfficient : kNotEfficient);
}

// The dependent t comes first because C.V., E.I. and E2 reuse its sums, means and S.D. Each value
// is judged on its own, so one that cannot be computed leaves the others standing. The conclusions
// come last, as they depend on which values were obtained.
E1E2Result computeE1E2(const E1E2Scores& scores, std::int64_t full, std::int64_t fullActivity, Table& tableT) {
    E1E2Result r;
    r.full = full;
    r.fullActivity = fullActivity;
    r.dependent = computeDependentT(scores.pre, scores.pos);
    const DependentTResult& d = r.dependent;
    for (std::int64_t a : scores.bet) r.sumA += a;
    const std::int64_t n = d.n;
    // The divisor is the number of score pairs, so scores.bet must hold one score for each student
    // in pre and pos. Without students the division is skipped.
    if (n > 0) r.meanActivity = static_cast<double>(r.sumA) / static_cast<double>(n);

    // computeDependentT has reported a t that cannot be computed already.
    r.t = d.computed ? E1E2Value{true, d.t, {}} : E1E2Value{false, 0, kTNotComputed};
    // The lookup asks for at least 1 degree of freedom. It is done even when t is not computed,
    // because the critical values are shown in either case.
    r.critical = lookupCritical(tableT, std::max(d.df, 1), Tail::One);
    // Without a t there is nothing to compare, so the marker stays empty and the note says that t
    // is missing.
    r.marker = r.t.computed ? decideOneTailed(d.t, r.critical) : std::string();
    r.note = r.t.computed ? noteFor(r.marker) : std::string("หาค่า t ไม่ได้");

    // The denominators are tested on the exact sums: ΣY = 0, n·F - ΣX ≤ 0.
    r.cv = d.sumX2 == 0 ? notComputed(kCvNotComputed) : ratio(d.sd2 * 100, d.mean2);
    // Points still to be gained by the whole group before learning, kept in integers so that a
    // mean equal to the full score is recognised without rounding. With 30 students, full score 20
    // and a sum of 246, room is 600 - 246 = 354. If the mean then rises from 8.20 to 16.40, E.I.
    // is 8.20 / 11.80, about 0.69.
    const std::int64_t room = n * full - d.sumX1;
    r.ei = room == 0  ? notComputed(kEiAtFull)
           : room < 0 ? notComputed(kEiAboveFull)
                      : ratio(d.mean2 - d.mean1, static_cast<double>(full) - d.mean1);
    // A mean activity score of 41.30 out of 50 gives 4130 / 50 = 82.60. The test comes before the
    // division, so a full score of zero or less yields a reason.
    r.e1 = fullActivity <= 0 ? notComputed(kE1NotComputed)
                             : ratio(r.meanActivity * 100, static_cast<double>(fullActivity));
    r.e2 = full <= 0 ? notComputed(kE2NotComputed) : ratio(d.mean2 * 100, static_cast<double>(full));

    // Puts the conclusion's number before the reason, so the four lines keep their numbering when
    // a value is missing.
    auto because = [](const char* number, const E1E2Value& v) { return number + v.reason; };
    r.conclusion[0] = r.t.computed ? e1e2Conclusion1(r.marker) : because("1. ", r.t);
    r.conclusion[1] = r.cv.computed ? e1e2Conclusion2(r.cv.value) : because("2. ", r.cv);
    r.conclusion[2] = r.ei.computed ? e1e2Conclusion3(r.ei.value) : because("3. ", r.ei);
    // E1 and E2 share this line, so it needs both. If both are missing, the line gives the reason
    // for E1 only.
    r.conclusion[3] = !r.e1.computed   ? because("4. ", r.e1)
                      : !r.e2.computed ? because("4. ", r.e2)
                                       : e1e2Conclusion4(r.e1.value, r.e2.value);
    return r;
}

// The widths used here are those e1e2Document passes for its cells: 4 for the full score, 5 for
// the number of students and 8 for the statistics. Values that may be missing go through shown,
// which gives a dash instead of the 0 they hold.
E1E2Texts e1e2Texts(const E1E2Result& r) {
    const DependentTResult& d = r.dependent;
    E1E2Texts s;
    s.full = formatNumber(static_cast<double>(r.full), 4, 0);
    s.n = formatNumber(d.n, 5, 0);
    s.meanPre = formatNumber(d.mean1, 8, 2);
    s.meanPost = formatNumber(d.mean2, 8, 2);
    s.sdPre = formatNumber(d.sd1, 8, 2);
    s.sdPost = formatNumber(d.sd2, 8, 2);
    s.t = shown(r.t);
    s.cv = shown(r.cv);
    s.ei = shown(r.ei);
    s.marker = r.marker;
    s.note = r.note;
    s.label05 = r.critical.label05;
    s.value05 = r.critical.text05;
    s.label01 = r.critical.label01;
    s.value01 = r.critical.text01;
    s.criticalLine = criticalLine(r.critical, "t ");
    s.meanActivity = formatNumber(r.meanActivity, 8, 2);
    s.e1 = shown(r.e1);
    s.e2 = shown(r.e2);
    s.sumD = formatTotal(static_cast<double>(d.sumD));
    s.sumDSq = formatTotal(static_cast<double>(d.sumDSq));
    s.fullActivity = formatTotal(static_cast<double>(r.fullActivity));
    s.conclusion = r.conclusion;
    return s;
}

results::Document e1e2Document(const E1E2Result& r) {
    using results::value;
    const E1E2Texts s = e1e2Texts(r);
    const chain::Entry& c = e1e2Chain().entry;
    results::Document d = results::document(c);
    // A value that is not computed keeps its "-" and says why.
    auto valueOf = [](std::string name, const std::string& text, const E1E2Value& v) {
        results::Cell cell = value(std::move(name), text, 8);
        cell.why = v.reason;
        return cell;
    };
    // This must remain the first block added, since e1e2ValuesTable reads block 0. The first
    // heading stands over the row labels, and the other eight belong to the cells in order.
    results::Table& t = d.table({{"ตัวแปร"},
                                 {"คะแนนเต็ม (n)"},
                                 {"จำนวนนักเรียน (N)"},
                                 {results::kMean},
                                 {"S.D."},
                                 {"t"},
                                 {""},
                                 {"C.V."},
                                 {"E.I."}});
    // t, its marker, C.V. and E.I. are single values for the pair of measurements, so they stand
    // in the first row only and the second ends after its S.D. Full score and number of students
    // repeat, as both measurements share them.
    t.rows = {{"ก่อนเรียน",
               {value("Lbfull1", s.full, 4), value("Lbn1", s.n, 5), value("Lbmean1", s.meanPre, 8),
                value("Lbsd1", s.sdPre, 8), valueOf("Lbt", s.t, r.t), results::marker("Lbmarker", s.marker),
                valueOf("Lbcv", s.cv, r.cv), valueOf("Lbei", s.ei, r.ei)}},
              {"หลังเรียน",
               {value("Lbfull2", s.full, 4), value("Lbn2", s.n, 5), value("Lbmean2", s.meanPost, 8),
                value("Lbsd2", s.sdPost, 8)}}};
    d.captionLine("หมายเหตุ");
    d.sentence("Lbnote", s.note);
    d.sentence("Lbcritical", s.criticalLine);
    d.captionLine("สรุป");
    for (size_t i = 0; i < s.conclusion.size(); ++i)
        d.sentence("Lbconclusion" + std::to_string(i + 1), s.conclusion[i]);
    // These values have no cell of their own in the table above; they are handed over by name so
    // that the print screens can fetch them.
    d.hand("Lbmeanactivity", s.meanActivity);
    d.hand("Lbe1", s.e1);
    d.hand("Lbe2", s.e2);
    d.hand("SumD", s.sumD);
    d.hand("SumDSq", s.sumDSq);
    d.hand("Label05", s.label05);
    d.hand("Critical05", s.value05);
    d.hand("Label01", s.label01);
    d.hand("Critical01", s.value01);
    namespace slot = e1e2_slot;
    d.opening = {{slot::MeanActivity, "Lbmeanactivity"},
                 {slot::SumD, "SumD"},
                 {slot::SumDSq, "SumDSq"},
                 {slot::E1, "Lbe1"},
                 {slot::E2, "Lbe2"}};

    using chain::PrintKind;
    // Copied so that the button's function holds the number itself; r is only a reference and may
    // be gone when the button is used.
    const std::int64_t fullActivity = r.fullActivity;
    // The first three buttons build their print screen when called. Cd4 has no such function and
    // names screen 6 instead, and Cd5 has neither. The names Cd2 and Cd3 are used again below to
    // withhold the printouts.
    d.buttons = {
        {{"Cd1", "พิมพ์ตาราง F5", "F5"}, [] { return e1e2Print(PrintKind::DataTable); }},
        {{"Cd2", "พิมพ์ค่าสถิติ F6", "F6"}, [fullActivity] { return e1e2Print(PrintKind::Formulas, fullActivity); }},
        {{"Cd3", "พิมพ์สรุป F7", "F7"}, [] { return e1e2Print(PrintKind::Summary); }},
        {{"Cd4", "เก็บลงตารางสรุป F8", "F8"}, {}, true, chain::screenName(c, 6)},
        {{"Cd5", "จบ Esc", "Esc"}, {}},
    };
    // Neither printout of the values is offered while one is not computed; filing it is
    // refused on the filing screen.
    const std::vector<std::string> printouts{"Cd2", "Cd3"};
    // The four tests are independent, so several reasons can apply at once. Only t lists Lbmarker,
    // because the marker is decided from t. Cd1 is not withheld, since the data table prints the
    // scores themselves.
    if (!r.t.computed) d.notComputed(s.conclusion[0], "Lbconclusion1", {"Lbmarker"}, printouts);
    if (!r.cv.computed) d.notComputed(s.conclusion[1], "Lbconclusion2", {}, printouts);
    if (!r.ei.computed) d.notComputed(s.conclusion[2], "Lbconclusion3", {}, printouts);
    // One call covers E1 and E2, because they share the fourth conclusion.
    if (!r.e1.computed || !r.e2.computed) d.notComputed(s.conclusion[3], "Lbconclusion4", {}, printouts);
    // Uses the same one-tailed direction as the critical values, with the difference labelled as
    // after minus before, the order E.I. and the data table also subtract in.
    further::addPairedBlock(d, {c.caption, further::kCaption + " คะแนนก่อนเรียนและหลังเรียน"}, Tail::One,
                            furtherTest(r.dependent), "หลังเรียน − ก่อนเรียน");
    return d;
}

// The reference points into doc, which must outlive it. An empty document, or one whose first
// block is not a table, makes this throw.
const results::Table& e1e2ValuesTable(const results::Document& doc) {
    return std::get<results::Table>(doc.blocks.at(0));
}

// ---- The data table ------------------------------------------------------------------

const DataTableLayout& e1e2Layout() {
    namespace s = e1e2_slot;
    // The order of fields fixes the indexes read in cells, and the eight widths follow the eight
    // values returned. They fit the limits of the entry screen: 5 digits for student 10000, 4 for
    // a score of 1000, 7 for its square 1000000, and 5 for a difference of -1000.
    static const DataTableLayout layout{
        .fields = {"idno", "pre", "bet", "pos"},
        .cells =
            [](const std::vector<std::int64_t>& r) {
                // Student 7 with 8, 41 and 16 gives 7, 8, 64, 41, 16, 256, 8, 64. A score that
                // falls from 16 to 8 gives a difference of -8, and its square is again 64.
                const std::int64_t x = r[1], a = r[2], y = r[3], d = y - x;
                return std::vector<std::int64_t>{r[0], x, x * x, a, y, y * y, d, d * d};
            },
        .widths = {5, 4, 7, 4, 4, 7, 5, 7},
        .perPage = 25,
        .header1Slot = s::TableHeader1,
        .header2Slot = s::TableHeader2,
        .footerSlot = s::TableFooter,
        .lastPageSlot = s::TableLastPage,
        .totalsFirstSlot = s::TableTotals,
    };
    return layout;
}

}  // namespace quelt
