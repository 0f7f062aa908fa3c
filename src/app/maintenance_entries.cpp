/*
 * Connects the maintenance screens to the rest of the program. One shared host object carries
 * lambdas that look up the context and the main window at each call, and the registered openers
 * pass that host to the screens. Until registerMaintenanceEntries has run, choosing these entries
 * only brings up the not-yet-available message.
 */
#include "app/maintenance_entries.h"

#include "framework/context.h"
#include "app/errhnd.h"
#include "app/mainwindow.h"
#include "app/menu.h"
#include "app/screens.h"
#include "framework/platform.h"
#include "maintenance/backup_screens.h"
#include "maintenance/pictures_screen.h"

namespace quelt::ui {

const MaintenanceHost& maintenanceHost() {
    static const MaintenanceHost host{
        []() -> Database& { return context()->db; },
        [] { return context()->folder; },
        []() -> ValueArray& { return context()->dta; },
        []() -> QWidget* { return mainWindow(); },
        [](bool on) {
            if (MainWindow* w = mainWindow()) w->enatool(on);
        },
        [] {
            if (MainWindow* w = mainWindow()) {
                w->waitpro();
                w->area()->repaint();
            }
        },
        [] {
            if (MainWindow* w = mainWindow()) w->area()->clearText();
        },
        [](const QString& picture2) {
            if (MainWindow* w = mainWindow()) w->area()->setPicture(mainBackgroundFor(picture2, screenSize()));
        },
        [](const std::function<void()>& work) { guarded(work); },
        [](QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons) {
            return showMessage({icon, title, text, buttons});
        },
        [] { end1(); },
    };
    return host;
}

void registerMaintenanceEntries() {
    // Registered without the toolbar lock that registerChains adds; the menu reaches this code
    // through wmenu, which switches the toolbar off itself.
    registerChain(102, [] { runPictureScreen(maintenanceHost()); });
    registerProcedure(QStringLiteral("delrein"), [] { delrein(maintenanceHost()); });
    registerProcedure(QStringLiteral("fbackup"), [] { runBackupScreen(maintenanceHost()); });
    registerProcedure(QStringLiteral("frestore"), [] { runRestoreScreen(maintenanceHost()); });
}

}  // namespace quelt::ui
