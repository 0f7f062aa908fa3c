#pragma once
#include "maintenance/layer.h"
// The backup screen `fbackup` and the restore screen `frestore`. Both show a backup
// folder in `T1` and let the user pick another with `cd5`; the backup screen can also
// make a sub-folder (`cd6`, `T2`).
#include "framework/screen.h"
#include "maintenance/host.h"

class QGridLayout;
class QHBoxLayout;

namespace quelt::ui {

class cdprint;
class lbtitle;
class txtdata;

class FolderScreen : public Screen {
    Q_OBJECT
public:
    QString shownFolder() const;

protected:
    FolderScreen(const MaintenanceHost& host, const QString& name, const QString& title, const QString& pickCaption,
                 int pickKey, QWidget* parent);
    void showFolder(const QString& folder);
    QMessageBox::StandardButton say(QMessageBox::Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    void sayNoSuchFolder();
    // Shows the wait notice while the work runs.
    void withWaitNotice(const std::function<void()>& work);
    // Whatever the work met, the data set is open at its end (opened again if need be);
    // else the program says why it must end, and ends. Answers whether it is open.
    bool dataSetOpen();

    const MaintenanceHost& host_;
    txtdata* T1;
    cdprint* cd5;
    cdprint* Cdok;
    cdprint* cancel_;
    lbtitle* wait_;
    QGridLayout* grid_;
    QHBoxLayout* picks_;

private:
    void pick();
};

class BackupScreen : public FolderScreen {
    Q_OBJECT
public:
    explicit BackupScreen(const MaintenanceHost& host, QWidget* parent = nullptr);

private:
    void startSubfolder();
    void subfolderEntered();
    void subfolderLeft();
    void makeSubfolder(const QString& name);
    void backup();

    txtdata* T2;
    cdprint* cd6;
};

class RestoreScreen : public FolderScreen {
    Q_OBJECT
public:
    explicit RestoreScreen(const MaintenanceHost& host, QWidget* parent = nullptr);

private:
    void restore();
};

// The menu entries: each screen runs with the toolbar's buttons off, and closing it (by
// any way) puts the current folder and the toolbar back.
void runBackupScreen(const MaintenanceHost& host);
void runRestoreScreen(const MaintenanceHost& host);

}  // namespace quelt::ui
