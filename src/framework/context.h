#pragma once
#include "framework/layer.h"
// What lives from start-up to exit: the program folder, the database, the value array.
#include <filesystem>

#include "data/database.h"
#include "core/value_array.h"

namespace quelt::ui {

struct Context {
    std::filesystem::path folder;  // the program folder
    Database db;
    ValueArray dta;
};

Context* context();
void setContext(Context* c);

}  // namespace quelt::ui
