/*
 * Reads score columns out of a table and lets them through only if every cell is a whole number
 * inside its column's range. gridRanges derives those ranges from a grid's description, and
 * readCheckedScores applies them row by row. The first bad cell ends the reading: the columns are
 * emptied and a message names the table, row, column, value and allowed range. Statistics are
 * therefore computed from a complete set or not at all.
 */
#include "core/checked_scores.h"

#include <cmath>
#include <cstdio>

#include "data/failure.h"

namespace quelt {
namespace {

// The whole number a value holds, if it holds one within the range.
bool inRange(const Value& v, const ScoreRange& r, std::int64_t& out) {
    // A whole number may be stored as an integer or as a double, so 12.0 passes and 12.5 does not.
    // The 1e15 limit keeps the cast to 64 bits defined and within what a double holds exactly.
    // Text and empty cells are refused.
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out = *i;
    } else if (const auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d) || *d != std::floor(*d) || std::fabs(*d) > 1e15) return false;
        out = static_cast<std::int64_t>(*d);
    } else {
        return false;
    }
    return out >= r.low && out <= r.high;
}

// At most `max` bytes of UTF-8 text, cut at a character boundary.
std::string shortened(const std::string& s, size_t max) {
    if (s.size() <= max) return s;
    // s[end] is the first byte to be dropped. While it is a UTF-8 continuation byte the cut would
    // split a character, so it moves back to that character's first byte.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end) + "...";
}

// Text a message box can show as it is: UTF-8 without control characters.
bool showable(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a byte that cannot start a character.
        // The length is checked against the end of the text before the following bytes are read.
        const size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size() || (len == 1 && (c < 0x20 || c == 0x7f))) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

}  // namespace

std::string shownValue(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6g", *d);
        return buf;
    }
    if (const auto* s = std::get_if<std::string>(&v))
        return showable(*s) ? "\"" + shortened(*s, 30) + "\"" : "ข้อมูลที่อ่านไม่ได้";
    return "ว่าง";
}

CheckedScores readCheckedScores(Table& table, const std::vector<ScoreRange>& columns) {
    std::vector<std::string> fields;
    for (const ScoreRange& c : columns) fields.push_back(c.field);
    const auto rows = table.readAll(fields);
    CheckedScores out;
    // Column c of the result belongs to entry c of the request. An empty table gives empty columns
    // and still ends with ok set.
    out.columns.assign(columns.size(), {});
    for (auto& col : out.columns) col.reserve(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
            std::int64_t x = 0;
            if (inRange(rows[r][c], columns[c], x)) {
                out.columns[c].push_back(x);
                continue;
            }
            const ScoreRange& range = columns[c];
            const std::string where =
                "ตาราง " + table.name() + " แถวที่ " + std::to_string(r + 1) + " ช่อง \"" + range.header + "\"";
            const std::string bounds = std::to_string(range.low) + " ถึง " + std::to_string(range.high);
            // Scores gathered so far are discarded, so a caller cannot compute from part of the
            // rows.
            out.columns.clear();
            out.why =
                "ไม่ได้คำนวณค่าสถิติ เพราะ" + where + " มีค่า " + shownValue(rows[r][c]) + " ซึ่งไม่ใช่ค่าที่ถูกต้อง (" + bounds + ")";
            fail(failno::ValueOutOfRange, "ข้อมูลใน" + where + " มีค่า " + shownValue(rows[r][c]) +
                                              " ซึ่งไม่ใช่ค่าที่ถูกต้อง (กำหนดได้ " + bounds +
                                              ") แฟ้มข้อมูลอาจเสียหายหรือถูกแก้ไขด้วยโปรแกรมอื่น จึงไม่คำนวณค่าสถิติจากข้อมูลชุดนี้ "
                                              "กรุณาแก้ค่าในแถวนั้นที่หน้าจอป้อนข้อมูล แล้วสั่งแสดงค่าสถิติอีกครั้ง");
            return out;
        }
    }
    out.ok = true;
    return out;
}

std::vector<ScoreRange> gridRanges(const chain::Grid& grid, const std::vector<std::string>& fields,
                                   const chain::FieldValues& fullScores) {
    // The series is taken at its full length, so a field is found even if the grid currently shows
    // fewer of its columns.
    const std::vector<chain::Column> columns = chain::columnsOf(grid, grid.series.most);
    std::vector<ScoreRange> out;
    for (const std::string& f : fields) {
        // A field that matches no column keeps this range of 0 to 0 under its own name, so only
        // the value 0 would pass.
        ScoreRange r{f, f, 0, 0};
        for (const chain::Column& c : columns)
            if (c.field == f) r = chain::scoreRange(c, fullScores);
        out.push_back(r);
    }
    return out;
}

}  // namespace quelt
