/*
 * Packs the summary table and rebuilds both indexes, committing last so the three steps take
 * effect together.
 */
#include "maintenance/pack.h"

#include "data/table.h"

namespace quelt::maintenance {

void packSummary(Database& db) {
    Transaction tx(db);
    Table summary(db, "sume1e2");
    summary.pack();
    db.exec("REINDEX " + sqlName(kSumIndex1));
    db.exec("REINDEX " + sqlName(kSumIndex2));
    tx.commit();
}

}  // namespace quelt::maintenance
