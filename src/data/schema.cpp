#include "data/schema.h"

#include <stdexcept>

namespace quelt {
namespace {

using K = FieldKind;

std::vector<FieldDef> ints(std::initializer_list<std::string> names) {
    std::vector<FieldDef> out;
    for (const auto& n : names) out.push_back({n, K::Integer});
    return out;
}

std::vector<FieldDef> numbered(const std::string& stem, int from, int to, K kind) {
    std::vector<FieldDef> out;
    for (int i = from; i <= to; ++i) out.push_back({stem + std::to_string(i), kind});
    return out;
}

std::vector<FieldDef> cat(std::initializer_list<std::vector<FieldDef>> parts) {
    std::vector<FieldDef> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<FieldDef> reals(std::initializer_list<std::string> names) {
    std::vector<FieldDef> out;
    for (const auto& n : names) out.push_back({n, K::Real});
    return out;
}

std::vector<FieldDef> later(std::vector<FieldDef> fields) {
    for (auto& f : fields) f.addedLater = true;
    return fields;
}

// The answers of one student to up to 100 items, a1 to a100.
std::vector<FieldDef> answers() { return cat({ints({"idno"}), numbered("a", 1, 100, K::Integer)}); }

std::vector<TableDef> build() {
    const auto settings = cat({
        {{"picture1", K::Text}, {"picture2", K::Text}, {"bakrestore", K::Text}},
        ints({"itemiocioa",   "niocioa",      "nte_rete",      "ste_rete",    "nequiva",     "sequiva",
              "nsplit",       "ssplit",       "nkr21",         "skr21",       "e1nstudent",  "e1fullscore1",
              "e1fullscore2", "nsume1e2",     "s1nstudent",    "s1fullscore", "s2nstudent1", "s2nstudent2",
              "s2fullscore1", "s2fullscore2", "itembefi",      "nbefi",       "itemmewu",    "nmewu1",
              "nmewu2",       "befinstudent", "befifullscore", "nmen",        "nwumen",      "smewu"}),
        later(ints({"nkr20", "itemkr20", "nalpha", "itemalpha"})),
    });
    const auto prePos = ints({"idno", "pre", "pos"});
    const auto oneTwo = ints({"idno", "one", "two"});
    const auto idScore = ints({"idno", "score"});
    const auto beFi = cat({ints({"item"}), numbered("be", 1, 5, K::Integer), numbered("fi", 1, 5, K::Integer),
                           ints({"sumbe", "sumfi"}), reals({"meanbe", "meanfi", "sdbe", "sdfi"})});
    const auto meWu = cat({ints({"item"}), numbered("be", 1, 5, K::Integer), numbered("fi", 1, 5, K::Integer),
                           numbered("to", 1, 5, K::Integer), ints({"sumbe", "sumfi", "sumto"}),
                           reals({"meanbe", "meanfi", "meanto", "sdbe", "sdfi", "sdto"})});
    const auto sum =
        cat({ints({"idno", "n_student", "n_score"}),
             reals({"mean_pre", "mean_bet", "mean_pos", "sd_pre", "sd_pos", "e1", "e2", "ei", "cv", "t_test"}),
             {{"naiya", K::Text}},
             ints({"order1", "order2"})});
    const auto ioc = cat({{{"object", K::Text}},
                          ints({"item"}),
                          numbered("ioc", 1, 5, K::Integer),
                          numbered("ioa", 1, 5, K::Integer),
                          reals({"meanioc", "meanioa", "sdioa"}),
                          {{"srup", K::Text}}});

    return {
        {"system", {{"name", K::Text}, {"value", K::Text}}, 1, true},
        {"be_fi", beFi, 1, true},
        {"befi", prePos, 1, true},
        {"e1e2", ints({"idno", "pre", "bet", "pos"}), 1, true},
        {"iocioa", ioc, 1, true},
        {"kr21", idScore, 2, true},
        {"me_wu", meWu, 2, true},
        {"mewu1", idScore, 2, true},
        {"mewu2", idScore, 2, true},
        {"split", oneTwo, 2, true},
        {"stat1gr", prePos, 3, true},
        {"stat2gr1", prePos, 3, true},
        {"stat2gr2", prePos, 3, true},
        {"statistic", settings, 3, true},
        {"sume1e2", sum, 3, true},
        {"te_rete", oneTwo, 4, true},
        {"equiva", oneTwo, 0, true},
        {"prtemp1", numbered("ln", 1, 80, K::Text), 0, false},
        {"table_t", reals({"naiya_10", "naiya_05", "naiya_02", "naiya_01"}), 0, false},
        {"open_quelt", {{"version", K::Real}}, 0, true},
        {"back_quelt", {{"version", K::Real}}, 0, false},
        {"kr20", answers(), 0, true, true},
        {"alpha", answers(), 0, true, true},
    };
}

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
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string columnDefinition(const FieldDef& f) { return sqlName(f.name) + " " + sqlType(f.kind); }

std::vector<std::string> createStatements(const TableDef& t) {
    std::string sql = "CREATE TABLE " + sqlName(t.name) + " (" + sqlName(kOrderColumn) + " INTEGER PRIMARY KEY, " +
                      sqlName(kDeletedColumn) + " INTEGER NOT NULL DEFAULT 0";
    for (const auto& f : t.fields) sql += ", " + columnDefinition(f);
    sql += ")";
    std::vector<std::string> out{sql};
    if (t.name == "sume1e2") {
        out.push_back("CREATE INDEX " + sqlName(kSumIndex1) + " ON sume1e2(e1 DESC)");
        out.push_back("CREATE INDEX " + sqlName(kSumIndex2) + " ON sume1e2(e2 DESC)");
    }
    return out;
}

std::vector<RequiredItem> requiredItems() {
    std::vector<RequiredItem> out;
    for (int g = 1; g <= 4; ++g) {
        if (g == 4) {
            out.push_back({4, std::string(kSumIndex1), true});
            out.push_back({4, std::string(kSumIndex2), true});
        }
        for (const auto& t : allTables())
            if (t.requiredGroup == g) out.push_back({g, t.name, false});
    }
    return out;
}

}  // namespace quelt
