// Opening a data file into an entry screen's grid, through the real screens: F3 or
// Ctrl+O, the picker answered with a path, the preview `fopenfile`, the grid's own rule,
// and the table read back. Two chains of different shapes: the single-group scores, and
// IOC with its text column, its number column among the columns and, with three experts,
// its hidden columns.
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "data/settings.h"
#include "framework/entry_screen.h"
#include "framework/file_import.h"
#include "methods/experimental/single_group.h"
#include "methods/validity_reliability/ioc.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;

using Ints = std::vector<std::int64_t>;
using Step = std::function<void(QWidget*)>;
// QTest::addColumn and QFETCH pass values through Qt's metatype system, so both aliases need
// registering before a test column can hold them. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Ints)
Q_DECLARE_METATYPE(Step)

namespace {

// QUELT_TEST_FILES has to be a string literal, since the preprocessor joins it to "/" inside
// QStringLiteral.
QString fixture(const QString& name) { return QStringLiteral(QUELT_TEST_FILES "/") + name; }

// Runs `step` on the screen named `name` as soon as it shows (the file is read first,
// beside its progress bar), then closes it if the step left it open.
void onceShown(const QString& name, const Step& step) {
    // The timer lives on the heap because this function returns before the screen shows. It frees
    // itself on both ways out: the screen found, or the deadline passed.
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(20000);
    // Everything is captured by value, as the arguments and the deadline are gone when the timer
    // fires. A step that itself captures references still needs its own locals alive until it has
    // run.
    QObject::connect(poll, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) {
                // Stopped before the step runs: a step may spin the event loop, as chooseColumn
                // does with qWait, and a live timer would then start the same step again.
                // deleteLater keeps this lambda's copies alive until control is back in the event
                // loop.
                poll->deleteLater();
                poll->stop();
                step(w);
                // A failed QVERIFY leaves just the step, so this line still closes the screen.
                // thePreviewNamesTheColumnsLeft relies on it too: its step reads a label and sends
                // no key.
                if (w->isVisible()) static_cast<QDialog*>(w)->reject();
                return;
            }
        if (!deadline.hasExpired()) return;
        poll->deleteLater();
        poll->stop();
        // QFAIL returns from the lambda, so it comes after the timer has been stopped; otherwise
        // the failure would be reported again at each tick.
        QFAIL(qPrintable("screen not shown: " + name));
    });
    poll->start(5);
}

// OK on the preview, after `choose`.
Step accepting(const std::function<void(FileOpenScreen*)>& choose = {}) {
    // An empty `choose` tests false and the preview is accepted with the choices it opened with.
    return [choose](QWidget* w) {
        auto* s = qobject_cast<FileOpenScreen*>(w);
        QVERIFY(s);
        if (choose) choose(s);
        QTest::keyClick(s, Qt::Key_F8);
    };
}

void untick(FileOpenScreen* s, const char* name) { s->findChild<QCheckBox*>(name)->setChecked(false); }

// The preview's choice of file column for the grid's j-th column that takes one.
void chooseColumn(FileOpenScreen* s, int j, int fileColumn) {
    // j counts from 1 over the columns that take a file column: for the single-group scores 1 is
    // the pre-test and 2 the post-test.
    auto* box = s->findChild<QComboBox*>(QStringLiteral("Cbcolumn%1").arg(j));
    QVERIFY(box);
    // The entry is found by its data, not by its place in the list. The data is the file's column
    // from 0, so 1 is column B, and -1 is the entry that takes nothing.
    box->setCurrentIndex(box->findData(fileColumn));
    QTest::qWait(1);  // the preview is filled again after the box's own signal
}

}  // namespace

// Each test row gets its own FreshProgram, fills settings and tables, builds the entry screen from
// its chain and drives it through open(). The checks then read the database directly, so they show
// what was stored and not just what the grid displays.
class FileImportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // readIntegers answers with one list for each field asked for; one field is asked, so its list
    // is at [0].
    Ints column(const std::string& table, const std::string& field) {
        return Table(ctx_->db, table).readIntegers({field})[0];
    }
    // A cell that holds no text becomes a null QString instead of being skipped, so positions in
    // the list still match the rows.
    QStringList texts(const std::string& table, const std::string& field) {
        QStringList out;
        for (const auto& row : Table(ctx_->db, table).readAll({field}))
            out << (std::holds_alternative<std::string>(row[0]) ? QString::fromStdString(std::get<std::string>(row[0]))
                                                                : QString());
        return out;
    }

    // Ten students, each score 1, the full score 30.
    void tenStudents() {
        // The 1 marks an untouched cell: no score taken from the files in these tests is 1, so a 1
        // read back afterwards means that the old value was kept.
        test::setPrePost(ctx_->db, "stat1gr", std::vector<std::pair<int, int>>(10, {1, 1}));
        Settings(ctx_->db).set("s1nstudent", std::int64_t{10});
        Settings(ctx_->db).set("s1fullscore", std::int64_t{30});
    }

    // Opens `file` on the entry screen with `key`, the preview doing `step`.
    void open(EntryScreen& entry, const QString& file, const Step& step, bool ctrlO = false) {
        // The picker is called after this line, from inside the screen, so it holds its own copy
        // of the path.
        setDataFilePicker([file](const QString&) { return file; });
        entry.show();
        // Qt delivers shortcuts to the active window, so the key has to wait until the entry
        // screen is active.
        QApplication::setActiveWindow(&entry);
        QVERIFY(QTest::qWaitForWindowActive(&entry));
        // The watch is set before the key is sent, because the callers check the results as soon
        // as open() returns. An empty step sets no watch, for files that should bring up no
        // preview.
        if (step) onceShown("fopenfile", step);
        if (ctrlO) QTest::keyClick(&entry, Qt::Key_O, Qt::ControlModifier);
        else QTest::keyClick(&entry, Qt::Key_F3);
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() {
        // The picker is set by a free function and outlasts the test's own objects. Some pickers
        // refer to a test's locals, so it is dropped after each row.
        setDataFilePicker({});
        ctx_.reset();
    }

    void scoresComeInByTheGridsRule_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("ctrlO");
        QTest::addColumn<Ints>("pre");
        QTest::addColumn<Ints>("pos");
        QTest::addColumn<QString>("notTaken");
        // 9.5 and the empty cell keep the 1 they had; 31 is above the full score: 0.
        const Ints pre{12, 7, 20, 1, 0, 1}, pos{18, 15, 25, 14, 16, 19};
        // The two cells are those that keep their 1 in `pre`: the fourth and the sixth. The fifth,
        // 31 turned to 0, counts as imported and is not named here.
        const QString cells =
            "ข้อมูลในไฟล์ 2 ช่องไม่ใช่จำนวนเต็ม (ว่าง มีทศนิยม หรือเป็นตัวหนังสือ) จึงไม่ได้นำเข้า "
            "ช่องเหล่านี้ในตารางยังเป็นค่าเดิม: แถวที่ 4 คอลัมน์ คะแนนก่อนเรียน, แถวที่ 6 คอลัมน์ คะแนนก่อนเรียน";
        QTest::newRow("csv, F3") << fixture("scores.csv") << false << pre << pos << cells;
        QTest::newRow("xlsx, Ctrl+O") << fixture("scores.xlsx") << true << pre << pos << cells;
        QTest::newRow("ods, F3") << fixture("scores.ods") << false << pre << pos << cells;
        // These are the numbers excel_written.c puts into excel_sheets.xlsx. The pre-test there is
        // a formula such as =12+0 with 12 stored beside it, so that row also needs stored formula
        // values to be read.
        const Ints pre5{12, 7, 20, 9, 11}, pos5{18, 15, 25, 14, 16};
        // The post-test before the pre-test, on the second of three sheets: by heading.
        QTest::newRow("xlsx by Excel's format") << fixture("excel_sheets.xlsx") << false << pre5 << pos5 << QString();
        QTest::newRow("csv in code page 874") << fixture("thai874.csv") << true << pre5 << pos5 << QString();
        QTest::newRow("txt with a byte-order mark") << fixture("bom.txt") << false << pre5 << pos5 << QString();
        // Headings that name no column: the file's numbering and its names are passed over.
        QTest::newRow("numbered, headings of its own") << fixture("numbered.csv") << false << pre5 << pos5 << QString();
    }
    void scoresComeInByTheGridsRule() {
        QFETCH(QString, file);
        QFETCH(bool, ctrlO);
        QFETCH(Ints, pre);
        QFETCH(Ints, pos);
        QFETCH(QString, notTaken);
        tenStudents();
        // Set up before the file is opened, so that it catches the message shown at the end of the
        // import.
        Messages said;
        EntryScreen entry(singleGroupChain().entry);
        open(entry, file, accepting(), ctrlO);
        // The count followed the file's rows by its own rule, and so did the table.
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), static_cast<std::int64_t>(pre.size()));
        QCOMPARE(entry.countField(0)->text(), QString::number(pre.size()));
        QCOMPARE(column("stat1gr", "pre"), pre);
        QCOMPARE(column("stat1gr", "pos"), pos);
        QCOMPARE(entry.grid(0)->model()->rowCount(), static_cast<int>(pre.size()));
        // Column 1 of the grid's model is the pre-test. The first score is compared here so that a
        // grid still showing old data fails even when the table is right.
        QCOMPARE(entry.grid(0)->model()->index(0, 1).data().toString(), QString::number(pre[0]));
        QCOMPARE(said.seen.size(), size_t{1});
        const QString text = said.seen.back().text;
        QVERIFY2(
            text.startsWith(
                QStringLiteral("นำข้อมูลจากไฟล์ %1 เข้าตารางแล้ว %2 แถว").arg(QFileInfo(file).fileName()).arg(pre.size())),
            qPrintable(text));
        // Every text contains the empty string, so this passes by itself for files with nothing
        // left out; for those the icon below is the real check.
        QCOMPARE(text.contains(notTaken), true);
        if (notTaken.isEmpty()) QCOMPARE(said.seen.back().icon, QMessageBox::Information);
    }

    void iocTakesTextsAndLeavesHiddenColumns_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("csv") << fixture("ioc.csv");
        QTest::newRow("xlsx") << fixture("ioc.xlsx");
        QTest::newRow("ods") << fixture("ioc.ods");
    }
    void iocTakesTextsAndLeavesHiddenColumns() {
        QFETCH(QString, file);
        // Ten items rated by three experts; the hidden fourth and fifth hold what they held.
        Settings(ctx_->db).set("niocioa", std::int64_t{3});
        // Ten items against the file's six, so the count has to shrink for the test to pass.
        Settings(ctx_->db).set("itemiocioa", std::int64_t{10});
        {
            // The block ends the Table's life before the entry screen is built over the same data.
            Table t(ctx_->db, "iocioa");
            t.resize(10, "item");
            for (int r = 1; r <= 10; ++r) {
                // -1 and 2 are marks in two of the hidden columns, written to all ten rows and
                // looked for again after the import.
                t.set(r, "ioc4", Value{std::int64_t{-1}});
                t.set(r, "ioa5", Value{std::int64_t{2}});
            }
        }
        Messages said;
        EntryScreen entry(iocChain().entry);
        open(entry, file, accepting());
        QCOMPARE(Settings(ctx_->db).integer("itemiocioa"), std::int64_t{6});
        // The second text has a comma of its own, which must not split the cell when the csv is
        // read.
        QCOMPARE(texts("iocioa", "object"),
                 (QStringList{"บอกความหมายของเซตได้", "เขียนเซตแบบแจกแจงสมาชิก, แบบบอกเงื่อนไข", "หาสับเซตของเซตที่กำหนด",
                              "หายูเนียนของเซต", "หาอินเตอร์เซกชันของเซต", "หาคอมพลีเมนต์ของเซต"}));
        QCOMPARE(column("iocioa", "item"), (Ints{1, 2, 3, 4, 5, 6}));
        QCOMPARE(column("iocioa", "ioc1"), (Ints{1, 1, -1, 1, 0, 1}));
        QCOMPARE(column("iocioa", "ioc2"), (Ints{1, 0, 1, 1, 1, -1}));
        QCOMPARE(column("iocioa", "ioc3"), (Ints{1, 1, 1, 0, 1, 1}));
        QCOMPARE(column("iocioa", "ioa1"), (Ints{5, 4, 3, 2, 5, 4}));
        QCOMPARE(column("iocioa", "ioa2"), (Ints{4, 4, 5, 3, 5, 2}));
        QCOMPARE(column("iocioa", "ioa3"), (Ints{5, 3, 4, 4, 5, 1}));
        // Round brackets matter: Ints(6, -1) is six times -1, while Ints{6, -1} would be the two
        // numbers 6 and -1. Six rows remain of the ten, each with its old mark.
        QCOMPARE(column("iocioa", "ioc4"), Ints(6, -1));
        QCOMPARE(column("iocioa", "ioa5"), Ints(6, 2));
        QCOMPARE(said.seen.size(), size_t{1});
        QCOMPARE(said.seen.back().icon, QMessageBox::Information);
    }

    void thePreviewDecides_data() {
        // QTest compares the type of each value with its column's type. Counts are therefore
        // written as std::int64_t{10} and a bare lambda is wrapped in Step.
        QTest::addColumn<Step>("step");
        QTest::addColumn<std::int64_t>("count");
        QTest::addColumn<Ints>("pre");
        QTest::addColumn<Ints>("pos");
        QTest::addColumn<QString>("said");
        QTest::newRow("the first N rows: the count stays")
            << accepting([](FileOpenScreen* s) { untick(s, "Chkcount"); }) << std::int64_t{10}
            << Ints{12, 7, 20, 1, 0, 1, 1, 1, 1, 1} << Ints{18, 15, 25, 14, 16, 19, 1, 1, 1, 1}
            << QStringLiteral("ตารางมี 10 แถว แถวที่ 7 ถึง 10 ไม่มีข้อมูลจากไฟล์ จึงยังเป็นค่าเดิม");
        // Six cells are reported and not twelve: six rows times the one column still taken.
        QTest::newRow("a column taking nothing keeps its scores")
            << accepting([](FileOpenScreen* s) { chooseColumn(s, 1, -1); }) << std::int64_t{6} << Ints(6, 1)
            << Ints{18, 15, 25, 14, 16, 19} << QStringLiteral("เข้าตารางแล้ว 6 แถว 6 ช่อง");
        // File column 1 feeds the pre-test already, so this also shows that one file column may
        // fill two grid columns.
        QTest::newRow("another file column")
            << accepting([](FileOpenScreen* s) { chooseColumn(s, 2, 1); }) << std::int64_t{6}
            << Ints{12, 7, 20, 1, 0, 1} << Ints{12, 7, 20, 1, 0, 1} << QString();
        // Without headings the heading row is the first student: its words are not taken.
        QTest::newRow("no heading row") << accepting([](FileOpenScreen* s) { untick(s, "Chkheader"); })
                                        << std::int64_t{7} << Ints{1, 12, 7, 20, 1, 0, 1}
                                        << Ints{1, 18, 15, 25, 14, 16, 19}
                                        << QStringLiteral("แถวที่ 1 คอลัมน์ คะแนนก่อนเรียน, แถวที่ 1 คอลัมน์ คะแนนหลังเรียน");
        QTest::newRow("cancelled: nothing written") << Step([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); })
                                                    << std::int64_t{10} << Ints(10, 1) << Ints(10, 1) << QString();
    }
    void thePreviewDecides() {
        QFETCH(Step, step);
        QFETCH(std::int64_t, count);
        QFETCH(Ints, pre);
        QFETCH(Ints, pos);
        QFETCH(QString, said);
        tenStudents();
        Messages messages;
        EntryScreen entry(singleGroupChain().entry);
        open(entry, fixture("scores.xlsx"), step);
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), count);
        QCOMPARE(column("stat1gr", "pre"), pre);
        QCOMPARE(column("stat1gr", "pos"), pos);
        // An empty `said` matches whatever was shown; those rows are decided by the count and the
        // scores above.
        QCOMPARE(messages.texts().join('\n').contains(said), true);
    }

    // Item analysis: students in rows, items in numbered columns whose count may follow
    // the file's columns too.
    void numberedColumnsFollowTheFile_data() {
        QTest::addColumn<bool>("follow");
        QTest::newRow("the items follow the file") << true;
        QTest::newRow("the items stay") << false;
    }
    void numberedColumnsFollowTheFile() {
        QFETCH(bool, follow);
        const ItemAnalysisChain& c = testAnalysisChain();
        const std::string& table = c.entry.grids[0].table;
        // T1 holds the number of students and T2 the number of items. Both start at values the
        // file does not have, 10 and 3 against 6 and 5.
        Settings(ctx_->db).set(c.entry.field("T1").setting, std::int64_t{10});
        Settings(ctx_->db).set(c.entry.field("T2").setting, std::int64_t{3});
        Table(ctx_->db, table).resize(10, "idno");
        // Read before the import because the test does not set these cells itself; when the items
        // stay at three, a4 and a5 must come through unchanged.
        const std::vector<Ints> before{column(table, "a4"), column(table, "a5")};
        Messages said;
        EntryScreen entry(c.entry);
        open(entry, fixture("answers.csv"), accepting([follow](FileOpenScreen* s) {
                 if (!follow) untick(s, "Chkseries");
             }));
        const std::int64_t items = follow ? 5 : 3;
        QCOMPARE(Settings(ctx_->db).integer(c.entry.field("T2").setting), items);
        QCOMPARE(Settings(ctx_->db).integer(c.entry.field("T1").setting), std::int64_t{6});
        // One list for each item, not for each student: answers[0] is column a1 down the six
        // students.
        const std::vector<Ints> answers{
            {1, 1, 0, 1, 1, 0}, {0, 1, 1, 1, 0, 0}, {1, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 1}, {0, 0, 1, 0, 1, 1}};
        for (int i = 0; i < 5; ++i) {
            // For i = 3 this is the old a4, before[0], and for i = 4 the old a5, before[1]. They
            // are cut to six values because the students follow the file even when the items do
            // not. Below 3 it stays empty, as those items are always compared with the answers.
            const Ints kept = i < 3 ? Ints{}
                                    : Ints(before[static_cast<size_t>(i - 3)].begin(),
                                           before[static_cast<size_t>(i - 3)].begin() + 6);
            QCOMPARE(column(table, "a" + std::to_string(i + 1)), i < items ? answers[static_cast<size_t>(i)] : kept);
        }
        // The cells reported are students times items taken: 30 when the items follow, 18 when
        // they stay.
        QVERIFY2(said.texts().join('\n').contains(QStringLiteral("เข้าตารางแล้ว 6 แถว %1 ช่อง").arg(6 * items)),
                 qPrintable(said.texts().join('\n')));
    }

    void thePreviewNamesTheColumnsLeft_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("columnTakingNothing");  // from 1; 0: none
        QTest::addColumn<QString>("left");
        QTest::newRow("the names and the totals")
            << fixture("scores.ods") << 0 << QStringLiteral("คอลัมน์ของไฟล์ที่ไม่ได้นำเข้า: A: ชื่อ, D: รวม");
        // Giving up grid column 1 frees file column B, which then joins the list in the file's own
        // order, between A and D.
        QTest::newRow("and a column given up")
            << fixture("scores.ods") << 1 << QStringLiteral("คอลัมน์ของไฟล์ที่ไม่ได้นำเข้า: A: ชื่อ, B: ก่อนเรียน, D: รวม");
        QTest::newRow("the file's numbering is not left out")
            << fixture("numbered.csv") << 0 << QStringLiteral("คอลัมน์ของไฟล์ที่ไม่ได้นำเข้า: B: ชื่อ - สกุล");
    }
    void thePreviewNamesTheColumnsLeft() {
        QFETCH(QString, file);
        QFETCH(int, columnTakingNothing);
        QFETCH(QString, left);
        tenStudents();
        EntryScreen entry(singleGroupChain().entry);
        QString shown;
        // Capturing by reference works because the step has run by the time open() returns. The
        // label's text is copied out, since the preview is closed right after the step.
        open(entry, file, [&](QWidget* w) {
            auto* s = qobject_cast<FileOpenScreen*>(w);
            if (columnTakingNothing > 0) chooseColumn(s, columnTakingNothing, -1);
            shown = s->findChild<QLabel*>("Lbrows")->text();
        });
        // `left` runs from the caption to the last name, so a column too many or too few at the
        // end of the label fails as well.
        QVERIFY2(shown.endsWith(left), qPrintable(shown));
        QCOMPARE(column("stat1gr", "pre"), Ints(10, 1));  // closed without OK: nothing written
    }

    void aFileNotReadWritesNothing_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("said");
        // The expected words come from readFaultText itself, so rewording a fault does not break
        // the test.
        QTest::newRow("damaged") << fixture("damaged.xlsx") << readFaultText(ReadFault::Damaged);
        QTest::newRow("empty") << fixture("empty.xlsx") << readFaultText(ReadFault::Empty);
    }
    void aFileNotReadWritesNothing() {
        QFETCH(QString, file);
        QFETCH(QString, said);
        tenStudents();
        Messages messages;
        EntryScreen entry(singleGroupChain().entry);
        // No step is given: the fault is expected to be told by a message and no preview has to be
        // answered.
        open(entry, file, {});
        QCOMPARE(messages.seen.size(), size_t{1});
        QVERIFY(messages.seen.back().text.endsWith(said));
        QCOMPARE(column("stat1gr", "pre"), Ints(10, 1));
        QCOMPARE(Settings(ctx_->db).integer("s1nstudent"), std::int64_t{10});
    }

    // A large file is read beside a progress bar; stopping it leaves everything as it was.
    void aLargeFileCanBeStopped() {
        tenStudents();
        QTemporaryDir dir;
        const QString path = dir.filePath("big.csv");
        {
            // The inner block closes the file, and so flushes it, before the screen reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray row;
            // Each number has 18 digits and a separator, 19 bytes; 20 of them make a row of 380
            // bytes, and 90000 rows about 34 MB. The size keeps the reading going long enough for
            // the 5 ms poll to find the progress bar.
            for (int i = 0; i < 20; ++i) row += QByteArray::number(100000000000000000LL + i) + (i < 19 ? "," : "\n");
            for (int r = 0; r < 90000; ++r) f.write(row);  // 34 MB, 1.8 million cells
        }
        Messages said;
        EntryScreen entry(singleGroupChain().entry);
        bool stopped = false, previewed = false;
        onceShown("fopenprogress", [&](QWidget* w) {
            QVERIFY(w->isVisible());
            static_cast<QProgressDialog*>(w)->cancel();
            stopped = true;
        });
        // A way out in case cancelling fails: a preview left open would wait for an answer that
        // nobody gives. With `entry` as context the call is dropped if the test ends sooner.
        QTimer::singleShot(20000, &entry, [&] {  // a preview that should not have opened is closed
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "fopenfile" && w->isVisible()) {
                    previewed = true;
                    static_cast<QDialog*>(w)->reject();
                }
        });
        // The step is empty because the watch above looks for the progress bar, not for the
        // preview.
        open(entry, path, {});
        QVERIFY(stopped);
        QVERIFY(!previewed);
        QVERIFY(said.seen.empty());
        QCOMPARE(column("stat1gr", "pre"), Ints(10, 1));
    }

    void offWhileDefining() {
        tenStudents();
        bool asked = false;
        EntryScreen entry(singleGroupChain().entry);
        // open() is not used here, as it sends its key at once and F7 has to come first.
        entry.show();
        QApplication::setActiveWindow(&entry);
        QVERIFY(QTest::qWaitForWindowActive(&entry));
        // The picker just records that it was asked. It refers to the local `asked`, which is fine
        // until cleanup() replaces it.
        setDataFilePicker([&](const QString&) {
            asked = true;
            return QString();
        });
        QTest::keyClick(&entry, Qt::Key_F7);
        QTest::keyClick(&entry, Qt::Key_F3);
        QTest::keyClick(&entry, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!asked);
        // The button has to be off along with both keys, or the mouse would still open a file
        // while defining.
        QVERIFY(!entry.findChild<QPushButton*>("Cdopen")->isEnabled());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because a Q_OBJECT class defined in a .cpp has its generated code compiled with it.
QTEST_MAIN(FileImportTest)
#include "file_import_test.moc"
