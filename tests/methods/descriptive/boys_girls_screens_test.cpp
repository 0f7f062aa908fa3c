// The boys-and-girls comparison through its screens.
#include <QApplication>
#include <QDialog>
#include <QLabel>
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

#include "methods/descriptive/boys_girls_screens.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

// Puts scores into the two group tables of a fresh program, opens the results screen on them and
// checks what it shows and prints. The first test reads labels straight from the screen; the
// second presses F7 for the print screen and F9 to print, and catches the pages in a report sink.
// Each test gets its own program from init(), and cleanup() takes it down after the handlers that
// could still point into the test.
class BoysGirlsScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    void setScores(const std::string& table, const std::vector<int>& scores) {
        Table t(ctx_->db, table);
        t.resize(static_cast<int>(scores.size()), "idno");
        for (size_t i = 0; i < scores.size(); ++i)
            t.set(static_cast<int>(i + 1), "score", Value{std::int64_t{scores[i]}});
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    // Qt Test calls this after a failed test too. The sink holds a reference to the test's local
    // `printed`, so it has to be dropped here, whatever way the test ended.
    void cleanup() {
        setFailureHandler({});
        setReportSink({});
        ctx_.reset();
    }

    void tIsBoysMinusGirls() {
        setScores("mewu1", {10, 12, 14, 16, 18});
        setScores("mewu2", {12, 14, 16, 18, 20, 22, 24, 26, 28, 30});
        EntryScreen e(boysGirlsChain().entry);
        BoysGirlsResultsScreen r(e);
        QCOMPARE(r.shown("Lbt").trimmed(), QStringLiteral("-2.94"));
        QCOMPARE(r.shown("Lbmarker"), QStringLiteral("* "));
        QCOMPARE(r.shown("Lbcritical"), QStringLiteral("t(.05,13) = 2.160 และ t(.01,13) = 3.012"));
        QCOMPARE(r.shown("Lbconclusion"), QString::fromStdString(boysGirlsChain().conclusion05));
    }

    void tablePagesFollowTheLargerGroup() {
        setScores("mewu1", std::vector<int>(30, 40));
        std::vector<int> girls;
        for (int i = 0; i < 60; ++i) girls.push_back(30 + i % 20);
        setScores("mewu2", girls);
        EntryScreen e(boysGirlsChain().entry);
        BoysGirlsResultsScreen r(e);
        r.show();
        std::vector<PageModel> printed;
        setReportSink([&](const std::vector<PageModel>& pages, bool) { printed = pages; });
        // Queued before F7 is sent: the check of `printed` follows the key press directly, so this
        // has to run while that key press is still being handled.
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<PrintScreen*>(QApplication::activeWindow());
            // The active window may be missing or another one, so the visible window named fme_3
            // takes precedence.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "fme_3" && w->isVisible()) p = static_cast<PrintScreen*>(w);
            QVERIFY(p);
            QCOMPARE(p->pages(), 3);
            QCOMPARE(ctx_->dta.number(5), 30.0);
            QCOMPARE(ctx_->dta.number(6), 60.0);
            QTest::keyClick(p, Qt::Key_F9);
            if (p->isVisible()) p->reject();
        });
        QTest::keyClick(&r, Qt::Key_F7);
        QCOMPARE(printed.size(), size_t(3));
        // All three pages went through this one buffer, so what it holds now is the last.
        const auto lines = PrintBuffer(ctx_->db).lines();
        // Page 3: girls 51..60 alone, each line with its running number and nine blanks.
        QCOMPARE(lines[0].substr(0, 14), std::string("   51         "));
        QCOMPARE(ctx_->dta.number(10), 1.0);
    }
};

QTEST_MAIN(BoysGirlsScreensTest)
#include "boys_girls_screens_test.moc"
