// The control-group and experimental-group chain through its screens.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "framework/context.h"
#include "support/ui.h"
#include "app/errhnd.h"
#include "framework/platform.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "framework/controls.h"
#include "framework/entry_screen.h"
#include "framework/print_screens.h"
#include "framework/report.h"

#include "methods/experimental/two_group_screens.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

// Drives the two-group chain, with stat2gr1 as the control group and stat2gr2 as the experimental
// group. A results screen makes its comparisons when it is constructed, so the groups are stored
// before it is built. Message answers are also set beforehand, since a failing t asks its question
// during construction.
class TwoGroupScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // pos needs at least as many scores as pre, because the size of pre sets the number of rows
    // and indexes both. The table is resized first so that rows 1 to n exist when the scores are
    // written; rows count from 1, the vectors from 0.
    void setGroup(const std::string& table, const std::vector<int>& pre, const std::vector<int>& pos) {
        Table t(ctx_->db, table);
        t.resize(static_cast<int>(pre.size()), "idno");
        for (size_t i = 0; i < pre.size(); ++i) {
            t.set(static_cast<int>(i + 1), "pre", Value{std::int64_t{pre[i]}});
            t.set(static_cast<int>(i + 1), "pos", Value{std::int64_t{pos[i]}});
        }
    }
    // F7 comes before the typing, and selecting the old text makes the new value replace it. The
    // value takes effect when the focus moves on to Cd3, so the window has to be active for this
    // to work.
    void define(EntryScreen& e, txtdata* field, const QString& value) {
        QTest::keyClick(&e, Qt::Key_F7);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, value);
        e.findChild<QPushButton*>("Cd3")->setFocus();
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() {
        ctx_ = std::make_unique<test::FreshProgram>();
        // Both full scores are 50, so every score used in these tests is within range until a test
        // lowers one.
        Settings(ctx_->db).set("s2fullscore1", std::int64_t{50});
        Settings(ctx_->db).set("s2fullscore2", std::int64_t{50});
    }
    void cleanup() { ctx_.reset(); }

    void eachCountSizesItsOwnGroupAndEachFullScoreItsOwnColumn() {
        setGroup("stat2gr1", {40, 10, 20, 30, 45}, {40, 41, 42, 43, 44});
        setGroup("stat2gr2", {35, 45, 5, 6, 7}, {45, 46, 47, 48, 49});
        EntryScreen e(twoGroupChain().entry);
        e.show();
        QApplication::setActiveWindow(&e);
        QVERIFY(QTest::qWaitForWindowActive(&e));
        Messages messages;
        // Field 1 belongs to the second group: it grows from 5 to 8 rows while the first keeps its
        // 5.
        define(e, e.countField(1), "8");
        QCOMPARE(Table(ctx_->db, "stat2gr1").count(), 5);
        QCOMPARE(Table(ctx_->db, "stat2gr2").count(), 8);
        QCOMPARE(Settings(ctx_->db).integer("s2nstudent2"), 8);
        QCOMPARE(QApplication::focusWidget(), e.grid(1));
        define(e, e.fullScoreField(0), "30");  // the pre-test full score
        // Lowering the full score to 30 sets the pre-tests above it to 0, here 40 and 45, while 30
        // itself is kept. In the second group 45 becomes 0 as well.
        QCOMPARE(Table(ctx_->db, "stat2gr1").readIntegers({"pre"})[0], (std::vector<std::int64_t>{0, 10, 20, 30, 0}));
        QCOMPARE(Table(ctx_->db, "stat2gr2").readIntegers({"pre"})[0][1], 0);
        QCOMPARE(Table(ctx_->db, "stat2gr1").readIntegers({"pos"})[0][4], 44);  // post-test untouched
        // One message in all, although scores were cleared in both groups.
        QCOMPARE(messages.seen.size(), size_t(1));
        // Closing packs both tables: the rows hidden beyond N are gone for good.
        define(e, e.countField(1), "6");
        QTest::keyClick(&e, Qt::Key_Escape);
        for (const char* table : {"stat2gr1", "stat2gr2"}) {
            // Counts the stored rows directly, hidden ones included. After 8 was lowered to 6 two
            // rows lay beyond N; equal counts show that closing has deleted them.
            Statement all(ctx_->db, std::string("SELECT count(*) FROM ") + table);
            QVERIFY(all.step());
            QCOMPARE(all.integer(0), std::int64_t{Table(ctx_->db, table).count()});
        }
        QCOMPARE(Table(ctx_->db, "stat2gr2").count(), 6);
    }

    void groupsOfDifferentSizes() {
        // Control 10..18 (mean 14.00, S.D. 3.16), experimental 12..30 (mean 21.00, S.D. 6.06).
        setGroup("stat2gr1", {10, 12, 14, 16, 18}, {20, 22, 24, 26, 28});
        setGroup("stat2gr2", {12, 14, 16, 18, 20, 22, 24, 26, 28, 30}, {12, 14, 16, 18, 20, 22, 24, 26, 28, 30});
        EntryScreen e(twoGroupChain().entry);
        TwoGroupResultsScreen r(e);
        // Experimental minus control: (21 - 14) / sqrt(10/5 + (110/3)/10), so a positive t means
        // the experimental group scored higher.
        QCOMPARE(r.shown("LbtPre").trimmed(), QStringLiteral("2.94"));
        QCOMPARE(r.shown("Lbmean1Pre").trimmed(), QStringLiteral("14.00"));
        QCOMPARE(r.shown("Lbsd2Pre").trimmed(), QStringLiteral("6.06"));
        // 2.94 lies between 2.160 and 3.012, the two-tailed limits for df 5 + 10 - 2 = 13, which
        // makes it significant at .05 but not at .01.
        QCOMPARE(r.shown("LbmarkerPre"), QStringLiteral("* "));
        QCOMPARE(r.shown("Lbcritical"), QStringLiteral("t(.05,13) = 2.160 และ t(.01,13) = 3.012"));
        // A significant pre-test difference means the groups were unequal from the start, so this
        // conclusion advises against going on.
        QCOMPARE(r.shown("Lbconclusion3"),
                 QStringLiteral("3. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุมและกลุ่มทดลอง แตกต่างกัน ไม่ควรทดลองต่อ"));
    }

    void noSpreadInOneTestSaysWhyAndKeepsItsPrintoutShut() {
        // The pre-tests do not vary within either group, though 5 and 7 differ. The post-tests
        // have variance 10 each and means 14 and 24, so t = 10 / 2 = 5 and their comparison still
        // works.
        setGroup("stat2gr1", {5, 5, 5, 5, 5}, {10, 12, 14, 16, 18});
        setGroup("stat2gr2", {7, 7, 7, 7, 7}, {20, 22, 24, 26, 28});
        EntryScreen e(twoGroupChain().entry);
        Messages messages;
        // Retry lets the constructor go on after the failure, leaving the t label empty.
        messages.answer = QMessageBox::Retry;
        TwoGroupResultsScreen r(e);
        QCOMPARE(messages.seen.size(), size_t(1));
        QVERIFY(messages.seen[0].text.contains(QStringLiteral("หาค่า t ไม่ได้")));
        QCOMPARE(r.shown("LbtPre"), QString());
        // The two printouts are enabled separately: cd2 depends on the pre-test t and cd3 on the
        // post-test t.
        QVERIFY(!r.findChild<QPushButton*>("cd2")->isEnabled());
        QVERIFY(r.findChild<QPushButton*>("cd3")->isEnabled());
        for (QLabel* l : r.findChildren<QLabel*>())
            QVERIFY2(!l->text().contains("nan") && !l->text().contains("inf"), qPrintable(l->text()));
    }

    void tablePrintFollowsTheChosenGroup() {
        setGroup("stat2gr1", std::vector<int>(30, 10), std::vector<int>(30, 12));
        setGroup("stat2gr2", std::vector<int>(60, 11), std::vector<int>(60, 13));
        EntryScreen e(twoGroupChain().entry);
        Messages messages;  // both groups without spread: t cannot be computed; the table still prints
        messages.answer = QMessageBox::Retry;
        TwoGroupResultsScreen r(e);
        r.show();
        std::vector<PageModel> printed;
        // The sink writes into a local vector by reference, so it is removed again once the key
        // has been handled.
        setReportSink([&](const std::vector<PageModel>& pages, bool) { printed = pages; });
        whenShown("fgr2_3", [&](QWidget* w) {
            auto* p = static_cast<PrintScreen*>(w);
            QCOMPARE(p->pages(), 2);
            // An edited heading does not survive a change of group; the check after the click
            // expects the standard heading for the experimental group.
            p->header1()->setText("แก้แล้ว");
            p->findChild<QRadioButton*>("Option2")->click();
            // 60 rows at 25 to a page need three pages, against two for the 30 rows of the control
            // group.
            QCOMPARE(p->pages(), 3);
            QCOMPARE(p->pageChoice()->maximum(), 3);
            QCOMPARE(p->header1()->text(),
                     QStringLiteral("ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน ของกลุ่มทดลอง"));
            QCOMPARE(ctx_->dta.number(5), 60.0);
            // Page 3 does not exist in the control group, so switching back has to return the
            // choice to page 1.
            p->pageChoice()->setValue(3);
            p->findChild<QRadioButton*>("Option1")->click();
            QCOMPARE(p->pages(), 2);
            QCOMPARE(p->pageChoice()->value(), 1);
            QTest::keyClick(p, Qt::Key_F9);
            QVERIFY(!p->isVisible());
        });
        QTest::keyClick(&r, Qt::Key_F6);
        setReportSink({});
        QCOMPARE(printed.size(), size_t(2));
        // The totals belong to the control group, chosen last: 30 students and a pre-test sum of
        // 30 * 10 = 300.
        QCOMPARE(ctx_->dta.text(10), std::string("30"));
        QCOMPARE(ctx_->dta.text(11), std::string("300"));
    }

    void summaryStartsFromTheThreeConclusions() {
        // The pre-test means are close, 14.0 and 14.6, while the post-test means are 24.0 and
        // 34.2.
        setGroup("stat2gr1", {10, 12, 14, 16, 18}, {20, 22, 24, 26, 28});
        setGroup("stat2gr2", {11, 12, 15, 16, 19}, {30, 32, 34, 36, 39});
        EntryScreen e(twoGroupChain().entry);
        TwoGroupResultsScreen r(e);
        r.show();
        // An empty sink takes the pages, as this test looks at the slots and not at the job.
        setReportSink([](const std::vector<PageModel>&, bool) {});
        whenShown("fgr2_5", [&](QWidget* w) {
            auto* p = static_cast<PrintScreen*>(w);
            // Summary lines count from 0 and the labels from 1.
            for (int i = 0; i < 3; ++i)
                QCOMPARE(p->summaryLine(i)->text(), r.shown(QStringLiteral("Lbconclusion%1").arg(i + 1)));
            // The edited line is what gets printed, not the conclusion it began as. It reaches
            // slot 30 without its outer blanks.
            p->summaryLine(2)->setText("  บรรทัดใหม่ ");
            QTest::keyClick(p, Qt::Key_F9);
            // Printing leaves the summary screen open, so it is closed here for F9 on the results
            // screen to return.
            QTest::keyClick(p, Qt::Key_Escape);
        });
        QTest::keyClick(&r, Qt::Key_F9);
        setReportSink({});
        QCOMPARE(ctx_->dta.text(30), std::string("บรรทัดใหม่"));
        QCOMPARE(ctx_->dta.text(31), std::string("ตารางแสดง ผลการเปรียบเทียบผลสัมฤทธิ์ทางการเรียน กลุ่มควบคุมและกลุ่มทดลอง"));
    }
};

// The generated main creates the QApplication and runs the private slots as tests; the moc file
// included below holds the meta-object code through which they are found.
QTEST_MAIN(TwoGroupScreensTest)
#include "two_group_screens_test.moc"
