// Every report template with the longest lines a teacher can type (120 characters, the
// most a print screen's line takes, with no place to break): each line wraps within the
// text area and shows whole, and nothing of the page is drawn outside the printable area
// or over the footer, with a full data page and its totals; and the widest totals a table
// can be handed print whole within their cells.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <set>

#include "framework/controls.h"
#include "framework/report.h"
#include "methods/registry.h"
#include "support/further_documents.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

struct TemplateCase {
    QString name;
    std::vector<int> typed;                         // slots of the typed lines
    std::vector<std::pair<int, int>> flags;         // slots that choose what the page shows
    bool dataPage;                                  // buffer lines 1-25 hold a full page
    std::vector<std::pair<int, int>> shorter = {};  // typed lines that take fewer: slot, most
    bool operator==(const TemplateCase&) const = default;
};

const QString kLongest(120, QLatin1Char('W'));

// The values a template tests its slots against (when="slot N = v"), and the slots it
// tests otherwise (!=, nonblank).
struct Tests {
    std::map<int, std::set<int>> equal;
    std::set<int> other;
};

Tests testsOf(const QString& templateName) {
    QFile f(QStringLiteral(QUELT_PROGRAM_DIR "/reports/") + templateName + QStringLiteral(".qrt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    Tests out;
    static const QRegularExpression when(QStringLiteral("when=\"slot (\\d+) (=|!=|nonblank) ?(\\d*)\""));
    for (auto m = when.globalMatch(text); m.hasNext();) {
        const auto hit = m.next();
        if (hit.captured(2) == QStringLiteral("=")) out.equal[hit.captured(1).toInt()].insert(hit.captured(3).toInt());
        else out.other.insert(hit.captured(1).toInt());
    }
    return out;
}

// The cases of a template a print screen prints: its typed lines' slots from the screen's
// description (those narrower than a full line apart), whether its pages fill the
// buffer's lines, and a case for every value the template tests a slot against (the other
// tested slots at their first value), and one with a slot tested otherwise left as it is.
std::vector<TemplateCase> casesOf(const chain::PrintScreen& p, const QString& name) {
    TemplateCase base{name, {}, {}, p.kind == chain::PrintKind::DataTable};
    std::vector<const chain::TypedLine*> lines{&p.header1, &p.header2, &p.footer};
    for (const chain::TypedLine& l : p.lines) lines.push_back(&l);
    for (const chain::TypedLine* l : lines) {
        if (l->name.empty() || l->slot <= 0) continue;
        if (l->width < 120) base.shorter.push_back({l->slot, l->width});
        else base.typed.push_back(l->slot);
    }
    const Tests tests = testsOf(name);
    auto flagged = [&](int slot, int value, bool leave) {
        TemplateCase c = base;
        for (const auto& [s, values] : tests.equal)
            if (!(leave && s == slot)) c.flags.push_back({s, s == slot ? value : *values.begin()});
        return c;
    };
    std::vector<TemplateCase> out;
    if (tests.equal.empty()) out.push_back(base);
    for (const auto& [slot, values] : tests.equal) {
        for (int v : values) out.push_back(flagged(slot, v, false));
        if (tests.other.count(slot)) out.push_back(flagged(slot, 0, true));
    }
    return out;
}

// Every case of every template the registered chains' print screens print, once.
const std::vector<TemplateCase>& templateCases() {
    static const std::vector<TemplateCase> all = [] {
        std::vector<TemplateCase> out;
        std::vector<chain::PrintScreen> prints;
        for (const RegisteredChain& c : registeredChains())
            for (chain::PrintScreen& p : c.prints()) prints.push_back(std::move(p));
        for (const results::Document& d : test::furtherDocuments())
            for (const results::Action& a : d.furtherPrints) prints.push_back(a.print());
        for (const chain::PrintScreen& p : prints) {
            std::set<std::string> names{p.templateName};
            for (const chain::PrintButton& b : p.buttons)
                if (!b.templateName.empty()) names.insert(b.templateName);
            for (const std::string& n : names)
                for (TemplateCase& t : casesOf(p, QString::fromStdString(n)))
                    if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(std::move(t));
        }
        return out;
    }();
    return all;
}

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
            for (const TemplateCase& t : templateCases()) listed = listed || t.name + ".qrt" == f;
            QVERIFY2(listed, qPrintable(f + " is printed by no registered print screen"));
        }
    }

    void longestLinesStayOnThePage_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < templateCases().size(); ++i) {
            QString row = templateCases()[i].name;
            for (const auto& [slot, v] : templateCases()[i].flags) row += QStringLiteral(" slot%1=%2").arg(slot).arg(v);
            QTest::newRow(qPrintable(row)) << static_cast<int>(i);
        }
    }
    void longestLinesStayOnThePage() {
        QFETCH(int, index);
        const TemplateCase& c = templateCases()[static_cast<size_t>(index)];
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
        const TemplateCase& c = templateCases()[static_cast<size_t>(index)];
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
