// A data-table print screen of a real data set, through its keys and the real preview
// window: the preview's PDF file holds every page of the table with the totals, under a
// name that says what it is, and the widest totals print whole.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "data/table.h"
#include "framework/controls.h"
#include "framework/print_screens.h"
#include "framework/report.h"
#include "methods/experimental/single_group.h"
#include "support/pdf.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// The modal window of type W that is open now, if any.
template <class W>
W* openModal() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

}  // namespace

class PrintScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() {
        setReportSink({});
        ctx_.reset();
    }

    // 32 students: F8 previews page 1 alone; "บันทึกเป็นไฟล์ PDF" offers the method and
    // the printout as the file's name and writes both pages, the totals on the second.
    void pdfFromThePreviewHoldsEveryPage() {
        Table(ctx_->db, "stat1gr").resize(32, "idno");
        ctx_->db.exec("UPDATE stat1gr SET pre = idno * 7 % 20, pos = idno * 11 % 20 + idno % 3");
        long long sumPos = 0, sumPosSq = 0, sumDSq = 0;
        for (int i = 1; i <= 32; ++i) {
            const int pre = (i * 7) % 20, pos = (i * 11) % 20 + i % 3;
            sumPos += pos, sumPosSq += pos * pos, sumDSq += (pos - pre) * (pos - pre);
        }
        PrintScreen screen(singleGroupPrint(singleGroupChain(), chain::PrintKind::DataTable));
        screen.show();
        QCOMPARE(screen.pages(), 2);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("ตาราง.pdf"));
        int shown = -1;
        QString offered;
        QTimer::singleShot(0, this, [&] {
            auto* preview = openModal<QPrintPreviewDialog>();
            QVERIFY(preview);
            if (auto* w = preview->findChild<QPrintPreviewWidget*>()) shown = w->pageCount();
            QAction* save = nullptr;
            for (QAction* a : preview->findChildren<QAction*>())
                if (a->text() == QStringLiteral("บันทึกเป็นไฟล์ PDF")) save = a;
            QVERIFY(save);
            QCOMPARE(save->toolTip(), QStringLiteral("บันทึกทุกหน้าเป็นไฟล์ PDF"));
            QTimer::singleShot(0, this, [&] {
                auto* picker = openModal<QFileDialog>();
                QVERIFY(picker);
                offered = picker->selectedFiles().value(0);
                picker->selectFile(file);
                static_cast<QDialog*>(picker)->accept();
            });
            save->trigger();
            preview->reject();
        });
        QTest::keyClick(&screen, Qt::Key_F8);

        QCOMPARE(shown, 1);
        QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("วิจัยเชิงทดลอง - โดยใช้กลุ่มเดียว - ตารางข้อมูล.pdf"));
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(test::pdfPageObjects(file), 2);
        if (!test::havePoppler()) QSKIP("pdftotext is not installed");
        QCOMPARE(test::pdfPages(file), 2);
        const QStringList pages = test::pdfText(file).split(QChar(0x0c));
        QVERIFY(pages.size() >= 2);
        for (const long long total : {sumPos, sumPosSq, sumDSq})
            QVERIFY2(pages[1].contains(QString::number(total)), qPrintable(QString::number(total)));
        QVERIFY(pages[1].contains(QStringLiteral("รวม")));
        QVERIFY(!pages[0].contains(QStringLiteral("รวม")));
        // The screen is back, and a preview still hands the engine the chosen page alone.
        QVERIFY(screen.isVisible());
    }

    // N 10,000 with every post-test at the full score 1000: ΣX2² and ΣD² are 10^10, eleven
    // digits. The last page's totals print whole, each within the rules of its cell.
    void widestTotalsPrintWhole() {
        Table(ctx_->db, "stat1gr").resize(10000, "idno");
        ctx_->db.exec("UPDATE stat1gr SET pre = 0, pos = 1000");
        std::vector<PageModel> handed;
        setReportSink([&](const std::vector<PageModel>& pages, bool) { handed = pages; });
        PrintScreen screen(singleGroupPrint(singleGroupChain(), chain::PrintKind::DataTable));
        screen.show();
        QCOMPARE(screen.pages(), 400);
        screen.pageChoice()->setValue(400);
        QTest::keyClick(&screen, Qt::Key_F8);
        QCOMPARE(handed.size(), size_t(1));
        const auto totals = handed[0].rows(QStringLiteral("data"), QStringLiteral("totals"));
        QCOMPARE(totals.size(), size_t(1));
        QCOMPARE(totals[0], (QStringList{QStringLiteral("รวม (Σ)"), "0", "0", "10000000", "10000000000", "10000000",
                                         "10000000000"}));
        QVERIFY(handed[0].textOf(QStringLiteral("count")).contains(QStringLiteral("10000")));
        for (const ReportText* t : handed[0].textsOf(QStringLiteral("data"), QStringLiteral("totals")))
            QVERIFY2(t->origin.x() > t->box.left() && t->origin.x() + t->width < t->box.right(), qPrintable(t->text));
    }
};

QTEST_MAIN(PrintScreensTest)
#include "print_screens_test.moc"
