#pragma once
// What a chain adds to the data set: its tables, its fields of the settings record
// `statistic` with the values delivered in them, and the example rows delivered in its
// tables. The chains' parts are listed by the chain registry (methods/registry.cpp),
// which defines `dataSetParts()`; the table list and the delivered data set read them.
// Here too: the few tools the parts use to write their examples.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/schema.h"

namespace quelt {

struct SettingDef {
    FieldDef field;
    Value delivered;  // the value the delivered data set holds
};

struct DataSetPart {
    std::vector<TableDef> tables;
    std::vector<SettingDef> settings;
    std::function<void(Database&)> examples = {};  // the delivered rows of its tables
};

// Every chain's part, in the registry's order.
const std::vector<DataSetPart>& dataSetParts();

namespace dataset {

// Field lists.
std::vector<FieldDef> ints(std::initializer_list<std::string> names);
std::vector<FieldDef> reals(std::initializer_list<std::string> names);
std::vector<FieldDef> numbered(const std::string& stem, int from, int to, FieldKind kind);
std::vector<FieldDef> cat(std::initializer_list<std::vector<FieldDef>> parts);
// Fields a data set made before them may lack.
std::vector<FieldDef> later(std::vector<FieldDef> fields);
// Whole-number settings fields with their delivered values.
std::vector<SettingDef> wholeSettings(std::initializer_list<std::pair<std::string, std::int64_t>> fields);
std::vector<SettingDef> later(std::vector<SettingDef> settings);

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

inline int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Appends rows of the named fields, each value bound as a parameter.
class Insert {
public:
    Insert(Database& db, const std::string& table, const std::vector<std::string>& fields);
    void row(const std::vector<Value>& values);

private:
    Statement st_;
};

inline Value I(std::int64_t v) { return Value{v}; }
inline Value R(double v) { return Value{v}; }
inline Value T(std::string v) { return Value{std::move(v)}; }

// `n` rows of `idno` and a `score` between lo and hi.
void idScores(Database& db, const std::string& table, int n, int lo, int hi, std::uint32_t seed);

}  // namespace dataset
}  // namespace quelt
