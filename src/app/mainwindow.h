#pragma once
#include "app/layer.h"
// The main window: caption, background picture, a text area for notices, the status
// bar, the dockable toolbar and the menu bar. It cannot be closed from its title bar.
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QVector>

class QToolBar;
class QToolButton;
class QAction;

namespace quelt::ui {

// The area behind the screens: the background picture, stretched, and notices written
// at a text row and column.
class BackgroundArea : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundArea(QWidget* parent = nullptr);
    void setPicture(const QString& file);  // empty: no picture
    QString pictureFile() const { return file_; }
    void writeNotice(int row, int column, const QString& text, const QFont& font);
    void clearText();
    QString noticeText() const { return notice_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void prepare(const QSize& size);

    QString file_;
    QImage picture_;   // as read
    QImage shown_;     // stretched to the area
    QSize preparing_;  // the size being made, when one is
    bool unreadable_ = false;
    int requests_ = 0;
    QString notice_;
    QFont noticeFont_;
    int row_ = 0, column_ = 0;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    BackgroundArea* area() const { return area_; }
    QToolBar* toolbar() const { return toolbar_; }
    QToolButton* toolButton(const QString& name) const;

    // `enatool`, `showtool`, `sh_tool`.
    void enatool(bool enable);
    void showtool(bool show);
    void sh_tool();
    bool toolbarShown() const { return toolbarFlag_; }

    // While one of the shell's own screens (welcome, exit, about) is open, nothing opens
    // from the menu or the toolbar but help; afterwards both are as they were.
    void holdOpeners(bool hold);

    // The menu bar of five menus (the main sequence installs it after the welcome).
    void installMenu();
    // The menu entry with this text (searched through submenus), for tests.
    QAction* menuEntry(const QString& text) const;

    // `waitpro`: the please-wait notice.
    void waitpro();

    // The program is ending: the title-bar close is let through.
    void allowClose() { closing_ = true; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void createToolbar();
    void updateIdleEntries();

    BackgroundArea* area_;
    QToolBar* toolbar_ = nullptr;
    QHash<QString, QToolButton*> buttons_;
    QVector<QAction*> idleEntries_;
    QVector<QAction*> openers_;  // always available, yet they open a screen
    int held_ = 0;
    bool toolsBeforeHold_ = true;
    bool toolbarFlag_ = false;
    bool closing_ = false;
};

MainWindow* mainWindow();  // the one main window, once created

// The background rule of the main window: the named file when it exists, none when
// the name is blank, else view3.jpg on a 1024 x 768 screen and view31.jpg elsewhere.
QString mainBackgroundFor(const QString& picture2, const QSize& screen);

}  // namespace quelt::ui
