#pragma once
// `opendata`: closes the database and opens the same file again, exclusively
// (Database::reopen). Backup, restore and packing run it around their work on the file,
// so that every change so far is in the file itself and the program again holds it
// alone.
#include "data/database.h"

namespace quelt {

// A failure to open again goes to `fail` (the database is then closed, and comes back
// by itself once it can be opened).
void opendata(Database& db);

}  // namespace quelt
