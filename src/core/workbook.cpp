/*
 * Turns entry grids and a results document into rows of cells, and those rows into an .xlsx file.
 * The two sheet builders only arrange cells and fill the rows up to one width; write then passes
 * the sheets to writeAt and puts the finished file in place. Whether a cell is stored as a number
 * is settled in writeAt, which asks numberOf about plain cells whose flag allows it. A merged
 * heading is one cell with a span followed by blank cells, so a cell's index in its row is its
 * column in the sheet.
 */
#include "core/workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <system_error>

#include "core/format.h"

namespace quelt::workbook {
namespace {

namespace fs = std::filesystem;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Pads every row of `rows` to the same number of cells, so that each column is one.
void squared(std::vector<std::vector<Cell>>& rows) {
    size_t width = 0;
    for (const auto& r : rows) width = std::max(width, r.size());
    for (auto& r : rows) r.resize(width);
}

// The headings of a grid: a row of group captions over a row of headings when any column
// has a group; a heading without a group stands over both.
void addHeadings(std::vector<std::vector<Cell>>& rows, const std::vector<DataColumn>& columns) {
    const bool grouped =
        std::any_of(columns.begin(), columns.end(), [](const DataColumn& c) { return !c.group.empty(); });
    std::vector<Cell> top, under;
    size_t groupStart = 0;  // the column whose caption stands over the group
    for (size_t c = 0; c < columns.size(); ++c) {
        const DataColumn& column = columns[c];
        if (!grouped) {
            top.push_back({column.header, Style::Heading});
            continue;
        }
        if (column.group.empty()) {
            // Merged down over both rows of headings; the blank cell put under it keeps the second
            // row's columns in line with the first's.
            top.push_back({column.header, Style::Heading, 1, 2});
            under.push_back({});
            continue;
        }
        // Only neighbours share a caption: the groups A, A, B, A give three captions, the first
        // with across 2. Each column adds one cell to `top`, so groupStart is also an index into
        // it.
        if (c > 0 && columns[c - 1].group == column.group) {
            ++top[groupStart].across;
            top.push_back({});
        } else {
            groupStart = c;
            top.push_back({column.group, Style::Heading});
        }
        under.push_back({column.header, Style::Heading});
    }
    for (auto& cell : top) cell.number = false;
    for (auto& cell : under) cell.number = false;
    rows.push_back(std::move(top));
    if (grouped) rows.push_back(std::move(under));
}

std::string numberFormat(int decimals) { return decimals > 0 ? "0." + std::string(decimals, '0') : "0"; }

// Positions a column needs for its widest cell (not a sentence, which runs on).
std::vector<double> columnWidths(const Sheet& sheet) {
    std::vector<double> widths;
    for (const auto& row : sheet.rows)
        for (size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            // A text merged across has more room than its first column, so it must not widen that
            // column; one merged only downwards still counts.
            if (cell.style == Style::Sentence || cell.across > 1 || cell.text.empty()) continue;
            if (widths.size() <= c) widths.resize(c + 1, 0);
            widths[c] = std::max(widths[c], static_cast<double>(textWidth(trimmed(cell.text))));
        }
    // Two positions of margin, held between 8 and 50: a widest text of 3 gives 8, of 20 gives 22,
    // of 70 gives 50.
    for (double& w : widths) w = std::clamp(w + 2, 8.0, 50.0);
    return widths;
}

// What a failed write says, from the system's reason.
std::string failureOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return "โฟลเดอร์นี้ไม่อนุญาตให้เขียนไฟล์";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "พื้นที่ในดิสก์ไม่พอ";
    case ENOENT:
    case ENOTDIR: return "ไม่พบโฟลเดอร์ที่เลือก";
    default: return "เขียนไฟล์ไม่สำเร็จ";
    }
}

// Writes the workbook itself; answers the failure, empty when written.
std::string writeAt(const fs::path& file, const std::vector<Sheet>& sheets) {
    lxw_workbook* book = workbook_new(file.string().c_str());
    if (!book) return "หน่วยความจำไม่พอ";
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_align(heading, LXW_ALIGN_CENTER);
    format_set_align(heading, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(heading);
    lxw_format* caption = workbook_add_format(book);
    format_set_bold(caption);
    std::map<int, lxw_format*> numbers;  // by decimals
    auto numberStyle = [&](int decimals) {
        lxw_format*& f = numbers[decimals];
        if (!f) {
            f = workbook_add_format(book);
            format_set_num_format(f, numberFormat(decimals).c_str());
        }
        return f;
    };
    lxw_error failed = LXW_NO_ERROR;
    auto keep = [&failed](lxw_error e) {
        if (failed == LXW_NO_ERROR) failed = e;
    };
    for (const Sheet& s : sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, s.name.c_str());
        if (!sheet) {
            // Leaves the loop, not the function: workbook_close below must still run, as it frees
            // the book and its formats.
            keep(LXW_ERROR_PARAMETER_VALIDATION);
            break;
        }
        const std::vector<double> widths = columnWidths(s);
        for (size_t c = 0; c < widths.size(); ++c)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
        for (size_t r = 0; r < s.rows.size(); ++r)
            for (size_t c = 0; c < s.rows[r].size(); ++c) {
                const Cell& cell = s.rows[r][c];
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                lxw_format* style = cell.style == Style::Heading   ? heading
                                    : cell.style == Style::Caption ? caption
                                                                   : nullptr;
                // The library takes no merge of a single cell, hence the test. A merged cell is
                // written as a text whatever its flag says, and the blank cells it covers are
                // skipped below, so they do not write into the range.
                if (cell.across > 1 || cell.down > 1) {
                    keep(worksheet_merge_range(sheet, row, col, static_cast<lxw_row_t>(r + cell.down - 1),
                                               static_cast<lxw_col_t>(c + cell.across - 1), trimmed(cell.text).c_str(),
                                               style));
                    continue;
                }
                const std::string text = trimmed(cell.text);
                if (text.empty()) continue;
                // The number and its decimals go apart: "12.50" is stored as 12.5 under the format
                // "0.00" and so still shows as "12.50".
                const std::optional<Number> n =
                    cell.number && cell.style == Style::Plain ? numberOf(text) : std::nullopt;
                if (n) keep(worksheet_write_number(sheet, row, col, n->value, numberStyle(n->decimals)));
                else keep(worksheet_write_string(sheet, row, col, text.c_str(), style));
            }
    }
    // Cleared first and read right after the close, so that a value left by an earlier call is not
    // taken for the reason of this failure.
    errno = 0;
    const lxw_error closed = workbook_close(book);
    const int error = errno;
    if (failed != LXW_NO_ERROR) return "ข้อมูลบางส่วนเขียนลงไฟล์ไม่ได้";
    if (closed != LXW_NO_ERROR) return failureOf(error);
    return {};
}

}  // namespace

std::optional<Number> numberOf(const std::string& shown) {
    const std::string text = trimmed(shown);
    size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const size_t digits = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    const size_t whole = i - digits;
    // One to 15 digits before the point, which a double holds exactly, and no zero in front of
    // other digits: "0" and "0.5" pass, "015" and ".5" stay texts.
    if (whole == 0 || (whole > 1 && text[digits] == '0') || whole > 15) return std::nullopt;
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++decimals;
        if (decimals == 0) return std::nullopt;
    }
    // Anything left over makes the whole a text, as in "12%". "-3.40" ends here with one whole
    // digit and two decimals, and gives -3.4.
    if (i != text.size()) return std::nullopt;
    return Number{std::strtod(text.c_str(), nullptr), decimals};
}

Sheet dataSheet(const std::vector<DataGrid>& grids) {
    Sheet sheet{kDataSheet, {}};
    for (const DataGrid& g : grids) {
        if (!sheet.rows.empty()) sheet.rows.emplace_back();
        if (!g.label.empty()) sheet.rows.push_back({{g.label, Style::Caption}});
        addHeadings(sheet.rows, g.columns);
        for (const auto& values : g.rows) {
            std::vector<Cell> row;
            // Values beyond the last column are dropped, and a row with too few is filled up by
            // squared. A column of texts clears the number flag, so a typed "12" stays a text.
            for (size_t c = 0; c < values.size() && c < g.columns.size(); ++c)
                row.push_back({values[c], Style::Plain, 1, 1, !g.columns[c].text});
            sheet.rows.push_back(std::move(row));
        }
    }
    squared(sheet.rows);
    return sheet;
}

Sheet resultsSheet(const results::Document& doc) {
    Sheet sheet{kResultsSheet, {}};
    sheet.rows.push_back({{doc.caption, Style::Caption}});
    sheet.rows.emplace_back();
    for (const results::Block& b : doc.blocks) {
        if (const auto* l = std::get_if<results::Line>(&b)) {
            if (trimmed(l->text).empty()) continue;
            sheet.rows.push_back({{l->text, l->kind == results::LineKind::Caption ? Style::Caption : Style::Sentence}});
            continue;
        }
        const auto& t = std::get<results::Table>(b);
        if (!t.caption.empty()) sheet.rows.push_back({{t.caption, Style::Caption}});
        for (const auto& headings : t.headings) {
            std::vector<Cell> row;
            for (const results::Heading& h : headings) {
                // A span below 1 counts as 1. A span of 3 is followed by two blank cells, so the
                // next heading lands in its own column.
                const int span = std::max(h.span, 1);
                row.push_back({h.text, Style::Heading, span, 1, false});
                row.resize(row.size() + static_cast<size_t>(span - 1));
            }
            sheet.rows.push_back(std::move(row));
        }
        for (const results::Row& r : t.rows) {
            std::vector<Cell> row{{r.label, r.cells.empty() ? Style::Caption : Style::Plain}};
            for (const results::Cell& c : r.cells) row.push_back({c.text});
            sheet.rows.push_back(std::move(row));
        }
        sheet.rows.emplace_back();
    }
    squared(sheet.rows);
    return sheet;
}

std::string write(const fs::path& file, const std::vector<Sheet>& sheets) {
    std::error_code ec;
    if (!fs::is_directory(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec))
        return failureOf(ENOENT);
    // In the same folder, hence on the same file system, so that the rename can replace the old
    // file in one step: "marks.xlsx" is first written as ".marks.xlsx.part".
    fs::path temp = file.parent_path() / ("." + file.filename().string() + ".part");
    fs::remove(temp, ec);
    std::string failure = writeAt(temp, sheets);
    if (failure.empty()) {
        fs::rename(temp, file, ec);
        if (ec) failure = "แทนที่ไฟล์เดิมไม่ได้ (" + failureOf(ec.value()) + ")";
    }
    // Whatever failed, the unfinished file goes and a file already at `file` stays as it was.
    if (!failure.empty()) fs::remove(temp, ec);
    return failure;
}

std::string proposedName(const std::string& method, int day, int month, int year) {
    std::string name;
    for (const char c : method) {
        // The bytes of Thai letters in UTF-8 are 0x80 and above; where char is signed they would
        // be negative without the cast and pass for control characters.
        const bool unsafe =
            static_cast<unsigned char>(c) < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        const char kept = unsafe ? '-' : c;
        if (kept == ' ' && (name.empty() || name.back() == ' ')) continue;
        name += kept;
    }
    name = trimmed(name);
    if (name.empty()) name = "Quelt";
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    // Day 5, month 3, year 2024 end the name with "05-03-2567.xlsx".
    return name + " " + two(day) + "-" + two(month) + "-" + std::to_string(year + 543) + ".xlsx";
}

}  // namespace quelt::workbook
