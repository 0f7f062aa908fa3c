/*
 * Answers the program's requests to the desktop: screen size, message boxes, calculator and
 * calendar. The first two consult a replaceable function held in a static, and turn to the real
 * desktop when it is empty. Both starters go through startFirst and report a failure with
 * showMessage, so a responder that is set gets that message too.
 */
#include "framework/platform.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>

namespace quelt::ui {
namespace {

// The static sits inside the function so that it is constructed on first use, whatever the order
// in which other files' statics start.
std::function<QSize()>& sizeSource() {
    static std::function<QSize()> f;
    return f;
}

std::function<QMessageBox::StandardButton(const MessageRequest&)>& responder() {
    static std::function<QMessageBox::StandardButton(const MessageRequest&)> f;
    return f;
}

// Tries the names in order and stops at the first that is found and also starts; one that is found
// but fails to start gives the next its turn.
bool startFirst(const QStringList& programs) {
    for (const QString& p : programs) {
        const QString exe = QStandardPaths::findExecutable(p);
        if (!exe.isEmpty() && QProcess::startDetached(exe, {})) return true;
    }
    return false;
}

}  // namespace

QSize screenSize() {
    if (sizeSource()) return sizeSource()();
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
    // Without a screen the answer is a default QSize, which is invalid: width and height are -1.
    return {};
}

void setScreenSizeSource(std::function<QSize()> source) { sizeSource() = std::move(source); }

QMessageBox::StandardButton showMessage(const MessageRequest& r) {
    if (responder()) return responder()(r);
    QMessageBox box(r.icon, r.title, r.text, r.buttons);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (r.defaultButton != QMessageBox::NoButton) box.setDefaultButton(r.defaultButton);
    // The window that asked gets the keyboard back when the box closes, also on a desktop
    // without a window manager to give it back: its fields see the focus leave again.
    const QPointer<QWidget> asker = QApplication::activeWindow();
    // exec runs its own event loop, in which the asking window may be deleted; the QPointer then
    // turns null and the window is not touched.
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    if (asker && asker->isVisible()) asker->activateWindow();
    return answer;
}

void setMessageResponder(std::function<QMessageBox::StandardButton(const MessageRequest&)> f) {
    responder() = std::move(f);
}

void startCalculator() {
#ifdef _WIN32
    const QStringList programs{"calc.exe"};
#else
    const QStringList programs{"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"};
#endif
    if (!startFirst(programs))
        showMessage({QMessageBox::Information, " ",
                     "ไม่พบโปรแกรมเครื่องคิดเลขในเครื่องนี้ "
                     "ถ้าต้องการใช้ กรุณาติดตั้งโปรแกรมเครื่องคิดเลขก่อน",
                     QMessageBox::Ok});
}

void startCalendar() {
#ifdef _WIN32
    const QStringList programs{"outlook.exe"};
#else
    const QStringList programs{"gnome-calendar", "korganizer", "evolution", "orage", "osmo", "gsimplecal"};
#endif
    if (!startFirst(programs))
        showMessage({QMessageBox::Information, " ",
                     "ไม่พบโปรแกรมปฏิทินและไดอารี่ในเครื่องนี้ "
                     "ถ้าต้องการใช้ กรุณาติดตั้งโปรแกรมปฏิทินก่อน",
                     QMessageBox::Ok});
}

}  // namespace quelt::ui
