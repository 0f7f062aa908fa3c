// The entry-screen mechanism, on a small fixture chain over the KR-21 table.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QTemporaryDir>
#include <QTest>

#include "framework/context.h"
#include "support/ui.h"
#include "framework/platform.h"
#include "data/dataset.h"
#include "data/settings.h"
#include "framework/entry_screen.h"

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
    s.tables = {"statistic", "prtemp1", "kr21"};
    s.counts = {{"Txtdata1", "จำนวนนักเรียน", "กำหนดได้ 5-10000 คน", "nkr21", 5, 10000, 5, 1}};
    s.fullScores = {{"Txtdata2", "คน  คะแนนเต็ม", "กำหนดได้ 1-1000 คะแนน", "skr21", 1, 1000, 4, 2}};
    chain::Grid g;
    g.table = "kr21";
    g.columns = {chain::scoreColumn("คะแนน", "score", 0)};
    s.grids = {g};
    return s;
}

}  // namespace

class EntryScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;
    std::unique_ptr<EntryScreen> screen_;

    std::vector<std::int64_t> scores() {
        return Table(ctx_->db, "kr21").readIntegers({"score"})[0];
    }
    // Types into the current cell (the first key opens the editor) and leaves it.
    void typeCell(GridView* g, const QString& text) {
        QTest::keyClicks(g, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    void type(QWidget* w, const QString& text) {
        QTest::keyClicks(w, text);
    }
    // Sets a define-values field the way a user does: F7, into the field, type, leave it
    // for the define button.
    void define(txtdata* field, const QString& value) {
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        field->setFocus();
        field->selectAll();
        type(field, value);
        screen_->findChild<QPushButton*>("Cd3")->setFocus();
    }

private slots:
    void init() {
        ctx_ = std::make_unique<test::FreshProgram>();
        Settings(ctx_->db).set("nkr21", std::int64_t{30});
        Settings(ctx_->db).set("skr21", std::int64_t{50});
        Table(ctx_->db, "kr21").resize(30, "idno");
        screen_ = std::make_unique<EntryScreen>(fixtureSpec());
        screen_->show();
        QApplication::setActiveWindow(screen_.get());
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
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
        QVERIFY(!screen_->grid(0)->isEnabled());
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
        QCOMPARE(Table(ctx_->db, "kr21").count(), 30);

        Table(ctx_->db, "kr21").set(25, "score", Value{std::int64_t{44}});
        define(n, "20");
        QCOMPARE(Settings(ctx_->db).integer("nkr21"), 20);
        QCOMPARE(screen_->grid(0)->model()->rowCount(), 20);
        QCOMPARE(QApplication::focusWidget(), screen_->grid(0));
        define(n, "35");
        QCOMPARE(scores().size(), size_t(35));
        QCOMPARE(scores()[24], 44);  // came back as it was
        QCOMPARE(scores()[34], 0);
        define(n, "20");
        QTest::keyClick(screen_.get(), Qt::Key_Escape);  // closing packs
        QVERIFY(!screen_->isVisible());
        Table t(ctx_->db, "kr21");
        t.resize(30, "idno");
        QCOMPARE(t.integer(25, "score"), 0);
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
        QCOMPARE(Settings(ctx_->db).integer("skr21"), 45);
    }

    void fullScoreChangeWarnsAndZeroesAbove() {
        Messages messages;
        Table t(ctx_->db, "kr21");
        t.set(1, "score", Value{std::int64_t{45}});
        t.set(2, "score", Value{std::int64_t{30}});
        define(screen_->fullScoreField(0), "60");  // raising still warns
        QCOMPARE(messages.seen.size(), size_t(1));
        QCOMPARE(messages.seen[0].title, QStringLiteral("ปรับคะแนนที่มากกว่าคะแนนเต็ม"));
        QCOMPARE(messages.seen[0].text, QStringLiteral("รายการที่คะแนน มากกว่า คะแนนเต็ม จะถูกปรับเป็น ศูนย์"));
        QCOMPARE(scores()[0], 45);
        define(screen_->fullScoreField(0), "40");
        QCOMPARE(messages.seen.size(), size_t(2));
        QCOMPARE(Settings(ctx_->db).integer("skr21"), 40);
        QCOMPARE(scores()[0], 0);
        QCOMPARE(scores()[1], 30);
        define(screen_->fullScoreField(0), "40");  // unchanged: no warning
        QCOMPARE(messages.seen.size(), size_t(2));
    }

    void gridCellsAreCheckedAndStoredWhenLeft() {
        GridView* g = screen_->grid(0);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(0, 1));
        typeCell(g, "77");  // above the full score of 50
        QCOMPARE(scores()[0], 0);
        typeCell(g, "42");
        QCOMPARE(scores()[1], 42);
        QCOMPARE(g->model()->flags(g->model()->index(0, 0)) & Qt::ItemIsEditable, Qt::ItemFlags());
    }

    void pasteFillsDownFromTheCurrentCell() {
        GridView* g = screen_->grid(0);
        g->setFocus();
        g->setCurrentIndex(g->model()->index(27, 1));
        QApplication::clipboard()->setText("12\r\n99\r\n7\r\n8\r\n9\r\n");
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        const auto s = scores();
        QCOMPARE(s.size(), size_t(30));
        QCOMPARE(s[27], 12);
        QCOMPARE(s[28], 0);  // above the full score
        QCOMPARE(s[29], 7);  // rows beyond the grid are left out
    }
};

QTEST_MAIN(EntryScreenTest)
#include "entry_screen_test.moc"
