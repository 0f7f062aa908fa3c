#pragma once
// Packing the E1/E2 summary, the one table with indexes that no screen packs.
#include "data/database.h"

namespace quelt::maintenance {

// Removes the marked rows of `sume1e2` for good (the others keep their order) and
// rebuilds its two indexes, first `sume1e2nd1`, then `sume1e2nd2`. One transaction.
void packSummary(Database& db);

}  // namespace quelt::maintenance
