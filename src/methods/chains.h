#pragma once
#include "methods/layer.h"
// The method chains, each with its dispatcher code, for the shell to register. Each
// chain's screens file registers its openers itself (`ChainScreens`), so the list of
// chains is the registry's alone (methods/registry.h).
#include <initializer_list>
#include <vector>

#include "framework/entry_screen.h"
#include "methods/registry.h"

namespace quelt::ui {

// Every registered chain's opener, in the registry's order.
std::vector<ChainOpener> methodChains();

// Registers the openers a chain's screens file makes, as the program starts: one object
// of it in the file, given the file's list of openers.
struct ChainScreens {
    explicit ChainScreens(std::vector<ChainOpener> (*openers)());
};

// The opener of registered chain `code`: its entry screen as the registry describes it,
// and F4 the results screen `Results(*described..., entry)` above it.
template <class Results, class... Described>
ChainOpener chainOpener(int code, const Described*... described) {
    return EntryScreen::opener<Results>(code, registeredChain(code)->entry, described...);
}

// The openers of several configurations of one chain, each given its own data.
template <class Results, class Chain>
std::vector<ChainOpener> chainOpeners(std::initializer_list<const Chain*> configurations) {
    std::vector<ChainOpener> out;
    for (const Chain* c : configurations) out.push_back(chainOpener<Results>(c->code, c));
    return out;
}

}  // namespace quelt::ui
