#pragma once
#include "app/layer.h"
// The shell's own screens: the welcome `fusepas`, the exit confirmation `fexit` and the
// about screen `fprog`.
#include "framework/screen.h"

namespace quelt::ui {

class cdprint;
class MainWindow;

// The shell's own modal screens: while one is shown, only help opens from the main
// window's menu and toolbar.
class ShellScreen : public Screen {
    Q_OBJECT
public:
    using Screen::Screen;
    ~ShellScreen() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void release();
    QPointer<MainWindow> holding_;
};

class WelcomeScreen : public ShellScreen {
    Q_OBJECT
public:
    explicit WelcomeScreen(QWidget* parent = nullptr);
    QString pictureFile() const { return picture_; }

protected:
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void takePicture();
    QString picture_;
    QPixmap pixmap_;
};

class ExitScreen : public ShellScreen {
    Q_OBJECT
public:
    explicit ExitScreen(QWidget* parent = nullptr);
    bool answer() const { return answer_; }

private:
    bool answer_ = true;  // yes until a button says otherwise
};

class AboutScreen : public ShellScreen {
    Q_OBJECT
public:
    explicit AboutScreen(QWidget* parent = nullptr);
};

// The welcome picture: the file named by picture1 when it exists, else View1.jpg.
QString welcomePictureFor(const QString& picture1);
// Starts reading a picture for the welcome screen beside the rest of start-up; the
// screen's first look at that same file takes it from there instead of reading it again.
void readWelcomePictureAhead(const QString& file);

// `end`: the exit confirmation; yes runs `end1`.
void end();
// `end1`: closes the data, removes the menu bar and ends the event loop.
void end1();
bool ending();

}  // namespace quelt::ui
