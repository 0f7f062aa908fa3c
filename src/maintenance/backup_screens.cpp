/*
 * Shows the backup and restore screens and carries out what the user asks there, leaving the file
 * and database work to the maintenance functions. A shared base builds the window, holds the
 * chosen folder as the text of its read-only box, and offers the folder picker, the wait notice
 * and the check that the data set is open again. Each derived screen adds its own work behind the
 * OK button: validate the folder, ask for confirmation, run the copy under the wait notice, then
 * make sure the database is open before using it. Both store the folder under the setting
 * "bakrestore", from which the next screen opened works out its first folder.
 */
#include "maintenance/backup_screens.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

#include <cmath>

#include "data/failure.h"
#include "data/fixed_paths.h"
#include "data/opendata.h"
#include "data/settings.h"
#include "framework/controls.h"
#include "core/format.h"
#include "core/value_array.h"
#include "maintenance/backup.h"
#include "maintenance/folders.h"
#include "maintenance/pickers.h"

namespace quelt::ui {
namespace m = quelt::maintenance;

namespace {

// Text passes between Qt and the maintenance functions as UTF-8, so Thai folder names survive the
// trip both ways.
std::string utf8(const QString& s) { return s.toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

const QString kNoSuchFolderTitle = QStringLiteral("ไม่มีไดร์ฟ หรือ โฟลเดอร์ตามที่เลือก");
const QString kBadNameTitle = QStringLiteral("ชื่อไม่ถูกต้อง");

// Runs one screen from construction to close, with the host's enatool switched off for that time.
// S needs a constructor taking the host and a parent widget, and a run() method.
template <class S>
void runFolderScreen(const MaintenanceHost& host) {
    host.enatool(false);
    // Does its work in the destructor, so the program folder becomes the working folder again and
    // enatool is switched back on even when the screen ends by an exception.
    struct Restore {
        const MaintenanceHost& host;
        ~Restore() {
            QDir::setCurrent(q(m::toText(host.programFolder())));
            host.enatool(true);
        }
    } restore{host};
    // Declared after the guard and therefore destroyed before it: the window is already gone when
    // enatool(true) is called.
    S screen(host, host.mainWindow());
    screen.run();
}

}  // namespace

// ---- both screens -------------------------------------------------------------------

FolderScreen::FolderScreen(const MaintenanceHost& host, const QString& name, const QString& title,
                           const QString& pickCaption, int pickKey, QWidget* parent)
    : Screen(parent), host_(host) {
    setObjectName(name);
    setWindowTitle(QStringLiteral(" "));
    // The program folder, while the screen is open.
    host_.dta()[4] = m::toText(host_.programFolder());

    auto* heading = new lbtitle(title);
    heading->setObjectName("Lbtitle1");
    T1 = new txtdata;
    T1->setObjectName("T1");
    // The user cannot type here; the text changes through showFolder alone. QLineEdit cuts any
    // text longer than the maximum length, so pick measures a name before it is shown.
    T1->setReadOnly(true);
    T1->setMaxLength(m::kFolderWidth);
    T1->setMinimumWidth(T1->fontMetrics().averageCharWidth() * 60);
    cd5 = new cdprint(pickCaption);
    cd5->setObjectName("cd5");
    Cdok = new cdprint;
    Cdok->setObjectName("Cdok");
    cancel_ = new cdprint(QStringLiteral("ยกเลิก Esc"));
    wait_ = new lbtitle(QStringLiteral("โปรดรอสักครู่ กำลังจัดกระทำกับข้อมูล"));
    wait_->setObjectName("Lbtitle27");
    // Hidden explicitly, because a child widget would otherwise appear together with its window.
    // withWaitNotice shows it for the length of a copy.
    wait_->hide();

    // The widgets are created without a parent; adding them to this layout makes them children of
    // the screen, which then deletes them.
    grid_ = new QGridLayout(this);
    grid_->addWidget(heading, 0, 0, 1, 4);
    // Takes column 0 only. BackupScreen puts its slash and sub-folder box in columns 1 and 2 of
    // the same row, so these must stay free.
    grid_->addWidget(T1, 1, 0);
    picks_ = new QHBoxLayout;
    picks_->addWidget(cd5);
    picks_->addStretch();
    grid_->addLayout(picks_, 2, 0, 1, 4);
    grid_->addWidget(wait_, 3, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cdok);
    buttons->addWidget(cancel_);
    buttons->addWidget(makeHelpButton(
        name == QLatin1String("fbackup") ? QStringLiteral("เมนู สำรองข้อมูล") : QStringLiteral("เมนู เรียกใช้ข้อมูลสำรอง"),
        true, this));
    grid_->addLayout(buttons, 4, 0, 1, 4);

    // The picker's key differs per screen: F8 for backup, where F9 starts a sub-folder, and F9 for
    // restore. Cdok gets its key here but its action in the derived constructors.
    mapKey(pickKey, cd5);
    mapKey(Qt::Key_F12, Cdok);
    mapKey(Qt::Key_Escape, cancel_);
    connect(cd5, &QPushButton::clicked, this, [this] { host_.guarded([this] { pick(); }); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    // Must come after T1 is created, since showFolder writes into it.
    showFolder(q(m::openingFolder(Settings(host_.database()).text("bakrestore"))));
}

QString FolderScreen::shownFolder() const { return T1->text(); }
void FolderScreen::showFolder(const QString& folder) { T1->setText(folder); }

QMessageBox::StandardButton FolderScreen::say(QMessageBox::Icon icon, const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons) {
    return host_.message(icon, title, text, buttons);
}

void FolderScreen::sayNoSuchFolder() {
    say(QMessageBox::Critical, kNoSuchFolderTitle,
        QStringLiteral("ไม่มีไดร์ฟ หรือ โฟลเดอร์ตามที่เลือก กรุณาเลือก ไดร์ฟ:โฟลเดอร์ใหม่"));
}

// Runs the work on the calling thread with the notice visible. The event loop stands still
// meanwhile, so show() alone would leave the painting until afterwards; repaint() draws at once.
// The guard hides the notice also when the work throws.
void FolderScreen::withWaitNotice(const std::function<void()>& work) {
    wait_->show();
    wait_->repaint();
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{wait_};
    work();
}

// Makes sure the database is usable after a copy, reopening it if needed. On failure it tells the
// user why, closes the screen and ends the program, so a caller that gets false must return
// without touching the database or the screen.
bool FolderScreen::dataSetOpen() {
    Database& db = host_.database();
    if (db.isOpen() || db.reopen() == Database::OpenStatus::Ok) return true;
    // The causes are tried in order: a nearly full disk wins over a read-only file, and a moved,
    // deleted or busy file is named only when neither holds. The remedy below uses the same order,
    // so the two halves of the message agree.
    const bool full = diskNearlyFull(db.file());
    const bool readOnly = !fileWritable(db.file());
    const QString cause = full ? QStringLiteral("ดิสก์ที่เก็บโปรแกรมเต็ม")
                          : readOnly ? QStringLiteral("แฟ้มหรือโฟลเดอร์ของโปรแกรมเขียนไม่ได้ (อ่านได้อย่างเดียว)")
                                     : QStringLiteral("แฟ้มถูกย้าย ถูกลบ หรือถูกโปรแกรมอื่นใช้อยู่");
    const QString remedy = full       ? QStringLiteral("ลบแฟ้มที่ไม่ใช้ออกจากดิสก์นี้ให้มีที่ว่าง")
                           : readOnly ? QStringLiteral("ให้สิทธิ์เขียนแฟ้มและโฟลเดอร์ของโปรแกรม")
                                      : QStringLiteral("ตรวจสอบว่าแฟ้มยังอยู่ในโฟลเดอร์ของโปรแกรม");
    hide();
    say(QMessageBox::Critical, QStringLiteral("โปรแกรมจะจบการทำงาน"),
        QStringLiteral("เปิดแฟ้มฐานข้อมูล %1 อีกครั้งไม่ได้ เพราะ%2 ข้อมูลที่บันทึกแล้วยังอยู่ในแฟ้มครบ "
                       "โปรแกรมจะจบการทำงานเดี๋ยวนี้ กรุณา%3 แล้วเริ่มโปรแกรมใหม่")
            .arg(q(m::toText(db.file().filename())), cause, remedy));
    reject();
    // endProgram may be unset in the host, hence the test before the call.
    if (host_.endProgram) host_.endProgram();
    return false;
}

void FolderScreen::pick() {
    const std::string shown = utf8(shownFolder());
    // The picker needs an existing place to start from, and the folder shown may be gone or not
    // yet created; the drive root stands in for it then.
    const std::string start = m::folderExists(shown) ? shown : m::toText(paths::driveRoot());
    const QString chosen = pickFolder(this, q(start));
    // A cancelled picker shows the default folder, not the one shown before.
    if (chosen.isEmpty()) return showFolder(q(m::defaultFolder()));
    const std::string folder = paths::folderText(m::toPath(utf8(chosen)));
    // A name of exactly kFolderWidth is accepted. On refusal the box keeps the folder it showed
    // before.
    if (textWidth(folder) > m::kFolderWidth) {
        // Never cut: a cut name is another folder, or none.
        say(QMessageBox::Critical, kBadNameTitle,
            QStringLiteral("ชื่อไดร์ฟ:โฟลเดอร์ที่เลือกยาว %1 ตัวอักษร เกินกว่าที่ช่องรับได้ (%2 ตัวอักษร) "
                           "จึงใช้โฟลเดอร์นี้ไม่ได้ กรุณาเลือกโฟลเดอร์ที่ชื่อสั้นกว่านี้")
                .arg(textWidth(folder))
                .arg(m::kFolderWidth));
        return;
    }
    showFolder(q(folder));
}

// ---- fbackup ------------------------------------------------------------------------

BackupScreen::BackupScreen(const MaintenanceHost& host, QWidget* parent)
    : FolderScreen(host, QStringLiteral("fbackup"), QStringLiteral("สำรองข้อมูล"), QStringLiteral("เลือกไดร์ฟ:โฟลเดอร์  F8"),
                   Qt::Key_F8, parent) {
    Cdok->setText(QStringLiteral("ตกลง บันทึก/จบ F12"));
    cancel_->setObjectName("cdcancel");
    auto* slash = new lbitem(QStringLiteral("/"));
    slash->setObjectName("Lbitem1");
    T2 = new txtdata;
    T2->setObjectName("T2");
    T2->setMaxLength(25);
    T2->setMinimumWidth(T2->fontMetrics().averageCharWidth() * 20);
    T2->setToolTip(QStringLiteral("สร้างโฟลเดอร์ย่อยต่อท้าย"));
    // Stays disabled until startSubfolder has checked the parent folder, so the focus cannot reach
    // it by Tab or mouse before that.
    T2->setEnabled(false);
    cd6 = new cdprint(QStringLiteral("สร้างโฟลเดอร์ย่อย  F9"));
    cd6->setObjectName("cd6");
    grid_->addWidget(slash, 1, 1);
    grid_->addWidget(T2, 1, 2);
    // The row holds cd5 at index 0 and the stretch at index 1; inserting at 1 puts this button
    // between them, next to cd5.
    picks_->insertWidget(1, cd6);

    mapKey(Qt::Key_F9, cd6);
    connect(cd6, &QPushButton::clicked, this, [this] { host_.guarded([this] { startSubfolder(); }); });
    connect(T2, &txtdata::entered, this, [this] { subfolderEntered(); });
    // Leaving the box is what creates the sub-folder, so the focus change made by Enter below
    // leads here too.
    connect(T2, &txtdata::left, this, [this] { host_.guarded([this] { subfolderLeft(); }); });
    // Enter in the name box leaves it, as Tab does.
    connect(T2, &QLineEdit::returnPressed, this, [this] { cancel_->setFocus(Qt::TabFocusReason); });
    connect(Cdok, &QPushButton::clicked, this, [this] { host_.guarded([this] { backup(); }); });
}

void BackupScreen::startSubfolder() {
    const std::string shown = utf8(shownFolder());
    // A default folder that does not exist yet is let through, because makeSubfolder creates it.
    if (!m::folderExists(shown) && !m::isDefaultFolder(shown)) return sayNoSuchFolder();
    // Enabling must come first: Qt gives no focus to a disabled widget.
    T2->setEnabled(true);
    T2->setFocus(Qt::OtherFocusReason);
}

// Locks the other controls while a name is being typed, so the parent folder cannot change and no
// backup can start meanwhile. The cancel button stays enabled, which lets Enter move the focus
// there. subfolderLeft unlocks the same four.
void BackupScreen::subfolderEntered() {
    for (QWidget* w : {static_cast<QWidget*>(cd5), static_cast<QWidget*>(cd6), static_cast<QWidget*>(Cdok),
                       static_cast<QWidget*>(T1)})
        w->setEnabled(false);
}

void BackupScreen::subfolderLeft() {
    // Read before the guard exists, since the guard empties the box.
    const QString name = T2->text();
    // Unlocks the screen whichever way makeSubfolder ends, by an early return, a refusal or an
    // exception. Without it the four controls would stay disabled.
    struct Done {
        BackupScreen* s;
        ~Done() {
            s->T2->clear();
            s->T2->setEnabled(false);
            for (QWidget* w : {static_cast<QWidget*>(s->cd5), static_cast<QWidget*>(s->cd6),
                               static_cast<QWidget*>(s->Cdok), static_cast<QWidget*>(s->T1)})
                w->setEnabled(true);
        }
    } done{this};
    makeSubfolder(name);
}

// Creates one sub-folder under the folder shown and then shows the new one. A blank name ends
// quietly before anything is checked or created, so entering and leaving the box has no effect.
void BackupScreen::makeSubfolder(const QString& name) {
    const std::string shown = trimmed(utf8(shownFolder()));
    const m::Subfolder sub = m::subfolder(shown, utf8(name));
    if (sub.check == m::Subfolder::Blank) return;
    if (!m::folderExists(shown)) {
        if (!m::isDefaultFolder(shown)) return sayNoSuchFolder();
        // Only the default folder is created on demand; another missing folder is reported
        // instead. It has to exist before the sub-folder, because create_directory further down
        // makes a single level.
        std::error_code ec;
        std::filesystem::create_directories(m::toPath(shown), ec);
        if (ec) return fail(failno::BadName, "สร้างโฟลเดอร์ " + shown + " ไม่ได้");
    }
    if (sub.check == m::Subfolder::BadName) {
        say(QMessageBox::Critical, kBadNameTitle,
            QStringLiteral("ชื่อโฟลเดอร์ย่อยต้องเป็นชื่อโฟลเดอร์เดียว ห้ามมีเครื่องหมาย / หรือ \\ "
                           "และห้ามเป็น . หรือ .. กรุณาพิมพ์ชื่อใหม่ ยังไม่ได้สร้างโฟลเดอร์"));
        return;
    }
    if (sub.check == m::Subfolder::TooLong) {
        say(QMessageBox::Critical, kBadNameTitle, QStringLiteral("ชื่อไดร์ฟและโฟลเดอร์ยาวเกินไปไม่สามารถสร้างได้"));
        return;
    }
    const paths::DriveAndFolder split = paths::splitDrive(m::toPath(sub.path));
    QString folderPart = q(split.folder);
    // For the question only: a folder part "a/b/" is shown as "a/b". The path that gets created is
    // not affected.
    if (folderPart.endsWith('/')) folderPart.chop(1);
    const auto answer = say(QMessageBox::Question, QStringLiteral("สร้างโฟล์เดอร์สำรองข้อมูล"),
                            QStringLiteral("        ต้องการสร้างโฟล์เดอร์สำรองข้อมูลที่ ไดรฟ์ ") + q(split.drive) +
                                QStringLiteral(" โฟล์เดอร์ ") + folderPart,
                            QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) return;
    const std::filesystem::path path = m::toPath(sub.path);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return fail(failno::FolderExists, "มีโฟลเดอร์ " + sub.path + " อยู่แล้ว");
    // create_directory answers false without an error when the folder already exists, so both the
    // answer and the error code are tested.
    if (!std::filesystem::create_directory(path, ec) || ec)
        return fail(failno::BadName, "สร้างโฟลเดอร์ " + sub.path + " ไม่ได้");
    showFolder(q(sub.path + "/"));
}

// Checks the folder step by step, each refusal leaving the screen open for another choice, then
// writes the backup. The existence test comes before the program-folder and write tests, so these
// look at a folder that is really there.
void BackupScreen::backup() {
    const std::string shown = trimmed(utf8(shownFolder()));
    if (m::isDriveRoot(shown)) {
        say(QMessageBox::Warning, QStringLiteral("กรุณาสร้างโฟลเดอร์ย่อย"),
            QStringLiteral("กรุณาสร้างโฟล์เดอร์ย่อย เพื่อจัดเก็บข้อมูลสำรองให้เป็นระบบ"));
        return;
    }
    if (!m::folderExists(shown)) {
        if (!m::isDefaultFolder(shown)) return sayNoSuchFolder();
        std::error_code ec;
        std::filesystem::create_directories(m::toPath(shown), ec);
        if (ec) return fail(failno::BadName, "สร้างโฟลเดอร์ " + shown + " ไม่ได้");
    }
    if (m::holdsProgramFolder(shown, host_.programFolder())) {
        say(QMessageBox::Critical, QStringLiteral("ชื่อไดร์ฟ:โฟลเดอร์ตัวเดียวกัน"),
            QStringLiteral("ชื่อไดร์ฟ:โฟลเดอร์ เก็บข้อมูลกับเก็บโปรแกรมเป็นตัวเดียวกัน สำรองข้อมูลไม่ได้"));
        return;
    }
    if (!m::folderWritable(shown)) {
        say(QMessageBox::Critical, QStringLiteral("เขียนข้อมูลลงโฟลเดอร์ไม่ได้"),
            QStringLiteral("สำรองข้อมูลไม่ได้ เพราะโฟลเดอร์ %1 เขียนข้อมูลลงไปไม่ได้ (อาจเป็นโฟลเดอร์ที่อ่านได้อย่างเดียว "
                           "หรือแผ่นดิสก์ที่ป้องกันการเขียนไว้) กรุณาเลือกโฟลเดอร์อื่น")
                .arg(q(shown)));
        return;
    }
    if (m::holdsBackup(m::toPath(shown))) {
        const auto answer =
            say(QMessageBox::Question, QStringLiteral("ไดร์ฟ:โฟลเดอร์ ที่กำหนด มีข้อมูลRavlenแล้ว"),
                QStringLiteral("        ชื่อไดร์ฟ:โฟลเดอร์ ที่กำหนด มีข้อมูลRavlenแล้ว เลือก Ok สำรองข้อมูลใหม่ทับข้อมูลเดิม "
                               "เลือก Cancel ยกเลิกการสำรองข้อมูล"),
                QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) return;
    }
    Database& db = host_.database();
    // Stays false when writeBackup is abandoned by an exception. If it has answered true and only
    // the opendata after it is abandoned, the value remains true and the backup counts as made.
    bool made = false;
    try {
        withWaitNotice([&] {
            opendata(db);
            made = m::writeBackup(db, m::toPath(shown));
            opendata(db);
        });
    } catch (const OperationAbandoned&) {
        // err_hnd has told what failed; the backup screen may be closed by it.
    }
    if (!dataSetOpen()) return;
    if (!made) {
        // When the error handler has already closed the screen, the user has been told and no
        // second message follows.
        if (isVisible())
            say(QMessageBox::Critical, QStringLiteral("สำรองข้อมูลไม่สำเร็จ"),
                QStringLiteral("สำรองข้อมูลไม่สำเร็จ ข้อมูลสำรองเดิมในโฟลเดอร์นี้ (ถ้ามี) ยังอยู่ครบ "
                               "กรุณาลองใหม่ หรือเลือกโฟลเดอร์อื่น"));
        return;
    }
    // Written only after dataSetOpen has confirmed the database, and only for a backup that
    // succeeded, so a failed attempt does not change the remembered folder.
    Settings(db).set("bakrestore", shown);
    hide();
    say(QMessageBox::Warning, QStringLiteral("การสำรองข้อมูลถูกต้อง"), QStringLiteral("การสำรองข้อมูลถูกต้อง"));
    accept();
}

// ---- frestore -----------------------------------------------------------------------

RestoreScreen::RestoreScreen(const MaintenanceHost& host, QWidget* parent)
    : FolderScreen(host, QStringLiteral("frestore"), QStringLiteral("เรียกใช้ข้อมูลสำรอง"),
                   QStringLiteral("เลือกไดร์ฟ:โฟลเดอร์  F9"), Qt::Key_F9, parent) {
    Cdok->setText(QStringLiteral("ตกลง F12"));
    cancel_->setObjectName("cdcandel");
    connect(Cdok, &QPushButton::clicked, this, [this] { host_.guarded([this] { restore(); }); });
}

void RestoreScreen::restore() {
    const std::string shown = trimmed(utf8(shownFolder()));
    // Unlike the backup, a missing default folder is refused here too: creating it would give an
    // empty folder with nothing to restore.
    if (!m::folderExists(shown)) return sayNoSuchFolder();
    if (m::holdsProgramFolder(shown, host_.programFolder())) {
        say(QMessageBox::Critical, QStringLiteral("ตำแหน่งไดร์ฟ:โฟลเดอร์ตัวเดียวกัน"),
            QStringLiteral("ชื่อไดร์ฟ:โฟลเดอร์ เก็บข้อมูลกับเก็บโปรแกรมเป็นตัวเดียวกัน"));
        return;
    }
    if (!m::holdsBackup(m::toPath(shown))) {
        say(QMessageBox::Critical, QStringLiteral("ไม่มีข้อมูลสำรอง"),
            QStringLiteral("ไดร์ฟ:โฟล์เดอร์ ที่เลือกไม่มีข้อมูลสำรองของโปรแกรมRavlen"));
        return;
    }
    // The last point at which the user can turn back; Cancel leaves the screen open with the
    // present data in use.
    if (say(QMessageBox::Question, QStringLiteral("ใช้ข้อมูลอะไร"),
            QStringLiteral("เลือก Ok ใช้ข้อมูลสำรอง เลือก Cancel ใช้ข้อมูลเดิม "),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    Database& db = host_.database();
    m::RestoreOutcome outcome;
    // Needs no catch, unlike the backup, since failures come back in the outcome.
    withWaitNotice([&] { outcome = m::restoreBackup(db, m::toPath(shown), m::safetyFolder(host_.programFolder())); });
    // Tested before the verdict, because a new outcome starts with TooOld: a damaged backup could
    // otherwise be reported as one of an old version.
    if (!outcome.refused.empty()) {
        say(QMessageBox::Critical, QStringLiteral("เรียกใช้ข้อมูลสำรองนี้ไม่ได้"), q(outcome.refused));
        return;
    }
    if (!dataSetOpen()) return;
    if (outcome.verdict == m::Verdict::Restore && !outcome.restored) {
        // Decided from the data set itself: the copying is one transaction.
        say(QMessageBox::Critical, QStringLiteral("เรียกใช้ข้อมูลสำรองไม่สำเร็จ"),
            QStringLiteral("เรียกใช้ข้อมูลสำรองไม่สำเร็จ ข้อมูลเดิมยังอยู่ครบทุกตาราง ไม่มีตารางใดถูกเปลี่ยน"));
        return;
    }
    // Both version refusals only inform and then go on to the end, so the folder is remembered and
    // the screen closes. A version of 1.5 is shown as 1.50; one that is not a finite number is
    // left out and the sentence reads without it.
    if (outcome.verdict == m::Verdict::TooNew)
        say(QMessageBox::Critical, QStringLiteral("โปรแกรมผิดพลาด"),
            QStringLiteral("เวอร์ชั่นข้อมูล สูงกว่า เวอร์ชั่นโปรแกรม ไม่สามารถเรียกข้อมูลสำรองได้"));
    else if (outcome.verdict == m::Verdict::TooOld)
        say(QMessageBox::Critical, QStringLiteral("เวอร์ชั่นข้อมูลต่ำกว่า 2.00"),
            QStringLiteral("ข้อมูลสำรองนี้เป็นเวอร์ชั่น%1ต่ำกว่า 2.00 โปรแกรมนี้เรียกใช้ไม่ได้ "
                           "ไม่ได้เรียกใช้ข้อมูลสำรอง ข้อมูลเดิมยังอยู่ครบ")
                .arg(std::isfinite(outcome.version) ? QStringLiteral(" %1 ").arg(outcome.version, 0, 'f', 2)
                                                    : QStringLiteral("ที่")));
    Settings settings(db);
    // Set after the restore, because the settings restored from the backup bring their own older
    // value. The background picture is read again for the same reason.
    settings.set("bakrestore", shown);
    host_.setBackground(q(settings.text("picture2")));
    if (outcome.restored) {
        QString text = QStringLiteral("เรียกใช้ข้อมูลสำรองถูกต้อง");
        if (!outcome.kept.empty()) {
            QStringList kept;
            for (const std::string& t : outcome.kept) kept << q(t);
            text += QStringLiteral(" ยกเว้นตารางที่ไม่มีในแฟ้มข้อมูลสำรอง ซึ่งยังเป็นข้อมูลเดิม: ") + kept.join(QStringLiteral(", "));
        }
        // Tested before safetySaved: when the data already matched, nothing was copied and no
        // safety copy was due, so its absence must not be reported as a failure.
        if (outcome.already)
            text += QStringLiteral(" (ข้อมูลที่ใช้อยู่ตรงกับข้อมูลสำรองนี้อยู่แล้ว จึงไม่ได้คัดลอกซ้ำ และข้อมูลในโฟลเดอร์ ") +
                    q(std::string(m::kSafetyFolderName)) + QStringLiteral(" ยังเป็นข้อมูลก่อนการเรียกใช้ครั้งก่อน)");
        else if (!outcome.safetySaved)
            text += QStringLiteral(" แต่เก็บข้อมูลเดิมไว้ในโฟลเดอร์ ") + q(std::string(m::kSafetyFolderName)) +
                    QStringLiteral(" ไม่สำเร็จ");
        hide();
        say(QMessageBox::Warning, QStringLiteral("เรียกใช้ข้อมูลสำรองถูกต้อง"), text);
    }
    // Reached after a restore and after a version refusal alike; the other refusals return earlier
    // and keep the screen open.
    accept();
}

void runBackupScreen(const MaintenanceHost& host) { runFolderScreen<BackupScreen>(host); }
void runRestoreScreen(const MaintenanceHost& host) { runFolderScreen<RestoreScreen>(host); }

}  // namespace quelt::ui
