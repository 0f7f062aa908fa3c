#pragma once
// Scores read back from a method's table, checked before anything is computed from them.
//
// The screens never store a score outside its column's range, so one that is there came
// by damage to the file or from another program. It is reported, naming the table, the
// row and the value, and nothing is computed from the rows. Within the ranges every sum
// of the computations stays far inside 64 bits (10000 rows of at most 1000² each).
// Every chain reads its scores, ratings and counts through it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/chain.h"
#include "data/table.h"

namespace quelt {

using chain::ScoreRange;

struct CheckedScores {
    bool ok = false;
    // The columns in the order asked, the visible rows in row order; empty unless ok.
    std::vector<std::vector<std::int64_t>> columns;
    // Unless ok: the short sentence a results screen shows in place of its verdict.
    std::string why;
    // Column i, or no scores when it was not read.
    const std::vector<std::int64_t>& column(size_t i) const {
        static const std::vector<std::int64_t> none;
        return i < columns.size() ? columns[i] : none;
    }
};

// Reads the columns of the visible rows, each value checked against its column's range.
// The first value outside it, or not a whole number, is fail(failno::ValueOutOfRange)
// with a text that names the table, the row and the value; when the handler lets the
// operation go on, the answer is not ok.
CheckedScores readCheckedScores(Table& table, const std::vector<ScoreRange>& columns);

// The ranges of `fields` as the columns of `grid` give them (chain::scoreRange, the full
// scores as `fullScores` answers by name). A field that is no column of the grid takes 0..0.
std::vector<ScoreRange> gridRanges(const chain::Grid& grid, const std::vector<std::string>& fields,
                                   const chain::FieldValues& fullScores = {});

// The value as the messages show it: a whole number, a decimal, a quoted text,
// "ข้อมูลที่อ่านไม่ได้" (bytes that are no text) or "ว่าง" (nothing).
std::string shownValue(const Value& v);

}  // namespace quelt
