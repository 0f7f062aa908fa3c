#include "methods/descriptive/item_stats.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "core/format.h"
#include "methods/validity_reliability/ioc.h"

namespace quelt {
namespace {

const std::array<std::string, 5> kLevels = {"5", "4", "3", "2", "1"};

std::array<std::string, 5> levelFields(const std::string& stem) {
    return {stem + "5", stem + "4", stem + "3", stem + "2", stem + "1"};
}

const std::vector<chain::Button> kEntryButtons = {
    {"Cd1", "แสดง / พิมพ์ ค่าสถิติ F4", "F4"}, {"Cd2", "จบ Esc", "Esc"}, {"Cd3", "กำหนดค่า F7", "F7"}};
const std::vector<chain::Button> kResultsButtons = {{"Cd1", "พิมพ์ตารางและค่าสถิติ F4", "F4"},
                                                 {"Cd2", "จบ Esc", "Esc"}};
const std::vector<chain::Button> kPrintButtons = {{"Cd1", "ภาพก่อนพิมพ์ / พิมพ์ F8", "F8"},
                                               {"Cd2", "พิมพ์ทุกหน้า / จบ F9", "F9"},
                                               {"Cd3", "จบ Esc", "Esc"}};

std::string header1For(const std::string& who) {
    return "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น " + who + " รายข้อ ";
}

chain::NumberField itemsField(const std::string& setting) {
    return {"Txtdata1", "จำนวนข้อแบบสอบถาม", "กำหนดได้ 5-100 ข้อ", setting, 5, 100, 3, item_slot::Field};
}

PersonsField personsField(const std::string& name, const std::string& label, const std::string& setting) {
    return {{name, label, "กำหนดได้ 5-10000 คน", setting, 5, 10000, 5, item_slot::Field},
            "รายการที่ " + label + " มากกว่า ที่กำหนด จะถูกปรับเป็น ศูนย์",
            "ปรับ" + label + "ที่มากกว่ากำหนด"};
}

std::int64_t tallySum(const Tally& t) { return t[0] + t[1] + t[2] + t[3] + t[4]; }

// Every field of the chain's tally groups, in group order.
std::vector<std::string> tallyFields(const ItemStatsChain& chain) {
    std::vector<std::string> out;
    for (const TallyGroup& g : chain.tallies) out.insert(out.end(), g.fields.begin(), g.fields.end());
    return out;
}

}  // namespace

std::int64_t tallyCell(std::int64_t typed) {
    return typed < kTallyLow || typed > kTallyHigh ? kTallyReplacement : typed;
}

LevelStats computeLevelStats(const Tally& counts) {
    LevelStats s;
    for (size_t i = 0; i < counts.size(); ++i) {
        const std::int64_t level = 5 - static_cast<std::int64_t>(i);
        s.n += counts[i];
        s.score += level * counts[i];
        s.sumSq += level * level * counts[i];
    }
    if (s.n == 0) return s;
    const double n = static_cast<double>(s.n);
    s.mean = static_cast<double>(s.score) / n;
    // Whole numbers: the numerator is exact and never below 0.
    if (s.n > 1) s.sd = std::sqrt(static_cast<double>(s.n * s.sumSq - s.score * s.score) / (n * (n - 1)));
    return s;
}

const ItemStatsChain& beforeAfterItemsChain() {
    static const ItemStatsChain c{
        .code = 401,
        .prefix = "fbefi_",
        .caption = "สถิติรายข้อ (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)",
        .helpTopic = "เมนู สถิติรายข้อ(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)",
        .table = "be_fi",
        .tables = {"statistic", "prtemp1", "table_t", "be_fi"},
        .heading = "คะแนนก่อนเรียนและหลังเรียนจากแบบสอบถาม",
        .sectionLabel = "กำหนดข้อมูล",
        .items = itemsField("itembefi"),
        .persons = {personsField("Txtdata7", "จำนวนคน", "nbefi")},
        .itemHeader = "ข้อที่",
        .levelHeaders = kLevels,
        .tallies = {{"จำนวนคนตอบแต่ละตัวเลือก ก่อนเรียน", levelFields("be"), 0},
                    {"จำนวนคนตอบแต่ละตัวเลือก หลังเรียน", levelFields("fi"), 0}},
        .entryButtons = kEntryButtons,
        .waitNotice = "โปรดรอสักครู่ กำลังจัดกระทำกับข้อมูล",
        .checkText = "ข้อมูลก่อนเรียน และ/หรือ หลังเรียน รวมกันแล้วมากกว่าจำนวนคน",
        .checkTitle = "ข้อมูลไม่ถูกต้อง",
        .resultsTitle = "แสดง / พิมพ์ ค่าสถิติ",
        .meanHeader = "Mean",
        .sdHeader = "S.D.",
        .results = {{"คะแนนก่อนเรียน", "คะแนน", levelFields("be"), {0}, false, "sumbe", "meanbe", "sdbe",
                     "ก่อนเรียน", header1For("ก่อนเรียน")},
                    {"คะแนนหลังเรียน", "คะแนน", levelFields("fi"), {1}, false, "sumfi", "meanfi", "sdfi",
                     "หลังเรียน", header1For("หลังเรียน")}},
        .resultsButtons = kResultsButtons,
        .printTitle = "พิมพ์ตารางข้อมูลและค่าสถิติ",
        .optionsLabel = "ต้องการพิมพ์ตารางของ",
        .header2 = "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015",
        .footer = "",
        .headerLength = 120,
        .printButtons = kPrintButtons,
        .templateName = "rebefi1",
    };
    return c;
}

const ItemStatsChain& boysGirlsItemsChain() {
    static const ItemStatsChain c{
        .code = 402,
        .prefix = "fmewu_",
        .caption = "สถิติรายข้อ (กลุ่มตัวอย่างเป็นอิสระแก่กัน)",
        .helpTopic = "เมนู สถิติรายข้อ(กลุ่มตัวอย่างเป็นอิสระแก่กัน)",
        .table = "me_wu",
        .tables = {"statistic", "prtemp1", "table_t", "me_wu"},
        .heading = "คะแนนนักเรียนชายและนักเรียนหญิงจากแบบสอบถาม",
        .sectionLabel = "กำหนดข้อมูล",
        .items = itemsField("itemmewu"),
        .persons = {personsField("Txtdata7", "จำนวนนักเรียนชาย", "nmewu1"),
                    personsField("Txtdata2", "จำนวนนักเรียนหญิง", "nmewu2")},
        .itemHeader = "ข้อที่",
        .levelHeaders = kLevels,
        .tallies = {{"จำนวนคนตอบแต่ละตัวเลือก นักเรียนชาย", levelFields("be"), 0},
                    {"จำนวนคนตอบแต่ละตัวเลือก นักเรียนหญิง", levelFields("fi"), 1}},
        .entryButtons = kEntryButtons,
        .waitNotice = "โปรดรอสักครู่ กำลังจัดกระทำกับข้อมูล",
        .checkText = "ข้อมูลนักเรียนชาย และ/หรือ นักเรียนหญิง รวมกันแล้วมากกว่ากำหนด",
        .checkTitle = "ข้อมูลไม่ถูกต้อง",
        .resultsTitle = "แสดง / พิมพ์ ค่าสถิติ",
        .meanHeader = "Mean",
        .sdHeader = "S.D.",
        .results = {{"", "คะแนนนักเรียนชาย", levelFields("be"), {0}, false, "sumbe", "meanbe", "sdbe",
                     "นักเรียนชาย", header1For("นักเรียนชาย")},
                    {"", "คะแนนนักเรียนหญิง", levelFields("fi"), {1}, false, "sumfi", "meanfi", "sdfi",
                     "นักเรียนหญิง", header1For("นักเรียนหญิง")},
                    {"", "คะแนนรวม", levelFields("to"), {0, 1}, true, "sumto", "meanto", "sdto", "รวมทุกคน",
                     header1For("นักเรียนรวมทุกคน")}},
        .resultsButtons = kResultsButtons,
        .printTitle = "พิมพ์ตารางข้อมูลและค่าสถิติ",
        .optionsLabel = "ต้องการพิมพ์ตารางของ",
        .header2 = "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015",
        .footer = "",
        .headerLength = 120,
        .printButtons = kPrintButtons,
        .templateName = "rebefi1",
    };
    return c;
}

// ---- Tallies -------------------------------------------------------------------------

std::vector<ItemTallies> readItemTallies(Table& table, const ItemStatsChain& chain) {
    std::vector<std::string> fields{"item"};
    const std::vector<std::string> counts = tallyFields(chain);
    fields.insert(fields.end(), counts.begin(), counts.end());
    const auto cols = table.readIntegers(fields);
    std::vector<ItemTallies> rows(cols.empty() ? 0 : cols[0].size());
    for (size_t r = 0; r < rows.size(); ++r) {
        rows[r].item = cols[0][r];
        rows[r].groups.resize(chain.tallies.size());
        for (size_t g = 0; g < chain.tallies.size(); ++g)
            for (size_t l = 0; l < 5; ++l) rows[r].groups[g][l] = cols[1 + g * 5 + l][r];
    }
    return rows;
}

std::vector<std::int64_t> itemPersons(const ItemStatsChain& chain, Settings& settings) {
    std::vector<std::int64_t> out;
    for (const PersonsField& p : chain.persons) out.push_back(settings.integer(p.field.setting));
    return out;
}

int firstOverTally(const ItemStatsChain& chain, const std::vector<ItemTallies>& rows,
                   const std::vector<std::int64_t>& persons) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t g = 0; g < chain.tallies.size() && g < rows[r].groups.size(); ++g) {
            const auto bound = static_cast<size_t>(chain.tallies[g].bound);
            if (bound < persons.size() && tallySum(rows[r].groups[g]) > persons[bound])
                return static_cast<int>(r) + 1;
        }
    return 0;
}

int zeroTalliesAbove(Table& table, const ItemStatsChain& chain, int index, std::int64_t limit) {
    Transaction tx(table.database());
    const std::vector<std::int64_t> keys = table.visibleKeys();
    const std::vector<ItemTallies> rows = readItemTallies(table, chain);
    int zeroed = 0;
    for (size_t r = 0; r < rows.size() && r < keys.size(); ++r)
        for (size_t g = 0; g < chain.tallies.size(); ++g) {
            const TallyGroup& group = chain.tallies[g];
            if (group.bound != index || tallySum(rows[r].groups[g]) <= limit) continue;
            for (const std::string& f : group.fields) table.setByKey(keys[r], f, std::int64_t{0});
            ++zeroed;
        }
    tx.commit();
    return zeroed;
}

// ---- Results -------------------------------------------------------------------------

ItemStatsResults computeItemStats(const ItemStatsChain& chain, const std::vector<ItemTallies>& rows) {
    ItemStatsResults out;
    out.items.reserve(rows.size());
    for (const ItemTallies& row : rows) {
        ItemStatsRow r;
        r.item = row.item;
        for (const ResultGroup& g : chain.results) {
            ItemGroupStats s;
            for (const int t : g.sumOf)
                if (static_cast<size_t>(t) < row.groups.size())
                    for (size_t l = 0; l < 5; ++l) s.counts[l] += row.groups[static_cast<size_t>(t)][l];
            s.stats = computeLevelStats(s.counts);
            r.groups.push_back(s);
        }
        out.items.push_back(std::move(r));
    }
    return out;
}

void storeItemStats(Table& table, const ItemStatsChain& chain, const ItemStatsResults& results) {
    std::vector<std::string> fields;
    for (const ResultGroup& g : chain.results) {
        if (g.storeCounts) fields.insert(fields.end(), g.counts.begin(), g.counts.end());
        fields.insert(fields.end(), {g.sumField, g.meanField, g.sdField});
    }
    Transaction tx(table.database());
    const std::vector<std::int64_t> keys = table.visibleKeys();
    RowWriter writer(table, fields);
    std::vector<Value> values;
    for (size_t r = 0; r < results.items.size() && r < keys.size(); ++r) {
        values.clear();
        for (size_t g = 0; g < chain.results.size() && g < results.items[r].groups.size(); ++g) {
            const ItemGroupStats& s = results.items[r].groups[g];
            if (chain.results[g].storeCounts)
                for (const std::int64_t c : s.counts) values.emplace_back(c);
            values.insert(values.end(), {Value{s.stats.score}, Value{s.stats.mean}, Value{s.stats.sd}});
        }
        writer.write(keys[r], values);
    }
    tx.commit();
}

ItemStatsResults openItemStatsResults(Table& table, const ItemStatsChain& chain) {
    ItemStatsResults r = computeItemStats(chain, readItemTallies(table, chain));
    storeItemStats(table, chain, r);
    return r;
}

// ---- The printed page ----------------------------------------------------------------

std::string itemStatsLine(const ItemStatsRow& row, int group) {
    if (group < 0 || static_cast<size_t>(group) >= row.groups.size()) return {};
    const ItemGroupStats& s = row.groups[static_cast<size_t>(group)];
    std::string line = formatNumber(static_cast<double>(row.item), 3, 0);
    for (const std::int64_t c : s.counts) line += formatNumber(static_cast<double>(c), 5, 0);
    line += formatNumber(static_cast<double>(s.stats.score), 6, 0);
    line += formatNumber(s.stats.mean, 7, 2);
    line += formatNumber(s.stats.sd, 7, 2);
    return line;
}

int itemStatsPageCount(const ItemStatsResults& results) {
    return pageCount(static_cast<int>(results.items.size()), kItemStatsPerPage);
}

std::vector<std::string> itemStatsPageLines(const ItemStatsResults& results, int group, int page) {
    std::vector<std::string> lines;
    const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * kItemStatsPerPage;
    for (size_t k = first; k < first + kItemStatsPerPage && k < results.items.size(); ++k)
        lines.push_back(itemStatsLine(results.items[k], group));
    return lines;
}

void fillItemStatsPage(const ItemStatsResults& results, int group, int page, const PageTexts& texts,
                       PrintBuffer& buffer, ValueArray& dta) {
    buffer.write(itemStatsPageLines(results, group, page));
    dta[item_slot::Items] = static_cast<double>(results.items.size());
    dta[item_slot::Header1] = trimmed(texts.header1);
    dta[item_slot::Header2] = trimmed(texts.header2);
    dta[item_slot::Footer] = trimmed(texts.footer);
}

}  // namespace quelt
