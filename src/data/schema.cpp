/*
 * Builds the list of tables once, from the data set's own tables and those of the parts, and
 * derives from it the lookups, the CREATE texts and the start-up requirements. Since all of these
 * read the same static list, a table or field added there reaches them together.
 */
#include "data/schema.h"

#include <stdexcept>

#include "data/dataset_part.h"

namespace quelt {
namespace {

using K = FieldKind;
using namespace dataset;

std::vector<TableDef> build() {
    // The settings record: the data set's own fields, then every chain's, those added
    // later after all others (a data set made before them gains them at the end).
    std::vector<FieldDef> settings{{"picture1", K::Text}, {"picture2", K::Text}, {"bakrestore", K::Text}};
    for (bool addedLater : {false, true})
        for (const DataSetPart& part : dataSetParts())
            for (const SettingDef& s : part.settings)
                if (s.field.addedLater == addedLater) settings.push_back(s.field);

    std::vector<TableDef> out = {
        {"system", {{"name", K::Text}, {"value", K::Text}}, 1, true},
        {"statistic", settings, 3, true},
        {"prtemp1", numbered("ln", 1, 80, K::Text), 0, false},
        {"table_t", reals({"naiya_10", "naiya_05", "naiya_02", "naiya_01"}), 0, false},
        {"open_quelt", {{"version", K::Real}}, 0, true},
        {"back_quelt", {{"version", K::Real}}, 0, false},
    };
    for (const DataSetPart& part : dataSetParts()) out.insert(out.end(), part.tables.begin(), part.tables.end());
    return out;
}

// NOT NULL with a default lets a row be inserted with only some of its columns named: the others
// become 0 or an empty text, not null.
const char* sqlType(FieldKind k) {
    switch (k) {
    case K::Integer: return "INTEGER NOT NULL DEFAULT 0";
    case K::Real: return "REAL NOT NULL DEFAULT 0";
    case K::Text: return "TEXT NOT NULL DEFAULT ''";
    }
    return "";
}

}  // namespace

const FieldDef* TableDef::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// The list is built on the first call and is const from then on, so the pointers findTable hands
// out stay good for the whole run.
const std::vector<TableDef>& allTables() {
    static const std::vector<TableDef> tables = build();
    return tables;
}

const TableDef* findTable(std::string_view name) {
    for (const auto& t : allTables())
        if (t.name == name) return &t;
    return nullptr;
}

std::string sqlName(std::string_view id) {
    std::string out = "\"";
    for (char c : id) {
        // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string columnDefinition(const FieldDef& f) { return sqlName(f.name) + " " + sqlType(f.kind); }

// An INTEGER PRIMARY KEY is SQLite's own row id: a row inserted without a key gets the highest one
// plus 1, so sorting by this column gives the append order.
std::vector<std::string> createStatements(const TableDef& t) {
    std::string sql = "CREATE TABLE " + sqlName(t.name) + " (" + sqlName(kOrderColumn) + " INTEGER PRIMARY KEY, " +
                      sqlName(kDeletedColumn) + " INTEGER NOT NULL DEFAULT 0";
    for (const auto& f : t.fields) sql += ", " + columnDefinition(f);
    sql += ")";
    std::vector<std::string> out{sql};
    for (const IndexDef& i : t.indexes)
        out.push_back("CREATE INDEX " + sqlName(i.name) + " ON " + t.name + "(" + i.on + ")");
    return out;
}

// Items come out by group, 1 to 4, and within a group the indexes stand before the tables.
std::vector<RequiredItem> requiredItems() {
    std::vector<RequiredItem> out;
    for (int g = 1; g <= 4; ++g) {
        for (const auto& t : allTables())
            for (const IndexDef& i : t.indexes)
                if (i.requiredGroup == g) out.push_back({g, i.name, true});
        for (const auto& t : allTables())
            if (t.requiredGroup == g) out.push_back({g, t.name, false});
    }
    return out;
}

}  // namespace quelt
