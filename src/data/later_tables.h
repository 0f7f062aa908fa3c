#pragma once
// Tables and settings fields that came after the first data sets (the answers of the item
// analyses and their counts). A data set made before them is never refused for lacking
// them: start-up adds what is missing, empty (counts 0), and changes nothing else.
#include <string>
#include <vector>

#include "data/database.h"

namespace quelt {

struct LaterAdditions {
    std::vector<std::string> tables;  // created empty
    std::vector<std::string> fields;  // "table.field", added with the value 0
    bool any() const { return !tables.empty() || !fields.empty(); }
};

// Creates every table of the list marked `addedLater` that the database lacks, and adds
// every field marked `addedLater` that a present table lacks, in one transaction. A data
// set that has them all is not written to.
LaterAdditions addLaterTables(Database& db);

}  // namespace quelt
