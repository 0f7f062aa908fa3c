#pragma once
#include "app/layer.h"
// Start-up and the main sequence.
#include <QSize>
#include <QString>
#include <filesystem>
#include <future>

#include "data/database.h"

namespace quelt::ui {

class MainWindow;
struct Context;

// The main window's size for a screen, and whether that screen is refused.
struct ScreenRule {
    QSize window;  // invalid: the window opens maximized
    bool refuse;
};
ScreenRule screenRule(const QSize& screen);

// What `opendata` found at start-up: the program lock, then (when it was taken, or the
// folder cannot be written) the data set's file.
struct DataOpening {
    ProgramLock::Result lock = ProgramLock::Result::Held;
    Database::OpenStatus status = Database::OpenStatus::Ok;
};

// `opendata` of start-up begun ahead, so that the main window is built meanwhile: the
// program lock is taken at once, the file opened and checked on a thread of its own,
// without a word to the user. Nothing (an empty future) on a screen start-up refuses.
// The context is not touched until `startup` has taken the outcome.
std::future<DataOpening> openDataAhead(Context& context);

// `startup`: prepares the main window, opens the database (or takes the opening begun
// ahead), finds the help file, checks the data files and installs err_hnd, telling
// every outcome in this order. Answers false when the program must end; it has then
// told the user why.
bool startup(MainWindow& window, Context& context, std::future<DataOpening>* ahead = nullptr);

// The database file of a program folder.
std::filesystem::path databaseFile(const std::filesystem::path& folder);

// The whole program over the QApplication: the application's name and Qt's own texts in
// Thai, start-up, welcome, toolbar, menu, event loop. The exit code.
int runProgram();

}  // namespace quelt::ui
