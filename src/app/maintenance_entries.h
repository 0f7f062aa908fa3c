#pragma once
#include "app/layer.h"
// The menu entries of the maintenance screens, and what the shell hands those screens.
#include "maintenance/host.h"

namespace quelt::ui {

// The shell's side of the maintenance screens: the program's database and folder, the
// toolbar, the main window's notice and background, err_hnd's guard, message boxes.
const MaintenanceHost& maintenanceHost();

// Registers the openers of "กำหนดภาพพื้นจอภาพ" (code 102), `delrein`, `fbackup` and
// `frestore`.
void registerMaintenanceEntries();

}  // namespace quelt::ui
