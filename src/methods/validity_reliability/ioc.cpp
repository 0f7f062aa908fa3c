#include "methods/validity_reliability/ioc.h"

#include <algorithm>
#include <cmath>

#include "data/database.h"
#include "data/failure.h"
#include "data/schema.h"
#include "core/format.h"

namespace quelt {
namespace {

const std::vector<std::string> kReadFields = {"object", "item", "ioc1", "ioc2", "ioc3", "ioc4", "ioc5",
                                              "ioa1",   "ioa2", "ioa3", "ioa4", "ioa5"};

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
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return s;
}

std::vector<IocColumn> ratingColumns(const std::string& stem, std::int64_t low, std::int64_t high,
                                     std::int64_t replacement, bool editable) {
    std::vector<IocColumn> out;
    for (int e = 1; e <= 5; ++e)
        out.push_back({std::to_string(e), stem + std::to_string(e), editable, false, e >= 4 ? e : 0, low, high,
                       replacement});
    return out;
}

std::vector<IocColumn> joined(std::initializer_list<std::vector<IocColumn>> parts) {
    std::vector<IocColumn> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

IocColumn readOnly(std::string header, std::string field) { return {std::move(header), std::move(field)}; }

}  // namespace

std::int64_t iocRating(std::int64_t typed) {
    return typed < kIocLow || typed > kIocHigh ? kIocReplacement : typed;
}

std::int64_t ioaRating(std::int64_t typed) {
    return typed < kIoaLow || typed > kIoaHigh ? kIoaReplacement : typed;
}

int iocExperts(std::int64_t setting) { return setting == 5 ? 5 : 3; }

const IocChain& iocChain() {
    static const IocChain c = [] {
        const IocColumn objective{"จุดประสงค์", "object", true, true};
        const IocColumn item = readOnly("ข้อที่", "item");
        IocChain x{
            .code = 201,
            .entryScreen = "fioc1_1",
            .resultsScreen = "fioc1_2",
            .caption = "ความตรง / ดัชนี IOC และ ดัชนี IOA",
            .helpTopic = "เมนู ดัชนี IOC,IOA",
            .toolTip = "ดัชนี IOC,IOA",
            .tables = {"statistic", "prtemp1", "iocioa"},
            .table = "iocioa",
            .heading = "ดัชนี IOC และ ดัชนี IOA",
            .sectionLabel = "กำหนดข้อมูล",
            .count = {"T1", "จำนวนข้อสอบทั้งหมด", "กำหนดได้ 5-1000 ข้อ", "itemiocioa", 5, 1000, 4, ioc_slot::Count},
            .countSuffix = "ข้อ  จำนวนผู้เชี่ยวชาญ",
            .expertsSetting = "niocioa",
            .expertOptions = {"3 คน", "5 คน"},
            .entryColumns = joined({{objective, item},
                                    ratingColumns("ioc", kIocLow, kIocHigh, kIocReplacement, true),
                                    ratingColumns("ioa", kIoaLow, kIoaHigh, kIoaReplacement, true)}),
            .entryCaptions = {{"ข้อสอบ", 0, 2},
                              {"IOC ความเห็นผู้เชี่ยวชาญคนที่", 2, 5},
                              {"IOA ความเห็นผู้เชี่ยวชาญคนที่", 7, 5}},
            .entryButtons = {{"Cd1", "แสดง / พิมพ์ ค่าสถิติ F4", "F4"},
                             {"Cd2", "จบ Esc", "Esc"},
                             {"Cd3", "กำหนดค่า F7", "F7"}},
            .waitNotice = "โปรดรอสักครู่ กำลังจัดกระทำกับข้อมูล",
            .newRow = {{"ioc1", 0}, {"ioc2", 0}, {"ioc3", 0}, {"ioc4", 0}, {"ioc5", 0},
                       {"ioa1", 5}, {"ioa2", 5}, {"ioa3", 5}, {"ioa4", 5}, {"ioa5", 5}},
            .resultsTitle = "แสดง / พิมพ์ ค่าสถิติ",
            .resultColumns = joined({{readOnly("จุดประสงค์", "object"), item},
                                     ratingColumns("ioc", 0, 0, 0, false),
                                     {readOnly("ค่าเฉลี่ย", "meanioc")},
                                     ratingColumns("ioa", 0, 0, 0, false),
                                     {readOnly("ค่าเฉลี่ย", "meanioa"), readOnly("S.D.", "sdioa"),
                                      readOnly("สรุป", "srup")}}),
            .resultCaptions = {{"ข้อสอบ", 0, 2},
                               {"IOC ความเห็นผู้เชี่ยวชาญคนที่", 2, 5},
                               {"IOA ความเห็นผู้เชี่ยวชาญคนที่", 8, 5}},
            .pagesLabel = "จำนวนข้อมูลมีทั้งหมด",
            .pagesSuffix = "หน้า",
            .pageGroup = "เลือกหน้าพิมพ์",
            .pageLabel = "ต้องการพิมพ์หน้าที่",
            .headerLabel = "ข้อความหัวกระดาษ",
            .header1Tooltip = "บรรทัดที่ 1",
            .header2Tooltip = "บรรทัดที่ 2",
            .header1 = "ตารางแสดง ดัชนีความสอดคล้อง (IOC) และ ดัชนีความเหมาะสม (IOA)",
            .header2 = "ระหว่างข้อสอบกับจุดประสงค์ รายวิชา คณิตศาสตร์ รหัสวิชา ค 015",
            .headerLength = 120,
            .resultsButtons = {{"Cd1", "ภาพก่อนพิมพ์ / พิมพ์ F8", "F8"},
                               {"Cd2", "พิมพ์ทุกหน้า / จบ F9", "F9"},
                               {"Cd3", "จบ Esc", "Esc"}},
            .templateName = "reioc_1",
            .usable = "ใช้ได้",
            .notUsable = "ใช้ไม่ได้",
        };
        return x;
    }();
    return c;
}

IocItemResult computeIocItem(const IocItem& item, int experts) {
    IocItemResult r;
    r.object = item.object;
    r.item = item.item;
    r.experts = experts == 5 ? 5 : 3;
    for (size_t e = 0; e < 5; ++e) {
        r.ioc[e] = iocRating(item.ioc[e]);
        r.ioa[e] = ioaRating(item.ioa[e]);
    }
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
    r.usable = r.meanIoc >= 0.5 && r.meanIoa >= 3.5 && r.sdIoa <= 1.0;
    r.conclusion = r.usable ? iocChain().usable : iocChain().notUsable;
    return r;
}

IocResults computeIoc(const std::vector<IocItem>& items, int experts) {
    IocResults r;
    r.experts = experts == 5 ? 5 : 3;
    r.items.reserve(items.size());
    for (const IocItem& i : items) r.items.push_back(computeIocItem(i, r.experts));
    return r;
}

std::vector<IocItem> readIocItems(Table& iocioa) {
    std::vector<IocItem> out;
    for (const auto& row : iocioa.readAll(kReadFields)) {
        if (row.size() != kReadFields.size()) continue;
        IocItem i;
        i.object = asText(row[0]);
        i.item = asInteger(row[1]);
        for (size_t e = 0; e < 5; ++e) {
            i.ioc[e] = asInteger(row[2 + e]);
            i.ioa[e] = asInteger(row[7 + e]);
        }
        out.push_back(std::move(i));
    }
    return out;
}

void storeIocResults(Table& iocioa, const IocResults& results) {
    Transaction tx(iocioa.database());
    const std::vector<std::int64_t> keys = iocioa.visibleKeys();
    const size_t n = std::min(keys.size(), results.items.size());
    RowWriter writer(iocioa, {"meanioc", "meanioa", "sdioa", "srup"});
    for (size_t k = 0; k < n; ++k) {
        const IocItemResult& r = results.items[k];
        writer.write(keys[k], {r.meanIoc, r.meanIoa, r.sdIoa, r.conclusion});
    }
    tx.commit();
}

IocResults openIocResults(Table& iocioa, std::int64_t niocioa, ValueArray& dta) {
    IocResults r = computeIoc(readIocItems(iocioa), iocExperts(niocioa));
    storeIocResults(iocioa, r);
    dta[ioc_slot::Items] = static_cast<double>(r.items.size());
    return r;
}

std::string iocLine(const IocItemResult& item, int experts) {
    const size_t j = experts == 5 ? 5 : 3;
    std::string line = padRight(printable(item.object), kObjectiveWidth);
    line += formatNumber(static_cast<double>(item.item), 4, 0);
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

int iocPageCount(const IocResults& results) {
    return pageCount(static_cast<int>(results.items.size()), kIocPerPage);
}

std::vector<std::string> iocPageLines(const IocResults& results, int page) {
    std::vector<std::string> lines;
    const size_t first = static_cast<size_t>(std::max(page - 1, 0)) * kIocPerPage;
    for (size_t k = first; k < first + kIocPerPage && k < results.items.size(); ++k)
        lines.push_back(iocLine(results.items[k], results.experts));
    return lines;
}

void fillIocPage(const IocResults& results, int page, const PageTexts& texts, PrintBuffer& buffer,
                 ValueArray& dta) {
    buffer.write(iocPageLines(results, page));
    dta[ioc_slot::Header1] = trimmed(texts.header1);
    dta[ioc_slot::Header2] = trimmed(texts.header2);
    dta[ioc_slot::Items] = static_cast<double>(results.items.size());
}

}  // namespace quelt
