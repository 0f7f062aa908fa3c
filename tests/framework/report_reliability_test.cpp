// The templates of the four reliability chains, filled as the chains fill them:
// retere1 (the data table of test-retest, parallel forms and split-half), retere2 (the
// formula page of test-retest and parallel forms), resplit2 (the split-half formulas),
// rekr211 (the KR-21 score table, two blocks a page) and rekr212 (the KR-21 formulas).
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "framework/controls.h"
#include "core/pages.h"
#include "framework/report.h"
#include "support/report_slots.h"
#include "methods/validity_reliability/correlation.h"
#include "methods/validity_reliability/kr21.h"
#include "methods/validity_reliability/reliability.h"
#include "../data/test_db.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// The chains keep their text as UTF-8 std::string while the page model answers in QString, so
// expected Thai text goes through here before it is compared.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A whole number as a cell of the buffer line shows it: the overflow mark when it is
// wider than its positions.
QString cell(std::int64_t v, int width) {
    // The length counts a minus sign as well as the digits. With width 7, 1000000 just fits and is
    // shown; with width 5 the same number becomes "*****".
    const QString s = QString::number(v);
    return s.size() > width ? QString(width, QLatin1Char('*')) : s;
}

// Two scores for each of n students, varied, between 0 and 40.
ScoreRows pairRows(int n) {
    ScoreRows rows;
    // The idno is the row's index plus one, which correlationTable relies on when it looks up a
    // page's first student. Student 26, for instance, gets 182 % 41 = 18 and 343 % 41 = 15. The
    // largest product, 40 × 40 = 1600, stays within the 5 positions of XY, so these rows never
    // show the overflow mark.
    for (int i = 1; i <= n; ++i) rows.push_back({i, (i * 7) % 41, (i * 13 + 5) % 41});
    return rows;
}

// One score for each of n students.
ScoreRows scoreRows(int n) {
    ScoreRows rows;
    // Rows here have two columns, idno and score, against the three of pairRows. Scores run from 0
    // to 100: student 1 gets 17, student 6 gets 102 % 101 = 1.
    for (int i = 1; i <= n; ++i) rows.push_back({i, (i * 17) % 101});
    return rows;
}

ScoreRows rowsOf(const std::vector<std::int64_t>& x, const std::vector<std::int64_t>& y) {
    ScoreRows rows;
    // The length of x sets the number of rows, so y must be at least as long.
    for (size_t i = 0; i < x.size(); ++i) rows.push_back({static_cast<std::int64_t>(i) + 1, x[i], y[i]});
    return rows;
}

// A document of the widest values the formulas can be handed, by their names.
results::Document widest(const std::vector<std::pair<std::string, std::string>>& values) {
    // Skips the calculation, so that a page can be laid out with values picked for their width.
    // The names must be those the print screen asks the document for.
    results::Document d;
    for (const auto& [name, text] : values) d.hand(name, text);
    return d;
}

const CorrelationChain& chainOf(int methodCode) {
    for (const CorrelationChain* c : correlationChains())
        if (c->methodCode == methodCode) return *c;
    // qFatal ends the process, so an unknown code in a data row stops the whole run instead of
    // failing one row. It also means that no return is needed after the loop.
    qFatal("no chain has method code %d", methodCode);
}

// Everything the page printed, texts and formula parts alike.
QString allText(const PageModel& pm) {
    // The newline after each text keeps a later contains() from matching a word made of the end of
    // one text and the start of the next.
    QString all;
    for (const ReportText& t : pm.texts) all += t.text + QLatin1Char('\n');
    return all;
}

// Both table helpers hand this over as the third page text, and the tests read it back from the
// footer block.
const QString kFooter = QStringLiteral("ผู้วิจัย ครูสมใจ ใจดี โรงเรียนบ้านหนองบัว");

}  // namespace

// Compares laid-out pages with values worked out in the tests themselves. The table tests fill the
// shared print buffer and a fresh value array through the chains' own fill functions; the formula
// tests pass a results document through the hand-over functions. Both then go through page(),
// which turns buffer and slots into a page model whose texts, formulas and lines are inspected.
// Since the buffer outlives each test row, a test has to put it into the state it needs before
// calling page().
class ReportReliabilityTest : public QObject {
    Q_OBJECT

    test::TempFolder folder_;
    // Members are destroyed in reverse order, so the buffer built over this database goes first,
    // then the database, and last the folder that was handed to freshDataset.
    Database db_;
    // A pointer because the buffer is constructed only after the database has been opened in
    // initTestCase.
    std::unique_ptr<PrintBuffer> buffer_;

    // A page of the template over the print buffer as it stands and the slots.
    PageModel page(const std::string& name, const ValueArray& d, int number = 1) {
        // The job is local, so the page is returned by value and stays valid after the job is
        // gone. Pointers that formula() gives later point into that returned model, which the
        // caller must therefore keep.
        ReportJob job;
        job.addPage(q(name), buffer_->lines(), d, number);
        return job.pages().at(0);
    }

    // Page `p` of a correlation chain's data table, as its table print screen builds it.
    PageModel correlationTablePage(const CorrelationChain& c, const ScoreRows& rows, int p, PageRun run,
                                   ValueArray& d) {
        // The array belongs to the caller and keeps its slots after the call. correlationFormulas
        // uses this to lay a formula page over what a table page left behind.
        d[correlation_slot::Rows] = static_cast<double>(rows.size());  // on opening
        fillCorrelationPage(c, rows, p, run, {c.tableHeader1, c.tableHeader2, kFooter.toStdString()}, *buffer_, d);
        return page(c.tableTemplate, d, p);
    }

    // The counterpart of correlationTablePage for the KR-21 table, whose fill function takes no
    // page run. The row count goes in first here as well, and the array again keeps its slots for
    // the caller.
    PageModel kr21TablePage(const ScoreRows& rows, int p, ValueArray& d) {
        const Kr21Chain& c = kr21Chain();
        d[kr21_slot::Rows] = static_cast<double>(rows.size());
        fillKr21Page(rows, p, {c.tableHeader1, c.tableHeader2, kFooter.toStdString()}, *buffer_, d);
        return page(c.tableTemplate, d, p);
    }

private slots:
    // The order matters: the database must be open before the buffer is built over it. If the open
    // fails, QCOMPARE returns early and Qt Test runs none of the test functions, so none of them
    // meets a null buffer_.
    void initTestCase() {
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        QCOMPARE(db_.tryOpen(test::freshDataset(folder_)), Database::OpenStatus::Ok);
        buffer_ = std::make_unique<PrintBuffer>(db_);
    }

    // Each template prints the slots its print screen and results screen hand over, and
    // no other: whatever an earlier chain left in the value array stays off the page.
    void templateSlots_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("methodCode");  // slot 19; 0: left as a marker
        QTest::addColumn<QList<int>>("printed");
        // The lists are compared whole, so an extra slot fails a row just as a missing one does.
        // Slot 19 is in none of them, though several rows set it.
        const QList<int> table{9, 10, 11, 12, 13, 14, 15, 16, 18};
        QTest::newRow("retere1, test-retest") << "retere1" << 1 << table;
        QTest::newRow("retere1, parallel forms") << "retere1" << 2 << table;
        QTest::newRow("retere1, split-half") << "retere1" << 3 << table;
        QTest::newRow("retere2, test-retest") << "retere2" << 1 << QList<int>{3, 4, 5, 6, 7, 8};
        QTest::newRow("retere2, parallel forms") << "retere2" << 2 << QList<int>{3, 4, 5, 6, 7, 8};
        // The split-half page prints slot 20 in addition to the six slots of retere2, and needs no
        // method code to do so.
        QTest::newRow("resplit2") << "resplit2" << 0 << QList<int>{3, 4, 5, 6, 7, 8, 20};
        QTest::newRow("rekr211") << "rekr211" << 0 << QList<int>{11, 12, 13, 14, 16, 18};
        QTest::newRow("rekr212") << "rekr212" << 0 << QList<int>{3, 4, 5, 6, 7, 8, 9, 10};
    }
    void templateSlots() {
        QFETCH(QString, name);
        QFETCH(int, methodCode);
        QFETCH(QList<int>, printed);
        // Each slot starts with a marker that slotsPrinted can look for on the page. A slot given
        // a real value below loses its marker, which is why only the slots that steer the template
        // are overwritten.
        ValueArray d = test::slotMarkers();
        if (methodCode) d[correlation_slot::MethodCode] = static_cast<double>(methodCode);
        // The last page, with its sums.
        if (name == QLatin1String("retere1")) d[correlation_slot::LastPage] = 1.0;
        // Without this flag the template leaves its sums out, and their slots would be missing
        // from the printed list.
        if (name == QLatin1String("rekr211")) d[kr21_slot::LastPage] = 1.0;
        // page() takes the buffer as it stands, so the test puts in a data line of its own.
        buffer_->write({correlationLine(1, 5, 7)});
        QCOMPARE(test::slotsPrinted(page(name.toStdString(), d)), printed);
    }

    // ---- retere1: the data table of the three correlation methods ----

    void correlationTable_data() {
        // A page holds 25 students, and the expected columns follow from that. With 26 students
        // page 1 has idnos 1 to 25 and no sums, while page 2 starts at idno 26 with 1 line and the
        // sums. With 30 students page 2 has 30 − 25 = 5 lines.
        QTest::addColumn<int>("methodCode");
        QTest::addColumn<ScoreRows>("rows");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("printAll");
        QTest::addColumn<int>("firstIdno");  // of the page's first line
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("last");
        QTest::addColumn<QString>("scoreX");  // in the headings of X and Y
        QTest::addColumn<QString>("scoreY");
        // The two headings of a method share their first word and differ in the number.
        // correlationTable uses those first words to recognise the headings of another method.
        const QString retest1 = QStringLiteral("ครั้งที่ 1"), retest2 = QStringLiteral("ครั้งที่ 2");
        const QString form1 = QStringLiteral("ชุดที่ 1"), form2 = QStringLiteral("ชุดที่ 2");
        const QString part1 = QStringLiteral("ส่วนที่ 1"), part2 = QStringLiteral("ส่วนที่ 2");
        QTest::newRow("test-retest, 25 students: one page with the sums")
            << 1 << pairRows(25) << 1 << false << 1 << 25 << true << retest1 << retest2;
        QTest::newRow("test-retest, 26 students, page 1")
            << 1 << pairRows(26) << 1 << false << 1 << 25 << false << retest1 << retest2;
        QTest::newRow("test-retest, 26 students, page 2: student 26 alone")
            << 1 << pairRows(26) << 2 << false << 26 << 1 << true << retest1 << retest2;
        QTest::newRow("parallel forms, 30 students, page 2")
            << 2 << pairRows(30) << 2 << true << 26 << 5 << true << form1 << form2;
        QTest::newRow("split-half, 30 students, page 1 of all: its zero sums not printed")
            << 3 << pairRows(30) << 1 << true << 1 << 25 << false << part1 << part2;
        QTest::newRow("split-half, 30 students, page 2 of all")
            << 3 << pairRows(30) << 2 << true << 26 << 5 << true << part1 << part2;
        // Numbers filling their positions with no blank between them; 1000 × 1000 does
        // not fit the 5 positions of XY.
        QTest::newRow("numbers that fill their positions")
            << 1 << ScoreRows{{1, 5, 7}, {2, 400, 300}, {3, 1000, 999}, {4, 999, 1000}, {5, 0, 0}} << 1 << false << 1
            << 5 << true << retest1 << retest2;
    }
    void correlationTable() {
        QFETCH(int, methodCode);
        QFETCH(ScoreRows, rows);
        QFETCH(int, page);
        QFETCH(bool, printAll);
        QFETCH(int, firstIdno);
        QFETCH(int, lines);
        QFETCH(bool, last);
        QFETCH(QString, scoreX);
        QFETCH(QString, scoreY);
        const CorrelationChain& chain = chainOf(methodCode);
        ValueArray d;
        const PageModel pm =
            correlationTablePage(chain, rows, page, printAll ? PageRun::PrintAll : PageRun::Preview, d);

        QCOMPARE(pm.templateName, QStringLiteral("retere1"));
        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(chain.tableHeader1));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(chain.tableHeader2));
        QCOMPARE(pm.textOf(QStringLiteral("footer")), kFooter);
        QCOMPARE(pm.textOf(QStringLiteral("page")), QStringLiteral("หน้า %1").arg(page));

        // The headings name the method's two scores; the other methods' are not there.
        const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
        // Guards the heading[0] reads further down, as QVERIFY leaves the function when it fails.
        QVERIFY(!heading.empty());
        QString x, y;
        // A heading may take several lines, so the pieces of column 1 (X) and column 3 (Y) are
        // joined before searching. value() gives an empty string where a line has fewer columns.
        for (const QStringList& line : heading) x += line.value(1), y += line.value(3);
        QVERIFY2(x.contains(scoreX) && x.contains(QLatin1String("(X)")), qPrintable(x));
        QVERIFY2(y.contains(scoreY) && y.contains(QLatin1String("(Y)")), qPrintable(y));
        QCOMPARE(heading[0].value(0), QStringLiteral("คนที่"));
        QCOMPARE(heading[0].value(5), QStringLiteral("XY"));
        // For parallel forms scoreX begins with the second of these words, so that one is skipped
        // and the other two must appear nowhere on the page, headers and footer included.
        for (const QString& other : {QStringLiteral("ครั้งที่"), QStringLiteral("ชุดที่"), QStringLiteral("ส่วนที่")})
            if (!scoreX.startsWith(other)) QVERIFY(!allText(pm).contains(other));

        // One row a student, each number in its column.
        const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(got.size()), lines);
        for (int k = 0; k < lines; ++k) {
            // On page 2 firstIdno is 26, so line k = 0 reads rows[25], the row of student 26.
            const auto& r = rows[static_cast<size_t>(firstIdno - 1 + k)];
            // The widths 5, 4, 7, 4, 7, 5 are the positions of idno, X, X², Y, Y² and XY. For the
            // pair 400 and 300, X² = 160000 fits its 7 positions, but XY = 120000 has six digits
            // and is expected as "*****".
            const QStringList want{cell(r[0], 5), cell(r[1], 4),        cell(r[1] * r[1], 7),
                                   cell(r[2], 4), cell(r[2] * r[2], 7), cell(r[1] * r[2], 5)};
            QCOMPARE(got[static_cast<size_t>(k)], want);
        }

        // The sums over every student, and the count, on the last page only.
        const auto totals = pm.rows(QStringLiteral("data"), QStringLiteral("totals"));
        // A page before the last must have no totals row at all, not a row of zeros, and its count
        // line must be empty too.
        QCOMPARE(totals.size(), size_t(last ? 1 : 0));
        QCOMPARE(pm.textOf(QStringLiteral("count")).isEmpty(), !last);
        if (last) {
            // Summed over all rows, not just this page's, in column order X, X², Y, Y², XY. The
            // totals are not cut to the line widths: in the row of filled positions XY sums to 35
            // + 120000 + 999000 + 999000 = 2118035 and is expected in full, although three of its
            // lines show the overflow mark.
            std::int64_t s[5] = {};
            for (const auto& r : rows)
                s[0] += r[1], s[1] += r[1] * r[1], s[2] += r[2], s[3] += r[2] * r[2], s[4] += r[1] * r[2];
            QStringList want{QStringLiteral("รวม (Σ)")};
            for (std::int64_t v : s) want << QString::number(v);
            QCOMPARE(totals[0], want);
            QCOMPARE(pm.textOf(QStringLiteral("count")), QStringLiteral("จำนวนนักเรียน (n) = %1 คน").arg(rows.size()));
        }
    }

    // ---- retere2 and resplit2: the formula pages of the correlation methods ----

    void correlationFormulas_data() {
        // The first scores 1..5 deviate from their mean by −2..2, with squares summing to 10. For
        // y = 1, 2, 4, 5, 3 the products of the deviations sum to 4 + 1 + 0 + 2 + 0 = 7, so r = 7
        // / √(10 × 10) = 0.70.
        QTest::addColumn<int>("methodCode");
        QTest::addColumn<QList<qint64>>("y");  // the second scores; the first are 1..5
        QTest::addColumn<QString>("r");
        QTest::addColumn<QString>("rtt");  // split-half
        const QString none;
        QTest::newRow("test-retest, r = 1.00") << 1 << QList<qint64>{2, 4, 6, 8, 10} << "1.00" << none;
        QTest::newRow("test-retest, r = -1.00") << 1 << QList<qint64>{5, 4, 3, 2, 1} << "-1.00" << none;
        QTest::newRow("parallel forms, r = 0.70") << 2 << QList<qint64>{1, 2, 4, 5, 3} << "0.70" << none;
        // Equal second scores make nΣY² − (ΣY)² = 5 × 500 − 2500 = 0, so the denominator of r is
        // zero. The page is expected to show 0.00 in that case.
        QTest::newRow("parallel forms, all equal") << 2 << QList<qint64>{10, 10, 10, 10, 10} << "0.00" << none;
        // Stepped up, 0.40 gives 2 × 0.40 / (1 + 0.40) = 0.571, shown as 0.57. A negative r is
        // driven further down: −0.50 gives −1.00 / 0.50 = −2.00, so rtt can fall below −1.
        QTest::newRow("split-half, 0.40 steps up to 0.57") << 3 << QList<qint64>{1, 3, 4, 5, 2} << "0.40"
                                                           << "0.57";
        QTest::newRow("split-half, -0.50 steps down to -2.00") << 3 << QList<qint64>{3, 4, 5, 1, 2} << "-0.50"
                                                               << "-2.00";
    }
    void correlationFormulas() {
        QFETCH(int, methodCode);
        QFETCH(QList<qint64>, y);
        QFETCH(QString, r);
        QFETCH(QString, rtt);
        const CorrelationChain& chain = chainOf(methodCode);
        // Copied by iterator range because qint64 and std::int64_t can be different types on some
        // platforms, so the list cannot simply be passed on.
        const std::vector<std::int64_t> xs{1, 2, 3, 4, 5}, ys(y.begin(), y.end());

        // The table's page went first and left its slots, method code 3 among them.
        ValueArray d;
        // Split-half is used here whatever the row's method, so the array holds another method's
        // code when methods 1 and 2 come to their formula page. The hand-over below has to replace
        // it for the right subscript to appear.
        correlationTablePage(splitHalfChain(), rowsOf(xs, ys), 1, PageRun::Preview, d);
        // The results screen's F9, then the formula print screen.
        const PearsonResult p = computePearson(xs, ys);
        const chain::PrintScreen formulas = correlationPrint(chain, chain::PrintKind::Formulas);
        // The last argument, 10, is the full score that the size line shows beside n = 5.
        results::handOver(correlationDocument(chain, computeCorrelation(chain, xs, ys, 10)), formulas, d);
        std::string verdict = chain.verdicts->textFor(p.r);
        // Split-half is judged by the stepped-up value, not by r itself. The difference shows in
        // the 0.40 row: r lies below the 0.50 bound of the bands, while rtt = 0.57 lies above it.
        if (methodCode == 3) verdict = chain.verdicts->textFor(computeSplitHalf(xs, ys).rtt);
        // The second header is handed over with a blank on each side and expected back without
        // them, so this also checks that the outer blanks are trimmed.
        chain::handOverLines(formulas, {chain.formulasHeader1, " " + chain.formulasHeader2 + " "}, d);
        const PageModel pm = page(chain.formulasTemplate, d);

        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(chain.formulasHeader1));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(chain.formulasHeader2));
        QCOMPARE(pm.textOf(QStringLiteral("size")), QStringLiteral("จำนวนนักเรียน  n = 5  คน     คะแนนเต็ม  10  คะแนน"));
        QCOMPARE(pm.textOf(QStringLiteral("verdict")), q(verdict));

        // Pearson's r, its subscript naming the method.
        const QString sub = methodCode == 1   ? QStringLiteral("xy")
                            : methodCode == 2 ? QStringLiteral("AB")
                                              : QStringLiteral("hh");
        const QString pearson =
            QStringLiteral("r_{%1} = (nΣXY − ΣXΣY)/(√((nΣX^{2} − (ΣX)^{2})(nΣY^{2} − (ΣY)^{2})))").arg(sub);
        // formula() gives a null pointer when the page has no such block, so each result is
        // verified before its text is read.
        const ReportFormula* f = pm.formula(QStringLiteral("pearson"));
        QVERIFY(f);
        QCOMPARE(f->text, pearson);
        // The value of r sits in a block named rhh on the split-half page and r on the other two.
        f = pm.formula(methodCode == 3 ? QStringLiteral("rhh") : QStringLiteral("r"));
        QVERIFY(f);
        QCOMPARE(f->text, QStringLiteral("r_{%1} = %2").arg(sub, r));
        // The search is case-sensitive, so the capital XY inside ΣXY does not count as the
        // subscript xy.
        for (const char* other : {"xy", "AB", "hh"})
            if (sub != QLatin1String(other)) QVERIFY2(!allText(pm).contains(QLatin1String(other)), other);

        // Split-half: the Spearman-Brown step-up, with the values put in.
        if (methodCode == 3) {
            f = pm.formula(QStringLiteral("spearman-brown"));
            QVERIFY(f);
            QCOMPARE(f->text, QStringLiteral("r_{tt} = (2r_{hh})/(1 + r_{hh})"));
            f = pm.formula(QStringLiteral("rtt-values"));
            QVERIFY(f);
            // A single arg() call fills both places. For r = −0.50 the text reads (2(-0.50))/(1 +
            // (-0.50)), the inner brackets keeping the sign apart from the plus.
            QCOMPARE(f->text, QStringLiteral("r_{tt} = (2(%1))/(1 + (%1))").arg(r));
            f = pm.formula(QStringLiteral("rtt"));
            QVERIFY(f);
            QCOMPARE(f->text.trimmed(), QStringLiteral("= %1").arg(rtt));
        } else {
            // The pages of test-retest and parallel forms must not carry a stepped-up value.
            QVERIFY(!pm.formula(QStringLiteral("rtt")));
        }

        // The bands of the verdict, the same bounds for every method.
        const auto bands = pm.rows(QStringLiteral("bands"), QStringLiteral("band"));
        // The count is checked before the rows are indexed. The lower bound is looked for in the
        // first band and the upper one in the third.
        QCOMPARE(bands.size(), size_t(3));
        QVERIFY(bands[0][0].contains(QLatin1String("0.50")) && bands[2][0].contains(QLatin1String("0.80")));
    }

    // ---- rekr211: the KR-21 score table, two blocks of 25 students ----

    void kr21Table_data() {
        // A page takes 50 students and fills its left block first. With 30 students the left gets
        // 25 and the right 5; page 2 of 51 students gets 1 and 0. The right block is therefore
        // never longer than the left.
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("left");   // lines of the left block
        QTest::addColumn<int>("right");  // lines of the right block
        QTest::addColumn<bool>("last");
        QTest::newRow("50 students fill one page") << 50 << 1 << 25 << 25 << true;
        QTest::newRow("30 students: 5 on the right") << 30 << 1 << 25 << 5 << true;
        QTest::newRow("5 students: the right block empty") << 5 << 1 << 5 << 0 << true;
        QTest::newRow("51 students, page 1") << 51 << 1 << 25 << 25 << false;
        QTest::newRow("51 students, page 2: student 51 alone") << 51 << 2 << 1 << 0 << true;
    }
    void kr21Table() {
        QFETCH(int, students);
        QFETCH(int, page);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(bool, last);
        ScoreRows rows = scoreRows(students);
        // Student 1 stands on the first line of page 1. On page 2 of the 51-student row this score
        // is seen only through the totals.
        rows[0][1] = 1000;  // X² of 7 positions, right against the next block's idno
        ValueArray d;
        const PageModel pm = kr21TablePage(rows, page, d);
        const Kr21Chain& c = kr21Chain();
        QCOMPARE(pm.templateName, QStringLiteral("rekr211"));
        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(c.tableHeader1));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(c.tableHeader2));
        QCOMPARE(pm.textOf(QStringLiteral("footer")), kFooter);
        QCOMPARE(pm.textOf(QStringLiteral("page")), QStringLiteral("หน้า %1").arg(page));

        const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
        QVERIFY(!heading.empty());
        // Columns 0 to 2 belong to the left block and 3 to 5 to the right.
        QCOMPARE(heading[0].mid(0, 3), heading[0].mid(3, 3));  // the two blocks alike
        QCOMPARE(heading[0].value(0), QStringLiteral("คนที่"));

        // Line k: student (page - 1)·50 + k on the left, 25 further on the right.
        const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        // The left block is at least as long as the right, so it alone decides the number of
        // lines.
        QCOMPARE(int(got.size()), left);
        auto entry = [&](int idno) {
            const std::int64_t x = rows[static_cast<size_t>(idno - 1)][1];
            return QStringList{QString::number(idno), QString::number(x), QString::number(x * x)};
        };
        for (int k = 1; k <= left; ++k) {
            const int first = (page - 1) * 50 + k;
            QStringList want = entry(first);
            if (k <= right) want += entry(first + 25);
            QCOMPARE(got[static_cast<size_t>(k - 1)].mid(0, want.size()), want);
            // Where the right block has run out, its cells may be missing or empty, but must not
            // hold a zero or an old number.
            for (const QString& blank : got[static_cast<size_t>(k - 1)].mid(want.size())) QVERIFY(blank.isEmpty());
        }

        // n, ΣX and ΣX² over every student, on the last page only.
        const QString totals = pm.textOf(QStringLiteral("totals"));
        // The totals are one line of text here, not a table row, so a page before the last must
        // give an empty string.
        QCOMPARE(totals.isEmpty(), !last);
        if (last) {
            std::int64_t x = 0, xx = 0;
            for (const auto& r : rows) x += r[1], xx += r[1] * r[1];
            // The square in ΣX2 reads as a plain 2 because this is a text block; the formula
            // blocks keep their ^{2} mark.
            QCOMPARE(totals,
                     QStringLiteral("จำนวนนักเรียน (n) = %1 คน     ΣX = %2     ΣX2 = %3").arg(students).arg(x).arg(xx));
        }
    }

    // ---- rekr212: the KR-21 formulas ----

    void kr21Formulas_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QList<qint64>>("scores");
        QTest::addColumn<QString>("mean");
        QTest::addColumn<QString>("variance");
        QTest::addColumn<QString>("rtt");
        // The variance divides by n − 1: the squared deviations 16 + 4 + 0 + 4 + 16 = 40 give 40 /
        // 4 = 10.00. With k = 10 and M = 6, rtt = 10/9 × (1 − 6 × 4 / (10 × 10)) = 0.844, shown as
        // 0.84.
        QTest::newRow("high") << 10 << QList<qint64>{2, 4, 6, 8, 10} << "6.00"
                              << "10.00"
                              << "0.84";
        QTest::newRow("rather high") << 20 << QList<qint64>{10, 12, 14, 16, 18} << "14.00"
                                     << "10.00"
                                     << "0.61";
        // KR-21 has no floor at −1. Here M = 5.2 and S² = 0.8 / 4 = 0.2, so rtt = 10/9 × (1 − 5.2
        // × 4.8 / 2) = −12.756, shown as -12.76.
        QTest::newRow("far below zero") << 10 << QList<qint64>{5, 5, 5, 5, 6} << "5.20"
                                        << "0.20"
                                        << "-12.76";
    }
    void kr21Formulas() {
        QFETCH(int, k);
        QFETCH(QList<qint64>, scores);
        QFETCH(QString, mean);
        QFETCH(QString, variance);
        QFETCH(QString, rtt);
        const Kr21Chain& c = kr21Chain();
        // The second argument is the full score k, which the page prints both in its size line and
        // in the formula with the values put in.
        const Kr21Result res = computeKr21(std::vector<std::int64_t>(scores.begin(), scores.end()), k);
        ValueArray d;
        const std::string verdict = c.verdicts->textFor(res.rtt);
        const chain::PrintScreen screen = kr21Print(chain::PrintKind::Formulas);
        results::handOver(kr21Document(res), screen, d);
        chain::handOverLines(screen, {c.formulasHeader1, c.formulasHeader2}, d);
        const PageModel pm = page(c.formulasTemplate, d);

        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(c.formulasHeader1));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(c.formulasHeader2));
        QCOMPARE(pm.textOf(QStringLiteral("size")),
                 QStringLiteral("จำนวนนักเรียน  n = %1  คน     คะแนนเต็ม  k = %2  คะแนน").arg(scores.size()).arg(k));
        QCOMPARE(pm.textOf(QStringLiteral("verdict")), q(verdict));
        const QString K = QString::number(k);
        // Each pair is a block name and the full text expected in it. In the second data row, with
        // K = 20, the values line reads (20)/(20 − 1) [1 − (14.00(20 − 14.00))/(20 × 10.00)]. The
        // resulting rtt has a block of its own and is checked after the loop.
        const std::pair<const char*, QString> formulas[] = {
            {"mean", QStringLiteral("M = (ΣX)/(n) = ") + mean},
            {"variance", QStringLiteral("S^{2} = (nΣX^{2} − (ΣX)^{2})/(n(n − 1)) = ") + variance},
            {"kr21", QStringLiteral("r_{tt} = (k)/(k − 1) [1 − (M(k − M))/(kS^{2})]")},
            {"kr21-values",
             QStringLiteral("r_{tt} = (%1)/(%1 − 1) [1 − (%2(%1 − %2))/(%1 × %3)]").arg(K, mean, variance)},
        };
        for (const auto& [block, text] : formulas) {
            const ReportFormula* f = pm.formula(QLatin1String(block));
            QVERIFY2(f, block);
            QCOMPARE(f->text, text);
        }
        const ReportFormula* f = pm.formula(QStringLiteral("rtt"));
        QVERIFY(f);
        QCOMPARE(f->text.trimmed(), QStringLiteral("= ") + rtt);
    }

    // ---- every template: the fullest page stays inside its text area ----

    void fullestPageFits_data() {
        // The method code also steers how the page is filled: among the formula pages a code above
        // 0 takes the correlation path and 0 the KR-21 path.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("methodCode");
        // The headings of this template are worded by method, so each wording is tried for width.
        for (int code : {1, 2, 3}) QTest::addRow("retere1, method %d", code) << "retere1" << code;
        QTest::newRow("retere2, test-retest") << "retere2" << 1;
        QTest::newRow("retere2, parallel forms") << "retere2" << 2;
        QTest::newRow("resplit2") << "resplit2" << 3;
        QTest::newRow("rekr211") << "rekr211" << 0;
        QTest::newRow("rekr212") << "rekr212" << 0;
    }
    void fullestPageFits() {
        QFETCH(QString, name);
        QFETCH(int, methodCode);
        // Header and footer lines of the longest that can be typed, the widest numbers.
        const std::string longLine = QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนวิชาคณิตศาสตร์ของนักเรียนชั้นมัธยมศึกษาปีที่ 3 ")
                                         .repeated(2)
                                         .left(120)
                                         .toStdString();
        const PageTexts texts{longLine, longLine, longLine};
        ScoreRows pairs, scores;
        // The pair idnos run from 9951 to 10000, so the last line of page 2 has one that takes all
        // 5 positions. Fifty scores fill both blocks of a KR-21 page exactly.
        for (int i = 1; i <= 50; ++i) pairs.push_back({10000 - 50 + i, 1000, 1000}), scores.push_back({i, 1000});
        ValueArray d;
        if (name == QLatin1String("retere1")) {
            // Page 2 of 50 pairs is both full and last, so 25 lines and the sums have to fit above
            // the footer together.
            fillCorrelationPage(chainOf(methodCode), pairs, 2, PageRun::Preview, texts, *buffer_, d);
            // This has to follow the fill, which puts the real sums into these slots. The loop
            // relies on the slots from SumX to SumXY being consecutive.
            for (int slot = correlation_slot::SumX; slot <= correlation_slot::SumXY; ++slot)
                d[slot] = std::string("9999999999");
            d[correlation_slot::Rows] = 10000.0;
        } else if (name == QLatin1String("rekr211")) {
            // With 50 scores page 1 is also the last, so both blocks are full and the totals line
            // is present. The wide values again go in after the fill.
            fillKr21Page(scores, 1, texts, *buffer_, d);
            d[kr21_slot::SumX] = d[kr21_slot::SumXSq] = std::string("9999999999");
            d[kr21_slot::Rows] = 10000.0;
        } else if (methodCode) {
            // A formula page has no data lines of its own, yet page() passes the buffer on
            // regardless, so what earlier rows left there is cleared.
            buffer_->clearln();
            const CorrelationChain& c = chainOf(methodCode);
            const chain::PrintScreen formulas = correlationPrint(c, chain::PrintKind::Formulas);
            // One set of values serves all three methods; Lbrtt matters only to split-half, since
            // the other two pages have no such block.
            results::handOver(widest({{"Lbr", "-1.00"},
                                      {"Lbverdict", c.verdicts->ratherHigh},
                                      {"Lbrtt", "-9999.99"},
                                      {"FullScore", "1000"},
                                      {"Students", "10000"}}),
                              formulas, d);
            chain::handOverLines(formulas, {longLine, longLine}, d);
        } else {
            buffer_->clearln();
            const chain::PrintScreen formulas = kr21Print(chain::PrintKind::Formulas);
            // The document takes the same hand-over route as a computed one, so the widths are
            // tried in the slots the KR-21 print screen really fills.
            results::handOver(widest({{"Lbrtt", "-9999.99"},
                                      {"Lbverdict", kr21Verdicts().ratherHigh},
                                      {"FullScore", "1000"},
                                      {"Students", "10000"},
                                      {"Mean", "1000.00"},
                                      {"Variance", "99999.99"}}),
                              formulas, d);
            chain::handOverLines(formulas, {longLine, longLine}, d);
        }
        const PageModel pm = page(name.toStdString(), d);
        // The text area of the template: the paper inside its margins.
        const double left = pm.area.left(), right = pm.area.right(), bottom = pm.area.bottom();
        // Both start at values that let a page without body or footer texts pass: lowest rises
        // with the body texts, footer moves up to the highest footer box. Without a footer block
        // the body is measured against the bottom of the text area.
        double lowest = 0, footer = bottom;
        for (const ReportText& t : pm.texts) {
            // The 0.01 leaves room for rounding in the summed positions and widths.
            QVERIFY2(t.origin.x() >= left - 0.01 && t.origin.x() + t.width <= right + 0.01, qPrintable(t.text));
            // Within its table cell or its line, too.
            QVERIFY2(t.origin.x() >= t.box.left() - 0.01 && t.origin.x() + t.width <= t.box.right() + 0.01,
                     qPrintable(t.text));
            QVERIFY2(t.origin.y() <= bottom, qPrintable(t.text));
            // The page number counts neither as footer nor as body, so it has no part in the
            // comparison below.
            if (t.block == QLatin1String("footer")) footer = std::min(footer, t.box.top());
            else if (t.block != QLatin1String("page")) lowest = std::max(lowest, t.origin.y());
        }
        QVERIFY2(lowest < footer, "the page runs into its footer");
        // The larger coordinate of the two ends is taken because a line may be drawn in either
        // direction.
        for (const ReportLine& l : pm.lines)
            QVERIFY(std::max(l.line.x1(), l.line.x2()) <= right + 0.01 && std::max(l.line.y1(), l.line.y2()) <= bottom);
    }
};

// Supplies main(). As the Q_OBJECT class is defined in this source file, its moc output has to be
// included after it, or the program would not link.
QTEST_MAIN(ReportReliabilityTest)
#include "report_reliability_test.moc"
