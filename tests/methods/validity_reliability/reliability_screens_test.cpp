// The reliability chains through their screens.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "framework/context.h"
#include "support/ui.h"
#include "app/errhnd.h"
#include "app/menu.h"
#include "framework/platform.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "framework/controls.h"
#include "framework/entry_screen.h"
#include "framework/print_screens.h"
#include "framework/report.h"
#include "methods/validity_reliability/reliability_screens.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

// Builds an entry with one grid of two score columns, "one" and "two", both tied to the full score
// "T2". The table and the setting's key come from the chain itself, which must therefore have at
// least one grid and one full score.
chain::Entry correlationFixture(const CorrelationChain& c) {
    chain::Entry s;
    s.objectName = c.entry.objectName;
    s.tables = {"statistic", "prtemp1", c.entry.grids[0].table};
    s.fullScores = {{"T2", "", "", c.entry.fullScores[0].setting, 1, 1000, 4, 2}};
    chain::Grid g;
    g.table = c.entry.grids[0].table;
    g.columns = {chain::scoreColumn("", "one", "T2"), chain::scoreColumn("", "two", "T2")};
    s.grids = {g};
    return s;
}

// The shown value after "r<sub>..</sub> =".
QString valueOf(const QString& html) { return html.section(' ', -1); }

}  // namespace

// Runs the reliability screens against a real data set. Each test, and each row of a data-driven
// test, gets its own program, so tables, settings and hand-over slots changed by one do not reach
// the next. A test fills the table first, then builds the entry screen, then the results screen,
// which has computed its texts by the time its constructor returns.
class ReliabilityScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // Vectors count from 0 and table rows from 1, hence i + 1. The table is sized by x, so y must
    // have at least as many values.
    void setPairs(const std::string& table, const std::vector<int>& x, const std::vector<int>& y) {
        Table t(ctx_->db, table);
        t.resize(static_cast<int>(x.size()), "idno");
        for (size_t i = 0; i < x.size(); ++i) {
            t.set(static_cast<int>(i + 1), "one", Value{std::int64_t{x[i]}});
            t.set(static_cast<int>(i + 1), "two", Value{std::int64_t{y[i]}});
        }
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    // Frees the old program before init() builds the next. Assignment alone would construct the
    // new one while the old one was still alive.
    void cleanup() { ctx_.reset(); }

    // An empty rtt skips that check, and an empty verdictStart matches whatever verdict is shown,
    // since every string starts with the empty one.
    void correlation_data() {
        QTest::addColumn<int>("method");
        QTest::addColumn<QList<int>>("y");
        QTest::addColumn<QString>("r");
        QTest::addColumn<QString>("rtt");
        QTest::addColumn<QString>("verdictStart");
        const QList<int> twice{2, 4, 6, 8, 10};
        QTest::newRow("test-retest, r = 1") << 202 << twice << "1.00"
                                            << ""
                                            << "สัมประสิทธิ์สหสัมพันธ์ มีค่าสูง";
        QTest::newRow("parallel, r = -1") << 203 << QList<int>{5, 4, 3, 2, 1} << "-1.00"
                                          << ""
                                          << "สัมประสิทธิ์สหสัมพันธ์ มีค่าต่ำ";
        // With no variation in Y the coefficient has a zero divisor; the screen is expected to
        // show 0.00 and the low verdict.
        QTest::newRow("test-retest, all Y equal") << 202 << QList<int>{10, 10, 10, 10, 10} << "0.00"
                                                  << ""
                                                  << "สัมประสิทธิ์สหสัมพันธ์ มีค่าต่ำ";
        // The deviations give 4 / √(10·10) = 0.40, and stepping up to the whole test gives 2·0.40
        // / 1.40 = 0.57.
        QTest::newRow("split-half 0.40 steps up to 0.57") << 204 << QList<int>{1, 3, 4, 5, 2} << "0.40"
                                                          << "0.57"
                                                          << "";
    }
    void correlation() {
        QFETCH(int, method);
        QFETCH(QList<int>, y);
        QFETCH(QString, r);
        QFETCH(QString, rtt);
        QFETCH(QString, verdictStart);
        const CorrelationChain* chain = nullptr;
        // Each code in the data table must belong to one of these chains, because the pointer is
        // used below without a check.
        for (const auto* c : correlationChains())
            if (c->code == method) chain = c;
        setPairs(chain->entry.grids[0].table, {1, 2, 3, 4, 5}, std::vector<int>(y.begin(), y.end()));
        EntryScreen e(correlationFixture(*chain));
        CorrelationResultsScreen s(*chain, e);
        QCOMPARE(valueOf(s.shown("Lbr")), r);
        if (!rtt.isEmpty()) QCOMPARE(valueOf(s.shown("Lbrtt")), rtt);
        QVERIFY2(s.shown("Lbverdict").startsWith(verdictStart), qPrintable(s.shown("Lbverdict")));
        // Building the results screen also fills the hand-over slots; this one holds the number of
        // pairs as text.
        QCOMPARE(ctx_->dta.text(6), std::string("5"));
    }

    // Stepping up divides by 1 + r_hh, which is zero at −1, so this is the value for which no r_tt
    // exists.
    void splitHalfOfMinusOneSaysWhy() {
        setPairs("split", {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1});
        EntryScreen e(correlationFixture(splitHalfChain()));
        Messages messages;
        // The answer has to be set before the results screen is built, because the message comes
        // up inside its constructor.
        messages.answer = QMessageBox::Retry;
        CorrelationResultsScreen s(splitHalfChain(), e);
        QCOMPARE(messages.seen.size(), size_t(1));
        // After Retry: r_hh as computed, no r_tt and no verdict, the sentence that says why,
        // and no formula page of it.
        QCOMPARE(valueOf(s.shown("Lbr")), QStringLiteral("-1.00"));
        QCOMPARE(s.shown("Lbrtt"), QString());
        QVERIFY2(s.shown("Lbverdict").startsWith(QStringLiteral("หาค่า r tt ไม่ได้")), qPrintable(s.shown("Lbverdict")));
        // The two buttons are independent: a missing r_tt turns off the formulas but leaves Cd1
        // usable.
        QVERIFY(!s.findChild<QPushButton*>("Cd2")->isEnabled());
        QVERIFY(s.findChild<QPushButton*>("Cd1")->isEnabled());
    }

    // The copy holds each coefficient beside its name, its subscript in line ("rtt ... =",
    // the value), under its caption, and the verdict.
    void splitHalfCopiesEachCoefficientBesideItsSubscriptedName() {
        setPairs("split", {1, 2, 3, 4, 5}, {1, 3, 4, 5, 2});
        EntryScreen e(correlationFixture(splitHalfChain()));
        CorrelationResultsScreen s(splitHalfChain(), e);
        s.show();
        QTest::keyClick(&s, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->mimeData()->text().split('\n');
        // Pairs each label's name with the plain text its subscripted symbol becomes in the copy.
        for (const auto& [name, sub] : {std::pair{"Lbr", "rhh"}, std::pair{"Lbrtt", "rtt"}}) {
            const QString value = s.shown(name).trimmed();
            QVERIFY(!value.isEmpty());
            // One and the same line must carry both the symbol and the value, with a tab after the
            // equals sign. Finding the two on separate lines would not do.
            QVERIFY2(std::any_of(lines.begin(), lines.end(),
                                 [&](const QString& l) {
                                     return l.startsWith(QLatin1String(sub)) &&
                                            l.endsWith(QStringLiteral("=\t") + value);
                                 }),
                     qPrintable(lines.join('\n')));
            QVERIFY(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
                return l.startsWith(QStringLiteral("ค่าสัมประสิทธิ์")) && l.contains(QStringLiteral("( ") + sub);
            }));
        }
        // Looks for a line equal to the verdict, so it must stand unbroken and with nothing else
        // beside it.
        QVERIFY(lines.contains(s.shown("Lbverdict")));
    }

    void kr21() {
        Table t(ctx_->db, "kr21");
        t.resize(5, "idno");
        // Scores 2, 4, 6, 8, 10 with a full score of 10 give a mean of 6, a variance of 10 and
        // r_tt = 76 / 90 = 0.84.
        for (int i = 1; i <= 5; ++i) t.set(i, "score", Value{std::int64_t{2 * i}});
        chain::Entry entryConfig;
        entryConfig.tables = {"statistic", "prtemp1", "kr21"};
        entryConfig.fullScores = {{"T2", "", "", "skr21", 1, 1000, 4, 2}};
        chain::Grid g;
        g.table = "kr21";
        g.columns = {chain::scoreColumn("", "score", "T2")};
        entryConfig.grids = {g};
        // Stored under the key that the entry's full score names, and before the entry screen is
        // built on it.
        Settings(ctx_->db).set("skr21", std::int64_t{10});
        EntryScreen e(entryConfig);
        Kr21ResultsScreen s(e);
        QCOMPARE(valueOf(s.shown("Lbrtt")), QStringLiteral("0.84"));
        QCOMPARE(ctx_->dta.text(7), std::string("6.00"));
        QCOMPARE(ctx_->dta.text(8), std::string("10.00"));
    }

    void parallelFormsWithoutItsTableIsReportedAndTheProgramGoesOn() {
        ctx_->db.exec("DROP TABLE equiva");
        // The chains must be registered before openChain can find one by its code.
        registerChains(reliabilityChains());
        Messages messages;
        guarded([] { openChain(203); });
        QCOMPARE(messages.seen.size(), size_t(1));
        QVERIFY(messages.seen[0].text.contains("equiva"));
        // The missing table must not leave a half-opened screen behind after the message.
        QCOMPARE(Screen::openCount(), 0);
    }
};

QTEST_MAIN(ReliabilityScreensTest)
#include "reliability_screens_test.moc"
