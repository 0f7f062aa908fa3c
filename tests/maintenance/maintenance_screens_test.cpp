// The maintenance screens: backup `fbackup`, restore `frestore`, pictures `flogo` and
// the pack procedure `delrein`, opened from their menu entries over a fresh data set.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "app/maintenance_entries.h"
#include "app/mainwindow.h"
#include "app/menu.h"
#include "framework/platform.h"
#include "data/settings.h"
#include "data/table.h"
#include "framework/controls.h"
#include "maintenance/backup.h"
#include "maintenance/backup_screens.h"
#include "maintenance/pickers.h"
#include "maintenance/pictures_screen.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

// Going through UTF-16 fixes the source encoding, so Thai folder names convert without passing
// through a narrow string of unknown encoding.
std::filesystem::path fsPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }
// absolutePath also folds "..", so "/tmp/a/.." becomes "/tmp/". The slash at the end matters: the
// tests append file and folder names directly to the result and compare it with the screens'
// folder text character by character.
QString folderOf(const QString& dir) { return QDir(dir).absolutePath() + "/"; }

// A folder nobody may write into, root included (by the immutable flag where chmod is
// not enough); put back when the test ends.
struct ReadOnlyFolder {
    // Takes the write bits away first, then tries to create a file. If that still succeeds, as it
    // does for root, who is not held by permission bits, the immutable flag is set as well.
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        QFile probe(path + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            immutable(true);
        }
    }
    // The immutable flag has to go first, because the mode of an immutable folder cannot be
    // changed. Only after both steps can the enclosing temporary folder be removed.
    ~ReadOnlyFolder() {
        if (immutable_) immutable(false);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Tries a real write again instead of trusting the calls in the constructor, since a file
    // system may ignore the mode or not support the flag. A test should skip itself when this is
    // false.
    bool works() const {
        QFile probe(path_ + "/probe");
        const bool wrote = probe.open(QIODevice::WriteOnly);
        if (wrote) probe.remove();
        return !wrote;
    }

private:
    // Reads the folder's flags and changes only the one bit, so other attributes it carries
    // survive. A failed open or ioctl leaves immutable_ as it was, and the destructor then undoes
    // only a flag that was really set.
    void immutable(bool on) {
        const int fd = ::open(path_.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            if (ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) immutable_ = on;
        }
        ::close(fd);
    }
    QString path_;
    bool immutable_ = false;
};

}  // namespace

// Each test runs against its own program folder, data set and main window, built in init and
// dropped in cleanup; only the home folder lives for the whole run. Screens are driven as a user
// would, by setting boxes and sending keys, and judged by the recorded message boxes, the rows in
// the data set and the files on disk. Tests that care about the toolbar go through runProcedure or
// wmenu, the others open a screen directly with open().
class MaintenanceScreensTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;
    // Declared before the window and the messages, so it is destroyed after them even if cleanup
    // does not run.
    std::unique_ptr<test::FreshProgram> ctx_;
    std::unique_ptr<MainWindow> window_;
    // Records the message boxes in `seen` and answers them: `next` holds queued answers for a
    // sequence of boxes, `answer` is a standing one.
    std::unique_ptr<Messages> messages_;

    // Depends only on home_, so it can still be used in cleanup after ctx_ is gone. The folder
    // itself need not exist; several tests check that it does not.
    QString defaultFolder() const { return home_.filePath("BAK_QUELT_200A") + "/"; }
    QString programFolder() const { return folderOf(ctx_->dir.path()); }
    int rows(const char* table) { return Table(ctx_->db, table).count(); }

    // Shows a screen without the menu and waits until its window is active, because focus changes,
    // which several boxes react to, need an active window. The caller owns the screen, and it
    // stays alive after it hides, so isVisible can still be asked.
    template <class S>
    std::unique_ptr<S> open() {
        auto s = std::make_unique<S>(maintenanceHost());
        s->show();
        QApplication::setActiveWindow(s.get());
        // QVERIFY contains a plain `return;`, which does not compile in a function that returns a
        // pointer, hence the lambda. A failure is recorded, but open() still hands back the
        // screen.
        [&] { QVERIFY(QTest::qWaitForWindowActive(s.get())); }();
        return s;
    }
    // Gives null when the screen has no child of that type and object name, so the names must
    // match those the screens set.
    static txtdata* box(QWidget* s, const char* name) { return s->findChild<txtdata*>(name); }
    static QPushButton* button(QWidget* s, const char* name) { return s->findChild<QPushButton*>(name); }
    // The texts of the message boxes shown so far.
    QStringList said() const { return messages_->texts(); }
    bool toolbarEnabled() const { return window_->toolButton("cd2")->isEnabled(); }

    // A backup of the present data set in `folder`, made through the backup screen.
    void backUpTo(const QString& folder) {
        // A failed check here leaves only this helper, not the calling test. The success text is
        // looked for among all texts, since a folder that already holds a backup brings up the
        // overwrite question first. The list is then emptied so that callers count messages from
        // zero.
        auto s = open<BackupScreen>();
        box(s.get(), "T1")->setText(folder);
        QTest::keyClick(s.get(), Qt::Key_F12);
        QVERIFY(said().contains("การสำรองข้อมูลถูกต้อง"));
        messages_->seen.clear();
    }
    // Changes the version in the backup file itself, behind the program's back, so a restore meets
    // a backup of any chosen version. There is no WHERE, so every row of open_quelt gets the
    // value.
    void setBackupVersion(const QString& folder, double v) {
        sqlite3* h = nullptr;
        sqlite3_open(QDir(folder).filePath("quelt_backup.db").toUtf8().constData(), &h);
        sqlite3_exec(h, ("UPDATE open_quelt SET version=" + std::to_string(v)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }

private slots:
    void initTestCase() {
        // Must come before any screen is opened: the default backup folder lies under HOME, and
        // the tests must not touch the real home folder of whoever runs them.
        qputenv("HOME", home_.path().toUtf8());
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        registerMaintenanceEntries();
    }
    void init() {
        ctx_ = std::make_unique<test::FreshProgram>();
        window_ = std::make_unique<MainWindow>();
        // The toolbar starts enabled, so that a later check can tell "disabled while the screen is
        // open" from "never enabled".
        window_->enatool(true);
        messages_ = std::make_unique<Messages>();
        // A fixed size keeps the choice of the background picture independent of the machine's
        // display.
        setScreenSizeSource([] { return QSize(1024, 768); });
    }
    void cleanup() {
        // The pickers set by tests capture local variables by reference, so they must not outlive
        // the test that set them.
        setFolderPicker({});
        setPicturePicker({});
        setScreenSizeSource({});
        // Taken down in the reverse order of init, the data set last.
        messages_.reset();
        window_.reset();
        ctx_.reset();
        // home_ is shared by all tests. A default folder left behind would bring up the overwrite
        // question in the next backup and break the checks that restore never creates it.
        QDir(defaultFolder()).removeRecursively();
    }

    void opensWithTheLastFolderWhileItExists_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("lastExists");
        for (const char* s : {"fbackup", "frestore"}) {
            QTest::addRow("%s, last folder there", s) << s << true;
            QTest::addRow("%s, last folder gone", s) << s << false;
        }
    }
    void opensWithTheLastFolderWhileItExists() {
        QFETCH(QString, screen);
        QFETCH(bool, lastExists);
        QTemporaryDir last;
        // The "gone" path lies inside a folder that exists, so only its last part is missing. The
        // setting is written before the screen opens, because the screen reads it when choosing
        // the folder to show.
        const QString folder = lastExists ? folderOf(last.path()) : folderOf(last.path()) + "gone/";
        Settings(ctx_->db).set("bakrestore", folder.toStdString());
        std::unique_ptr<FolderScreen> s;
        if (screen == "fbackup") s = open<BackupScreen>();
        else s = open<RestoreScreen>();
        QCOMPARE(s->shownFolder(), lastExists ? folder : defaultFolder());
        // Holds in all four rows: whichever folder the screen offers, entry 4 of dta still names
        // the folder of the data set.
        QCOMPARE(QString::fromStdString(ctx_->dta.text(4)), QString::fromStdString(ctx_->folder.string()));
    }

    void backupFromTheMenuToTheDefaultFolderThenAsksBeforeOverwriting() {
        // Starts as true, so the test also fails when the handler below never runs.
        bool toolbarWhileOpen = true;
        // Has to be registered before runProcedure, because the checks after that call count on
        // the screen having been filled in and closed by then.
        whenShown("fbackup", [&](QWidget* s) {
            toolbarWhileOpen = toolbarEnabled();
            QCOMPARE(box(s, "T1")->text(), defaultFolder());
            QTest::keyClick(s, Qt::Key_F12);
        });
        runProcedure("fbackup");
        QVERIFY(!toolbarWhileOpen);
        QVERIFY(toolbarEnabled());
        // Exactly one text: a folder without a backup must not raise the overwrite question.
        QCOMPARE(said(), QStringList{"การสำรองข้อมูลถูกต้อง"});
        QVERIFY(maintenance::holdsBackup(fsPath(defaultFolder())));
        QCOMPARE(QString::fromStdString(Settings(ctx_->db).text("bakrestore")), defaultFolder());
        // A backup must leave the working directory at the program folder.
        QCOMPARE(QDir::currentPath() + "/", programFolder());

        // A second backup asks; Cancel leaves the first as it was and the screen open.
        Table(ctx_->db, "kr21").resize(77, "idno");
        messages_->seen.clear();
        messages_->answer = QMessageBox::Cancel;
        auto s = open<BackupScreen>();
        QTest::keyClick(s.get(), Qt::Key_F12);
        QCOMPARE(messages_->seen.size(), size_t{1});
        QCOMPARE(messages_->seen[0].title, QString("ไดร์ฟ:โฟลเดอร์ ที่กำหนด มีข้อมูลRavlenแล้ว"));
        QVERIFY(s->isVisible());
        messages_->answer = QMessageBox::Ok;
        // The same screen takes F12 again after the cancelled attempt, this time with the question
        // answered by Ok, and closes.
        QTest::keyClick(s.get(), Qt::Key_F12);
        QVERIFY(!s->isVisible());
        Database bak;
        QCOMPARE(bak.tryOpen(fsPath(defaultFolder() + "quelt_backup.db")), Database::OpenStatus::Ok);
        QCOMPARE(Table(bak, "kr21").count(), 77);
    }

    void refusedFolders_data() {
        QTest::addColumn<QString>("screen");
        // The words stand for folders that exist only once the test is running; refusedFolders
        // turns them into paths.
        QTest::addColumn<QString>("folder");  // "program", "parent", "home", "missing", "plain" or a path
        QTest::addColumn<QString>("title");
        QTest::newRow("backup to /") << "fbackup"
                                     << "/"
                                     << "กรุณาสร้างโฟลเดอร์ย่อย";
        QTest::newRow("backup to the home folder") << "fbackup"
                                                   << "home"
                                                   << "กรุณาสร้างโฟลเดอร์ย่อย";
        QTest::newRow("backup to the program folder") << "fbackup"
                                                      << "program"
                                                      << "ชื่อไดร์ฟ:โฟลเดอร์ตัวเดียวกัน";
        QTest::newRow("backup above the program folder") << "fbackup"
                                                         << "parent"
                                                         << "ชื่อไดร์ฟ:โฟลเดอร์ตัวเดียวกัน";
        QTest::newRow("backup to a missing folder") << "fbackup"
                                                    << "missing"
                                                    << "ไม่มีไดร์ฟ หรือ โฟลเดอร์ตามที่เลือก";
        QTest::newRow("restore from /") << "frestore"
                                        << "/"
                                        << "ตำแหน่งไดร์ฟ:โฟลเดอร์ตัวเดียวกัน";
        QTest::newRow("restore from the program folder") << "frestore"
                                                         << "program"
                                                         << "ตำแหน่งไดร์ฟ:โฟลเดอร์ตัวเดียวกัน";
        QTest::newRow("restore from a missing folder") << "frestore"
                                                       << "missing"
                                                       << "ไม่มีไดร์ฟ หรือ โฟลเดอร์ตามที่เลือก";
        QTest::newRow("restore from a folder without backup") << "frestore"
                                                              << "plain"
                                                              << "ไม่มีข้อมูลสำรอง";
        QTest::newRow("restore from the missing default") << "frestore"
                                                          << "default"
                                                          << "ไม่มีไดร์ฟ หรือ โฟลเดอร์ตามที่เลือก";
    }
    void refusedFolders() {
        QFETCH(QString, screen);
        QFETCH(QString, folder);
        QFETCH(QString, title);
        QTemporaryDir plain;
        const QMap<QString, QString> named{
            {"program", programFolder()},      {"parent", folderOf(ctx_->dir.path() + "/..")},
            {"home", folderOf(home_.path())},  {"missing", folderOf(plain.path()) + "missing/"},
            {"plain", folderOf(plain.path())}, {"default", defaultFolder()}};
        // A name that is not in the map is taken as the path itself, which is how "/" gets
        // through.
        const QString shown = named.value(folder, folder);
        std::unique_ptr<FolderScreen> s;
        if (screen == "fbackup") s = open<BackupScreen>();
        else s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(shown);
        const int before = rows("kr21");
        QTest::keyClick(s.get(), Qt::Key_F12);
        // One refusal and nothing else: the screen stays open for another choice, no backup file
        // appears in the refused folder, and kr21 keeps its rows.
        QCOMPARE(messages_->seen.size(), size_t{1});
        QCOMPARE(messages_->seen[0].title, title);
        QVERIFY(s->isVisible());
        QVERIFY(!QFile::exists(shown + "quelt_backup.db"));
        QVERIFY(!QFile::exists(defaultFolder()));  // restore never makes the default folder
        QCOMPARE(rows("kr21"), before);
    }

    // The counterpart to the refusals: the program folder and the folder above it are turned down,
    // but a folder inside it is a valid target.
    void backupToASubFolderOfTheProgramFolder() {
        QDir(ctx_->dir.path()).mkdir("BAK");
        backUpTo(programFolder() + "BAK/");
        QVERIFY(QFile::exists(programFolder() + "BAK/quelt_backup.db"));
    }

    // Esc cancels: a subfolder name being typed is not made.
    void escWhileNamingASubfolderMakesNoFolder() {
        // Leaving T2 by Return or Tab is what creates the folder, and closing the screen with Esc
        // also takes the focus away. The test pins down that this way out neither creates the
        // folder nor asks about it.
        auto s = open<BackupScreen>();
        box(s.get(), "T1")->setText(programFolder());
        QTest::keyClick(s.get(), Qt::Key_F9);
        auto* t2 = box(s.get(), "T2");
        QVERIFY(t2->hasFocus());
        QTest::keyClicks(t2, "ESCAPED");
        QTest::keyClick(t2, Qt::Key_Escape);
        QVERIFY(!QDir(programFolder() + "ESCAPED").exists());
        QVERIFY(messages_->seen.empty());
    }

    void aReadOnlyFolderIsToldInThai() {
        QTemporaryDir parent;
        // Declared after `parent`, so it is destroyed first and unlocks the folder before the
        // temporary folder around it is deleted.
        ReadOnlyFolder locked(parent.filePath("locked"));
        if (!locked.works()) QSKIP("this file system lets every write through");
        auto s = open<BackupScreen>();
        box(s.get(), "T1")->setText(parent.filePath("locked") + "/");
        QTest::keyClick(s.get(), Qt::Key_F12);
        QCOMPARE(messages_->seen.size(), size_t{1});
        QCOMPARE(messages_->seen[0].title, QString("เขียนข้อมูลลงโฟลเดอร์ไม่ได้"));
        QVERIFY(messages_->seen[0].text.contains("กรุณาเลือกโฟลเดอร์อื่น"));
        QVERIFY(s->isVisible());
    }

    void subFolders_data() {
        QTest::addColumn<int>("pathLength");  // of shown folder and name; 0: the name below
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");  // empty: the question, then created
        QTest::newRow("99 characters") << 99 << ""
                                       << "";
        QTest::newRow("100 characters") << 100 << ""
                                        << "ชื่อไดร์ฟและโฟลเดอร์ยาวเกินไปไม่สามารถสร้างได้";
        // The blanks around the name must be trimmed: the folder on disk and the path in T1 are
        // compared with the trimmed name.
        QTest::newRow("Thai name") << 0 << " ภาคเรียนที่1 "
                                   << "";
        QTest::newRow("dot dot") << 0 << ".."
                                 << "ชื่อไม่ถูกต้อง";
        QTest::newRow("a path") << 0 << "../out"
                                << "ชื่อไม่ถูกต้อง";
        // "-" means that nothing happens at all: no message, no question and no folder.
        QTest::newRow("blank") << 0 << "   "
                               << "-";
    }
    void subFolders() {
        QFETCH(int, pathLength);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QTemporaryDir tmp;
        // A long shown folder, so that the name that reaches the length fits its box.
        const QString shown = folderOf(tmp.path()) + QString(80 - folderOf(tmp.path()).size() - 1, QChar('d')) + "/";
        // The padding makes `shown` exactly 80 characters: with a temporary path of 20 including
        // its slash, 59 letters and a slash are added. This needs a temporary path shorter than
        // 80.
        QDir().mkpath(shown);
        QDir base(shown);
        // For 99 the name gets 19 letters, and the slash added after creation makes 100, the most
        // T1 may hold. For 100 it gets 20 letters, the slash would make 101, and the name is
        // refused.
        if (pathLength) name = QString(pathLength - shown.size(), QChar('k'));
        auto s = open<BackupScreen>();
        box(s.get(), "T1")->setText(shown);
        QTest::keyClick(s.get(), Qt::Key_F9);
        txtdata* t2 = box(s.get(), "T2");
        QVERIFY(t2->isEnabled() && t2->hasFocus());
        // While a name is being typed, the buttons are off, so a backup cannot start on a folder
        // that is about to change. They come back once the box is left, whatever became of the
        // name.
        QVERIFY(!button(s.get(), "Cdok")->isEnabled() && !button(s.get(), "cd5")->isEnabled());
        t2->setText(name);
        QTest::keyClick(t2, Qt::Key_Return);  // leaves the box
        QVERIFY(!t2->isEnabled() && t2->text().isEmpty());
        QVERIFY(button(s.get(), "Cdok")->isEnabled() && button(s.get(), "cd6")->isEnabled());
        const QStringList made = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (refusal == "-") {
            QVERIFY(messages_->seen.empty());
            QVERIFY(made.isEmpty());
        } else if (!refusal.isEmpty()) {
            QCOMPARE(messages_->seen.size(), size_t{1});
            // Some refusals stand in the title of the box and some in its text, so a match in
            // either counts.
            QVERIFY(messages_->seen[0].title == refusal || messages_->seen[0].text == refusal);
            QVERIFY(made.isEmpty());
            // "../out" must not create a folder next to the shown one either, which the listing of
            // `made` would not reveal.
            QVERIFY(!QDir(shown + "..").exists("out"));
            QCOMPARE(box(s.get(), "T1")->text(), shown);
        } else {
            QCOMPARE(messages_->seen.size(), size_t{1});
            QCOMPARE(messages_->seen[0].title, QString("สร้างโฟล์เดอร์สำรองข้อมูล"));
            const QString path = shown + name.trimmed();
            // The question shows the path without its leading slash, after the words for drive and
            // folder: "/tmp/a" appears as "tmp/a".
            QCOMPARE(messages_->seen[0].text, "        ต้องการสร้างโฟล์เดอร์สำรองข้อมูลที่ ไดรฟ์ / โฟล์เดอร์ " + path.mid(1));
            QCOMPARE(made, QStringList{name.trimmed()});
            QCOMPARE(box(s.get(), "T1")->text(), path + "/");
            QVERIFY(box(s.get(), "T1")->text().size() <= 100);
        }
    }

    void anExistingSubFolderClosesTheBackupScreenThroughErrHnd() {
        QTemporaryDir base;
        QDir(base.path()).mkdir("BAK");
        whenShown("fbackup", [&](QWidget* s) {
            // The screen comes from the menu entry here, not from open(), so the test must
            // activate it itself before leaving T2 can have its effect.
            QApplication::setActiveWindow(s);
            QVERIFY(QTest::qWaitForWindowActive(s));
            box(s, "T1")->setText(folderOf(base.path()));
            QTest::keyClick(s, Qt::Key_F9);
            box(s, "T2")->setText("BAK");
            QTest::keyClick(box(s, "T2"), Qt::Key_Tab);
            // Unlike the refused names in subFolders, which leave the screen open, a folder that
            // already exists closes it. The toolbar must still be enabled again afterwards.
            QVERIFY(!s->isVisible());
        });
        runProcedure("fbackup");
        QVERIFY(!said().isEmpty());
        QCOMPARE(said().last(), QString("สารบบที่กำหนด ไม่สามารถสร้างได้ เพราะมีอยู่แล้ว"));
        QVERIFY(toolbarEnabled());
    }

    void thePickerShowsItsFolderOrTheDefaultWhenCancelled() {
        QTemporaryDir chosen;
        QString answer = chosen.path(), startedIn;
        // Captures `answer` by reference, so the test changes what the picker returns between two
        // key presses. An empty answer stands for a cancelled dialog.
        setFolderPicker([&](const QString& start) {
            startedIn = start;
            return answer;
        });
        auto s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(folderOf(chosen.path()) + "gone/");
        QTest::keyClick(s.get(), Qt::Key_F9);
        QCOMPARE(startedIn, folderOf(home_.path()));  // a missing folder starts at the drive root
        QCOMPARE(s->shownFolder(), folderOf(chosen.path()));
        answer.clear();
        QTest::keyClick(s.get(), Qt::Key_F9);
        // Now that the shown folder exists, the picker starts there. Cancelling does not keep that
        // folder but goes back to the default.
        QCOMPARE(startedIn, folderOf(chosen.path()));
        QCOMPARE(s->shownFolder(), defaultFolder());
    }

    void aChosenFolderLongerThanTheBoxIsRefusedNeverCut() {
        QTemporaryDir base;
        const QString root = folderOf(base.path());
        // Exactly 119 characters whatever the length of the temporary path: with a root of 20, 98
        // letters and a slash are added. The message must name that length.
        const QString longFolder = root + QString(119 - root.size() - 1, 'x') + "/";
        const QString cutFolder = longFolder.left(100);  // what a cut box would show
        QVERIFY(QDir().mkpath(longFolder));
        // The shortened path is created too. Otherwise a backup aimed at it would be refused as a
        // missing folder, and the cut would go unnoticed.
        QVERIFY(QDir().mkpath(cutFolder));
        setFolderPicker([&](const QString&) { return longFolder; });
        auto s = open<BackupScreen>();
        const QString before = s->shownFolder();
        QTest::keyClick(s.get(), Qt::Key_F8);
        QCOMPARE(messages_->seen.size(), size_t{1});
        QCOMPARE(messages_->seen[0].title, QString("ชื่อไม่ถูกต้อง"));
        QVERIFY(said()[0].contains("119"));
        QCOMPARE(s->shownFolder(), before);
        // The box still holds the earlier folder, so F12 works on that one, and nothing may land
        // in the cut folder.
        QTest::keyClick(s.get(), Qt::Key_F12);
        QVERIFY(!maintenance::holdsBackup(fsPath(cutFolder)));
    }

    // What the restore says comes from what the data set holds: a damaged backup is
    // refused with words about the backup, the screen open and nothing changed; after
    // Retry at a missing table the success names the table kept.
    void theRestoreSaysWhatItDid() {
        QTemporaryDir backups;
        const QString folder = folderOf(backups.path());
        backUpTo(folder);
        const QString file = QDir(folder).filePath("quelt_backup.db");
        // Damages the backup through a separate SQLite handle, which is closed again before the
        // restore opens the file. A failing statement ends only this lambda but still fails the
        // test.
        auto edit = [&](const char* sql) {
            sqlite3* h = nullptr;
            sqlite3_open(file.toUtf8().constData(), &h);
            QCOMPARE(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(h);
        };
        // Changed after the backup was made, so a restore that went ahead in spite of the damage
        // would show as 30 rows in kr21 and not 55.
        Table(ctx_->db, "kr21").resize(55, "idno");
        Table(ctx_->db, "te_rete").resize(44, "idno");
        edit("ALTER TABLE stat1gr DROP COLUMN pos");
        auto s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(folder);
        QTest::keyClick(s.get(), Qt::Key_F12);
        QCOMPARE(messages_->seen.back().title, QString("เรียกใช้ข้อมูลสำรองนี้ไม่ได้"));
        QVERIFY(said().last().contains("stat1gr"));
        QVERIFY(!said().join("").contains("แฟ้มฐานข้อมูลเสียหาย"));
        QVERIFY(s->isVisible());
        QCOMPARE(rows("kr21"), 55);

        // Replaces the damaged file with a whole backup that holds kr21 with 55 rows and te_rete
        // with 44.
        backUpTo(folder);
        Table(ctx_->db, "kr21").resize(66, "idno");
        edit("DROP TABLE te_rete");
        Table(ctx_->db, "te_rete").resize(33, "idno");
        // Ok answers the question which data to use, Retry the box about the missing table. kr21
        // then goes from 66 to the 55 of the backup, while te_rete, which the backup lacks, keeps
        // the 33 rows it has now.
        messages_->next = {QMessageBox::Ok, QMessageBox::Retry};
        s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(folder);
        QTest::keyClick(s.get(), Qt::Key_F12);
        QCOMPARE(messages_->seen.back().title, QString("เรียกใช้ข้อมูลสำรองถูกต้อง"));
        QVERIFY(said().last().contains("te_rete"));
        QCOMPARE(rows("kr21"), 55);
        QCOMPARE(rows("te_rete"), 33);
    }

    void restoreByVersion_data() {
        QTest::addColumn<double>("version");
        QTest::addColumn<QString>("message");
        // The rows sit on both edges of the accepted range, from 2.00 up to but not including
        // 3.00: 2.00 and 2.99 pass, 1.99 and 3.00 are refused with different messages.
        QTest::newRow("2.00") << 2.00 << "เรียกใช้ข้อมูลสำรองถูกต้อง";
        QTest::newRow("2.99") << 2.99 << "เรียกใช้ข้อมูลสำรองถูกต้อง";
        QTest::newRow("3.00") << 3.00 << "เวอร์ชั่นข้อมูล สูงกว่า เวอร์ชั่นโปรแกรม ไม่สามารถเรียกข้อมูลสำรองได้";
        QTest::newRow("1.99") << 1.99
                              << "ข้อมูลสำรองนี้เป็นเวอร์ชั่น 1.99 ต่ำกว่า 2.00 โปรแกรมนี้เรียกใช้ไม่ได้ "
                                 "ไม่ได้เรียกใช้ข้อมูลสำรอง ข้อมูลเดิมยังอยู่ครบ";
    }
    void restoreByVersion() {
        QFETCH(double, version);
        QFETCH(QString, message);
        QTemporaryDir backups;
        const QString folder = folderOf(backups.path());
        const QString picture = picturePath("View1.jpg");
        // Set before the backup so that the backup carries the picture. It is blanked again in the
        // data set below, so the background can return only through a restore.
        Settings(ctx_->db).set("picture2", picture.toStdString());
        backUpTo(folder);
        setBackupVersion(folder, version);
        Table(ctx_->db, "kr21").resize(66, "idno");
        Settings(ctx_->db).set("picture2", "");
        window_->area()->setPicture({});
        const int backedUp = 30;  // kr21 of the delivered data set
        whenShown("frestore", [&](QWidget* s) {
            box(s, "T1")->setText(folder);
            QTest::keyClick(s, Qt::Key_F12);
            // The screen closes whether the version is accepted or refused, while for a damaged
            // backup it stays open.
            QVERIFY(!s->isVisible());
        });
        runProcedure("frestore");
        // The question which data to use comes first even when the version is then refused.
        QCOMPARE(messages_->seen.front().title, QString("ใช้ข้อมูลอะไร"));
        QCOMPARE(said().last(), message);
        const bool restored = version < 3.0 && version >= 2.0;
        QCOMPARE(rows("kr21"), restored ? backedUp : 66);
        // The folder is remembered after a refused version too, and after a restore it must hold
        // although the settings have been replaced by those of the backup.
        QCOMPARE(QString::fromStdString(Settings(ctx_->db).text("bakrestore")), folder);
        // The background follows picture2 of the data set now in use.
        QCOMPARE(window_->area()->pictureFile(), restored ? picture : QString());
        QVERIFY(toolbarEnabled());
    }

    // A restore first saves the present data under BAK_BEFORE_RESTORE in the program folder. Here
    // kr21 goes from 55 to 30 by the wrong restore, and restoring from that folder brings the 55
    // back.
    void theWrongRestoreCanBeUndoneFromTheSafetyFolder() {
        QTemporaryDir backups;
        backUpTo(folderOf(backups.path()));
        Table(ctx_->db, "kr21").resize(55, "idno");
        auto s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(folderOf(backups.path()));
        QTest::keyClick(s.get(), Qt::Key_F12);
        QCOMPARE(rows("kr21"), 30);
        s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(programFolder() + "BAK_BEFORE_RESTORE/");
        QTest::keyClick(s.get(), Qt::Key_F12);
        QCOMPARE(said().last(), QString("เรียกใช้ข้อมูลสำรองถูกต้อง"));
        QCOMPARE(rows("kr21"), 55);
    }

    void cancellingTheRestoreQuestionChangesNothing() {
        QTemporaryDir backups;
        backUpTo(folderOf(backups.path()));
        Table(ctx_->db, "kr21").resize(55, "idno");
        messages_->answer = QMessageBox::Cancel;
        auto s = open<RestoreScreen>();
        box(s.get(), "T1")->setText(folderOf(backups.path()));
        QTest::keyClick(s.get(), Qt::Key_F12);
        // The question is the only message: after Cancel neither a success nor an error text may
        // follow.
        QCOMPARE(said(), QStringList{"เลือก Ok ใช้ข้อมูลสำรอง เลือก Cancel ใช้ข้อมูลเดิม "});
        QVERIFY(s->isVisible());
        QCOMPARE(rows("kr21"), 55);
    }

    void delrein_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("packed");
        QTest::newRow("Cancel on the first") << QList<int>{QMessageBox::Cancel} << false;
        QTest::newRow("Cancel on the second") << QList<int>{QMessageBox::Ok, QMessageBox::Cancel} << false;
        // The third answer is for the closing message, so the number of answers equals the number
        // of boxes in each row.
        QTest::newRow("OK twice") << QList<int>{QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok} << true;
    }
    void delrein() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, packed);
        Table(ctx_->db, "sume1e2").resize(5, "idno");
        for (int a : answers) messages_->next.push_back(static_cast<QMessageBox::StandardButton>(a));
        runProcedure("delrein");
        QVERIFY(toolbarEnabled());
        QVERIFY(window_->area()->noticeText().isEmpty());
        // Counts the stored rows with plain SQL, not through Table. Resizing to 5 leaves the 36
        // delivered rows stored until the pack runs, so 36 means not packed and 5 means packed.
        Statement all(ctx_->db, "SELECT count(*) FROM sume1e2");
        QVERIFY(all.step());
        QCOMPARE(all.integer(0), packed ? 5 : 36);
        QCOMPARE(said().size(), answers.size());
        if (packed) QCOMPARE(said().last(), QString("การกระชับข้อมูล/เรียงลำดับใหม่เสร็จสมบูรณ์"));
    }

    void pictureScreenSetsTheBackgroundOnClosing_data() {
        QTest::addColumn<QString>("typed");  // into T2; "picture" for a file that exists
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("background");
        const QString picture = picturePath("View1.jpg");
        QTest::newRow("blank") << "" << QSize(1024, 768) << "";
        // A missing file gives a stand-by background chosen by screen size: view3.jpg at 1024x768,
        // view31.jpg at 1280x1024. A blank path gives no background.
        QTest::newRow("missing, 1024x768") << "/no/such.jpg" << QSize(1024, 768) << picturePath("view3.jpg");
        QTest::newRow("missing, 1280x1024") << "/no/such.jpg" << QSize(1280, 1024) << picturePath("view31.jpg");
        QTest::newRow("a picture") << "  " + picture + " " << QSize(1280, 1024) << picture;
    }
    void pictureScreenSetsTheBackgroundOnClosing() {
        QFETCH(QString, typed);
        QFETCH(QSize, screen);
        QFETCH(QString, background);
        setScreenSizeSource([screen] { return screen; });
        Settings(ctx_->db).set("picture2", picturePath("view3.jpg").toStdString());
        whenShown("flogo", [&](QWidget* s) {
            auto* t2 = box(s, "T2");
            QCOMPARE(t2->text(), picturePath("view3.jpg"));
            QVERIFY(!s->findChild<QLabel*>("Image2")->pixmap().isNull());
            // The box needs the focus before Esc, since the typed path is stored by leaving the
            // box, and closing the screen is what leaves it here.
            t2->setFocus();
            t2->setText(typed);
            QTest::keyClick(s, Qt::Key_Escape);  // closing also leaves the box
        });
        wmenu(102);
        // The setting keeps what was typed, without the blanks around it, even when the file is
        // missing; the replacement picture is only shown, never stored.
        QCOMPARE(QString::fromStdString(Settings(ctx_->db).text("picture2")), typed.trimmed());
        QCOMPARE(window_->area()->pictureFile(), background);
        QVERIFY(toolbarEnabled());
    }

    void picturePickerAndPreviews() {
        QTemporaryDir dir;
        // The ending in capitals checks that the preview does not depend on a lower-case file
        // name. The format is passed to save explicitly.
        const QString bmp = dir.filePath("class.BMP");
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(bmp, "BMP"));
        QString answer = bmp;
        setPicturePicker([&](const QString&) { return answer; });
        auto s = open<PictureScreen>();
        auto* preview = s->findChild<QLabel*>("Image1");
        QVERIFY(preview->pixmap().isNull());  // picture1 blank: an empty frame
        // The label scales the picture to its own size, so even this 8 by 8 image fills the frame.
        QVERIFY(preview->hasScaledContents());
        button(s.get(), "Cdprint1")->click();
        QCOMPARE(box(s.get(), "T1")->text(), bmp);
        QCOMPARE(QString::fromStdString(Settings(ctx_->db).text("picture1")), bmp);
        QVERIFY(!preview->pixmap().isNull());
        answer.clear();  // cancelled: the stored path stays
        button(s.get(), "Cdprint1")->click();
        QCOMPARE(QString::fromStdString(Settings(ctx_->db).text("picture1")), bmp);
        // A typed path is stored when the box is left, the preview follows it.
        box(s.get(), "T1")->setFocus();
        box(s.get(), "T1")->setText(" /no/such.jpg ");
        // Moving the focus to T2 is what leaves T1 and stores its path. The blanks are trimmed,
        // and as no such file exists, the preview becomes empty again.
        box(s.get(), "T2")->setFocus();
        QCOMPARE(QString::fromStdString(Settings(ctx_->db).text("picture1")), QString("/no/such.jpg"));
        QVERIFY(preview->pixmap().isNull());
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated meta-object code is
// included below, where the full class definition is already known.
QTEST_MAIN(MaintenanceScreensTest)
#include "maintenance_screens_test.moc"
