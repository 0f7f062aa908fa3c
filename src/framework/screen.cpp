#include "framework/screen.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "framework/controls.h"
#include "framework/guarded.h"
#include "framework/platform.h"

namespace quelt::ui {
namespace {
int gOpen = 0;
QPointer<QWidget> gProgramWindow;
ScreenNotifier* notifierObject() {
    static auto* n = new ScreenNotifier;
    return n;
}
void changeCount(int delta) {
    gOpen += delta;
    emit notifierObject()->openCountChanged(gOpen);
}
}  // namespace

Screen::Screen(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    qApp->installEventFilter(this);
}

Screen::~Screen() {
    if (counted_) changeCount(-1);
}

int contentRoom() { return std::max(screenSize().width() - 60, 600); }

QWidget* programWindow() { return gProgramWindow; }
void setProgramWindow(QWidget* window) { gProgramWindow = window; }

int Screen::openCount() { return gOpen; }
QObject* Screen::notifier() { return notifierObject(); }

int Screen::run() {
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    if (!counted_) {
        counted_ = true;
        changeCount(+1);
    }
    setResult(0);
    show();
    raise();
    activateWindow();
    emit opened();
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    if (counted_) {
        counted_ = false;
        changeCount(-1);
    }
    return result();
}

void Screen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!centred_) {
        centred_ = true;
        fitWrappedLines();
        centre();
    }
}

void Screen::fitWrappedLines() {
    // A window's first size takes its layout's minimum height, which counts a wrapped
    // sentence as one line: it is made as tall as the sentences need at its width, so
    // that nothing lies over anything else; and taller, up to the screen's room, for the
    // rows its grids do not show yet.
    QLayout* l = layout();
    QScreen* s = screen();
    if (!l || !s) return;
    int need = height();
    if (l->hasHeightForWidth()) need = std::max(need, l->totalHeightForWidth(width()));
    need = std::min(need + rowsLacking(), roomHeight());
    if (need > height()) resize(width(), need);
}

int Screen::roomHeight() const {
    QScreen* s = screen();
    return s ? s->availableGeometry().height() - (frameGeometry().height() - height()) : height();
}

int Screen::rowsLacking() const {
    // The height the tallest-wanting grid lacks to show all its rows; the layouts give a
    // screen's extra height to its grids.
    int lacking = 0;
    for (QTableView* t : findChildren<QTableView*>()) {
        if (!t->isVisibleTo(this)) continue;
        int want = t->verticalHeader()->length() + t->horizontalHeader()->height() + 2 * t->frameWidth();
        if (t->horizontalScrollBar()->isVisibleTo(t)) want += t->horizontalScrollBar()->height();
        lacking = std::max(lacking, want - t->height());
    }
    // A scroll area of results (the further values) wants the height of all it holds.
    for (QScrollArea* a : findChildren<QScrollArea*>()) {
        QWidget* w = a->widget();
        if (!a->isVisibleTo(this) || !w || !a->widgetResizable()) continue;
        const int want = w->hasHeightForWidth() ? w->heightForWidth(a->viewport()->width()) : w->sizeHint().height();
        lacking = std::max(lacking, want + 2 * a->frameWidth() - a->height());
    }
    return lacking;
}

void Screen::growForGrids() {
    if (QLayout* l = layout()) l->activate();
    const int tall = std::min(height() + rowsLacking(), roomHeight());
    if (tall > height()) resize(width(), tall);
}

void Screen::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // A screen that grows while shown (a grid given more columns) is centred again when
    // it would otherwise pass the edge of the screen.
    if (!centred_ || !isVisible()) return;
    if (QScreen* s = screen(); s && !s->availableGeometry().contains(frameGeometry())) centre();
}

void Screen::centre() {
    QScreen* s = screen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    at.setX(std::max(at.x(), area.left()));
    at.setY(std::max(at.y(), area.top()));
    move(at);
}

int Screen::openChild(Screen& child) {
    hide();
    const int r = child.run();
    show();
    raise();
    activateWindow();
    return r;
}

void Screen::mapKey(int key, QAbstractButton* button) { keys_.insert(key, button); }

void Screen::leaveTyping(QWidget* w) {
    auto* box = qobject_cast<txtdata*>(w);
    if (!box || !box->hasFocus() || !box->isModified()) return;
    // A cell's editor stands on its view's viewport: the view takes the focus, which
    // stores the cell and closes its editor.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* view = qobject_cast<QAbstractItemView*>(p->parentWidget()); view && p == view->viewport()) {
            view->setFocus(Qt::OtherFocusReason);
            return;
        }
    // A box of words (a folder's name, a header line) is not a value: Esc does not act on
    // what is typed there, so cancelling never makes a folder.
    if (box->wholeNumber()) w->clearFocus();
}

bool Screen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isVisible()) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || (w != this && !isAncestorOf(w))) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const auto it = keys_.constFind(ke->key());
    if (it == keys_.constEnd()) return false;
    const QPointer<QAbstractButton> b = it.value();
    const bool pressable = b && b->isEnabled() && b->isVisible();
    // Esc leaves a box or cell being typed into as leaving it does (what it shows is
    // stored), then does what it would have done before: nothing where it did nothing.
    if (ke->key() == Qt::Key_Escape) leaveTyping(w);
    if (pressable && b) b->click();
    return true;  // a mapped key never reaches the control, pressed or not
}

void Screen::keyPressEvent(QKeyEvent* e) {
    // Esc and Enter act only through the key map.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Screen::closeEvent(QCloseEvent* e) {
    e->ignore();
    if (closable_) guarded([this] { closeRequested(); });
}

}  // namespace quelt::ui
