// The IOC and item-statistics chains through their real entry screens: the cells' own
// ranges, new rows, the expert option, the person counts' zeroing and the F4 tally check;
// the IOC results screen's own printing.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <QTest>

#include "data/settings.h"
#include "data/table.h"
#include "framework/entry_screen.h"
#include "framework/grouped_header.h"
#include "framework/report.h"
#include "framework/results_grid.h"
#include "methods/descriptive/item_stats.h"
#include "methods/descriptive/item_stats_screens.h"
#include "methods/validity_reliability/ioc.h"
#include "methods/validity_reliability/ioc_screens.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;

namespace {

void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text)
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : w, QString(c));
}

// F7, the field, the value, then away to the define button.
void define(EntryScreen& screen, txtdata* field, const QString& value) {
    QTest::keyClick(&screen, Qt::Key_F7);
    field->setFocus();
    field->selectAll();
    typeInto(field, value);
    screen.findChild<QPushButton*>("Cd3")->setFocus();
}

// Types `text` into a cell and leaves it with Enter.
void typeCell(GridView* grid, int row, int column, const QString& text) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    typeInto(grid, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Types a text (Thai included, which key clicks cannot carry) into a cell's editor and
// leaves it with Enter.
void typeText(GridView* grid, int row, int column, const QString& text) {
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    grid->edit(grid->currentIndex());
    auto* editor = qobject_cast<txtdata*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// The pages of every report run, as they would be previewed or printed.
struct Sink {
    Sink() {
        setReportSink([this](const std::vector<PageModel>& pages, bool preview) { jobs.push_back({pages, preview}); });
    }
    ~Sink() { setReportSink({}); }
    struct Job {
        std::vector<PageModel> pages;
        bool preview;
    };
    std::vector<Job> jobs;
};

}  // namespace

class ItemsScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;
    std::unique_ptr<EntryScreen> screen_;

    void open(const chain::Entry& entry) {
        screen_.reset();
        screen_ = std::make_unique<EntryScreen>(entry);
        screen_->show();
        QApplication::setActiveWindow(screen_.get());
        QVERIFY(QTest::qWaitForWindowActive(screen_.get()));
    }
    // Item statistics before and after learning: 5 items of 40 persons, every count 0.
    Table fiveItemsOfForty() {
        Settings(ctx_->db).set("itembefi", 5);
        Settings(ctx_->db).set("nbefi", 40);
        Table t(ctx_->db, "be_fi");
        t.resize(5, "item");
        return t;
    }
    std::vector<std::int64_t> column(const char* table, const std::string& field) {
        return Table(ctx_->db, table).readIntegers({field})[0];
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() {
        ctx_ = std::make_unique<test::FreshProgram>();
        Settings s(ctx_->db);
        s.set("itemiocioa", 5);
        s.set("niocioa", 5);
        for (const char* name : {"iocioa", "be_fi", "me_wu"}) {  // no rows of the delivered examples
            Table t(ctx_->db, name);
            t.resize(0, "item");
            t.pack();
        }
        Table(ctx_->db, "iocioa").resize(5, "item", chain::newRowValues(iocChain().entry.grids[0]));
    }
    void cleanup() {
        screen_.reset();
        ctx_.reset();
    }

    // Columns: objective 0, item 1, IOC 2..6, IOA 7..11.
    void ratingsOffTheScale_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("IOC 2") << 2 << "2" << qint64(0);
        QTest::newRow("IOC -2") << 3 << "-2" << qint64(0);
        QTest::newRow("IOC -1") << 4 << "-1" << qint64(-1);
        QTest::newRow("IOA 0") << 7 << "0" << qint64(5);
        QTest::newRow("IOA 6") << 8 << "6" << qint64(5);
        QTest::newRow("IOA 3") << 9 << "3" << qint64(3);
    }
    void ratingsOffTheScale() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        open(iocChain().entry);
        typeCell(screen_->grid(0), 0, column, typed);
        const auto& field = iocChain().entry.grids[0].columns[static_cast<size_t>(column)].field;
        QCOMPARE(this->column("iocioa", field).at(0), stored);
    }

    // An answer typed into the item-analysis grid: one off the answers' range becomes the
    // chain's replacement (0 for a test, 3 for a questionnaire); a key the cell cannot
    // take (a minus, a second digit) is refused.
    void answersOffTheirRange_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("test 1") << 207 << "1" << qint64(1);
        QTest::newRow("test 0") << 207 << "0" << qint64(0);
        QTest::newRow("test 2") << 207 << "2" << qint64(0);
        QTest::newRow("test -1") << 207 << "-1" << qint64(1);
        QTest::newRow("questionnaire 5") << 208 << "5" << qint64(5);
        QTest::newRow("questionnaire 1") << 208 << "1" << qint64(1);
        QTest::newRow("questionnaire 0") << 208 << "0" << qint64(3);
        QTest::newRow("questionnaire 6") << 208 << "6" << qint64(3);
        QTest::newRow("questionnaire 55") << 208 << "55" << qint64(5);
    }
    void answersOffTheirRange() {
        QFETCH(int, code);
        QFETCH(QString, typed);
        QFETCH(qint64, stored);
        const ItemAnalysisChain& c = code == 207 ? testAnalysisChain() : scaleAnalysisChain();
        open(c.entry);
        GridView* grid = screen_->grid(0);
        const QString first = QString::fromStdString(c.entry.grids[0].series.headerPrefix) + "1";
        int a1 = -1;
        for (int i = 0; i < grid->model()->columnCount(); ++i)
            if (grid->model()->headerData(i, Qt::Horizontal).toString() == first) a1 = i;
        QVERIFY(a1 >= 0);
        typeCell(grid, 0, a1, typed);
        QCOMPARE(column(c.entry.grids[0].table.c_str(), "a1").at(0), stored);
    }

    // The objective is typed as text, marks and all; the item number takes nothing.
    void objectiveAndItem() {
        open(iocChain().entry);
        GridView* g = screen_->grid(0);
        QVERIFY(!(g->model()->flags(g->model()->index(0, 1)) & Qt::ItemIsEditable));
        typeText(g, 1, 0, QStringLiteral("บอกความหมาย <&> \\slot{4}"));
        QCOMPARE(Table(ctx_->db, "iocioa").text(2, "object"), std::string("บอกความหมาย <&> \\slot{4}"));
        QCOMPARE(g->model()->index(1, 0).data().toString(), QStringLiteral("บอกความหมาย <&> \\slot{4}"));
    }

    // 5 -> 8 appends IOC 0 and IOA 5; 8 -> 5 -> 8 brings the same ratings back; after
    // closing they are gone.
    void newItemsAndTheirReturn() {
        open(iocChain().entry);
        define(*screen_, screen_->countField(0), "8");
        QCOMPARE(column("iocioa", "ioc1"), (std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0, 0}));
        QCOMPARE(column("iocioa", "ioa5"), (std::vector<std::int64_t>{5, 5, 5, 5, 5, 5, 5, 5}));
        QCOMPARE(column("iocioa", "item"), (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
        typeCell(screen_->grid(0), 6, 7, "2");  // item 7, IOA of expert 1
        define(*screen_, screen_->countField(0), "5");
        QCOMPARE(Table(ctx_->db, "iocioa").count(), 5);
        define(*screen_, screen_->countField(0), "8");
        QCOMPARE(column("iocioa", "ioa1").at(6), std::int64_t{2});
        define(*screen_, screen_->countField(0), "5");
        QTest::keyClick(screen_.get(), Qt::Key_Escape);  // closes and packs
        screen_.reset();
        open(iocChain().entry);
        define(*screen_, screen_->countField(0), "8");
        QCOMPARE(column("iocioa", "ioa1").at(6), std::int64_t{5});
    }

    // Choosing "3 คน" writes niocioa at once, hides experts 4 and 5 and keeps their ratings.
    void expertOption() {
        open(iocChain().entry);
        typeCell(screen_->grid(0), 0, 5, "-1");  // IOC of expert 4
        auto* three = screen_->findChild<QRadioButton*>("O11");
        auto* five = screen_->findChild<QRadioButton*>("O12");
        QVERIFY(three && five);
        QCOMPARE(three->text(), QStringLiteral("3 คน"));
        QVERIFY(five->isChecked() && !five->isEnabled());
        QTest::keyClick(screen_.get(), Qt::Key_F7);
        QVERIFY(three->isEnabled());
        QTest::mouseClick(three, Qt::LeftButton);
        QCOMPARE(Settings(ctx_->db).integer("niocioa"), std::int64_t{3});
        QVERIFY(!screen_->defineMode());
        for (int c : {5, 6, 10, 11}) QVERIFY(screen_->grid(0)->isColumnHidden(c));
        QVERIFY(!screen_->grid(0)->isColumnHidden(4));
        QCOMPARE(column("iocioa", "ioc4").at(0), std::int64_t{-1});
        auto* header = qobject_cast<GroupedHeader*>(screen_->grid(0)->horizontalHeader());
        QVERIFY(header);  // the captions over their three columns still fit
        QVERIFY(header->sectionSize(2) + header->sectionSize(3) + header->sectionSize(4) >=
                header->fontMetrics().horizontalAdvance(QStringLiteral("IOC ความเห็นผู้เชี่ยวชาญคนที่")));
    }

    // A new person count zeroes each tally group above it on its own, told first.
    void personsZeroTheirTallies() {
        const ItemStatsChain& c = boysGirlsItemsChain();
        Settings(ctx_->db).set("itemmewu", 5);
        Settings(ctx_->db).set("nmewu1", 40);
        Settings(ctx_->db).set("nmewu2", 40);
        Table t(ctx_->db, "me_wu");
        t.resize(5, "item");
        t.set(1, "be5", Value{std::int64_t{35}});
        t.set(1, "fi5", Value{std::int64_t{35}});
        t.set(2, "be4", Value{std::int64_t{30}});
        Messages messages;
        open(c.entry);
        define(*screen_, screen_->countField(2), "30");  // girls
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("รายการที่ จำนวนนักเรียนหญิง มากกว่า ที่กำหนด จะถูกปรับเป็น ศูนย์")});
        QCOMPARE(messages.seen.at(0).title, QStringLiteral("ปรับจำนวนนักเรียนหญิงที่มากกว่ากำหนด"));
        QCOMPARE(column("me_wu", "fi5").at(0), std::int64_t{0});
        QCOMPARE(column("me_wu", "be5").at(0), std::int64_t{35});  // the boys untouched
        QCOMPARE(Settings(ctx_->db).integer("nmewu2"), std::int64_t{30});
    }

    // F4 stops on the first item whose tally passes N, which becomes the current row.
    void tallyCheckStopsF4() {
        const ItemStatsChain& c = beforeAfterItemsChain();
        Table t = fiveItemsOfForty();
        t.set(4, "fi5", Value{std::int64_t{41}});
        Messages messages;
        open(c.entry);
        bool opened = false;
        screen_->setResults([&](EntryScreen&) { opened = true; });
        QTest::keyClick(screen_.get(), Qt::Key_F4);
        QVERIFY(!opened);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("ข้อมูลก่อนเรียน และ/หรือ หลังเรียน รวมกันแล้วมากกว่าจำนวนคน")});
        QCOMPARE(messages.seen.at(0).icon, QMessageBox::Critical);
        QCOMPARE(screen_->grid(0)->currentIndex().row(), 3);
        typeCell(screen_->grid(0), 3, 6, "40");
        QTest::keyClick(screen_.get(), Qt::Key_F4);
        QVERIFY(opened);
    }

    // F8 previews the chosen page alone, F9 prints every page in one run and closes; 25
    // items a page, and with three experts the page has the columns of experts 1 to 3 only
    // (and its note names them) though the ratings of 4 and 5 are stored.
    void iocResultsPrint() {
        Settings(ctx_->db).set("itemiocioa", 30);
        Settings(ctx_->db).set("niocioa", 3);
        Table t(ctx_->db, "iocioa");
        t.resize(30, "item", chain::newRowValues(iocChain().entry.grids[0]));
        for (int r = 1; r <= 30; ++r) {
            t.set(r, "ioc4", Value{std::int64_t{-1}});
            t.set(r, "ioa5", Value{std::int64_t{1}});
        }
        Sink sink;
        EntryScreen entry(iocChain().entry);
        IocResultsScreen results(entry);
        results.show();
        QVERIFY(QTest::qWaitForWindowExposed(&results));
        auto* page = results.findChild<QSpinBox*>("S1");
        QVERIFY(page);
        QCOMPARE(page->maximum(), 2);
        page->setValue(2);
        QTest::keyClick(&results, Qt::Key_F8);
        QVERIFY(results.isVisible());
        QTest::keyClick(&results, Qt::Key_F9);
        QVERIFY(!results.isVisible());
        QCOMPARE(sink.jobs.size(), size_t(2));

        const auto& preview = sink.jobs[0];
        QVERIFY(preview.preview);
        QCOMPARE(preview.pages.size(), size_t(1));
        QCOMPARE(preview.pages[0].pageNumber, 2);
        QCOMPARE(preview.pages[0].templateName, QStringLiteral("reioc_1"));
        const auto lines = preview.pages[0].rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(lines.size()), 5);
        // Item, IOC 1 to 3, mean IOC, IOA 1 to 3, mean IOA, S.D., conclusion.
        const QStringList rated{"26", "0", "0", "0", "0.00", "5", "5", "5", "5.00", "0.00", QStringLiteral("ใช้ไม่ได้")};
        QCOMPARE(lines.at(0).mid(1), rated);
        const QString note = preview.pages[0].textOf(QStringLiteral("note"));
        QVERIFY2(note.contains(QStringLiteral("IOC 1-3 และ IOA 1-3")) && note.contains(QStringLiteral("1 ถึง 3")),
                 qPrintable(note));
        QVERIFY(!preview.pages[0].textOf(QStringLiteral("data")).contains(QStringLiteral("IOC\n4")));

        const auto& all = sink.jobs[1];
        QVERIFY(!all.preview);
        QCOMPARE(all.pages.size(), size_t(2));
        QCOMPARE(all.pages[0].pageNumber, 1);
        QCOMPARE(int(all.pages[0].rows(QStringLiteral("data"), QStringLiteral("line")).size()), 25);
        QCOMPARE(all.pages[1].rows(QStringLiteral("data"), QStringLiteral("line")), lines);
    }

    // Five experts: the columns of all five, and the note names experts 1 to 5.
    void iocPrintsFiveExpertsWhenFiveAreSet() {
        Sink sink;
        EntryScreen entry(iocChain().entry);
        IocResultsScreen results(entry);
        results.show();
        QTest::keyClick(&results, Qt::Key_F8);
        QCOMPARE(sink.jobs.size(), size_t(1));
        const PageModel& page = sink.jobs[0].pages.at(0);
        QCOMPARE(page.rows(QStringLiteral("data"), QStringLiteral("line")).at(0).size(), 16);
        QVERIFY(page.textOf(QStringLiteral("note")).contains(QStringLiteral("1 ถึง 5")));
    }

    // A rating stored off its scale is failure 1310 naming the row and the value; the
    // results screen computes nothing: the grid shows the ratings as stored without
    // results, the reason stands under it, nothing prints, the table keeps its results.
    void iocRatingOffItsScaleComputesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("IOC 2") << "ioc2"
                               << "2"
                               << "2";
        QTest::newRow("IOA 7") << "ioa4"
                               << "7"
                               << "7";
        QTest::newRow("a text") << "ioc1"
                                << "'หนึ่ง'" << QStringLiteral("\"หนึ่ง\"");
    }
    void iocRatingOffItsScaleComputesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, literal);
        QFETCH(QString, shown);
        ctx_->db.exec("UPDATE iocioa SET srup = 'เดิม'");
        ctx_->db.exec("UPDATE iocioa SET " + field.toStdString() + " = " + literal.toStdString() + " WHERE item = 3");
        Sink sink;
        Messages messages;
        messages.answer = QMessageBox::Retry;  // the failure is let go on
        EntryScreen entry(iocChain().entry);
        IocResultsScreen results(entry);
        results.show();
        QCOMPARE(messages.seen.size(), size_t(1));
        for (const QString& part : {QStringLiteral("1310"), QStringLiteral("iocioa"), QStringLiteral("แถวที่ 3"),
                                    QStringLiteral("มีค่า ") + shown})
            QVERIFY2(messages.seen[0].text.contains(part), qPrintable(messages.seen[0].text));
        QVERIFY(!results.results().ok);
        QVERIFY(results.shown("Lbverdict").contains(shown));
        for (const char* b : {"Cd1", "Cd2"}) QVERIFY(!results.findChild<QPushButton*>(b)->isEnabled());
        QTest::keyClick(&results, Qt::Key_F8);
        QTest::keyClick(&results, Qt::Key_F9);
        QVERIFY(sink.jobs.empty());
        auto* grid = results.findChild<QTableView*>("Grid1");
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(!headers.contains(QStringLiteral("ค่าเฉลี่ย")) && !headers.contains(QStringLiteral("สรุป")),
                 qPrintable(headers.join('|')));
        int column = 0;
        auto* model = static_cast<ResultsGrid*>(grid)->resultsModel();
        while (column < model->columnCount() && model->column(column).field != field.toStdString()) ++column;
        QCOMPARE(grid->model()->index(2, column).data().toString(),
                 shown.startsWith('"') ? shown.mid(1, shown.size() - 2) : shown);
        QCOMPARE(QString::fromStdString(Table(ctx_->db, "iocioa").text(3, "srup")), QStringLiteral("เดิม"));
    }

    // The IOC results copy as the grid shows: the columns of the experts not chosen are
    // hidden, and copied neither as text nor as HTML.
    void iocCopiesItsGridAsItShows() {
        Settings(ctx_->db).set("niocioa", 3);
        EntryScreen entry(iocChain().entry);
        IocResultsScreen results(entry);
        results.show();
        QTest::keyClick(&results, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* m = QApplication::clipboard()->mimeData();
        const QStringList lines = m->text().split('\n');
        const auto* grid = results.findChild<ResultsGrid*>("Grid1");
        const QAbstractItemModel* model = grid->model();
        QVERIFY(model->rowCount() > 1);
        std::vector<QStringList> shown(static_cast<size_t>(model->rowCount()));
        for (int c = 0; c < model->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                for (int row = 0; row < model->rowCount(); ++row)
                    shown[static_cast<size_t>(row)] << model->index(row, c).data().toString();
        QCOMPARE(static_cast<int>(shown[0].size()), model->columnCount() - 4);  // IOC and IOA of experts 4 and 5
        for (const QStringList& cells : shown)
            QVERIFY2(lines.contains(cells.join('\t')), qPrintable(cells.join('\t') + "\n" + m->text()));
        QCOMPARE(m->html().count(QStringLiteral("<th>")), static_cast<int>(shown[0].size()));
        QCOMPARE(m->html().count(QStringLiteral("<tr>")), 1 + model->rowCount());
    }

    // Item statistics: a count stored as the largest whole number passes the F4 tally
    // check without overflowing it, and the results report it (1310) and compute nothing.
    void itemCountOutOfRangeComputesNothing() {
        const ItemStatsChain& c = beforeAfterItemsChain();
        Table t = fiveItemsOfForty();
        t.set(2, "be5", Value{std::int64_t{1}});
        ctx_->db.exec("UPDATE be_fi SET be4 = 9223372036854775807, sumbe = 7 WHERE item = 2");
        Messages messages;
        messages.answer = QMessageBox::Retry;
        open(c.entry);
        bool opened = false;
        screen_->setResults([&](EntryScreen& e) {
            opened = true;
            ItemStatsResultsScreen results(c, e);
            QVERIFY(!results.results().ok);
            QVERIFY(results.shown("Lbverdict").contains(QStringLiteral("9223372036854775807")));
            QVERIFY(!results.findChild<QPushButton*>("Cd1")->isEnabled());
            auto* grid = results.findChild<QTableView*>("Grid1");
            QCOMPARE(grid->model()->columnCount(), 11);  // the item and its ten counts
            QCOMPARE(grid->model()->index(1, 2).data().toString(), QStringLiteral("9223372036854775807"));
        });
        QTest::keyClick(screen_.get(), Qt::Key_F4);
        QVERIFY(opened);
        QCOMPARE(messages.seen.size(), size_t(1));
        QVERIFY2(messages.seen[0].text.contains(QStringLiteral("be_fi")) &&
                     messages.seen[0].text.contains(QStringLiteral("แถวที่ 2")),
                 qPrintable(messages.seen[0].text));
        QCOMPARE(Table(ctx_->db, "be_fi").integer(2, "sumbe"), std::int64_t{7});
    }
};

QTEST_MAIN(ItemsScreensTest)
#include "items_screens_test.moc"
