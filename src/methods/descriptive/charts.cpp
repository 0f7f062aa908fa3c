/*
 * Builds charts from finished results, one taking its figures from the document by name, the other
 * from the item rows.
 */
#include "methods/descriptive/charts.h"

namespace quelt {

std::vector<chart::Chart> boysGirlsCharts(const results::Document& doc) {
    return {chart::meansChart(doc, "คะแนนเฉลี่ยของนักเรียนชายและนักเรียนหญิง", {"นักเรียนชาย", "นักเรียนหญิง"},
                              {{"คะแนนเฉลี่ย", {{"Lbmean1", "Lbsd1"}, {"Lbmean2", "Lbsd2"}}}})};
}

std::vector<chart::Chart> itemStatsCharts(const ItemStatsChain& chain, const ItemStatsResults& r) {
    chart::Chart c;
    c.title = "ค่าเฉลี่ยความคิดเห็นของแต่ละข้อ";
    c.xTitle = "ข้อ";
    c.yTitle = "ค่าเฉลี่ย";
    // The axis is fixed because means of levels 1 to 5 cannot leave it.
    c.yFrom = 0;
    c.yTo = 5;
    for (const ItemStatsRow& row : r.items) c.categories.push_back(std::to_string(row.item));
    std::vector<std::string> missing;
    for (size_t g = 0; g < chain.results.size(); ++g) {
        chart::Series s{chain.results[g].printOption, chart::SeriesKind::Bars, {}, {}, {}};
        for (const ItemStatsRow& row : r.items) {
            // A group nobody answered has no mean.
            const bool shown = g < row.groups.size() && row.groups[g].stats.n > 0;
            if (!shown) missing.push_back(s.name + " ข้อ " + std::to_string(row.item));
            // The placeholder keeps a series as long as the categories; skipping the value would
            // shift later bars to the wrong item.
            s.values.push_back(shown ? row.groups[g].stats.mean : chart::kLeftOut);
        }
        c.series.push_back(std::move(s));
    }
    // After a failed read there are no rows, and the reason becomes the note.
    c.note = r.ok ? chart::leftOutNote(missing) : r.why;
    return {std::move(c)};
}

}  // namespace quelt
