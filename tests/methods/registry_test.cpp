// The registry of chains against the table list: every name a chain's description uses
// is a table or a field its part of the data set (or the data set itself) gives, and no
// two parts give the same one.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <functional>
#include <stdexcept>

#include "data/schema.h"
#include "methods/e1e2/e1e2_summary.h"
#include "methods/registry.h"

using namespace quelt;

TEST(Registry, ChainsAreListedOnceInTheOrderOfTheirCodes) {
    const auto& chains = registeredChains();
    ASSERT_FALSE(chains.empty());
    for (size_t i = 1; i < chains.size(); ++i) EXPECT_LT(chains[i - 1].code, chains[i].code) << chains[i].code;
    std::set<std::string> screens, buttons;
    for (const RegisteredChain& c : chains) {
        EXPECT_EQ(registeredChain(c.code), &c);
        EXPECT_TRUE(screens.insert(c.entry.objectName).second) << c.entry.objectName;
        EXPECT_FALSE(c.menu.menu.empty() || c.menu.text.empty()) << c.code;
        if (c.tool) {
            EXPECT_TRUE(buttons.insert(c.tool->name).second) << c.tool->name;
        }
    }
    EXPECT_EQ(registeredChain(9999), nullptr);
}

TEST(Registry, PartsGiveEveryTableAndSettingOnce) {
    std::set<std::string> tables;
    for (const TableDef& t : allTables()) {
        EXPECT_TRUE(tables.insert(t.name).second) << t.name;
        std::set<std::string> fields;
        for (const FieldDef& f : t.fields) EXPECT_TRUE(fields.insert(f.name).second) << t.name << "." << f.name;
    }
    // The settings fields of a data set made before them come last, where adding them
    // puts them.
    const auto& settings = findTable("statistic")->fields;
    bool later = false;
    for (const FieldDef& f : settings) {
        EXPECT_FALSE(later && !f.addedLater) << f.name;
        later = later || f.addedLater;
    }
    for (const DataSetPart& part : dataSetParts())
        for (const SettingDef& s : part.settings)
            EXPECT_NE(findTable("statistic")->field(s.field.name), nullptr) << s.field.name;
}

TEST(Registry, EveryNameAChainUsesIsInTheTableList) {
    const TableDef& settings = *findTable("statistic");
    for (const RegisteredChain& c : registeredChains()) {
        const chain::Entry& e = c.entry;
        for (const std::string& t : e.tables) EXPECT_NE(findTable(t), nullptr) << c.code << " " << t;
        for (const auto* fields : {&e.counts, &e.fullScores})
            for (const chain::NumberField& f : *fields)
                EXPECT_NE(settings.field(f.setting), nullptr) << c.code << " " << f.setting;
        for (const chain::OptionField& o : e.options)
            EXPECT_NE(settings.field(o.setting), nullptr) << c.code << " " << o.setting;
        for (const chain::Grid& g : e.grids) {
            const TableDef* t = findTable(g.table);
            ASSERT_NE(t, nullptr) << c.code << " " << g.table;
            EXPECT_NE(t->field(g.numberField), nullptr) << c.code << " " << g.numberField;
            for (const chain::Column& col : chain::columnsOf(g, g.series.most)) {
                EXPECT_NE(t->field(col.field), nullptr) << c.code << " " << g.table << "." << col.field;
                if (!col.shownBy.empty()) {
                    EXPECT_NE(settings.field(col.shownBy), nullptr) << c.code << " " << col.shownBy;
                }
            }
        }
    }
}

// A description refers to its count and full-score fields by name: every name of every
// chain resolves, each to a field of its kind, and a misspelt one of any kind is refused.
TEST(Registry, EveryFieldNameADescriptionUsesResolves) {
    std::vector<chain::Entry> entries{e1e2FilingEntry()};
    for (const RegisteredChain& c : registeredChains()) entries.push_back(c.entry);
    for (const chain::Entry& e : entries) EXPECT_NO_THROW(chain::checkFieldNames(e)) << e.objectName;

    const chain::Entry& twoGroups = registeredChain(302)->entry;
    const chain::Entry& ioc = registeredChain(201)->entry;
    const chain::Entry& items = registeredChain(207)->entry;
    const chain::Entry& tallies = registeredChain(402)->entry;
    const struct {
        const char* what;
        const chain::Entry& entry;
        std::function<void(chain::Entry&)> spoil;
    } cases[] = {
        {"a column's full score", twoGroups, [](chain::Entry& e) { e.grids[1].columns[1].fullScore = "Txtdata5"; }},
        {"a full score that is a count", twoGroups,
         [](chain::Entry& e) { e.grids[0].columns[0].fullScore = "Txtdata1"; }},
        {"a grid's count", twoGroups, [](chain::Entry& e) { e.grids[1].count = "txtdata3"; }},
        {"a count that is a full score", twoGroups, [](chain::Entry& e) { e.grids[0].count = "Txtdata2"; }},
        {"an option's place", ioc, [](chain::Entry& e) { e.options[0].after = "T2"; }},
        {"a series' count", items, [](chain::Entry& e) { e.grids[0].series.count = "T3"; }},
        {"a sum bound's count", tallies, [](chain::Entry& e) { e.grids[0].sumBounds[1].count = "Txtdata3"; }},
    };
    for (const auto& c : cases) {
        chain::Entry spoilt = c.entry;
        c.spoil(spoilt);
        EXPECT_THROW(chain::checkFieldNames(spoilt), std::logic_error) << c.what;
    }
    EXPECT_THROW(twoGroups.field("Txtdata9"), std::logic_error);
    EXPECT_EQ(twoGroups.field("Txtdata4").setting, "s2fullscore2");
}

// What the data set delivers in a count or full-score field is a value its entry screen
// takes, so that a teacher's first F4 computes.
TEST(Registry, DeliveredSettingsAreInsideTheirFieldsRanges) {
    std::map<std::string, Value> delivered;
    for (const DataSetPart& part : dataSetParts())
        for (const SettingDef& s : part.settings) delivered[s.field.name] = s.delivered;
    for (const RegisteredChain& c : registeredChains())
        for (const auto* fields : {&c.entry.counts, &c.entry.fullScores})
            for (const chain::NumberField& f : *fields) {
                ASSERT_TRUE(delivered.count(f.setting)) << c.code << " " << f.setting;
                const auto* v = std::get_if<std::int64_t>(&delivered[f.setting]);
                ASSERT_NE(v, nullptr) << f.setting;
                EXPECT_GE(*v, f.low) << f.setting;
                EXPECT_LE(*v, f.high) << f.setting;
            }
}
