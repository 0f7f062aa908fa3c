// The single-group chain and the two-variable comparison for dependent samples, driven
// through their screens with keys, reading the database, the slots and the pages handed
// to the report engine.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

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
#include "methods/experimental/single_group.h"
#include "methods/experimental/single_group_screens.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

// Catches report jobs in the order they are sent, each with its pages and whether it was a
// preview. The installed function holds this object's address, so a Sink has to stay where it was
// built until its destructor has removed the function.
struct Sink {
    Sink() {
        setReportSink([this](const std::vector<PageModel>& pages, bool preview) { jobs.push_back({pages, preview}); });
    }
    // An empty function takes the sink out; a later report would otherwise write into a destroyed
    // jobs vector.
    ~Sink() { setReportSink({}); }
    struct Job {
        std::vector<PageModel> pages;
        bool preview;
    };
    std::vector<Job> jobs;
};

}  // namespace

// Each test writes its scores and settings first, then builds the entry screen and from it the
// results screen, which computes while it is being constructed. Data written after that point
// would not be in the values already shown. Slots in ctx_->dta are what the printed pages read, so
// the tests check them beside the labels.
class SingleGroupScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // Each pair is the pre-test score followed by the post-test score of one student.
    void setScores(const std::string& table, const std::vector<std::pair<int, int>>& scores) {
        test::setPrePost(ctx_->db, table, scores);
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    // Qt Test runs init and cleanup around every test function, so no scores, settings or slots
    // carry over from one test to the next.
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() { ctx_.reset(); }

    void resultsShowTheStatisticsAndTheVerdict() {
        // 30 students; every post-test 2 to 4 points higher.
        std::vector<std::pair<int, int>> s;
        double sumD = 0, sumD2 = 0;
        for (int i = 0; i < 30; ++i) {
            // Pre-tests run from 5 to 13 and differences cycle through 2, 3, 4, so the highest
            // post-test is 13 + 4 = 17, within the full score of 20.
            const int pre = 5 + i % 9, d = 2 + i % 3;
            s.push_back({pre, pre + d});
            sumD += d;
            sumD2 += d * d;
        }
        setScores("stat1gr", s);
        Settings(ctx_->db).set("s1nstudent", std::int64_t{30});
        Settings(ctx_->db).set("s1fullscore", std::int64_t{20});
        EntryScreen entry(singleGroupChain().entry);
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        // Ten rounds of 2, 3, 4 give sumD = 90 and sumD2 = 290, so t = 90 / sqrt((8700 - 8100) /
        // 29), about 19.79 and far above 2.462.
        const double t = sumD / std::sqrt((30 * sumD2 - sumD * sumD) / 29);
        QCOMPARE(r.shown("Lbt").trimmed(), QString::number(t, 'f', 2));
        QCOMPARE(r.shown("Lbn1").trimmed(), QStringLiteral("30"));
        QCOMPARE(r.shown("Lbfull1").trimmed(), QStringLiteral("20"));
        QCOMPARE(r.shown("Lbmarker"), QStringLiteral("**"));
        QCOMPARE(r.shown("Lbnote"), QStringLiteral("** มีนัยสำคัญที่ระดับ .01"));
        // One-tailed limits for df 29: this chain asks whether the post-test is higher, not merely
        // different.
        QCOMPARE(r.shown("Lbcritical"), QStringLiteral("t(.05,29) = 1.699 และ t(.01,29) = 2.462"));
        QCOMPARE(r.shown("Lbconclusion"), QString::fromStdString(singleGroupChain().conclusion01));
        // Slots 17 and 18 receive the sum of the differences and the sum of their squares, 90 and
        // 290 here.
        QCOMPARE(QString::fromStdString(ctx_->dta.text(17)), QString::number(sumD));
        QCOMPARE(QString::fromStdString(ctx_->dta.text(18)), QString::number(sumD2));
    }

    void ctrlCCopiesTheResultsAsATable() {
        EntryScreen entry(singleGroupChain().entry);
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        r.show();
        QTest::keyClick(&r, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* m = QApplication::clipboard()->mimeData();
        // Two formats go onto the clipboard together, so the program pasted into can take the HTML
        // table or the plain text.
        QVERIFY(m->hasHtml() && m->hasText());
        QVERIFY(m->html().contains("<table"));
        QVERIFY(m->html().contains(r.shown("Lbmean2").trimmed()));
        QVERIFY(m->text().contains(r.shown("Lbconclusion")));
        QVERIFY(m->text().contains(r.shown("Lbcritical")));
        // The tab after the row label shows that the plain text separates its columns with tabs.
        QVERIFY(m->text().contains(QStringLiteral("ก่อนเรียน\t")));
    }

    void lowerPostTestIsNotSignificant() {
        std::vector<std::pair<int, int>> s;
        // The differences are -5, -6 and -7, which makes t about -21. Its size is far beyond both
        // limits, but with a one-tailed test a fall cannot be significant, so the marker has to be
        // NS.
        for (int i = 0; i < 10; ++i) s.push_back({15, 10 - i % 3});
        setScores("stat1gr", s);
        EntryScreen entry(singleGroupChain().entry);
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        QVERIFY(r.result().t < 0);
        QCOMPARE(r.shown("Lbmarker"), QStringLiteral("NS"));
        QCOMPARE(r.shown("Lbconclusion"), QString::fromStdString(singleGroupChain().conclusionNS));
    }

    void equalDifferencesSayWhyTCannotBeComputed() {
        // Eight differences of 2 give 8 * 32 - 16 * 16 = 0 under the root, so t has no divisor.
        setScores("stat1gr", std::vector<std::pair<int, int>>(8, {4, 6}));
        EntryScreen entry(singleGroupChain().entry);
        Messages messages;
        messages.answer = QMessageBox::Cancel;
        bool shown = false;
        // Cancel abandons the constructor, and guarded stops that from leaving the test. The flag
        // stays false because the line after the construction is never reached.
        guarded([&] {
            SingleGroupResultsScreen r(singleGroupChain(), entry);
            shown = true;
        });
        QVERIFY(!shown);
        QCOMPARE(messages.seen.size(), size_t(1));
        QVERIFY(messages.seen[0].text.contains(QStringLiteral("หาค่า t ไม่ได้")));
        // Retry goes on: the screen shows no t, never nan or inf, and offers no printout of it.
        messages.answer = QMessageBox::Retry;
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        for (QLabel* l : r.findChildren<QLabel*>()) {
            QVERIFY2(!l->text().contains("nan") && !l->text().contains("inf"), qPrintable(l->text()));
        }
        QCOMPARE(r.shown("Lbt"), QString());
        QVERIFY(!r.findChild<QPushButton*>("Cd2")->isEnabled());
    }

    void dataTablePagesPreviewAndPrint() {
        Sink sink;
        Settings(ctx_->db).set("s1nstudent", std::int64_t{30});
        // Thirty rows at 25 to a page make two pages, the second with five rows.
        Table(ctx_->db, "stat1gr").resize(30, "idno");
        EntryScreen entry(singleGroupChain().entry);
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        r.show();
        // The action is registered before F7 is sent, because the print screen opens and closes
        // while that key is still being handled. A failing check in here leaves just the lambda by
        // default; the test is still marked as failed.
        whenShown("fgr1_3", [&](QWidget* w) {
            auto* p = static_cast<PrintScreen*>(w);
            QCOMPARE(p->pages(), 2);
            QCOMPARE(p->header1()->text(), QStringLiteral("ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน"));
            QCOMPARE(p->header2()->text(), QStringLiteral("รายวิชา คณิตศาสตร์ รหัสวิชา ค 015"));
            // A page outside 1..pages becomes page 1.
            p->pageChoice()->findChild<QLineEdit*>()->setText("9");
            QTest::keyClick(p, Qt::Key_F8);
            QCOMPARE(p->pageChoice()->value(), 1);
            // Slot 6 is 0 and the totals are blank on a page that is not the last; on page 2 slot
            // 6 becomes 1 and slot 7 holds the count.
            QCOMPARE(ctx_->dta.number(6), 0.0);
            QCOMPARE(ctx_->dta.text(7), std::string());
            p->pageChoice()->setValue(2);
            QTest::keyClick(p, Qt::Key_F8);
            QCOMPARE(ctx_->dta.number(14), 30.0);
            QCOMPARE(ctx_->dta.number(6), 1.0);
            QCOMPARE(ctx_->dta.text(7), std::string("30"));
            QVERIFY(p->isVisible());  // preview leaves the screen open
            QTest::keyClick(p, Qt::Key_F9);
            QVERIFY(!p->isVisible());  // printing all pages closes it
        });
        QTest::keyClick(&r, Qt::Key_F7);
        // Two previews and one printing; the first preview is the one whose page 9 was turned into
        // page 1.
        QCOMPARE(sink.jobs.size(), size_t(3));
        QCOMPARE(sink.jobs[0].pages[0].pageNumber, 1);
        QVERIFY(sink.jobs[1].preview);
        QCOMPARE(sink.jobs[1].pages.size(), size_t(1));
        QCOMPARE(sink.jobs[1].pages[0].pageNumber, 2);
        QCOMPARE(sink.jobs[1].pages[0].templateName, QStringLiteral("re1gr1"));
        QVERIFY(!sink.jobs[2].preview);
        QCOMPARE(sink.jobs[2].pages.size(), size_t(2));  // one job, both pages in order
        QCOMPARE(sink.jobs[2].pages[1].pageNumber, 2);
        // Page 1 was filled before page 2: it holds no totals.
        QCOMPARE(ctx_->dta.text(7), std::string("30"));
    }

    void formulasAndSummaryHandTheShownValuesOn() {
        Sink sink;
        EntryScreen entry(singleGroupChain().entry);
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        r.show();
        whenShown("fgr1_4", [&](QWidget* w) {
            auto* p = static_cast<PrintScreen*>(w);
            QCOMPARE(p->header1()->text(), QStringLiteral("สูตรสถิติและการหาค่าสถิติ"));
            // Thai typed as a teacher types it, one character at a time.
            p->footer()->setFocus();
            // Each character is sent as the text of a key event with Key_unknown, so the Thai
            // reaches the field through its keyboard handling and not through setText.
            for (const QChar c : QStringLiteral("  ท้าย  "))
                QTest::sendKeyEvent(QTest::KeyAction::Click, p->footer(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::keyClick(p, Qt::Key_F9);
            // Unlike the data table's screen, this one stays open after printing, so Escape has to
            // close it before F8 returns to the test.
            QVERIFY(p->isVisible());
            QTest::keyClick(p, Qt::Key_Escape);
        });
        QTest::keyClick(&r, Qt::Key_F8);
        // The slots are reused by each kind of page: slot 7 held the number of students for the
        // data table and holds t here.
        QCOMPARE(ctx_->dta.text(7), r.shown("Lbt").trimmed().toStdString());
        QCOMPARE(ctx_->dta.text(10), std::string("(.05,29)"));
        // The blanks typed around the footer are trimmed before it is stored.
        QCOMPARE(ctx_->dta.text(16), std::string("ท้าย"));
        whenShown("fgr1_5", [&](QWidget* w) {
            auto* p = static_cast<PrintScreen*>(w);
            QCOMPARE(p->summaryLine(0)->text(), r.shown("Lbconclusion"));
            QTest::keyClick(p, Qt::Key_F8);
            QTest::keyClick(p, Qt::Key_Escape);
        });
        QTest::keyClick(&r, Qt::Key_F9);
        QCOMPARE(QString::fromStdString(ctx_->dta.text(21)), r.shown("Lbconclusion"));
        QCOMPARE(ctx_->dta.text(19), r.shown("Lbmarker").trimmed().toStdString());
        // F9 on the formulas and F8 on the summary made one job each, so jobs[1] is the summary.
        QCOMPARE(sink.jobs.size(), size_t(2));
        QCOMPARE(sink.jobs[1].pages[0].templateName, QStringLiteral("re1gr3"));
    }

    void f4OpensTheResultsAndEscBringsTheEntryScreenBack() {
        EntryScreen entry(singleGroupChain().entry);
        entry.setResults([](EntryScreen& e) {
            // The results screen is a local of this callback, so openChild must not return before
            // Escape has closed it.
            SingleGroupResultsScreen results(singleGroupChain(), e);
            e.openChild(results);
        });
        entry.show();
        bool shown = false;
        whenShown("fgr1_2", [&](QWidget* w) {
            shown = true;
            QVERIFY(!entry.isVisible());  // one screen of a chain at a time
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(&entry, Qt::Key_F4);
        QVERIFY(shown);
        QVERIFY(entry.isVisible());
    }

    void attitudeChainHasItsOwnRangeAndTexts() {
        EntryScreen entry(attitudeChain().entry);
        entry.show();
        // Fields receive focus changes in the active window, and the typed values below are taken
        // over when focus leaves the field.
        QApplication::setActiveWindow(&entry);
        QVERIFY(QTest::qWaitForWindowActive(&entry));
        QCOMPARE(entry.objectName(), QStringLiteral("fbe_1"));
        QCOMPARE(entry.windowTitle(), QStringLiteral("เปรียบเทียบตัวแปรต้น 2 ตัวแปร (กลุ่มตัวอย่างไม่เป็นอิสระแก่กัน) รายฉบับ"));
        txtdata* full = entry.fullScoreField(0);
        QCOMPARE(full->toolTip(), QStringLiteral("กำหนดได้ 1-500 คะแนน"));
        const QString before = full->text();
        Messages messages;
        // 600 is above the limit of 500 and the old text comes back; 500 is the limit itself and
        // is accepted. The order leaves 500 as the stored value.
        for (const char* typed : {"600", "500"}) {
            QTest::keyClick(&entry, Qt::Key_F7);
            full->setFocus();
            full->selectAll();
            QTest::keyClicks(full, typed);
            // Moving the focus to the button ends the edit, which is when the typed number is
            // checked and saved.
            entry.findChild<QPushButton*>("Cd3")->setFocus();
            if (QString(typed) == "600") QCOMPARE(full->text(), before);
        }
        QCOMPARE(Settings(ctx_->db).integer("befifullscore"), 500);
        QCOMPARE(Table(ctx_->db, "befi").count(), Settings(ctx_->db).integer("befinstudent"));
    }
};

// Supplies main with a QApplication, as widgets need one. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SingleGroupScreensTest)
#include "single_group_screens_test.moc"
