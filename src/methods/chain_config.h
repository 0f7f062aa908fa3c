#pragma once
#include "methods/layer.h"
// Chains described in the core (texts as UTF-8) turned into the screens' specs.
#include <QKeySequence>
#include <QString>

#include "framework/entry_screen.h"
#include "framework/print_screens.h"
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

// The entry screen of a chain of the core that lists its fields and grids.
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

// A print screen of a chain: its name (prefix and number), caption, help, template and
// the default of header line 1 (and of line 2, when the chain has its own).
inline PrintSpec printSpecOf(PrintKind kind, const std::string& prefix, int number, const std::string& caption,
                             const std::string& helpTopic, const std::string& templateName,
                             const std::string& header1, const std::string& header2 = {}) {
    PrintSpec s{};
    s.kind = kind;
    s.objectName = q(prefix + std::to_string(number));
    s.caption = q(caption);
    s.helpTopic = q(helpTopic);
    s.templateName = q(templateName);
    s.header1 = q(header1);
    if (!header2.empty()) s.header2 = q(header2);
    return s;
}

// Where a formulas or summary screen puts its typed lines.
inline void applySlots(PrintSpec& s, const PrintSlots& lines) {
    s.header1Slot = lines.header1;
    s.header2Slot = lines.header2;
    s.footerSlot = lines.footer;
    s.hasFooter = lines.footer != 0;
    for (size_t i = 0; i < 3; ++i) {
        s.summarySlots[i] = lines.summary[i];
        s.summaryDefaultSlots[i] = lines.summaryDefaults[i];
    }
}

inline int keyOf(const std::string& name) {
    const QKeySequence k(q(name));
    return k.isEmpty() ? 0 : k[0].key();
}

}  // namespace quelt::ui
