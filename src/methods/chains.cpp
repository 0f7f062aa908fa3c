/*
 * Collects the openers of the screens files through objects built at program start, then hands
 * them out in registry order.
 */
#include "methods/chains.h"

#include <algorithm>

namespace quelt::ui {
namespace {

std::vector<std::vector<ChainOpener> (*)()>& screensFiles() {
    // Built on first use, so a registration works whichever file's static objects are built first.
    static std::vector<std::vector<ChainOpener> (*)()> files;
    return files;
}

}  // namespace

ChainScreens::ChainScreens(std::vector<ChainOpener> (*openers)()) { screensFiles().push_back(openers); }

std::vector<ChainOpener> methodChains() {
    std::vector<ChainOpener> all;
    for (auto openers : screensFiles())
        for (ChainOpener& o : openers()) all.push_back(std::move(o));
    auto place = [](const ChainOpener& o) {
        const RegisteredChain* c = registeredChain(o.code);
        // A code the registry does not know ranks past its end and sorts last.
        return c ? c - registeredChains().data() : static_cast<std::ptrdiff_t>(registeredChains().size());
    };
    std::stable_sort(all.begin(), all.end(),
                     [&place](const ChainOpener& a, const ChainOpener& b) { return place(a) < place(b); });
    return all;
}

}  // namespace quelt::ui
