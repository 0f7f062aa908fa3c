#pragma once
// A method chain described as data, Qt-free: what its entry screen opens and shows,
// the columns of its grids, the buttons of its screens and what each print screen is
// given. The chain declares it once, next to its computation; the framework reads it
// directly to build the screens. Texts are UTF-8.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/pages.h"
#include "core/value_array.h"
#include "data/database.h"

namespace quelt {
class Table;
}

namespace quelt::chain {

// A count or full-score text box of an entry screen.
struct NumberField {
    std::string name;  // "Txtdata1", "T1"
    std::string label, tooltip;
    std::string setting;  // field of the settings record
    int low, high, digits;
    int slot;  // dta slot keeping the value the field had when it received the focus
};

enum class ColumnKind {
    Whole,    // a whole number, typed
    Text,     // a text, typed
    Decimal,  // a number with `decimals` decimals, computed: read-only
};

// One column of a grid. The same description serves the entry grid, a results grid and
// the printed line.
struct Column {
    std::string field, header;
    ColumnKind kind = ColumnKind::Whole;
    // A typed value outside low..high becomes `replacement`. The top of the range is the
    // value of the full-score field named `fullScore` when it names one, else `high`.
    std::string fullScore;
    std::int64_t low = 0, high = 0;
    std::int64_t replacement = 0;
    std::int64_t newRow = 0;  // the value of a row that resizing appends
    int width = 0;            // display positions; 0: as wide as the header
    int decimals = 0;         // Decimal
    std::string group;        // one caption over the adjacent columns of the same group
    // Shown only while settings field `shownBy` holds `shownWhen` (experts 4 and 5).
    std::string shownBy;
    std::int64_t shownWhen = 0;
};

// A column's range as its cells are judged and its stored values checked, with its
// heading as the entry grid shows it (its group's caption first), for the messages.
struct ScoreRange {
    std::string field;
    std::string header;
    std::int64_t low = 0, high = 0;
};
// What the full-score field of a name holds now.
using FieldValues = std::function<std::int64_t(const std::string& name)>;
// The one derivation of a column's range: its own, its top the value of its full-score
// field where one bounds it (no top while that value is not known: `fullScores` empty).
ScoreRange scoreRange(const Column& column, const FieldValues& fullScores = {});

// A column bounded by a full-score field, 0 when out of range: the common case.
inline Column scoreColumn(std::string header, std::string field, std::string fullScore) {
    Column c;
    c.header = std::move(header);
    c.field = std::move(field);
    c.fullScore = std::move(fullScore);
    return c;
}

// A column of a kind, under the caption of `group` when it has one.
inline Column column(std::string header, std::string field, ColumnKind kind, std::string group = {}) {
    Column c;
    c.header = std::move(header);
    c.field = std::move(field);
    c.kind = kind;
    c.group = std::move(group);
    return c;
}

// The sum of some columns of one row may not pass the value of the count field named `count`.
// When that field is changed, `warning` (titled `title`) is told first, then the columns
// of every row whose sum passes the new value become 0.
struct SumBound {
    std::vector<std::string> fields;
    std::string count;
    std::string title, warning;
};

// Columns repeated once per item, as many as the count field named `count` says (the columns follow
// it as the rows follow the grid's own count): column i (1-based) holds field
// fieldPrefix + i under the header headerPrefix + i, the rest as `column`. The table has
// `most` such fields; they stand after the grid's own columns.
struct ColumnSeries {
    std::string count;  // empty: the grid has no series
    int most = 0;
    std::string fieldPrefix, headerPrefix;
    Column column;
};

struct Grid {
    std::string name = "Grid1";
    std::string label;  // shown above the grid, when there is more than one
    std::string table;
    // The read-only number column: first, or where a column of `columns` names its field.
    std::string numberField = "idno", numberHeader = "คนที่";
    std::string count;  // the name of the count field that sizes the table; empty: none
    std::vector<Column> columns;
    std::vector<SumBound> sumBounds;
    ColumnSeries series;
    // Before the results open, the first row that passes a sum bound stops them with this
    // message (stop icon) and becomes the current row. Empty: no check.
    std::string overTitle, overText;
};

// The grid's number column: its field under its header.
Column numberColumn(const Grid& grid);
// The grid's columns with the first `shown` columns of its series (0 to `most`).
std::vector<Column> columnsOf(const Grid& grid, std::int64_t shown);

// A choice of the define-values mode written to its settings field at once, standing
// after the count field named `after` on its row ("3 คน" / "5 คน"). The setting shows the choice
// of its value, or the first choice when it holds none of them.
struct OptionField {
    std::string name, label;  // "O1"; the label stands before the choices
    std::string setting;
    std::vector<std::pair<std::string, std::int64_t>> choices;
    std::string after;
};

// The record number (1-based) of the first visible row of `table` whose sum of some
// bound's columns passes that bound's count (`counts(bound.count)`); 0 when none does.
// A row whose columns of a bound hold a value outside a column's own range is not judged
// on that bound: the results' check of the stored values reports it, naming the value.
int firstOverBound(Table& table, const Grid& grid, const FieldValues& counts);
// The values a row appended by resizing gets: each whole-number column's `newRow` where
// it is not 0, the whole series included.
std::vector<std::pair<std::string, Value>> newRowValues(const Grid& grid);

inline const std::string kResultsTitle = "แสดง / พิมพ์ ค่าสถิติ";

// A button of a screen: it shows its key at the end of its caption and is pressed by it.
// The screen gives it its action.
struct Button {
    std::string name, caption, key;  // key: "F6", "Esc"
};

struct Entry {
    std::string objectName, caption, heading, helpTopic;
    std::string section = "กำหนดข้อมูล";  // the group around the fields
    Button show{"Cd1", "แสดง / พิมพ์ ค่าสถิติ F4", "F4"}, end{"Cd2", "จบ Esc", "Esc"}, define{"Cd3", "กำหนดค่า F7", "F7"};
    std::vector<std::string> tables;  // the chain's tables besides its grids', opened with them
    std::vector<NumberField> counts, fullScores;
    std::vector<OptionField> options;
    std::vector<Grid> grids;

    // The count or full-score field of this name; std::logic_error when there is none,
    // so that a misspelt name in a description fails its tests.
    const NumberField& field(const std::string& name) const;
};

// The chain's screen numbered `n`: the entry screen's name, which ends in its own number 1,
// with that number replaced ("fgr1_1", 3: "fgr1_3").
std::string screenName(const Entry& entry, int n);

// Resolves every field name the description refers to (a column's full score, a grid's,
// a series' and a sum bound's count, the field an option follows), each in its kind:
// std::logic_error for the first that names no such field.
void checkFieldNames(const Entry& entry);

// ---- Print screens ----------------------------------------------------------------------

enum class PrintKind { DataTable, Formulas, Summary };

inline const std::string kHeader2Default = "รายวิชา คณิตศาสตร์ รหัสวิชา ค 015";

// A line the user may edit before printing, handed to its slot trimmed. It starts as
// `text`, or as the text of slot `startsAs` when that is given.
struct TypedLine {
    std::string name, label, tooltip, text;
    int slot = 0;
    int startsAs = 0;
    int width = 120;        // characters the line takes
    std::string hint = {};  // shown beside the line
};

// What a print screen's button does: preview or print a template (a data table: print
// every page, then close the screen), or close the screen.
enum class PrintRun { Preview, Print, End };
struct PrintButton {
    Button button;
    PrintRun run;
    std::string templateName;  // empty: the screen's
    std::string tooltip;
};

// The pages of a data table: read when the print screen opens (or its group is chosen),
// they answer how many pages there are and fill one page's buffer lines and slots.
struct PagePrinter {
    int pages = 1;
    // `printingAll`: the page is one of all pages sent to the printer, not a preview.
    std::function<void(int page, bool printingAll, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta)> fill;
};
using PageSource = std::function<PagePrinter(Database& db, ValueArray& dta)>;

// Rows of `fields` of `table` into pages filled by `fill`; the row count goes to
// `countSlot` when the pages are read.
using RowsFill = std::function<void(const std::vector<std::vector<std::int64_t>>& rows, int page, bool printingAll,
                                    const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta)>;
PageSource rowsPages(std::string table, std::vector<std::string> fields, int perPage, int countSlot, RowsFill fill);
// The common case: one line of whole numbers per row, by a layout.
PageSource tablePages(std::string table, const DataTableLayout& layout, int countSlot);
// Lines of text, made by `read` when the pages are read, `perPage` to a page; the line
// count goes to `countSlot`. A page is the buffer cleared and its lines written.
PageSource textPages(std::function<std::vector<std::string>(Database& db)> read, int perPage, int countSlot);

// A data table printed for one of several groups, chosen in an option group.
struct PrintGroup {
    std::string label;
    PageSource pages;
    std::string header1;  // header line 1 while this group is chosen
};

// A slot a print screen takes from the results screen that opens it: the text of the
// results document's cell, line or handed value `name`, trimmed.
struct ResultSlot {
    int slot;
    std::string name;
};

struct PrintScreen {
    PrintKind kind;
    std::string objectName, caption, helpTopic, templateName;
    std::string title;  // empty: the common title of its kind
    std::string pageCountName = "Txtdata9";
    std::vector<PrintButton> buttons;  // empty: the kind's (preview F8, print F9, end Esc)
    // Header lines 1 and 2 and their slots (a data table's pages write them to the same
    // slots, each page).
    TypedLine header1, header2;
    TypedLine footer;              // no name: the screen has none
    std::vector<TypedLine> lines;  // the summary lines, any number
    // Data table: its pages, or those of the chosen group.
    PageSource pages;
    std::vector<PrintGroup> groups;  // several: the option group `Optiongroup1`
    std::string groupsLabel;
    // Slots set before each report (a method code the shared templates read, say).
    std::vector<std::pair<int, Slot>> fixedSlots;
    // The slot table, with the typed lines' slots and the fixed slots: what the results
    // screen hands over as it opens this screen (results::handOver), and the slots the
    // data table's pages fill (its layout's, `layoutSlots`). Every slot its templates
    // print is filled here, so it never prints what another screen left in a slot.
    std::vector<ResultSlot> fromResults;
    std::vector<int> pageSlots;
};

// Every slot a print screen fills, in order: its slot table, its typed lines' slots, the
// fixed slots and its pages' slots.
std::vector<int> slotsFilled(const PrintScreen& screen);
// The slots a data table's layout fills on each page: the header and footer lines, the
// last-page mark and the totals.
std::vector<int> layoutSlots(const DataTableLayout& layout);

// A print screen of a chain with its header lines: line 1's default and slot, line 2 the
// common default (or `header2` when given) with its slot.
PrintScreen printScreen(PrintKind kind, std::string objectName, std::string caption, std::string helpTopic,
                        std::string templateName, std::string header1, int header1Slot, int header2Slot,
                        std::string header2 = {});

// The buttons a print screen of `kind` has unless its description gives its own.
std::vector<PrintButton> defaultPrintButtons(PrintKind kind);

// The footer line `Txtdata2`, handed to `slot`.
inline TypedLine footerLine(int slot) { return {"Txtdata2", "ข้อความท้ายกระดาษ", "", "", slot}; }

// The summary lines "บรรทัดที่ 1" .. of a summary print screen: line i goes to slots[i]
// and starts as the text of slot startsAs[i] (0: empty).
std::vector<TypedLine> summaryLines(const std::vector<int>& slots, const std::vector<int>& startsAs);

// Before a formulas or summary template runs: the typed texts (header 1, header 2, the
// footer when there is one, then the lines) into their slots, trimmed, and the fixed slots.
void handOverLines(const PrintScreen& screen, const std::vector<std::string>& typed, ValueArray& dta);

}  // namespace quelt::chain
