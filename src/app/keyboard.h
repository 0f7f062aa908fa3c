#pragma once
#include "app/layer.h"
// Caps Lock. Switched through the X keyboard extension when the program runs on X11,
// through the keyboard on Windows, and left alone elsewhere.
namespace quelt::ui {
void setCapsLock(bool on);
}
