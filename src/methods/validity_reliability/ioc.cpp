/*
 * Turns the experts' ratings stored in the iocioa table into a verdict for each test item and
 * writes it back. Ratings are read and checked against the entry grid's limits, computed item by
 * item, and stored; the same results object then serves the results document and its printed
 * pages. Items are matched to table rows by position, so the rows must not change between reading
 * and storing. A rating that fails the check stops the computing, and the document then shows the
 * stored ratings with the reason.
 */
#include "methods/validity_reliability/ioc.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/failure.h"
#include "data/schema.h"
#include "core/format.h"
#include "data/settings.h"
#include <memory>

namespace quelt {
namespace {

// A real number is rounded to the nearest whole one, halves away from zero, so 2.5 gives 3; text
// or an empty cell gives 0.
std::int64_t asInteger(const Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(std::llround(*d));
    return 0;
}

std::string asText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// A tab or a line break typed or pasted into an objective would shift every later
// column of the printed line: it prints as a blank.
std::string printable(std::string s) {
    // Thai letters in UTF-8 are bytes of 0x80 and above, which a signed char holds as negative
    // numbers. Without the cast below they would count as less than 0x20 and print as blanks.
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
}

// Experts 1 to 5 of one block; 4 and 5 shown only while five experts are chosen.
std::vector<chain::Column> ratingColumns(const std::string& stem, const std::string& group, std::int64_t low,
                                         std::int64_t high, std::int64_t replacement) {
    std::vector<chain::Column> out;
    for (int e = 1; e <= 5; ++e) {
        chain::Column c = chain::column(std::to_string(e), stem + std::to_string(e), chain::ColumnKind::Whole, group);
        c.low = low;
        c.high = high;
        c.replacement = replacement;
        c.newRow = replacement;
        if (e >= 4) {
            c.shownBy = "niocioa";
            c.shownWhen = 5;
        }
        out.push_back(c);
    }
    return out;
}

chain::Column decimal(std::string header, std::string field) {
    chain::Column c = chain::column(std::move(header), std::move(field), chain::ColumnKind::Decimal);
    c.decimals = 2;
    return c;
}

template <class... Parts>
std::vector<chain::Column> joined(const Parts&... parts) {
    std::vector<chain::Column> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

// Group headings shared by the entry grid and the results grid. They are built at program start,
// so the first call of iocChain, which copies them, must come after that.
const std::string kIocCaption = "IOC ความเห็นผู้เชี่ยวชาญคนที่";
const std::string kIoaCaption = "IOA ความเห็นผู้เชี่ยวชาญคนที่";

// The objective, `width` positions wide, and the item number, under "ข้อสอบ".
std::vector<chain::Column> objectiveAndItem(int width) {
    std::vector c{chain::column("จุดประสงค์", "object", chain::ColumnKind::Text, "ข้อสอบ"),
                  chain::column("ข้อที่", "item", chain::ColumnKind::Whole, "ข้อสอบ")};
    c[0].width = width;
    return c;
}

}  // namespace

int iocExperts(std::int64_t setting) { return setting == 5 ? 5 : 3; }

const IocChain& iocChain() {
    // Built on the first call and kept until the program ends. The column lists name fields that
    // readIocItems and storeIocResults also name, so a renamed field has to change in each place.
    static const IocChain c{
        .code = 201,
        .entry = {.objectName = "fioc1_1",
                  .caption = "ความตรง / ดัชนี IOC และ ดัชนี IOA",
                  .heading = "ดัชนี IOC และ ดัชนี IOA",
                  .helpTopic = "เมนู ดัชนี IOC,IOA",
                  .tables = {"statistic", "prtemp1"},
                  .counts = {{"T1", "จำนวนข้อสอบทั้งหมด", "กำหนดได้ 5-1000 ข้อ", "itemiocioa", 5, 1000, 4, ioc_slot::Count}},
                  .options = {{"O1", "ข้อ  จำนวนผู้เชี่ยวชาญ", "niocioa", {{"3 คน", 3}, {"5 คน", 5}}, "T1"}},
                  .grids = {{.table = "iocioa",
                             .numberField = "item",
                             .numberHeader = "ข้อที่",
                             .count = "T1",
                             .columns =
                                 joined(objectiveAndItem(kObjectiveWidth),
                                        ratingColumns("ioc", kIocCaption, kIocLow, kIocHigh, kIocReplacement),
                                        ratingColumns("ioa", kIoaCaption, kIoaLow, kIoaHigh, kIoaReplacement))}}},
        // The objective shows half its width; the rest shows as the grid scrolls.
        .resultColumns = joined(objectiveAndItem(kObjectiveWidth / 2), ratingColumns("ioc", kIocCaption, 0, 0, 0),
                                std::vector{decimal("ค่าเฉลี่ย", "meanioc")}, ratingColumns("ioa", kIoaCaption, 0, 0, 0),
                                std::vector{decimal("ค่าเฉลี่ย", "meanioa"), decimal("S.D.", "sdioa"),
                                            chain::column("สรุป", "srup", chain::ColumnKind::Text)}),
        .print = {.kind = chain::PrintKind::DataTable,
                  .templateName = "reioc_1",
                  .pageCountName = "T9",
                  .header1 = {"T5", "ข้อความหัวกระดาษ", "บรรทัดที่ 1",
                              "ตารางแสดง ดัชนีความสอดคล้อง (IOC) และ ดัชนีความเหมาะสม (IOA)", ioc_slot::Header1},
                  .header2 = {"T1", "", "บรรทัดที่ 2", "ระหว่างข้อสอบกับจุดประสงค์ รายวิชา คณิตศาสตร์ รหัสวิชา ค 015",
                              ioc_slot::Header2}},
        .resultsButtons = {{"Cd1", "ภาพก่อนพิมพ์ / พิมพ์ F8", "F8"},
                           {"Cd2", "พิมพ์ทุกหน้า / จบ F9", "F9"},
                           {"Cd3", "จบ Esc", "Esc"}},
        .usable = "ใช้ได้",
        .notUsable = "ใช้ไม่ได้",
    };
    return c;
}

// Works in whole numbers up to the divisions. Example with three experts: IOC ratings 1, 1, 0 give
// sum 2 and mean 0.67; IOA ratings 5, 4, 3 give sum 12, sum of squares 50 and mean 4. The S.D.
// numerator is 3 x 50 - 12 x 12 = 6, divided by 3 x 2 it is 1, so the S.D. is 1 and the item is
// usable.
IocItemResult computeIocItem(const IocItem& item, int experts) {
    IocItemResult r;
    r.object = item.object;
    r.item = item.item;
    r.experts = experts == 5 ? 5 : 3;
    r.ioc = item.ioc;
    r.ioa = item.ioa;
    const auto j = static_cast<size_t>(r.experts);
    for (size_t e = 0; e < j; ++e) {
        r.sumIoc += r.ioc[e];
        r.sumIoa += r.ioa[e];
        r.sumIoaSq += r.ioa[e] * r.ioa[e];
    }
    const double n = static_cast<double>(r.experts);
    r.meanIoc = static_cast<double>(r.sumIoc) / n;
    r.meanIoa = static_cast<double>(r.sumIoa) / n;
    // Whole numbers: the numerator is exact and never below 0.
    const std::int64_t numerator = r.experts * r.sumIoaSq - r.sumIoa * r.sumIoa;
    r.sdIoa = std::sqrt(static_cast<double>(numerator) / (n * (n - 1)));
    // With 3 or 5 experts a mean cannot fall exactly on 0.5 or 3.5: five IOA ratings need a sum of
    // 18 (3.6), since 17 gives 3.4. An S.D. of exactly 1 does occur and passes.
    r.usable = r.meanIoc >= 0.5 && r.meanIoa >= 3.5 && r.sdIoa <= 1.0;
    r.conclusion = r.usable ? iocChain().usable : iocChain().notUsable;
    return r;
}

// Keeps one result per item in the order given, which storeIocResults relies on. An empty list
// gives empty results that are still ok.
IocResults computeIoc(const std::vector<IocItem>& items, int experts) {
    IocResults r;
    r.experts = experts == 5 ? 5 : 3;
    r.items.reserve(items.size());
    for (const IocItem& i : items) r.items.push_back(computeIocItem(i, r.experts));
    return r;
}

std::vector<ScoreRange> iocRatingRanges(int experts) {
    std::vector<std::string> fields;
    // The order matters to readIocItems, which finds the ratings by position: for three experts
    // ioc1, ioc2, ioc3, then ioa1, ioa2, ioa3.
    for (const char* stem : {"ioc", "ioa"})
        for (int e = 1; e <= experts; ++e) fields.push_back(stem + std::to_string(e));
    return gridRanges(iocChain().entry.grids.at(0), fields);
}

IocItems readIocItems(Table& iocioa, int experts) {
    const auto j = static_cast<size_t>(experts == 5 ? 5 : 3);
    IocItems out;
    const CheckedScores ratings = readCheckedScores(iocioa, iocRatingRanges(static_cast<int>(j)));
    if (!ratings.ok) {
        out.why = ratings.why;
        return out;
    }
    const auto rows = iocioa.readAll({"object", "item"});
    // The two reads are paired by position; the shorter one ends the loop, so no index runs past
    // either.
    for (size_t r = 0; r < rows.size() && r < ratings.columns[0].size(); ++r) {
        IocItem i;
        i.object = asText(rows[r][0]);
        i.item = asInteger(rows[r][1]);
        // IOA columns start after the j IOC columns: with three experts, expert 2 (e = 1) has the
        // IOC rating in column 1 and the IOA rating in column 4.
        for (size_t e = 0; e < j; ++e) {
            i.ioc[e] = ratings.columns[e][r];
            i.ioa[e] = ratings.columns[j + e][r];
        }
        out.items.push_back(std::move(i));
    }
    out.ok = true;
    return out;
}

void storeIocResults(Table& iocioa, const IocResults& results) {
    Transaction tx(iocioa.database());
    const std::vector<std::int64_t> keys = iocioa.visibleKeys();
    // Keys and results are paired by position, not by item number. If the counts differ, only the
    // leading part they share is written.
    const size_t n = std::min(keys.size(), results.items.size());
    RowWriter writer(iocioa, {"meanioc", "meanioa", "sdioa", "srup"});
    for (size_t k = 0; k < n; ++k) {
        const IocItemResult& r = results.items[k];
        writer.write(keys[k], {r.meanIoc, r.meanIoa, r.sdIoa, r.conclusion});
    }
    tx.commit();
}

IocResults openIocResults(Table& iocioa, std::int64_t niocioa) {
    const int experts = iocExperts(niocioa);
    const IocItems read = readIocItems(iocioa, experts);
    // Leaving before storeIocResults keeps a failed reading from touching the columns of an
    // earlier opening, which iocDocument then hides.
    if (!read.ok) {
        IocResults r;
        r.experts = experts;
        r.ok = false;
        r.why = read.why;
        return r;
    }
    IocResults r = computeIoc(read.items, experts);
    storeIocResults(iocioa, r);
    return r;
}

std::string iocLine(const IocItemResult& item, int experts) {
    const size_t j = experts == 5 ? 5 : 3;
    std::string line = padRight(printable(item.object), kObjectiveWidth);
    line += formatNumber(static_cast<double>(item.item), 4, 0);
    // An IOC rating can be -1 and so takes 2 positions; an IOA rating from 1 to 5 takes 1. Blanks
    // stand in for experts 4 and 5 so that the columns after them keep their places.
    for (size_t e = 0; e < 5; ++e)
        line += e < j ? formatNumber(static_cast<double>(item.ioc[e]), 2, 0) : std::string(2, ' ');
    line += formatNumber(item.meanIoc, 7, 2);
    for (size_t e = 0; e < 5; ++e)
        line += e < j ? formatNumber(static_cast<double>(item.ioa[e]), 1, 0) : std::string(1, ' ');
    line += formatNumber(item.meanIoa, 7, 2);
    line += formatNumber(item.sdIoa, 7, 2);
    line += padRight(item.conclusion, kConclusionWidth);
    return line;
}

int iocPageCount(const IocResults& results) { return pageCount(static_cast<int>(results.items.size()), kIocPerPage); }

chain::PrintScreen iocPrint(std::shared_ptr<const IocResults> results) {
    const IocChain& c = iocChain();
    chain::PrintScreen p = c.print;
    p.objectName = chain::screenName(c.entry, 2);  // the results screen prints by itself
    p.caption = c.entry.caption;
    p.helpTopic = c.entry.helpTopic;
    // The functions hold the results by shared pointer, so the pages can still be filled after the
    // caller has let go of them.
    p.pages = [results](Database&, ValueArray& dta) {
        dta[ioc_slot::Items] = static_cast<double>(results->items.size());
        chain::PagePrinter printer;
        printer.pages = iocPageCount(*results);
        printer.fill = [results](int page, bool, const PageTexts& texts, PrintBuffer& buffer, ValueArray& d) {
            fillIocPage(*results, page, texts, buffer, d);
        };
        return printer;
    };
    // These are the slots that fillIocPage writes; one added there belongs here too.
    p.pageSlots = {ioc_slot::Header1, ioc_slot::Header2, ioc_slot::Items, ioc_slot::Experts};
    return p;
}

results::Document iocDocument(std::shared_ptr<const IocResults> results) {
    const IocChain& c = iocChain();
    results::Document d = results::document(c.entry);
    results::Table grid;
    grid.kind = results::TableKind::Grid;
    grid.grid.table = c.entry.grids.at(0).table;
    grid.grid.columns = c.resultColumns;
    grid.grid.minimumHeight = 300;
    if (!results->ok)
        std::erase_if(grid.grid.columns, [](const chain::Column& col) {
            for (const char* f : {"meanioc", "meanioa", "sdioa", "srup"})
                if (col.field == f) return true;
            return false;
        });
    d.blocks.emplace_back(std::move(grid));
    if (!results->ok) d.sentence("Lbverdict", {});
    // Positions 0 and 1 in resultsButtons must remain preview and print, since the panel takes
    // them by index.
    d.printPanel = results::Panel{iocPrint(results), c.resultsButtons[0].name, c.resultsButtons[1].name};
    d.buttons = {{c.resultsButtons[0], {}}, {c.resultsButtons[1], {}}, {c.resultsButtons[2], {}}};
    // The name must be that of the empty sentence added under the grid, where the reason is to
    // appear.
    if (!results->ok) d.nothingComputed(results->why, "Lbverdict");
    return d;
}

std::vector<std::string> iocPageLines(const IocResults& results, int page) {
    std::vector<std::string> lines;
    // Page 2 starts at index 25 and ends at 49, which are items 26 to 50. A page below 1 gives the
    // first page, and one past the end gives no lines.
    const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * kIocPerPage;
    for (size_t k = first; k < first + kIocPerPage && k < results.items.size(); ++k)
        lines.push_back(iocLine(results.items[k], results.experts));
    return lines;
}

void fillIocPage(const IocResults& results, int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    buffer.write(iocPageLines(results, page));
    dta[ioc_slot::Header1] = trimmed(texts.header1);
    dta[ioc_slot::Header2] = trimmed(texts.header2);
    dta[ioc_slot::Items] = static_cast<double>(results.items.size());
    dta[ioc_slot::Experts] = static_cast<double>(results.experts);
}

}  // namespace quelt
