#pragma once
// The settings record: the one row of `statistic`. A field is written when its text box
// is left with a changed value, so every write here is committed at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/database.h"
#include "data/table.h"

namespace quelt {

class Settings {
public:
    explicit Settings(Database& db) : table_(db, "statistic") {}

    std::int64_t integer(std::string_view field) { return table_.integer(1, field); }
    std::string text(std::string_view field) { return table_.text(1, field); }
    void set(std::string_view field, std::int64_t v) { table_.set(1, field, Value{v}); }
    void set(std::string_view field, std::string_view v) { table_.set(1, field, Value{std::string(v)}); }

private:
    Table table_;
};

}  // namespace quelt
