/*
 * Builds the delivered data set and works out the critical t values stored in it. createDataset
 * makes the tables, then fills them, in one transaction on a temporary file, which takes the final
 * name only after the commit and the close. The chains' parts supply their settings, merged here
 * into one record, and their example rows, written last.
 */
#include "data/dataset.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/dataset_part.h"
#include "data/failure.h"
#include "data/schema.h"

namespace quelt {
namespace fs = std::filesystem;

namespace {

using namespace dataset;

constexpr std::array<double, 4> kLevels{0.05, 0.025, 0.01, 0.005};

// The settings record: the data set's own fields, then every chain's delivered values.
void settingsRecord(Database& db) {
    std::vector<std::string> fields{"picture1", "picture2", "bakrestore"};
    std::vector<Value> values{T(""), T("view3.jpg"), T("")};
    for (const DataSetPart& part : dataSetParts())
        for (const SettingDef& s : part.settings) {
            // Names and values grow in step, because the insert pairs them by position.
            fields.push_back(s.field.name);
            values.push_back(s.delivered);
        }
    Insert(db, "statistic", fields).row(values);
}

void fill(Database& db) {
    settingsRecord(db);
    db.exec("INSERT INTO prtemp1 DEFAULT VALUES");
    {
        Insert t(db, "table_t", {"naiya_10", "naiya_05", "naiya_02", "naiya_01"});
        // Rows 1 to 120 are real degrees of freedom; the last, 121, asks for df 0 and so holds the
        // normal distribution's values.
        for (int df = 1; df <= 121; ++df) {
            const auto r = criticalTRow(df == 121 ? 0 : df);
            t.row({R(r[0]), R(r[1]), R(r[2]), R(r[3])});
        }
    }
    {
        Insert v(db, "open_quelt", {"version"});
        v.row({R(kDataSetVersion)});
        Insert s(db, "system", {"name", "value"});
        s.row({T("program"), T("Quelt")});
        s.row({T("dataset"), T("2.00A")});
    }
    for (const DataSetPart& part : dataSetParts())
        if (part.examples) part.examples(db);
}

}  // namespace

std::array<double, 4> criticalTRow(int df) {
    std::array<double, 4> out{};
    for (size_t i = 0; i < kLevels.size(); ++i) {
        double q;
        if (df <= 0) {
            q = boost::math::quantile(boost::math::complement(boost::math::normal(), kLevels[i]));
        } else {
            // The complement gives the point with that probability above it, hence positive
            // values: df 1 at 0.05 gives 6.314.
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
    // Leftovers of a run that stopped midway would make create() fail.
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
        // SQLite cannot leave WAL mode inside a transaction, so this follows the commit.
        // Afterwards no -wal file has to move with the renamed one.
        db.exec("PRAGMA journal_mode=DELETE");
        db.close();
    }
    fs::rename(temp, file, ec);
    if (ec) fail(failno::InputOutput, "ย้ายแฟ้มฐานข้อมูลเข้าที่ไม่ได้: " + ec.message());
    return true;
}

}  // namespace quelt
