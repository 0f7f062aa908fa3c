// The report templates of the two chains that compare two independent groups: re2gr1,
// re2gr2 and re2gr3 (control group and experimental group, pre-test and post-test) and
// remewu1, remewu2 and remewu3 (boys and girls), each laid out over the buffer lines and
// slots that the chain's own code fills.
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "data/database.h"
#include "data/dataset.h"
#include "data/table.h"
#include "framework/controls.h"
#include "core/format.h"
#include "core/pages.h"
#include "framework/report.h"
#include "support/report_slots.h"
#include "methods/descriptive/boys_girls.h"
#include "methods/experimental/two_group.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

using Scores = std::vector<std::int64_t>;

// Thai text is compared as QString, so std::string values are decoded from UTF-8 here before they
// meet the page's texts.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The scores of both chains' groups.
struct Groups {
    // Each of the two holds a pre-test and a post-test list, filled in that order. page() walks
    // the control group by the length of its pre list and reads post at the same index, so post
    // must be at least as long as pre.
    TwoTestScores control, experimental;
    // The full score of each test, printed beside its results. It takes no part in t: example()
    // has 30 and 50 here, while both tests share one denominator.
    std::int64_t fullPre = 0, fullPost = 0;
    Scores boys, girls;
    std::int64_t full = 0;
    std::string header;   // both header lines and the footer; empty: the screens' defaults
    std::string summary;  // summary lines 2 and 3 as typed; empty: as the screen starts them
};

// The i-th score is from + i * by, so steps(10, 5) gives 10, 12, 14, 16, 18: mean 14, squared
// deviations adding up to 40, SD √(40/4) = 3.16. An n of 0 gives an empty list.
Scores steps(std::int64_t from, int n, std::int64_t by = 2) {
    Scores s;
    for (int i = 0; i < n; ++i) s.push_back(from + i * by);
    return s;
}

// Control 10..18 and experimental 12..30 on the pre-test (t = 2.94, df 13: *), post-test
// 11..19 and 25..43 (t = 7.98: **); boys 10..18, girls 12..30 (t = -2.94: *).
Groups example() {
    Groups g;
    // The post-test scores are the pre-test scores moved up by 1, so the SD stays 3.16 while the
    // mean goes from 14 to 15.
    g.control = {steps(10, 5), steps(11, 5)};
    // Ten scores from 12 to 30 have mean 21 and SD √(330/9) = 6.06. The post-test adds 13 to each,
    // giving mean 34 and the same SD, so both tests divide by the same root: 7/2.38 = 2.94 and
    // 19/2.38 = 7.98.
    g.experimental = {steps(12, 10), steps(25, 10)};
    g.fullPre = 30;
    g.fullPost = 50;
    // The same numbers as the pre-test above, so the expected means, SDs and size of t agree
    // between the chains. The sign differs, because this chain subtracts the second group from the
    // first: 14 − 21.
    g.boys = steps(10, 5);
    g.girls = steps(12, 10);
    g.full = 40;
    return g;
}

// The widest values the chains can hand over: 10000 students a group, full scores and
// their squares, sums of ten digits, t too large for its field, 120-character lines.
Groups widest() {
    // Even positions take the second argument, so alternating(1000, 999) starts with 999. Two
    // neighbouring values keep the spread near 0.5, which makes the denominator of t tiny.
    auto alternating = [](std::int64_t a, std::int64_t b) {
        Scores s;
        for (int i = 0; i < 10000; ++i) s.push_back(i % 2 ? a : b);
        return s;
    };
    Groups g;
    // Half the scores are 1000 and half 999, so the squares add up to 5000 · 1000000 + 5000 ·
    // 998001 = 9990005000, ten digits.
    g.control = {alternating(1000, 999), alternating(999, 1000)};
    // Mean 0.5 against the control group's 999.5: a difference of −999 over about 0.0071 gives a t
    // of roughly −141000, minus sign included.
    g.experimental = {alternating(0, 1), alternating(1, 0)};
    g.fullPre = g.fullPost = 1000;
    g.boys = alternating(0, 1);
    // The girls' mean is 499.5 against the boys' 0.5, so t is about −70600, again negative and six
    // characters wide even before any decimals.
    g.girls = alternating(500, 499);
    g.full = 500;
    // The loop counts bytes, and a Thai letter takes three in UTF-8. The phrase is 32 characters
    // in 92 bytes, so it stops after four rounds with 128 characters, enough for the cut to 120.
    std::string line;
    while (line.size() < 115 * 3) line += "ตารางแสดง ผลสัมฤทธิ์ทางการเรียน ";
    // The cut is made on the QString, which counts characters here; cutting the std::string could
    // split a Thai letter in the middle of its bytes. The same text serves for the headers, the
    // footer and the typed summary lines.
    g.header = g.summary = q(line).left(120).toStdString();
    return g;
}

// What laidOut() needs to lay out one page, gathered by page() or written out directly by the data
// table tests.
struct Page {
    QString name;  // the template
    // The print buffer's lines, set for the two data tables. Left empty for the other templates,
    // for which laidOut() puts in blank lines.
    std::vector<std::string> lines;
    // The values by slot number, which the template prints.
    ValueArray dta;
    // Counted from 1. The data tables set it to their last page; the other templates keep 1.
    int number = 1;
};

// The names page() understands: the template, then for re2gr2 a word that picks the test.
// pagesFit_data() makes two rows from each.
const char* const kPages[] = {"re2gr1", "re2gr2 pre", "re2gr2 post", "re2gr3", "remewu1", "remewu2", "remewu3"};

}  // namespace

// Checks the pages these report templates lay out against values worked out separately in the
// tests. Qt Test runs each test slot once for every row its _data partner adds. Most tests build a
// Page, either through page() with the chain's own computing and filling code or straight from a
// fill function, turn it into a PageModel with laidOut(), and look up texts, rows and formulas by
// block name. The database, the t table and the print buffer are set up once in initTestCase() and
// shared by all tests, so a page's buffer lines must be taken before the next fill.
class ReportTwoGroupTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Declared after dir_, so it is destroyed first and the folder holding its file is removed
    // afterwards.
    Database db_;
    // A pointer because it can be built only once db_ is open, in initTestCase(). Both chains'
    // compute functions get it; the same holds for the buffer below and the fill functions.
    std::unique_ptr<Table> tableT_;
    std::unique_ptr<PrintBuffer> buffer_;

    // A page as the chain's screens hand it over: the data tables their last page (of the
    // control group for re2gr1), the others what the results screen's button and then the
    // print screen write.
    Page page(const QString& which, const Groups& g) {
        Page p;
        // "re2gr2 pre" becomes "re2gr2" here. The full name stays in which, where the test is read
        // off its ending further down.
        p.name = which.section(QLatin1Char(' '), 0, 0);
        ValueArray& d = p.dta;
        // Plays the part of the user at the print screen. It must run after results::handOver(),
        // because a summary line with a startsAs slot copies the text that already stands in d.
        auto printScreen = [&](const chain::PrintScreen& s) {
            d[s.header1.slot] = g.header.empty() ? trimmed(s.header1.text) : g.header;
            d[s.header2.slot] = g.header.empty() ? s.header2.text : g.header;
            // Slot 0 means the screen has no footer, so nothing is written for it.
            if (s.footer.slot) d[s.footer.slot] = g.header.empty() ? std::string("ผู้วิจัย ครูสมใจ") : g.header;
            // Summary lines as the screen starts them (the widest: lines 2 and 3 typed).
            for (size_t i = 0; i < s.lines.size(); ++i)
                d[s.lines[i].slot] = i > 0 && !g.summary.empty() ? g.summary
                                     : s.lines[i].startsAs       ? d.text(s.lines[i].startsAs)
                                                                 : std::string();
        };
        const TwoGroupChain& two = twoGroupChain();
        const BoysGirlsChain& bg = boysGirlsChain();
        if (p.name.startsWith(QLatin1String("re2gr"))) {
            // Both tests are computed in one go, and the resulting document serves re2gr2 and
            // re2gr3 alike. The re2gr1 branch works from the raw scores and does not use it.
            const results::Document shown =
                twoGroupDocument(computeTwoGroup(g.control, g.experimental, g.fullPre, g.fullPost, *tableT_));
            if (p.name == QLatin1String("re2gr1")) {
                std::vector<std::vector<std::int64_t>> rows;
                // A row is the running number from 1, the pre-test score and the post-test score.
                // The squares are not passed in.
                for (size_t i = 0; i < g.control.pre.size(); ++i)
                    rows.push_back({std::int64_t(i + 1), g.control.pre[i], g.control.post[i]});
                // The last page is chosen because it alone carries the totals and the group size,
                // the widest values of the table. At 25 lines a page, the 10000 students of
                // widest() end on page 400.
                p.number = pageCount(static_cast<int>(rows.size()));
                const std::string h = g.header.empty() ? two.groupHeaders1[0] : g.header;
                // The third text is the footer. With default headers it is g.header, which is
                // empty, so the example page is laid out with no footer text.
                fillTwoGroupPage(rows, p.number, {h, g.header.empty() ? two.header2 : h, g.header}, *buffer_, d);
                // Taken right after the fill, as later pages are written through the same buffer_.
                p.lines = buffer_->lines();
            } else if (p.name == QLatin1String("re2gr2")) {
                // A name ending in "pre" gives the pre-test; "re2gr2 post" falls to the other
                // branch. The choice decides the heading and which of the computed values are
                // handed over.
                const chain::PrintScreen s =
                    twoGroupPrint(chain::PrintKind::Formulas,
                                  which.endsWith(QLatin1String("pre")) ? TwoGroupTest::Pre : TwoGroupTest::Post);
                // First the results go into the slots, then printScreen() adds the headers, the
                // footer and the summary lines that may start from them.
                results::handOver(shown, s, d);
                printScreen(s);
            } else {
                const chain::PrintScreen s = twoGroupPrint(chain::PrintKind::Summary);
                results::handOver(shown, s, d);
                printScreen(s);
            }
        } else {
            const results::Document shown = boysGirlsDocument(computeBoysGirls(g.boys, g.girls, g.full, *tableT_));
            if (p.name == QLatin1String("remewu1")) {
                // The longer group decides the number of pages: with 30 and 60 students there are
                // 3, the last one holding girls only. Both sizes are therefore needed.
                p.number = boysGirlsPageCount(static_cast<int>(g.boys.size()), static_cast<int>(g.girls.size()));
                const std::string h = g.header.empty() ? bg.tableHeader1 : g.header;
                fillBoysGirlsPage(g.boys, g.girls, p.number, {h, g.header.empty() ? bg.header2 : h, g.header}, *buffer_,
                                  d);
                p.lines = buffer_->lines();
            } else if (p.name == QLatin1String("remewu2")) {
                const chain::PrintScreen s = boysGirlsPrint(chain::PrintKind::Formulas);
                results::handOver(shown, s, d);
                printScreen(s);
            } else {
                const chain::PrintScreen s = boysGirlsPrint(chain::PrintKind::Summary);
                results::handOver(shown, s, d);
                printScreen(s);
            }
        }
        return p;
    }

    // Uses a fresh job for each call, so the page just added is the one at index 0.
    PageModel laidOut(const Page& p) {
        ReportJob job;
        // A page without buffer lines gets 80 lines of 250 spaces, so the template still finds
        // text to read wherever it looks in the buffer. The data tables bring their own lines.
        job.addPage(p.name, p.lines.empty() ? std::vector<std::string>(80, std::string(250, ' ')) : p.lines, p.dta,
                    p.number);
        return job.pages().at(0);
    }

private slots:
    // The order matters: the dataset file must exist before it is opened, and the table and the
    // buffer need the open database. If a check fails here, Qt Test skips the test functions, so
    // none of them meets a null tableT_ or buffer_.
    void initTestCase() {
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        const std::filesystem::path file = dir_.filePath(QStringLiteral("quelt.db")).toStdString();
        QVERIFY(createDataset(file));
        QCOMPARE(db_.tryOpen(file), Database::OpenStatus::Ok);
        tableT_ = std::make_unique<Table>(db_, "table_t");
        buffer_ = std::make_unique<PrintBuffer>(db_);
    }
    // Both objects were built on db_, so they are released while it is still alive.
    void cleanupTestCase() {
        buffer_.reset();
        tableT_.reset();
    }

    // ---- the data tables ----

    // One group's page: each buffer line split into idno, X, X², Y, Y²; the sums of the
    // whole group and its size on the last page only.
    void groupDataTable_data() {
        // The size of the whole group. The columns after it give the page asked for, counted from
        // 1, the data lines expected on it and whether the totals belong there.
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("last");
        QTest::newRow("30 students, page 1") << 30 << 1 << 25 << false;
        QTest::newRow("30 students, page 2") << 30 << 2 << 5 << true;
        // Exactly one full page: 25 students must not push the totals onto a second, empty page.
        QTest::newRow("25 students, one page") << 25 << 1 << 25 << true;
        // One student past the full page, so the second page holds a single line, the totals and
        // the count.
        QTest::newRow("26 students, page 2") << 26 << 2 << 1 << true;
    }
    void groupDataTable() {
        QFETCH(int, students);
        QFETCH(int, page);
        QFETCH(int, lines);
        QFETCH(bool, last);
        // Scores of up to four digits, squares of up to seven: every field filled.
        std::vector<std::vector<std::int64_t>> rows;
        std::int64_t sums[4] = {};
        for (std::int64_t i = 1; i <= students; ++i) {
            // Multiplying and taking the remainder scatters the scores between 0 and 1000 without
            // random numbers. Student 26 gets 26 · 997 % 1001 = 897 and 26 · 613 % 1001 = 923, so
            // a swapped column or a shifted line shows up as a wrong number.
            const std::int64_t x = i * 997 % 1001, y = i * 613 % 1001;
            rows.push_back({i, x, y});
            // Kept in the order of the printed columns X, X², Y, Y², and taken over the whole
            // group, not over the page, because that is what the totals line shows.
            sums[0] += x, sums[1] += x * x, sums[2] += y, sums[3] += y * y;
        }
        const TwoGroupChain& c = twoGroupChain();
        ValueArray d;
        fillTwoGroupPage(rows, page, {c.groupHeaders1[0], c.header2, "ผู้วิจัย ครูสมใจ"}, *buffer_, d);
        const PageModel pm = laidOut({QStringLiteral("re2gr1"), buffer_->lines(), d, page});

        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(c.groupHeaders1[0]));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(c.header2));
        QCOMPARE(pm.textOf(QStringLiteral("footer")), QStringLiteral("ผู้วิจัย ครูสมใจ"));
        QCOMPARE(pm.textOf(QStringLiteral("page")), QStringLiteral("หน้า %1").arg(page));
        const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
        // Column 0 is the running number, so 1 opens the pre-test pair of score and square and 3
        // opens the post-test pair.
        QVERIFY(heading.at(0).at(1).contains(QStringLiteral("ก่อนเรียน")));
        QVERIFY(heading.at(0).at(3).contains(QStringLiteral("หลังเรียน")));

        const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        // Must come before the loop: it stops the test if lines are missing, so got[k] below never
        // reads past the end.
        QCOMPARE(int(got.size()), lines);
        for (int k = 0; k < lines; ++k) {
            // Line k of a page belongs to student (page − 1) · 25 + k, counted from 0. For 26
            // students, page 2 and k = 0 give rows[25], printed as 26, 897, 804609, 923, 851929.
            const auto& r = rows[static_cast<size_t>((page - 1) * 25 + k)];
            QStringList want;
            for (std::int64_t v : {r[0], r[1], r[1] * r[1], r[2], r[2] * r[2]}) want << QString::number(v);
            QCOMPARE(got[static_cast<size_t>(k)], want);
        }
        const auto totals = pm.rows(QStringLiteral("data"), QStringLiteral("totals"));
        // On earlier pages there must be no totals line at all. On the last page this also makes
        // sure that totals[0] exists.
        QCOMPARE(totals.size(), size_t(last ? 1 : 0));
        QCOMPARE(pm.textOf(QStringLiteral("count")),
                 last ? QStringLiteral("จำนวนนักเรียน (N) = %1 คน").arg(students) : QString());
        if (last) {
            QStringList want{QStringLiteral("รวม (Σ)")};
            for (std::int64_t s : sums) want << QString::number(s);
            QCOMPARE(totals[0], want);
        }
    }

    // Boys and girls side by side: the running number, the boy's score and square, the
    // girl's; a column of a group with no student on that line stays empty. The sums of
    // both whole groups and both sizes on the last page only.
    void boysGirlsDataTable_data() {
        QTest::addColumn<int>("boys");
        QTest::addColumn<int>("girls");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("last");
        QTest::newRow("30 and 60, page 1") << 30 << 60 << 1 << 25 << false;
        QTest::newRow("30 and 60, page 2: both, then girls only") << 30 << 60 << 2 << 25 << false;
        QTest::newRow("30 and 60, page 3: girls only") << 30 << 60 << 3 << 10 << true;
        QTest::newRow("60 and 30, page 2: both, then boys only") << 60 << 30 << 2 << 25 << false;
        // Here the empty columns are at the end of the line, where the row is cut short rather
        // than padded with empty cells.
        QTest::newRow("60 and 30, page 3: boys only") << 60 << 30 << 3 << 10 << true;
        QTest::newRow("5 and 5, one page") << 5 << 5 << 1 << 5 << true;
    }
    void boysGirlsDataTable() {
        QFETCH(int, boys);
        QFETCH(int, girls);
        QFETCH(int, page);
        QFETCH(int, lines);
        QFETCH(bool, last);
        // Scores of up to three digits, squares of up to six.
        Scores b, g;
        // Scores between 0 and 500. The girls use another factor, so a boy's score printed in the
        // girls' column would be noticed.
        for (int i = 1; i <= boys; ++i) b.push_back(i * 331 % 501);
        for (int i = 1; i <= girls; ++i) g.push_back(i * 419 % 501);
        const BoysGirlsChain& c = boysGirlsChain();
        ValueArray d;
        fillBoysGirlsPage(b, g, page, {c.tableHeader1, c.header2, ""}, *buffer_, d);
        const PageModel pm = laidOut({QStringLiteral("remewu1"), buffer_->lines(), d, page});

        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(c.tableHeader1));
        QCOMPARE(pm.textOf(QStringLiteral("page")), QStringLiteral("หน้า %1").arg(page));
        // The footer was passed as an empty string, and the page must then hold no footer text at
        // all, not even a blank one.
        QVERIFY(pm.textsOf(QStringLiteral("footer")).empty());
        const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
        QVERIFY(heading.at(0).at(1).contains(QStringLiteral("ชาย")));
        QVERIFY(heading.at(0).at(3).contains(QStringLiteral("หญิง")));

        // Gives a student's score and square, or two empty cells once i is past the end of the
        // group, so the shorter group can be asked for any line.
        auto cells = [](const Scores& s, size_t i) {
            return i < s.size() ? QStringList{QString::number(s[i]), QString::number(s[i] * s[i])}
                                : QStringList{QString(), QString()};
        };
        const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(got.size()), lines);
        for (int k = 0; k < lines; ++k) {
            const size_t i = static_cast<size_t>((page - 1) * 25 + k);
            QStringList want = QStringList{QString::number(i + 1)} + cells(b, i) + cells(g, i);
            while (want.back().isEmpty()) want.removeLast();  // rows end at their last cell
            QCOMPARE(got[static_cast<size_t>(k)], want);
        }
        const auto totals = pm.rows(QStringLiteral("data"), QStringLiteral("totals"));
        QCOMPARE(totals.size(), size_t(last ? 1 : 0));
        const QString count = pm.textOf(QStringLiteral("count"));
        // The line with the group sizes appears together with the totals and is missing on earlier
        // pages.
        QCOMPARE(count.isEmpty(), !last);
        if (last) {
            // Adds up a whole group, plain or squared, whatever page is shown.
            auto sum = [](const Scores& s, bool squares) {
                std::int64_t t = 0;
                for (std::int64_t x : s) t += squares ? x * x : x;
                return QString::number(t);
            };
            QCOMPARE(totals[0], (QStringList{QStringLiteral("รวม (Σ)"), sum(b, false), sum(b, true), sum(g, false),
                                             sum(g, true)}));
            // Both sizes stand in one text, so the words for boys and girls are located first and
            // must come in that order. The positions then tell which number belongs to whom.
            const int atBoys = count.indexOf(QStringLiteral("ชาย")), atGirls = count.indexOf(QStringLiteral("หญิง"));
            QVERIFY2(atBoys >= 0 && atGirls > atBoys, qPrintable(count));
            QVERIFY2(count.indexOf(QStringLiteral("= %1 คน").arg(boys), atBoys) < atGirls, qPrintable(count));
            // Searched from the girls' word onwards: with 5 and 5 students both sizes read the
            // same, and a search from the start would find the boys'.
            QVERIFY2(count.indexOf(QStringLiteral("= %1 คน").arg(girls), atGirls) > atGirls, qPrintable(count));
        }
    }

    // ---- what each template prints ----

    // Each template prints the slots its print screen hands over, and no other.
    void templateSlots_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lastPageSlot");  // set to 1 so that the sums show; 0: none
        QTest::addColumn<QList<int>>("printed");
        // Both ends are included: range(5, 32, {7, 8}) gives 5, 6 and then 9 to 32. The list is
        // ascending, and the comparison in the test depends on that order.
        auto range = [](int from, int to, QList<int> without = {}) {
            QList<int> r;
            for (int n = from; n <= to; ++n)
                if (!without.contains(n)) r << n;
            return r;
        };
        // Slot 6 only switches the sums on and is not printed itself, so the expected slots start
        // at 7.
        QTest::newRow("re2gr1") << QStringLiteral("re2gr1") << 6 << range(7, 14);
        QTest::newRow("re2gr2") << QStringLiteral("re2gr2") << 0 << range(5, 20);
        QTest::newRow("re2gr3") << QStringLiteral("re2gr3") << 0 << range(5, 32, {7, 8});
        // Slot 10 is the switch for the sums in this template. It lies inside the printed range
        // and has to be taken out.
        QTest::newRow("remewu1") << QStringLiteral("remewu1") << 10 << range(5, 14, {10});
        QTest::newRow("remewu2") << QStringLiteral("remewu2") << 0 << range(5, 20, {13});
        QTest::newRow("remewu3") << QStringLiteral("remewu3") << 0 << range(5, 23);
    }
    void templateSlots() {
        QFETCH(QString, name);
        QFETCH(int, lastPageSlot);
        QFETCH(QList<int>, printed);
        // Starts with marker values in the slots, so that slotsPrinted() can tell from the
        // finished page which of them were used.
        ValueArray d = test::slotMarkers();
        // The marker in the switch slot gives way to 1; otherwise the template would not treat the
        // page as the last one, and the slots of the sums would not show.
        if (lastPageSlot) d[lastPageSlot] = 1.0;
        ReportJob job;
        // One buffer line is enough for the data tables: number 1, then 12 with 144 and 15 with
        // 225.
        job.addPage(name, {"    1  12    144  15    225"}, d, 1);
        QCOMPARE(test::slotsPrinted(job.pages()[0]), printed);
    }

    // The formulas, the values put into them and the texts around them, from what the
    // results screens compute. Group 1 is the control group or the boys.
    void pageTexts_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("text");
        // X followed by the combining overline U+0305, which draws the bar of a mean over the
        // letter before it.
        const QString bar = QStringLiteral("X") + QChar(0x0305);
        // The denominator with its values, in the markup the formulas use. Both chains and both
        // tests share it, since the SDs and sizes are the same in all of them: √(9.99/5 +
        // 36.72/10) ≈ 2.38.
        const QString root05 = QStringLiteral("√(((3.16)^{2})/(5) + ((6.06)^{2})/(10))");
        QTest::newRow("re2gr2: header, the test named")
            << "re2gr2 post"
            << "header1" << QStringLiteral("สูตรสถิติและการหาค่าสถิติ การประเมินผลหลังเรียน");
        QTest::newRow("re2gr2: pre-test full score")
            << "re2gr2 pre"
            << "test" << QStringLiteral("การประเมินผลก่อนเรียน  คะแนนเต็ม 30 คะแนน");
        QTest::newRow("re2gr2: post-test full score")
            << "re2gr2 post"
            << "test" << QStringLiteral("การประเมินผลหลังเรียน  คะแนนเต็ม 50 คะแนน");
        // Group 2 minus group 1, so a gain of the experimental group gives a positive t. The chain
        // of boys and girls subtracts the other way round.
        QTest::newRow("re2gr2: experimental minus control")
            << "re2gr2 pre"
            << "t"
            << QStringLiteral(
                   "t = (%1_{2} − %1_{1})/(√((S_{1}^{2})/(n_{1}) + (S_{2}^{2})/(n_{2}))) ,  df = n_{1} + n_{2} − 2")
                   .arg(bar);
        QTest::newRow("re2gr2: pre-test values")
            << "re2gr2 pre"
            << "t-values" << QStringLiteral("t = (21.00 − 14.00)/(%1)").arg(root05);
        QTest::newRow("re2gr2: pre-test t") << "re2gr2 pre"
                                            << "t-value" << QStringLiteral(" = 2.94");
        QTest::newRow("re2gr2: post-test values")
            << "re2gr2 post"
            << "t-values" << QStringLiteral("t = (34.00 − 15.00)/(%1)").arg(root05);
        QTest::newRow("re2gr2: post-test t") << "re2gr2 post"
                                             << "t-value" << QStringLiteral(" = 7.98");
        QTest::newRow("re2gr2: df") << "re2gr2 post"
                                    << "df" << QStringLiteral("df = 5 + 10 − 2 = 13");
        // These values decide the markers: 2.94 lies between 2.160 and 3.012 and gets one star,
        // 7.98 lies above both and gets two.
        QTest::newRow("re2gr2: two-tailed critical values")
            << "re2gr2 pre"
            << "critical" << QStringLiteral("t_{(.05,13)} = 2.160  และ  t_{(.01,13)} = 3.012");
        QTest::newRow("re2gr2: footer") << "re2gr2 pre"
                                        << "footer" << QStringLiteral("ผู้วิจัย ครูสมใจ");

        QTest::newRow("remewu2: header") << "remewu2"
                                         << "header1" << QStringLiteral("สูตรสถิติและการหาค่าสถิติ");
        QTest::newRow("remewu2: full score") << "remewu2"
                                             << "full" << QStringLiteral("คะแนนเต็ม 40 คะแนน");
        QTest::newRow("remewu2: boys minus girls")
            << "remewu2"
            << "t"
            << QStringLiteral(
                   "t = (%1_{1} − %1_{2})/(√((S_{1}^{2})/(n_{1}) + (S_{2}^{2})/(n_{2}))) ,  df = n_{1} + n_{2} − 2")
                   .arg(bar);
        QTest::newRow("remewu2: values") << "remewu2"
                                         << "t-values" << QStringLiteral("t = (14.00 − 21.00)/(%1)").arg(root05);
        // The sign is kept in print, while the test is two-tailed: 2.94 without its sign passes
        // 2.160, so the result still counts as significant at .05.
        QTest::newRow("remewu2: t with its sign") << "remewu2"
                                                  << "t-value" << QStringLiteral(" = -2.94");
        QTest::newRow("remewu2: df") << "remewu2"
                                     << "df" << QStringLiteral("df = 5 + 10 − 2 = 13");
        QTest::newRow("remewu2: critical values")
            << "remewu2"
            << "critical" << QStringLiteral("t_{(.05,13)} = 2.160  และ  t_{(.01,13)} = 3.012");

        QTest::newRow("re2gr3: header") << "re2gr3"
                                        << "header1"
                                        << QStringLiteral(
                                               "ตารางแสดง ผลการเปรียบเทียบผลสัมฤทธิ์ทางการเรียน กลุ่มควบคุมและกลุ่มทดลอง");
        QTest::newRow("re2gr3: note of both tests")
            << "re2gr3"
            << "note" << QStringLiteral("หมายเหตุ  ก่อนเรียน * มีนัยสำคัญที่ระดับ .05        หลังเรียน ** มีนัยสำคัญที่ระดับ .01");
        QTest::newRow("re2gr3: critical values")
            << "re2gr3"
            << "critical" << QStringLiteral("ค่าวิกฤต  t(.05,13) = 2.160  และ  t(.01,13) = 3.012  (ทดสอบแบบสองทาง)");
        QTest::newRow("re2gr3: df") << "re2gr3"
                                    << "statistic"
                                    << QStringLiteral(
                                           "สถิติที่ใช้ทดสอบ  t-test for independent samples,  df = n1 + n2 − 2 = 13");
        QTest::newRow("re2gr3: two-tailed hypothesis") << "re2gr3"
                                                       << "h1" << QStringLiteral("H_{1} : μ_{1} ≠ μ_{2}");
        QTest::newRow("re2gr3: summary line 1")
            << "re2gr3"
            << "summary1"
            << QStringLiteral("1. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05");
        QTest::newRow("re2gr3: summary line 2")
            << "re2gr3"
            << "summary2"
            << QStringLiteral("2. ผลสัมฤทธิ์หลังเรียน ของกลุ่มควบคุม แตกต่างจาก กลุ่มทดลอง อย่างมีนัยสำคัญทางสถิติที่ระดับ .01");
        // Follows from the pre-test alone: the groups already differed before the experiment, so
        // the line advises against going on with it.
        QTest::newRow("re2gr3: summary line 3")
            << "re2gr3"
            << "summary3" << QStringLiteral("3. ผลสัมฤทธิ์ก่อนเรียน ของกลุ่มควบคุมและกลุ่มทดลอง แตกต่างกัน ไม่ควรทดลองต่อ");

        QTest::newRow("remewu3: header") << "remewu3"
                                         << "header1"
                                         << QStringLiteral("ตารางแสดง ผลการเปรียบเทียบเจตคติของนักเรียนชายกับนักเรียนหญิง");
        QTest::newRow("remewu3: note") << "remewu3"
                                       << "note" << QStringLiteral("หมายเหตุ  * มีนัยสำคัญที่ระดับ .05");
        QTest::newRow("remewu3: critical values")
            << "remewu3"
            << "critical" << QStringLiteral("ค่าวิกฤต  t(.05,13) = 2.160  และ  t(.01,13) = 3.012  (ทดสอบแบบสองทาง)");
        QTest::newRow("remewu3: df") << "remewu3"
                                     << "statistic"
                                     << QStringLiteral(
                                            "สถิติที่ใช้ทดสอบ  t-test for independent samples,  df = n1 + n2 − 2 = 13");
        QTest::newRow("remewu3: summary line 1")
            << "remewu3"
            << "summary1" << QStringLiteral("เจตคติของนักเรียนชาย แตกต่างจาก นักเรียนหญิง อย่างมีนัยสำคัญทางสถิติที่ระดับ .05");
        // One comparison needs one sentence. The second line starts empty, and the page must show
        // no text for it.
        QTest::newRow("remewu3: summary line 2 empty") << "remewu3"
                                                       << "summary2" << QString();
    }
    void pageTexts() {
        QFETCH(QString, page);
        QFETCH(QString, block);
        QFETCH(QString, text);
        // this-> is needed because QFETCH has just declared a local page that hides the member
        // function of that name.
        const PageModel pm = laidOut(this->page(page, example()));
        // A block is either a formula or plain text, so the formula is looked up first and
        // textOf() answers when there is none. f refers to the page model, which has to stay alive
        // until the comparison is done.
        const ReportFormula* f = pm.formula(block);
        QCOMPARE(f ? f->text : pm.textOf(block), text);
    }

    // The summary tables: each group's row of each test (a cell joined to the one above
    // shows as empty); t and its marker, a superscript, once for the pair, in a cell
    // spanning both rows.
    void summaryTables_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("first");  // the rows' names
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<QStringList>("secondRow");
        QTest::addColumn<QString>("marker");
        // The first row ends with t and its marker run together, as "2.94*". The second row has
        // one cell fewer because the t cell above reaches down into it, and its empty first cell
        // belongs to the joined test name.
        QTest::newRow("re2gr3, pre-test")
            << "re2gr3"
            << "pre-control"
            << "pre-experimental" << QStringList{"ก่อนเรียน", "กลุ่มควบคุม", "30", "5", "14.00", "3.16", "2.94*"}
            << QStringList{"", "กลุ่มทดลอง", "30", "10", "21.00", "6.06"} << "*";
        QTest::newRow("re2gr3, post-test")
            << "re2gr3"
            << "post-control"
            << "post-experimental" << QStringList{"หลังเรียน", "กลุ่มควบคุม", "50", "5", "15.00", "3.16", "7.98**"}
            << QStringList{"", "กลุ่มทดลอง", "50", "10", "34.00", "6.06"} << "**";
        // There is just one test here, so the column with the test's name is missing and t moves
        // from column 6 to column 5.
        QTest::newRow("remewu3") << "remewu3"
                                 << "boys"
                                 << "girls" << QStringList{"นักเรียนชาย", "40", "5", "14.00", "3.16", "-2.94*"}
                                 << QStringList{"นักเรียนหญิง", "40", "10", "21.00", "6.06"} << "*";
    }
    void summaryTables() {
        QFETCH(QString, page);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, firstRow);
        QFETCH(QStringList, secondRow);
        QFETCH(QString, marker);
        const PageModel pm = laidOut(this->page(page, example()));
        const auto a = pm.rows(QStringLiteral("summary"), first), b = pm.rows(QStringLiteral("summary"), second);
        // Each row name must match exactly one row before a[0] and b[0] are read.
        QCOMPARE(a.size(), size_t(1));
        QCOMPARE(b.size(), size_t(1));
        QCOMPARE(a[0], firstRow);
        QCOMPARE(b[0], secondRow);
        // t stands in the last cell of the first row, so its column follows from the expected row:
        // 7 cells give 6 for re2gr3, 6 cells give 5 for remewu3.
        const int tColumn = static_cast<int>(firstRow.size()) - 1;
        const ReportText *t = nullptr, *mark = nullptr, *below = nullptr;
        for (const ReportText* x : pm.textsOf(QStringLiteral("summary"))) {
            // The number and its marker are two separate texts in the same cell. The one equal to
            // the marker is taken as the superscript, the other as t.
            if (x->part == first && x->column == tColumn) (x->text == marker ? mark : t) = x;
            // The last cell of the second row, the SD, shows where the lower edge of the pair of
            // rows is.
            if (x->part == second && x->column == tColumn - 1) below = x;
        }
        QVERIFY(t && mark && below);
        // Equal lower edges show that the t cell reaches down to the end of the second row instead
        // of stopping at its own.
        QCOMPARE(t->box.bottom(), below->box.bottom());
        // y grows downwards on the page, so a smaller y means that the marker stands higher than
        // the number. It must also be smaller and to its right.
        QVERIFY(mark->scale < 1 && mark->origin.y() < t->origin.y() && mark->origin.x() > t->origin.x());
    }

    // Every page keeps inside its text area with the widest values the chains hand over:
    // nothing past the margins, nothing running into the footer. The default header line 1
    // stands on one line.
    void pagesFit_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("wide");
        for (const char* p : kPages) {
            QTest::addRow("%s, example", p) << QString::fromLatin1(p) << false;
            QTest::addRow("%s, widest values", p) << QString::fromLatin1(p) << true;
        }
    }
    void pagesFit() {
        QFETCH(QString, page);
        QFETCH(bool, wide);
        const PageModel pm = laidOut(this->page(page, wide ? widest() : example()));
        // Checked with the default headers only, since the 120 characters of widest() may wrap.
        if (!wide)
            QVERIFY2(pm.textsOf(QStringLiteral("header1")).size() == 1, "the default header line 1 fits one line");
        const QRectF area = pm.area;
        // Starts at the lower edge of the text area, so a page without a footer is measured
        // against the margin instead.
        double footer = area.bottom(), lowest = area.top();
        for (const ReportText& t : pm.texts)
            if (t.block == QLatin1String("footer")) footer = std::min(footer, t.box.top());
        // The 0.01 leaves room for rounding in the measured widths, so a text that ends exactly on
        // the margin still passes.
        for (const ReportText& t : pm.texts) {
            QVERIFY2(t.origin.x() >= area.left() - 0.01 && t.origin.x() + t.width <= area.right() + 0.01,
                     qPrintable(t.text));
            // The footer and the page number have places of their own and would spoil the search
            // for the lowest line of the content.
            if (t.block != QLatin1String("footer") && t.block != QLatin1String("page"))
                lowest = std::max(lowest, t.origin.y());
        }
        // Asks for more than 10 units between the lowest text's origin and the footer, so that the
        // two do not merely avoid overlapping.
        QVERIFY2(lowest + 10 < footer,
                 qPrintable(QStringLiteral("%1 runs to %2, footer at %3").arg(page).arg(lowest).arg(footer)));
        // Ruled lines may lie exactly on the edge of the area, as a table's border does at full
        // width, hence the half unit allowed on each side.
        for (const ReportLine& l : pm.lines)
            QVERIFY(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.line.p1()) &&
                    area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.line.p2()));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so moc's output has to be included after
// it; without that line the program does not link.
QTEST_MAIN(ReportTwoGroupTest)
#include "report_two_group_test.moc"
