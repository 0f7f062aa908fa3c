#pragma once
#include "methods/layer.h"
// The method chains, each with its dispatcher code, for the shell to register.
#include <vector>

#include "framework/entry_screen.h"

namespace quelt::ui {
std::vector<ChainOpener> methodChains();
}
