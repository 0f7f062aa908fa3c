/*
 * Lays out a data table one printed page at a time. fillDataPage picks the page's rows, turns them
 * into text with numberLine, stores them through PrintBuffer in the single row of prtemp1, and
 * puts headers, footer, last-page flag and totals into the value array. Each fill replaces the
 * buffer's previous page, so a page must be read back with lines() before the next one is filled.
 */
#include "core/pages.h"

#include <algorithm>
#include <cstdio>

#include "data/schema.h"
#include "core/format.h"

namespace quelt {
namespace {

// Builds ln1=?1,ln2=?2 and so on up to kBufferLines, so parameter i belongs to line i. There is no
// WHERE: the table is expected to hold one row.
std::string updateAll() {
    std::string sql = "UPDATE prtemp1 SET ";
    for (int i = 1; i <= kBufferLines; ++i)
        sql += (i > 1 ? ",ln" : "ln") + std::to_string(i) + "=?" + std::to_string(i);
    return sql;
}

}  // namespace

// An empty table still has one page. With 51 rows at 25 a page, 50 / 25 + 1 = 3. perPage must not
// be 0.
int pageCount(int rows, int perPage) { return rows <= 0 ? 1 : (rows - 1) / perPage + 1; }

std::string numberLine(const std::vector<std::int64_t>& values, const std::vector<int>& widths) {
    std::string line;
    // Stops at the shorter list, so a value without a width is not printed.
    for (size_t i = 0; i < values.size() && i < widths.size(); ++i)
        line += formatNumber(static_cast<double>(values[i]), widths[i], 0);
    return line;
}

PrintBuffer::PrintBuffer(Database& db) : db_(db) {}
PrintBuffer::~PrintBuffer() = default;

void PrintBuffer::clearln() { write({}); }

void PrintBuffer::write(const std::vector<std::string>& lines) {
    // A line is kept without its trailing blanks and read back as 250 positions.
    Database::ScratchWrites scratch(db_);
    // Prepared at the first write and reused, hence the reset before new values are bound.
    if (!update_) update_ = std::make_unique<Statement>(db_, updateAll());
    Statement& st = *update_;
    st.reset();
    for (int i = 1; i <= kBufferLines; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        // Lines beyond those given are bound as empty text, which wipes what the previous page
        // left there. Entries past kBufferLines are ignored.
        std::string_view l = k < lines.size() ? std::string_view(lines[k]) : std::string_view();
        while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
        st.bind(i, l);
    }
    st.run();
}

std::vector<std::string> PrintBuffer::lines() {
    std::string sql = "SELECT ";
    for (int i = 1; i <= kBufferLines; ++i) sql += (i > 1 ? ",ln" : "ln") + std::to_string(i);
    sql +=
        " FROM prtemp1 WHERE " + std::string(kDeletedColumn) + "=0 ORDER BY " + std::string(kOrderColumn) + " LIMIT 1";
    if (!select_) select_ = std::make_unique<Statement>(db_, sql);
    Statement& st = *select_;
    st.reset();
    // Starts with blank lines, so the caller gets kBufferLines full-width lines even when no row
    // is found.
    std::vector<std::string> out(kBufferLines, std::string(kLineWidth, ' '));
    if (st.step())
        for (int i = 0; i < kBufferLines; ++i) {
            std::string& l = out[static_cast<size_t>(i)];
            l = st.text(i);
            if (l.size() < kLineWidth) l.append(kLineWidth - l.size(), ' ');
        }
    return out;
}

void fillDataPage(const DataTableLayout& layout, const std::vector<std::vector<std::int64_t>>& rows, int page,
                  const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    const int n = static_cast<int>(rows.size());
    const int pages = pageCount(n, layout.perPage);
    // A page number past the end also counts as last: it has no lines but does carry the totals.
    const bool last = page >= pages;
    const size_t sums = layout.widths.empty() ? 0 : layout.widths.size() - 1;

    std::vector<std::string> lines;
    // With 30 rows at 25 a page, page 2 starts at index 25 and prints five lines.
    const int first = (page - 1) * layout.perPage;
    for (int k = 0; k < layout.perPage && first + k < n; ++k)
        lines.push_back(numberLine(layout.cells(rows[static_cast<size_t>(first + k)]), layout.widths));
    buffer.write(lines);

    dta[layout.header1Slot] = trimmed(texts.header1);
    dta[layout.header2Slot] = trimmed(texts.header2);
    dta[layout.footerSlot] = trimmed(texts.footer);
    dta[layout.lastPageSlot] = last ? 1.0 : 0.0;
    // Totals run over all rows of the table, not just this page's, and are only summed for the
    // last page.
    std::vector<std::int64_t> total(sums, 0);
    if (last)
        for (const auto& row : rows) {
            const auto c = layout.cells(row);
            for (size_t i = 0; i < sums && i + 1 < c.size(); ++i) total[i] += c[i + 1];
        }
    // The first cell is not summed; its place takes the row count. With three widths and first
    // slot 100, slot 100 holds the count, 101 and 102 the sums of the second and third cells.
    // Earlier pages write empty strings, so no old totals remain in the slots.
    dta[layout.totalsFirstSlot] = last ? formatTotal(n) : std::string();
    for (size_t i = 0; i < sums; ++i)
        dta[layout.totalsFirstSlot + 1 + static_cast<int>(i)] =
            last ? formatTotal(static_cast<double>(total[i])) : std::string();
}

}  // namespace quelt
