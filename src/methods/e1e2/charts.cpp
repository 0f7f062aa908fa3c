/*
 * Builds a results document with a single bar chart, setting E1 beside E2 for each summary row on
 * an axis from 0 to 100, with a reference line at 80.
 */
#include "methods/e1e2/charts.h"

namespace quelt {

results::Document e1e2SummaryCharts(const std::vector<SummaryRow>& rows) {
    const chain::Entry filing = e1e2FilingEntry();
    results::Document d;
    d.caption = filing.caption;
    d.helpTopic = filing.helpTopic;
    chart::Chart c;
    c.title = "ประสิทธิภาพ E1/E2 ของแต่ละหน่วย เทียบกับเกณฑ์ 80/80";
    c.xTitle = "หน่วยที่";
    c.yTitle = "ร้อยละ";
    c.yFrom = 0;
    c.yTo = 100;
    chart::Series e1{"E1 (ประสิทธิภาพของกระบวนการ)", chart::SeriesKind::Bars, {}, {}, {}};
    chart::Series e2{"E2 (ประสิทธิภาพของผลลัพธ์)", chart::SeriesKind::Bars, {}, {}, {}};
    std::vector<std::string> empty;
    for (const SummaryRow& r : rows) {
        c.categories.push_back(std::to_string(r.idno));
        // A row no unit was filed into holds no students.
        const bool filed = r.nStudent > 0;
        if (!filed) empty.push_back(std::to_string(r.idno));
        // A row not filed keeps its category and gets kLeftOut in both series, so values and
        // categories stay matched by position.
        e1.values.push_back(filed ? r.e1 : chart::kLeftOut);
        e2.values.push_back(filed ? r.e2 : chart::kLeftOut);
    }
    c.series = {std::move(e1), std::move(e2)};
    c.references.push_back({"เกณฑ์ 80", 80, false});
    if (!empty.empty()) {
        c.note = "หน่วยที่ยังไม่ได้จัดเก็บค่าสถิติจึงไม่แสดงในกราฟ: หน่วยที่ ";
        // The separator precedes each number but the first: units 4 and 5 give "4, 5".
        for (size_t i = 0; i < empty.size(); ++i) c.note += (i ? ", " : "") + empty[i];
    }
    d.charts.push_back(std::move(c));
    return d;
}

}  // namespace quelt
