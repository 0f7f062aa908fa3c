#include "framework/controls.h"

#include <QKeySequence>

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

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

Entry judgeEntry(const QString& text, std::int64_t low, std::int64_t high) {
    const QString t = text.trimmed();
    const bool negative = t.startsWith(u'-');
    if (t.size() == (negative ? 1 : 0)) return {};
    std::int64_t v = 0;
    bool huge = false;
    for (qsizetype i = negative ? 1 : 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9') return {};
        if (v > (INT64_MAX - 9) / 10) huge = true;  // beyond any range, still a number
        else v = v * 10 + (c - u'0');
    }
    if (negative) v = -v;
    if (huge || v < low || v > high) return {Entry::OutOfRange};
    return {Entry::Number, v};
}

txtdata::txtdata(QWidget* parent) : QLineEdit(parent) {}

void txtdata::setWholeNumber(int digits, bool negatives) {
    digits_ = digits;
    setMaxLength(32767);  // a cut-off paste would be a number nobody typed: the mask refuses it whole
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("%1[0-9]{0,%2}").arg(negatives ? "-?" : "").arg(digits)), this));
}

Entry txtdata::entry(std::int64_t low, std::int64_t high) const { return judgeEntry(text(), low, high); }

void txtdata::keyPressEvent(QKeyEvent* e) {
    if (digits_ > 0 && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        focusNextChild();  // Enter leaves the box, as Tab does
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void txtdata::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Coming back from a message box or another window goes on with the same entry: the
    // value on entry stays the one the box had before the user typed.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    emit entered();
}

void txtdata::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // A box left because its window went inactive (a message box, another program)
    // has not been left by the user.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) emit left();
}

cdprint::cdprint(const QString& text, QWidget* parent) : QPushButton(text, parent) { setAutoDefault(false); }

namespace {
QString& folderSetting() {
    static QString f;
    return f;
}
}  // namespace

void setProgramFolder(const QString& folder) { folderSetting() = folder; }

QString programFolder() { return folderSetting().isEmpty() ? QCoreApplication::applicationDirPath() : folderSetting(); }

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
