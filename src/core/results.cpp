#include "core/results.h"

#include <algorithm>
#include <stdexcept>

namespace quelt::results {
namespace {

[[noreturn]] void unknown(const std::string& what, const std::string& name) {
    throw std::logic_error("results document: no " + what + " named \"" + name + "\"");
}

}  // namespace

Subscripted subscripted(const std::string& text, std::size_t at, const std::string& sub) {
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
    return std::get<Table>(blocks.back());
}

void Document::captionLine(std::string text, std::string name) {
    blocks.emplace_back(Line{std::move(name), std::move(text), LineKind::Caption, {}});
}

void Document::captionLine(Subscripted text) {
    blocks.emplace_back(Line{{}, std::move(text.text), LineKind::Caption, text.subscript});
}

void Document::labelledValue(Subscripted label, Cell value) {
    Table t;
    t.packed = true;
    t.rows.push_back({std::move(label.text), {std::move(value)}, label.subscript});
    blocks.emplace_back(std::move(t));
}

void Document::sentence(std::string name, std::string text) {
    blocks.emplace_back(Line{std::move(name), std::move(text), LineKind::Sentence, {}});
}

Cell* Document::findCell(const std::string& name) {
    if (name.empty()) return nullptr;
    for (Block& b : blocks)
        if (auto* t = std::get_if<Table>(&b))
            for (Row& r : t->rows)
                for (Cell& c : r.cells)
                    if (c.name == name) return &c;
    return nullptr;
}

Line* Document::findLine(const std::string& name) {
    if (name.empty()) return nullptr;
    for (Block& b : blocks)
        if (auto* l = std::get_if<Line>(&b); l && l->name == name) return l;
    return nullptr;
}

Action* Document::findButton(const std::string& name) {
    for (Action& a : buttons)
        if (a.button.name == name) return &a;
    return nullptr;
}

const Cell& Document::cell(const std::string& name) const {
    if (const Cell* c = const_cast<Document*>(this)->findCell(name)) return *c;
    unknown("cell", name);
}

const Line& Document::line(const std::string& name) const {
    if (const Line* l = const_cast<Document*>(this)->findLine(name)) return *l;
    unknown("line", name);
}

const Action& Document::button(const std::string& name) const {
    if (const Action* a = const_cast<Document*>(this)->findButton(name)) return *a;
    unknown("button", name);
}

const std::string& Document::text(const std::string& name) const {
    auto* self = const_cast<Document*>(this);
    if (const Cell* c = self->findCell(name)) return c->text;
    if (const Line* l = self->findLine(name)) return l->text;
    unknown("cell or line", name);
}

bool Document::has(const std::string& name) const {
    auto* self = const_cast<Document*>(this);
    return self->findCell(name) || self->findLine(name) || self->findButton(name);
}

void Document::notComputed(const std::string& why, const std::string& reason, const std::vector<std::string>& cleared,
                           const std::vector<std::string>& printouts) {
    // Every name first, so that a misspelt one changes nothing.
    Line* reasonLine = findLine(reason);
    if (!reasonLine) unknown("line", reason);
    for (const std::string& name : cleared)
        if (!findCell(name) && !findLine(name)) unknown("cell or line", name);
    for (const std::string& name : printouts)
        if (!findButton(name)) unknown("button", name);
    for (const std::string& name : cleared) {
        if (Cell* c = findCell(name)) {
            c->text.clear();
            c->why = why;
        } else {
            findLine(name)->text.clear();
        }
    }
    reasonLine->text = why;
    for (const std::string& name : printouts) findButton(name)->enabled = false;
}

void Document::nothingComputed(const std::string& why, const std::string& reason) {
    std::vector<std::string> cleared, printouts;
    if (printPanel) printouts = {printPanel->preview, printPanel->printAll};
    for (const Block& b : blocks) {
        if (const auto* t = std::get_if<Table>(&b)) {
            for (const Row& r : t->rows)
                for (const Cell& c : r.cells)
                    if (!c.name.empty()) cleared.push_back(c.name);
        } else if (const auto& l = std::get<Line>(b); l.kind == LineKind::Sentence && !l.name.empty()) {
            cleared.push_back(l.name);
        }
    }
    for (const Action& a : buttons)
        if (a.open) printouts.push_back(a.button.name);
    notComputed(why, reason, cleared, printouts);
    copyable = false;
}

}  // namespace quelt::results
