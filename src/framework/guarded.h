#pragma once
#include "framework/layer.h"
// The guard every event handler of the program runs its work in.
#include <functional>

namespace quelt::ui {

// Runs one event's work. A failure the handler abandoned ends the work here, so no
// exception crosses a frame of the toolkit; control goes back to the event loop. Any
// other exception is reported to the installed failure handler first.
void guarded(const std::function<void()>& work);

}  // namespace quelt::ui
