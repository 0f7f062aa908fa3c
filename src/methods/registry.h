#pragma once
// The chains the program offers, listed once, in the order of their dispatcher codes:
// each with its entry screen's description, where its menu entry stands, its toolbar
// button and its part of the data set. The shell builds the chains' menu entries and
// toolbar buttons from it, the data set its tables, settings fields and examples
// (`dataSetParts`); the tests walk it.
#include <optional>
#include <string>
#include <vector>

#include "core/chain.h"
#include "data/dataset_part.h"

namespace quelt {

// Where a chain's menu entry stands: in the menu, and the submenus below it, that `menu`
// names from the menu bar down, right after the entry whose text is `follows` (first in
// its menu when empty), a separator before it when `separatorBefore`.
struct MenuPlace {
    std::vector<std::string> menu;
    std::string text;
    std::string follows = {};
    bool separatorBefore = false;
};

// A toolbar button that opens the chain's entry screen directly.
struct ToolButton {
    std::string name, picture, tooltip;
};

struct RegisteredChain {
    int code;  // the dispatcher code
    chain::Entry entry;
    MenuPlace menu;
    std::optional<ToolButton> tool;
    DataSetPart (*data)();
    // Every print screen of the chain as described, the slots it fills with them (one
    // described without results where it prints the results it is given).
    std::vector<chain::PrintScreen> (*prints)();
};

const std::vector<RegisteredChain>& registeredChains();
const RegisteredChain* registeredChain(int code);

}  // namespace quelt
