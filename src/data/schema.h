#pragma once
// The tables of the data set: names, fields and their kinds, and which tables start-up
// requires. Every identifier that reaches an SQL text comes from this list. The data set's
// own tables are here; each chain adds its tables and its settings fields
// (data/dataset_part.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt {

enum class FieldKind { Integer, Real, Text };

struct FieldDef {
    std::string name;
    FieldKind kind;
    bool addedLater = false;  // a settings field a data set made before it may lack
};

// An index of a table: its name, what it orders by, and the start-up group that requires
// it (0: not required).
struct IndexDef {
    std::string name;
    std::string on;  // "e1 DESC"
    int requiredGroup = 0;
};

struct TableDef {
    std::string name;
    std::vector<FieldDef> fields;
    int requiredGroup;  // 1..4: start-up group that tests it; 0: not required
    bool backedUp;
    bool addedLater = false;  // a data set made before it may lack it (data/later_tables.h)
    std::vector<IndexDef> indexes = {};

    const FieldDef* field(std::string_view fieldName) const;
};

// Hidden columns: the append order key and the deletion mark.
inline constexpr std::string_view kOrderColumn = "_rec";
inline constexpr std::string_view kDeletedColumn = "_del";

// The summary table's two indexes, by E1 and by E2, highest first.
inline constexpr std::string_view kSumIndex1 = "sume1e2nd1";
inline constexpr std::string_view kSumIndex2 = "sume1e2nd2";

const std::vector<TableDef>& allTables();
const TableDef* findTable(std::string_view name);

// A field's column as CREATE TABLE and ALTER TABLE ... ADD COLUMN write it.
std::string columnDefinition(const FieldDef& f);

// CREATE statements for a table (and its indexes), in order.
std::vector<std::string> createStatements(const TableDef& t);

// A required item of start-up: a table, or the index set of `sume1e2`.
struct RequiredItem {
    int group;
    std::string name;
    bool isIndex;
};
std::vector<RequiredItem> requiredItems();

// SQL identifier quoting for names taken from the list above.
std::string sqlName(std::string_view identifier);

}  // namespace quelt
