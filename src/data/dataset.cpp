#include "data/dataset.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/failure.h"
#include "data/schema.h"

namespace quelt {
namespace fs = std::filesystem;

namespace {

constexpr std::array<double, 4> kLevels{0.05, 0.025, 0.01, 0.005};

// A small fixed generator, so that the example data are the same on every machine.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : s_(seed) {}
    int upTo(int n) {  // 0..n-1
        s_ = s_ * 1664525u + 1013904223u;
        return static_cast<int>((s_ >> 8) % static_cast<std::uint32_t>(n));
    }
    int between(int lo, int hi) { return lo + upTo(hi - lo + 1); }

private:
    std::uint32_t s_;
};

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct Insert {
    Insert(Database& db, const std::string& table, const std::vector<std::string>& fields)
        : st(db, sql(table, fields)) {}
    static std::string sql(const std::string& table, const std::vector<std::string>& fields) {
        std::string cols, marks;
        for (size_t i = 0; i < fields.size(); ++i) {
            cols += (i ? "," : "") + sqlName(fields[i]);
            marks += (i ? ",?" : "?") + std::to_string(i + 1);
        }
        return "INSERT INTO " + sqlName(table) + " (" + cols + ") VALUES (" + marks + ")";
    }
    void row(const std::vector<Value>& values) {
        st.reset();
        for (size_t i = 0; i < values.size(); ++i) st.bind(static_cast<int>(i + 1), values[i]);
        st.run();
    }
    Statement st;
};

Value I(std::int64_t v) { return Value{v}; }
Value R(double v) { return Value{v}; }
Value T(std::string v) { return Value{std::move(v)}; }

// Pre-test and post-test scores of a class that gains from the lesson.
void prePost(Database& db, const std::string& table, int n, int full, int gain, std::uint32_t seed) {
    Insert ins(db, table, {"idno", "pre", "pos"});
    Dice d(seed);
    for (int i = 1; i <= n; ++i) {
        const int pre = clampTo(full * 4 / 10 + d.between(-full / 5, full / 5), 0, full);
        const int pos = clampTo(pre + gain + d.between(-full / 10, full / 10), 0, full);
        ins.row({I(i), I(pre), I(pos)});
    }
}

// Two testings that agree closely: the second near the first.
void pairs(Database& db, const std::string& table, int n, int full, std::uint32_t seed) {
    Insert ins(db, table, {"idno", "one", "two"});
    Dice d(seed);
    for (int i = 1; i <= n; ++i) {
        const int one = clampTo(d.between(full * 3 / 10, full * 9 / 10), 0, full);
        const int two = clampTo(one + d.between(-full / 10, full / 10), 0, full);
        ins.row({I(i), I(one), I(two)});
    }
}

void scores(Database& db, const std::string& table, int n, int lo, int hi, std::uint32_t seed) {
    Insert ins(db, table, {"idno", "score"});
    Dice d(seed);
    for (int i = 1; i <= n; ++i) ins.row({I(i), I(d.between(lo, hi))});
}

// Answer counts of `persons` people over the five levels of a rating item.
std::vector<int> tally(Dice& d, int persons, int leaning) {
    std::vector<int> c(5, 0);
    for (int p = 0; p < persons; ++p) c[static_cast<size_t>(clampTo(leaning + d.between(-1, 1), 0, 4))]++;
    return c;
}

// Answers of every student to every item, one row each, in a1..a100; the fields beyond
// the items hold `unused`, the value a new row gets, so that more items start inside
// the answers' range.
void answers(Database& db, const std::string& table, const std::vector<std::vector<int>>& rows, int unused) {
    std::vector<std::string> fields{"idno"};
    for (int i = 1; i <= 100; ++i) fields.push_back("a" + std::to_string(i));
    Insert ins(db, table, fields);
    for (size_t r = 0; r < rows.size(); ++r) {
        std::vector<Value> v{I(static_cast<std::int64_t>(r + 1))};
        for (size_t i = 0; i < 100; ++i) v.push_back(I(i < rows[r].size() ? rows[r][i] : unused));
        ins.row(v);
    }
}

// The worked examples of the help: a test of 5 items taken by 10 students (right 1, wrong
// 0), and a questionnaire of 5 items answered by 6 persons (levels 1 to 5).
void itemExamples(Database& db) {
    const std::vector<std::vector<int>> test = {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 0}, {1, 1, 1, 0, 1}, {1, 1, 0, 1, 0},
                                                {1, 0, 1, 1, 0}, {1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 0, 0},
                                                {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
    const std::vector<std::vector<int>> scale = {{5, 4, 5, 4, 2}, {4, 4, 4, 5, 3}, {4, 3, 4, 3, 5},
                                                 {3, 3, 2, 3, 2}, {2, 2, 3, 2, 4}, {2, 1, 2, 1, 3}};
    answers(db, "kr20", test, 0);
    answers(db, "alpha", scale, 3);
    Statement set(db, "UPDATE statistic SET nkr20=?1, itemkr20=?2, nalpha=?3, itemalpha=?4");
    set.bind(1, static_cast<int>(test.size())).bind(2, 5).bind(3, static_cast<int>(scale.size())).bind(4, 5);
    set.run();
}

struct Counts {
    int iocItems = 10, experts = 3;
    int nTeRete = 30, sTeRete = 20;
    int nEquiva = 30, sEquiva = 20;
    int nSplit = 30, sSplit = 10;
    int nKr21 = 30, sKr21 = 40;
    int e1Students = 30, e1Full1 = 20, e1Full2 = 50;
    int sumUnits = 3;
    int s1Students = 30, s1Full = 20;
    int s2Control = 30, s2Experimental = 30, s2Full1 = 20, s2Full2 = 20;
    int befiItems = 10, befiPersons = 30;
    int mewuItems = 10, boys = 20, girls = 20;
    int befiStudents = 30, befiFull = 100;
    int men = 20, women = 20, meFull = 100;
};

void fill(Database& db) {
    const Counts c;
    {
        Insert s(
            db, "statistic",
            {"picture1",     "picture2",      "bakrestore", "itemiocioa", "niocioa",     "nte_rete",    "ste_rete",
             "nequiva",      "sequiva",       "nsplit",     "ssplit",     "nkr21",       "skr21",       "e1nstudent",
             "e1fullscore1", "e1fullscore2",  "nsume1e2",   "s1nstudent", "s1fullscore", "s2nstudent1", "s2nstudent2",
             "s2fullscore1", "s2fullscore2",  "itembefi",   "nbefi",      "itemmewu",    "nmewu1",      "nmewu2",
             "befinstudent", "befifullscore", "nmen",       "nwumen",     "smewu"});
        s.row({T(""),
               T("view3.jpg"),
               T(""),
               I(c.iocItems),
               I(c.experts),
               I(c.nTeRete),
               I(c.sTeRete),
               I(c.nEquiva),
               I(c.sEquiva),
               I(c.nSplit),
               I(c.sSplit),
               I(c.nKr21),
               I(c.sKr21),
               I(c.e1Students),
               I(c.e1Full1),
               I(c.e1Full2),
               I(c.sumUnits),
               I(c.s1Students),
               I(c.s1Full),
               I(c.s2Control),
               I(c.s2Experimental),
               I(c.s2Full1),
               I(c.s2Full2),
               I(c.befiItems),
               I(c.befiPersons),
               I(c.mewuItems),
               I(c.boys),
               I(c.girls),
               I(c.befiStudents),
               I(c.befiFull),
               I(c.men),
               I(c.women),
               I(c.meFull)});
    }
    db.exec("INSERT INTO prtemp1 DEFAULT VALUES");
    {
        Insert t(db, "table_t", {"naiya_10", "naiya_05", "naiya_02", "naiya_01"});
        for (int df = 1; df <= 121; ++df) {
            const auto r = criticalTRow(df == 121 ? 0 : df);
            t.row({R(r[0]), R(r[1]), R(r[2]), R(r[3])});
        }
    }
    {
        Insert u(db, "sume1e2", {"idno"});
        for (int i = 1; i <= 36; ++i) u.row({I(i)});
        // Three units already filed, as a teacher would have them.
        Statement set(db,
                      "UPDATE sume1e2 SET n_student=?2, n_score=?3, mean_pre=?4, mean_bet=?5,"
                      " mean_pos=?6, sd_pre=?7, sd_pos=?8, e1=?9, e2=?10, ei=?11, cv=?12,"
                      " t_test=?13, naiya=?14, order1=?15, order2=?16 WHERE idno=?1");
        const struct {
            int id;
            double pre, bet, pos, sdPre, sdPos, e1, e2, ei, cv, t;
            int o1, o2;
        } units[] = {
            {1, 8.20, 41.30, 16.40, 2.31, 1.95, 82.60, 82.00, 0.69, 11.89, 14.52, 2, 2},
            {2, 7.90, 42.10, 16.90, 2.12, 1.74, 84.20, 84.50, 0.75, 10.30, 17.08, 1, 1},
            {3, 8.60, 40.20, 16.10, 2.45, 2.02, 80.40, 80.50, 0.66, 12.55, 12.73, 3, 3},
        };
        for (const auto& x : units) {
            set.reset();
            set.bind(1, x.id).bind(2, 30).bind(3, 20).bind(4, x.pre).bind(5, x.bet).bind(6, x.pos);
            set.bind(7, x.sdPre).bind(8, x.sdPos).bind(9, x.e1).bind(10, x.e2).bind(11, x.ei);
            set.bind(12, x.cv).bind(13, x.t).bind(14, std::string_view("**"));
            set.bind(15, x.o1).bind(16, x.o2);
            set.run();
        }
        // Rows beyond the number of units are hidden, as the filing screen leaves them.
        Statement hide(db, "UPDATE sume1e2 SET " + std::string(kDeletedColumn) + "=1 WHERE idno>?1");
        hide.bind(1, c.sumUnits);
        hide.run();
    }
    {
        Insert v(db, "open_quelt", {"version"});
        v.row({R(kDataSetVersion)});
        Insert s(db, "system", {"name", "value"});
        s.row({T("program"), T("Quelt")});
        s.row({T("dataset"), T("2.00A")});
    }
    prePost(db, "stat1gr", c.s1Students, c.s1Full, 5, 101);
    prePost(db, "stat2gr1", c.s2Control, c.s2Full1, 2, 202);
    prePost(db, "stat2gr2", c.s2Experimental, c.s2Full1, 5, 303);
    prePost(db, "befi", c.befiStudents, c.befiFull, 12, 404);
    {
        Insert e(db, "e1e2", {"idno", "pre", "bet", "pos"});
        Dice d(505);
        for (int i = 1; i <= c.e1Students; ++i) {
            const int pre = clampTo(8 + d.between(-3, 3), 0, c.e1Full1);
            const int bet = clampTo(41 + d.between(-6, 6), 0, c.e1Full2);
            const int pos = clampTo(16 + d.between(-3, 3), 0, c.e1Full1);
            e.row({I(i), I(pre), I(bet), I(pos)});
        }
    }
    pairs(db, "te_rete", c.nTeRete, c.sTeRete, 606);
    pairs(db, "equiva", c.nEquiva, c.sEquiva, 707);
    pairs(db, "split", c.nSplit, c.sSplit, 808);
    scores(db, "kr21", c.nKr21, 18, 38, 909);
    scores(db, "mewu1", c.men, 55, 85, 1010);
    scores(db, "mewu2", c.women, 60, 90, 1111);
    itemExamples(db);
    {
        // Experts 4 and 5 rate with the values a new row gets (IOC 0, IOA 5), so that
        // switching to five experts starts from ratings inside the scale.
        Insert q(db, "iocioa", {"object", "item", "ioc1", "ioc2", "ioc3", "ioa1", "ioa2", "ioa3", "ioa4", "ioa5"});
        const char* objectives[] = {"บวกจำนวนนับได้", "ลบจำนวนนับได้", "คูณจำนวนนับได้", "หารจำนวนนับได้", "แก้โจทย์ปัญหาได้"};
        Dice d(1212);
        for (int i = 1; i <= c.iocItems; ++i) {
            auto ioc = [&] { return I(d.upTo(6) == 0 ? 0 : 1); };
            auto ioa = [&] { return I(d.between(3, 5)); };
            q.row({T(objectives[(i - 1) / 2]), I(i), ioc(), ioc(), ioc(), ioa(), ioa(), ioa(), I(5), I(5)});
        }
    }
    {
        Insert b(db, "be_fi", {"item", "be1", "be2", "be3", "be4", "be5", "fi1", "fi2", "fi3", "fi4", "fi5"});
        Dice d(1313);
        for (int i = 1; i <= c.befiItems; ++i) {
            const auto be = tally(d, c.befiPersons, 2), fi = tally(d, c.befiPersons, 3);
            b.row({I(i), I(be[0]), I(be[1]), I(be[2]), I(be[3]), I(be[4]), I(fi[0]), I(fi[1]), I(fi[2]), I(fi[3]),
                   I(fi[4])});
        }
    }
    {
        Insert m(db, "me_wu",
                 {"item", "be1", "be2", "be3", "be4", "be5", "fi1", "fi2", "fi3", "fi4", "fi5", "to1", "to2", "to3",
                  "to4", "to5"});
        Dice d(1414);
        for (int i = 1; i <= c.mewuItems; ++i) {
            const auto be = tally(d, c.boys, 3), fi = tally(d, c.girls, 3);
            std::vector<Value> row{I(i)};
            for (int k = 0; k < 5; ++k) row.push_back(I(be[static_cast<size_t>(k)]));
            for (int k = 0; k < 5; ++k) row.push_back(I(fi[static_cast<size_t>(k)]));
            for (int k = 0; k < 5; ++k) row.push_back(I(be[static_cast<size_t>(k)] + fi[static_cast<size_t>(k)]));
            m.row(row);
        }
    }
}

}  // namespace

std::array<double, 4> criticalTRow(int df) {
    std::array<double, 4> out{};
    for (size_t i = 0; i < kLevels.size(); ++i) {
        double q;
        if (df <= 0) {
            q = boost::math::quantile(boost::math::complement(boost::math::normal(), kLevels[i]));
        } else {
            q = boost::math::quantile(
                boost::math::complement(boost::math::students_t(static_cast<double>(df)), kLevels[i]));
        }
        out[i] = std::round(q * 1000.0) / 1000.0;
    }
    return out;
}

bool createDataset(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) return false;
    fs::path temp = file;
    temp += ".new";
    for (const char* extra : {"", "-wal", "-shm", "-journal"}) {
        fs::path p = temp;
        p += extra;
        fs::remove(p, ec);
    }
    {
        Database db;
        db.create(temp);
        Transaction tx(db);
        for (const auto& t : allTables())
            for (const auto& sql : createStatements(t)) db.exec(sql);
        fill(db);
        tx.commit();
        db.exec("PRAGMA journal_mode=DELETE");
        db.close();
    }
    fs::rename(temp, file, ec);
    if (ec) fail(failno::InputOutput, "ย้ายแฟ้มฐานข้อมูลเข้าที่ไม่ได้: " + ec.message());
    return true;
}

}  // namespace quelt
