/*
 * Keeps a summary table of units, one row each, from filing to print. The values go in as texts
 * read back from a results document, pass through a FiledUnit, and land in the visible row the
 * user picked; they come out as SummaryRow values that are formatted into fixed-width lines.
 * Columns are matched by position, not by name, so the field list, the value list and the reading
 * code must change together. Filing and zeroing do not touch the ranks, which therefore date from
 * the last ranking until the E1/E2 printout ranks again.
 */
#include "methods/e1e2/e1e2_summary.h"

#include <charconv>

#include "data/failure.h"
#include "data/schema.h"
#include "core/format.h"

namespace quelt {
namespace {

// The fields a filing writes and zeroing clears, in the order of valuesOf (the marker
// before E1 and E2).
const std::vector<std::string> kValueFields = {"n_score", "n_student", "mean_pre", "mean_bet", "mean_pos",
                                               "sd_pre",  "sd_pos",    "cv",       "ei",       "t_test",
                                               "naiya",   "e1",        "e2"};
// The positions rows() reads by: idno is 0, the thirteen value fields are 1 to 13 (the marker at
// 11, E1 and E2 at 12 and 13), and the ranks are 14 and 15. It is built from kValueFields, which
// must stay defined above it so that it is initialized first.
const std::vector<std::string> kAllFields = [] {
    std::vector<std::string> f{"idno"};
    f.insert(f.end(), kValueFields.begin(), kValueFields.end());
    f.push_back("order1");
    f.push_back("order2");
    return f;
}();
// Two positions wide, the same width filing and reading pad the marker to, so a zeroed row still
// fills its place in the printed line.
const std::string kBlankMarker = "  ";

// A shown value back as a number: the whole text must be one ("-" and asterisks are not).
bool number(const std::string& shownText, double& out) {
    const std::string t = trimmed(shownText);
    if (t.empty()) return false;
    // from_chars skips no leading blanks, hence the trim, and stops at the first character it
    // cannot use. Comparing ptr with the end refuses a text such as "12.5*", which would otherwise
    // pass as 12.5; out may already be changed in that case, so callers must look at the answer.
    const auto res = std::from_chars(t.data(), t.data() + t.size(), out);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

// A column may come back as an integer or a real whatever its field is meant to hold, for example
// 0 after zeroing, so both are accepted. Any other kind of value reads as 0.
double real(const Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    return 0;
}

// A real is cut toward zero, not rounded: 20.9 gives 20.
std::int64_t whole(const Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
    return 0;
}

// Must list the values in exactly the order of kValueFields, since file() pairs the two by index;
// a swap would put values in the wrong columns without any error.
std::vector<Value> valuesOf(const SummaryRow& r) {
    return {Value{r.nScore}, Value{r.nStudent}, Value{r.meanPre}, Value{r.meanBet}, Value{r.meanPos},
            Value{r.sdPre},  Value{r.sdPos},    Value{r.cv},      Value{r.ei},      Value{r.t},
            Value{r.naiya},  Value{r.e1},       Value{r.e2}};
}

std::string money(double v) { return formatNumber(v, 8, 2); }
// Shares its name with the Value conversion above; the width argument selects this one, which
// formats instead of reading.
std::string whole(std::int64_t v, int width) { return formatNumber(static_cast<double>(v), width, 0); }

}  // namespace

// Built on the first call and kept until the program ends, so the reference may be held.
// Designated initializers have to follow the order in which the header declares the members.
const E1E2SummaryTexts& e1e2SummaryTexts() {
    static const E1E2SummaryTexts t{
        .valuesLabel = "ค่าสถิติ ที่จะจัดเก็บลงตาราง",
        .activityFull = "คะแนนเต็มกิจกรรม (n)   =",
        .activityMean = "กิจกรรม   =",
        .e1 = "E1   =",
        .e2 = "E2   =",
        .adviceHeading = "ข้อแนะนำ",
        .advice = {"หาประสิทธิภาพได้ 2 แบบ", "แบบที่ 1 มี 5 แผน สอบก่อนเรียน", "  ครั้งเดียว รวมคะแนนกิจกรรม",
                   "  ทุกแผนเป็นชุดเดียว และสอบ", "  หลังเรียนครั้งเดียว ให้ป้อน", "  คะแนน 3 ชุดที่เมนู E1/E2",
                   "  ไม่ต้องจัดเก็บลงตารางนี้", "  เพราะสอบเพียงครั้งเดียว", "แบบที่ 2 มี 5 แผน แต่ละแผน", "  มีสอบก่อนเรียน กิจกรรม",
                   "  และสอบหลังเรียนของแผนนั้น", "  ป้อนคะแนนแผนที่ 1 ที่เมนู", "  E1/E2 แล้วจัดเก็บลงตารางนี้",
                   "  จากนั้นออกไปป้อนคะแนน", "  แผนถัดไป แล้วจัดเก็บต่อไป", "  เมื่อครบ 5 แผนแล้ว จึงพิมพ์",
                   "  สรุปรวมด้วยปุ่มของหน้าจอนี้"},
        .fileQuestion = "จัดเก็บข้อมูลและค่าสถิติไว้  เป็นรายการที่  ",
        .zeroQuestion = "โปรแกรมจะปรับข้อมูลทุกรายการเป็นศูนย์ ไม่สามารถเรียกกลับคืนได้",
        .zeroTitle = "ปรับข้อมูลเป็น ศูนย์",
        .cannotFile =
            "จัดเก็บไม่ได้ เพราะค่าสถิติบางค่าของหน่วยนี้หาไม่ได้หรือยาวเกินช่อง "
            "กรุณาตรวจสอบคะแนนที่ป้อนไว้ แล้วหาค่าสถิติใหม่",
        .file = {"Cd6", "คลิกที่ช่องรายการที่ แล้วคลิกปุ่มคำสั่งนี้เพื่อจัดเก็บ ค่าสถิติ F12", "F12"},
        .zero = {"Cd1", "ปรับทุกรายการ ป็นศูนย์ F5", "F5"},
        .printE1E2 = {"Cd2", "พิมพ์สรุป E1/E2 - F8", "F8"},
        .printCv = {"Cd3", "พิมพ์สรุป C.V. , E.I. , t - F9", "F9"},
        .chart = {"Cdchart", "กราฟ F10", "F10"},
    };
    return t;
}

// The number field and the grid are tied together by the name "Txtdata1": the grid's count refers
// to the field that holds the number of units, 1 to kSummaryUnits. The grid has no column for
// mean_bet, although filing stores it and the E1/E2 printout prints it.
chain::Entry e1e2FilingEntry() {
    const chain::Entry& c = e1e2Chain().entry;
    using K = chain::ColumnKind;
    // Sets two decimals on a column, matching the two decimals of the printed lines.
    auto decimal = [](std::string header, std::string field) {
        chain::Column col = chain::column(std::move(header), std::move(field), K::Decimal);
        col.decimals = 2;
        return col;
    };
    return {
        .objectName = chain::screenName(c, 6),
        .caption = c.caption,
        .heading = "เก็บค่าสถิติ ลงตารางสรุป",
        .helpTopic = c.helpTopic,
        .section = "จัดเก็บค่าสถิติ",
        .end = {"Cd4", "จบ Esc", "Esc"},
        .define = {"Cd5", "กำหนดค่า F7", "F7"},
        .counts = {{"Txtdata1", "จำนวนแผน/สื่อ/ชุดฝึก ฯลฯ", "กำหนดได้ 1-36", "nsume1e2", 1, kSummaryUnits, 2,
                    e1e2_summary_slot::Units}},
        .grids = {{.table = "sume1e2",
                   .numberHeader = "รายการที่",
                   .count = "Txtdata1",
                   .columns = {chain::column("คะแนนเต็ม(n)", "n_score", K::Whole),
                               chain::column("จำนวนนักเรียน(N)", "n_student", K::Whole),
                               decimal("ค่าเฉลี่ยก่อนเรียน", "mean_pre"), decimal("ค่าเฉลี่ยหลังเรียน", "mean_pos"),
                               decimal("S.D. กอ่นเรียน", "sd_pre"), decimal("S.D. หลังเรียน", "sd_pos"),
                               decimal("C.V.", "cv"), decimal("E.I.", "ei"), decimal("t", "t_test"),
                               chain::column("มีนัยสำคัญ", "naiya", K::Text), decimal("E1", "e1"), decimal("E2", "e2")}}}};
}

// Both printouts share one construction and differ in screen number, report, heading, typed lines
// and page size. The slot numbers belong to the chosen report: slot 7 is a footer in the E1/E2
// report but the second half of the column heading in the other.
chain::PrintScreen e1e2SummaryPrint(SummaryPrint which) {
    namespace s = e1e2_summary_slot;
    const chain::Entry& c = e1e2Chain().entry;
    const bool e1e2 = which == SummaryPrint::E1E2;
    const std::string line1 = "บรรทัดที่ 1", line2 = "บรรทัดที่ 2", column1 = "ชื่อหัวข้อคอลัมน์ที่ 1";
    const std::string footer = "ข้อความท้ายกระดาษ";
    auto p = chain::printScreen(chain::PrintKind::DataTable, chain::screenName(c, e1e2 ? 7 : 8), c.caption, c.helpTopic,
                                e1e2 ? "ree1e2_5" : "ree1e2_6",
                                e1e2 ? "ตารางแสดง การเปรียบเทียบประสิทธิภาพของแผนการสอนเป็นรายแผนกับเกณฑ์"
                                     : "ตารางแสดง ผลการเปรียบเทียบคะแนนเฉลี่ยและผลสัมฤทธิ์ทางการเรียน",
                                s::Header1, s::Header2);
    p.title = e1e2 ? "พิมพ์สรุป E1 และ E2 เทียบกับเกณฑ์" : "พิมพ์สรุป C.V. , E.I. และ t";
    // Adds the width to a typed line after construction; the tooltip and the preset text may be
    // empty.
    auto typed = [](std::string name, std::string label, std::string tooltip, std::string text, int width, int slot) {
        chain::TypedLine l{std::move(name), std::move(label), std::move(tooltip), std::move(text), slot};
        l.width = width;
        return l;
    };
    if (e1e2) {
        p.lines = {typed("Txtdata3", column1, "", "แผนการสอนที่", 20, s::Column1),
                   typed("Txtdata2", footer, line1, "", 120, s::E1E2Footer1),
                   typed("Txtdata4", "", line2, "", 120, s::E1E2Footer2)};
    } else {
        // The first column's heading is typed in two parts of 10 positions here, each with its own
        // slot, where the E1/E2 report takes one text of 20. The hint set below explains the split
        // to the user.
        p.lines = {
            typed("Txtdata3", column1, "", "แผนการ", 10, s::Column1a),
            typed("Txtdata4", "", "", "สอนที่", 10, s::Column1b), typed("Txtdata2", footer, line1, "", 120, s::CvFooter1),
            typed("Txtdata6", "", line2, "", 120, s::CvFooter2), typed("Txtdata7", "", line2, "", 120, s::CvFurther)};
        p.lines[0].hint = "แบ่งข้อความออกเป็น 2 ส่วน เช่น แผนการ และ สอนที่";
    }
    // The lambda captures `which` by value because it is stored in the print screen and runs after
    // this function has returned.
    p.pages = chain::textPages(
        [which](Database& db) {
            E1E2Summary summary(db);
            // Ranking has to come before rows() reads the table, or the lines would carry the
            // ranks of an earlier state. The C.V. lines print no rank, so that printout leaves the
            // table unchanged.
            if (which == SummaryPrint::E1E2) summary.rank();
            std::vector<std::string> lines;
            for (const SummaryRow& r : summary.rows())
                lines.push_back(which == SummaryPrint::E1E2 ? e1e2SummaryLine(r) : cvSummaryLine(r));
            return lines;
        },
        e1e2 ? 25 : 12, s::Rows);
    // The row count is ree1e2_5's; ree1e2_6 prints no slot its pages fill (the count they
    // leave in 14 it never reads).
    if (e1e2) p.pageSlots = {s::Rows};
    return p;
}

// Pairs each field name of the results document with the number it fills. The two counts go
// through doubles, so one loop can parse everything, and are converted to whole numbers
// afterwards.
FiledUnit filedUnit(const results::Document& unit) {
    FiledUnit u;
    SummaryRow& r = u.values;
    double full = 0, students = 0;
    const std::pair<const char*, double*> values[] = {{"Lbfull1", &full},      {"Lbn1", &students},
                                                      {"Lbmean1", &r.meanPre}, {"Lbmean2", &r.meanPos},
                                                      {"Lbsd1", &r.sdPre},     {"Lbsd2", &r.sdPos},
                                                      {"Lbcv", &r.cv},         {"Lbei", &r.ei},
                                                      {"Lbt", &r.t},           {"Lbmeanactivity", &r.meanBet},
                                                      {"Lbe1", &r.e1},         {"Lbe2", &r.e2}};
    // One unreadable text is enough to set the problem, and file() then refuses the whole unit.
    // The loop still goes on, so the other values are filled in even for a refused unit.
    for (const auto& [name, target] : values)
        if (!number(unit.text(name), *target)) u.problem = e1e2SummaryTexts().cannotFile;
    r.nScore = static_cast<std::int64_t>(full);
    r.nStudent = static_cast<std::int64_t>(students);
    // Trimmed before padding, so that blanks around the marker do not use up its two positions. An
    // empty marker becomes two blanks and is not a problem.
    r.naiya = padRight(trimmed(unit.text("Lbmarker")), 2);
    return u;
}

// The database is held by reference and must outlive this object.
E1E2Summary::E1E2Summary(Database& db) : db_(db), table_(db, "sume1e2") {}

std::vector<SummaryRow> E1E2Summary::rows() {
    std::vector<SummaryRow> out;
    for (const auto& v : table_.readAll(kAllFields)) {
        SummaryRow r;
        r.idno = whole(v[0]);
        r.nScore = whole(v[1]);
        r.nStudent = whole(v[2]);
        // The order of these pointers is that of columns 3 to 10, mean_pre to t_test; the marker
        // at 11 interrupts the numbers, so E1 and E2 are read separately.
        double* reals[] = {&r.meanPre, &r.meanBet, &r.meanPos, &r.sdPre, &r.sdPos, &r.cv, &r.ei, &r.t};
        for (size_t i = 0; i < 8; ++i) *reals[i] = real(v[3 + i]);
        // When the column holds no text, the row keeps its default marker of two blanks.
        if (auto* s = std::get_if<std::string>(&v[11])) r.naiya = padRight(*s, 2);
        r.e1 = real(v[12]);
        r.e2 = real(v[13]);
        r.order1 = whole(v[14]);
        r.order2 = whole(v[15]);
        out.push_back(std::move(r));
    }
    return out;
}

// A refused unit gives false without raising a failure, since the reason is already in
// unit.problem; a record out of range does raise one. Both checks come before the transaction, so
// a refusal writes nothing.
bool E1E2Summary::file(int record, const FiledUnit& unit) {
    if (!unit.problem.empty()) return false;
    const std::vector<std::int64_t> keys = table_.visibleKeys();
    if (record < 1 || record > static_cast<int>(keys.size())) {
        fail(failno::DataError, "ไม่พบรายการที่ " + std::to_string(record) + " ในตารางสรุป");
        return false;
    }
    // The record is a position among the visible rows, not a key. With visible keys 3, 5 and 9,
    // record 2 takes index 1 and so writes to key 5.
    const std::int64_t key = keys[static_cast<size_t>(record - 1)];
    const std::vector<Value> values = valuesOf(unit.values);
    // The thirteen fields are written one at a time; the transaction makes them take effect
    // together, so a row does not end up with values of two units.
    Transaction tx(db_);
    for (size_t i = 0; i < kValueFields.size(); ++i) table_.setByKey(key, kValueFields[i], values[i]);
    tx.commit();
    return true;
}

// Opens no transaction of its own; both callers call it inside theirs, so recreated rows are
// committed together with the change that needed them.
int E1E2Summary::ensureNumberedRows() {
    // Hidden rows always follow the visible ones, so a pack removes only the last
    // numbers: appending them again keeps idno in row order.
    return table_.ensureRows(kSummaryUnits, "idno");
}

int E1E2Summary::zeroAll() {
    Transaction tx(db_);
    // An UPDATE reaches only rows that exist, so missing ones are recreated first.
    const int recreated = ensureNumberedRows();
    // The statement has no WHERE, which is how hidden rows are zeroed too. The marker is the one
    // field set from the bound parameter; the others become 0.
    std::string sql = "UPDATE " + sqlName(table_.name()) + " SET ";
    for (size_t i = 0; i < kValueFields.size(); ++i)
        sql += (i ? "," : "") + sqlName(kValueFields[i]) + (kValueFields[i] == "naiya" ? "=?1" : "=0");
    Statement st(db_, sql);
    st.bind(1, std::string_view(kBlankMarker));
    st.run();
    tx.commit();
    return recreated;
}

int E1E2Summary::setUnits(int k) {
    Transaction tx(db_);
    // Missing rows are recreated before the resize, so that all the numbered rows are there to be
    // shown or hidden.
    const int recreated = ensureNumberedRows();
    table_.resize(k, "idno");
    tx.commit();
    return recreated;
}

// For 90, 85, 85, 80 the ranks are 1, 2, 2, 4: the tie repeats the rank before it, and the next
// value takes its own position plus one. Equality is exact, so values that differ only beyond the
// printed decimals get different ranks.
std::vector<std::int64_t> tiedRanks(const std::vector<double>& values) {
    std::vector<std::int64_t> ranks;
    ranks.reserve(values.size());
    double previous = -1;
    for (size_t p = 0; p < values.size(); ++p) {
        // The test on p keeps a first value of -1 from matching the starting value of previous,
        // when there is no earlier rank to repeat.
        const bool tie = p > 0 && values[p] == previous;
        ranks.push_back(tie ? ranks.back() : static_cast<std::int64_t>(p + 1));
        previous = values[p];
    }
    return ranks;
}

// Hidden rows are left out of the walk and keep whatever ranks they had.
void E1E2Summary::rank() {
    struct Order {
        std::string_view index;
        const char *value, *rank;
    };
    const std::string rec(kOrderColumn), del(kDeletedColumn), q = sqlName(table_.name());
    Transaction tx(db_);
    for (const Order& o : {Order{kSumIndex1, "e1", "order1"}, Order{kSumIndex2, "e2", "order2"}}) {
        std::vector<std::int64_t> keys;
        std::vector<double> values;
        {
            // INDEXED BY makes SQLite refuse the statement when the named index is missing or
            // unusable, instead of quietly sorting another way. The keys and values are collected
            // first and the statement ends with its block, so no row is updated while the walk is
            // still reading the table.
            Statement walk(db_, "SELECT " + rec + "," + sqlName(o.value) + " FROM " + q + " INDEXED BY " +
                                    sqlName(o.index) + " WHERE " + del + "=0 ORDER BY " + sqlName(o.value) + " DESC");
            while (walk.step()) {
                keys.push_back(walk.integer(0));
                values.push_back(walk.real(1));
            }
        }
        const std::vector<std::int64_t> ranks = tiedRanks(values);
        Statement set(db_, "UPDATE " + q + " SET " + sqlName(o.rank) + "=?1 WHERE " + rec + "=?2");
        for (size_t i = 0; i < keys.size(); ++i) {
            // The update is prepared once per ranking and reused; SQLite accepts new bindings only
            // after a reset.
            set.reset();
            set.bind(1, ranks[i]).bind(2, keys[i]);
            set.run();
        }
    }
    tx.commit();
}

// Nothing separates the fields; the columns line up through the fixed widths alone, so a changed
// width here also shifts every field after it.
std::string e1e2SummaryLine(const SummaryRow& r) {
    return whole(r.idno, 2) + money(r.meanBet) + money(r.e1) + whole(r.order1, 2) + money(r.meanPos) + money(r.e2) +
           whole(r.order2, 2);
}

// The widths add up as 2 + 4 + 5 + seven times 8 + 2 = 69. The marker is padded again so that a
// row not read through rows() still gives a full line.
std::string cvSummaryLine(const SummaryRow& r) {
    return whole(r.idno, 2) + whole(r.nScore, 4) + whole(r.nStudent, 5) + money(r.meanPre) + money(r.meanPos) +
           money(r.sdPre) + money(r.sdPos) + money(r.cv) + money(r.ei) + money(r.t) + padRight(r.naiya, 2);
}

}  // namespace quelt
