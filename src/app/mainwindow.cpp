/*
 * Runs the main window: a background area painting a picture and a notice, a toolbar and menu bar
 * built from the tables of the menu code, and the rules for enabling their entries. Pictures are
 * read and scaled on a pool thread and handed back to the GUI thread, where a request number
 * decides whether they still count. Clicks go through guarded to the openers. The constructor
 * registers the window as the main one and the destructor withdraws it; menu entries exist only
 * after installMenu.
 */
#include "app/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QThreadPool>
#include <QToolButton>

#include "app/errhnd.h"
#include "framework/help.h"
#include "app/menu.h"
#include "framework/controls.h"
#include "framework/screen.h"

namespace quelt::ui {
namespace {
// Null before the window is constructed and after it is destroyed, so callers of mainWindow() must
// allow for that.
MainWindow* gMain = nullptr;
}

MainWindow* mainWindow() { return gMain; }

QString mainBackgroundFor(const QString& picture2, const QSize& screen) {
    const QString name = picture2.trimmed();
    if (name.isEmpty()) return {};
    // A relative name is looked up from the current directory and returned unchanged.
    if (QFileInfo(name).isFile()) return name;
    return picturePath(screen == QSize(1024, 768) ? "view3.jpg" : "view31.jpg");
}

// ---- BackgroundArea -----------------------------------------------------------------

BackgroundArea::BackgroundArea(QWidget* parent) : QWidget(parent) {
    setObjectName("background");
    setAutoFillBackground(true);
}

void BackgroundArea::setPicture(const QString& file) {
    file_ = file;
    // Dropping both images removes the old picture at the next paint and makes the next request
    // read the new file.
    picture_ = QImage();
    shown_ = QImage();
    unreadable_ = false;
    // Voids work under way: if request 3 is running and this makes 4, the result of 3 is ignored
    // on arrival. It then never clears preparing_, so that is reset here; a stale mark could keep
    // paintEvent from asking again.
    ++requests_;
    preparing_ = QSize();
    update();
    if (!file.isEmpty()) prepare(size());
}

void BackgroundArea::prepare(const QSize& size) {
    // Read and stretched beside the event loop: the window shows at once, its picture as
    // soon as it is ready (a later picture makes this request void).
    preparing_ = size;
    const int request = requests_;
    // The job works on copies, since the members belong to the GUI thread. The QPointer is only
    // carried along here and first tested in the posted call.
    QThreadPool::globalInstance()->start(
        [self = QPointer<BackgroundArea>(this), file = file_, image = picture_, request, size]() mutable {
            // An image kept from an earlier size is rescaled without reading the file again.
            if (image.isNull()) image = QImage(file);
            // scaled() ignores the aspect ratio by default, so the result fills the area exactly.
            QImage stretched = image.isNull() || size.isEmpty() ? QImage() : image.scaled(size);
            // Posted to qApp rather than to the area, which may be gone by the time the job ends.
            QMetaObject::invokeMethod(
                qApp,
                [self = std::move(self), request, size, image = std::move(image), stretched = std::move(stretched)] {
                    if (!self || self->requests_ != request) return;
                    self->picture_ = image;
                    self->unreadable_ = image.isNull();
                    // If 800x600 was asked for and the area is now 1000x700, the picture as read
                    // is kept but this stretched copy is dropped, and a mark for 1000x700 stays
                    // set.
                    if (self->size() == size) self->shown_ = stretched;
                    if (self->preparing_ == size) self->preparing_ = QSize();  // else another is on its way
                    self->update();
                },
                Qt::QueuedConnection);
        });
}

void BackgroundArea::writeNotice(int row, int column, const QString& text, const QFont& font) {
    notice_ = text;
    noticeFont_ = font;
    row_ = row;
    column_ = column;
    update();
    // repaint() draws without waiting for the event loop, so the notice of a visible window
    // appears even if the caller goes on to block.
    repaint();
}

void BackgroundArea::clearText() {
    notice_.clear();
    update();
}

void BackgroundArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without the unreadable_ test a bad file would loop: its result calls update(), and the paint
    // would request it again. The preparing_ test likewise stops a second request for a size
    // already being made.
    if (!file_.isEmpty() && !unreadable_) {
        if (shown_.size() == size()) p.drawImage(0, 0, shown_);
        else if (preparing_ != size()) prepare(size());
    }
    if (notice_.isEmpty()) return;
    // Text rows and columns count in the main window's own font.
    const QFontMetrics base(font());
    int x = column_ * base.averageCharWidth();
    const int y = row_ * base.height();
    p.setFont(noticeFont_);
    const QFontMetrics fm(noticeFont_);
    const int w = fm.horizontalAdvance(notice_);
    // A notice running past the right edge moves left to end 8 pixels before it, but does not
    // start left of 0. With width 800, text 300 and x 544, the end would be 844, so x becomes 492.
    if (x + w > width()) x = std::max(0, width() - w - 8);
    p.setPen(Qt::black);
    // drawText takes the baseline, so the limit on y keeps descenders inside the area.
    p.drawText(QPoint(x, std::min(y, height() - fm.descent())), notice_);
}

// ---- MainWindow ---------------------------------------------------------------------

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint) &
                   ~Qt::WindowCloseButtonHint);
    gMain = this;
    setProgramWindow(this);
    setObjectName("quelt");
    area_ = new BackgroundArea(this);
    setCentralWidget(area_);
    statusBar()->show();
    createToolbar();
    setNoticeClearer([this] { area_->clearText(); });
    connect(static_cast<ScreenNotifier*>(Screen::notifier()), &ScreenNotifier::openCountChanged, this,
            [this](int) { updateIdleEntries(); });
}

MainWindow::~MainWindow() {
    // The stored clearer captures this and would dangle after destruction. A window that is no
    // longer the registered one leaves its successor's registrations alone.
    if (gMain == this) {
        gMain = nullptr;
        setProgramWindow(nullptr);
        setNoticeClearer({});
    }
}

void MainWindow::createToolbar() {
    toolbar_ = new QToolBar(QStringLiteral("Quelt"), this);
    toolbar_->setObjectName("toolbar");
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setMovable(true);
    toolbar_->setFloatable(true);
    toolbar_->toggleViewAction()->setEnabled(false);  // no close of its own
    // Keeps the main window's built-in right-click menu, which lists the toolbars, from appearing.
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const ToolDef& t : toolbarDef()) {
        auto* b = new QToolButton(toolbar_);
        b->setObjectName(t.name);
        b->setIcon(QIcon(picturePath(t.picture)));
        b->setIconSize(QSize(32, 32));
        b->setToolTip(t.tooltip);
        b->setAutoRaise(true);
        const int code = t.code;
        const QString procedure = t.procedure;
        connect(b, &QToolButton::clicked, this, [code, procedure] {
            guarded([&] {
                // Code 0 marks a procedure. openChain is called without wmenu, because openers
                // added by registerChains bring their own toolbar lock.
                if (code) openChain(code);
                else runProcedure(procedure);
            });
        });
        toolbar_->addWidget(b);
        buttons_.insert(t.name, b);
    }
    addToolBar(Qt::TopToolBarArea, toolbar_);
    toolbar_->hide();
    toolbarFlag_ = false;
}

// An unknown name gives null.
QToolButton* MainWindow::toolButton(const QString& name) const { return buttons_.value(name); }

void MainWindow::enatool(bool enable) {
    // Sets the buttons outright without counting calls, so the last call wins; cd16 stays enabled
    // either way.
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        it.value()->setEnabled(enable || it.key() == QLatin1String("cd16"));
}

void MainWindow::showtool(bool show) {
    toolbar_->setVisible(show);
    toolbarFlag_ = show;
}

// Toggles the stored flag, not isVisible(), which is also false while the main window itself is
// hidden.
void MainWindow::sh_tool() { showtool(!toolbarFlag_); }

void MainWindow::holdOpeners(bool hold) {
    if (hold) {
        // Holds nest: the first saves the state and the last release restores it. After two holds
        // and one release held_ is 1 and the buttons stay off. A release without a hold changes
        // nothing.
        if (held_++ == 0) {
            // cd2 speaks for the other buttons, as enatool sets them alike; toolbarDef must
            // contain a tool of that name.
            toolsBeforeHold_ = toolButton("cd2")->isEnabled();
            enatool(false);
        }
    } else if (held_ > 0 && --held_ == 0) {
        enatool(toolsBeforeHold_);
    }
    updateIdleEntries();
}

void MainWindow::installMenu() {
    QMenuBar* bar = menuBar();
    bar->clear();
    // Emptied together with the bar, so that updateIdleEntries does not go on switching actions of
    // an earlier menu.
    idleEntries_.clear();
    openers_.clear();
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill = [&](QMenu* menu,
                                                                          const std::vector<MenuEntry>& es) {
        for (const MenuEntry& e : es) {
            QAction* a = nullptr;
            switch (e.kind) {
            // Skips the steps after the switch, which need an action; a is still null here.
            case EntryKind::Separator: menu->addSeparator(); continue;
            case EntryKind::Menu: {
                QMenu* m = menu->addMenu(e.text);
                fill(m, e.children);
                a = m->menuAction();
                break;
            }
            case EntryKind::Wmenu: {
                const int code = e.code;
                a = menu->addAction(e.text, this, [code] { guarded([&] { wmenu(code); }); });
                break;
            }
            case EntryKind::Help: {
                const QString topic = e.target;
                a = menu->addAction(e.text, this, [topic] { guarded([&] { showHelp(topic); }); });
                break;
            }
            case EntryKind::Procedure: {
                const QString name = e.target;
                a = menu->addAction(e.text, this, [name] { guarded([&] { runProcedure(name); }); });
                break;
            }
            }
            if (!e.shortcut.isEmpty()) {
                a->setShortcut(QKeySequence(e.shortcut));
                // Lets the key, F1 for example, work while another window of the program is
                // active.
                a->setShortcutContext(Qt::ApplicationShortcut);
            }
            // Idle entries are off while a screen is open. Other procedures except sh_tool go to
            // openers_, which only a hold switches off. The F1 help entry is in neither list and
            // stays available.
            if (e.whileIdle) idleEntries_.push_back(a);
            else if (e.kind == EntryKind::Procedure && e.target != QLatin1String("sh_tool")) openers_.push_back(a);
        }
    };
    for (const MenuDef& def : menuBarDef()) {
        QMenu* m = bar->addMenu(QStringLiteral("&") + def.title);
        m->setObjectName(def.title);
        fill(m, def.entries);
        auto* sc = new QShortcut(QKeySequence(def.key), this);
        sc->setContext(Qt::ApplicationShortcut);
        connect(sc, &QShortcut::activated, this, [bar, m] {
            bar->setActiveAction(m->menuAction());
            // Opened from the keyboard, the menu highlights its first entry as the Down key
            // would (a submenu stays closed), so Return acts at once.
            if (m->isVisible() && !m->activeAction()) {
                QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                QCoreApplication::sendEvent(m, &down);
            }
        });
    }
    updateIdleEntries();
}

// Ampersands are stripped from the entries before comparing, so the text must be given without
// them. An entry is tested before its submenu and the first match in menu order wins; the titles
// on the bar itself are not matched.
QAction* MainWindow::menuEntry(const QString& text) const {
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            QString t = a->text();
            t.remove(QLatin1Char('&'));
            if (t == text) return a;
            if (QMenu* m = a->menu())
                if (QAction* found = find(m->actions())) return found;
        }
        return nullptr;
    };
    for (QAction* top : menuBar()->actions())
        if (QMenu* m = top->menu())
            if (QAction* found = find(m->actions())) return found;
    return nullptr;
}

void MainWindow::updateIdleEntries() {
    const bool idle = Screen::openCount() == 0;
    for (QAction* a : idleEntries_) a->setEnabled(idle);
    for (QAction* a : openers_) a->setEnabled(held_ == 0);
}

void MainWindow::waitpro() {
    area_->clearText();
    // Already painted when this returns, so callers can start long work right after it.
    area_->writeNotice(10, 68, QStringLiteral("โปรดรอสักครู่  กำลังจัดกระทำกับข้อมูล"),
                       QFont(QStringLiteral("angsanaUPC"), 24));
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Until allowClose has set the flag, close() called from code is refused just like a request
    // from the window system.
    if (closing_) e->accept();
    else e->ignore();
}

}  // namespace quelt::ui
