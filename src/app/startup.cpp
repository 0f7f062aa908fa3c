#include "app/startup.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>
#include <future>

#include "framework/context.h"
#include "app/errhnd.h"
#include "framework/help.h"
#include "app/mainwindow.h"
#include "app/maintenance_entries.h"
#include "app/menu.h"
#include "framework/platform.h"
#include "framework/qt_texts.h"
#include "app/screens.h"
#include "data/later_tables.h"
#include "data/settings.h"
#include "framework/controls.h"
#include "maintenance/backup.h"
#include "methods/chains.h"

namespace quelt::ui {
namespace {

// Menu entries are measured with the text's advance, which for Thai with its marks comes
// out short of what is drawn, so the style would cut long entries with "...". Every menu
// entry gets room for its whole text.
class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem)
            if (const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                s.rwidth() += mi->fontMetrics.averageCharWidth() * 4 +
                              mi->text.size() / 4 * mi->fontMetrics.averageCharWidth() / 2;
        return s;
    }
};

QString toQ(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(s.data()), static_cast<qsizetype>(s.size()));
}

const QString kOpenTitle = QStringLiteral("การเปิดแฟ้มข้อมูลใช้งานผิดพลาด");

void stop(const QString& title, const QString& text) {
    showMessage({QMessageBox::Critical, title, text, QMessageBox::Ok});
}

bool folderWritable(const std::filesystem::path& folder) {
    QTemporaryFile probe(QDir(toQ(folder)).filePath(QStringLiteral("write-test-XXXXXX")));
    return probe.open();
}

const QString kMissingFiles = QStringLiteral("ไม่สามารถทำงานได้ ขาดแฟ้มฐานข้อมูลบางแฟ้ม");

// Held for the whole run, across every close and reopen of the database, so that a
// second copy of the program started meanwhile is refused before it opens anything.
ProgramLock& programLock() {
    static ProgramLock lock;
    return lock;
}

void stopForFullDisk(const std::filesystem::path& folder) {
    stop(kOpenTitle, QStringLiteral("ไม่สามารถทำงานได้ เพราะดิสก์ที่เก็บโฟลเดอร์ของโปรแกรม %1 เต็ม "
                                    "แฟ้มฐานข้อมูลยังอยู่ครบ ไม่ได้ถูกเปลี่ยนแปลง "
                                    "กรุณาลบแฟ้มที่ไม่ใช้ออกจากดิสก์นี้ให้มีที่ว่าง แล้วเริ่มโปรแกรมใหม่")
                         .arg(toQ(folder)));
}

ProgramLock::Result takeProgramLock(const Context& c) { return programLock().take(c.folder / "quelt.lock"); }

// After the lock: the file, checked once. Of an opened data set, what a backup or a
// restore killed on the way left is settled, and the tables that came after the data set
// was made are created empty (one lacking a required table stays unchanged: start-up
// refuses it). Says nothing to the user, so that it may run beside the building of the
// main window.
DataOpening openData(Context& c, ProgramLock::Result lock) {
    DataOpening o{lock};
    if (lock != ProgramLock::Result::Held && lock != ProgramLock::Result::Failed) return o;
    o.status = c.db.tryOpen(databaseFile(c.folder));
    if (o.status != Database::OpenStatus::Ok && o.status != Database::OpenStatus::MissingTables) return o;
    maintenance::removeBackupLeftovers(c.db, c.folder);
    if (o.status == Database::OpenStatus::Ok) try {
            addLaterTables(c.db);
        } catch (const OperationAbandoned&) {}
    return o;
}

// `opendata` at start-up, before err_hnd exists: every outcome but Ok is told here, and
// a missing required table later, where the data files are tested. Answers whether
// start-up goes on.
bool reportDataOpening(const Context& c, const DataOpening& o) {
    const auto file = databaseFile(c.folder);
    const QString name = toQ(file);
    const QString restore = QStringLiteral(
        " กรุณานำแฟ้มข้อมูลสำรอง (จากเมนู สำรองข้อมูล) มาวางแทนแฟ้มนี้ หรือคัดลอกแฟ้มนี้จากชุดติดตั้ง"
        "มาไว้ในโฟลเดอร์ของโปรแกรม แล้วเริ่มโปรแกรมใหม่");
    switch (o.lock) {
    case ProgramLock::Result::Held: break;
    case ProgramLock::Result::InUse: stop(QStringLiteral(" "), errorRow({1705, {}}).text); return false;
    case ProgramLock::Result::DiskFull: stopForFullDisk(c.folder); return false;
    case ProgramLock::Result::Failed: break;  // a folder that cannot be written: told below
    }
    switch (o.status) {
    case Database::OpenStatus::Ok:
    case Database::OpenStatus::MissingTables: return true;
    case Database::OpenStatus::Missing:
        stop(kOpenTitle, QStringLiteral("ไม่สามารถทำงานได้ ไม่พบแฟ้มฐานข้อมูล %1.").arg(name) + restore);
        return false;
    case Database::OpenStatus::InUse: stop(QStringLiteral(" "), errorRow({1705, {}}).text); return false;
    case Database::OpenStatus::NotADatabase:
        stop(kOpenTitle, QStringLiteral("ไม่สามารถทำงานได้ แฟ้ม %1 ไม่ใช่แฟ้มฐานข้อมูลของโปรแกรม").arg(name) + restore);
        return false;
    case Database::OpenStatus::Empty:
        stop(kOpenTitle,
             QStringLiteral("ไม่สามารถทำงานได้ แฟ้มฐานข้อมูล %1 ว่างเปล่า (ขนาด 0 ไบต์) หรือเสียหาย").arg(name) + restore);
        return false;
    case Database::OpenStatus::Corrupt:
        stop(kOpenTitle, QStringLiteral("ไม่สามารถทำงานได้ แฟ้มฐานข้อมูล %1 เสียหาย").arg(name) + restore);
        return false;
    case Database::OpenStatus::DiskFull: stopForFullDisk(c.folder); return false;
    case Database::OpenStatus::Unreadable:
        if (!folderWritable(c.folder)) {
            stop(kOpenTitle, QStringLiteral("ไม่สามารถทำงานได้ เพราะเขียนข้อมูลลงในโฟลเดอร์ของโปรแกรม %1 ไม่ได้ "
                                            "กรุณาคัดลอกโฟลเดอร์ของโปรแกรมทั้งโฟลเดอร์ไปไว้ในที่ที่เขียนได้ "
                                            "เช่น ในโฟลเดอร์ของผู้ใช้ แล้วเริ่มโปรแกรมจากที่นั่น")
                                 .arg(toQ(c.folder)));
        } else {
            // The file may well be sound: no advice to put anything in its place.
            stop(kOpenTitle, QStringLiteral("ไม่สามารถทำงานได้ เปิดแฟ้มฐานข้อมูล %1 ไม่ได้ "
                                            "กรุณาตรวจสอบว่าผู้ใช้มีสิทธิ์อ่านและเขียนแฟ้มนี้ แล้วเริ่มโปรแกรมใหม่")
                                 .arg(name));
        }
        return false;
    }
    return false;
}

}  // namespace

std::filesystem::path databaseFile(const std::filesystem::path& folder) { return folder / "quelt.db"; }

ScreenRule screenRule(const QSize& s) {
    struct Rule {
        int w, h, winH, winW;
        bool refuse;
    };
    static const Rule rules[] = {
        {640, 480, 460, 638, true},     {800, 600, 556, 794, true},    {1024, 768, 723, 1017, false},
        {1152, 864, 819, 1145, false},  {1280, 600, 555, 1272, false}, {1280, 720, 675, 1272, false},
        {1280, 768, 723, 1272, false},  {1280, 800, 755, 1272, false}, {1280, 960, 915, 1272, false},
        {1280, 1024, 998, 1272, false},
    };
    for (const Rule& r : rules)
        if (s.width() == r.w && s.height() == r.h) return {QSize(r.winW, r.winH), r.refuse};
    return {QSize(), false};
}

std::future<DataOpening> openDataAhead(Context& c) {
    if (screenRule(screenSize()).refuse) return {};
    return std::async(std::launch::async, [&c, lock = takeProgramLock(c)] { return openData(c, lock); });
}

bool startup(MainWindow& w, Context& c, std::future<DataOpening>* ahead) {
    setContext(&c);
    // 1. The main window.
    w.setFont(QFont(QStringLiteral("angsanaUPC"), 14));
    w.setWindowTitle(QStringLiteral("โปรแกรมQuelt 2.00A"));
    // Its title bar without a close button is the window's own, set before it first
    // shows (changing the flags of a shown window makes it again).
    // 2. The screen size.
    const QSize screen = screenSize();
    const ScreenRule rule = screenRule(screen);
    if (rule.window.isValid()) {
        w.resize(rule.window);
    } else {
        // Any other screen: the window fills the screen's available area.
        if (QScreen* s = w.screen()) w.setGeometry(s->availableGeometry());
        w.setWindowState(w.windowState() | Qt::WindowMaximized);
    }
    if (rule.refuse) {
        showMessage({QMessageBox::Critical, QStringLiteral("ขนาดหน้าจอไม่ถูกต้อง"),
                     QStringLiteral("ไม่สามารถทำงานได้ ต้องกำหนดขนาดหน้าจอเป็น 1024 X 768 เป็นอย่างต่ำ)"), QMessageBox::Ok});
        return false;
    }
    // 3. One pixel beyond the top left corner (a maximized window stays where it is).
    if (rule.window.isValid()) w.move(-1, -1);
    // 5. The database, exclusively; the file is checked before anything is written.
    const DataOpening opened = ahead && ahead->valid() ? ahead->get() : openData(c, takeProgramLock(c));
    if (!reportDataOpening(c, opened)) return false;
    // 6. The help file.
    const QString help = locateHelpFile(c.folder);
    setHelpFilePath(help);
    if (help.isEmpty())
        showMessage({QMessageBox::Warning, QStringLiteral("หาไฟล์ช่วยเหลือ (Help File) ไม่พบ"),
                     QStringLiteral("หาไฟล์ช่วยเหลือ (Help File) ไม่พบ แต่ยังใช้โปรแกรมได้ปกติ "
                                    "เพียงแต่ไม่สามารถใช้ไฟล์ช่วยเหลือได้"),
                     QMessageBox::Ok});
    // 7. The value array is Context::dta; the toolbar exists, hidden.
    c.dta = ValueArray();
    // 8. The data files (tested when the database was opened, refused unchanged).
    if (opened.status == Database::OpenStatus::MissingTables) {
        stop(kOpenTitle, kMissingFiles);
        return false;
    }
    // 9. The background picture.
    try {
        const QString p2 = QString::fromStdString(Settings(c.db).text("picture2"));
        w.area()->setPicture(mainBackgroundFor(p2, screen));
    } catch (const OperationAbandoned&) {
        w.area()->setPicture({});
    }
    // 10. From here on every failure goes to err_hnd.
    installErrHnd();
    return true;
}

int runProgram() {
    QApplication::setApplicationName(QStringLiteral("Quelt"));
    installQtThaiTexts();
    QFont::insertSubstitutions(QStringLiteral("angsanaUPC"), {QStringLiteral("Kinnari"), QStringLiteral("Norasi"),
                                                              QStringLiteral("Loma"), QStringLiteral("Garuda")});
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    QApplication::setFont(QFont(QStringLiteral("angsanaUPC"), 14));
    const QString dir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(dir);
    setProgramFolder(dir);
    Context c;
    c.folder = std::filesystem::path(dir.toStdU16String());
    // Beside the building of the main window, on threads of their own: the Thai
    // line-break dictionary (read at the first Thai line laid out), Qt's image readers
    // (loaded at the first picture read, the toolbar's), the default welcome picture and,
    // on a screen start-up goes on with, the data set's opening (the program lock first,
    // here). Start-up takes each where it comes to it, in its own order.
    auto thaiLines = std::async(std::launch::async, [] {
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, QStringLiteral("ยินดีต้อนรับ"));
        lines.toNextBoundary();
    });
    auto imageReaders = std::async(std::launch::async, [] {
        // Bytes no reader knows: every one of them is asked.
        QByteArray unknown("?");
        QBuffer device(&unknown);
        QImageReader(&device).canRead();
    });
    readWelcomePictureAhead(picturePath("View1.jpg"));
    std::future<DataOpening> opening = openDataAhead(c);  // ends before the context it opens
    // The main window is made and shown without laying out a line of text: its menus come
    // after the welcome screen, its toolbar's tips and its notice when they are painted.
    MainWindow w;
    w.show();
    // The dictionary is made once, by the first thread that breaks a Thai line, and that
    // making is not safe from two threads: it is done before any Thai text is laid out
    // here (the messages of start-up, the welcome screen and every paint come after).
    thaiLines.wait();
    if (!startup(w, c, &opening)) {
        setContext(nullptr);
        return 1;
    }
    {
        WelcomeScreen welcome(&w);
        welcome.run();
    }
    w.showtool(true);
    w.area()->clearText();
    registerChains(methodChains());
    registerMaintenanceEntries();
    w.installMenu();
    const int rc = ending() ? 0 : QApplication::exec();
    setContext(nullptr);
    return rc;
}

}  // namespace quelt::ui
