#pragma once
// What a chain's results screen shows, as data: named cells (the text as shown, in its
// width, and the reason when it cannot be computed) in tables with a caption, headings
// (any of them spanning columns) and row labels; caption lines and the sentences the
// computation words (notes, the critical-values line, the conclusions); and the buttons
// with their keys and the print screens they open. The chain's Qt-free code makes it from
// its computation; one results screen shows any document, the clipboard copies it and the
// print screens take their slots from its cells by name. Texts are UTF-8.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/chain.h"
#include "core/chart.h"
#include "core/value_array.h"

namespace quelt::results {

// The heading of a mean: shown as X with a bar over it, copied as "X̄".
inline const std::string kMean = "X̄";

enum class CellKind {
    Value,   // a number, right-aligned in `width` positions
    Marker,  // the marker beside a t value ("**", "* ", "NS"), on one line
};

struct Cell {
    std::string name;  // empty: an empty place in its row
    std::string text;  // as shown, in its width
    int width = 0;
    CellKind kind = CellKind::Value;
    std::string why;  // not empty: the value cannot be computed, and this says why
};

inline Cell value(std::string name, std::string text, int width) {
    return {std::move(name), std::move(text), width, CellKind::Value, {}};
}
inline Cell marker(std::string name, std::string text) {
    return {std::move(name), std::move(text), 0, CellKind::Marker, {}};
}

// A part of a caption, a sentence or a row label shown lowered: `length` bytes from byte
// `at` (the "xy" of "rxy"). The text holds it in line, as copied; length 0: none.
struct Subscript {
    std::size_t at = 0, length = 0;
};
struct Subscripted {
    std::string text;
    Subscript subscript;
};
// `text` with `sub` put in at byte `at` (at most its end), lowered.
Subscripted subscripted(const std::string& text, std::size_t at, const std::string& sub);

struct Heading {
    std::string text;
    int span = 1;  // columns it stands over
};

// A row: its label, then its cells in the columns after the label's. A row without cells
// is a caption over the rows that follow it ("ก่อนเรียน").
struct Row {
    Row(std::string label = {}, std::vector<Cell> cells = {}, Subscript labelSubscript = {})
        : label(std::move(label)), cells(std::move(cells)), labelSubscript(labelSubscript) {}
    std::string label;
    std::vector<Cell> cells;
    Subscript labelSubscript;
};

enum class TableKind {
    Values,  // the rows below
    Grid,    // a read-only results grid of a table's rows or of rows given
};

// A results grid: the rows of `table` (or `rows`, when it is empty) in `columns`.
struct GridSource {
    std::string name = "Grid1";
    std::string table;
    std::vector<chain::Column> columns;
    std::vector<std::vector<Value>> rows;
    // The height it asks for, in pixels (a display without the room for it beside the rest
    // of the screen gives it less, down to three rows); 0: the grid's own.
    int minimumHeight = 0;
};

struct Table {
    std::string caption;                         // above the table; may be empty
    std::vector<std::vector<Heading>> headings;  // rows of headings, the label column's first
    std::vector<Row> rows;
    TableKind kind = TableKind::Values;
    GridSource grid;  // TableKind::Grid
    // The columns as narrow as their contents, the values left-aligned after their label
    // (a coefficient beside its name, "r = 0.85"), rather than spread over the width.
    bool packed = false;
};

enum class LineKind {
    Caption,   // a fixed caption ("หมายเหตุ", "สรุป")
    Sentence,  // worded from the results, wrapped at the screen's width
};

struct Line {
    std::string name;  // may be empty for a caption
    std::string text;
    LineKind kind = LineKind::Sentence;
    Subscript subscript;
};

using Block = std::variant<Table, Line>;

// A button of the results screen and the print screen it opens, which takes its slot
// table's values from the document (`handOver`); a button without `print` closes the
// results screen.
struct Action {
    chain::Button button;
    std::function<chain::PrintScreen()> print;
    bool enabled = true;
    // Not empty: the button opens a further screen of the chain (its object name), not a
    // print screen; the screen showing the document gives it its action.
    std::string opens = {};
};

// A print screen shown within the results screen, under its tables and lines (its header
// lines and the page chosen), and the buttons that print from it: `preview` the page
// chosen, `printAll` every page (the results screen then closes once they were printed);
// nothing computed, they are off as the buttons that open a print screen are.
struct Panel {
    chain::PrintScreen screen;
    std::string preview, printAll;
};

class Document {
public:
    std::string objectName, caption, helpTopic;
    std::string title = chain::kResultsTitle;
    std::vector<Block> blocks;
    std::vector<Action> buttons;
    // The print screens of further outputs, each under its output's button name
    // ("Cdmore"): an output of that name applies to the documents that have one.
    std::vector<Action> furtherPrints;
    // A print screen shown within the screen; its buttons are among `buttons`, without `print`.
    std::optional<Panel> printPanel;
    bool copyable = true;  // false once nothing could be computed: there is nothing to copy
    // Values the printouts take that the screen does not show (sums, the critical values
    // apart), by name as cells are.
    std::vector<Cell> handed;
    // The slots the results screen fills as it opens (none once nothing was computed).
    std::vector<chain::ResultSlot> opening;
    // The charts of the results, in the order they are offered (core/chart.h).
    std::vector<chart::Chart> charts;

    // Appends a table of these headings (one row of them) and answers it to add rows to,
    // until the next block is added.
    Table& table(std::vector<Heading> headings, std::string caption = {});
    void captionLine(std::string text, std::string name = {});
    void captionLine(Subscripted text);
    // A value beside its label on a line of its own ("r = 0.85"): a packed table of one row.
    void labelledValue(Subscripted label, Cell value);
    void sentence(std::string name, std::string text);
    void hand(std::string name, std::string text);

    // The cell or button of that name; a name nothing has is a fault of the chain's
    // description (std::logic_error), never silently skipped.
    const Cell& cell(const std::string& name) const;
    const Action& button(const std::string& name) const;
    // The text of a cell, a line or a handed value, as shown.
    const std::string& text(const std::string& name) const;

    // The one rule for a value that cannot be computed: the cells and sentences named in
    // `cleared` show nothing (so no verdict) and keep `why`; the sentence `reason` says
    // `why`; the buttons named in `printouts` are off, so nothing of it is printed.
    void notComputed(const std::string& why, const std::string& reason, const std::vector<std::string>& cleared,
                     const std::vector<std::string>& printouts);
    // Nothing could be computed: every cell and sentence cleared, `why` in `reason`,
    // every button that opens a print screen or a further screen off, nothing to copy,
    // nothing handed on opening.
    void nothingComputed(const std::string& why, const std::string& reason);

private:
    const Cell* findCell(const std::string& name) const;
    const Line* findLine(const std::string& name) const;
    const Action* findButton(const std::string& name) const;
    const Cell* findHanded(const std::string& name) const;
    Cell* findCell(const std::string& name);
    Line* findLine(const std::string& name);
    Action* findButton(const std::string& name);
};

// Before `screen` opens: each slot of its slot table takes the trimmed text its name has in
// `doc`, and the fixed slots their values.
void handOver(const Document& doc, const std::vector<chain::ResultSlot>& slots, ValueArray& dta);
void handOver(const Document& doc, const chain::PrintScreen& screen, ValueArray& dta);
// The frame of the results screen of the chain whose entry screen is `entry` (its second
// screen): its name, caption and help topic, under `title`.
Document document(const chain::Entry& entry, std::string title = chain::kResultsTitle);
// One row of headings, each over one column.
std::vector<Heading> headings(const std::vector<std::string>& texts);

}  // namespace quelt::results
