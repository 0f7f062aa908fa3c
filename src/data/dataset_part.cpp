/*
 * Builds the field and setting lists from which the chains' parts are put together, and writes
 * their example rows. The list helpers return new vectors that can be nested in one another, while
 * Insert prepares its SQL once and runs it again for every row.
 */
#include "data/dataset_part.h"

namespace quelt::dataset {
namespace {

std::vector<FieldDef> ofKind(std::initializer_list<std::string> names, FieldKind kind) {
    std::vector<FieldDef> out;
    for (const auto& n : names) out.push_back({n, kind});
    return out;
}

// Numbers the parameters from 1 in field order: idno and score give the marks ?1,?2, which row()
// fills by position.
std::string insertSql(const std::string& table, const std::vector<std::string>& fields) {
    std::string cols, marks;
    for (size_t i = 0; i < fields.size(); ++i) {
        cols += (i ? "," : "") + sqlName(fields[i]);
        marks += (i ? ",?" : "?") + std::to_string(i + 1);
    }
    return "INSERT INTO " + sqlName(table) + " (" + cols + ") VALUES (" + marks + ")";
}

}  // namespace

std::vector<FieldDef> ints(std::initializer_list<std::string> names) { return ofKind(names, FieldKind::Integer); }
std::vector<FieldDef> reals(std::initializer_list<std::string> names) { return ofKind(names, FieldKind::Real); }

// Both ends are included: stem x from 1 to 3 gives x1, x2, x3. With from above to the list is
// empty.
std::vector<FieldDef> numbered(const std::string& stem, int from, int to, FieldKind kind) {
    std::vector<FieldDef> out;
    for (int i = from; i <= to; ++i) out.push_back({stem + std::to_string(i), kind});
    return out;
}

std::vector<FieldDef> cat(std::initializer_list<std::vector<FieldDef>> parts) {
    std::vector<FieldDef> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<FieldDef> later(std::vector<FieldDef> fields) {
    for (auto& f : fields) f.addedLater = true;
    return fields;
}

std::vector<SettingDef> wholeSettings(std::initializer_list<std::pair<std::string, std::int64_t>> fields) {
    std::vector<SettingDef> out;
    for (const auto& [name, value] : fields) out.push_back({{name, FieldKind::Integer}, Value{value}});
    return out;
}

std::vector<SettingDef> later(std::vector<SettingDef> settings) {
    for (auto& s : settings) s.field.addedLater = true;
    return settings;
}

Insert::Insert(Database& db, const std::string& table, const std::vector<std::string>& fields)
    : st_(db, insertSql(table, fields)) {}

// Pass one value per field, in the constructor's order. The reset comes first because SQLite
// refuses to bind to a statement that is still under way.
void Insert::row(const std::vector<Value>& values) {
    st_.reset();
    for (size_t i = 0; i < values.size(); ++i) st_.bind(static_cast<int>(i + 1), values[i]);
    st_.run();
}

// The same seed gives the same scores. Keep hi at or above lo, since the range hi - lo + 1 is used
// as a divisor.
void idScores(Database& db, const std::string& table, int n, int lo, int hi, std::uint32_t seed) {
    Insert ins(db, table, {"idno", "score"});
    Dice d(seed);
    for (int i = 1; i <= n; ++i) ins.row({I(i), I(d.between(lo, hi))});
}

}  // namespace quelt::dataset
