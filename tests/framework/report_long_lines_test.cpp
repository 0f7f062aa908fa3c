// Every report template with the longest lines a teacher can type (120 characters, the
// most a print screen's line takes, with no place to break): each line wraps within the
// text area and shows whole, and nothing of the page is drawn outside the printable area
// or over the footer, with a full data page and its totals; and the widest totals a table
// can be handed print whole within their cells.
#include <QDir>
#include <QTest>

#include "framework/controls.h"
#include "framework/report.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

struct TemplateCase {
    QString name;
    std::vector<int> typed;                         // slots of the typed lines
    std::vector<std::pair<int, int>> flags;         // slots that choose what the page shows
    bool dataPage;                                  // buffer lines 1-25 hold a full page
    std::vector<std::pair<int, int>> shorter = {};  // typed lines that take fewer: slot, most
};

// One row per template of reports/; the test fails for a template without one.
const std::vector<TemplateCase> kTemplates = {
    {"re1gr1", {3, 4, 5}, {{6, 1}}, true},
    {"re1gr2", {14, 15, 16}, {}, false},
    {"re1gr3", {14, 15, 21, 22, 23}, {}, false},
    {"re2gr1", {7, 8, 9}, {{6, 1}}, true},
    {"re2gr2", {14, 15, 16}, {}, false},
    {"re2gr3", {31, 32, 28, 29, 30}, {}, false},
    {"remewu1", {7, 8, 9}, {{10, 1}}, true},
    {"remewu2", {14, 15, 16}, {}, false},
    {"remewu3", {14, 15, 21, 22, 23}, {}, false},
    {"retere1", {9, 10, 11}, {{17, 1}, {19, 1}}, true},
    {"retere1", {9, 10, 11}, {{17, 1}, {19, 2}}, true},
    {"retere1", {9, 10, 11}, {{17, 1}, {19, 3}}, true},
    {"retere2", {7, 8}, {{19, 1}}, false},
    {"retere2", {7, 8}, {{19, 2}}, false},
    {"resplit2", {7, 8}, {}, false},
    {"rekr211", {11, 12, 16}, {{15, 1}}, true},
    {"rekr212", {3, 4}, {}, false},
    {"ree1e2_1", {5, 7, 8}, {{6, 1}}, true},
    {"ree1e2_2", {28, 29, 19}, {}, false},
    {"ree1e2_3", {28, 29, 19, 20, 21, 22}, {}, false},
    {"ree1e2_4", {28, 29, 19}, {}, false},
    {"ree1e2_5", {4, 5, 7, 8}, {}, true, {{6, 20}}},
    {"ree1e2_6", {4, 5, 8, 9, 10}, {}, true, {{6, 10}, {7, 10}}},
    {"reioc_1", {4, 5}, {}, true},
    {"rebefi1", {7, 8, 9}, {}, true},
    {"rekr201", {3, 4, 5}, {{9, 1}}, true},
    {"rekr202", {3, 4}, {}, false},
    {"realpha1", {3, 4, 5}, {{9, 1}}, true},
    {"realpha2", {3, 4}, {}, false},
    {"remore1", {7, 8, 9}, {}, false},
    {"remore2", {7, 8, 9}, {{29, 1}}, false},
    {"remore3", {7, 8, 9}, {}, false},
    {"remore4", {7, 8, 9}, {}, false},
};

const QString kLongest(120, QLatin1Char('W'));

}  // namespace

class ReportLongLinesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }

    void everyTemplateHasARow() {
        const QStringList files = QDir(QStringLiteral(QUELT_PROGRAM_DIR "/reports")).entryList({"*.qrt"});
        QVERIFY(!files.isEmpty());
        for (const QString& f : files) {
            bool listed = false;
            for (const TemplateCase& t : kTemplates) listed = listed || t.name + ".qrt" == f;
            QVERIFY2(listed, qPrintable(f + " has no row in kTemplates"));
        }
    }

    void longestLinesStayOnThePage_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < kTemplates.size(); ++i) {
            QString row = kTemplates[i].name;
            for (const auto& [slot, v] : kTemplates[i].flags) row += QStringLiteral(" slot%1=%2").arg(slot).arg(v);
            QTest::newRow(qPrintable(row)) << static_cast<int>(i);
        }
    }
    void longestLinesStayOnThePage() {
        QFETCH(int, index);
        const TemplateCase& c = kTemplates[static_cast<size_t>(index)];
        // Every value as wide as the screens hand it over (8 positions).
        ValueArray dta;
        for (int s = 1; s <= ValueArray::kSlots; ++s) dta[s] = std::string("88888888");
        for (const auto& [slot, v] : c.flags) dta[slot] = static_cast<double>(v);
        for (int s : c.typed) dta[s] = kLongest.toStdString();
        int typedChars = 120 * static_cast<int>(c.typed.size());
        for (const auto& [slot, most] : c.shorter) {
            dta[slot] = std::string(static_cast<size_t>(most), 'W');
            typedChars += most;
        }
        std::vector<std::string> lines(80, std::string(250, ' '));
        if (c.dataPage)
            for (int i = 0; i < 25; ++i) lines[static_cast<size_t>(i)] = std::string(60, '8');

        ReportJob job;
        job.addPage(c.name, lines, dta, 1);
        QCOMPARE(job.pages().size(), size_t(1));
        const PageModel& page = job.pages()[0];
        const QRectF area = page.area;
        const QRectF paper = page.layout.fullRectPoints();
        const double eps = 0.5;

        // Footers by their names: footer, or footer1, footer2 where a page has several.
        auto isFooter = [](const ReportText& t) { return t.block.startsWith(QLatin1String("footer")); };
        double footerTop = area.bottom();
        for (const ReportText& t : page.texts)
            if (isFooter(t)) footerTop = std::min(footerTop, t.box.top());

        int ws = 0;
        for (const ReportText& t : page.texts) {
            ws += static_cast<int>(t.text.count(QLatin1Char('W')));
            const QString what = QStringLiteral("%1 \"%2\" at %3,%4 width %5")
                                     .arg(t.block, t.text.left(20))
                                     .arg(t.origin.x())
                                     .arg(t.origin.y())
                                     .arg(t.width);
            QVERIFY2(t.origin.x() >= area.left() - eps && t.origin.x() + t.width <= area.right() + eps,
                     qPrintable("past the side: " + what));
            if (t.block == QLatin1String("page")) {
                // In the top margin, yet where printers still print (a quarter inch in).
                const QRectF printable = paper.adjusted(18, 18, -18, -18);
                QVERIFY2(t.origin.y() <= area.top() && printable.contains(t.box), qPrintable("header: " + what));
                continue;
            }
            const double bottom = isFooter(t) ? area.bottom() : footerTop;
            QVERIFY2(t.box.top() >= area.top() - eps && t.box.bottom() <= bottom + eps,
                     qPrintable(QStringLiteral("below %1: ").arg(bottom) + what));
        }
        for (const ReportLine& l : page.lines) {
            const QRectF r = QRectF(l.line.p1(), l.line.p2()).normalized();
            QVERIFY2(r.left() >= area.left() - eps && r.right() <= area.right() + eps && r.top() >= area.top() - eps &&
                         r.bottom() <= footerTop + eps,
                     qPrintable(QStringLiteral("%1 line %2,%3 to %4,%5")
                                    .arg(l.block)
                                    .arg(r.left())
                                    .arg(r.top())
                                    .arg(r.right())
                                    .arg(r.bottom())));
        }
        for (const ReportFormula& f : page.formulas)
            QVERIFY2(area.contains(f.box) && f.box.bottom() <= footerTop + eps, qPrintable(f.block));
        // Every typed character is on the page: wrapped, not cut.
        QCOMPARE(ws, typedChars);
    }

    // The widest total a data table is handed (ΣX² of 10,000 students at a full score of
    // 1000 is 10^10, eleven digits; a sum of differences may carry a sign) prints whole
    // between the rules of its cell, in every table of every template.
    void widestTotalsStayInTheirCells_data() { longestLinesStayOnThePage_data(); }
    void widestTotalsStayInTheirCells() {
        QFETCH(int, index);
        const TemplateCase& c = kTemplates[static_cast<size_t>(index)];
        if (!c.dataPage) QSKIP("no data table");
        ValueArray dta;
        for (int s = 1; s <= ValueArray::kSlots; ++s) dta[s] = std::string("-10000000000");
        for (const auto& [slot, v] : c.flags) dta[slot] = static_cast<double>(v);
        std::vector<std::string> lines(80, std::string(250, ' '));
        for (int i = 0; i < 25; ++i) lines[static_cast<size_t>(i)] = std::string(60, '8');
        ReportJob job;
        job.addPage(c.name, lines, dta, 1);
        const PageModel& page = job.pages()[0];
        for (const ReportText& t : page.texts) {
            if (t.column < 0 || t.part == QLatin1String("heading")) continue;
            QVERIFY2(t.origin.x() >= t.box.left() && t.origin.x() + t.width <= t.box.right(),
                     qPrintable(QStringLiteral("%1 row %2 column %3 \"%4\": %5..%6 in %7..%8")
                                    .arg(t.part)
                                    .arg(t.row)
                                    .arg(t.column)
                                    .arg(t.text)
                                    .arg(t.origin.x())
                                    .arg(t.origin.x() + t.width)
                                    .arg(t.box.left())
                                    .arg(t.box.right())));
        }
    }
};

QTEST_MAIN(ReportLongLinesTest)
#include "report_long_lines_test.moc"
