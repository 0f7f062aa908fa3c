// The shell: start-up rules, err_hnd, the menu, the toolbar, the exit confirmation.
#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <sqlite3.h>

#include "framework/context.h"
#include "support/ui.h"
#include "app/errhnd.h"
#include "framework/help.h"
#include "app/mainwindow.h"
#include "app/menu.h"
#include "framework/platform.h"
#include "app/screens.h"
#include "app/startup.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "framework/controls.h"
#include "methods/chains.h"
#include "methods/registry.h"
#include "methods/validity_reliability/item_analysis_chain.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

// Goes through UTF-16, so a folder name with letters outside ASCII does not depend on the narrow
// encoding of the platform.
std::filesystem::path fsPath(const QString& s) { return std::filesystem::path(s.toStdU16String()); }

// Lets a test compare a file before and after start-up. A file that cannot be opened gives no
// bytes, so a missing file hashes like an empty one; in the missing file case an unchanged hash
// means that no content was written in its place.
QByteArray fileHash(const QString& file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A program folder holding a fresh data set and the help file.
struct ProgramFolder {
    // The member `dir` is already made when this body runs, so db() and filePath() give usable
    // paths although neither file exists yet.
    ProgramFolder() {
        createDataset(fsPath(db()));
        QFile::copy(QStringLiteral(QUELT_PROGRAM_DIR "/quelthelp.hlp"), dir.filePath("quelthelp.hlp"));
    }
    QString db() const { return dir.filePath("quelt.db"); }
    // Deletes the folder with everything in it when the object goes out of scope. The tests
    // declare the ProgramFolder before their Context, so the context is destroyed first and the
    // folder goes last.
    QTemporaryDir dir;
};

}  // namespace

// Qt Test runs the private slots as tests, in the order they are declared. A slot with the suffix
// _data fills the rows for the test of the same name, which then runs once for each row and picks
// up its values with QFETCH. A failing QCOMPARE or QVERIFY returns from the function it stands in,
// which decides where several tests below restore state.
class ShellTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    void initTestCase() {
        // The fixed places outside the program folder live under a home of our own.
        qputenv("HOME", home_.path().toUtf8());
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
    }
    // Runs after every test and every data row, also after a failed one, where code at the end of
    // the test would have been skipped. The contexts used here are local variables of the tests,
    // so none may stay set once its test has returned.
    void cleanup() {
        setScreenSizeSource({});
        setFailureHandler({});
        setContext(nullptr);
    }

    // `window` is the size expected after start-up. A default QSize() is invalid and stands for a
    // maximized window, so the 1366x768 row expects isMaximized() to be true and compares no fixed
    // size.
    void screenSizes_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("refused");
        QTest::newRow("640x480") << QSize(640, 480) << QSize(638, 460) << true;
        QTest::newRow("800x600") << QSize(800, 600) << QSize(794, 556) << true;
        QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1017, 723) << false;
        // Has the same height as the refused 800x600, so together the two rows show that a height
        // of 600 alone is no ground for refusal.
        QTest::newRow("1280x600 is low but accepted") << QSize(1280, 600) << QSize(1272, 555) << false;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(1272, 998) << false;
        QTest::newRow("1366x768 opens maximized") << QSize(1366, 768) << QSize() << false;
        QTest::newRow("1920x1080 opens maximized") << QSize(1920, 1080) << QSize() << false;
    }
    // Runs start-up on a pretended screen size. A refused screen still gets its window size, for
    // example 638x460 on 640x480, but start-up returns false after one critical message and the
    // data set is not open. An accepted screen gives no message and sets title and font.
    void screenSizes() {
        QFETCH(QSize, screen);
        QFETCH(QSize, window);
        QFETCH(bool, refused);
        ProgramFolder folder;
        Messages messages;
        setScreenSizeSource([screen] { return screen; });
        MainWindow w;
        // A size that no row expects, so a match below can only come from start-up having set it.
        w.resize(700, 500);
        Context c;
        c.folder = fsPath(folder.dir.path());
        QCOMPARE(startup(w, c), !refused);
        // A size of the table is kept exactly; any other screen is filled.
        QCOMPARE(w.isMaximized(), !window.isValid());
        if (window.isValid()) QCOMPARE(w.size(), window);
        else QCOMPARE(w.geometry(), w.screen()->availableGeometry());
        if (refused) {
            QCOMPARE(messages.seen.size(), size_t(1));
            QCOMPARE(messages.seen[0].title, QStringLiteral("ขนาดหน้าจอไม่ถูกต้อง"));
            QCOMPARE(messages.seen[0].icon, QMessageBox::Critical);
            QVERIFY(!c.db.isOpen());
        } else {
            QVERIFY(messages.seen.empty());
            QCOMPARE(w.windowTitle(), QStringLiteral("โปรแกรมQuelt 2.00A"));
            QCOMPARE(w.font().family(), QStringLiteral("angsanaUPC"));
            QCOMPARE(w.font().pointSize(), 14);
            if (window.isValid()) QCOMPARE(w.pos(), QPoint(-1, -1));
        }
    }

    // `damage` is either one of the words text, empty and remove, which the test turns into file
    // operations, or an SQL statement that is run on the otherwise sound data set. `message` is a
    // part of the text the user must be told.
    void badDataEndsStartUpAndChangesNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("required table") << "DROP TABLE te_rete"
                                        << "ขาดแฟ้มฐานข้อมูลบางแฟ้ม";
        QTest::newRow("summary index") << "DROP INDEX sume1e2nd2"
                                       << "ขาดแฟ้มฐานข้อมูลบางแฟ้ม";
        QTest::newRow("not a database") << "text"
                                        << "ไม่ใช่แฟ้มฐานข้อมูล";
        QTest::newRow("zero bytes") << "empty"
                                    << "ว่างเปล่า (ขนาด 0 ไบต์) หรือเสียหาย";
        QTest::newRow("missing file") << "remove"
                                      << "ไม่พบแฟ้มฐานข้อมูล";
    }
    // Damages a fresh data set in one way, then checks that start-up refuses it with exactly one
    // critical message and leaves the file as it found it, with no repair and no new file.
    void badDataEndsStartUpAndChangesNothing() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        ProgramFolder folder;
        if (damage == "text") {
            QFile::remove(folder.db());
            QFile f(folder.db());
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The file has a size but does not begin with the SQLite header, which keeps this case
            // apart from the one of zero bytes.
            f.write(QByteArray(8192, 'x'));
        } else if (damage == "empty") {
            QFile::resize(folder.db(), 0);
        } else if (damage == "remove") {
            QFile::remove(folder.db());
        } else {
            // The connection lives in this block only, so it is gone before the hash is taken and
            // before start-up opens the file itself.
            Database db;
            QVERIFY(db.tryOpen(fsPath(folder.db())) == Database::OpenStatus::Ok);
            db.exec(damage.toStdString());
            db.exec("PRAGMA journal_mode=DELETE");  // as delivered: a switch to WAL would show
        }
        // Taken after the damage, so the comparison at the end is with the damaged file and not
        // with the sound one.
        const QByteArray before = fileHash(folder.db());
        Messages messages;
        // A size that start-up accepts, so a refusal of the screen cannot take the place of the
        // message about the data.
        setScreenSizeSource([] { return QSize(1024, 768); });
        MainWindow w;
        Context c;
        c.folder = fsPath(folder.dir.path());
        QVERIFY(!startup(w, c));
        QVERIFY(!c.db.isOpen());
        QCOMPARE(messages.seen.size(), size_t(1));
        QVERIFY2(messages.seen[0].text.contains(message), qPrintable(messages.seen[0].text));
        QCOMPARE(messages.seen[0].icon, QMessageBox::Critical);
        // When the file as a whole is unusable, the message has to give its full path. For a
        // dropped table or index the path is not asked for.
        if (damage == "text" || damage == "empty" || damage == "remove")
            QVERIFY(messages.seen[0].text.contains(folder.db()));  // names the file
        QCOMPARE(fileHash(folder.db()), before);
    }

    void aSecondCopyIsRefusedAndTouchesNothing() {
        ProgramFolder folder;
        Database first;
        // One opening and closing comes before the hash, so whatever a first opening changes in
        // the file is already in it and does not count as a change made by the refused copy.
        QVERIFY(first.tryOpen(fsPath(folder.db())) == Database::OpenStatus::Ok);
        first.close();
        const QByteArray before = fileHash(folder.db());
        QVERIFY(first.tryOpen(fsPath(folder.db())) == Database::OpenStatus::Ok);
        Messages messages;
        MainWindow w;
        Context c;
        c.folder = fsPath(folder.dir.path());
        QVERIFY(!startup(w, c));
        // The refused copy shows one message, the text err_hnd has for number 1705, and nothing
        // else.
        QCOMPARE(messages.texts(), QStringList{errorRow({1705, {}}).text});
        // Closed before hashing, so the comparison sees the file after both copies are done with
        // it.
        first.close();
        QCOMPARE(fileHash(folder.db()), before);
    }

    // The main sequence begins opening the data set before it builds the main window:
    // what start-up then tells, and in which order, and what it leaves of the files, is
    // what it tells and leaves opening the data set at its own step.
    void openingAheadTellsTheSameInTheSameOrder_data() {
        // `kind` names the state the folder is put into and `messages` is how many messages must
        // be seen. The last row is the one that can show a changed order, since it expects two:
        // one for the help file and one for the table.
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("messages");
        QTest::newRow("sound") << QSize(1366, 768) << "sound" << 0;
        QTest::newRow("refused screen") << QSize(800, 600) << "sound" << 1;
        QTest::newRow("second copy") << QSize(1024, 768) << "second copy" << 1;
        QTest::newRow("another copy's lock") << QSize(1024, 768) << "lock" << 1;
        QTest::newRow("not a database") << QSize(1024, 768) << "text" << 1;
        QTest::newRow("no help, then a table missing") << QSize(1024, 768) << "no help, no te_rete" << 2;
    }
    // Runs start-up twice on equal folders, once opening the data set at its own step and once
    // ahead, and compares everything told and left behind as lists of text. The run at its own
    // step is the reference.
    void openingAheadTellsTheSameInTheSameOrder() {
        QFETCH(QSize, screen);
        QFETCH(QString, kind);
        QFETCH(int, messages);
        setScreenSizeSource([screen] { return screen; });
        // Builds its own folder on each call, so the second run does not meet files the first one
        // touched. It returns the lines describing the outcome and the number of messages.
        auto run = [&](bool ahead) {
            ProgramFolder folder;
            // These two live until the lambda returns, so the other copy keeps its hold for the
            // whole of start-up. Both stay idle in the kinds that do not use them.
            Database first;  // the other copy, when there is one
            ProgramLock other;
            if (kind == "text") {
                QFile::remove(folder.db());
                QFile f(folder.db());
                f.open(QIODevice::WriteOnly);
                f.write(QByteArray(8192, 'x'));
            } else if (kind.startsWith("no help")) {
                QFile::remove(folder.dir.filePath("quelthelp.hlp"));
                Database db;
                db.tryOpen(fsPath(folder.db()));
                db.exec("DROP TABLE te_rete");
                db.exec("PRAGMA journal_mode=DELETE");
            } else if (kind == "second copy") {
                first.tryOpen(fsPath(folder.db()));
            } else if (kind == "lock") {
                // Takes the lock file alone and leaves the data set unopened, unlike the second
                // copy case, where the database itself is held open.
                other.take(fsPath(folder.dir.filePath("quelt.lock")));
            }
            const QByteArray before = fileHash(folder.db());
            Messages seen;
            Context c;
            c.folder = fsPath(folder.dir.path());
            // A future made this way has no shared state and valid() is false. Start-up gets the
            // pointer in both runs, so an opening that was not begun ahead has to be recognised by
            // that.
            std::future<DataOpening> opening;
            if (ahead) opening = openDataAhead(c);
            MainWindow w;
            const bool started = startup(w, c, &opening);
            QStringList told;
            // The folder path is replaced by a fixed sign because each run has its own temporary
            // folder, and a message naming the file would otherwise differ between the runs. Title
            // and text go into one arg() call, so a percent sign with a digit in the title is not
            // taken for a place marker.
            for (const MessageRequest& m : seen.seen)
                told << QStringLiteral("%1 %2: %3")
                            .arg(m.icon)
                            .arg(m.title, QString(m.text).replace(folder.dir.path(), "…"));
            // Gathered while the context and the window still exist, so it shows whether the data
            // set is open and the lock file present during the program's run, not after its end.
            told << QStringLiteral("started %1, open %2, locked %3, file kept %4, background %5")
                        .arg(started)
                        .arg(c.db.isOpen())
                        .arg(QFile::exists(folder.dir.filePath("quelt.lock")))
                        .arg(fileHash(folder.db()) == before)
                        .arg(QFileInfo(w.area()->pictureFile()).fileName());
            // The context is a local variable of this lambda and must not stay set when it
            // returns, since the second run begins before cleanup() does.
            setContext(nullptr);
            return std::pair(told, seen.seen.size());
        };
        const auto [atItsStep, toldAtItsStep] = run(false);
        const auto [ahead, toldAhead] = run(true);
        // Equal lists mean equal messages, order and end state. The count then has to be checked
        // for one run only.
        QCOMPARE(ahead, atItsStep);
        QCOMPARE(int(toldAhead), messages);
    }

    // A blank setting means no background, while a named file that is gone falls back to a picture
    // chosen by screen size: view3 on 1024x768, view31 on 1280x1024. Blanks around a name are
    // dropped. The welcome picture has a single fallback, used for an empty setting too.
    void backgroundAndWelcomePictures() {
        QTemporaryDir d;
        const QString real = d.filePath("mine.jpg");
        // Opening for writing creates the file, and the temporary object closes it at the end of
        // the statement. It stays empty, so these functions are asked about a file that exists but
        // holds no picture.
        QFile(real).open(QIODevice::WriteOnly);
        const QString view3 = picturePath("view3.jpg"), view31 = picturePath("view31.jpg");
        QCOMPARE(mainBackgroundFor("   ", QSize(1024, 768)), QString());
        QCOMPARE(mainBackgroundFor(d.filePath("gone.jpg"), QSize(1024, 768)), view3);
        QCOMPARE(mainBackgroundFor(d.filePath("gone.jpg"), QSize(1280, 1024)), view31);
        QCOMPARE(mainBackgroundFor(" " + real + " ", QSize(1280, 1024)), real);
        QCOMPARE(welcomePictureFor(""), picturePath("View1.jpg"));
        QCOMPARE(welcomePictureFor(d.filePath("gone.jpg")), picturePath("View1.jpg"));
        QCOMPARE(welcomePictureFor(real), real);
        // The comparisons above match paths only, so the fallback pictures are also checked to
        // exist.
        QVERIFY(QFile::exists(picturePath("View1.jpg")));
        QVERIFY(QFile::exists(view3) && QFile::exists(view31));
    }

    // Takes the copies of the help file away one after the other: the program folder comes first,
    // then Quelthlp200 in the home folder, and with both gone the answer is an empty string.
    void helpFileFoundInOrder() {
        ProgramFolder folder;
        QDir(home_.path()).mkpath("Quelthlp200");
        const QString second = home_.filePath("Quelthlp200/quelthelp.hlp");
        QFile::copy(folder.dir.filePath("quelthelp.hlp"), second);
        QCOMPARE(locateHelpFile(fsPath(folder.dir.path())), folder.dir.filePath("quelthelp.hlp"));
        QFile::remove(folder.dir.filePath("quelthelp.hlp"));
        QCOMPARE(locateHelpFile(fsPath(folder.dir.path())), second);
        // Besides setting up the last case, this clears the home folder, which is shared by all
        // tests of the class.
        QFile::remove(second);
        QCOMPARE(locateHelpFile(fsPath(folder.dir.path())), QString());

        // Without a help file start-up warns and goes on; a help request says why.
        Messages messages;
        MainWindow w;
        Context c;
        c.folder = fsPath(folder.dir.path());
        QVERIFY(startup(w, c));
        QCOMPARE(messages.seen.size(), size_t(1));
        QCOMPARE(messages.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(messages.seen[0].title, QStringLiteral("หาไฟล์ช่วยเหลือ (Help File) ไม่พบ"));
        // The first message was the warning at start-up; the request for a topic adds the second.
        showHelp(QStringLiteral("เนื้อหา"));
        QCOMPARE(messages.seen.size(), size_t(2));
    }

    // Collects the help topics from the menu tree and from the registered chains and looks each
    // one up in the help file, so a topic renamed on one side only is reported by name.
    void everyTopicTheProgramSendsIsInTheHelpFile() {
        HelpFile help;
        QVERIFY(help.load(QStringLiteral(QUELT_PROGRAM_DIR "/quelthelp.hlp")));
        // These two are listed by hand; the others are gathered below.
        QStringList topics{QStringLiteral("เนื้อหา"), QStringLiteral("ฮ401")};
        // Held in a std::function because the lambda calls itself for the entries of submenus,
        // which a lambda stored with auto could not do by its own name.
        std::function<void(const std::vector<MenuEntry>&)> walk = [&](const std::vector<MenuEntry>& es) {
            for (const auto& e : es) {
                if (e.kind == EntryKind::Help) topics << e.target;
                walk(e.children);
            }
        };
        for (const auto& m : menuBarDef()) walk(m.entries);
        // Every chain's screens.
        for (const RegisteredChain& c : registeredChains()) topics << QString::fromStdString(c.entry.helpTopic);
        for (const QString& t : topics) QVERIFY2(help.contains(t), qPrintable(t));
    }

    // The methods open every registered chain, and only those, each once.
    void everyRegisteredChainHasItsOpener() {
        std::vector<int> opened, registered;
        for (const ChainOpener& o : methodChains()) opened.push_back(o.code);
        for (const RegisteredChain& c : registeredChains()) registered.push_back(c.code);
        // Only the openers are sorted, so registeredChains() must itself give its codes in
        // ascending order. Nothing is merged either: a code with two openers appears twice here
        // and makes the lists differ.
        std::sort(opened.begin(), opened.end());
        QCOMPARE(opened, registered);
    }

    void helpOpensAtItsTopicBesideAnOpenScreen() {
        setHelpFilePath(QStringLiteral(QUELT_PROGRAM_DIR "/quelthelp.hlp"));
        AboutScreen about;
        QWidget* viewer = nullptr;
        // Queued before run(), which keeps control until the screen is closed. The lambda is then
        // called from within the screen's event loop, and its reject() is what lets run() return.
        QTimer::singleShot(0, &about, [&] {
            showHelp(QStringLiteral("ฮ401"));
            // The viewer is a window of its own and not a child of the screen, so it is searched
            // among the top-level widgets.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "helpviewer" && w->isVisible()) viewer = w;
            QVERIFY(about.isVisible());  // the screen stays open beside the help
            about.reject();
        });
        about.run();
        QVERIFY(viewer);
        auto* text = viewer->findChild<QTextBrowser*>("text");
        QVERIFY(text->toPlainText().contains(QStringLiteral("ตกลง F12")));
        viewer->close();
        // cleanup() does not reset the help path, so the test does it.
        setHelpFilePath({});
    }

    void accessoriesThatAreMissingAreSaidSo() {
        Messages messages;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", home_.path().toUtf8());  // a folder with no programs in it
        startCalculator();
        startCalendar();
        // Put back before the checks, because a failing check returns at once and the later tests
        // would go on with the changed PATH.
        qputenv("PATH", path);
        QCOMPARE(messages.seen.size(), size_t(2));
        QVERIFY(messages.seen[0].text.contains(QStringLiteral("เครื่องคิดเลข")));
        QVERIFY(messages.seen[1].text.contains(QStringLiteral("ปฏิทิน")));
    }

    // Goes through the kinds of answer err_hnd gives. A listed number such as 1705 has its own
    // text and an OK button, and the reply is to abandon. An unlisted one asks with Retry and
    // Cancel, and the button pressed decides the reply.
    void errHndRows() {
        Messages messages;
        QCOMPARE(err_hnd({1705, "x"}), FailureReply::Abandon);
        QCOMPARE(messages.seen.back().text,
                 QStringLiteral("ไม่สามารถดำเนินการได้ เพราะมีผู้ใช้ท่านอี่นกำลังใช้แฟ้มข้อมูลอยู่ กด OK กลับไปเมนูเริมต้น"));
        QCOMPARE(messages.seen.back().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(messages.seen.back().icon, QMessageBox::Critical);
        err_hnd({1923, "x"});
        QCOMPARE(messages.seen.back().title, QStringLiteral("โปรแกรมผิดพลาด"));
        err_hnd({52, "x"});
        QCOMPARE(messages.seen.back().title, QStringLiteral(" "));
        // A data set that can no longer be written: what happened and what to do.
        QCOMPARE(err_hnd(failureForSqlite(SQLITE_READONLY_DIRECTORY, {})), FailureReply::Abandon);
        QCOMPARE(messages.seen.back().icon, QMessageBox::Critical);
        QCOMPARE(messages.seen.back().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        for (const char* part :
             {"ไม่สามารถบันทึกข้อมูลได้", "อ่านได้อย่างเดียว", "ทำให้โฟลเดอร์ของโปรแกรมเขียนได้", "คัดลอกโฟลเดอร์ของโปรแกรม"})
            QVERIFY2(messages.seen.back().text.contains(QString::fromUtf8(part)), part);
        QVERIFY(messages.seen.back().text != errorRow({108, {}}).text);

        // An unlisted number: number, blank, text; Retry goes on, Cancel abandons.
        messages.answer = QMessageBox::Retry;
        // Traced: number 1 and the text about the table equiva are joined by one blank into the
        // question shown, and Retry becomes Continue.
        QCOMPARE(err_hnd({1, "ไม่พบตาราง equiva"}), FailureReply::Continue);
        QCOMPARE(messages.seen.back().text, QStringLiteral("1 ไม่พบตาราง equiva"));
        QCOMPARE(messages.seen.back().icon, QMessageBox::Question);
        QCOMPARE(messages.seen.back().buttons, QMessageBox::Retry | QMessageBox::Cancel);
        messages.answer = QMessageBox::Cancel;
        QCOMPARE(err_hnd({1, "x"}), FailureReply::Abandon);
    }

    // Shows what the reply means for the work in progress. After Cancel, fail() does not return
    // and guarded() ends the work, so "after" is missing. After Retry, fail() returns and the work
    // goes on with its next statement; it is not started again, or "before" would appear twice.
    void guardedWorkStopsAtTheFailureOrGoesOnAfterRetry() {
        Messages messages;
        installErrHnd();
        QStringList steps;
        auto work = [&] {
            steps << "before";
            // A number the error table does not list, so the user is asked and the prepared answer
            // counts.
            fail(4242, "ทดสอบ");
            steps << "after";
        };
        messages.answer = QMessageBox::Cancel;
        guarded(work);
        QCOMPARE(steps, QStringList{"before"});
        steps.clear();
        messages.answer = QMessageBox::Retry;
        guarded(work);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(steps, (QStringList{"before", "after"}));
    }

    // Checks the menu in three states: everything enabled at first, the entries in `idle` grey
    // while a screen is open, and enabled again once it has closed. The entries in `always` must
    // stay usable throughout the open screen.
    void menuGreysIdleEntriesWhileAScreenIsOpen() {
        Messages messages;
        MainWindow w;
        w.installMenu();
        const QStringList idle{"กำหนดภาพพื้นจอภาพ",
                               "สำรองข้อมูล",
                               "ความเป็นปรนัย (Objectivity)",
                               "ดัชนี IOC , IOA",
                               "โดยใช้กลุ่มเดียว",
                               "เกี่ยวกับโปรแกรมQuelt",
                               "ใช้วิธีของคูเดอร์ริชาร์ดสัน (สูตร KR-21)",
                               QString::fromStdString(testAnalysisChain().menuEntry),
                               QString::fromStdString(scaleAnalysisChain().menuEntry)};
        const QStringList always{"จบการทำงาน", "วิธีใช้", "แสดง/ไม่แสดง แถบเครื่องมือ", "ประสิทธิภาพ แบบทดสอบ"};
        for (const QString& t : idle + always) {
            QVERIFY2(w.menuEntry(t), qPrintable(t));
            QVERIFY2(w.menuEntry(t)->isEnabled(), qPrintable(t));
        }
        QCOMPARE(w.menuBar()->actions().size(), 5);
        // Every chain's entry stands where it says: in its menu, right after the entry it
        // names (first when it names none), behind a separator when it asks for one.
        for (const RegisteredChain& c : registeredChains()) {
            QAction* added = w.menuEntry(QString::fromStdString(c.menu.text));
            QVERIFY2(added, c.menu.text.c_str());
            QMenu* in = nullptr;
            // findChildren() also goes into submenus, so an entry is found at whatever depth it
            // stands.
            for (QMenu* m : w.findChildren<QMenu*>())
                if (m->actions().contains(added)) in = m;
            // The ampersand in a title only marks the shortcut letter and is removed before
            // comparing. The chain names its menu as a list, whose last name is the menu holding
            // the entry.
            QVERIFY2(in && in->title().remove('&') == QString::fromStdString(c.menu.menu.back()), c.menu.text.c_str());
            const QList<QAction*> a = in->actions();
            // Index of the entry expected just before this one. With a separator, an entry at
            // index 5 gives 3: index 4 must be the separator and index 3 the entry named in
            // `follows`. Without one, an entry at index 0 gives -1, which is right only when
            // `follows` is empty.
            const int before = static_cast<int>(a.indexOf(added)) - (c.menu.separatorBefore ? 2 : 1);
            if (c.menu.separatorBefore) QVERIFY2(a[before + 1]->isSeparator(), c.menu.text.c_str());
            if (c.menu.follows.empty()) QVERIFY2(before == -1, c.menu.text.c_str());
            else
                QVERIFY2(before >= 0 && a[before]->text() == QString::fromStdString(c.menu.follows),
                         c.menu.text.c_str());
        }
        QCOMPARE(w.menuEntry("วิธีใช้")->shortcut(), QKeySequence(Qt::Key_F1));

        // Any screen greys the idle entries (the exit entry is greyed only by the shell's
        // own screens, which this one is not).
        Screen screen(&w);
        screen.setObjectName("any");
        // Has to be arranged before run(), since run() does not return while the screen is open.
        whenShown("any", [&](QWidget*) {
            for (const QString& t : idle) QVERIFY2(!w.menuEntry(t)->isEnabled(), qPrintable(t));
            for (const QString& t : always) QVERIFY2(w.menuEntry(t)->isEnabled(), qPrintable(t));
        });
        screen.run();
        for (const QString& t : idle) QVERIFY(w.menuEntry(t)->isEnabled());
    }

    // The toolbar starts hidden, showtool(true) brings it up and sh_tool() switches it over at
    // each call. The second half follows the buttons while wmenu() runs a chain.
    void toolbar() {
        Messages messages;
        MainWindow w;
        w.show();
        QCOMPARE(w.toolbar()->windowTitle(), QStringLiteral("Quelt"));
        QVERIFY(!w.toolbarShown());
        w.showtool(true);
        QVERIFY(w.toolbarShown() && w.toolbar()->isVisible());
        w.sh_tool();
        QVERIFY(!w.toolbar()->isVisible());
        w.sh_tool();
        QVERIFY(w.toolbar()->isVisible());
        QCOMPARE(w.toolBarArea(w.toolbar()), Qt::TopToolBarArea);

        // The names are looked up as spelled here, Cd5 with its capital letter.
        const auto names = {"cd2",  "cd3",  "cd4",  "Cd5",  "cd6",  "cd7",  "cd8", "cd9",
                            "cd10", "cd11", "cd12", "cd13", "cd14", "cd15", "cd16"};
        for (const char* n : names) {
            QVERIFY2(w.toolButton(n), n);
            QVERIFY2(!w.toolButton(n)->icon().isNull(), n);
        }
        QCOMPARE(w.toolButton("cd8")->toolTip(), QStringLiteral("วิจัยเชิงทดลอง/ใช้กลุ่มเดียว"));

        // wmenu: while a chain is open only help reacts; afterwards all are enabled.
        bool ran = false;
        // A code of the test's own, whose function stands for a chain. While it runs, cd16 must be
        // the one enabled button. `ran` proves that the function was called, as its checks would
        // otherwise be skipped without notice.
        registerChain(9001, [&] {
            ran = true;
            for (const char* n : names) QCOMPARE(w.toolButton(n)->isEnabled(), QString(n) == "cd16");
        });
        wmenu(9001);
        QVERIFY(ran);
        for (const char* n : names) QVERIFY(w.toolButton(n)->isEnabled());
        // A code nobody knows opens nothing and leaves the buttons enabled.
        wmenu(12345);
        QVERIFY(messages.seen.empty());
        for (const char* n : names) QVERIFY(w.toolButton(n)->isEnabled());
    }

    // `closeKey` is the key that closes the given screen without ending the program. The last row
    // opens the exit screen on top of a chain that is still open.
    void shellScreensLeaveOnlyHelpOpen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<bool>("overAChain");
        QTest::newRow("exit") << "fexit" << int(Qt::Key_F11) << false;
        QTest::newRow("about") << "fprog" << int(Qt::Key_Escape) << false;
        QTest::newRow("welcome") << "fusepas" << int(Qt::Key_F12) << false;
        QTest::newRow("exit over an open chain") << "fexit" << int(Qt::Key_F11) << true;
    }
    // While one of the shell's own screens is open, neither a tool button nor the menu may open
    // anything but help. After it closes, the state before it has to return: all enabled, or the
    // state of the chain underneath.
    void shellScreensLeaveOnlyHelpOpen() {
        QFETCH(QString, screen);
        QFETCH(int, closeKey);
        QFETCH(bool, overAChain);
        Messages messages;
        setHelpFilePath(QStringLiteral(QUELT_PROGRAM_DIR "/quelthelp.hlp"));
        MainWindow w;
        w.installMenu();
        w.showtool(true);
        w.show();
        int chainsOpened = 0;
        // Takes the place of chain 301, so a click that still got through to it would be counted.
        registerChain(301, [&] { ++chainsOpened; });
        const QStringList tools{"cd2", "Cd5", "cd8", "cd13", "cd14", "cd15"};
        bool checked = false;
        // Runs inside the open screen's event loop. Its last step presses the closing key, which
        // ends that loop and gives control back to the code that opened the screen.
        auto whileOpen = [&](QWidget* s) {
            for (const QString& t : tools) QVERIFY2(!w.toolButton(t)->isEnabled(), qPrintable(t));
            // click() on a disabled button does nothing in Qt, so the counter must stay at 0.
            w.toolButton("cd8")->click();
            QCOMPARE(chainsOpened, 0);
            QVERIFY(!w.menuEntry("จบการทำงาน")->isEnabled());  // no second screen on top
            QVERIFY(!w.menuEntry("โดยใช้กลุ่มเดียว")->isEnabled());
            // Help stays at hand.
            QVERIFY(w.menuEntry("วิธีใช้")->isEnabled());
            QVERIFY(w.toolButton("cd16")->isEnabled());
            w.toolButton("cd16")->click();
            QWidget* viewer = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == "helpviewer" && top->isVisible()) viewer = top;
            QVERIFY(viewer);
            viewer->close();
            QVERIFY(s->isVisible());
            // Reached only when every check above held, since a failing one leaves the lambda at
            // once. The test reads it at the end, because a return from here does not stop the
            // test itself.
            checked = true;
            QTest::keyClick(s, Qt::Key(closeKey));
        };
        // Arranges the checks first, because run() and trigger() come back after the screen has
        // closed. The welcome screen is made directly; the other two open through their menu
        // entries.
        auto open = [&] {
            whenShown(screen, whileOpen);
            if (screen == "fusepas") {
                WelcomeScreen welcome(&w);
                welcome.run();
            } else {
                w.menuEntry(screen == "fexit" ? "จบการทำงาน" : "เกี่ยวกับโปรแกรมQuelt")->trigger();
            }
        };
        if (overAChain) {
            registerChain(9003, [&] {
                Screen chainScreen(&w);  // stands for a chain's entry screen
                // Three levels are nested here: wmenu() calls this function, the chain screen runs
                // its loop, and the timer opens the shell's screen from inside it. Leaving the
                // inner screen returns to the chain, where the tools stay grey but the exit entry
                // is enabled again.
                QTimer::singleShot(0, [&] {
                    open();
                    // Back on the chain: its own state holds, only help reacts.
                    for (const QString& t : tools) QVERIFY2(!w.toolButton(t)->isEnabled(), qPrintable(t));
                    QVERIFY(w.menuEntry("จบการทำงาน")->isEnabled());
                    chainScreen.reject();
                });
                chainScreen.run();
            });
            wmenu(9003);
        } else {
            open();
        }
        QVERIFY(checked);
        // Closing the exit screen with F11 means going back, so the program must not be marked as
        // ending.
        QVERIFY(!ending());
        for (const QString& t : tools) QVERIFY2(w.toolButton(t)->isEnabled(), qPrintable(t));
        QVERIFY(w.menuEntry("จบการทำงาน")->isEnabled());
        QVERIFY(w.menuEntry("โดยใช้กลุ่มเดียว")->isEnabled());
        setHelpFilePath({});
    }

    // `key` is pressed together with Alt, `menu` is the object name by which the popup is found,
    // and `first` is the text of the entry that must be highlighted, without its shortcut mark.
    void menuKeysHighlightTheFirstEntry_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("first");
        QTest::newRow("Alt+F") << int(Qt::Key_F) << "จัดการระบบ"
                               << "กำหนดภาพพื้นจอภาพ";
        QTest::newRow("Alt+B") << int(Qt::Key_B) << "ประสิทธิภาพเครื่องมือ"
                               << "ประสิทธิภาพ แบบทดสอบ";
        QTest::newRow("Alt+S") << int(Qt::Key_S) << "วิจัยเชิงทดลอง"
                               << "โดยใช้กลุ่มเดียว";
        QTest::newRow("Alt+X") << int(Qt::Key_X) << "วิจัยเชิงบรรยาย"
                               << "สถิติรายข้อ (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน)";
        QTest::newRow("Alt+H") << int(Qt::Key_H) << "วิธีใช้"
                               << "วิธีใช้";
    }
    void menuKeysHighlightTheFirstEntry() {
        QFETCH(int, key);
        QFETCH(QString, menu);
        QFETCH(QString, first);
        test::FreshProgram program;
        Messages messages;
        // The last part of the test opens a real chain from the menu, so the chains must be
        // registered before it.
        registerChains(methodChains());
        MainWindow w;
        w.installMenu();
        w.show();
        // The window has to be on screen before it is sent the key that opens a menu.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key(key), Qt::AltModifier);
        auto* popup = w.menuBar()->findChild<QMenu*>(menu);
        QVERIFY(popup && popup->isVisible());
        QVERIFY(popup->activeAction());
        QCOMPARE(popup->activeAction()->text().remove(QLatin1Char('&')), first);
        // Leaves time for a submenu that would open with a delay. Highlighting the first entry
        // must not unfold it.
        QTest::qWait(50);
        for (QMenu* sub : popup->findChildren<QMenu*>()) QVERIFY2(!sub->isVisible(), qPrintable(sub->title()));
        // The other menus end here, closed by Esc so that no popup stays open. Alt+S goes on, as
        // its first entry opens a chain.
        if (key != Qt::Key_S) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        // Return acts on the highlighted entry: the single-group chain opens.
        bool opened = false;
        // Set up before Return is pressed, since the key opens the chain's entry screen and the
        // call may come back only after that screen has closed.
        whenShown("fgr1_1", [&](QWidget*) { opened = true; });
        QTest::keyClick(popup, Qt::Key_Return);
        QVERIFY(opened);
        QVERIFY(messages.seen.empty());
    }

    // Sends F7 to a focused text field, so the screen has to pass the key on to the mapped button.
    // The first press counts; the ones on a disabled and on a hidden button leave the count at 1.
    void keysPressButtonsOnlyWhileEnabledAndVisible() {
        Screen s;
        auto* b = new cdprint("x F7", &s);
        int clicks = 0;
        connect(b, &QPushButton::clicked, [&] { ++clicks; });
        s.mapKey(Qt::Key_F7, b);
        auto* field = new txtdata(&s);
        s.show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_F7);
        QCOMPARE(clicks, 1);
        b->setEnabled(false);
        QTest::keyClick(field, Qt::Key_F7);
        // Enabled again before it is hidden, so that the last press tests visibility alone.
        b->setEnabled(true);
        b->hide();
        QTest::keyClick(field, Qt::Key_F7);
        QCOMPARE(clicks, 1);
    }

    // Esc confirms the exit and F11 goes back. As answer() is true from the start, the F11 row is
    // the one that shows a key changing it.
    void exitConfirmation_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ends");
        QTest::newRow("Esc ends") << int(Qt::Key_Escape) << true;
        QTest::newRow("F11 goes back") << int(Qt::Key_F11) << false;
    }
    void exitConfirmation() {
        QFETCH(int, key);
        QFETCH(bool, ends);
        ExitScreen s;
        QCOMPARE(s.answer(), true);
        // Queued before run(), so the key arrives when the screen's own loop is running.
        QTimer::singleShot(0, &s, [&] { QTest::keyClick(&s, Qt::Key(key)); });
        s.run();
        QCOMPARE(s.answer(), ends);
        QVERIFY(!s.isVisible());
    }

    // A failure during long work must not leave the wait notice standing, so err_hnd takes it away
    // and the notice text is empty again.
    void waitNoticeIsClearedByErrHnd() {
        Messages messages;
        MainWindow w;
        w.waitpro();
        QCOMPARE(w.area()->noticeText(), QStringLiteral("โปรดรอสักครู่  กำลังจัดกระทำกับข้อมูล"));
        err_hnd({1002, "x"});
        QCOMPARE(w.area()->noticeText(), QString());
    }
};

// Supplies main() with a QApplication and runs the test class. Because a class with Q_OBJECT is
// defined in this .cpp, its moc output is included after it.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
