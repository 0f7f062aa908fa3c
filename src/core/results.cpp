/*
 * Builds and queries the document behind a results screen. A chain starts with document(), appends
 * tables and lines in display order, and may then blank values through notComputed or
 * nothingComputed. handOver finally copies texts by name into the value array for printing. Names
 * tie these steps together: the public lookups throw std::logic_error for an unknown one, while
 * the private find functions return null.
 */
#include "core/results.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/format.h"

namespace quelt::results {
namespace {

// Marked noreturn so that the lookups below can end with this call instead of a return.
[[noreturn]] void unknown(const std::string& what, const std::string& name) {
    throw std::logic_error("results document: no " + what + " named \"" + name + "\"");
}

}  // namespace

Subscripted subscripted(const std::string& text, std::size_t at, const std::string& sub) {
    // Clamped first, because insert throws for a position past the end. Putting "xy" into "r = "
    // at 1 gives "rxy = " with the subscript at byte 1, length 2.
    at = std::min(at, text.size());
    std::string out = text;
    out.insert(at, sub);
    return {std::move(out), {at, sub.size()}};
}

Table& Document::table(std::vector<Heading> headings, std::string caption) {
    Table t;
    t.caption = std::move(caption);
    t.headings = {std::move(headings)};
    blocks.emplace_back(std::move(t));
    // The reference points into `blocks`; appending another block may move the storage and leave
    // it dangling.
    return std::get<Table>(blocks.back());
}

void Document::captionLine(std::string text, std::string name) {
    blocks.emplace_back(Line{std::move(name), std::move(text), LineKind::Caption, {}});
}

void Document::captionLine(Subscripted text) {
    blocks.emplace_back(Line{{}, std::move(text.text), LineKind::Caption, text.subscript});
}

// The table gets no headings, just one row whose label carries the subscript.
void Document::labelledValue(Subscripted label, Cell value) {
    Table t;
    t.packed = true;
    t.rows.push_back({std::move(label.text), {std::move(value)}, label.subscript});
    blocks.emplace_back(std::move(t));
}

void Document::sentence(std::string name, std::string text) {
    blocks.emplace_back(Line{std::move(name), std::move(text), LineKind::Sentence, {}});
}

void Document::hand(std::string name, std::string text) {
    // Width 0, since a handed value is not laid out on the screen.
    handed.push_back(value(std::move(name), std::move(text), 0));
}

const Cell* Document::findCell(const std::string& name) const {
    // Empty places in rows have empty names, so an empty name must not match one of them.
    if (name.empty()) return nullptr;
    for (const Block& b : blocks)
        if (const auto* t = std::get_if<Table>(&b))
            for (const Row& r : t->rows)
                for (const Cell& c : r.cells)
                    if (c.name == name) return &c;
    return nullptr;
}

const Line* Document::findLine(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const Block& b : blocks)
        if (const auto* l = std::get_if<Line>(&b); l && l->name == name) return l;
    return nullptr;
}

const Action* Document::findButton(const std::string& name) const {
    for (const Action& a : buttons)
        if (a.button.name == name) return &a;
    return nullptr;
}

const Cell* Document::findHanded(const std::string& name) const {
    for (const Cell& c : handed)
        if (c.name == name) return &c;
    return nullptr;
}

// as_const selects the const overload; without it this function would call itself forever. Casting
// const away is valid because the document here is not const.
Cell* Document::findCell(const std::string& name) { return const_cast<Cell*>(std::as_const(*this).findCell(name)); }
Line* Document::findLine(const std::string& name) { return const_cast<Line*>(std::as_const(*this).findLine(name)); }
Action* Document::findButton(const std::string& name) {
    return const_cast<Action*>(std::as_const(*this).findButton(name));
}

const Cell& Document::cell(const std::string& name) const {
    if (const Cell* c = findCell(name)) return *c;
    unknown("cell", name);
}

const Action& Document::button(const std::string& name) const {
    if (const Action* a = findButton(name)) return *a;
    unknown("button", name);
}

// Searches cells, then lines, then handed values, so a cell hides a line or handed value of the
// same name.
const std::string& Document::text(const std::string& name) const {
    if (const Cell* c = findCell(name)) return c->text;
    if (const Line* l = findLine(name)) return l->text;
    if (const Cell* c = findHanded(name)) return c->text;
    unknown("cell or line", name);
}

void Document::notComputed(const std::string& why, const std::string& reason, const std::vector<std::string>& cleared,
                           const std::vector<std::string>& printouts) {
    // Every name first, so that a misspelt one changes nothing.
    Line* reasonLine = findLine(reason);
    // `reason` has to name a line; a cell of that name is not accepted.
    if (!reasonLine) unknown("line", reason);
    for (const std::string& name : cleared)
        if (!findCell(name) && !findLine(name)) unknown("cell or line", name);
    for (const std::string& name : printouts)
        if (!findButton(name)) unknown("button", name);
    for (const std::string& name : cleared) {
        if (Cell* c = findCell(name)) {
            c->text.clear();
            // Only cells have a `why` to keep; a line is just emptied.
            c->why = why;
        } else {
            findLine(name)->text.clear();
        }
    }
    // Set after the clearing, because the reason line may itself be among `cleared`, as it is when
    // nothingComputed collects a sentence.
    reasonLine->text = why;
    for (const std::string& name : printouts) findButton(name)->enabled = false;
}

void Document::nothingComputed(const std::string& why, const std::string& reason) {
    std::vector<std::string> cleared, printouts;
    // Panel buttons have no `print` function, so the loop over the buttons further down would miss
    // them; they are taken from the panel by name.
    if (printPanel) printouts = {printPanel->preview, printPanel->printAll};
    for (const Block& b : blocks) {
        if (const auto* t = std::get_if<Table>(&b)) {
            for (const Row& r : t->rows)
                for (const Cell& c : r.cells)
                    if (!c.name.empty()) cleared.push_back(c.name);
        } else if (const auto& l = std::get<Line>(b); l.kind == LineKind::Sentence && !l.name.empty()) {
            // Fixed captions stay, and so do unnamed sentences, which could not be looked up.
            cleared.push_back(l.name);
        }
    }
    // A button that neither prints nor opens a screen, such as the one that closes the results,
    // stays enabled.
    for (const Action& a : buttons)
        if (a.print || !a.opens.empty()) printouts.push_back(a.button.name);
    // Runs before the two changes below, so if `reason` is not a line it throws with the document
    // untouched.
    notComputed(why, reason, cleared, printouts);
    copyable = false;
    opening.clear();
}

void handOver(const Document& doc, const std::vector<chain::ResultSlot>& slots, ValueArray& dta) {
    // An unknown name throws midway, with the slots before it already written.
    for (const chain::ResultSlot& s : slots) dta[s.slot] = trimmed(doc.text(s.name));
}

void handOver(const Document& doc, const chain::PrintScreen& screen, ValueArray& dta) {
    handOver(doc, screen.fromResults, dta);
    // Written last, so a fixed value wins if the same slot is also filled from the results.
    for (const auto& [slot, value] : screen.fixedSlots) dta[slot] = value;
}

// Fills only the frame; blocks, buttons and charts are left for the caller to add.
Document document(const chain::Entry& entry, std::string title) {
    Document d;
    d.objectName = chain::screenName(entry, 2);
    d.caption = entry.caption;
    d.helpTopic = entry.helpTopic;
    d.title = std::move(title);
    return d;
}

std::vector<Heading> headings(const std::vector<std::string>& texts) {
    std::vector<Heading> out;
    for (const std::string& t : texts) out.push_back({t});
    return out;
}

}  // namespace quelt::results
