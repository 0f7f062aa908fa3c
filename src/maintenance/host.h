#pragma once
#include "maintenance/layer.h"
// What the maintenance screens need of the shell. The shell fills it in when it registers
// their menu entries; the screens never reach into the main window themselves.
#include <QMessageBox>
#include <QString>
#include <filesystem>
#include <functional>

class QWidget;

namespace quelt {
class Database;
class ValueArray;
}  // namespace quelt

namespace quelt::ui {

struct MaintenanceHost {
    std::function<Database&()> database;
    std::function<std::filesystem::path()> programFolder;
    std::function<ValueArray&()> dta;
    std::function<QWidget*()> mainWindow;
    // `enatool`: the toolbar's buttons on or off (help stays on).
    std::function<void(bool)> enatool;
    // `waitpro` on the main window, and clearing its text area again.
    std::function<void()> waitpro;
    std::function<void()> clearNotice;
    // The main window's background by the start-up rule, from a `picture2` path.
    std::function<void(const QString& picture2)> setBackground;
    // Runs one event's work; a failure err_hnd abandoned ends it there.
    std::function<void(const std::function<void()>&)> guarded;
    // A message box: icon, title, text, buttons; answers the button pressed.
    std::function<QMessageBox::StandardButton(QMessageBox::Icon, const QString&, const QString&,
                                              QMessageBox::StandardButtons)>
        message;
    // Ends the program at once (`end1`), after a screen has said why.
    std::function<void()> endProgram;
};

}  // namespace quelt::ui
