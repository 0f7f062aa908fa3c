/*
 * Lays out a data table page by page and passes its lines through the database. fillDataPage turns
 * one page of rows into fixed-width lines, which PrintBuffer::write stores in prtemp1 and
 * PrintBuffer::lines reads back; headers, footer, last-page flag and totals go into slots of dta.
 * The next page overwrites both places, so a page has to be used before another is filled.
 */
#include "framework/pages.h"

#include <algorithm>
#include <cstdio>

#include "data/schema.h"
#include "framework/format.h"

namespace quelt {
namespace {

// Without a WHERE the update reaches every row of prtemp1. Parameter numbers equal line numbers:
// ?1 fills ln1.
std::string updateAll() {
    std::string sql = "UPDATE prtemp1 SET ";
    for (int i = 1; i <= kBufferLines; ++i)
        sql += (i > 1 ? ",ln" : "ln") + std::to_string(i) + "=?" + std::to_string(i);
    return sql;
}

}  // namespace

// An empty table still has one page. With 20 per page, 40 rows give 39 / 20 + 1 = 2 pages and 41
// give 3; perPage must not be 0.
int pageCount(int rows, int perPage) { return rows <= 0 ? 1 : (rows - 1) / perPage + 1; }

std::string numberLine(const std::vector<std::int64_t>& values, const std::vector<int>& widths) {
    std::string line;
    for (size_t i = 0; i < values.size() && i < widths.size(); ++i)
        line += formatNumber(static_cast<double>(values[i]), widths[i], 0);
    return line;
}

void PrintBuffer::clearln() { write({}); }

// Lines beyond the given ones are written blank, so nothing of a longer previous page stays
// behind; lines past kBufferLines are dropped.
void PrintBuffer::write(const std::vector<std::string>& lines) {
    const std::string blank(kLineWidth, ' ');
    Database::ScratchWrites scratch(db_);
    Statement st(db_, updateAll());
    for (int i = 1; i <= kBufferLines; ++i) {
        const size_t k = static_cast<size_t>(i - 1);
        if (k < lines.size()) {
            std::string l = lines[k];
            if (l.size() < blank.size()) l += blank.substr(l.size());
            st.bind(i, std::string_view(l));
        } else {
            st.bind(i, std::string_view(blank));
        }
    }
    st.run();
}

std::vector<std::string> PrintBuffer::lines() {
    std::string sql = "SELECT ";
    for (int i = 1; i <= kBufferLines; ++i) sql += (i > 1 ? ",ln" : "ln") + std::to_string(i);
    sql += " FROM prtemp1 WHERE " + std::string(kDeletedColumn) + "=0 ORDER BY " +
           std::string(kOrderColumn) + " LIMIT 1";
    Statement st(db_, sql);
    std::vector<std::string> out(kBufferLines);
    // Without an undeleted row the result is still kBufferLines empty strings.
    if (st.step())
        for (int i = 0; i < kBufferLines; ++i) out[static_cast<size_t>(i)] = st.text(i);
    return out;
}

void fillDataPage(const DataTableLayout& layout, const std::vector<std::vector<std::int64_t>>& rows,
                  int page, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
    const int n = static_cast<int>(rows.size());
    const int pages = pageCount(n, layout.perPage);
    const bool last = page >= pages;
    // The first column is not summed: the first total slot takes the row count, and total[i] adds
    // up column i + 1.
    const size_t sums = layout.widths.empty() ? 0 : layout.widths.size() - 1;

    std::vector<std::string> lines;
    const int first = (page - 1) * layout.perPage;
    for (int k = 0; k < layout.perPage && first + k < n; ++k)
        lines.push_back(numberLine(layout.cells(rows[static_cast<size_t>(first + k)]), layout.widths));
    buffer.write(lines);

    dta[layout.header1Slot] = trimmed(texts.header1);
    dta[layout.header2Slot] = trimmed(texts.header2);
    dta[layout.footerSlot] = trimmed(texts.footer);
    dta[layout.lastPageSlot] = last ? 1.0 : 0.0;
    std::vector<std::int64_t> total(sums, 0);
    // Totals cover the rows of all pages, not just those of the last one.
    if (last)
        for (const auto& row : rows) {
            const auto c = layout.cells(row);
            for (size_t i = 0; i < sums && i + 1 < c.size(); ++i) total[i] += c[i + 1];
        }
    // Earlier pages put empty strings here, which clears totals left in dta by another run.
    dta[layout.totalsFirstSlot] = last ? formatTotal(n) : std::string();
    for (size_t i = 0; i < sums; ++i)
        dta[layout.totalsFirstSlot + 1 + static_cast<int>(i)] = last ? formatTotal(static_cast<double>(total[i])) : std::string();
}

}  // namespace quelt
