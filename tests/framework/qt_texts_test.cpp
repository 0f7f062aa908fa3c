// Qt's own dialogs that the program opens speak Thai, and the message boxes' buttons
// stay as they are.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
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
    // Two Latin letters in a row count as a word, so a lone letter passes but a short form such as
    // "JPG" does not.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}
}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so every dialog below is built with the Thai texts already
    // installed.
    void initTestCase() { installQtThaiTexts(); }

    void messageBoxButtonsStayAsTheyAre() {
        // translate() returns its source text when no installed translator has an entry for that
        // context, so an unchanged "Cancel" shows that the Thai texts leave these buttons alone.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    }

    void pickersShowNoEnglishLabelButtonOrHeading() {
        for (const auto mode : {QFileDialog::Directory, QFileDialog::ExistingFile, QFileDialog::AnyFile}) {
            QFileDialog dialog(nullptr, QStringLiteral("เลือก"), QDir::tempPath());
            dialog.setFileMode(mode);
            if (mode == QFileDialog::AnyFile) dialog.setAcceptMode(QFileDialog::AcceptSave);
            // Called once the modes are set, as they decide which labels the dialog carries. The
            // searches below find child widgets only in Qt's own dialog; a native one has none.
            thaiFileDialog(dialog);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QStringList left;
            // Hidden children are passed over, since a user can't read them.
            for (auto* l : dialog.findChildren<QLabel*>())
                if (l->isVisible() && english(l->text())) left << l->text();
            // A button showing only an icon has its words in the tip, so both texts are checked
            // and reported together.
            for (auto* b : dialog.findChildren<QAbstractButton*>())
                if (b->isVisible() && (english(b->text()) || english(b->toolTip())))
                    left << b->text() + "|" + b->toolTip();
            for (auto* v : dialog.findChildren<QTreeView*>()) {
                auto* m = v->header()->model();
                for (int c = 0; m && c < m->columnCount(); ++c)
                    if (!v->isColumnHidden(c) && english(m->headerData(c, Qt::Horizontal).toString()))
                        left << m->headerData(c, Qt::Horizontal).toString();
            }
            // Leftovers are gathered first, so one failure names all those found in this mode.
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
        }
    }

    // The detail view shows names and Thai types (no English sizes or dates), and a
    // folder name typed that does not exist is told in Thai.
    void folderPickerSaysInThai() {
        // One folder and one picture: the folder picker lists 1 row, the file picker 2.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ภาพ")));
        QFile picture(dir.filePath(QStringLiteral("ภาพ1.jpg")));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        for (const auto mode : {QFileDialog::Directory, QFileDialog::ExistingFile}) {
            QFileDialog dialog(nullptr, QStringLiteral("เลือก"), dir.path());
            dialog.setFileMode(mode);
            if (mode == QFileDialog::Directory) dialog.setOption(QFileDialog::ShowDirsOnly);
            thaiFileDialog(dialog);
            dialog.setViewMode(QFileDialog::Detail);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view);
            const int rows = mode == QFileDialog::Directory ? 1 : 2;
            // The file system model fills in the background, so the row count is retried until it
            // arrives.
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), rows);
            QStringList types;
            // Column 0 is skipped because it holds the names. Any other column left visible adds
            // its cells to the list: with 2 rows, a size column would make 4 entries instead of 2
            // and fail the comparison.
            for (int r = 0; r < rows; ++r)
                for (int c = 1; c < view->model()->columnCount(view->rootIndex()); ++c) {
                    if (view->isColumnHidden(c)) continue;
                    const QString cell = view->model()->index(r, c, view->rootIndex()).data().toString();
                    // This type name is exempt because its "JPG" matches as English.
                    QVERIFY2(!english(cell) || cell == QStringLiteral("ไฟล์ JPG"), qPrintable(cell));
                    types << cell;
                }
            // Sorted so that the order of the rows doesn't matter; the expected list is in sorted
            // order too.
            types.sort();
            const QStringList want = rows == 1 ? QStringList{QStringLiteral("โฟลเดอร์")}
                                               : QStringList{QStringLiteral("โฟลเดอร์"), QStringLiteral("ไฟล์ JPG")};
            QCOMPARE(types, want);
            if (mode != QFileDialog::Directory) continue;
            QString told;
            // The message box blocks inside the key press below, so its reader must be queued
            // beforehand. It runs in the box's own event loop and closes it, which lets the key
            // press return. With no box open, the text stays empty and the check after it fails.
            QTimer::singleShot(0, this, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    told = box->text();
                    box->accept();
                }
            });
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            name->setText(QStringLiteral("ไม่มีโฟลเดอร์นี้"));
            QTest::keyClick(name, Qt::Key_Return);
            QVERIFY2(!told.isEmpty() && !english(told), qPrintable(told));
            QVERIFY(told.contains(QStringLiteral("ไม่มีโฟลเดอร์นี้")));
        }
    }

    // The dialog is never shown: its toolbars exist once it is constructed, so actions are checked
    // without regard to visibility.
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
