#pragma once
#include "framework/layer.h"
// The base of every screen: a top-level window on top of the main window, centred,
// that sees every key before its controls and maps keys to its buttons, opens child
// screens by hiding itself, and is counted while open (the menu greys its idle entries
// while any screen is open).
#include <QDialog>
#include <QHash>
#include <QPointer>

class QAbstractButton;

namespace quelt::ui {

class Screen : public QDialog {
    Q_OBJECT
public:
    explicit Screen(QWidget* parent = nullptr);
    ~Screen() override;

    // Shows the screen and waits until it closes; the rest of the program (the menu,
    // the help window) stays usable meanwhile. Answers the result given to done().
    int run();

    // The key presses the button while the button is enabled and visible.
    void mapKey(int key, QAbstractButton* button);

    // Hides this screen, runs the child, shows this screen again.
    int openChild(Screen& child);

    // The title-bar close button does nothing while this is false.
    void setClosable(bool closable) { closable_ = closable; }

    // How many screens are open now, and the object that tells when that changes.
    static int openCount();
    static QObject* notifier();

signals:
    void opened();
    void closing();

protected:
    // Makes the screen taller, up to the screen's room, until its grids show every row
    // (a grid shows as many rows as there is room for).
    void growForGrids();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Called when the title-bar close button is used while closable.
    virtual void closeRequested() { reject(); }

private:
    void centre();
    void fitWrappedLines();
    // The box or cell editor `w` is left when it has the focus and has been typed into.
    static void leaveTyping(QWidget* w);

    QHash<int, QPointer<QAbstractButton>> keys_;
    bool closable_ = true;
    bool counted_ = false;
    bool centred_ = false;

    // The height the screen may take on the display, and what its grids lack of it.
    int roomHeight() const;
    int rowsLacking() const;
};

// The width a screen's content may take on this display: the display's width less a
// screen's frame and margins. A wide grid asks for no more.
int contentRoom();

// The window a chain's first screen sits over: the main window, once the shell has one.
QWidget* programWindow();
void setProgramWindow(QWidget* window);

// Signals openCountChanged(int) from Screen::notifier().
class ScreenNotifier : public QObject {
    Q_OBJECT
signals:
    void openCountChanged(int count);
};

}  // namespace quelt::ui
