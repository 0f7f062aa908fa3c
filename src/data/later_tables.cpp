/*
 * Compares the schema's table list with what the database holds and gathers the SQL for whatever
 * is lacking, then runs it all in a single transaction.
 */
#include "data/later_tables.h"

#include "data/schema.h"

namespace quelt {
namespace {

bool hasColumn(Database& db, const std::string& table, const std::string& column) {
    Statement st(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name=?2");
    st.bind(1, std::string_view(table)).bind(2, std::string_view(column));
    return st.step();
}

}  // namespace

LaterAdditions addLaterTables(Database& db) {
    LaterAdditions out;
    std::vector<std::string> sql;
    for (const TableDef& t : allTables()) {
        if (!db.tableExists(t.name)) {
            if (!t.addedLater) continue;  // a missing required table is start-up's refusal
            for (const std::string& s : createStatements(t)) sql.push_back(s);
            out.tables.push_back(t.name);
            // CREATE TABLE already writes every field of the table, later ones included, so the
            // field check below is for present tables.
            continue;
        }
        for (const FieldDef& f : t.fields)
            if (f.addedLater && !hasColumn(db, t.name, f.name)) {
                sql.push_back("ALTER TABLE " + sqlName(t.name) + " ADD COLUMN " + columnDefinition(f) +
                              (f.kind == FieldKind::Text ? "" : " DEFAULT 0"));
                out.fields.push_back(t.name + "." + f.name);
            }
    }
    if (sql.empty()) return out;
    Transaction tx(db);
    for (const std::string& s : sql) db.exec(s);
    tx.commit();
    return out;
}

}  // namespace quelt
