/*
 * Sets Caps Lock to a wanted state by the means the build has: the X keyboard extension, simulated
 * key strokes on Windows, or nothing.
 */
#include "app/keyboard.h"

#include <QGuiApplication>

#if defined(QUELT_HAVE_X11)
#include <QtGui/qguiapplication_platform.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace quelt::ui {

void setCapsLock(bool on) {
#if defined(QUELT_HAVE_X11)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return;
    Display* d = x11->display();
    const unsigned mask = XkbKeysymToModifiers(d, XK_Caps_Lock);
    if (!mask) return;
    XkbLockModifiers(d, XkbUseCoreKbd, mask, on ? mask : 0);
    XFlush(d);
#elif defined(_WIN32)
    // The low bit is the toggle state. The stroke sent below flips Caps Lock, so it must be
    // skipped when the state already matches.
    const bool now = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (now == on) return;
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_CAPITAL;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
#else
    (void)on;
#endif
}

}  // namespace quelt::ui
