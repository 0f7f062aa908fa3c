// The read-only results grid: cells as described, captions over groups, columns shown by
// a setting, the rows chosen.
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "data/settings.h"
#include "data/table.h"
#include "framework/grouped_header.h"
#include "framework/results_grid.h"
#include "framework/results_screen.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

chain::Column col(std::string field, std::string header, chain::ColumnKind kind, int decimals = 0,
                  std::string group = {}) {
    chain::Column c;
    c.field = std::move(field);
    c.header = std::move(header);
    c.kind = kind;
    c.decimals = decimals;
    c.group = std::move(group);
    return c;
}

std::vector<chain::Column> iocColumns() {
    using K = chain::ColumnKind;
    std::vector<chain::Column> c = {
        col("object", "จุดประสงค์", K::Text, 0, "ข้อสอบ"), col("item", "ข้อที่", K::Whole, 0, "ข้อสอบ"),
        col("ioc1", "1", K::Whole, 0, "IOC"),           col("ioc4", "4", K::Whole, 0, "IOC"),
        col("meanioc", "ค่าเฉลี่ย", K::Decimal, 2),        col("srup", "สรุป", K::Text)};
    c[3].shownBy = "niocioa";
    c[3].shownWhen = 5;
    return c;
}

// Five rows of iocioa: objective "<&>" and "จุดประสงค์ n", mean IOC n/3.
void fill(Database& db) {
    Table t(db, "iocioa");
    t.resize(5, "item");
    for (int r = 1; r <= 5; ++r) {
        t.set(r, "object", Value{r == 1 ? std::string("<&> \"ก\"") : "จุดประสงค์ " + std::to_string(r)});
        t.set(r, "meanioc", Value{r / 3.0});
        t.set(r, "ioc4", Value{std::int64_t{-1}});
        t.set(r, "srup", Value{std::string("ใช้ได้")});
    }
}

}  // namespace

class ResultsGridTest : public QObject {
    Q_OBJECT
private slots:
    void cellsAsDescribed() {
        test::FreshProgram program;
        fill(program.db);
        ResultsGrid grid(program.db, "iocioa", iocColumns());
        auto* m = grid.resultsModel();
        QCOMPARE(m->rowCount(), 5);
        auto cell = [&](int r, int c) { return m->data(m->index(r, c), Qt::DisplayRole).toString(); };
        QCOMPARE(cell(0, 0), QStringLiteral("<&> \"ก\""));  // a text as stored, marks and all
        QCOMPARE(cell(1, 1), QStringLiteral("2"));
        QCOMPARE(cell(1, 3), QStringLiteral("-1"));
        QCOMPARE(cell(1, 4), QStringLiteral("0.67"));
        QCOMPARE(cell(2, 4), QStringLiteral("1.00"));
        QCOMPARE(cell(4, 5), QStringLiteral("ใช้ได้"));
        QCOMPARE(m->data(m->index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, int(Qt::AlignLeft));
        QCOMPARE(m->data(m->index(0, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    }

    void captionsSpanTheirGroup() {
        test::FreshProgram program;
        fill(program.db);
        Settings(program.db).set("niocioa", 5);
        ResultsGrid grid(program.db, "iocioa", iocColumns());
        grid.resize(900, 400);
        auto* header = qobject_cast<GroupedHeader*>(grid.horizontalHeader());
        QVERIFY(header);
        QVERIFY(header->sizeHint().height() > QHeaderView(Qt::Horizontal).sizeHint().height());
        // The columns under "IOC" together are at least as wide as the caption.
        const int under = header->sectionSize(2) + header->sectionSize(3);
        QVERIFY(under >= grid.fontMetrics().horizontalAdvance("IOC"));
        QVERIFY(!grid.isColumnHidden(3));
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.grab();  // paints the spanning captions without a fault
    }

    // A column with a one-character heading and no width of its own still shows its
    // widest cell whole, a long number or a long conclusion.
    void cellsShowWhole() {
        test::FreshProgram program;
        fill(program.db);
        Table t(program.db, "iocioa");
        t.set(2, "ioc1", Value{std::int64_t{12345}});
        t.set(3, "srup", Value{std::string("ใช้ไม่ได้")});
        ResultsGrid grid(program.db, "iocioa", iocColumns());
        const QFontMetrics fm = grid.fontMetrics();
        QVERIFY(grid.columnWidth(2) > fm.horizontalAdvance("12345"));
        QVERIFY(grid.columnWidth(5) > fm.horizontalAdvance(QStringLiteral("ใช้ไม่ได้")));
    }

    void settingHidesItsColumns() {
        test::FreshProgram program;
        fill(program.db);
        Settings(program.db).set("niocioa", 3);
        ResultsGrid grid(program.db, "iocioa", iocColumns());
        QVERIFY(grid.isColumnHidden(3));
        const ResultsCopy copy = grid.copy();
        QCOMPARE(copy.table.front().size(), 5);  // the hidden column is not copied
        QCOMPARE(copy.table.front()[1], QStringLiteral("ข้อสอบ ข้อที่"));
        QCOMPARE(copy.table.size(), size_t(6));
        Settings(program.db).set("niocioa", 5);
        grid.reload();
        QVERIFY(!grid.isColumnHidden(3));
    }

    void rowsChosen() {
        test::FreshProgram program;
        fill(program.db);
        ResultsRows even;
        even.keep = [](const std::vector<Value>& row) { return std::get<std::int64_t>(row[1]) % 2 == 0; };
        ResultsGrid filtered(program.db, "iocioa", iocColumns(), even);
        QCOMPARE(filtered.resultsModel()->rowCount(), 2);
        ResultsGrid limited(program.db, "iocioa", iocColumns(), {{}, 3});
        QCOMPARE(limited.resultsModel()->rowCount(), 3);
    }

    void askedHeight_data() {
        QTest::addColumn<int>("asked");
        QTest::newRow("room for it") << 160;
        QTest::newRow("more than the display has") << 2000;
    }
    // A results grid gets the height its document asks for where the display has the room
    // beside the rest of the screen; where it has not, the grid gives way, down to three
    // rows, so that the screen stays on the display and nothing lies over the lines.
    void askedHeight() {
        QFETCH(int, asked);
        test::FreshProgram program;
        fill(program.db);
        results::Document d;
        d.objectName = "fgrid";
        results::Table grid;
        grid.kind = results::TableKind::Grid;
        grid.grid = {"Grid1", "iocioa", iocColumns(), {}, asked};
        d.blocks.push_back(grid);
        for (int i = 1; i <= 6; ++i)
            d.sentence("Lbnote" + std::to_string(i), "ข้อสรุปของผลการวิเคราะห์ บรรทัดที่ " + std::to_string(i));
        d.buttons = {{{"Cd1", "จบ Esc", "Esc"}, {}}};
        ResultsScreen screen(d, nullptr);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* g = screen.findChild<ResultsGrid*>("Grid1");
        const QRect room = screen.screen()->availableGeometry();
        QVERIFY2(room.contains(screen.frameGeometry()), qPrintable(QString::number(screen.height())));
        QVERIFY(g->height() >= std::min(asked, 3 * g->verticalHeader()->defaultSectionSize()));
        if (asked < room.height() / 2) QVERIFY(g->height() >= asked);
        QVERIFY(g->geometry().bottom() < screen.findChild<QLabel*>("Lbnote1")->geometry().top());
    }
};

QTEST_MAIN(ResultsGridTest)
#include "results_grid_test.moc"
