#pragma once
// The results and the data they came from, saved as one workbook (.xlsx) a spreadsheet
// opens: a sheet of the entry grids as the teacher typed them and a sheet of the results
// document, every block of it. A cell whose shown text is a number is written as a number
// with the decimals it shows; every other text, Thai included, as the text it is. The
// file is written beside its place under another name and then renamed, so a failure
// never leaves half a file where the teacher looks. Texts are UTF-8.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/results.h"

namespace quelt::workbook {

inline const std::string kDataSheet = "ข้อมูล";
inline const std::string kResultsSheet = "ผลการวิเคราะห์";

enum class Style {
    Plain,
    Heading,   // bold, centred: a table's or a grid's headings
    Caption,   // bold: a table's caption, a caption line, a grid's label
    Sentence,  // a sentence, which runs on over the empty cells beside it
};

// A cell as shown; `across` and `down` greater than 1 merge it over the cells to its right
// and below, which stay empty.
struct Cell {
    std::string text;
    Style style = Style::Plain;
    int across = 1, down = 1;
    bool number = true;  // false: kept as text even when it reads as a number (a typed text)
};

struct Sheet {
    std::string name;
    std::vector<std::vector<Cell>> rows;
};

// A number as a cell holds it, and the decimals it was shown with.
struct Number {
    double value;
    int decimals;
};
// The number `text` shows (blanks around it allowed): digits with an optional minus and
// decimals, without a leading zero that a number would lose ("015" stays a text).
std::optional<Number> numberOf(const std::string& text);

// One grid of the entry screen as it shows: its label, its shown columns in their order
// (the caption over a group of them, the heading, whether it holds texts) and its rows.
struct DataColumn {
    std::string group, header;
    bool text = false;
};
struct DataGrid {
    std::string label;
    std::vector<DataColumn> columns;
    std::vector<std::vector<std::string>> rows;  // [row][column], as shown
};

// The data sheet: the grids one under the other, each under its label when it has one
// and after an empty row; a group's caption merged over its columns, a heading without a
// group over both rows of headings.
Sheet dataSheet(const std::vector<DataGrid>& grids);
// The results sheet: the method's name, then each block in order: a table's caption, its
// rows of headings (one spanning columns merged over them), its rows (label, then cells);
// an empty row after each table; each caption line and sentence that says something.
Sheet resultsSheet(const results::Document& doc);

// Writes the sheets to `file`, replacing a file there only once the whole workbook is
// written. Answers empty when it was written, else what went wrong, in Thai.
std::string write(const std::filesystem::path& file, const std::vector<Sheet>& sheets);

// The name a saved workbook is offered under: the method's name (characters a file name
// cannot hold become "-") and the day, month and Buddhist-era year, with ".xlsx".
std::string proposedName(const std::string& method, int day, int month, int year);

}  // namespace quelt::workbook
