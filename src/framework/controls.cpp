#include "framework/controls.h"

#include <QKeySequence>

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QIcon>

#include "framework/guarded.h"
#include "framework/help.h"

namespace quelt::ui {

lbitem::lbitem(const QString& text, QWidget* parent) : QLabel(text, parent) {}

lbtitle::lbtitle(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    setFont(f);
    setAlignment(Qt::AlignCenter);
}

txtdata::txtdata(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (autoSkip_ && t.size() >= maxLength()) focusNextChild();
    });
}

void txtdata::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    emit entered();
}

void txtdata::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A box left because its window went inactive (a message box, another program)
    // has not been left by the user.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) emit left();
}

cdprint::cdprint(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(false);
}

namespace {
QString& folderSetting() {
    static QString f;
    return f;
}
}  // namespace

void setProgramFolder(const QString& folder) { folderSetting() = folder; }

QString programFolder() {
    return folderSetting().isEmpty() ? QCoreApplication::applicationDirPath() : folderSetting();
}

QString picturePath(const QString& fileName) { return QDir(programFolder()).filePath(fileName); }

QPushButton* makeHelpButton(const QString& topic, bool withTooltip, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName("cdhelp");
    b->setIcon(QIcon(picturePath("cd25.bmp")));
    b->setIconSize(QSize(32, 32));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    if (withTooltip) b->setToolTip(QStringLiteral("วิธีใช้"));
    QObject::connect(b, &QPushButton::clicked, b, [topic] { guarded([&] { showHelp(topic); }); });
    return b;
}

int keyOf(const std::string& name) {
    const QKeySequence k(QString::fromStdString(name));
    return k.isEmpty() ? 0 : k[0].key();
}

}  // namespace quelt::ui
