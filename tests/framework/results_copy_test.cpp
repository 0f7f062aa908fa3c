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
#include "methods/experimental/single_group_screens.h"
#include "methods/experimental/two_group_screens.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// A row as the screen shows it: its label and the object names of its cells in order.
struct ShownRow {
    QString label;
    QStringList cells;
};

struct Shape {
    QStringList headings;
    std::vector<ShownRow> rows;
    QStringList lines;  // object names of the sentences, in order
    QStringList captions;
};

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
    static const Shape s = [] {
        Shape t{{"ตัวแปร", "จำนวนนักเรียน (N)", "คะแนนเต็ม (n)", "X̄", "S.D.", "t"},
                {},
                {"Lbcritical", "Lbnote", "Lbconclusion1", "Lbconclusion2", "Lbconclusion3"},
                {"หมายเหตุ", "สรุป"}};
        for (const QString tag : {"Pre", "Post"}) {
            t.rows.push_back({tag == "Pre" ? "ก่อนเรียน" : "หลังเรียน", {}});
            t.rows.push_back({"กลุ่มควบคุม", {"Lbn1", "Lbfull1", "Lbmean1", "Lbsd1", "Lbt", "Lbmarker"}});
            t.rows.push_back({"กลุ่มทดลอง", {"Lbn2", "Lbfull2", "Lbmean2", "Lbsd2"}});
            for (size_t r = t.rows.size() - 2; r < t.rows.size(); ++r)
                for (QString& c : t.rows[r].cells) c += tag;
        }
        return t;
    }();
    return s;
}

// The first table of an HTML text as a word processor reads it.
QTextTable* firstTable(QTextDocument& doc) {
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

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
    QVERIFY(m->hasText() && m->hasHtml());
    const QStringList lines = m->text().split('\n');
    QVERIFY2(lines.contains(shape.headings.join('\t')), qPrintable(m->text()));
    for (const ShownRow& row : shape.rows) {
        QStringList cells{row.label};
        for (const QString& c : row.cells) cells << r.shown(c).trimmed();
        QVERIFY2(lines.contains(cells.join('\t')), qPrintable(cells.join('\t') + "\n" + m->text()));
    }
    for (const QString& c : shape.captions) QVERIFY2(lines.contains(c), qPrintable(c));
    for (const QString& name : shape.lines)
        if (!r.shown(name).isEmpty()) QVERIFY2(lines.contains(r.shown(name).trimmed()), qPrintable(name));

    QTextDocument doc;
    doc.setHtml(m->html());
    QTextTable* t = firstTable(doc);
    QVERIFY(t);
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
    for (const QString& name : shape.lines) QVERIFY2(words.contains(r.shown(name).trimmed()), qPrintable(name));
}

}  // namespace

class ResultsCopyTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    void setScores(const std::string& table, const std::vector<std::pair<int, int>>& scores) {
        Table t(ctx_->db, table);
        t.resize(static_cast<int>(scores.size()), "idno");
        for (size_t i = 0; i < scores.size(); ++i) {
            t.set(static_cast<int>(i + 1), "pre", Value{std::int64_t{scores[i].first}});
            t.set(static_cast<int>(i + 1), "pos", Value{std::int64_t{scores[i].second}});
        }
    }
    // Ctrl+C, then the copy button's key, each from an empty clipboard.
    void copyBothWays(ResultsScreen& r, const Shape& shape) {
        r.show();
        QApplication::clipboard()->clear();
        QTest::keyClick(&r, Qt::Key_C, Qt::ControlModifier);
        expectCopied(r, shape);
        QApplication::clipboard()->clear();
        QTest::keyClick(&r, Qt::Key_F3);
        expectCopied(r, shape);
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() { ctx_.reset(); }

    void oneGroupCopiesItsTableAndSentences() {
        std::vector<std::pair<int, int>> s;
        for (int i = 0; i < 30; ++i) s.push_back({5 + i % 9, 7 + i % 9 + i % 3});
        setScores("stat1gr", s);
        Settings(ctx_->db).set("s1nstudent", std::int64_t{30});
        Settings(ctx_->db).set("s1fullscore", std::int64_t{20});
        EntryScreen entry(singleGroupEntry(singleGroupChain()));
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        QVERIFY(!r.shown("Lbt").trimmed().isEmpty());
        QCOMPARE(r.findChild<QPushButton*>("Cdcopy")->text(), QStringLiteral("คัดลอกผล F3"));
        copyBothWays(r, singleGroupShape());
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
        setScores("stat2gr1", {{5, 10}, {5, 12}, {5, 14}, {5, 16}, {5, 18}});
        setScores("stat2gr2", {{7, 20}, {7, 22}, {7, 24}, {7, 26}, {7, 28}});
        EntryScreen e(twoGroupChain().entry);
        test::Messages messages;
        messages.answer = QMessageBox::Retry;
        TwoGroupResultsScreen r(e);
        QCOMPARE(r.shown("LbtPre"), QString());
        copyBothWays(r, twoGroupShape());
        QVERIFY(QApplication::clipboard()->mimeData()->text().contains(r.shown("Lbconclusion1")));
    }

    void nothingComputedLeavesTheClipboardAlone() {
        setScores("stat1gr", {{4, 6}, {5000, 7}, {4, 8}, {5, 6}, {6, 9}});
        Settings(ctx_->db).set("s1nstudent", std::int64_t{5});
        EntryScreen entry(singleGroupEntry(singleGroupChain()));
        test::Messages messages;
        messages.answer = QMessageBox::Retry;
        SingleGroupResultsScreen r(singleGroupChain(), entry);
        r.show();
        QVERIFY(!r.findChild<QPushButton*>("Cdcopy")->isEnabled());
        QApplication::clipboard()->setText(QStringLiteral("ก่อน"));
        QTest::keyClick(&r, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&r, Qt::Key_F3);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ก่อน"));
    }
};

QTEST_MAIN(ResultsCopyTest)
#include "results_copy_test.moc"
