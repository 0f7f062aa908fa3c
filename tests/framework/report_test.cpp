// The report engine and the single-group templates re1gr1, re1gr2 and re1gr3: what each
// page holds before it is drawn, that values stay plain text, the template format's
// faults, drawing, PDF output and printing.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

#include "data/failure.h"
#include "framework/controls.h"
#include "framework/report.h"
#include "framework/report_template.h"
#include "support/failures.h"
#include "support/pdf.h"
#include "support/report_slots.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::havePoppler;
using quelt::test::pdfPages;
using quelt::test::pdfText;

namespace {

// One line of the single-group data table: idno, X1, X1², X2, X2², D, D² side by side.
std::string dataLine(int idno, int x1, int x2) {
    char buf[64];
    // The widths 5, 4, 7, 4, 7, 5 and 7 add up to 39 characters, so the numbers end at positions
    // 5, 9, 16, 20, 27, 32 and 39. They are minimum widths: a number too long for its field would
    // push all that follow to the right and out of the template's character columns. Student 1 of
    // classOf, with scores 7 and 12, gives 1, 7, 49, 12, 144, 5, 25.
    std::snprintf(buf, sizeof buf, "%5d%4d%7d%4d%7d%5d%7d", idno, x1, x1 * x1, x2, x2 * x2, x2 - x1,
                  (x2 - x1) * (x2 - x1));
    return buf;
}

// One student's two scores. The difference D is taken as x2 - x1 throughout, so it is negative
// when the second score is lower.
struct Student {
    int x1, x2;
};

// The students of a class of n: varied scores, some differences negative.
std::vector<Student> classOf(int n) {
    std::vector<Student> s;
    // The scores depend on i alone, so each run sees the same class and tests can recompute what
    // they expect. x1 runs from 0 to 19 and x2 from 0 to 21. Student 1 has 7 and 12 (D = 5),
    // student 2 has 14 and 4 (D = -10).
    for (int i = 1; i <= n; ++i) s.push_back({(i * 7) % 20, (i * 11) % 20 + i % 3});
    return s;
}

// Fills page p of the data table as the print screen does: 25 lines a page, the slots.
std::vector<std::string> fillDataPage(const std::vector<Student>& cls, int p, ValueArray& d) {
    // The buffer starts as 80 lines of 250 blanks. A line that gets a student is replaced by the
    // 39 characters of dataLine, so lines differ in length; the ones left over stay blank and must
    // not show up as table rows.
    std::vector<std::string> lines(80, std::string(250, ' '));
    const int n = static_cast<int>(cls.size());
    // Rounds up to whole pages: 25 students give 24 / 25 + 1 = 1, 26 give 25 / 25 + 1 = 2.
    const int pages = (n - 1) / 25 + 1;
    for (int k = 0; k < 25; ++k) {
        // r counts students from 0 over the whole class, while the printed idno is r + 1. Page 2
        // starts at r = 25, which prints as 26, and a short last page stops at the class size.
        const int r = (p - 1) * 25 + k;
        if (r >= n) break;
        lines[static_cast<size_t>(k)] = dataLine(r + 1, cls[static_cast<size_t>(r)].x1, cls[static_cast<size_t>(r)].x2);
    }
    const bool last = p == pages;
    // The sums run over the whole class, not just this page's students, in the order ΣX1, ΣX1²,
    // ΣX2, ΣX2², ΣD, ΣD². That order is the order of slots 8 to 13.
    long s[6] = {};
    for (const Student& st : cls) {
        const long dd = st.x2 - st.x1;
        s[0] += st.x1, s[1] += st.x1 * st.x1, s[2] += st.x2, s[3] += st.x2 * st.x2, s[4] += dd, s[5] += dd * dd;
    }
    d[3] = std::string("ตารางแสดง ข้อมูลผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน");
    d[4] = std::string("รายวิชา คณิตศาสตร์ รหัสวิชา ค 015");
    d[5] = std::string("ผู้วิจัย ครูสมใจ");
    // Slot 6 is a number used as a switch for the last page, while slots 7 to 13 are texts, left
    // empty on earlier pages. Every slot from 3 to 13 is written on each call, so a ValueArray
    // used again for the next page keeps nothing of the page before.
    d[6] = last ? 1.0 : 0.0;
    d[7] = last ? std::to_string(n) : std::string();
    for (int i = 0; i < 6; ++i) d[8 + i] = last ? std::to_string(s[i]) : std::string();
    return lines;
}

// For pages whose values all come from slots. It has the same 80 by 250 shape as the buffer that
// fillDataPage starts from.
const std::vector<std::string> kBlankBuffer(80, std::string(250, ' '));

// The slots the results screen and the formulas or summary screen hand over.
ValueArray statisticsSlots() {
    ValueArray d;
    const char* v[] = {"9.50", "12.73", "5.92", "4.87", "4.56", "30", "20", "(.05,29)", "1.699", "(.01,29)", "2.462"};
    // The eleven texts go to slots 3 to 13 in order, so "9.50" is slot 3, "4.56" is slot 7, "30"
    // is slot 8 and "2.462" is slot 13. Tests below look for these exact characters, so a change
    // here needs the same change in their expected strings.
    for (int i = 0; i < 11; ++i) d[3 + i] = std::string(v[i]);
    d[14] = std::string("สูตรสถิติและการหาค่าสถิติ");
    d[15] = std::string("รายวิชา คณิตศาสตร์ รหัสวิชา ค 015");
    d[16] = std::string("ท้ายกระดาษ");
    d[17] = std::string("45");
    d[18] = std::string("205");
    d[19] = std::string("**");
    d[20] = std::string("** มีนัยสำคัญที่ระดับ .01");
    d[21] = std::string("ผลสัมฤทธิ์ทางการเรียนหลังเรียน สูงกว่า ก่อนเรียน อย่างมีนัยสำคัญทางสถิติที่ระดับ .01");
    d[22] = std::string();
    d[23] = std::string();
    return d;
}

// QString reads the std::string as UTF-8, which the Thai slot texts need to compare equal.
QString q(const std::string& s) { return QString::fromStdString(s); }

// A program folder of the test's own with one template in it.
struct OwnTemplates {
    // The program folder is a global setting, so from here on every template is looked up in the
    // temporary folder. Tests that use this type can't reach re1gr1 and the others until it goes
    // out of scope.
    OwnTemplates() {
        QDir(dir.path()).mkpath(QStringLiteral("reports"));
        setProgramFolder(dir.path());
    }
    // The destructor body runs before the members are destroyed, so the program folder points back
    // to the real templates before the temporary directory is deleted.
    ~OwnTemplates() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    // Truncating lets a second call replace a template of the same name, which
    // templateReadOncePerJob relies on. The file is closed when f goes out of scope, so its text
    // is on disk when write returns.
    void write(const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("reports/%1.qrt").arg(name)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QTemporaryDir dir;
};

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The setting of the program folder, the report sink and the printer name source are
// shared by all tests, so a test that changes one must have it put back, by cleanup or by
// OwnTemplates.
class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    // Runs after every test and every data row, also after a failed one. The sinks set below hold
    // references to local variables of their test, so they must not outlive it.
    void cleanup() {
        setReportSink({});
        setPrinterNameSource({});
    }

    // ---- re1gr1: the data table ----

    void dataTablePages_data() {
        // The rows sit on both sides of the 25-line page limit: a full page that is not the last,
        // a short last page, a class that fills one page exactly, and one student carried over
        // alone. The first idno is (page - 1) * 25 + 1, so page 2 starts at 26.
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("firstLine");  // idno of the page's first line
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("totals");
        QTest::newRow("30 students, page 1") << 30 << 1 << 1 << 25 << false;
        QTest::newRow("30 students, page 2") << 30 << 2 << 26 << 5 << true;
        QTest::newRow("25 students, one page") << 25 << 1 << 1 << 25 << true;
        QTest::newRow("26 students, page 2") << 26 << 2 << 26 << 1 << true;
    }
    // A full last page with the longest header and footer lines a teacher can type still
    // ends above the footer.
    void fullDataPageFits() {
        // With 50 students page 2 is both full and last, so it carries 25 lines and the totals row
        // as well, the tallest table a page can have.
        auto cls = classOf(50);
        ValueArray d;
        auto buffer = fillDataPage(cls, 2, d);
        const std::string longLine = [] {
            std::string s;
            for (int i = 0; i < 12; ++i) s += "ตารางแสดง ";  // 120 positions
            return s;
        }();
        d[3] = d[4] = d[5] = longLine;
        ReportJob job;
        job.addPage(QStringLiteral("re1gr1"), buffer, d, 2);
        const PageModel& pm = job.pages()[0];
        const QRectF area = pm.area;
        // The footer's top is the highest box top among its texts, since a long footer may take
        // several lines. The lowest point of the rest is measured at the baseline. The page number
        // is left out along with the footer, as it is not part of the text flow being checked.
        double footer = area.bottom(), lowest = area.top();
        for (const ReportText& t : pm.texts)
            if (t.block == QLatin1String("footer")) footer = std::min(footer, t.box.top());
        for (const ReportText& t : pm.texts)
            if (t.block != QLatin1String("footer") && t.block != QLatin1String("page"))
                lowest = std::max(lowest, t.origin.y());
        QVERIFY2(lowest < footer, qPrintable(QStringLiteral("runs to %1, footer at %2").arg(lowest).arg(footer)));
    }

    // Checks the page model, not the drawing: texts are fetched by block name, and table cells by
    // block and part. The expected cells are computed again from the students, so an error in
    // cutting the buffer lines into columns shows up.
    void dataTablePages() {
        QFETCH(int, students);
        QFETCH(int, page);
        QFETCH(int, firstLine);
        QFETCH(int, lines);
        QFETCH(bool, totals);
        const auto cls = classOf(students);
        ValueArray d;
        const auto buffer = fillDataPage(cls, page, d);
        ReportJob job;
        job.addPage(QStringLiteral("re1gr1"), buffer, d, page);
        QCOMPARE(job.pages().size(), size_t(1));
        const PageModel& pm = job.pages()[0];

        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(d.text(3)));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(d.text(4)));
        QCOMPARE(pm.textOf(QStringLiteral("footer")), q(d.text(5)));
        // The page number comes from the last argument of addPage, since the job has a single page
        // even when that page is number 2.
        QCOMPARE(pm.textOf(QStringLiteral("page")), QStringLiteral("หน้า %1").arg(page));

        const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
        QVERIFY(!heading.empty());
        QCOMPARE(heading[0][0], QStringLiteral("คนที่"));
        QVERIFY(heading[0][1].contains(QStringLiteral("คะแนนก่อนเรียน")));

        // Each line split at its character columns, in order, from the page's first student.
        const auto rows = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(rows.size()), lines);
        for (int k = 0; k < lines; ++k) {
            // firstLine is an idno and counts from 1, the class vector from 0. On page 2 with k =
            // 0 this is cls[25], the student printed as 26.
            const Student& s = cls[static_cast<size_t>(firstLine - 1 + k)];
            const int dd = s.x2 - s.x1;
            const QStringList want{QString::number(firstLine + k), QString::number(s.x1),
                                   QString::number(s.x1 * s.x1),   QString::number(s.x2),
                                   QString::number(s.x2 * s.x2),   QString::number(dd),
                                   QString::number(dd * dd)};
            QCOMPARE(rows[static_cast<size_t>(k)], want);
        }

        const auto sums = pm.rows(QStringLiteral("data"), QStringLiteral("totals"));
        // Totals and count must be missing on earlier pages, not merely empty rows: no totals row
        // at all, and no text in the count block.
        QCOMPARE(sums.size(), size_t(totals ? 1 : 0));
        QCOMPARE(pm.textOf(QStringLiteral("count")).isEmpty(), !totals);
        if (totals) {
            QStringList want{QStringLiteral("รวม (Σ)")};
            // The label takes the first cell, under the idno column, and slots 8 to 13 fill the
            // other six in order, seven cells as in a data line.
            for (int slot = 8; slot <= 13; ++slot) want << q(d.text(slot));
            QCOMPARE(sums[0], want);
            QVERIFY(pm.textOf(QStringLiteral("count")).contains(QString::number(students)));
        }
    }

    // Numbers stand right-aligned by their measured width: every cell of a numeric
    // column ends at the same place, whatever its number of digits.
    void dataTableRightAligned() {
        // A class of 25 makes page 1 the last page too, so each column has 25 student cells and
        // one total, the 26 checked below. Column 0 is not tested because its totals cell holds a
        // label instead of a number.
        const auto cls = classOf(25);
        ValueArray d;
        ReportJob job;
        job.addPage(QStringLiteral("re1gr1"), fillDataPage(cls, 1, d), d, 1);
        const PageModel& pm = job.pages()[0];
        for (int column = 1; column <= 6; ++column) {
            std::vector<const ReportText*> cells;
            for (const ReportText* t : pm.textsOf(QStringLiteral("data")))
                if (t->column == column && (t->part == QLatin1String("line") || t->part == QLatin1String("totals")))
                    cells.push_back(t);
            QVERIFY(cells.size() == 26);
            double narrow = 1e9, wide = 0;
            for (const ReportText* t : cells) {
                QVERIFY(t->width > 0);
                // The right edge of a text is its start plus its measured width, and every cell
                // must share that of the first. The two checks after it keep the number strictly
                // inside its cell's box on both sides.
                QCOMPARE(t->origin.x() + t->width, cells[0]->origin.x() + cells[0]->width);
                QVERIFY(t->origin.x() + t->width < t->box.right());
                QVERIFY(t->origin.x() > t->box.left());
                narrow = std::min(narrow, t->width);
                wide = std::max(wide, t->width);
            }
            // Guards the test itself: if all numbers had the same number of digits, left-aligned
            // cells would end at the same place too and the check above would prove nothing.
            QVERIFY2(wide > narrow * 1.5, "the column holds numbers of different lengths");
        }
    }

    // A long table's numbers are measured from their characters once a job has measured
    // many: every width is still exactly the one the font gives for the whole text.
    void numbersAsWideAsTheFontMakesThem() {
        // Bold and regular are tried apart, since the characters of the two have different widths.
        for (const bool bold : {false, true}) {
            ReportFonts fonts(
                {{QStringLiteral("body"),
                  FontStyle{{QStringLiteral("Norasi"), QStringLiteral("Nimbus Roman")}, 13, bold, false}}});
            const ReportFonts::Entry& e = fonts.get(QStringLiteral("body"));
            // Built from the same font object as the entry, so any difference comes from the way
            // the width was found and not from the choice of font. Font units are divided by
            // kUnitsPerPoint to compare in points.
            const QFontMetricsF truth(e.font);
            // Six texts a round make 18000 measurements, enough to get past the point where widths
            // are summed. The shapes cover whole numbers, negatives, two decimals, a thousands
            // comma as in "1,007", a plus sign and two numbers with a blank between.
            for (int i = 0; i < 3000; ++i) {
                const QString texts[] = {
                    QString::number(i * 7919 % 100003), QString::number(-(i * 37 % 1000)),
                    QString::number(i / 7.0, 'f', 2),   QStringLiteral("1,%1").arg(i % 1000, 3, 10, QChar(u'0')),
                    QStringLiteral("+%1").arg(i),       QStringLiteral("%1 %2").arg(i).arg(i % 3)};
                for (const QString& t : texts)
                    QCOMPARE(fonts.advance(e, t), truth.horizontalAdvance(t) / ReportFonts::kUnitsPerPoint);
            }
            // Without this check the loop would also pass if every text had been measured whole,
            // and summing would go untested.
            QVERIFY2(e.numberModel == 1, "the numbers were summed from their characters");
        }
    }

    // A typed line can only ever print as itself.
    void valuesArePlainText_data() {
        // The values hold what could be taken for something else: rich text tags and entities, the
        // template's own commands and slots, sub- and superscript signs, cell bars, comment signs
        // and conditions.
        QTest::addColumn<QString>("value");
        QTest::newRow("markup") << QStringLiteral("<b>ตัวหนา</b> &amp; <i>x</i>");
        QTest::newRow("template slot") << QStringLiteral("{slot:3} \\slot{4} \\line{1}");
        QTest::newRow("formula commands") << QStringLiteral("\\frac{1}{2} \\sqrt{x} X^2 D_1 \\bar{X}");
        QTest::newRow("braces and bars") << QStringLiteral("} { | \\ \\\\ # : when=\"slot 6 = 1\"");
        QTest::newRow("page number") << QStringLiteral("\\page \\newline \\merge \\calc{1+1}");
    }
    void valuesArePlainText() {
        QFETCH(QString, value);
        const auto cls = classOf(5);
        ValueArray d;
        auto buffer = fillDataPage(cls, 1, d);
        // Set after fillDataPage, which writes slots 3 and 5 itself and would overwrite the value.
        d[3] = value.toStdString();
        d[5] = value.toStdString();
        ReportJob job;
        job.addPage(QStringLiteral("re1gr1"), buffer, d, 1);
        const PageModel& pm = job.pages()[0];
        QCOMPARE(pm.textOf(QStringLiteral("header1")), value);
        QCOMPARE(pm.textOf(QStringLiteral("footer")), value);
        // A scale of 1 means nothing was set as a script: had X^2 or D_1 been read as a formula, a
        // part of it would be smaller.
        for (const ReportText* t : pm.textsOf(QStringLiteral("header1"))) QCOMPARE(t->scale, 1.0);
        QVERIFY(pm.formulas.empty());

        // The same in a formula and in a table cell of the other two templates.
        ValueArray s = statisticsSlots();
        // Slot 17 is the numerator of the t formula in re1gr2 and the ΣD cell, column 5 of the
        // first summary row, in re1gr3, so one value tests both a formula and a table cell.
        s[17] = value.toStdString();
        s[7] = value.toStdString();
        ReportJob other;
        other.addPage(QStringLiteral("re1gr2"), kBlankBuffer, s);
        other.addPage(QStringLiteral("re1gr3"), kBlankBuffer, s);
        const ReportFormula* f = other.pages()[0].formula(QStringLiteral("t-values"));
        QVERIFY(f);
        QVERIFY(f->text.startsWith(QStringLiteral("t = (%1)/").arg(value)));
        QCOMPARE(other.pages()[1].rows(QStringLiteral("summary"), QStringLiteral("pre"))[0][5], value);
    }

    // Each template prints the slots its print screen hands over, and no other.
    void templateSlots_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("printed");
        // Slot 6 is missing from the first list because it switches the totals on and is not
        // printed itself. The third list leaves out 16, which re1gr2 prints as its footer.
        QList<int> gr1{3, 4, 5}, gr2, gr3;
        for (int n = 7; n <= 13; ++n) gr1 << n;
        for (int n = 3; n <= 18; ++n) gr2 << n;
        for (int n = 3; n <= 23; ++n)
            if (n != 16) gr3 << n;
        QTest::newRow("re1gr1") << QStringLiteral("re1gr1") << gr1;
        QTest::newRow("re1gr2") << QStringLiteral("re1gr2") << gr2;
        QTest::newRow("re1gr3") << QStringLiteral("re1gr3") << gr3;
    }
    void templateSlots() {
        QFETCH(QString, name);
        QFETCH(QList<int>, printed);
        ValueArray d = test::slotMarkers();
        // The marker in slot 6 is replaced by the switch value; otherwise the page would not count
        // as the last one, and the sums and the count would be missing from the printed slots.
        if (name == QLatin1String("re1gr1")) d[6] = 1.0;  // the last page, with its sums
        ReportJob job;
        job.addPage(name, {dataLine(1, 5, 7)}, d, 1);
        // The lists are compared whole, so a slot that is not printed and one that is printed
        // without being expected both fail. The expected numbers are in ascending order.
        QCOMPARE(test::slotsPrinted(job.pages()[0]), printed);
    }

    // ---- re1gr2: formulas with the values put in ----

    void formulasWithValues_data() {
        // The expected texts are the formula written on one line: a fraction as (a)/(b), a root as
        // √(…), a superscript as ^{…} and a subscript as _{…}. The bar over X is the combining
        // character U+0305, given by number because it is hard to see in source.
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("text");
        QTest::newRow("mean") << "mean" << QString(QStringLiteral("X") + QChar(0x0305) + QStringLiteral(" = (ΣX)/(n)"));
        QTest::newRow("S.D.") << "sd" << QStringLiteral("S.D. = √((nΣX^{2} − (ΣX)^{2})/(n(n − 1)))");
        QTest::newRow("t") << "t" << QStringLiteral("t = (ΣD)/(√((nΣD^{2} − (ΣD)^{2})/(n − 1))) ,  df = n − 1");
        // The 45 is slot 17, the 30 slot 8 and the 205 slot 18. The n − 1 of the general formula
        // appears with its value put in but not worked out, as 30 − 1.
        QTest::newRow("t with values") << "t-values" << QStringLiteral("t = (45)/(√((30 × 205 − (45)^{2})/(30 − 1)))");
        QTest::newRow("t value") << "t-value" << QStringLiteral(" = 4.56");
        // The 29 is not handed over as a slot of its own; it is slot 8 less one, 30 − 1.
        QTest::newRow("df") << "df" << QStringLiteral("df = 30 − 1 = 29");
        QTest::newRow("critical values") << "critical"
                                         << QStringLiteral("t_{(.05,29)} = 1.699  และ  t_{(.01,29)} = 2.462");
    }
    void formulasWithValues() {
        QFETCH(QString, block);
        QFETCH(QString, text);
        ReportJob job;
        job.addPage(QStringLiteral("re1gr2"), kBlankBuffer, statisticsSlots());
        const PageModel& pm = job.pages()[0];
        const ReportFormula* f = pm.formula(block);
        QVERIFY(f);
        QCOMPARE(f->text, text);
        QVERIFY(f->box.width() > 0 && f->box.height() > 0);
        // toRect rounds to whole points, so a box that passes the paper's edge by a fraction of a
        // point doesn't fail the test.
        QVERIFY(pm.layout.fullRectPoints().contains(f->box.toRect()));
    }

    // The page's other texts: headers, the means and S.D.s, the footer.
    void formulasPage() {
        const ValueArray d = statisticsSlots();
        ReportJob job;
        job.addPage(QStringLiteral("re1gr2"), kBlankBuffer, d);
        const PageModel& pm = job.pages()[0];
        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(d.text(14)));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(d.text(15)));
        QCOMPARE(pm.textOf(QStringLiteral("footer")), q(d.text(16)));
        for (int slot : {3, 4}) QVERIFY(pm.textOf(QStringLiteral("means")).contains(q(d.text(slot))));
        for (int slot : {5, 6}) QVERIFY(pm.textOf(QStringLiteral("sds")).contains(q(d.text(slot))));
        QVERIFY(pm.textOf(QStringLiteral("size")).contains(QStringLiteral("n = 30")));

        // Typeset, not written out: the t formula has its fraction bars (the outer one
        // the widest) and the sign of its root; its parts are smaller scripts.
        std::vector<double> bars;
        // A horizontal line has dy of 0. The t formula has two fractions, ΣD over the root and the
        // one under the root sign, hence two bars of different length.
        for (const ReportLine& l : pm.lines)
            if (l.block == QLatin1String("t") && l.line.dy() == 0) bars.push_back(l.line.dx());
        QCOMPARE(bars.size(), size_t(2));
        QVERIFY(std::max(bars[0], bars[1]) > std::min(bars[0], bars[1]));
        int roots = 0;
        // The root sign is drawn as a path and not as a line, so it is counted among the paths and
        // stays out of the bars above.
        for (const ReportPath& p : pm.paths) roots += p.block == QLatin1String("t");
        QCOMPARE(roots, 1);
        bool script = false;
        // The exponent must be a text of its own with a scale below 1; a "2" at full size would
        // mean the square was written out on the line.
        for (const ReportText* t : pm.textsOf(QStringLiteral("t"))) script = script || (t->text == "2" && t->scale < 1);
        QVERIFY(script);
        // The numerator stands above the bar, the denominator below.
        const ReportFormula* f = pm.formula(QStringLiteral("t-values"));
        double bar = 0, widest = 0;
        // The widest line is the bar of the outer fraction, because it has to cover the whole
        // root. Its y is kept along with its width.
        for (const ReportLine& l : pm.lines)
            if (l.block == QLatin1String("t-values") && l.line.dx() > widest) widest = l.line.dx(), bar = l.line.y1();
        for (const ReportText* t : pm.textsOf(QStringLiteral("t-values"))) {
            // y grows downward, so above the bar means a smaller y. The 45 squared under the root
            // must not come as a text that is exactly "45", with its parentheses apart, or this
            // check would fail on it.
            if (t->text == QLatin1String("45")) QVERIFY(t->origin.y() < bar);
            if (t->text.startsWith(QLatin1String("30 − 1"))) QVERIFY(t->origin.y() > bar);
        }
        QVERIFY(f->box.top() < bar && bar < f->box.bottom());
    }

    // ---- re1gr3: the summary ----

    void summaryPage_data() {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("line2");
        QTest::newRow("** and one summary line") << QStringLiteral("**") << QString();
        QTest::newRow("* and a long second line")
            << QStringLiteral("*")
            << QStringLiteral(
                   "นักเรียนที่เรียนด้วยชุดการสอนนี้มีความกระตือรือร้นและสนใจเรียนมากขึ้นอย่างเห็นได้ชัด "
                   "ทั้งยังทำงานร่วมกับเพื่อนได้ดีขึ้น ครูผู้สอนจึงควรนำวิธีนี้ไปใช้ในภาคเรียนต่อไปด้วย");
    }
    void summaryPage() {
        QFETCH(QString, marker);
        QFETCH(QString, line2);
        ValueArray d = statisticsSlots();
        d[14] = std::string("ตารางแสดง ผลการเปรียบเทียบผลสัมฤทธิ์ทางการเรียนก่อนเรียนและหลังเรียน");
        d[19] = marker.toStdString();
        d[22] = line2.toStdString();
        ReportJob job;
        job.addPage(QStringLiteral("re1gr3"), kBlankBuffer, d);
        const PageModel& pm = job.pages()[0];
        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(d.text(14)));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(d.text(15)));

        const auto pre = pm.rows(QStringLiteral("summary"), QStringLiteral("pre"));
        const auto post = pm.rows(QStringLiteral("summary"), QStringLiteral("post"));
        QCOMPARE(pre.size(), size_t(1));
        // In order the cells hold the label, slots 9, 8, 3, 5, 17 and 18, and then slot 7 joined
        // with the marker of slot 19. The marker is a text of its own on the page, but a row gives
        // one string per cell.
        QCOMPARE(pre[0],
                 (QStringList{QStringLiteral("ก่อนเรียน"), "20", "30", "9.50", "5.92", "45", "205", "4.56" + marker}));
        // Five cells instead of eight: the last three columns are taken up by the cells that reach
        // down from the row above.
        QCOMPARE(post[0], (QStringList{QStringLiteral("หลังเรียน"), "20", "30", "12.73", "4.87"}));
        // ΣD, ΣD² and t are shown once, in cells that span both rows; the marker is a
        // superscript of t.
        const ReportText* preMean = nullptr;
        const ReportText* postMean = nullptr;
        const ReportText* t = nullptr;
        const ReportText* mark = nullptr;
        // Columns count from 0, so 3 is the mean and 7 is t. The two means serve as measures for
        // the top of the first row and the bottom of the second.
        for (const ReportText* x : pm.textsOf(QStringLiteral("summary"))) {
            if (x->column == 3 && x->part == QLatin1String("pre")) preMean = x;
            if (x->column == 3 && x->part == QLatin1String("post")) postMean = x;
            if (x->column == 7 && x->text == QLatin1String("4.56")) t = x;
            if (x->column == 7 && x->text == marker) mark = x;
        }
        QVERIFY(preMean && postMean && t && mark);
        // The t cell starts where the first row starts and ends where the second row ends, which
        // is what spanning both rows means for its box.
        QCOMPARE(t->box.top(), preMean->box.top());
        QCOMPARE(t->box.bottom(), postMean->box.bottom());
        QVERIFY(mark->scale < 1 && mark->origin.y() < t->origin.y() && mark->origin.x() > t->origin.x());

        QCOMPARE(pm.textOf(QStringLiteral("note")), QStringLiteral("หมายเหตุ  ") + q(d.text(20)));
        QVERIFY(pm.textOf(QStringLiteral("critical")).contains(QStringLiteral("(.05,29) = 1.699")));
        QVERIFY(pm.textOf(QStringLiteral("critical")).contains(QStringLiteral("(.01,29) = 2.462")));

        // Summary lines: as typed; a long one broken into lines that each fit, nothing
        // lost; an empty one leaves nothing.
        QCOMPARE(pm.textOf(QStringLiteral("summary1")), q(d.text(21)));
        // textOf joins the broken lines again, so equality shows that no character was lost or
        // doubled, blanks at the breaks included.
        QCOMPARE(pm.textOf(QStringLiteral("summary2")), line2);
        const auto parts = pm.textsOf(QStringLiteral("summary2"));
        QCOMPARE(parts.size() > 1, !line2.isEmpty());
        for (size_t i = 1; i < parts.size(); ++i) {
            QVERIFY(parts[i]->origin.y() > parts[i - 1]->origin.y());
            // The 0.01 allows for rounding when start and width are added.
            QVERIFY(parts[i]->origin.x() + parts[i]->width <= parts[i]->box.right() + 0.01);
        }
        // Slot 23 is empty, and an empty line must leave no text in the model, not even an empty
        // one.
        QVERIFY(pm.textsOf(QStringLiteral("summary3")).empty());
        const double right = pm.layout.fullRectPoints().width();
        for (const ReportText& x : pm.texts) QVERIFY2(x.origin.x() + x.width < right, qPrintable(x.text));
    }

    // ---- the template format ----

    void templateFeatures() {
        OwnTemplates own;
        // The template uses each kind of condition, all the escapes, \calc, \line and a table that
        // reads the buffer by character positions. The bar in the extra row separates cells, while
        // \| in the escapes line is a printed bar.
        own.write(QStringLiteral("own"), R"(quelt-report 1
# a comment
page size=A5 orientation=landscape margins=10
font body family="Norasi" size=12
text name=flag when="slot 1 = 1": flag on
text name=notflag when="slot 1 != 1": flag off
text name=blank when="slot 2 blank": two is blank
text name=filled when="slot 2 nonblank": two is \slot{2}
text name=calc: [\calc{\slot{3} - 1 + 10}]
text name=escapes: \\ \{ \} \^ \_ \| \# 100%
text name=line: <\line{2}>
table name=t
column width=20 chars=1-4: ก
column width=20 chars=5-8: ข
lines 1-3
row name=extra: a | \merge
end
)");
        struct Case {
            Slot flag, two, three;
            QString flagBlock, twoText, calc;
        };
        // Slot 1 counts as 1 whether it is the number 1.0, the text "1" or true. A slot with
        // nothing but blanks is blank. \calc works on whole numbers: "30" gives 30 - 1 + 10 = 39
        // and "-4" gives 5, while "abc" and "2.5" leave nothing between the brackets.
        const Case cases[] = {
            {1.0, std::string(" "), std::string("30"), "flag", "", "[39]"},
            {std::string("1"), std::string("x"), std::string("abc"), "flag", "two is x", "[]"},
            {0.0, std::string(""), std::string("2.5"), "notflag", "", "[]"},
            {true, std::string("y"), std::string("-4"), "flag", "two is y", "[5]"},
        };
        for (const Case& c : cases) {
            ValueArray d;
            d[1] = c.flag;
            d[2] = c.two;
            d[3] = c.three;
            std::vector<std::string> lines{"ก่อน  12", "     x  ", "", "", "   7  ", ""};
            ReportJob job;
            job.addPage(QStringLiteral("own"), lines, d);
            const PageModel& pm = job.pages()[0];
            QCOMPARE(pm.layout.pageSize().id(), QPageSize::A5);
            QCOMPARE(pm.layout.orientation(), QPageLayout::Landscape);
            QCOMPARE(pm.textOf(QStringLiteral("flag")).isEmpty(), c.flagBlock != QLatin1String("flag"));
            QCOMPARE(pm.textOf(QStringLiteral("notflag")).isEmpty(), c.flagBlock != QLatin1String("notflag"));
            QCOMPARE(pm.textOf(QStringLiteral("filled")), c.twoText);
            QCOMPARE(pm.textOf(QStringLiteral("blank")).isEmpty(), !c.twoText.isEmpty());
            QCOMPARE(pm.textOf(QStringLiteral("calc")), c.calc);
            QCOMPARE(pm.textOf(QStringLiteral("escapes")), QStringLiteral("\\ { } ^ _ | # 100%"));
            // \line keeps the blanks in front, which hold the positions, and drops those at the
            // end.
            QCOMPARE(pm.textOf(QStringLiteral("line")), QStringLiteral("<     x>"));
            // Buffer lines up to the last that is not blank; a character is one position,
            // a Thai mark included.
            const auto rows = pm.rows(QStringLiteral("t"), QStringLiteral("line"));
            QCOMPARE(rows.size(), size_t(2));
            QCOMPARE(rows[0], (QStringList{QStringLiteral("ก่อน"), "12"}));
            QCOMPARE(rows[1], (QStringList{QString(), "x"}));
            // The \merge cell has no text of its own, so the row holds one string though the table
            // has two columns.
            QCOMPARE(pm.rows(QStringLiteral("t"), QStringLiteral("extra"))[0], QStringList{"a"});
        }
    }

    // A typed heading wider than its column is broken to stand inside the column, under
    // the others' lines and above the first row: at blanks and Thai word boundaries where
    // it has them, anywhere where it has none. Every character stays.
    void headingWrapsInItsColumn_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("broken");
        QTest::newRow("fits") << QStringLiteral("อันดับ") << false;
        QTest::newRow("no break point") << QString(20, QLatin1Char('W')) << true;
        QTest::newRow("blanks") << QStringLiteral("mean of the post-test scores") << true;
        QTest::newRow("Thai words") << QStringLiteral("คะแนนเฉลี่ยหลังเรียนของนักเรียน") << true;
    }
    void headingWrapsInItsColumn() {
        QFETCH(QString, heading);
        QFETCH(bool, broken);
        OwnTemplates own;
        own.write(QStringLiteral("own"), R"(quelt-report 1
page size=A4 orientation=portrait margins=20
font body family="Norasi,Nimbus Roman,DejaVu Serif" size=12
table name=t padding=1.5
column width=15 chars=1-2: ก
column width=25 chars=3-4: \slot{1}
column width=15 chars=5-6: ข\newlineค
lines 1-1
end
)");
        ValueArray d;
        // The heading comes in through slot 1, as typed text does, so it has to be broken when the
        // page is laid out and not where the template is written.
        d[1] = heading.toStdString();
        ReportJob job;
        job.addPage(QStringLiteral("own"), {"1 2 3 "}, d);
        const PageModel& pm = job.pages()[0];
        double rowTop = pm.area.bottom();
        // The table has a single buffer line, so all cells of this part share one top and it
        // doesn't matter which of them is last.
        for (const ReportText* t : pm.textsOf(QStringLiteral("t"), QStringLiteral("line"))) rowTop = t->box.top();
        QString joined;
        int lines = 0;
        for (const ReportText* t : pm.textsOf(QStringLiteral("t"), QStringLiteral("heading"))) {
            QVERIFY2(t->origin.x() >= t->box.left() && t->origin.x() + t->width <= t->box.right() + 0.01,
                     qPrintable(t->text + QStringLiteral(" past its column")));
            QVERIFY2(t->origin.y() < rowTop, qPrintable(t->text + QStringLiteral(" over the first row")));
            // The two checks above hold for the headings of all three columns; the rest of the
            // loop collects the lines of the middle one, whose index is 1.
            if (t->column != 1) continue;
            // At each break the text so far must end in a blank or a hyphen, so the blank stays on
            // the line before it. The hyphen allows a break inside "post-test". The Thai heading
            // and the row of W have no blanks and skip this check.
            if (lines > 0 && heading.contains(QLatin1Char(' ')))
                QVERIFY2(joined.endsWith(QLatin1Char(' ')) || joined.endsWith(QLatin1Char('-')),
                         qPrintable(joined + QStringLiteral(" broken inside a word")));
            joined += t->text;
            ++lines;
        }
        // The pieces put together without anything between them must give the heading back, so
        // nothing is dropped or added at a break, not even a hyphen.
        QCOMPARE(joined, heading);
        QCOMPARE(lines > 1, broken);
    }

    void brokenTemplate_data() {
        QTest::addColumn<QByteArray>("text");  // empty: no file at all
        QTest::addColumn<QString>("says");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("ไม่พบแฟ้ม");
        QTest::newRow("not a template") << QByteArray("text: hello\n") << QStringLiteral("บรรทัดที่ 1");
        QTest::newRow("unknown directive")
            << QByteArray("quelt-report 1\nimage src=a.png\n") << QStringLiteral("บรรทัดที่ 2");
        QTest::newRow("unknown attribute")
            << QByteArray("quelt-report 1\ntext colour=red: x\n") << QStringLiteral("colour");
        QTest::newRow("unknown command") << QByteArray("quelt-report 1\ntext: \\bold{x}\n") << QStringLiteral("bold");
        QTest::newRow("open brace") << QByteArray("quelt-report 1\n\ntext: \\frac{a}{b\n")
                                    << QStringLiteral("บรรทัดที่ 3");
        QTest::newRow("slot 61") << QByteArray("quelt-report 1\ntext: \\slot{61}\n") << QStringLiteral("61");
        QTest::newRow("table without end")
            << QByteArray("quelt-report 1\ntable\ncolumn width=10: a\n") << QStringLiteral("end");
        QTest::newRow("too many cells") << QByteArray("quelt-report 1\ntable\ncolumn width=10: a\nrow: 1 | 2\nend\n")
                                        << QStringLiteral("2");
        QTest::newRow("unknown font") << QByteArray("quelt-report 1\ntext font=huge: x\n") << QStringLiteral("huge");
        // The byte a1 can continue a UTF-8 character but not start one, so the text is not valid
        // UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("quelt-report 1\ntext: \xa1\xb2\xc3\n") << QStringLiteral("UTF-8");
    }
    void brokenTemplate() {
        QFETCH(QByteArray, text);
        QFETCH(QString, says);
        OwnTemplates own;
        if (!text.isEmpty()) own.write(QStringLiteral("rebroken"), text);
        // The scope answers every failure with Abandon, which comes out of addPage as
        // OperationAbandoned, and records it in seen. It must be in place before the call.
        quelt::test::FailureScope failures{FailureReply::Abandon};
        ReportJob job;
        QVERIFY_THROWS_EXCEPTION(OperationAbandoned,
                                 job.addPage(QStringLiteral("rebroken"), kBlankBuffer, ValueArray{}));
        QCOMPARE(failures.seen.size(), size_t(1));
        QCOMPARE(failures.seen[0].number, failno::MissingReport);
        const QString message = q(failures.seen[0].text);
        QVERIFY2(message.contains(QStringLiteral("rebroken")), qPrintable(message));
        QVERIFY2(message.contains(says), qPrintable(message));
        // A template that fails must leave the job as it was, with no empty or half-filled page in
        // it.
        QVERIFY(job.pages().empty());
    }

    // A name that is not a template's cannot reach outside the templates' folder.
    void templateNameStaysInFolder() {
        OwnTemplates own;
        // The file is a valid template and lies just above the reports folder, where "../outside"
        // would lead. If the name were used as a plain path, the page would be added and no
        // exception thrown.
        QFile f(own.dir.filePath(QStringLiteral("outside.qrt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("quelt-report 1\ntext: x\n");
        // Closing writes the text out, so that the refusal below can't be due to an empty file.
        f.close();
        quelt::test::FailureScope failures{FailureReply::Abandon};
        ReportJob job;
        QVERIFY_THROWS_EXCEPTION(OperationAbandoned,
                                 job.addPage(QStringLiteral("../outside"), kBlankBuffer, ValueArray{}));
        QCOMPARE(failures.seen.at(0).number, failno::MissingReport);
    }

    // A job reads each template once, however many pages; the next job reads it anew.
    void templateReadOncePerJob() {
        OwnTemplates own;
        own.write(QStringLiteral("once"), "quelt-report 1\ntext name=x: first \\page\n");
        ReportJob job;
        job.addPage(QStringLiteral("once"), kBlankBuffer, ValueArray{});
        // The file changes between two pages of the same job. The second page must still say
        // "first", so a printout can't mix two states of its template.
        own.write(QStringLiteral("once"), "quelt-report 1\ntext name=x: second \\page\n");
        // Without a page number the job counts by itself, so this page is 2. The 7 given to the
        // next job is used instead of its own count of 1.
        job.addPage(QStringLiteral("once"), kBlankBuffer, ValueArray{});
        QCOMPARE(job.pages()[1].textOf(QStringLiteral("x")), QStringLiteral("first 2"));
        ReportJob next;
        next.addPage(QStringLiteral("once"), kBlankBuffer, ValueArray{}, 7);
        QCOMPARE(next.pages()[0].textOf(QStringLiteral("x")), QStringLiteral("second 7"));
    }

    // ---- drawing, PDF, printing ----

    // The one paint routine puts ink where the model says and nowhere else.
    void paintFollowsModel() {
        const auto cls = classOf(30);
        ValueArray d;
        ReportJob job;
        job.addPage(QStringLiteral("re1gr1"), fillDataPage(cls, 2, d), d, 2);
        const PageModel& pm = job.pages()[0];
        const double dpi = 144;
        const QSizeF paper = pm.layout.fullRectPoints().size();
        // At 144 dots an inch a point of the model is two pixels. A new QImage holds undefined
        // pixels, so it is filled with white before anything is drawn.
        QImage image((paper * dpi / 72).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter must end before the pixels are read, so it lives in a block of its own.
            QPainter p(&image);
            paintPage(p, pm, dpi);
        }
        // Takes a rectangle in points, turns it into pixels and grows it to whole ones. Cutting it
        // to the image keeps pixel() within range. One pixel darker than mid grey counts as ink,
        // so faint edges from smoothing do not.
        auto inked = [&](QRectF pt) {
            const QRect px = QRectF(pt.topLeft() * dpi / 72, pt.size() * dpi / 72).toAlignedRect() & image.rect();
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (int x = px.left(); x <= px.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) return true;
            return false;
        };
        for (const ReportText& t : pm.texts) {
            // The strip reaches from the baseline up 6 points, or less for a smaller script, which
            // is where the body of most letters lies.
            const QRectF glyphs(t.origin.x(), t.origin.y() - 6 * t.scale, t.width, 6 * t.scale);
            QVERIFY2(inked(glyphs), qPrintable(t.text));
        }
        // Between the end of the text and the footer the page is empty.
        double lowest = 0, footer = 1e9;
        for (const ReportText& t : pm.texts)
            if (t.block == QLatin1String("footer")) footer = std::min(footer, t.box.top());
            else lowest = std::max(lowest, t.origin.y());
        // Page 2 of 30 students has five lines, so there must be a wide gap above the footer. If
        // the gap were small, the check below would cover next to nothing.
        QVERIFY(footer > lowest + 100);
        // The strip starts 20 points under the last baseline and ends 20 points above the footer,
        // leaving room for marks below the baseline and above the footer's letters. With a gap
        // over 100 points it is more than 60 points high.
        QVERIFY(!inked(QRectF(0, lowest + 20, paper.width(), footer - lowest - 40)));
    }

    void pdfFile() {
        const auto cls = classOf(30);
        ReportJob job;
        ValueArray d;
        for (int p = 1; p <= 2; ++p) job.addPage(QStringLiteral("re1gr1"), fillDataPage(cls, p, d), d, p);
        job.addPage(QStringLiteral("re1gr2"), kBlankBuffer, statisticsSlots());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        QVERIFY(job.writePdf(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(5) == "%PDF-");
        // A file that can't be created makes writePdf return false instead of throwing.
        QVERIFY(!job.writePdf(dir.filePath(QStringLiteral("no/such/folder/report.pdf"))));
        // The checks above need no outside tool. Counting pages and reading text do, so the skip
        // comes after them.
        if (!havePoppler()) QSKIP("pdfinfo is not installed");
        QCOMPARE(pdfPages(file), 3);
        const QString text = pdfText(file);
        // d was last filled for page 2, so slots 9, 11 and 13 hold the sums of squares ΣX1², ΣX2²
        // and ΣD². The 1.699 comes from the re1gr2 page, so text is found from both templates.
        for (const QString& number : {q(d.text(9)), q(d.text(11)), q(d.text(13)), QStringLiteral("1.699")})
            QVERIFY2(text.contains(number), qPrintable(number));
    }

    // The preview window shows every page of the job and offers saving them as PDF. Its
    // "พิมพ์" sends them to the printer as print() does, with no printer dialog, and it
    // offers neither the toolkit's page setup nor turning the paper.
    void previewWindow() {
        // An empty name stands for no default printer, as in noPrinter. The window has to open all
        // the same.
        setPrinterNameSource([] { return QString(); });
        const auto cls = classOf(30);
        ReportJob job;
        ValueArray d;
        for (int p = 1; p <= 2; ++p) job.addPage(QStringLiteral("re1gr1"), fillDataPage(cls, p, d), d, p);
        job.addPage(QStringLiteral("re1gr3"), kBlankBuffer, statisticsSlots());
        int shown = -1;
        QString title;
        QStringList tools;
        std::vector<std::pair<size_t, bool>> printed;
        bool closedByPrint = false;
        // preview() doesn't return until its window is closed, so the checks are queued beforehand
        // and run inside the window's own event loop. They only gather results; the comparisons
        // follow after preview() has returned.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            title = dialog->windowTitle();
            if (auto* w = dialog->findChild<QPrintPreviewWidget*>()) shown = w->pageCount();
            QAction* print = nullptr;
            for (auto* bar : dialog->findChildren<QToolBar*>())
                for (QAction* a : bar->actions()) {
                    if (a->isSeparator() || !a->isVisible()) continue;
                    tools << a->text();
                    if (a->text() == QStringLiteral("พิมพ์")) print = a;
                }
            // The window must be closed on this path as well, or preview() would never return and
            // the test would hang.
            if (!print) {
                dialog->reject();
                return;
            }
            // The sink is set once the window is open. Set earlier, it would be handed the pages
            // by preview() itself, as sinkTakesPages shows.
            setReportSink([&](const std::vector<PageModel>& pages, bool preview) {
                printed.emplace_back(pages.size(), preview);
            });
            print->trigger();
            closedByPrint = !dialog->isVisible();
            // Closes the window if printing left it open, so that a failure is reported by
            // closedByPrint and not by a test that hangs.
            if (dialog->isVisible()) dialog->reject();
        });
        job.preview(nullptr);
        QCOMPARE(title, QStringLiteral("ภาพก่อนพิมพ์"));
        QCOMPARE(shown, 3);
        QVERIFY(tools.contains(QStringLiteral("บันทึกเป็นไฟล์ PDF")));
        // (This test installs no Thai texts: the toolkit's own actions keep their names.)
        for (const char* leftOut : {"Print", "Page setup", "Portrait", "Landscape"})
            QVERIFY2(!tools.contains(QLatin1String(leftOut)), leftOut);
        QCOMPARE(tools.count(QStringLiteral("พิมพ์")), 1);
        // One call with three pages and the preview flag false: the button prints the whole job,
        // and prints it once.
        QCOMPARE(printed, (std::vector<std::pair<size_t, bool>>{{3, false}}));
        QVERIFY(closedByPrint);
    }

    // A saved printout is offered under its name, without the characters a file name
    // cannot hold.
    void pdfFileName() {
        // A slash, colon, star or double quote is replaced by a hyphen one for one, while blanks,
        // dots and Thai letters stay. "E1/E2:" becomes "E1-E2-". An empty name falls back to the
        // program's own.
        QCOMPARE(ReportJob::pdfFileName(QStringLiteral("วิจัยเชิงทดลอง / โดยใช้กลุ่มเดียว - ตารางข้อมูล")),
                 QStringLiteral("วิจัยเชิงทดลอง - โดยใช้กลุ่มเดียว - ตารางข้อมูล.pdf"));
        QCOMPARE(ReportJob::pdfFileName(QStringLiteral("E1/E2: C.V.* \"สรุป\"")),
                 QStringLiteral("E1-E2- C.V.- -สรุป-.pdf"));
        QCOMPARE(ReportJob::pdfFileName(QString()), QStringLiteral("Quelt.pdf"));
    }

    void sinkTakesPages() {
        std::vector<std::pair<size_t, bool>> handed;
        setReportSink(
            [&](const std::vector<PageModel>& pages, bool preview) { handed.emplace_back(pages.size(), preview); });
        ReportJob job;
        job.addPage(QStringLiteral("re1gr2"), kBlankBuffer, statisticsSlots());
        job.addPage(QStringLiteral("re1gr3"), kBlankBuffer, statisticsSlots());
        // Neither call empties the job: both hand over the same two pages and differ in the flag,
        // true for preview and false for print.
        job.preview(nullptr);
        job.print();
        QCOMPARE(handed, (std::vector<std::pair<size_t, bool>>{{2, true}, {2, false}}));
    }

    void noPrinter_data() {
        QTest::addColumn<QString>("printer");
        QTest::newRow("no default printer") << QString();
        QTest::newRow("printer not installed") << QStringLiteral("QueltNoSuchPrinter");
    }
    void noPrinter() {
        QFETCH(QString, printer);
        // The lambda holds its own copy of the name, as the source is asked later, when print()
        // runs.
        setPrinterNameSource([printer] { return printer; });
        ReportJob job;
        job.addPage(QStringLiteral("re1gr2"), kBlankBuffer, statisticsSlots());
        quelt::test::FailureScope failures{FailureReply::Abandon};
        QVERIFY_THROWS_EXCEPTION(OperationAbandoned, job.print());
        QCOMPARE(failures.seen.size(), size_t(1));
        QCOMPARE(failures.seen[0].number, failno::Printer);
        QVERIFY(q(failures.seen[0].text).contains(QStringLiteral("ติดตั้งเครื่องพิมพ์")));
    }

    // A two-page job through the PDF print queue comes out as one two-page document.
    void printThroughQueue() {
        if (QPrinterInfo::printerInfo(QStringLiteral("QueltPDF")).isNull())
            QSKIP("the print queue QueltPDF is not installed (scripts/start-print-queue.sh)");
        // The queue may put its file in the user's PDF folder or in the spool folder for anonymous
        // jobs, so both are watched. If the user has no passwd entry, /root is taken as home.
        const passwd* pw = getpwuid(getuid());
        const QStringList outputs{QString::fromLocal8Bit(pw ? pw->pw_dir : "/root") + QStringLiteral("/PDF"),
                                  QStringLiteral("/var/spool/cups-pdf/ANONYMOUS")};
        // Keeps the time of change along with the path, so that a file written over under the same
        // name is noticed as well. A folder that doesn't exist adds nothing.
        auto pdfs = [&] {
            QMap<QString, QDateTime> found;
            for (const QString& dir : outputs)
                for (QDirIterator it(dir, {QStringLiteral("*.pdf")}, QDir::Files); it.hasNext();) {
                    it.next();
                    found[it.filePath()] = it.fileInfo().lastModified();
                }
            return found;
        };
        // Must be taken before print(), or a quick queue could have its file counted among the old
        // ones.
        const auto before = pdfs();
        setPrinterNameSource([] { return QStringLiteral("QueltPDF"); });
        const auto cls = classOf(30);
        ReportJob job;
        for (int p = 1; p <= 2; ++p) {
            ValueArray d;
            job.addPage(QStringLiteral("re1gr1"), fillDataPage(cls, p, d), d, p);
        }
        quelt::test::FailureScope failures{FailureReply::Abandon};
        job.print();
        QVERIFY(failures.seen.empty());
        QString made;
        // The queue works in another process, so the folders are looked at every half second, for
        // a minute at most.
        for (int i = 0; i < 120 && made.isEmpty(); ++i) {
            QTest::qWait(500);
            const auto now = pdfs();
            for (auto it = now.begin(); it != now.end(); ++it)
                if (!before.contains(it.key()) || before[it.key()] != it.value()) made = it.key();
        }
        QVERIFY2(!made.isEmpty(), "no PDF came out of the print queue");
        // Without poppler the test ends here, with the file's appearance as its result.
        if (!havePoppler()) return;
        int pages = -1;
        for (int i = 0; i < 20 && pages != 2; ++i) {  // the file may still be being written
            pages = pdfPages(made);
            if (pages != 2) QTest::qWait(500);
        }
        // Two pages in one file show that the job went out as a whole; a job for each page would
        // have left files of one page.
        QCOMPARE(pages, 2);
    }
};

// Creates the QApplication that fonts, the preview window and its event loop need, then runs the
// tests. The moc file is included because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
