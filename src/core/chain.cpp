/*
 * Turns the descriptions of a chain's entry and print screens into working values. For entry,
 * `columnsOf` expands a grid's column series, and the name check, the sum check and the new-row
 * values all build on that list. For printing, a `PageSource` reads the database when it is
 * called, puts the number of rows or lines into the value array, and returns a `PagePrinter` that
 * fills pages from the data it keeps. The remaining functions build print screens, list the slots
 * these use and store the typed lines there.
 */
#include "core/chain.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

#include "core/format.h"
#include "data/table.h"

namespace quelt::chain {

namespace {

// The pointer leads into the given vector and holds only while that is unchanged. Null means no
// such name; of duplicates the first wins.
const NumberField* findField(const std::vector<NumberField>& fields, const std::string& name) {
    for (const NumberField& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

// Counts are searched before full scores, so a name in both gives the count. An unknown name is an
// error in the description and throws.
const NumberField& Entry::field(const std::string& name) const {
    const NumberField* f = findField(counts, name);
    if (!f) f = findField(fullScores, name);
    if (!f) throw std::logic_error(objectName + ": no count or full-score field \"" + name + "\"");
    return *f;
}

// Replaces just the last character: "fabc1" with 2 gives "fabc2". A name ending in "10" would keep
// its 1.
std::string screenName(const Entry& entry, int n) {
    return entry.objectName.substr(0, entry.objectName.size() - 1) + std::to_string(n);
}

// Throws at the first wrong name. An empty name means "none" for the grid's count, the series'
// count and a column's full score, but the count of a sum bound and the field an option follows
// must exist.
void checkFieldNames(const Entry& entry) {
    auto in = [&entry](const std::vector<NumberField>& fields, const std::string& name, const char* what) {
        if (!findField(fields, name))
            throw std::logic_error(entry.objectName + ": " + what + " \"" + name + "\" is no field of its kind");
    };
    for (const Grid& g : entry.grids) {
        if (!g.count.empty()) in(entry.counts, g.count, "the grid's count");
        if (!g.series.count.empty()) in(entry.counts, g.series.count, "the series' count");
        for (const SumBound& b : g.sumBounds) in(entry.counts, b.count, "the sum bound's count");
        // Expanded to the longest series, so that columns not shown at first are checked too.
        for (const Column& c : columnsOf(g, g.series.most))
            if (!c.fullScore.empty()) in(entry.fullScores, c.fullScore, "the column's full score");
    }
    for (const OptionField& o : entry.options) in(entry.counts, o.after, "the field the option follows");
}

ScoreRange scoreRange(const Column& column, const FieldValues& fullScores) {
    ScoreRange r{column.field, column.group.empty() ? column.header : column.group + " " + column.header, column.low,
                 column.high};
    // A named full score replaces the column's own upper limit: with 20 entered there, the range
    // ends at 20. When no values are supplied the range is open upwards.
    if (!column.fullScore.empty()) r.high = fullScores ? fullScores(column.fullScore) : INT64_MAX;
    return r;
}

Column numberColumn(const Grid& grid) { return column(grid.numberHeader, grid.numberField, ColumnKind::Whole); }

// The fixed columns come first, then the series numbered from 1, up to the smaller of `shown` and
// `most`. With prefix "x", 3 shown and at most 10, it adds x1, x2 and x3; zero or less adds
// nothing.
std::vector<Column> columnsOf(const Grid& grid, std::int64_t shown) {
    std::vector<Column> out = grid.columns;
    const ColumnSeries& s = grid.series;
    if (s.count.empty()) return out;
    for (std::int64_t i = 1; i <= std::min<std::int64_t>(shown, s.most); ++i) {
        Column c = s.column;
        c.field = s.fieldPrefix + std::to_string(i);
        c.header = s.headerPrefix + std::to_string(i);
        out.push_back(std::move(c));
    }
    return out;
}

// Answers the row number, counted from 1, of the first row whose sum exceeds a bound, or 0 when
// there is none. The fields of all bounds are joined into one list, repeats included, and `ranges`
// and `cols` follow that same order.
int firstOverBound(Table& table, const Grid& grid, const FieldValues& counts) {
    std::vector<std::string> fields;
    for (const SumBound& bound : grid.sumBounds) fields.insert(fields.end(), bound.fields.begin(), bound.fields.end());
    if (fields.empty()) return 0;
    // The range of each field, as its column has it (a full score's bound is not known here).
    const std::vector<Column> columns = columnsOf(grid, grid.series.most);
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const std::string& f : fields) {
        // A field that no column shows keeps this unlimited range.
        auto range = std::pair{INT64_MIN, INT64_MAX};
        for (const Column& c : columns)
            if (c.field == f) {
                const ScoreRange r = scoreRange(c);
                range = {r.low, r.high};
            }
        ranges.push_back(range);
    }
    const auto cols = table.readIntegers(fields);
    const size_t rows = cols.empty() ? 0 : cols[0].size();
    for (size_t r = 0; r < rows; ++r) {
        // Runs on through all the bounds of a row, in step with the joined list.
        size_t c = 0;
        for (const SumBound& bound : grid.sumBounds) {
            std::int64_t sum = 0;
            bool judged = true;
            for (size_t f = 0; f < bound.fields.size(); ++f, ++c) {
                const std::int64_t v = cols[c][r];
                // A value out of its range, or a sum that overflows, leaves this bound unjudged
                // for the row. The loop still goes on to its end, since leaving early would put
                // `c` out of step for the next bound.
                if (v < ranges[c].first || v > ranges[c].second || __builtin_add_overflow(sum, v, &sum)) judged = false;
            }
            // A sum equal to the count passes: with a count of 30, the values 10, 12 and 8 are
            // accepted and 10, 12 and 9 are reported.
            if (judged && sum > counts(bound.count)) return static_cast<int>(r) + 1;
        }
    }
    return 0;
}

std::vector<std::pair<std::string, Value>> newRowValues(const Grid& grid) {
    std::vector<std::pair<std::string, Value>> out;
    for (const Column& c : columnsOf(grid, grid.series.most))
        if (c.newRow != 0 && c.kind == ColumnKind::Whole) out.emplace_back(c.field, Value{c.newRow});
    return out;
}

// Nothing is read until the returned function is called, and each call reads the table afresh.
PageSource rowsPages(std::string table, std::vector<std::string> fields, int perPage, int countSlot, RowsFill fill) {
    return [table = std::move(table), fields = std::move(fields), perPage, countSlot, fill = std::move(fill)](
               Database& db, ValueArray& dta) {
        const auto cols = Table(db, table).readIntegers(fields);
        // Shared, because `p.fill` is used after this function has returned; copies of the printer
        // use the same rows. The table arrives by column and is turned round: columns {1,2} and
        // {3,4} become rows {1,3} and {2,4}.
        auto rows = std::make_shared<std::vector<std::vector<std::int64_t>>>(cols.empty() ? 0 : cols[0].size());
        for (size_t r = 0; r < rows->size(); ++r)
            for (const auto& col : cols) (*rows)[r].push_back(col[r]);
        dta[countSlot] = static_cast<double>(rows->size());
        PagePrinter p;
        p.pages = pageCount(static_cast<int>(rows->size()), perPage);
        p.fill = [rows, fill](int page, bool all, const PageTexts& texts, PrintBuffer& buffer, ValueArray& d) {
            fill(*rows, page, all, texts, buffer, d);
        };
        return p;
    };
}

// The layout is captured by reference, so it must outlive the source and every printer made from
// it.
PageSource tablePages(std::string table, const DataTableLayout& layout, int countSlot) {
    return rowsPages(
        std::move(table), layout.fields, layout.perPage, countSlot,
        [&layout](const std::vector<std::vector<std::int64_t>>& rows, int page, bool, const PageTexts& texts,
                  PrintBuffer& buffer, ValueArray& dta) { fillDataPage(layout, rows, page, texts, buffer, dta); });
}

PageSource textPages(std::function<std::vector<std::string>(Database& db)> read, int perPage, int countSlot) {
    return [read = std::move(read), perPage, countSlot](Database& db, ValueArray& dta) {
        auto lines = std::make_shared<std::vector<std::string>>(read(db));
        dta[countSlot] = static_cast<double>(lines->size());
        PagePrinter p;
        p.pages = pageCount(static_cast<int>(lines->size()), perPage);
        p.fill = [lines, perPage](int page, bool, const PageTexts&, PrintBuffer& buffer, ValueArray&) {
            // With 25 lines to a page and 60 lines, page 3 runs from index 50 to 60. A page below
            // 1 counts as the first.
            const size_t first = static_cast<size_t>(std::max(page - 1, 0) * perPage);
            const size_t end = std::min(lines->size(), first + static_cast<size_t>(perPage));
            // A page beyond the last line writes an empty list; the test also keeps the iterators
            // inside the vector.
            buffer.write(first < end ? std::vector<std::string>(lines->begin() + static_cast<std::ptrdiff_t>(first),
                                                                lines->begin() + static_cast<std::ptrdiff_t>(end))
                                     : std::vector<std::string>());
        };
        return p;
    };
}

std::vector<PrintButton> defaultPrintButtons(PrintKind kind) {
    const Button end{"Cd3", "จบ Esc", "Esc"};
    if (kind == PrintKind::DataTable)
        return {{{"Cd1", "ภาพก่อนพิมพ์ / พิมพ์ F8", "F8"}, PrintRun::Preview, {}, {}},
                {{"Cd2", "พิมพ์ทุกหน้า / จบ F9", "F9"}, PrintRun::Print, {}, {}},
                {end, PrintRun::End, {}, {}}};
    return {{{"Cd1", "ภาพก่อนพิมพ์ / พิมพ์ F8", "F8"}, PrintRun::Preview, {}, {}},
            {{"Cd2", "พิมพ์ F9", "F9"}, PrintRun::Print, {}, "พิมพ์โดยไม่ต้องแสดงภาพก่อนพิมพ์"},
            {end, PrintRun::End, {}, {}}};
}

PrintScreen printScreen(PrintKind kind, std::string objectName, std::string caption, std::string helpTopic,
                        std::string templateName, std::string header1, int header1Slot, int header2Slot,
                        std::string header2) {
    PrintScreen s;
    s.kind = kind;
    s.objectName = std::move(objectName);
    s.caption = std::move(caption);
    s.helpTopic = std::move(helpTopic);
    s.templateName = std::move(templateName);
    s.header1 = {"Txtdata5", "ข้อความหัวกระดาษ", "บรรทัดที่ 1", std::move(header1), header1Slot};
    // An empty second line takes the default text, while the first is left as given.
    s.header2 = {"Txtdata1", "", "บรรทัดที่ 2", header2.empty() ? kHeader2Default : std::move(header2), header2Slot};
    return s;
}

// Field numbers start at 2, since Txtdata1 is the second header line. Three slots give Txtdata2 to
// Txtdata4, only the first with a caption; a `startsAs` shorter than `slots` counts as 0 for the
// rest.
std::vector<TypedLine> summaryLines(const std::vector<int>& slots, const std::vector<int>& startsAs) {
    std::vector<TypedLine> lines;
    for (size_t i = 0; i < slots.size(); ++i)
        lines.push_back({"Txtdata" + std::to_string(i + 2), i == 0 ? "ข้อความสรุป" : "",
                         "บรรทัดที่ " + std::to_string(i + 1), "", slots[i], i < startsAs.size() ? startsAs[i] : 0});
    return lines;
}

// Typed lines count under the same test that `handOverLines` uses, a name and a slot above 0; the
// two must change together.
std::vector<int> slotsFilled(const PrintScreen& screen) {
    std::vector<int> out;
    for (const ResultSlot& r : screen.fromResults) out.push_back(r.slot);
    for (const TypedLine* l : {&screen.header1, &screen.header2, &screen.footer})
        if (!l->name.empty() && l->slot > 0) out.push_back(l->slot);
    for (const TypedLine& l : screen.lines)
        if (!l.name.empty() && l.slot > 0) out.push_back(l.slot);
    for (const auto& [slot, value] : screen.fixedSlots) out.push_back(slot);
    out.insert(out.end(), screen.pageSlots.begin(), screen.pageSlots.end());
    // `unique` removes only neighbouring repeats, so the sort must come first: 7, 3, 7 becomes 3,
    // 7.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<int> layoutSlots(const DataTableLayout& layout) {
    std::vector<int> out{layout.header1Slot, layout.header2Slot, layout.footerSlot, layout.lastPageSlot};
    // One total for each column width: a first slot of 20 and three widths give 20, 21 and 22.
    for (size_t i = 0; i < layout.widths.size(); ++i) out.push_back(layout.totalsFirstSlot + static_cast<int>(i));
    return out;
}

// `typed` follows the order header 1, header 2, footer, then the further lines. Missing texts at
// its end are stored as empty ones.
void handOverLines(const PrintScreen& screen, const std::vector<std::string>& typed, ValueArray& dta) {
    size_t i = 0;
    auto put = [&](const TypedLine& line) {
        const std::string text = i < typed.size() ? trimmed(typed[i]) : std::string();
        // Advances for a line without a name too, so `typed` needs an entry for it or the later
        // texts shift.
        ++i;
        if (!line.name.empty() && line.slot > 0) dta[line.slot] = text;
    };
    put(screen.header1);
    put(screen.header2);
    put(screen.footer);
    for (const TypedLine& l : screen.lines) put(l);
    // Written last, so a fixed value wins over a typed line in the same slot.
    for (const auto& [slot, value] : screen.fixedSlots) dta[slot] = value;
}

}  // namespace quelt::chain
