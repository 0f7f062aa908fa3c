#pragma once
// Chains described in the core (texts as UTF-8) turned into the screens' specs.
#include <QKeySequence>
#include <QString>

#include "framework/entry_screen.h"
#include "methods/experimental/two_group.h"

namespace quelt::ui {

inline QString q(const std::string& s) { return QString::fromStdString(s); }

inline NumberField numberField(const NumberFieldText& f) {
    return {q(f.name), q(f.label), q(f.tooltip), f.setting, f.low, f.high, f.digits, f.slot};
}

inline GridSpec gridSpec(const GroupGridText& g, const std::string& numberHeader) {
    GridSpec s;
    s.name = q(g.name);
    s.numberHeader = q(numberHeader);
    s.label = q(g.label);
    s.table = g.table;
    s.count = g.count;
    for (const auto& c : g.columns) s.columns.push_back({q(c.header), c.field, c.fullScore});
    return s;
}

// An entry spec from a chain of the core that lists its fields and grids.
template <class Chain>
EntrySpec entrySpecOf(const Chain& c) {
    EntrySpec s;
    s.objectName = q(c.prefix + "1");
    s.caption = q(c.caption);
    s.heading = q(c.heading);
    s.helpTopic = q(c.helpTopic);
    s.tables = c.tables;
    for (const auto& f : c.counts) s.counts.push_back(numberField(f));
    for (const auto& f : c.fullScores) s.fullScores.push_back(numberField(f));
    for (const auto& g : c.grids) s.grids.push_back(gridSpec(g, c.numberHeader));
    return s;
}

inline int keyOf(const std::string& name) {
    const QKeySequence k(q(name));
    return k.isEmpty() ? 0 : k[0].key();
}

}  // namespace quelt::ui
