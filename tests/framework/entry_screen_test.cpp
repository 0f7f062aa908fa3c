// The entry-screen mechanism, on a small fixture chain over the single-group table.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "framework/context.h"
#include "support/ui.h"
#include "framework/platform.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "framework/entry_screen.h"
#include "support/failures.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

chain::Entry fixtureEntry() {
    chain::Entry s;
    s.objectName = "ffix_1";
    s.caption = "fixture";
    s.heading = "fixture";
    s.helpTopic = "เนื้อหา";
    s.tables = {"statistic", "prtemp1", "stat1gr"};
    s.counts = {{"Txtdata1", "จำนวนนักเรียน", "กำหนดได้ 5-10000 คน", "s1nstudent", 5, 10000, 5, 1}};
    s.fullScores = {{"Txtdata2", "คน  คะแนนเต็ม", "กำหนดได้ 1-1000 คะแนน", "s1fullscore", 1, 1000, 4, 2}};
    chain::Grid g;
    g.table = "stat1gr";
    g.count = "Txtdata1";
    g.columns = {chain::scoreColumn("ก่อนเรียน", "pre", "Txtdata2"), chain::scoreColumn("หลังเรียน", "pos", "Txtdata2")};
    s.grids = {g};
    return s;
}

// Types into a widget key by key, "\b" being Backspace.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        if (c == '\b') QTest::keyClick(to, Qt::Key_Backspace);
        else QTest::keyClicks(to, QString(c));
    }
}

// Sets a define-values field the way a user does: F7, into the field, type, leave it
// for the define button.
void define(EntryScreen& screen, txtdata* field, const QString& value) {
    QTest::keyClick(&screen, Qt::Key_F7);
    field->setFocus();
    field->selectAll();
    type(field, value);
    screen.findChild<QPushButton*>("Cd3")->setFocus();
}

// The data set of a killed program: the count in the settings against the visible rows,
// and the highest visible score against the full score.
struct Consistency {
    std::int64_t count, rows, full, highest;
};

Consistency readConsistency(const std::filesystem::path& file) {
    Database db;
    if (db.tryOpen(file) != Database::OpenStatus::Ok) return {-1, -2, 0, 0};
    Settings s(db);
    Table t(db, "stat1gr");
    const auto cols = t.readIntegers({"pre", "pos"});
    std::int64_t highest = 0;
    for (const auto& c : cols)
        for (const auto v : c) highest = std::max(highest, v);
    return {s.integer("s1nstudent"), t.count(), s.integer("s1fullscore"), highest};
}

// The child of the kill test: changes the count and the full score on the fixture screen
// over and over, as fast as it can, until it is killed.
int keepChanging(int argc, char** argv) {
    QApplication app(argc, argv);
    Context ctx;
    ctx.folder = std::filesystem::path(argv[2]).parent_path();
    if (ctx.db.tryOpen(argv[2]) != Database::OpenStatus::Ok) return 3;
    setContext(&ctx);
    setFailureHandler([](const Failure&) { return FailureReply::Abandon; });
    setMessageResponder([](const MessageRequest&) { return QMessageBox::Ok; });
    EntryScreen screen(fixtureEntry());
    screen.show();
    QApplication::setActiveWindow(&screen);
    if (!QTest::qWaitForWindowActive(&screen)) return 4;
    for (bool first = true;; first = false) {
        define(screen, screen.countField(0), "10000");
        {
            Statement high(ctx.db, "UPDATE stat1gr SET pre=45, pos=45 WHERE _del=0");
            high.run();
        }
        define(screen, screen.fullScoreField(0), "40");
        define(screen, screen.fullScoreField(0), "50");
        define(screen, screen.countField(0), "5");
        if (first) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}

}  // namespace

class EntryScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;
    std::unique_ptr<EntryScreen> screen_;

    std::vector<std::int64_t> column(const std::string& field) {
        return Table(ctx_->db, "stat1gr").readIntegers({field})[0];
    }
    std::vector<std::int64_t> pre() { return column("pre"); }
    GridView* grid() { return screen_->grid(0); }
    QModelIndex cell(int row, int col) { return grid()->model()->index(row, col); }

    void open(std::int64_t fullScore = 50, const chain::Entry& entry = fixtureEntry()) {
        screen_.reset();
        Settings(ctx_->db).set("s1fullscore", fullScore);
        screen_ = std::make_unique<EntryScreen>(entry);
        screen_->show();
        QApplication::setActiveWindow(screen_.get());
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    }
    void define(txtdata* field, const QString& value) { ::define(*screen_, field, value); }
    // Puts the same score into the first rows of both columns.
    void setScores(int rows, std::int64_t v) {
        Table t(ctx_->db, "stat1gr");
        for (int r = 1; r <= rows; ++r) {
            t.set(r, "pre", Value{v});
            t.set(r, "pos", Value{v});
        }
        grid()->gridModel()->reload();
    }

private slots:
    void init() {
        ctx_ = std::make_unique<test::FreshProgram>();
        Settings(ctx_->db).set("s1nstudent", std::int64_t{30});
        Table(ctx_->db, "stat1gr").resize(30, "idno");
        open();
    }
    void cleanup() {
        screen_.reset();
        ctx_.reset();
    }

    void defineModeLocksTheRest() {
        txtdata* n = screen_->countField(0);
        QVERIFY(!n->isEnabled());
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        QVERIFY(screen_->defineMode());
        QVERIFY(n->isEnabled() && screen_->fullScoreField(0)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), n);
        QVERIFY(!grid()->isEnabled());
        // Esc (nothing typed) and the title-bar close do nothing now.
        QTest::keyClick(n, Qt::Key_Escape);
        QCloseEvent close;
        QApplication::sendEvent(screen_.get(), &close);
        QVERIFY(screen_->isVisible());
        QVERIFY(screen_->defineMode());
    }

    void countChangesResizeAndOutOfRangeIsPutBack() {
        txtdata* n = screen_->countField(0);
        define(n, "3");  // outside 5..10000
        QCOMPARE(n->text(), QStringLiteral("30"));
        QVERIFY(!screen_->defineMode());
        QCOMPARE(Table(ctx_->db, "stat1gr").count(), 30);

        Table(ctx_->db, "stat1gr").set(25, "pre", Value{std::int64_t{44}});
        define(n, "20");
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), 20);
        QCOMPARE(grid()->model()->rowCount(), 20);
        QCOMPARE(QApplication::focusWidget(), grid());
        define(n, "35");
        QCOMPARE(pre().size(), size_t(35));
        QCOMPARE(pre()[24], 44);  // came back as it was
        QCOMPARE(pre()[34], 0);
        define(n, "20");
        QTest::keyClick(screen_.get(), Qt::Key_Escape);  // closing packs
        QVERIFY(!screen_->isVisible());
        Table t(ctx_->db, "stat1gr");
        t.resize(30, "idno");
        QCOMPARE(t.integer(25, "pre"), 0);
    }

    void movingBetweenTheFieldsKeepsTheMode() {
        txtdata* n = screen_->countField(0);
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        QTest::keyClick(n, Qt::Key_Tab);  // unchanged, on to the full score
        QVERIFY(screen_->defineMode());
        QCOMPARE(QApplication::focusWidget(), screen_->fullScoreField(0));
        screen_->fullScoreField(0)->selectAll();
        type(screen_->fullScoreField(0), "45");
        Messages messages;
        QTest::keyClick(screen_->fullScoreField(0), Qt::Key_Tab);
        QVERIFY(!screen_->defineMode());
        QCOMPARE(Settings(ctx_->db).integer("s1fullscore"), 45);
    }

    // A value outside its range, left for the other field, is put back and ends the mode:
    // the grid has the focus, nothing was written, F7 enters the mode again.
    void outOfRangeForTheOtherFieldEndsTheMode_data() {
        QTest::addColumn<bool>("count");
        QTest::addColumn<QString>("typed");
        QTest::newRow("count 3") << true << "3";
        QTest::newRow("count erased") << true << "\b";
        QTest::newRow("full score 0") << false << "0";
    }
    void outOfRangeForTheOtherFieldEndsTheMode() {
        QFETCH(bool, count);
        QFETCH(QString, typed);
        setScores(30, 45);
        Messages messages;
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        txtdata* field = count ? screen_->countField(0) : screen_->fullScoreField(0);
        if (!count) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // unchanged, on
        QCOMPARE(QApplication::focusWidget(), field);
        field->selectAll();
        type(field, typed);
        QTest::keyClick(field, count ? Qt::Key_Tab : Qt::Key_Backtab);
        QVERIFY(!screen_->defineMode());
        QCOMPARE(screen_->countField(0)->text(), QStringLiteral("30"));
        QCOMPARE(screen_->fullScoreField(0)->text(), QStringLiteral("50"));
        QVERIFY(!screen_->countField(0)->isEnabled() && !screen_->fullScoreField(0)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), grid());
        QVERIFY(messages.seen.empty());
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), 30);
        QCOMPARE(Settings(ctx_->db).integer("s1fullscore"), 50);
        QCOMPARE(pre(), std::vector<std::int64_t>(30, 45));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
        QVERIFY(screen_->defineMode());
        QCOMPARE(QApplication::focusWidget(), screen_->countField(0));
    }

    void fullScoreChangeWarnsAndZeroesAbove() {
        Messages messages;
        Table t(ctx_->db, "stat1gr");
        t.set(1, "pre", Value{std::int64_t{45}});
        t.set(2, "pre", Value{std::int64_t{30}});
        t.set(3, "pos", Value{std::int64_t{42}});
        define(screen_->fullScoreField(0), "60");  // raising still warns
        QCOMPARE(messages.seen.size(), size_t(1));
        QCOMPARE(messages.seen[0].title, QStringLiteral("ปรับคะแนนที่มากกว่าคะแนนเต็ม"));
        QCOMPARE(messages.seen[0].text, QStringLiteral("รายการที่คะแนน มากกว่า คะแนนเต็ม จะถูกปรับเป็น ศูนย์"));
        QCOMPARE(pre()[0], 45);
        define(screen_->fullScoreField(0), "40");
        QCOMPARE(messages.seen.size(), size_t(2));
        QCOMPARE(Settings(ctx_->db).integer("s1fullscore"), 40);
        QCOMPARE(pre()[0], 0);
        QCOMPARE(pre()[1], 30);
        QCOMPARE(column("pos")[2], 0);
        define(screen_->fullScoreField(0), "40");  // unchanged: no warning
        QCOMPARE(messages.seen.size(), size_t(2));
    }

    // The zeroing of a new full score covers the rows hidden beyond N, under its warning;
    // a row recalled later comes back with what it then holds, and nothing else changes
    // a score.
    void hiddenRowsObeyTheFullScoreAndComeBackAsTheyAre() {
        define(screen_->countField(0), "10");
        Table t(ctx_->db, "stat1gr");
        for (int r = 1; r <= 10; ++r) {
            t.set(r, "pre", Value{std::int64_t{10 + r}});
            t.set(r, "pos", Value{std::int64_t{29 + r}});  // rows 8 to 10: 37 to 39
        }
        grid()->gridModel()->reload();
        auto everyRow = [&](const char* field) {
            std::vector<std::int64_t> all;
            Statement st(ctx_->db, std::string("SELECT ") + field + " FROM stat1gr ORDER BY _rec LIMIT 10");
            while (st.step()) all.push_back(st.integer(0));
            return all;
        };
        Messages messages;
        define(screen_->countField(0), "7");
        QVERIFY(messages.seen.empty());
        define(screen_->fullScoreField(0), "20");
        QCOMPARE(messages.seen.size(), size_t(1));
        QCOMPARE(messages.seen[0].title, QStringLiteral("ปรับคะแนนที่มากกว่าคะแนนเต็ม"));
        // The hidden rows were zeroed with the rest, under that one warning.
        const std::vector<std::int64_t> pre{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, pos{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(everyRow("pre"), pre);
        QCOMPARE(everyRow("pos"), pos);
        define(screen_->countField(0), "10");
        QCOMPARE(messages.seen.size(), size_t(1));
        QCOMPARE(everyRow("pre"), pre);
        QCOMPARE(everyRow("pos"), pos);
        QCOMPARE(grid()->model()->rowCount(), 10);
        QCOMPARE(cell(9, 1).data().toString(), QStringLiteral("20"));
    }

    // A key a define-values field cannot take is refused and changes nothing shown;
    // leaving judges what is shown by the field's rule (out of range: the value on entry).
    // No key spills into the next field.
    void typedDefineValues_data() {
        QTest::addColumn<bool>("count");
        QTest::addColumn<int>("digits");  // of the count field
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::int64_t>("stored");
        auto row = [](const char* name, bool count, int digits, const char* typed, const char* shown,
                      std::int64_t stored) {
            QTest::newRow(name) << count << digits << QString(typed) << QString(shown) << stored;
        };
        row("count 35", true, 5, "35", "35", 35);
        row("count 1e309", true, 5, "1e309", "1309", 1309);
        row("count -5", true, 5, "-5", "5", 5);
        row("count 99999999", true, 5, "99999999", "99999", 30);
        row("count 10000", true, 5, "10000", "10000", 10000);
        row("count 12a", true, 5, "12a", "12", 12);
        row("count 4", true, 5, "4", "4", 30);
        row("count minus erased", true, 5, "-\b25", "25", 25);
        row("two digits +1", true, 2, "+1", "1", 30);
        row("two digits a7b", true, 2, "a7b", "7", 7);
        row("two digits 253", true, 2, "253", "25", 25);
        row("full 1000", false, 5, "1000", "1000", 1000);
        row("full 10000", false, 5, "10000", "1000", 1000);
        row("full -5", false, 5, "-5", "5", 5);
        row("full 0", false, 5, "0", "0", 50);
        row("full 4x5", false, 5, "4x5", "45", 45);
    }
    void typedDefineValues() {
        QFETCH(bool, count);
        QFETCH(int, digits);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(std::int64_t, stored);
        chain::Entry entry = fixtureEntry();
        entry.counts[0].digits = digits;
        if (digits == 2) entry.counts[0].high = 99;
        open(50, entry);
        Messages messages;
        txtdata* field = count ? screen_->countField(0) : screen_->fullScoreField(0);
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        field->setFocus();
        field->selectAll();
        type(field, typed);
        QCOMPARE(field->text(), shown);
        QCOMPARE(QApplication::focusWidget(), field);  // still there: no auto-skip
        QCOMPARE(screen_->fullScoreField(0)->text(), count ? QStringLiteral("50") : shown);
        QTest::keyClick(field, Qt::Key_Return);
        screen_->findChild<QPushButton*>("Cd3")->setFocus();
        const char* setting = count ? "s1nstudent" : "s1fullscore";
        QCOMPARE(Settings(ctx_->db).integer(setting), stored);
        QCOMPARE(field->text(), QString::number(stored));
        QCOMPARE(screen_->fullScoreField(0)->text(), QString::number(count ? 50 : stored));
        QCOMPARE(Table(ctx_->db, "stat1gr").count(), count ? static_cast<int>(stored) : 30);
    }

    // A key the cell editor cannot take is refused and changes nothing shown; leaving the
    // cell judges what it shows by the column's rule: above the full score or below 0
    // becomes 0, what is no number leaves the cell as it was.
    void typedCells_data() {
        QTest::addColumn<std::int64_t>("full");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<std::int64_t>("stored");
        auto row = [](const char* name, std::int64_t full, const char* typed, const char* shown, std::int64_t stored) {
            QTest::newRow(name) << full << QString(typed) << QString(shown) << stored;
        };
        row("20: 150", 20, "150", "150", 0);
        row("20: 25", 20, "25", "25", 0);
        row("20: 20", 20, "20", "20", 20);
        row("20: 0", 20, "0", "0", 0);
        row("20: -1", 20, "-1", "1", 1);
        row("100: 1000", 100, "1000", "1000", 0);
        row("9: 10", 9, "10", "10", 0);
        row("1000: 1000", 1000, "1000", "1000", 1000);
        row("1000: 10000", 1000, "10000", "1000", 1000);
        row("50: 3x", 50, "3x", "3", 3);
        row("50: +1", 50, "+1", "1", 1);
        row("50: a8b", 50, "a8b", "8", 8);
        row("50: abc", 50, "abc", "7", 7);  // the cell as it was: the editor opened on it
        row("50: erased", 50, "1\b", "", 7);
    }
    void typedCells() {
        QFETCH(std::int64_t, full);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(std::int64_t, stored);
        open(full);
        setScores(1, 7);
        type(grid(), typed);
        auto* editor = qobject_cast<txtdata*>(QApplication::focusWidget());
        QVERIFY(editor && editor != screen_->countField(0));
        QCOMPARE(editor->text(), shown);
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(pre()[0], stored);
        QCOMPARE(column("pos")[0], 7);
        QCOMPARE(cell(0, 1).data().toString(), QString::number(stored));
        QCOMPARE(grid()->currentIndex(), cell(1, 1));
    }

    // Esc while a cell or field is being typed into leaves it as leaving does, then does
    // what it does on the screen: in a cell it stores and closes; in define-values mode,
    // where Esc closes nothing, the field is left and the screen stays open.
    void escLeavesWhatIsBeingTyped() {
        setScores(1, 4);
        Messages messages;
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        type(screen_->countField(0), "35");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(screen_->isVisible());
        QVERIFY(!screen_->defineMode());
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), 35);
        QCOMPARE(QApplication::focusWidget(), grid());

        QTest::keyClick(screen_.get(), Qt::Key_F7);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type(screen_->fullScoreField(0), "3");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(screen_->isVisible());
        QVERIFY(!screen_->defineMode());
        QCOMPARE(Settings(ctx_->db).integer("s1fullscore"), 3);
        QCOMPARE(messages.seen.size(), size_t(1));  // its warning
        QCOMPARE(pre()[0], 0);

        type(grid(), "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!screen_->isVisible());
        QCOMPARE(pre()[0], 2);
    }

    // Ready for typing on opening and whenever the grid takes the focus back: the current
    // cell is the first score cell of the current row, and a digit starts editing it.
    void gridIsReadyForTyping() {
        QCOMPARE(QApplication::focusWidget(), grid());
        QCOMPARE(grid()->currentIndex(), cell(0, 1));
        type(grid(), "7");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        type(grid(), "9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(pre()[0], 7);
        QCOMPARE(pre()[1], 9);

        // Tab goes along the row and on to the next one, past the number column.
        type(grid(), "5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type(grid(), "6");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(grid()->currentIndex(), cell(3, 1));
        QCOMPARE(pre()[2], 5);
        QCOMPARE(column("pos")[2], 6);

        // A click on the number column makes the row's first score cell current.
        grid()->setCurrentIndex(cell(5, 0));
        QCOMPARE(grid()->currentIndex(), cell(5, 1));

        // Back from a child screen, F4 pressed while a cell was being typed: the results
        // saw the typed score, and the grid is on the first score cell of its row.
        std::int64_t seen = -1;
        screen_->setResults([&](EntryScreen& s) {
            seen = Table(ctx_->db, "stat1gr").integer(9, "pos");
            Screen child(&s);
            child.setObjectName("ffix_2");
            whenShown("ffix_2", [](QWidget* w) { static_cast<Screen*>(w)->reject(); });
            s.openChild(child);
        });
        grid()->setCurrentIndex(cell(8, 2));
        type(grid(), "33");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QCOMPARE(seen, 33);
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
        QTRY_COMPARE(QApplication::focusWidget(), grid());
        QCOMPARE(grid()->currentIndex(), cell(8, 1));

        // After define-values mode, the grid has the focus on the row it was on.
        Messages messages;
        grid()->setCurrentIndex(cell(8, 2));
        define(screen_->fullScoreField(0), "45");
        QCOMPARE(QApplication::focusWidget(), grid());
        QCOMPARE(grid()->currentIndex(), cell(8, 1));

        // Back from the results opened with the focus on a button.
        screen_->findChild<QPushButton*>("Cd3")->setFocus();
        QTest::keyClick(screen_.get(), Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
        QTRY_COMPARE(QApplication::focusWidget(), grid());
        type(grid(), "8");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(pre()[8], 8);
    }

    // Pasted cells follow the typed rule; a trailing line break adds no line; what does
    // not fit and what is no whole number is said.
    void paste_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("pre");  // rows from `row` on
        QTest::addColumn<QList<qint64>>("pos");
        QTest::addColumn<QStringList>("saying");  // parts of the message, none: no message
        QTest::newRow("fills down, checked") << 27 << "12\r\n99\r\n8\r\n"
                                             << QList<qint64>{12, 0, 8} << QList<qint64>{7, 7, 7} << QStringList{};
        QTest::newRow("no number leaves the cell")
            << 0 << "\n\t\nabc\nสิบ\n1e309\n12.5\n-5\n 9 \n"
            << QList<qint64>{7, 7, 7, 7, 7, 7, 0, 9} << QList<qint64>{7, 7, 7, 7, 7, 7, 7, 7}
            << QStringList{"7 ช่องไม่ใช่จำนวนเต็ม", "แถวที่ 1 คอลัมน์ ก่อนเรียน, แถวที่ 2 คอลัมน์ ก่อนเรียน, แถวที่ 2 คอลัมน์ หลังเรียน"};
        QTest::newRow("two columns") << 3 << "1\t2\n3\t\n\t60" << QList<qint64>{1, 3, 7} << QList<qint64>{2, 7, 0}
                                     << QStringList{"แถวที่ 5 คอลัมน์ หลังเรียน, แถวที่ 6 คอลัมน์ ก่อนเรียน"};
        QTest::newRow("lines left out") << 27 << "1\n2\n3\n4\n5\n"
                                        << QList<qint64>{1, 2, 3} << QList<qint64>{7, 7, 7}
                                        << QStringList{"5 บรรทัด", "ไม่ได้วาง 2 บรรทัด", "จำนวนนักเรียน"};
        QTest::newRow("columns left out")
            << 0 << "1\t2\t3\t4" << QList<qint64>{1} << QList<qint64>{2} << QStringList{"4 คอลัมน์", "ไม่ได้วาง 2 คอลัมน์"};
    }
    void paste() {
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QList<qint64>, pre);
        QFETCH(QList<qint64>, pos);
        QFETCH(QStringList, saying);
        setScores(30, 7);
        Messages messages;
        grid()->setCurrentIndex(cell(row, 1));
        QApplication::clipboard()->setText(text);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        for (int i = 0; i < pre.size(); ++i) {
            QCOMPARE(this->pre()[static_cast<size_t>(row + i)], pre[i]);
            QCOMPARE(column("pos")[static_cast<size_t>(row + i)], pos[i]);
            QCOMPARE(cell(row + i, 1).data().toString(), QString::number(pre[i]));
        }
        QCOMPARE(Table(ctx_->db, "stat1gr").count(), 30);
        QCOMPARE(messages.seen.size(), saying.isEmpty() ? size_t(0) : size_t(1));
        for (const QString& part : saying)
            QVERIFY2(messages.seen[0].text.contains(part), qPrintable(messages.seen[0].text));
    }

    void aLongBlockFillsTheGridAndSaysHowManyLinesWereLeftOut() {
        QStringList lines;
        for (int i = 0; i < 20000; ++i) lines << QStringLiteral("%1\t%2").arg(i % 50).arg((i + 1) % 50);
        Messages messages;
        QApplication::clipboard()->setText(lines.join("\r\n") + "\r\n");
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pre()[29], 29);
        QCOMPARE(column("pos")[29], 30);
        QCOMPARE(Table(ctx_->db, "stat1gr").count(), 30);
        QCOMPARE(messages.seen.size(), size_t(1));
        QVERIFY(messages.seen[0].text.contains(QStringLiteral("20,000 บรรทัด")));
        QVERIFY(messages.seen[0].text.contains(QStringLiteral("ไม่ได้วาง 19,970 บรรทัด")));
    }

    // A block with a cell the table refuses is kept whole or not at all, whatever the
    // answer to the failure.
    void aFailedPasteKeepsNothing_data() {
        QTest::addColumn<bool>("retry");
        QTest::newRow("cancel") << false;
        QTest::newRow("retry") << true;
    }
    void aFailedPasteKeepsNothing() {
        QFETCH(bool, retry);
        setScores(30, 7);
        ctx_->db.exec(
            "CREATE TRIGGER refuse BEFORE UPDATE OF pre ON stat1gr WHEN NEW.pre=13 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        test::FailureScope failures(retry ? FailureReply::Continue : FailureReply::Abandon);
        Messages messages;
        QApplication::clipboard()->setText("11\n12\n13\n14\n");
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(failures.seen.size(), size_t(1));
        QCOMPARE(pre(), std::vector<std::int64_t>(30, 7));
        QCOMPARE(cell(0, 1).data().toString(), QStringLiteral("7"));
        QVERIFY(messages.seen.empty());
    }

    // A count or full-score change that fails half way keeps nothing: the settings field,
    // the table and what the field shows stay as they were.
    void aFailedChangeKeepsNothing_data() {
        QTest::addColumn<bool>("count");
        QTest::addColumn<bool>("retry");
        QTest::newRow("count, cancel") << true << false;
        QTest::newRow("count, retry") << true << true;
        QTest::newRow("full score, cancel") << false << false;
        QTest::newRow("full score, retry") << false << true;
    }
    void aFailedChangeKeepsNothing() {
        QFETCH(bool, count);
        QFETCH(bool, retry);
        setScores(30, 45);
        // The disk fills up while the table grows; the zeroing is refused by the table.
        ctx_->db.exec(count ? "PRAGMA max_page_count=1"
                            : "CREATE TRIGGER refuse BEFORE UPDATE OF pre ON stat1gr "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        Messages messages;
        {
            test::FailureScope failures(retry ? FailureReply::Continue : FailureReply::Abandon);
            txtdata* field = count ? screen_->countField(0) : screen_->fullScoreField(0);
            define(field, count ? "10000" : "40");
            QVERIFY(!failures.seen.empty());
            QCOMPARE(field->text(), QString::number(count ? 30 : 50));
            QCOMPARE(context()->dta.number(count ? 1 : 2), count ? 30.0 : 50.0);
        }
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), 30);
        QCOMPARE(Settings(ctx_->db).integer("s1fullscore"), 50);
        QCOMPARE(Table(ctx_->db, "stat1gr").count(), 30);
        QCOMPARE(grid()->model()->rowCount(), 30);
        QCOMPARE(pre(), std::vector<std::int64_t>(30, 45));
        QVERIFY(!screen_->defineMode());
    }

    // A program killed at any moment of count and full-score changes leaves a data set in
    // which the settings agree with the table.
    void aKilledChangeLeavesTheSettingsAndTheTableAgreeing() {
        setScores(30, 7);
        screen_.reset();
        const std::filesystem::path file = ctx_->db.file();
        ctx_->db.close();
        for (int delayMs : {0, 2, 5, 9, 14, 20, 30, 45}) {
            QProcess child;
            child.setProcessEnvironment([] {
                auto env = QProcessEnvironment::systemEnvironment();
                env.insert("QT_QPA_PLATFORM", "offscreen");
                return env;
            }());
            child.start(QCoreApplication::applicationFilePath(),
                        {"--keep-changing", QString::fromStdU16String(file.u16string())});
            QVERIFY(child.waitForStarted());
            QVERIFY2(child.waitForReadyRead(20000), "the child never got going");
            QTest::qWait(delayMs);
            child.kill();
            QVERIFY(child.waitForFinished());
            const Consistency c = readConsistency(file);
            QCOMPARE(c.rows, c.count);
            QVERIFY2(c.highest <= c.full,
                     qPrintable(
                         QStringLiteral("score %1 over full %2 after %3 ms").arg(c.highest).arg(c.full).arg(delayMs)));
        }
        QCOMPARE(ctx_->db.tryOpen(file), Database::OpenStatus::Ok);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--keep-changing") return keepChanging(argc, argv);
    QApplication app(argc, argv);
    EntryScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "entry_screen_test.moc"
