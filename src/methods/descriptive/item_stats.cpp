/*
 * Turns counts of answers on a five-level scale into a score, mean and S.D. for each item and
 * group. openItemStatsResults reads and checks the tallies, computes the figures and writes them
 * back to the same table, which the results grid then displays; the printout works from the
 * computed results in memory. A chain is plain data: tally groups are typed in, result groups are
 * sums over them, and so both chains share all the code. Position in a five-entry array carries
 * meaning throughout, with 5 first and 1 last.
 */
#include "methods/descriptive/item_stats.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/checked_scores.h"
#include "core/format.h"
#include "data/database.h"

namespace quelt {
namespace {

const std::array<std::string, 5> kLevels = {"5", "4", "3", "2", "1"};

// For "be" this gives be5, be4, be3, be2, be1. computeLevelStats takes the level from the position
// alone, so another order here would weight the counts wrongly without any error.
std::array<std::string, 5> levelFields(const std::string& stem) {
    return {stem + "5", stem + "4", stem + "3", stem + "2", stem + "1"};
}

chain::NumberField itemsField(const std::string& setting) {
    return {"Txtdata1", "จำนวนข้อแบบสอบถาม", "กำหนดได้ 5-100 ข้อ", setting, 5, 100, 3, item_slot::Field};
}

chain::NumberField personsField(const std::string& name, const std::string& label, const std::string& setting) {
    return {name, label, "กำหนดได้ 5-10000 คน", setting, 5, 10000, 5, item_slot::Field};
}

// A result group whose counts, score, mean and S.D. are stored in the fields of `stem`
// (be5..be1, sumbe, meanbe, sdbe).
ResultGroup resultGroup(std::string caption, std::string scoreHeader, const std::string& stem, std::vector<int> sumOf,
                        bool storeCounts, std::string printOption, std::string printHeader1) {
    // `sumOf` holds indexes into the chain's tally groups, not field names. The stem "to" leads to
    // sumto, meanto and sdto, fields the table must have because storeItemStats writes them.
    return {
        std::move(caption), std::move(scoreHeader), levelFields(stem), std::move(sumOf),       storeCounts,
        "sum" + stem,       "mean" + stem,          "sd" + stem,       std::move(printOption), std::move(printHeader1)};
}

// The grid of the tallies, its rows the items (Txtdata1); `checkText` stops F4 when a
// tally passes its count.
chain::Grid tallyGrid(std::string table, const std::vector<TallyGroup>& tallies, std::string checkText) {
    chain::Grid g{.table = std::move(table), .numberField = "item", .numberHeader = "ข้อที่", .count = "Txtdata1"};
    for (const TallyGroup& t : tallies) {
        // The five counts of one group in a row are bounded together by the number in the field
        // `t.bound`: 12 + 10 + 5 + 2 + 1 just fits 30 people, and one more passes it.
        chain::SumBound bound{{}, t.bound, t.zeroTitle, t.zeroWarning};
        for (size_t l = 0; l < 5; ++l) {
            chain::Column cell = chain::column(kLevels[l], t.fields[l], chain::ColumnKind::Whole, t.caption);
            // These limits hold for a single count. The sum bound is needed besides, since five
            // counts that are each within range can together exceed the group.
            cell.low = kTallyLow;
            cell.high = kTallyHigh;
            cell.replacement = kTallyReplacement;
            g.columns.push_back(cell);
            bound.fields.push_back(t.fields[l]);
        }
        g.sumBounds.push_back(bound);
    }
    g.overTitle = "ข้อมูลไม่ถูกต้อง";
    g.overText = std::move(checkText);
    return g;
}

// The results screen's read-only grid: the item, then each result group's counts, score,
// mean and S.D.
std::vector<chain::Column> resultColumns(const ItemStatsChain& c) {
    // One item column and eight for each result group: 17 columns for two groups, 25 for three.
    std::vector<chain::Column> out = {chain::column("ข้อที่", "item", chain::ColumnKind::Whole, {})};
    for (const ResultGroup& r : c.results) {
        for (size_t l = 0; l < 5; ++l)
            out.push_back(chain::column(kLevels[l], r.counts[l], chain::ColumnKind::Whole, r.caption));
        out.push_back(chain::column(r.scoreHeader, r.sumField, chain::ColumnKind::Whole, r.caption));
        // The first pair spells out its type so that the second can be written in bare braces.
        for (const auto& [header, field] : {std::pair{"Mean", r.meanField}, {"S.D.", r.sdField}}) {
            chain::Column d = chain::column(header, field, chain::ColumnKind::Decimal, r.caption);
            d.decimals = 2;
            out.push_back(d);
        }
    }
    return out;
}

// Every field of the chain's tally groups, in group order.
std::vector<std::string> tallyFields(const ItemStatsChain& chain) {
    std::vector<std::string> out;
    // readItemTallies finds level l of group g at column g * 5 + l, so the groups must follow each
    // other whole, five fields at a time.
    for (const TallyGroup& g : chain.tallies) out.insert(out.end(), g.fields.begin(), g.fields.end());
    return out;
}

}  // namespace

// Counts {2, 1, 0, 0, 1} mean two fives, a four and a one: n = 4, score = 15, sum of squares = 67.
// The mean is 3.75 and the S.D. is the root of (4·67 − 15²) / (4·3) = 43 / 12, about 1.89.
LevelStats computeLevelStats(const Tally& counts) {
    LevelStats s;
    for (size_t i = 0; i < counts.size(); ++i) {
        const std::int64_t level = 5 - static_cast<std::int64_t>(i);
        s.n += counts[i];
        s.score += level * counts[i];
        s.sumSq += level * level * counts[i];
    }
    // Leaves before the division by n. A single answer would make n - 1 zero, so the S.D. is
    // worked out only from two answers on.
    if (s.n == 0) return s;
    const double n = static_cast<double>(s.n);
    s.mean = static_cast<double>(s.score) / n;
    // Whole numbers: the numerator is exact and never below 0.
    if (s.n > 1) s.sd = std::sqrt(static_cast<double>(s.n * s.sumSq - s.score * s.score) / (n * (n - 1)));
    return s;
}

const ItemStatsChain& beforeAfterItemsChain() {
    // The lambda lets one tally list serve both as the chain's tallies and as the source of the
    // grid's columns and bounds, which keeps the two in step.
    static const ItemStatsChain c = [] {
        const std::string title = "ปรับจำนวนคนที่มากกว่ากำหนด";
        const std::string warning = "รายการที่ จำนวนคน มากกว่า ที่กำหนด จะถูกปรับเป็น ศูนย์";
        // The same people answer before and after, so both groups are bounded by the one head
        // count in Txtdata7.
        const std::vector<TallyGroup> tallies = {
            {"จำนวนคนตอบแต่ละตัวเลือก ก่อนเรียน", levelFields("be"), "Txtdata7", title, warning},
            {"จำนวนคนตอบแต่ละตัวเลือก หลังเรียน", levelFields("fi"), "Txtdata7", title, warning}};
        return ItemStatsChain{
            .code = 401,
            .tallies = tallies,
            .results = {resultGroup("คะแนนก่อนเรียน", "คะแนน", "be", {0}, false, "ก่อนเรียน",
                                    "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น ก่อนเรียน รายข้อ "),
                        resultGroup("คะแนนหลังเรียน", "คะแนน", "fi", {1}, false, "หลังเรียน",
                                    "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น หลังเรียน รายข้อ ")},
            .entry = {.objectName = "fbefi_1",
                      .caption = "สถิติรายข้อ (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)",
                      .heading = "คะแนนก่อนเรียนและหลังเรียนจากแบบสอบถาม",
                      .helpTopic = "เมนู สถิติรายข้อ(กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)",
                      .tables = {"statistic", "prtemp1", "table_t"},
                      .counts = {itemsField("itembefi"), personsField("Txtdata7", "จำนวนคน", "nbefi")},
                      .grids = {tallyGrid("be_fi", tallies, "ข้อมูลก่อนเรียน และ/หรือ หลังเรียน รวมกันแล้วมากกว่าจำนวนคน")}},
        };
    }();
    return c;
}

const ItemStatsChain& boysGirlsItemsChain() {
    static const ItemStatsChain c = [] {
        // Here the groups are different people, each with its own head count: Txtdata7 for the
        // boys, Txtdata2 for the girls.
        const std::vector<TallyGroup> tallies = {
            {"จำนวนคนตอบแต่ละตัวเลือก นักเรียนชาย", levelFields("be"), "Txtdata7", "ปรับจำนวนนักเรียนชายที่มากกว่ากำหนด",
             "รายการที่ จำนวนนักเรียนชาย มากกว่า ที่กำหนด จะถูกปรับเป็น ศูนย์"},
            {"จำนวนคนตอบแต่ละตัวเลือก นักเรียนหญิง", levelFields("fi"), "Txtdata2", "ปรับจำนวนนักเรียนหญิงที่มากกว่ากำหนด",
             "รายการที่ จำนวนนักเรียนหญิง มากกว่า ที่กำหนด จะถูกปรับเป็น ศูนย์"}};
        // The third result group is not typed in but adds tally groups 0 and 1. Its counts must
        // therefore be stored with the results, while those of the first two are already in the
        // table from the entry grid.
        return ItemStatsChain{
            .code = 402,
            .tallies = tallies,
            .results = {resultGroup("", "คะแนนนักเรียนชาย", "be", {0}, false, "นักเรียนชาย",
                                    "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น นักเรียนชาย รายข้อ "),
                        resultGroup("", "คะแนนนักเรียนหญิง", "fi", {1}, false, "นักเรียนหญิง",
                                    "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น นักเรียนหญิง รายข้อ "),
                        resultGroup("", "คะแนนรวม", "to", {0, 1}, true, "รวมทุกคน",
                                    "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น นักเรียนรวมทุกคน รายข้อ ")},
            .entry = {.objectName = "fmewu_1",
                      .caption = "สถิติรายข้อ (กลุ่มตัวอย่างเป็นอิสระแก่กัน)",
                      .heading = "คะแนนนักเรียนชายและนักเรียนหญิงจากแบบสอบถาม",
                      .helpTopic = "เมนู สถิติรายข้อ(กลุ่มตัวอย่างเป็นอิสระแก่กัน)",
                      .tables = {"statistic", "prtemp1", "table_t"},
                      .counts = {itemsField("itemmewu"), personsField("Txtdata7", "จำนวนนักเรียนชาย", "nmewu1"),
                                 personsField("Txtdata2", "จำนวนนักเรียนหญิง", "nmewu2")},
                      .grids = {tallyGrid("me_wu", tallies, "ข้อมูลนักเรียนชาย และ/หรือ นักเรียนหญิง รวมกันแล้วมากกว่ากำหนด")}},
        };
    }();
    return c;
}

// ---- Tallies -------------------------------------------------------------------------

ReadTallies readItemTallies(Table& table, const ItemStatsChain& chain) {
    ReadTallies out;
    // The limits come from the entry grid's own description, so there is no second set of ranges
    // to maintain here.
    const CheckedScores counts = readCheckedScores(table, gridRanges(chain.entry.grids.at(0), tallyFields(chain)));
    // On failure the rows stay empty and only the reason is passed on.
    if (!counts.ok) {
        out.why = counts.why;
        return out;
    }
    const auto items = table.readIntegers({"item"});
    // The item numbers are read separately from the counts, so the shorter of the two lengths is
    // used and neither column is indexed past its end. No columns at all gives 0 rows.
    const size_t n =
        items.empty() ? 0 : std::min(items[0].size(), counts.columns.empty() ? 0 : counts.columns[0].size());
    out.rows.resize(n);
    for (size_t r = 0; r < n; ++r) {
        out.rows[r].item = items[0][r];
        out.rows[r].groups.resize(chain.tallies.size());
        // Level 4 of the second group has g = 1 and l = 1 and comes from column 6, which is fi4.
        for (size_t g = 0; g < chain.tallies.size(); ++g)
            for (size_t l = 0; l < 5; ++l) out.rows[r].groups[g][l] = counts.columns[g * 5 + l][r];
    }
    out.ok = true;
    return out;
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
            // An index without a matching tally group adds nothing. A group with one index is a
            // plain copy of its tally.
            for (const int t : g.sumOf)
                if (static_cast<size_t>(t) < row.groups.size())
                    for (size_t l = 0; l < 5; ++l) s.counts[l] += row.groups[static_cast<size_t>(t)][l];
            // Works on the summed counts, not on the groups' means: 10 boys with a mean of 4 and
            // 30 girls with a mean of 2 give 100 / 40 = 2.5 for everyone, where averaging the
            // means would give 3.
            s.stats = computeLevelStats(s.counts);
            r.groups.push_back(s);
        }
        out.items.push_back(std::move(r));
    }
    return out;
}

void storeItemStats(Table& table, const ItemStatsChain& chain, const ItemStatsResults& results) {
    // This list and the values below must be built in the same order: a group's five counts if it
    // stores them, then score, mean and S.D. That makes 6 fields for chain 401 and 14 for chain
    // 402.
    std::vector<std::string> fields;
    for (const ResultGroup& g : chain.results) {
        if (g.storeCounts) fields.insert(fields.end(), g.counts.begin(), g.counts.end());
        fields.insert(fields.end(), {g.sumField, g.meanField, g.sdField});
    }
    // One commit, after the last row, covers the whole set of results.
    Transaction tx(table.database());
    // Results are matched to rows by position, so the visible rows must be the same and in the
    // same order as when the tallies were read.
    const std::vector<std::int64_t> keys = table.visibleKeys();
    RowWriter writer(table, fields);
    std::vector<Value> values;
    for (size_t r = 0; r < results.items.size() && r < keys.size(); ++r) {
        // The vector is reused from row to row; without clearing, a row would carry the values of
        // those before it.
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
    const ReadTallies read = readItemTallies(table, chain);
    // Nothing is stored in this case, so figures from an earlier computation may still be in the
    // table; itemStatsDocument keeps their columns out of the grid.
    if (!read.ok) {
        ItemStatsResults r;
        r.ok = false;
        r.why = read.why;
        return r;
    }
    ItemStatsResults r = computeItemStats(chain, read.rows);
    // Must come before the results grid is displayed, because the grid names the table and its
    // fields and is not handed these results.
    storeItemStats(table, chain, r);
    return r;
}

results::Document itemStatsDocument(const ItemStatsChain& chain, std::shared_ptr<const ItemStatsResults> results) {
    results::Document d = results::document(chain.entry);
    results::Table grid;
    grid.kind = results::TableKind::Grid;
    grid.grid.table = chain.entry.grids.at(0).table;
    grid.grid.columns = resultColumns(chain);
    grid.grid.minimumHeight = 360;
    if (!results->ok) {
        const std::vector<chain::Column>& typed = chain.entry.grids.at(0).columns;
        // Keeps the item and the typed counts, which the user needs to find the bad entry. Both
        // chains are left with 11 columns, everyone's counts going too since they are computed.
        std::erase_if(grid.grid.columns, [&typed](const chain::Column& c) {
            return c.field != "item" && std::none_of(typed.begin(), typed.end(),
                                                     [&c](const chain::Column& t) { return t.field == c.field; });
        });
    }
    d.blocks.emplace_back(std::move(grid));
    // nothingComputed puts the reason at Lbverdict, so that sentence has to exist first.
    if (!results->ok) d.sentence("Lbverdict", {});
    // The chain is held by reference, so it must outlive the document, as the two static chains
    // do. The results are shared, which keeps them alive for printing after the caller has let go
    // of its pointer.
    d.buttons = {{{"Cd1", "พิมพ์ตารางและค่าสถิติ F4", "F4"}, [&chain, results] { return itemStatsPrint(chain, results); }},
                 {{"Cd2", "จบ Esc", "Esc"}, {}}};
    if (!results->ok) d.nothingComputed(results->why, "Lbverdict");
    return d;
}

// ---- The printed page ----------------------------------------------------------------

std::string itemStatsLine(const ItemStatsRow& row, int group) {
    // A group outside the row gives an empty line instead of an access past the end.
    if (group < 0 || static_cast<size_t>(group) >= row.groups.size()) return {};
    const ItemGroupStats& s = row.groups[static_cast<size_t>(group)];
    // The line is 48 positions wide: 3 for the item, five counts of 5, 6 for the score and 7 each
    // for mean and S.D.
    std::string line = formatNumber(static_cast<double>(row.item), 3, 0);
    for (const std::int64_t c : s.counts) line += formatNumber(static_cast<double>(c), 5, 0);
    line += formatNumber(static_cast<double>(s.stats.score), 6, 0);
    line += formatNumber(s.stats.mean, 7, 2);
    line += formatNumber(s.stats.sd, 7, 2);
    return line;
}

chain::PrintScreen itemStatsPrint(const ItemStatsChain& chain, std::shared_ptr<const ItemStatsResults> results) {
    const chain::Entry& e = chain.entry;
    // The first header is empty here because each result group brings its own with its print
    // option.
    auto p = chain::printScreen(chain::PrintKind::DataTable, chain::screenName(e, 3), e.caption, e.helpTopic, "rebefi1",
                                {}, item_slot::Header1, item_slot::Header2);
    p.title = "พิมพ์ตารางข้อมูลและค่าสถิติ";
    p.footer = chain::footerLine(item_slot::Footer);
    p.groupsLabel = "ต้องการพิมพ์ตารางของ";
    for (const ResultGroup& r : chain.results) p.groups.push_back({r.printOption, {}, r.printHeader1});
    // The group number is copied into the function, which runs after the loop variable is gone.
    for (size_t g = 0; g < p.groups.size(); ++g)
        p.groups[g].pages = [results, group = static_cast<int>(g)](Database&, ValueArray& dta) {
            dta[item_slot::Items] = static_cast<double>(results->items.size());
            chain::PagePrinter printer;
            printer.pages = itemStatsPageCount(*results);
            printer.fill = [results, group](int page, bool, const PageTexts& texts, PrintBuffer& buffer,
                                            ValueArray& d) {
                fillItemStatsPage(*results, group, page, texts, buffer, d);
            };
            return printer;
        };
    // The same four slots that fillItemStatsPage writes; keep the two lists equal.
    p.pageSlots = {item_slot::Items, item_slot::Header1, item_slot::Header2, item_slot::Footer};
    return p;
}

int itemStatsPageCount(const ItemStatsResults& results) {
    return pageCount(static_cast<int>(results.items.size()), kItemStatsPerPage);
}

std::vector<std::string> itemStatsPageLines(const ItemStatsResults& results, int group, int page) {
    std::vector<std::string> lines;
    // A page number below 1 is treated as page 1.
    const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * kItemStatsPerPage;
    // A short last page returns fewer lines, with no empty ones added as boysGirlsPageLines does;
    // with no items the list is empty.
    for (size_t k = first; k < first + kItemStatsPerPage && k < results.items.size(); ++k)
        lines.push_back(itemStatsLine(results.items[k], group));
    return lines;
}

void fillItemStatsPage(const ItemStatsResults& results, int group, int page, const PageTexts& texts,
                       PrintBuffer& buffer, ValueArray& dta) {
    buffer.write(itemStatsPageLines(results, group, page));
    // This is the number of items in the whole result, not on the page, so it is the same on each
    // page.
    dta[item_slot::Items] = static_cast<double>(results.items.size());
    dta[item_slot::Header1] = trimmed(texts.header1);
    dta[item_slot::Header2] = trimmed(texts.header2);
    dta[item_slot::Footer] = trimmed(texts.footer);
}

}  // namespace quelt
