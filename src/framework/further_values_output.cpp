/*
 * Builds the output button that prints a document's further values: it applies where the document
 * carries a print action under that output's name, and running it has the screen open that print.
 */
#include "framework/further_values_output.h"

#include <algorithm>

#include "core/further_values.h"

namespace quelt::ui {
namespace {

const results::Action* printOf(const results::Document& doc) {
    const auto& prints = doc.furtherPrints;
    const auto a = std::find_if(prints.begin(), prints.end(),
                                [](const results::Action& p) { return p.button.name == further::kOutput; });
    return a == prints.end() ? nullptr : &*a;
}

}  // namespace

FurtherOutput furtherValuesOutput() {
    FurtherOutput o;
    o.button = {further::kOutput, further::kPrintTitle + " F2", "F2"};
    o.applies = [](const results::Document& doc) { return printOf(doc) != nullptr; };
    // A copyable document must have passed applies first, because the result of printOf is
    // dereferenced here.
    o.enabled = [](const results::Document& doc) { return doc.copyable && printOf(doc)->enabled; };
    o.run = [](ResultsScreen& screen) {
        if (const results::Action* a = screen.document() ? printOf(*screen.document()) : nullptr)
            screen.openPrintFromDocument(a->print());
    };
    return o;
}

}  // namespace quelt::ui
