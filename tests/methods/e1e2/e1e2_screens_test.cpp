// The efficiency chain driven through its screens with keys: the results screen, its
// print screens and the filing screen with its questions, reading the database, the
// slots and the pages handed to the report engine.
#include <QApplication>
#include <map>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "data/settings.h"
#include "data/table.h"
#include "framework/entry_screen.h"
#include "framework/guarded.h"
#include "framework/print_screens.h"
#include "framework/report.h"
#include "framework/results_grid.h"
#include "methods/e1e2/e1e2_screens.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

struct Sink {
    Sink() {
        setReportSink([this](const std::vector<PageModel>& pages, bool) { jobs.push_back(pages); });
    }
    ~Sink() { setReportSink({}); }
    std::vector<std::vector<PageModel>> jobs;
};

}  // namespace

class E1E2ScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // n students with the same scores each, or scores that rise by 2 to 4.
    void setScores(int n, int pre, int bet, int pos, bool spread) {
        Settings(ctx_->db).set("e1nstudent", std::int64_t{n});
        Table t(ctx_->db, "e1e2");
        t.resize(n, "idno");
        for (int i = 1; i <= n; ++i) {
            t.set(i, "pre", Value{std::int64_t{pre}});
            t.set(i, "bet", Value{std::int64_t{bet}});
            t.set(i, "pos", Value{std::int64_t{pos + (spread ? i % 3 : 0)}});
        }
    }
    double stored(int idno, const char* field) {
        Statement st(ctx_->db, std::string("SELECT ") + field + " FROM sume1e2 WHERE idno=" + std::to_string(idno));
        return st.step() ? st.real(0) : -1;
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() { ctx_.reset(); }

    // Filing asks first, Cancel the default; Cancel files nothing, OK files the shown
    // values into the picked row, and filing again into it keeps the second unit.
    void filingAsksAndFilesThePickedRow() {
        setScores(30, 8, 40, 16, true);
        EntryScreen entry(e1e2Chain().entry);
        E1E2ResultsScreen r(entry);
        r.show();
        Messages messages;
        whenShown("fe1e2_6", [&](QWidget* w) {
            auto* filing = static_cast<E1E2FilingScreen*>(w);
            QTableView* grid = filing->shownGrid(0);
            QCOMPARE(grid->model()->rowCount(), 3);  // k = 3 of the delivered summary
            QCOMPARE(filing->findChild<QLabel*>("Lbe1")->text(), r.shown("Lbe1").trimmed());
            grid->setCurrentIndex(grid->model()->index(1, 0));
            const double before = stored(2, "e1");
            messages.answer = QMessageBox::Cancel;
            QTest::keyClick(filing, Qt::Key_F12);
            QCOMPARE(messages.seen.size(), size_t(1));
            QCOMPARE(messages.seen[0].text, QStringLiteral("จัดเก็บข้อมูลและค่าสถิติไว้  เป็นรายการที่  2"));
            QCOMPARE(messages.seen[0].defaultButton, QMessageBox::Cancel);
            QCOMPARE(stored(2, "e1"), before);
            messages.answer = QMessageBox::Ok;
            QTest::keyClick(filing, Qt::Key_F12);
            QCOMPARE(stored(2, "e1"), r.shown("Lbe1").trimmed().toDouble());
            QCOMPARE(stored(2, "n_student"), 30.0);
            QCOMPARE(grid->model()->index(1, 11).data().toString(), r.shown("Lbe1").trimmed());
        });
        QTest::keyClick(&r, Qt::Key_F8);
        QCOMPARE(Settings(ctx_->db).integer("nsume1e2"), 3);
    }

    // Either summary printout, previewed and closed on the filing screen (its typed lines
    // go to slots 4 to 10), leaves the unit to file as the results screen handed it: F12
    // files the shown values.
    void filingAfterASummaryPrintoutFilesTheShownUnit_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("printout");
        QTest::newRow("E1/E2 F8") << int(Qt::Key_F8) << "fe1e2_7";
        QTest::newRow("C.V. F9") << int(Qt::Key_F9) << "fe1e2_8";
    }
    void filingAfterASummaryPrintoutFilesTheShownUnit() {
        QFETCH(int, key);
        QFETCH(QString, printout);
        setScores(30, 8, 40, 16, true);
        Sink sink;
        EntryScreen entry(e1e2Chain().entry);
        E1E2ResultsScreen r(entry);
        r.show();
        Messages messages;
        messages.answer = QMessageBox::Ok;
        std::map<std::string, double> shown;
        whenShown("fe1e2_6", [&](QWidget* filing) {
            for (const char* name : {"Lbe1", "Lbe2", "Lbfull1", "Lbn1", "Lbmean2", "Lbsd1", "Lbt", "Lbcv"})
                shown[name] = filing->findChild<QLabel*>(name)->text().toDouble();
            whenShown(printout, [](QWidget* w) { QTest::keyClick(w, Qt::Key_F8); });
            QTest::keyClick(filing, static_cast<Qt::Key>(key));
            QVERIFY(filing->isVisible());
            messages.seen.clear();
            QTest::keyClick(filing, Qt::Key_F12);
            QCOMPARE(messages.seen.size(), size_t(1));
            QVERIFY(messages.seen[0].text.startsWith(QStringLiteral("จัดเก็บข้อมูลและค่าสถิติไว้")));
        });
        QTest::keyClick(&r, Qt::Key_F8);
        QCOMPARE(sink.jobs.size(), size_t(1));
        QCOMPARE(shown["Lbn1"], 30.0);
        QVERIFY(shown["Lbe1"] > 0 && shown["Lbe2"] > 0);
        const std::pair<const char*, const char*> filed[] = {
            {"Lbe1", "e1"},          {"Lbe2", "e2"},      {"Lbfull1", "n_score"}, {"Lbn1", "n_student"},
            {"Lbmean2", "mean_pos"}, {"Lbsd1", "sd_pre"}, {"Lbt", "t_test"},      {"Lbcv", "cv"}};
        for (const auto& [label, field] : filed) QCOMPARE(stored(1, field), shown[label]);
    }

    // Zeroing asks, Cancel the default; OK zeroes all 36 rows, hidden ones too, and makes
    // again the numbered rows a pack had removed, saying so.
    void zeroingAsksAndKeepsTheNumberedRows() {
        Table(ctx_->db, "sume1e2").pack();  // rows 4 to 36 gone
        E1E2FilingScreen filing;
        filing.show();
        Messages messages;
        messages.answer = QMessageBox::Cancel;
        QTest::keyClick(&filing, Qt::Key_F5);
        QCOMPARE(messages.seen.at(0).title, QStringLiteral("ปรับข้อมูลเป็น ศูนย์"));
        QCOMPARE(messages.seen.at(0).defaultButton, QMessageBox::Cancel);
        QCOMPARE(stored(1, "e1"), 82.6);
        messages.answer = QMessageBox::Ok;
        QTest::keyClick(&filing, Qt::Key_F5);
        QCOMPARE(stored(1, "e1"), 0.0);
        QCOMPARE(stored(36, "e1"), 0.0);
        QVERIFY(filing.findChild<QLabel*>("Lbnote")->text().contains("33"));
        QCOMPARE(filing.shownGrid(0)->model()->rowCount(), 3);
    }

    // The number of units shows and hides rows; raised after a pack, the rows come back.
    void unitsShowRowsAndRecreateThemAfterAPack() {
        Table(ctx_->db, "sume1e2").pack();
        E1E2FilingScreen filing;
        filing.show();
        QApplication::setActiveWindow(&filing);
        QVERIFY(QTest::qWaitForWindowActive(&filing));
        QTest::keyClick(&filing, Qt::Key_F7);
        QVERIFY(!filing.command("Cd6")->isEnabled());
        txtdata* units = filing.countField(0);
        QVERIFY(units->hasFocus());
        units->selectAll();
        QTest::keyClicks(units, "5");
        QTest::keyClick(units, Qt::Key_Tab);
        QCOMPARE(filing.shownGrid(0)->model()->rowCount(), 5);
        QCOMPARE(Settings(ctx_->db).integer("nsume1e2"), 5);
        QVERIFY(filing.command("Cd6")->isEnabled());
        QCOMPARE(filing.shownGrid(0)->model()->index(4, 0).data().toString(), QStringLiteral("5"));
        QVERIFY(filing.findChild<QLabel*>("Lbnote")->isVisibleTo(&filing));
    }

    // All differences equal: t is "-", its conclusion says why, neither printout of the
    // values is offered, and the unit is not filed.
    void aValueNotComputedShowsADashAndIsNotFiled() {
        setScores(10, 8, 40, 12, false);
        EntryScreen entry(e1e2Chain().entry);
        Messages messages;
        messages.answer = QMessageBox::Retry;  // the computation failure is let go on
        E1E2ResultsScreen r(entry);
        QCOMPARE(r.shown("Lbt").trimmed(), QStringLiteral("-"));
        QCOMPARE(r.shown("Lbmarker"), QString());
        QVERIFY(r.shown("Lbconclusion1").contains(QStringLiteral("หาค่า t ไม่ได้")));
        QVERIFY(r.shown("Lbconclusion2").startsWith(QStringLiteral("2. C.V.")));
        for (const char* b : {"Cd2", "Cd3"}) QVERIFY(!r.findChild<QPushButton*>(b)->isEnabled());
        for (const char* b : {"Cd1", "Cd4"}) QVERIFY(r.findChild<QPushButton*>(b)->isEnabled());
        r.show();
        whenShown("fe1e2_6", [&](QWidget* w) {
            messages.seen.clear();
            QTest::keyClick(w, Qt::Key_F12);
            QCOMPARE(messages.seen.size(), size_t(1));
            QVERIFY(messages.seen[0].text.startsWith(QStringLiteral("จัดเก็บไม่ได้")));
            QCOMPARE(stored(1, "e1"), 82.6);
        });
        QTest::keyClick(&r, Qt::Key_F8);
    }

    // The formulas screen runs its two templates by four keys, the activities' full score
    // in slot 30; the summary screen starts with the shown conclusions.
    void formulasRunTwoTemplatesAndTheSummaryStartsWithTheConclusions() {
        setScores(30, 8, 40, 16, true);
        Sink sink;
        EntryScreen entry(e1e2Chain().entry);
        E1E2ResultsScreen r(entry);
        r.show();
        whenShown("fe1e2_4", [&](QWidget* w) {
            for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8}) QTest::keyClick(w, k);
            QVERIFY(w->isVisible());
        });
        QTest::keyClick(&r, Qt::Key_F6);
        QCOMPARE(sink.jobs.size(), size_t(4));
        const QString names[] = {"ree1e2_2", "ree1e2_2", "ree1e2_4", "ree1e2_4"};
        for (size_t i = 0; i < 4; ++i) QCOMPARE(sink.jobs[i][0].templateName, names[i]);
        QCOMPARE(ctx_->dta.text(30), std::to_string(Settings(ctx_->db).integer("e1fullscore2")));
        QCOMPARE(QString::fromStdString(ctx_->dta.text(12)), r.shown("Lbt").trimmed());
        whenShown("fe1e2_5", [&](QWidget* w) {
            auto* p = static_cast<PrintScreen*>(w);
            for (int i = 0; i < 4; ++i)
                QCOMPARE(p->summaryLine(i)->text(), r.shown(QStringLiteral("Lbconclusion%1").arg(i + 1)));
            p->summaryLine(3)->setText("4. แก้แล้ว");
            QTest::keyClick(p, Qt::Key_F8);
        });
        QTest::keyClick(&r, Qt::Key_F7);
        QCOMPARE(ctx_->dta.text(22), std::string("4. แก้แล้ว"));
        // The edit is not kept: the next visit starts with the results screen's line again.
        whenShown("fe1e2_5", [&](QWidget* w) {
            QCOMPARE(static_cast<PrintScreen*>(w)->summaryLine(3)->text(), r.shown("Lbconclusion4"));
        });
        QTest::keyClick(&r, Qt::Key_F7);
    }

    // The summary printouts: the E1/E2 one ranks on opening, both fill their pages.
    void summaryPrintoutsRankAndPreview() {
        Sink sink;
        E1E2FilingScreen filing;
        filing.show();
        whenShown("fe1e2_7", [&](QWidget* w) {
            QCOMPARE(static_cast<PrintScreen*>(w)->pages(), 1);
            QTest::keyClick(w, Qt::Key_F8);
        });
        QTest::keyClick(&filing, Qt::Key_F8);
        whenShown("fe1e2_8", [&](QWidget* w) { QTest::keyClick(w, Qt::Key_F8); });
        QTest::keyClick(&filing, Qt::Key_F9);
        QCOMPARE(sink.jobs.size(), size_t(2));
        QCOMPARE(sink.jobs[0][0].templateName, QStringLiteral("ree1e2_5"));
        QCOMPARE(sink.jobs[1][0].templateName, QStringLiteral("ree1e2_6"));
        QCOMPARE(ctx_->dta.number(14), 3.0);
        QCOMPARE(stored(2, "order1"), 1.0);  // 84.20 is the highest E1 of the three
    }
};

QTEST_MAIN(E1E2ScreensTest)
#include "e1e2_screens_test.moc"
