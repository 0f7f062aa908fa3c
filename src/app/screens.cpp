/*
 * Lays out the shell's modal screens in code and carries out the end of the program. Each
 * constructor ties its keys to buttons, and the buttons close the screen through `accept`.
 * `ShellScreen` holds the main window's openers from show to hide, which the other screens
 * inherit. The welcome picture may be read on a thread before the screen exists; `takePicture`
 * then collects it through `readPicture`. `end` asks through `ExitScreen`, and `end1` shuts down
 * and sets the flag that start-up reads.
 */
#include "app/screens.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenuBar>
#include <QPainter>
#include <QVBoxLayout>
#include <future>

#include "framework/context.h"
#include "app/errhnd.h"
#include "app/keyboard.h"
#include "app/mainwindow.h"
#include "data/settings.h"
#include "framework/controls.h"

namespace quelt::ui {
namespace {
// Set by `end1` and not reset. `runProgram` asks for it before `exec`, because
// `QCoreApplication::exit` has no effect while no event loop is running.
bool gEnding = false;

// The picture read ahead, once: whatever look comes later reads the file as it then is.
struct PictureAhead {
    QString file;
    std::future<QImage> image;
};
PictureAhead& pictureAhead() {
    static PictureAhead ahead;
    return ahead;
}

// A future is valid until its `get`, so the picture read ahead serves one call at most; `get`
// waits if the thread is still reading. When another file is wanted, that image is dropped and the
// wanted file is read here.
QPixmap readPicture(const QString& file) {
    PictureAhead& ahead = pictureAhead();
    if (ahead.image.valid()) {
        QImage image = ahead.image.get();
        const bool same = ahead.file == file;
        ahead.file.clear();
        // The thread delivers a QImage and the pixmap is made here, since QPixmap belongs to the
        // GUI thread.
        if (same) return QPixmap::fromImage(std::move(image));
    }
    return QPixmap(file);
}

constexpr Qt::WindowFlags kBare = Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}  // namespace

QString welcomePictureFor(const QString& picture1) {
    const QString name = picture1.trimmed();
    // `isFile` is false for a folder as well as for a missing path, so both fall back to the
    // default picture.
    if (!name.isEmpty() && QFileInfo(name).isFile()) return name;
    return picturePath("View1.jpg");
}

void readWelcomePictureAhead(const QString& file) {
    PictureAhead& ahead = pictureAhead();
    ahead.file = file;
    // The name is captured by value because the thread can outlast the caller's string.
    ahead.image = std::async(std::launch::async, [file] { return QImage(file); });
}

// ---- the shell's screens ------------------------------------------------------------

ShellScreen::~ShellScreen() { release(); }

void ShellScreen::showEvent(QShowEvent* e) {
    Screen::showEvent(e);
    // A second show without a hide between must not hold twice, as `release` lets go just once.
    // The window is remembered so that the same one is released.
    if (!holding_ && mainWindow()) {
        holding_ = mainWindow();
        holding_->holdOpeners(true);
    }
}

void ShellScreen::hideEvent(QHideEvent* e) {
    Screen::hideEvent(e);
    release();
}

// Runs on hide and again from the destructor; clearing the pointer makes the second run do
// nothing. The QPointer is null by itself if the main window is destroyed first.
void ShellScreen::release() {
    if (holding_) holding_->holdOpeners(false);
    holding_ = nullptr;
}

// ---- fusepas ------------------------------------------------------------------------

WelcomeScreen::WelcomeScreen(QWidget* parent) : ShellScreen(parent) {
    setObjectName("fusepas");
    setWindowFlags(kBare);
    setWindowTitle(QStringLiteral(" "));
    setClosable(false);
    resize(640, 420);
    auto* lay = new QVBoxLayout(this);
    auto* title = new lbtitle(QStringLiteral("โปรแกรมQuelt"));
    title->setObjectName("Lbitem1");
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    title->setFont(big);
    auto* version = new lbitem(QStringLiteral("Version 2.00A"));
    version->setObjectName("Lbitem2");
    version->setAlignment(Qt::AlignCenter);
    auto* download = new lbitem(QStringLiteral("ดาวน์โหลดโปรแกรมนี้ได้ฟรี ไม่มีค่าใช้จ่าย ที่ https://quelt.example.org/download"));
    download->setObjectName("Lbitem3");
    download->setAlignment(Qt::AlignCenter);
    download->setWordWrap(true);
    auto* ok = new cdprint(QStringLiteral("ตกลง F12"));
    ok->setObjectName("CD1");
    QPushButton* help = makeHelpButton(QStringLiteral("ฮ401"), true, this);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(help);
    lay->addWidget(title);
    lay->addWidget(version);
    // The stretch pushes the download text and the buttons to the bottom, leaving the middle free
    // for the picture.
    lay->addStretch();
    lay->addWidget(download);
    lay->addLayout(row);
    mapKey(Qt::Key_F12, ok);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
}

void WelcomeScreen::takePicture() {
    guarded([this] {
        QString p1;
        // Without an open database the name stays empty, which selects the default picture.
        if (Context* c = context(); c && c->db.isOpen()) p1 = QString::fromStdString(Settings(c->db).text("picture1"));
        picture_ = welcomePictureFor(p1);
        pixmap_ = readPicture(picture_);
        update();
    });
}

void WelcomeScreen::changeEvent(QEvent* e) {
    Screen::changeEvent(e);
    // This event comes on losing activation too, hence the second test. Each return to the screen
    // looks up the setting and reads the picture again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        takePicture();
        setCapsLock(true);
    }
}

void WelcomeScreen::hideEvent(QHideEvent* e) {
    ShellScreen::hideEvent(e);
    setCapsLock(false);
}

void WelcomeScreen::paintEvent(QPaintEvent*) {
    // Testing the name as well keeps an unreadable file from being tried at every paint:
    // `takePicture` calls `update`, so a null pixmap alone would repaint without end.
    if (pixmap_.isNull() && picture_.isEmpty()) takePicture();
    QPainter p(this);
    // Stretched to the whole screen without keeping the proportions.
    if (!pixmap_.isNull()) p.drawPixmap(rect(), pixmap_);
}

// ---- fexit --------------------------------------------------------------------------

ExitScreen::ExitScreen(QWidget* parent) : ShellScreen(parent) {
    setObjectName("fexit");
    setWindowFlags(kBare);
    setWindowTitle(QStringLiteral(" "));
    setClosable(false);
    auto* lay = new QVBoxLayout(this);
    auto* label = new lbtitle(QStringLiteral("จบการทำงาน"));
    label->setObjectName("Lbitem1");
    auto* yes = new cdprint(QStringLiteral("จบ Esc"));
    yes->setObjectName("Cd1");
    auto* no = new cdprint(QStringLiteral("ไม่จบ F11"));
    no->setObjectName("Cd2");
    auto* row = new QHBoxLayout;
    row->addWidget(yes);
    row->addWidget(no);
    lay->addWidget(label);
    lay->addLayout(row);
    mapKey(Qt::Key_Escape, yes);
    mapKey(Qt::Key_F11, no);
    connect(yes, &QPushButton::clicked, this, [this] {
        // Set before `accept`, because `end` reads the answer as soon as `run` returns.
        answer_ = true;
        accept();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        answer_ = false;
        accept();
    });
}

// ---- fprog --------------------------------------------------------------------------

AboutScreen::AboutScreen(QWidget* parent) : ShellScreen(parent) {
    setObjectName("fprog");
    setWindowTitle(QStringLiteral("เกี่ยวกับโปรแกรมQuelt"));
    auto* lay = new QGridLayout(this);
    int r = 0;
    // Adds one row and advances the shared counter: the title takes row 0, the five lines rows 1
    // to 5, and the button lands in row 6.
    auto line = [&](const QString& head, const QString& text) {
        auto* h = new lbitem(head);
        auto* t = new lbitem(text);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lay->addWidget(h, r, 0);
        lay->addWidget(t, r++, 1);
    };
    auto* title = new lbtitle(QStringLiteral("โปรแกรมQuelt รุ่น 2.00A"));
    lay->addWidget(title, r++, 0, 1, 2);
    line(QStringLiteral("ผู้เขียนโปรแกรม"), QStringLiteral("คณะผู้พัฒนาโปรแกรม Quelt"));
    line(QStringLiteral("ที่อยู่"), QStringLiteral("ศูนย์พัฒนาสื่อการวิจัยในชั้นเรียน"));
    line(QString(), QStringLiteral("โทรศัพท์ 0-0000-0000"));
    line(QStringLiteral("E-mail"), QStringLiteral("contact@quelt.example.org"));
    line(QStringLiteral("Website"), QStringLiteral("https://quelt.example.org"));
    auto* ok = new cdprint(QStringLiteral("ตกลง Esc"));
    ok->setObjectName("cd1");
    lay->addWidget(ok, r, 1, Qt::AlignRight);
    mapKey(Qt::Key_Escape, ok);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
}

// ---- end ----------------------------------------------------------------------------

bool ending() { return gEnding; }

void end() {
    ExitScreen screen(mainWindow());
    screen.run();
    if (screen.answer()) end1();
}

// The data is closed while the failure handler is still in place, and `allowClose` comes before
// the windows are asked to close.
void end1() {
    gEnding = true;
    if (Context* c = context()) c->db.close();
    setFailureHandler({});
    if (MainWindow* w = mainWindow()) {
        w->menuBar()->clear();
        w->allowClose();
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

}  // namespace quelt::ui
