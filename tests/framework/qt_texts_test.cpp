// Qt's own dialogs that the program opens speak Thai, and the message boxes' buttons
// stay as they are.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include "framework/qt_texts.h"

using namespace quelt::ui;

namespace {
// Words of the Latin alphabet: a text left in English.
bool english(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}
}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installQtThaiTexts(); }

    void messageBoxButtonsStayAsTheyAre() {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    }

    void pickersShowNoEnglishLabelButtonOrHeading() {
        for (const auto mode : {QFileDialog::Directory, QFileDialog::ExistingFile, QFileDialog::AnyFile}) {
            QFileDialog dialog(nullptr, QStringLiteral("เลือก"), QDir::tempPath());
            dialog.setFileMode(mode);
            if (mode == QFileDialog::AnyFile) dialog.setAcceptMode(QFileDialog::AcceptSave);
            thaiFileDialog(dialog);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QStringList left;
            for (auto* l : dialog.findChildren<QLabel*>())
                if (l->isVisible() && english(l->text())) left << l->text();
            for (auto* b : dialog.findChildren<QAbstractButton*>())
                if (b->isVisible() && (english(b->text()) || english(b->toolTip())))
                    left << b->text() + "|" + b->toolTip();
            for (auto* v : dialog.findChildren<QTreeView*>()) {
                auto* m = v->header()->model();
                for (int c = 0; m && c < m->columnCount(); ++c)
                    if (!v->isColumnHidden(c) && english(m->headerData(c, Qt::Horizontal).toString()))
                        left << m->headerData(c, Qt::Horizontal).toString();
            }
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        }
    }

    void previewToolbarTipsAreThai() {
        QPrinter printer;
        QPrintPreviewDialog dialog(&printer);
        QStringList left;
        for (auto* bar : dialog.findChildren<QToolBar*>())
            for (QAction* a : bar->actions())
                if (!a->isSeparator() && (english(a->text()) || english(a->toolTip()))) left << a->text();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
