// Copying a results screen: Ctrl+C and the copy button put the screen's results document
// on the clipboard as tab-separated text (for a spreadsheet) and as an HTML table with its
// captions and sentences (for a word processor), for chains of different shapes.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "data/settings.h"
#include "framework/entry_screen.h"
#include "framework/results_grid.h"
#include "methods/descriptive/item_stats_screens.h"
#include "methods/e1e2/e1e2_screens.h"
#include "methods/experimental/single_group_screens.h"
#include "methods/experimental/two_group_screens.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// A row as the screen shows it: its label and the object names of its cells in order.
struct ShownRow {
    QString label;
    // These follow the label, so cell c belongs under heading c + 1. A row may be shorter than the
    // headings.
    QStringList cells;
};

// What a chain's copied document must hold. Cells and sentences are kept as object names and
// looked up on the open screen when checked, so no computed value is repeated here.
struct Shape {
    QStringList headings;
    std::vector<ShownRow> rows;
    QStringList lines;  // object names of the sentences, in order
    QStringList captions;
};

// The first row ends in Lbmarker, a seventh column that has no heading of its own: six headings,
// but a label and six cells.
const Shape& singleGroupShape() {
    static const Shape s{
        {"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X̄", "S.D.", "t"},
        {{"ก่อนเรียน", {"Lbfull1", "Lbn1", "Lbmean1", "Lbsd1", "Lbt", "Lbmarker"}},
         {"หลังเรียน", {"Lbfull2", "Lbn2", "Lbmean2", "Lbsd2"}}},
        {"Lbnote", "Lbcritical", "Lbconclusion"},
        {"หมายเหตุ", "สรุป"},
    };
    return s;
}

const Shape& twoGroupShape() {
    // Built once by the lambda, on first use: two blocks of a title row and two group rows, six
    // rows in all.
    static const Shape s = [] {
        Shape t{{"ตัวแปร", "จำนวนนักเรียน (N)", "คะแนนเต็ม (n)", "X̄", "S.D.", "t"},
                {},
                {"Lbcritical", "Lbnote", "Lbconclusion1", "Lbconclusion2", "Lbconclusion3"},
                {"หมายเหตุ", "สรุป"}};
        for (const QString tag : {"Pre", "Post"}) {
            // The title row has no cells, so its line in the text copy must be the label alone,
            // with no tabs after it.
            t.rows.push_back({tag == "Pre" ? "ก่อนเรียน" : "หลังเรียน", {}});
            t.rows.push_back({"กลุ่มควบคุม", {"Lbn1", "Lbfull1", "Lbmean1", "Lbsd1", "Lbt", "Lbmarker"}});
            t.rows.push_back({"กลุ่มทดลอง", {"Lbn2", "Lbfull2", "Lbmean2", "Lbsd2"}});
            // Only the two group rows just added get the tag, so "Lbn1" becomes "Lbn1Pre" in the
            // first block and "Lbn1Post" in the second. The 2 must match the number of group rows
            // pushed above.
            for (size_t r = t.rows.size() - 2; r < t.rows.size(); ++r)
                for (QString& c : t.rows[r].cells) c += tag;
        }
        return t;
    }();
    return s;
}

// E1/E2: a blank heading over the marker, C.V. and E.I. after it on the first row.
const Shape& e1e2Shape() {
    // The empty heading keeps its place when joined, as two tabs in a row between "t" and "C.V.";
    // without it C.V. and E.I. would stand one column too far left.
    static const Shape s{
        {"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X̄", "S.D.", "t", "", "C.V.", "E.I."},
        {{"ก่อนเรียน", {"Lbfull1", "Lbn1", "Lbmean1", "Lbsd1", "Lbt", "Lbmarker", "Lbcv", "Lbei"}},
         {"หลังเรียน", {"Lbfull2", "Lbn2", "Lbmean2", "Lbsd2"}}},
        {"Lbnote", "Lbcritical", "Lbconclusion1", "Lbconclusion2", "Lbconclusion3", "Lbconclusion4"},
        {"หมายเหตุ", "สรุป"},
    };
    return s;
}

// The first table of an HTML text as a word processor reads it.
QTextTable* firstTable(QTextDocument& doc) {
    // Only frames directly under the root are looked at, so a table nested in another frame or
    // table is not found.
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

// Selects from the first to the last position inside the cell and returns that text. In an empty
// cell the two positions coincide and the result is empty.
QString cellText(QTextTable* t, int row, int column) {
    const QTextTableCell c = t->cellAt(row, column);
    QTextCursor from = c.firstCursorPosition();
    from.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return from.selectedText();
}

// Both forms hold the headings, every row's label and values as shown, and the captions
// and sentences.
void expectCopied(const ResultsScreen& r, const Shape& shape) {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    // A failed check returns from this helper only: the test is marked as failed, but the caller
    // carries on with its next step.
    QVERIFY(m->hasText() && m->hasHtml());
    // contains() on this list matches whole lines, so a row has to agree from its label to its
    // last cell with nothing after it. The order of the lines is not checked here.
    const QStringList lines = m->text().split('\n');
    QVERIFY2(lines.contains(shape.headings.join('\t')), qPrintable(m->text()));
    for (const ShownRow& row : shape.rows) {
        QStringList cells{row.label};
        // Blanks that pad a value on the screen must not reach the copy, hence the trimming.
        for (const QString& c : row.cells) cells << r.shown(c).trimmed();
        QVERIFY2(lines.contains(cells.join('\t')), qPrintable(cells.join('\t') + "\n" + m->text()));
    }
    for (const QString& c : shape.captions) QVERIFY2(lines.contains(c), qPrintable(c));
    // A sentence the screen leaves empty need not have a line in the text.
    for (const QString& name : shape.lines)
        if (!r.shown(name).isEmpty()) QVERIFY2(lines.contains(r.shown(name).trimmed()), qPrintable(name));

    // The HTML is parsed and then compared cell by cell, so the test depends on the table it
    // yields and not on how the markup is written.
    QTextDocument doc;
    doc.setHtml(m->html());
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    // The heading row is counted too: 3 rows for one group, 7 for two groups.
    QCOMPARE(t->rows(), 1 + static_cast<int>(shape.rows.size()));
    for (int c = 0; c < shape.headings.size(); ++c) QCOMPARE(cellText(t, 0, c), shape.headings[c]);
    for (size_t i = 0; i < shape.rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        QCOMPARE(cellText(t, row, 0), shape.rows[i].label);
        for (int c = 0; c < shape.rows[i].cells.size(); ++c)
            QCOMPARE(cellText(t, row, c + 1), r.shown(shape.rows[i].cells[c]).trimmed());
    }
    const QString words = doc.toPlainText().replace(QChar(0xA0), ' ');  // blanks kept as blanks
    for (const QString& c : shape.captions) QVERIFY(words.contains(c));
    // No test for an empty sentence is needed here, since every text contains the empty string.
    for (const QString& name : shape.lines) QVERIFY2(words.contains(r.shown(name).trimmed()), qPrintable(name));
}

// Both forms hold a results grid as it shows: its headings (a group's caption before each
// of its columns) and every row.
void expectGridCopied(const ResultsScreen& r, const QString& gridName) {
    const auto* grid = r.findChild<ResultsGrid*>(gridName);
    QVERIFY(grid);
    const QAbstractItemModel* model = grid->model();
    // With no rows the loops below would pass without comparing anything.
    QVERIFY(model->rowCount() > 0);
    // Reads the display text of every column of the model. The checks therefore suit a grid with
    // no hidden column, because a grid leaves its hidden columns out of the copy.
    auto shownRow = [model](int row) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(row, c).data().toString();
        return cells;
    };
    const QMimeData* m = QApplication::clipboard()->mimeData();
    QVERIFY(m->hasText() && m->hasHtml());
    const QStringList lines = m->text().split('\n');
    QStringList heads;
    for (int c = 0; c < model->columnCount(); ++c) {
        const chain::Column& column = grid->resultsModel()->column(c);
        // The two header levels become one heading: group "IOC" over header "4" gives "IOC 4", and
        // a column without a group gives its header alone.
        heads << QString::fromStdString(column.group.empty() ? column.header : column.group + " " + column.header);
    }
    QVERIFY2(lines.contains(heads.join('\t')), qPrintable(m->text()));
    for (int row = 0; row < model->rowCount(); ++row)
        QVERIFY2(lines.contains(shownRow(row).join('\t')), qPrintable(shownRow(row).join('\t')));

    QTextDocument doc;
    doc.setHtml(m->html());
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 1 + model->rowCount());
    QCOMPARE(t->columns(), model->columnCount());
    for (int c = 0; c < heads.size(); ++c) QCOMPARE(cellText(t, 0, c), heads[c]);
    for (int row = 0; row < model->rowCount(); ++row)
        for (int c = 0; c < model->columnCount(); ++c) QCOMPARE(cellText(t, row + 1, c), shownRow(row)[c]);
}

}  // namespace

// Each test fills the database of its own fresh program, opens a results screen on it and compares
// the clipboard with that screen.
class ResultsCopyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // Writes through ctx_, so it can be called only between init() and cleanup().
    void setScores(const std::string& table, const std::vector<std::pair<int, int>>& scores) {
        test::setPrePost(ctx_->db, table, scores);
    }
    // Ctrl+C, then the copy button's key, each from an empty clipboard.
    void copyBothWays(ResultsScreen& r, const Shape& shape) {
        r.show();
        QApplication::clipboard()->clear();
        QTest::keyClick(&r, Qt::Key_C, Qt::ControlModifier);
        expectCopied(r, shape);
        // Cleared again so that the second check cannot pass on what Ctrl+C left behind.
        QApplication::clipboard()->clear();
        QTest::keyClick(&r, Qt::Key_F3);
        expectCopied(r, shape);
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    // Ends this program before init() makes the next one, so that two never exist at once.
    void cleanup() { ctx_.reset(); }

    void oneGroupCopiesItsTableAndSentences() {
        std::vector<std::pair<int, int>> s;
        // The gain is 2 + i % 3, so it varies between 2, 3 and 4 and t has a spread to divide by.
        // For i = 29 the pair is 7 and 11.
        for (int i = 0; i < 30; ++i) s.push_back({5 + i % 9, 7 + i % 9 + i % 3});
        setScores("stat1gr", s);
        // Scores and settings go in before the screens are made, because the results can be read
        // as soon as the results screen is constructed.
        Settings(ctx_->db).set("s1nstudent", std::int64_t{30});
        Settings(ctx_->db).set("s1fullscore", std::int64_t{20});
        EntryScreen entry(singleGroupChain().entry);
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        // Makes sure a t was computed; otherwise the copy would be compared with an empty cell.
        QVERIFY(!r.shown("Lbt").trimmed().isEmpty());
        QCOMPARE(r.findChild<QPushButton*>("Cdcopy")->text(), QStringLiteral("คัดลอกผล F3"));
        copyBothWays(r, singleGroupShape());
        // 30 students give 29 degrees of freedom.
        QVERIFY(QApplication::clipboard()->mimeData()->text().contains(QStringLiteral("t(.05,29) = 1.699")));
    }

    void twoGroupsCopyTheirBlocksAndThreeConclusions() {
        Settings(ctx_->db).set("s2fullscore1", std::int64_t{50});
        Settings(ctx_->db).set("s2fullscore2", std::int64_t{50});
        setScores("stat2gr1", {{10, 20}, {12, 22}, {14, 24}, {16, 26}, {18, 28}});
        setScores("stat2gr2", {{11, 30}, {12, 32}, {15, 34}, {16, 36}, {19, 39}});
        EntryScreen e(twoGroupChain().entry);
        TwoGroupResultsScreen r(e);
        QVERIFY(!r.shown("LbtPost").trimmed().isEmpty());
        copyBothWays(r, twoGroupShape());
    }

    void aTestNotComputedIsCopiedAsAnEmptyCellWithItsReason() {
        Settings(ctx_->db).set("s2fullscore1", std::int64_t{50});
        Settings(ctx_->db).set("s2fullscore2", std::int64_t{50});
        // Every pre score is 5 in this group and 7 in the other, so neither has any spread and the
        // pre t has no denominator. The post scores vary, so that block is computed as usual.
        setScores("stat2gr1", {{5, 10}, {5, 12}, {5, 14}, {5, 16}, {5, 18}});
        setScores("stat2gr2", {{7, 20}, {7, 22}, {7, 24}, {7, 26}, {7, 28}});
        EntryScreen e(twoGroupChain().entry);
        test::Messages messages;
        // Set before the results screen is constructed, since the question can come up during
        // construction.
        messages.answer = QMessageBox::Retry;
        TwoGroupResultsScreen r(e);
        QCOMPARE(r.shown("LbtPre"), QString());
        copyBothWays(r, twoGroupShape());
        QVERIFY(QApplication::clipboard()->mimeData()->text().contains(r.shown("Lbconclusion1")));
    }

    // A results grid in a document shows its rows and copies them as it shows them.
    void aDocumentsGridIsCopiedAsItShows() {
        results::Document doc;
        doc.objectName = "fgrid_2";
        results::Table grid;
        grid.caption = "ค่าความยากง่ายรายข้อ";
        grid.kind = results::TableKind::Grid;
        chain::Column p = chain::column("ค่า p", "p", chain::ColumnKind::Decimal);
        p.decimals = 2;
        grid.grid.columns = {chain::column("ข้อที่", "item", chain::ColumnKind::Whole), p};
        // 0.625 at two decimals is expected as 0.63, the half rounded up. The "-" is text in a
        // decimal column and must come through unchanged.
        grid.grid.rows = {{Value{std::int64_t{1}}, Value{0.625}}, {Value{std::int64_t{2}}, Value{std::string("-")}}};
        doc.blocks.emplace_back(grid);
        doc.sentence("Lbverdict", "ข้อสอบมีความยากง่ายพอเหมาะ");
        ResultsScreen r(doc, nullptr);
        // The table was given no object name; the screen is expected to call its grid Grid1.
        QVERIFY(r.findChild<ResultsGrid*>("Grid1"));
        r.show();
        QApplication::clipboard()->clear();
        QTest::keyClick(&r, Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->mimeData()->text().split('\n');
        // Caption, headings, two rows and sentence must follow one another in document order, with
        // no blank line between them.
        QCOMPARE(lines.mid(0, 5),
                 (QStringList{"ค่าความยากง่ายรายข้อ", "ข้อที่\tค่า p", "1\t0.63", "2\t-", "ข้อสอบมีความยากง่ายพอเหมาะ"}));
        QVERIFY(QApplication::clipboard()->mimeData()->html().contains("<caption>ค่าความยากง่ายรายข้อ</caption>"));
    }

    // Item statistics of boys and girls: a results grid of three groups of columns, the
    // results written back on opening.
    void aResultsGridIsCopiedAsItShows() {
        const ItemStatsChain& c = boysGirlsItemsChain();
        EntryScreen e(c.entry);
        ItemStatsResultsScreen r(c, e);
        QVERIFY(r.results().ok);
        r.show();
        for (const bool byKey : {false, true}) {
            QApplication::clipboard()->clear();
            QTest::keyClick(&r, byKey ? Qt::Key_F3 : Qt::Key_C, byKey ? Qt::NoModifier : Qt::ControlModifier);
            expectGridCopied(r, QStringLiteral("Grid1"));
        }
        // Holds the copy made by F3, the last pass of the loop.
        const QString text = QApplication::clipboard()->text();
        QVERIFY2(text.contains(QStringLiteral("คะแนนรวม")) && text.contains(QStringLiteral("Mean")), qPrintable(text));
    }

    // A value whose denominator is zero is copied as the "-" the screen shows.
    void aDashIsCopiedAsShown() {
        Settings(ctx_->db).set("e1nstudent", std::int64_t{5});
        Table t(ctx_->db, "e1e2");
        t.resize(5, "idno");
        // pre runs from 6 to 10 and pos from 10 to 14, so every student gains exactly 4. The gains
        // have no spread, which makes the denominator of t zero.
        for (int i = 1; i <= 5; ++i)
            for (const auto& [field, score] : {std::pair{"pre", 5 + i}, {"bet", 10}, {"pos", 9 + i}})
                t.set(i, field, Value{std::int64_t{score}});
        EntryScreen e(e1e2Chain().entry);
        test::Messages messages;
        messages.answer = QMessageBox::Retry;
        E1E2ResultsScreen r(e);
        QCOMPARE(r.shown("Lbt").trimmed(), QStringLiteral("-"));
        copyBothWays(r, e1e2Shape());
    }

    void nothingComputedLeavesTheClipboardAlone() {
        // The 5000 is out of range; with Retry the screen still opens, but with nothing computed.
        setScores("stat1gr", {{4, 6}, {5000, 7}, {4, 8}, {5, 6}, {6, 9}});
        Settings(ctx_->db).set("s1nstudent", std::int64_t{5});
        EntryScreen entry(singleGroupChain().entry);
        test::Messages messages;
        messages.answer = QMessageBox::Retry;
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        r.show();
        QVERIFY(!r.findChild<QPushButton*>("Cdcopy")->isEnabled());
        // A known text is used instead of an empty clipboard, so that a copy of nothing would show
        // up as well.
        QApplication::clipboard()->setText(QStringLiteral("ก่อน"));
        QTest::keyClick(&r, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&r, Qt::Key_F3);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ก่อน"));
    }
};

// Supplies the QApplication that the widgets and the clipboard need. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ResultsCopyTest)
#include "results_copy_test.moc"
