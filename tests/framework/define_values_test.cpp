// The define-values fields on their own: a count set as if typed and left (as a screen
// that takes it from a file sets it) follows the rules of a typed one.
#include <QTest>
#include <stdexcept>

#include "data/settings.h"
#include "framework/define_values.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// Drives DefineValues without a screen, using one count field and one full-score field. The
// data-driven test stores 30, loads the fields, takes a count and then checks the answer, the
// value held, the calls to the change hook, the mode switches and the number in dta. The hooks
// write into local vectors, so each row judges only its own calls. A second test checks that names
// other than a count's are refused by an exception.
chain::Entry fields() {
    chain::Entry e;
    e.counts = {{"Txtdata1", "จำนวนนักเรียน", "", "s1nstudent", 5, 10000, 5, 1}};
    e.fullScores = {{"Txtdata2", "คะแนนเต็ม", "", "s1fullscore", 1, 1000, 4, 2}};
    return e;
}

}  // namespace

class DefineValuesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }

    void aCountTakenFollowsTheRulesOfATypedOne_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("screenKeeps");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<bool>("handed");  // the screen was asked to write it
        QTest::newRow("a new count") << qint64(12) << true << true << qint64(12) << true;
        // Taking 30 over 30 succeeds without calling the change hook, so nothing is written.
        QTest::newRow("the count it holds") << qint64(30) << true << true << qint64(30) << false;
        QTest::newRow("below its range") << qint64(3) << true << false << qint64(30) << false;
        QTest::newRow("above its range") << qint64(10001) << true << false << qint64(30) << false;
        // 12 is in range, so the hook is called; its false makes take() fail and the field goes
        // back to 30.
        QTest::newRow("a write that failed") << qint64(12) << false << false << qint64(30) << true;
    }
    void aCountTakenFollowsTheRulesOfATypedOne() {
        QFETCH(qint64, count);
        QFETCH(bool, screenKeeps);
        QFETCH(bool, taken);
        QFETCH(qint64, shown);
        QFETCH(bool, handed);
        test::FreshProgram ctx;
        Settings(ctx.db).set("s1nstudent", 30);
        const chain::Entry entry = fields();
        std::vector<std::pair<std::string, std::int64_t>> asked;  // only counts are taken
        std::vector<bool> modes;
        DefineHooks hooks;
        hooks.change = [&](const chain::NumberField& f, bool isCount, std::int64_t v) {
            if (isCount) asked.push_back({f.name, v});
            return screenKeeps;
        };
        hooks.modeChanged = [&](bool on) { modes.push_back(on); };
        DefineValues values(entry, ctx.db, hooks);
        values.load();
        QCOMPARE(values.take("Txtdata1", count), taken);
        QCOMPARE(values.value("Txtdata1"), std::int64_t(shown));
        // This size check also guards asked[0] below, as a failed QCOMPARE leaves the test
        // function.
        QCOMPARE(asked.size(), size_t(handed ? 1 : 0));
        if (handed) QCOMPARE(asked[0], (std::pair<std::string, std::int64_t>{"Txtdata1", count}));
        QVERIFY(!values.defining());
        // Holds for refused counts too: the mode goes on and off again in every row.
        QCOMPARE(modes, (std::vector<bool>{true, false}));  // the rest of the screen back on
        QCOMPARE(ctx.dta.number(1), double(taken ? count : 30));
    }

    void onlyACountIsTaken() {
        test::FreshProgram ctx;
        const chain::Entry entry = fields();
        DefineValues values(entry, ctx.db, {});
        // 20 lies within this field's 1 to 1000, so the range cannot be what refuses it.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, values.take("Txtdata2", 20));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, values.take("Txtdata9", 20));
    }
};

QTEST_MAIN(DefineValuesTest)
#include "define_values_test.moc"
