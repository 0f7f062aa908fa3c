// The data grid through a real entry screen, the IOC one: its text column, its read-only
// item number and the experts 4 and 5 that a setting hides make every kind of column a
// grid has. Keys are pressed and blocks pasted as a teacher does.
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "data/settings.h"
#include "data/table.h"
#include "framework/entry_screen.h"
#include "methods/validity_reliability/ioc.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;

namespace {

// The IOC grid's model columns: objective, item, IOC of experts 1 to 5, IOA of 1 to 5.
constexpr int kObjective = 0, kIoc1 = 2, kIoa1 = 7;
const char* const kRatings[] = {"ioc1", "ioc2", "ioc3", "ioc4", "ioc5", "ioa1", "ioa2", "ioa3", "ioa4", "ioa5"};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

}  // namespace

Q_DECLARE_METATYPE(Key)

class GridTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;
    std::unique_ptr<EntryScreen> screen_;

    // Five items; experts 4 and 5 hold ratings of their own, which a hidden column keeps.
    void open(int experts) {
        screen_.reset();
        Settings s(ctx_->db);
        s.set("itemiocioa", 5);
        s.set("niocioa", experts);
        Table t(ctx_->db, "iocioa");
        t.resize(0, "item");
        t.pack();
        t.resize(5, "item", chain::newRowValues(iocChain().entry.grids[0]));
        for (int r = 1; r <= 5; ++r) {
            t.set(r, "object", Value{std::string("จุดประสงค์ ") + std::to_string(r)});
            t.set(r, "ioc4", Value{std::int64_t{1}});
            t.set(r, "ioc5", Value{std::int64_t{-1}});
            t.set(r, "ioa4", Value{std::int64_t{2}});
            t.set(r, "ioa5", Value{std::int64_t{3}});
        }
        screen_ = std::make_unique<EntryScreen>(iocChain().entry);
        screen_->show();
        QApplication::setActiveWindow(screen_.get());
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    }
    GridView* grid() { return screen_->grid(0); }
    QModelIndex cell(int row, int column) { return grid()->model()->index(row, column); }
    QList<qint64> ratings(int row) {
        QList<qint64> out;
        Table t(ctx_->db, "iocioa");
        for (const char* f : kRatings) out << t.integer(row + 1, f);
        return out;
    }
    std::string objective(int row) { return Table(ctx_->db, "iocioa").text(row + 1, "object"); }
    // Ctrl+V of `text` at a cell; answers the message said, if any.
    QString paste(int row, int column, const QString& text) {
        Messages messages;
        grid()->setFocus();
        grid()->setCurrentIndex(cell(row, column));
        QApplication::clipboard()->setText(text);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        return messages.seen.empty() ? QString() : messages.seen.back().text;
    }
    QWidget* focus() { return QApplication::focusWidget(); }
    // A cell's editor has the keyboard.
    bool editing() { return qobject_cast<QLineEdit*>(focus()) && grid()->isAncestorOf(focus()); }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() {
        screen_.reset();
        ctx_.reset();
    }

    // A block fills the columns shown, in the order shown; a column hidden by the number
    // of experts takes nothing and keeps its ratings.
    void pasteFillsTheShownColumns_data() {
        QTest::addColumn<int>("experts");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QList<qint64>>("stored");  // IOC 1..5, IOA 1..5 of item 1
        QTest::addColumn<QString>("saying");
        QTest::newRow("three experts") << 3 << kIoc1 << "1\t0\t-1\t2\t3\t4"
                                       << QList<qint64>{1, 0, -1, 1, -1, 2, 3, 4, 2, 3} << QString();
        QTest::newRow("five experts") << 5 << kIoc1 << "1\t0\t-1\t0\t1\t2\t3\t4\t5\t1"
                                      << QList<qint64>{1, 0, -1, 0, 1, 2, 3, 4, 5, 1} << QString();
        QTest::newRow("from the objective, over the item number")
            << 3 << kObjective << "ทดสอบ\t9\t1\t1\t1\t5\t4\t3" << QList<qint64>{1, 1, 1, 1, -1, 5, 4, 3, 2, 3}
            << QString();
        QTest::newRow("more columns than shown")
            << 3 << kIoc1 << "1\t1\t1\t1\t1\t1\t1\t1" << QList<qint64>{1, 1, 1, 1, -1, 1, 1, 1, 2, 3}
            << QStringLiteral("ข้อมูลที่วางมี 8 คอลัมน์ ตารางรับได้ 6 คอลัมน์ จึงไม่ได้วาง 2 คอลัมน์ทางขวา");
    }
    void pasteFillsTheShownColumns() {
        QFETCH(int, experts);
        QFETCH(int, column);
        QFETCH(QString, block);
        QFETCH(QList<qint64>, stored);
        QFETCH(QString, saying);
        open(experts);
        QCOMPARE(paste(0, column, block), saying);
        QCOMPARE(ratings(0), stored);
        for (int i = 0; i < 10; ++i)  // the grid shows what is stored
            QCOMPARE(cell(0, kIoc1 + i).data().toLongLong(), stored[i]);
        QCOMPARE(ratings(1), (QList<qint64>{0, 0, 0, 1, -1, 5, 5, 5, 2, 3}));
    }

    // While a cell is typed into, a key that moves leaves it as a click elsewhere would:
    // the cell is stored, and the next one is current, ready for typing.
    void typingAlongARow() {
        open(3);
        grid()->setCurrentIndex(cell(0, kIoc1));
        for (int i = 0; i < 4; ++i) {
            QTest::keyClicks(focus(), "1");
            QTest::keyClick(focus(), Qt::Key_Right);
        }
        QCOMPARE(ratings(0), (QList<qint64>{1, 1, 1, 1, -1, 1, 5, 5, 2, 3}));
        QCOMPARE(grid()->currentIndex(), cell(0, kIoa1 + 1));
        QVERIFY(!editing());
    }

    // Tab, Shift+Tab, the arrows and Enter go from every editable cell to the next one,
    // over the read-only item number and the hidden experts, typed into first or not.
    void keysThatMove_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("typing");  // "1" typed into the cell first
        QTest::addColumn<Key>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        const int ioa3 = kIoa1 + 2;
        for (bool typing : {false, true}) {
            const char* t = typing ? "typing, " : "";
            auto row = [&](const char* name) { return &QTest::newRow(qPrintable(QString(t) + name)); };
            *row("objective, Right") << 1 << kObjective << typing << Key{Qt::Key_Right} << 1 << kIoc1;
            *row("objective, Tab") << 1 << kObjective << typing << Key{Qt::Key_Tab} << 1 << kIoc1;
            *row("objective, Left") << 1 << kObjective << typing << Key{Qt::Key_Left} << 1 << kObjective;
            *row("objective, Shift+Tab") << 1 << kObjective << typing << Key{Qt::Key_Backtab, Qt::ShiftModifier} << 0
                                         << ioa3;
            *row("objective, Down") << 1 << kObjective << typing << Key{Qt::Key_Down} << 2 << kObjective;
            *row("IOC 1, Left") << 1 << kIoc1 << typing << Key{Qt::Key_Left} << 1 << kObjective;
            *row("IOC 3, Right") << 1 << kIoc1 + 2 << typing << Key{Qt::Key_Right} << 1 << kIoa1;
            *row("IOA 1, Shift+Tab") << 1 << kIoa1 << typing << Key{Qt::Key_Backtab, Qt::ShiftModifier} << 1
                                     << kIoc1 + 2;
            *row("IOA 3, Tab") << 1 << ioa3 << typing << Key{Qt::Key_Tab} << 2 << kObjective;
            *row("IOA 3, Right") << 1 << ioa3 << typing << Key{Qt::Key_Right} << 1 << ioa3;
            *row("IOC 2, Up") << 1 << kIoc1 + 1 << typing << Key{Qt::Key_Up} << 0 << kIoc1 + 1;
            *row("IOC 2, Down") << 1 << kIoc1 + 1 << typing << Key{Qt::Key_Down} << 2 << kIoc1 + 1;
            *row("IOC 2, Enter") << 1 << kIoc1 + 1 << typing << Key{Qt::Key_Return} << 2 << kIoc1 + 1;
            *row("IOC 2, last row, Down") << 4 << kIoc1 + 1 << typing << Key{Qt::Key_Down} << 4 << kIoc1 + 1;
        }
    }
    void keysThatMove() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, typing);
        QFETCH(Key, key);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        open(3);
        grid()->setFocus();
        grid()->setCurrentIndex(cell(row, column));
        if (typing) {
            QTest::keyClicks(focus(), "1");
            QVERIFY(editing());
        }
        QTest::keyClick(focus(), key.key, key.modifiers);
        QVERIFY(!editing());
        QCOMPARE(focus(), grid());
        QCOMPARE(grid()->currentIndex(), cell(toRow, toColumn));
        // What was typed is stored; a text cell took it after its text.
        const QString before = column == kObjective ? QStringLiteral("จุดประสงค์ %1").arg(row + 1)
                               : column < kIoa1     ? QStringLiteral("0")
                                                    : QStringLiteral("5");
        const QString after = column == kObjective ? before + "1" : QStringLiteral("1");
        QCOMPARE(cell(row, column).data().toString(), typing ? after : before);
        const std::string field = iocChain().entry.grids[0].columns[static_cast<size_t>(column)].field;
        const Value stored = Table(ctx_->db, "iocioa").get(row + 1, field);
        const QString storedText = std::holds_alternative<std::string>(stored)
                                       ? QString::fromStdString(std::get<std::string>(stored))
                                       : QString::number(std::get<std::int64_t>(stored));
        QCOMPARE(storedText, typing ? after : before);
    }

    // A stray key in a text cell adds to its text instead of wiping it; F2 edits any cell
    // in place, the caret at the end, and Left and Right then move in the text; F2 while
    // typing does the same.
    void textCellsAndF2() {
        open(3);
        grid()->setFocus();
        grid()->setCurrentIndex(cell(0, kObjective));
        QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QStringLiteral("ก"), Qt::NoModifier);
        auto* editor = qobject_cast<QLineEdit*>(focus());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("จุดประสงค์ 1ก"));
        QCOMPARE(editor->cursorPosition(), editor->text().size());
        // F2 while typing: the arrows now move in the text.
        QTest::keyClick(editor, Qt::Key_F2);
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QVERIFY(editing());
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(objective(0), std::string("จุดประสงค์ ก"));

        // F2 on a text cell: Left moves the caret, what is typed goes in before the last
        // character, Right stays in the cell.
        grid()->setCurrentIndex(cell(1, kObjective));
        QTest::keyClick(grid(), Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(focus());
        QVERIFY(editor);
        QVERIFY(!editor->hasSelectedText());
        QTest::keyClick(editor, Qt::Key_Left);
        QTest::keyClicks(editor, "x");
        QTest::keyClick(editor, Qt::Key_Right);
        QVERIFY(editing());
        QTest::keyClick(editor, Qt::Key_Tab);
        QCOMPARE(objective(1), std::string("จุดประสงค์ x2"));
        QCOMPARE(grid()->currentIndex(), cell(1, kIoc1));

        // F2 on a number cell keeps its digits: Backspace and a digit make 4 of 5.
        grid()->setCurrentIndex(cell(2, kIoa1));
        QTest::keyClick(grid(), Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(focus());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("5"));
        QVERIFY(!editor->hasSelectedText());
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, "4");
        QTest::keyClick(editor, Qt::Key_Down);
        QCOMPARE(ratings(2)[5], 4);
        QCOMPARE(grid()->currentIndex(), cell(3, kIoa1));

        // Typing into a number cell replaces what it holds.
        QTest::keyClicks(grid(), "2");
        QTest::keyClick(focus(), Qt::Key_Return);
        QCOMPARE(ratings(3)[5], 2);
    }

    // The cells a block holds that are no whole number are not written and are said,
    // the first few by row and column with the count; a first line of headings is skipped
    // and said; a block of texts for the text column keeps its first line.
    void pasteSaysWhatWasNotTaken_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QList<qint64>>("item1");  // IOC 1..3 and IOA 1..3 of items 1 and 2
        QTest::addColumn<QList<qint64>>("item2");
        QTest::addColumn<QString>("objective1");
        QTest::addColumn<QStringList>("saying");  // parts of the message; none: no message
        const QList<qint64> fresh{0, 0, 0, 5, 5, 5};
        QTest::newRow("a decimal and a blank")
            << kIoc1 << "1\t12.5\t1\n\t-1\t1" << QList<qint64>{1, 0, 1, 5, 5, 5} << QList<qint64>{0, -1, 1, 5, 5, 5}
            << "จุดประสงค์ 1"
            << QStringList{"ข้อมูลที่วาง 2 ช่องไม่ใช่จำนวนเต็ม",
                           "แถวที่ 1 คอลัมน์ IOC ความเห็นผู้เชี่ยวชาญคนที่ 2, แถวที่ 2 คอลัมน์ IOC ความเห็นผู้เชี่ยวชาญคนที่ 1\n"};
        QTest::newRow("many, the first five listed")
            << kIoa1 << "x1\t1\n2\t1\n1.5\t\n\t\n\t" << QList<qint64>{0, 0, 0, 5, 1, 5}
            << QList<qint64>{0, 0, 0, 2, 1, 5} << "จุดประสงค์ 1"
            << QStringList{"ข้อมูลที่วาง 7 ช่อง", "แถวที่ 1 คอลัมน์ IOA ความเห็นผู้เชี่ยวชาญคนที่ 1, แถวที่ 3 คอลัมน์ IOA",
                           "แถวที่ 4 คอลัมน์ IOA ความเห็นผู้เชี่ยวชาญคนที่ 2 และอีก 2 ช่อง"};
        QTest::newRow("a line of headings")
            << kObjective << "จุดประสงค์\tข้อที่\tIOC1\tIOC2\tIOC3\nรู้\t1\t1\t0\t1\nเข้าใจ\t2\t-1\t1\t0"
            << QList<qint64>{1, 0, 1, 5, 5, 5} << QList<qint64>{-1, 1, 0, 5, 5, 5} << "รู้"
            << QStringList{"บรรทัดแรกของข้อมูลที่วางเป็นหัวตาราง", "วางตั้งแต่บรรทัดที่ 2 ลงในแถวที่ 1"};
        QTest::newRow("only headings") << kIoc1 << "ก\tข\n"
                                       << fresh << fresh << "จุดประสงค์ 1" << QStringList{"หัวตาราง", "ไม่มีบรรทัดอื่นให้วาง"};
        QTest::newRow("objectives only") << kObjective << "บอกความหมาย\nอธิบาย" << fresh << fresh << "บอกความหมาย"
                                         << QStringList{};
        QTest::newRow("a number heads the line") << kIoc1 << "1\tข\n"
                                                 << QList<qint64>{1, 0, 0, 5, 5, 5} << fresh << "จุดประสงค์ 1"
                                                 << QStringList{"แถวที่ 1 คอลัมน์ IOC ความเห็นผู้เชี่ยวชาญคนที่ 2"};
    }
    void pasteSaysWhatWasNotTaken() {
        QFETCH(int, column);
        QFETCH(QString, block);
        QFETCH(QList<qint64>, item1);
        QFETCH(QList<qint64>, item2);
        QFETCH(QString, objective1);
        QFETCH(QStringList, saying);
        open(3);
        const QString said = paste(0, column, block);
        for (int i : {0, 1}) {
            const QList<qint64> r = ratings(i);
            QCOMPARE((QList<qint64>{r[0], r[1], r[2], r[5], r[6], r[7]}), i == 0 ? item1 : item2);
        }
        QCOMPARE(QString::fromStdString(objective(0)), objective1);
        QCOMPARE(cell(0, kObjective).data().toString(), objective1);
        QCOMPARE(said.isEmpty(), saying.isEmpty());
        for (const QString& part : saying) QVERIFY2(said.contains(part), qPrintable(said));
    }

    // A cell not taken keeps what its row holds (here what an earlier block put there),
    // also beside cells taken in the same line.
    void aCellNotTakenKeepsWhatItHolds() {
        open(3);
        QCOMPARE(paste(3, kIoc1, "-1\t-1\t-1"), QString());
        QVERIFY(!paste(2, kIoc1, "1\t\t1\n\t0\t").isEmpty());
        QCOMPARE(ratings(2).mid(0, 3), (QList<qint64>{1, 0, 1}));
        QCOMPARE(ratings(3).mid(0, 3), (QList<qint64>{-1, 0, -1}));
        for (int c = 0; c < 3; ++c) QCOMPARE(cell(3, kIoc1 + c).data().toLongLong(), ratings(3)[c]);
    }
};

QTEST_MAIN(GridTest)
#include "grid_test.moc"
