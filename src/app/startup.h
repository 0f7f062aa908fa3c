#pragma once
#include "app/layer.h"
// Start-up and the main sequence.
#include <QSize>
#include <QString>
#include <filesystem>

namespace quelt::ui {

class MainWindow;
struct Context;

// The main window's size for a screen, and whether that screen is refused.
struct ScreenRule {
    QSize window;  // invalid: the window opens maximized
    bool refuse;
};
ScreenRule screenRule(const QSize& screen);

// `startup`: prepares the main window, opens the database, finds the help file, checks
// the data files and installs err_hnd. Answers false when the program must end; it has
// then told the user why.
bool startup(MainWindow& window, Context& context);

// The database file of a program folder.
std::filesystem::path databaseFile(const std::filesystem::path& folder);

// The whole program over the QApplication: the application's name and Qt's own texts in
// Thai, start-up, welcome, toolbar, menu, event loop. The exit code.
int runProgram();

}  // namespace quelt::ui
