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

chain::Entry fixtureSpec() {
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
    g.columns = {chain::scoreColumn("ก่อนเรียน", "pre", 0), chain::scoreColumn("หลังเรียน", "pos", 0)};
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
    EntryScreen screen(fixtureSpec());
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

    void open(std::int64_t fullScore = 50) {
        screen_.reset();
        Settings(ctx_->db).set("s1fullscore", fullScore);
        screen_ = std::make_unique<EntryScreen>(fixtureSpec());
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
        // Esc and the title-bar close do nothing now.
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

        // A row hidden while the full score was lowered comes back within it; the rest
        // of it as it was.
        t.set(25, "pre", Value{std::int64_t{38}});
        t.set(25, "pos", Value{std::int64_t{30}});
        define(screen_->countField(0), "20");
        define(screen_->fullScoreField(0), "35");
        define(screen_->countField(0), "30");
        QCOMPARE(pre()[24], 0);
        QCOMPARE(column("pos")[24], 30);
    }

    // What is typed into a define-values field is the value, or the field's rule applies
    // (the value on entry): no key spills into the next field, no other number is made
    // of the digits that were taken.
    void typedDefineValues_data() {
        QTest::addColumn<bool>("count");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownWhileTyping");
        QTest::addColumn<std::int64_t>("stored");
        QTest::newRow("count 35") << true << "35"
                                  << "35" << std::int64_t{35};
        QTest::newRow("count 1e309") << true << "1e309"
                                     << "1309" << std::int64_t{30};
        QTest::newRow("count -5") << true << "-5"
                                  << "5" << std::int64_t{30};
        QTest::newRow("count 99999999") << true << "99999999"
                                        << "99999" << std::int64_t{30};
        QTest::newRow("count 10000") << true << "10000"
                                     << "10000" << std::int64_t{10000};
        QTest::newRow("count 12a") << true << "12a"
                                   << "12" << std::int64_t{30};
        QTest::newRow("count minus erased") << true << "-\b25"
                                            << "25" << std::int64_t{25};
        QTest::newRow("full 1000") << false << "1000"
                                   << "1000" << std::int64_t{1000};
        QTest::newRow("full 10000") << false << "10000"
                                    << "1000" << std::int64_t{50};
        QTest::newRow("full -5") << false << "-5"
                                 << "5" << std::int64_t{50};
        QTest::newRow("full 0") << false << "0"
                                << "0" << std::int64_t{50};
    }
    void typedDefineValues() {
        QFETCH(bool, count);
        QFETCH(QString, typed);
        QFETCH(QString, shownWhileTyping);
        QFETCH(std::int64_t, stored);
        Messages messages;
        txtdata* field = count ? screen_->countField(0) : screen_->fullScoreField(0);
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        field->setFocus();
        field->selectAll();
        type(field, typed);
        QCOMPARE(field->text(), shownWhileTyping);
        QCOMPARE(QApplication::focusWidget(), field);  // still there: no auto-skip
        QCOMPARE(screen_->fullScoreField(0)->text(), count ? QStringLiteral("50") : shownWhileTyping);
        QTest::keyClick(field, Qt::Key_Return);
        screen_->findChild<QPushButton*>("Cd3")->setFocus();
        const char* setting = count ? "s1nstudent" : "s1fullscore";
        QCOMPARE(Settings(ctx_->db).integer(setting), stored);
        QCOMPARE(field->text(), QString::number(stored));
        QCOMPARE(screen_->fullScoreField(0)->text(), QString::number(count ? 50 : stored));
        QCOMPARE(Table(ctx_->db, "stat1gr").count(), count ? static_cast<int>(stored) : 30);
    }

    // A cell takes every digit the field holds, then the column's rule: above the full
    // score or below 0 becomes 0; what is no number leaves the cell as it was.
    void typedCells_data() {
        QTest::addColumn<std::int64_t>("full");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::int64_t>("stored");
        QTest::newRow("20: 150") << std::int64_t{20} << "150" << std::int64_t{0};
        QTest::newRow("20: 25") << std::int64_t{20} << "25" << std::int64_t{0};
        QTest::newRow("20: 20") << std::int64_t{20} << "20" << std::int64_t{20};
        QTest::newRow("20: 0") << std::int64_t{20} << "0" << std::int64_t{0};
        QTest::newRow("20: -1") << std::int64_t{20} << "-1" << std::int64_t{0};
        QTest::newRow("100: 1000") << std::int64_t{100} << "1000" << std::int64_t{0};
        QTest::newRow("9: 10") << std::int64_t{9} << "10" << std::int64_t{0};
        QTest::newRow("50: -5") << std::int64_t{50} << "-5" << std::int64_t{0};
        QTest::newRow("1000: 1000") << std::int64_t{1000} << "1000" << std::int64_t{1000};
        QTest::newRow("1000: 10000") << std::int64_t{1000} << "10000" << std::int64_t{0};
        QTest::newRow("50: abc") << std::int64_t{50} << "abc" << std::int64_t{7};
        QTest::newRow("50: 12a") << std::int64_t{50} << "12a" << std::int64_t{7};
        QTest::newRow("50: erased") << std::int64_t{50} << "1\b" << std::int64_t{7};
        QTest::newRow("50: minus erased") << std::int64_t{50} << "-\b9" << std::int64_t{9};
    }
    void typedCells() {
        QFETCH(std::int64_t, full);
        QFETCH(QString, typed);
        QFETCH(std::int64_t, stored);
        open(full);
        setScores(1, 7);
        type(grid(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(pre()[0], stored);
        QCOMPARE(column("pos")[0], 7);
        QCOMPARE(cell(0, 1).data().toString(), QString::number(stored));
        QCOMPARE(grid()->currentIndex(), cell(1, 1));
    }

    // Esc while typing into a cell takes the typing back and keeps the screen open; the
    // next Esc closes it.
    void escWhileTypingKeepsTheCellAsItWas() {
        setScores(1, 4);
        type(grid(), "9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(screen_->isVisible());
        QCOMPARE(pre()[0], 4);
        QCOMPARE(cell(0, 1).data().toString(), QStringLiteral("4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!screen_->isVisible());
        QCOMPARE(pre()[0], 4);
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
            << QStringList{"7 ช่องไม่ใช่จำนวนเต็ม",
                           "แถวที่ 1 คอลัมน์ ก่อนเรียน, แถวที่ 2 คอลัมน์ ก่อนเรียน, แถวที่ 2 คอลัมน์ หลังเรียน"};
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
