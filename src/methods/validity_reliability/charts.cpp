/*
 * Turns results into chart descriptions and does no statistics of its own. Values come from the
 * results document or the item results, while raw scores supply the scatter points and the
 * distribution. Item charts share one pattern: make a bar per item, build the chart, add the
 * criterion, then set the axis.
 */
#include "methods/validity_reliability/charts.h"

#include <algorithm>

#include "core/format.h"

namespace quelt {
namespace {

// Marks a missing coefficient as left out, so it cannot pass for a real 0.
double valueOf(const ItemValue& v) { return v.computed ? v.value : chart::kLeftOut; }

// The value axis of coefficients: from −1 where one is negative, else from 0, to 1.
void coefficientAxis(chart::Chart& c) {
    // Needs the chart's series filled in already. A lowest value of -0.15 gives an axis from -1 to
    // 1, and 0.05 gives 0 to 1. Left-out values must be skipped, as they are no coefficients.
    double low = 0;
    for (const chart::Series& s : c.series)
        for (double v : s.values)
            if (!chart::leftOut(v)) low = std::min(low, v);
    c.yFrom = low < 0 ? -1.0 : 0.0;
    c.yTo = 1.0;
}

}  // namespace

std::vector<chart::Chart> correlationCharts(const CorrelationChain& chain, const results::Document& doc,
                                            const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y) {
    // With an empty cell the line's label omits r altogether.
    const std::string r = trimmed(doc.text("Lbr"));
    const std::string fit = r.empty() ? std::string("เส้นตรงที่เหมาะกับข้อมูล") : "เส้นตรงที่เหมาะกับข้อมูล (r = " + r + ")";
    const std::vector<chain::Column>& columns = chain.entry.grids.at(0).columns;
    return {
        chart::scatterChart("แผนภาพการกระจายของคะแนนทั้งสองชุด", columns.at(0).header, columns.at(1).header, x, y, fit)};
}

std::vector<chart::Chart> kr21Charts(const results::Document& doc, const std::vector<std::int64_t>& totals) {
    // Without totals the mean is left out, whatever the cell holds.
    const double mean = totals.empty() ? chart::kLeftOut : chart::shownValue(doc, "Mean");
    return {chart::distributionChart("การแจกแจงคะแนนรวมของนักเรียน", "คะแนนรวม", totals,
                                     chart::Reference{"ค่าเฉลี่ย " + trimmed(doc.text("Mean")), mean, true})};
}

std::vector<chart::Chart> itemAnalysisCharts(const ItemAnalysisResults& r) {
    std::vector<chart::Chart> out;
    const std::string kept = "ข้อที่ใช้ได้", other = "ข้อที่ควรปรับปรุง";
    if (r.test) {
        // Items from the hardest (lowest p) to the easiest; those without p last.
        std::vector<const TestItem*> items;
        // Sorting pointers leaves the results in their own order and lets both charts use the same
        // sequence.
        for (const TestItem& i : r.test->items) items.push_back(&i);
        std::stable_sort(items.begin(), items.end(), [](const TestItem* a, const TestItem* b) {
            // Items with p come before those without; two items without p compare as equal and
            // keep their order. For example .30, none, .10 becomes .10, .30, none.
            if (a->p.computed != b->p.computed) return a->p.computed;
            return a->p.computed && a->p.value < b->p.value;
        });
        std::vector<chart::ItemBar> p, d;
        for (const TestItem* i : items) {
            // One flag, the item's overall verdict, colours it in both charts.
            p.push_back({std::to_string(i->item), valueOf(i->p), i->usable});
            d.push_back({std::to_string(i->item), valueOf(i->r), i->usable});
        }
        chart::Chart difficulty =
            chart::keptBars("ค่าความยากง่าย (p) ของข้อสอบแต่ละข้อ เรียงจากยากไปง่าย", "ค่าความยากง่าย (p)", p, kept, other);
        difficulty.bands.push_back({"ช่วงที่ใช้ได้ .20–.80", 0.20, 0.80});
        difficulty.yFrom = 0;
        difficulty.yTo = 1;
        chart::Chart discrimination =
            chart::keptBars("ค่าอำนาจจำแนก (r) ของข้อสอบแต่ละข้อ เรียงจากยากไปง่าย", "ค่าอำนาจจำแนก (r)", d, kept, other);
        discrimination.bands.push_back({"ช่วงที่ใช้ได้ .20 ขึ้นไป", 0.20, 1.0});
        // Unlike p, discrimination can be negative, so this axis depends on the values.
        coefficientAxis(discrimination);
        out = {std::move(difficulty), std::move(discrimination)};
    }
    if (r.scale) {
        std::vector<chart::ItemBar> total, deleted;
        for (const ScaleItem& i : r.scale->items) {
            total.push_back({std::to_string(i.item), valueOf(i.itemTotal), i.usable});
            // Here the flag is inverted: an item is kept when deleting it does not raise alpha.
            deleted.push_back({std::to_string(i.item), valueOf(i.alphaIfDeleted), !i.raisesAlpha});
        }
        chart::Chart itemTotal =
            chart::keptBars("ค่าอำนาจจำแนก (สหสัมพันธ์รายข้อกับคะแนนรวม) ของแต่ละข้อ", "ค่าสหสัมพันธ์ (r)", total, kept, other);
        itemTotal.references.push_back({"เกณฑ์ .20", 0.20, false});
        coefficientAxis(itemTotal);
        chart::Chart ifDeleted = chart::keptBars("ค่าแอลฟาเมื่อตัดข้อนั้นออก เทียบกับค่าแอลฟาของทั้งฉบับ", "ค่าแอลฟา (α)", deleted,
                                                 "ตัดออกแล้วแอลฟาไม่สูงขึ้น", "ตัดออกแล้วแอลฟาสูงขึ้น");
        // Without an alpha for the whole scale there is no line to draw, so the note says so,
        // after a blank if it already has text.
        if (r.scale->computed)
            ifDeleted.references.push_back({"แอลฟาทั้งฉบับ = " + coefficientShown(*r.scale), r.scale->alpha, false});
        else ifDeleted.note += std::string(ifDeleted.note.empty() ? "" : " ") + chart::leftOutNote({"แอลฟาทั้งฉบับ"});
        coefficientAxis(ifDeleted);
        // Assigned, not appended: if both kinds of results were present, only these charts would
        // be returned.
        out = {std::move(itemTotal), std::move(ifDeleted)};
    }
    return out;
}

std::vector<chart::Chart> iocCharts(const IocResults& r) {
    std::vector<chart::ItemBar> items;
    for (const IocItemResult& i : r.items) items.push_back({std::to_string(i.item), i.meanIoc, i.usable});
    chart::Chart c = chart::keptBars("ดัชนีความสอดคล้อง (IOC) ของแต่ละข้อ", "IOC", items, "ข้อที่ใช้ได้", "ข้อที่ใช้ไม่ได้");
    c.references.push_back({"เกณฑ์ 0.50", 0.5, false});
    c.yFrom = -1;
    c.yTo = 1;
    // The reason replaces any note the chart already had.
    if (!r.ok) c.note = r.why;
    return {std::move(c)};
}

}  // namespace quelt
