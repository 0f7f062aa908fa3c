// The report templates of the efficiency chain, ree1e2_1 to ree1e2_6, each laid out over
// the buffer lines and slots that the chain's core fills, as its screens will hand them.
#include <QPageSize>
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
#include "methods/e1e2/e1e2.h"
#include "methods/e1e2/e1e2_summary.h"
#include "support/report_slots.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// The strings are UTF-8 and fromStdString decodes them, so Thai text is compared and cut as
// characters, not bytes.
QString q(const std::string& s) { return QString::fromStdString(s); }

// What one page of a ReportJob is made from. lines stays empty for the templates that get no
// buffer lines, and laidOut then puts blank ones in their place; dta holds the slots and number is
// the page number given to addPage.
struct Page {
    QString name;
    std::vector<std::string> lines;
    ValueArray dta;
    int number = 1;
};

// A class of n students (pre 5..11, activities 20..30, post 12..20) or the widest one:
// full scores of 1000, 10000 students, 120-character typed lines.
struct Unit {
    int n = 30;
    bool widest = false;
    std::int64_t full() const { return widest ? 1000 : 20; }
    std::int64_t fullActivity() const { return widest ? 1000 : 30; }
    // Each row is number, pre, activity, post, the order in which shown and dataTable index it.
    // The normal scores repeat with periods 7, 11 and 9, so a row can be worked out by hand:
    // student 26 has i = 25, giving 5 + 4 = 9, 20 + 3 = 23 and 12 + 7 = 19.
    std::vector<std::vector<std::int64_t>> rows() const {
        std::vector<std::vector<std::int64_t>> r;
        for (int i = 0; i < n; ++i) {
            // Pre alternates 0 and 1000 while post is 1000 on every third row, so the differences
            // reach 1000 and -1000 and the minus sign needs its room too. Over 10000 rows the
            // squared pre-test scores sum to 5000 · 1000² = 5,000,000,000, more than 32 bits hold.
            if (widest) r.push_back({i + 1, i % 2 ? 1000 : 0, 999, i % 3 ? 0 : 1000});
            else r.push_back({i + 1, 5 + i % 7, 20 + i % 11, 12 + i % 9});
        }
        return r;
    }
    std::string typed(const std::string& fallback) const {
        if (!widest) return fallback;
        std::string line;
        while (textWidth(line) < 130) line += "ตารางแสดง ผลสัมฤทธิ์ทางการเรียน ";
        // The cut is made on the QString, where each Thai character is one unit. Cutting the UTF-8
        // string would count bytes and could split a character.
        return q(line).left(120).toStdString();
    }
};

// pagesFit_data takes its templates from this list, so a template must be added here to get its
// fit check.
const char* const kPages[] = {"ree1e2_1", "ree1e2_2", "ree1e2_3", "ree1e2_4", "ree1e2_5", "ree1e2_6"};

}  // namespace

// The helpers build a Page from computed results, laidOut turns it into a PageModel, and the test
// slots compare the texts and rows of that model. Members are destroyed in reverse order, so dir_
// stands first: db_ is gone before its temporary folder is removed.
class ReportE1E2Test : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    Database db_;
    std::unique_ptr<Table> tableT_;
    std::unique_ptr<PrintBuffer> buffer_;

    // Runs the real computation on the unit's scores, so the slots hold computed results and not
    // figures typed into the test. r[0] is the student's number and is left out.
    results::Document shown(const Unit& u) {
        E1E2Scores s;
        for (const auto& r : u.rows()) s.pre.push_back(r[1]), s.bet.push_back(r[2]), s.pos.push_back(r[3]);
        return e1e2Document(computeE1E2(s, u.full(), u.fullActivity(), *tableT_));
    }

    // A unit's page as its screens hand it over: the data table's page `page`, the others
    // what the results screen's button and then the print screen write.
    Page unitPage(const QString& name, const Unit& u, int page = 1) {
        Page p{name, {}, {}, page};
        ValueArray& d = p.dta;
        const results::Document doc = shown(u);
        // The results go in first, because the print screen's writes below come on top of them and
        // its typed lines start from slots already filled.
        results::handOver(doc, doc.opening, d);
        if (name == QLatin1String("ree1e2_1")) {
            const chain::PrintScreen s = e1e2Print(chain::PrintKind::DataTable);
            d[e1e2_slot::TableRows] = static_cast<double>(u.n);
            // All the rows are passed, not only those of the page: the last page needs the totals
            // of the whole class. The lines are then read back from buffer_, which the next page
            // built will fill again.
            fillDataPage(e1e2Layout(), u.rows(), page,
                         {u.typed(s.header1.text), u.typed(s.header2.text), u.typed("ผู้วิจัย ครูสมใจ")}, *buffer_, d);
            p.lines = buffer_->lines();
            return p;
        }
        // Only ree1e2_3 uses the summary screen; the other templates that get this far, ree1e2_2
        // and ree1e2_4, share the formulas screen.
        const bool summary = name == QLatin1String("ree1e2_3");
        const chain::PrintScreen s =
            e1e2Print(summary ? chain::PrintKind::Summary : chain::PrintKind::Formulas, u.fullActivity());
        results::handOver(doc, s, d);
        // The order is fixed: two header lines, the footer line, then the screen's own lines. The
        // summary has no footer text but keeps an empty string in its place, so that the later
        // lines do not move up by one.
        std::vector<std::string> typed{u.typed(s.header1.text), u.typed(s.header2.text),
                                       summary ? std::string() : u.typed("ผู้วิจัย ครูสมใจ")};
        // startsAs names the slot whose text the line begins with, so this must come after both
        // handOver calls.
        for (const chain::TypedLine& l : s.lines) typed.push_back(d.text(l.startsAs));
        chain::handOverLines(s, typed, d);
        return p;
    }

    // A summary page over `units` rows, each a filed unit with its ranks, as the print
    // screen fills it: the page's lines, the row count, the typed lines.
    Page summaryPage(const QString& name, int units, int page, bool widest = false) {
        // Any name other than ree1e2_5 is taken as the Cv table.
        const SummaryPrint which = name == QLatin1String("ree1e2_5") ? SummaryPrint::E1E2 : SummaryPrint::Cv;
        const chain::PrintScreen screen = e1e2SummaryPrint(which);
        const int perPage = which == SummaryPrint::E1E2 ? 25 : 12;
        std::vector<std::string> lines;
        for (int i = 1; i <= units; ++i) {
            // The fields are set by position, so a change of order in SummaryRow must be followed
            // here. Subtracting i from 82.6 makes every row differ, and the two ranks at the end
            // run in opposite directions: with 26 units, row 26 has ranks 26 and 1. Swapped rank
            // columns therefore show up in summaryTables.
            SummaryRow r{i,
                         widest ? 1000 : 20,
                         widest ? 10000 : 30,
                         8.2,
                         41.3,
                         16.4,
                         2.31,
                         1.95,
                         11.89,
                         0.69,
                         widest ? -99999.99 : 14.52,
                         82.6 - i,
                         100,
                         i % 2 ? "* " : "NS",
                         i,
                         units + 1 - i};
            // Units are numbered across pages and only those of the asked page are kept: with 25 a
            // page, page 2 takes i from 26 to 50, so 26 units leave it one line.
            if (i > (page - 1) * perPage && i <= page * perPage)
                lines.push_back(which == SummaryPrint::E1E2 ? e1e2SummaryLine(r) : cvSummaryLine(r));
        }
        // Serves only for its typed() text; its single student is not used.
        Unit u{1, widest};
        auto typedLine = [&](const chain::TypedLine& l) {
            // The long line is cut again to the width the screen allows for this field, so the
            // test gives no more than a user could type.
            return widest ? q(u.typed(l.text)).left(l.width).toStdString() : l.text;
        };
        std::vector<std::string> typed{typedLine(screen.header1), typedLine(screen.header2), ""};
        for (const chain::TypedLine& l : screen.lines) typed.push_back(typedLine(l));
        Page p{name, {}, {}, page};
        // The lines go through the print buffer and are read back below, so the page gets them as
        // the buffer returns them.
        buffer_->write(lines);
        p.dta[e1e2_summary_slot::Rows] = static_cast<double>(units);
        chain::handOverLines(screen, typed, p.dta);
        p.lines = buffer_->lines();
        return p;
    }

    // Picks the fullest page of each template: 25 and 12 units fill a summary page, and ree1e2_1
    // is taken at its last page, the one that also carries the totals. 26 students are the fewest
    // that need a second page.
    Page anyPage(const QString& name, bool widest) {
        if (name == QLatin1String("ree1e2_5")) return summaryPage(name, 25, 1, widest);
        if (name == QLatin1String("ree1e2_6")) return summaryPage(name, 12, 1, widest);
        Unit u{widest ? 10000 : 26, widest};
        return unitPage(name, u, name == QLatin1String("ree1e2_1") ? pageCount(u.n) : 1);
    }

    PageModel laidOut(const Page& p) {
        // The blank lines give a template without buffer lines something to be laid out over. The
        // job holds this one page, so it is at index 0 whatever its printed number is.
        ReportJob job;
        job.addPage(p.name, p.lines.empty() ? std::vector<std::string>(80, std::string(250, ' ')) : p.lines, p.dta,
                    p.number);
        return job.pages().at(0);
    }

private slots:
    void initTestCase() {
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        const std::filesystem::path file = dir_.filePath(QStringLiteral("quelt.db")).toStdString();
        // The file must exist before tryOpen, and the table and buffer are built over the open
        // database. A failed check here returns at once, and Qt Test then runs none of the tests.
        QVERIFY(createDataset(file));
        QCOMPARE(db_.tryOpen(file), Database::OpenStatus::Ok);
        tableT_ = std::make_unique<Table>(db_, "table_t");
        buffer_ = std::make_unique<PrintBuffer>(db_);
    }
    void cleanupTestCase() {
        // Both were built over db_, so they are released while it still exists.
        buffer_.reset();
        tableT_.reset();
    }

    // 25 students on one page with the totals; 26 on two, the totals of all 26 on the
    // second only, under its one line.
    void dataTable_data() {
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lines");
        QTest::newRow("25 students") << 25 << 1 << 1 << 25;
        QTest::newRow("26 students, page 1") << 26 << 1 << 2 << 25;
        QTest::newRow("26 students, page 2") << 26 << 2 << 2 << 1;
    }
    void dataTable() {
        QFETCH(int, students);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(int, lines);
        const Unit u{students};
        // Checks the page count by itself first, so a wrong split is reported as such and not as
        // missing lines.
        QCOMPARE(pageCount(students, e1e2Layout().perPage), pages);
        const PageModel pm = laidOut(unitPage(QStringLiteral("ree1e2_1"), u, page));
        QCOMPARE(pm.layout.pageSize().id(), QPageSize::A4);
        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(e1e2Print(chain::PrintKind::DataTable).header1.text));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(e1e2Print(chain::PrintKind::DataTable).header2.text));
        const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(got.size()), lines);
        const auto rows = u.rows();
        for (int k = 0; k < lines; ++k) {
            // Line k of a page is row (page - 1) · 25 + k. On page 2 of 26 students, k = 0 gives
            // row 25, and the line expected is 26, 9, 81, 23, 19, 361, 10, 100.
            const auto& r = rows[static_cast<size_t>((page - 1) * 25 + k)];
            const std::int64_t x = r[1], a = r[2], y = r[3], d = y - x;
            QStringList want;
            for (std::int64_t v : {r[0], x, x * x, a, y, y * y, d, d * d}) want << QString::number(v);
            QCOMPARE(got[static_cast<size_t>(k)], want);
        }
        const bool last = page == pages;
        const auto totals = pm.rows(QStringLiteral("data"), QStringLiteral("totals"));
        // Both ways are checked: one totals row on the last page and none before it, where the
        // count text must be empty as well.
        QCOMPARE(totals.size(), size_t(last ? 1 : 0));
        QCOMPARE(pm.textOf(QStringLiteral("count")),
                 last ? QStringLiteral("จำนวนนักเรียน (n) = %1 คน").arg(students) : QString());
        if (last) {
            // Sums over all rows of the class, not those of the page. With 26 students the
            // differences sum to 412 - 203 = 209 although page 2 shows a single line.
            std::int64_t sums[7] = {};
            for (const auto& r : rows) {
                const std::int64_t x = r[1], a = r[2], y = r[3], d = y - x;
                const std::int64_t cells[] = {x, x * x, a, y, y * y, d, d * d};
                for (int i = 0; i < 7; ++i) sums[i] += cells[i];
            }
            QStringList want{QStringLiteral("รวม (Σ)")};
            for (std::int64_t s : sums) want << QString::number(s);
            QCOMPARE(totals[0], want);
        }
    }

    // 25 units a page on ree1e2_5, 12 on ree1e2_6; the marker "* " in its two positions.
    void summaryTables_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("lines");
        QTest::newRow("ree1e2_5, 25 units") << "ree1e2_5" << 25 << 1 << 25;
        QTest::newRow("ree1e2_5, 26 units, page 2") << "ree1e2_5" << 26 << 2 << 1;
        QTest::newRow("ree1e2_6, 12 units") << "ree1e2_6" << 12 << 1 << 12;
        QTest::newRow("ree1e2_6, 13 units, page 1") << "ree1e2_6" << 13 << 1 << 12;
        QTest::newRow("ree1e2_6, 13 units, page 2") << "ree1e2_6" << 13 << 2 << 1;
    }
    void summaryTables() {
        QFETCH(QString, name);
        QFETCH(int, units);
        QFETCH(int, page);
        QFETCH(int, lines);
        const PageModel pm = laidOut(summaryPage(name, units, page));
        QCOMPARE(pm.layout.pageSize().id(), QPageSize::A4);
        const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(got.size()), lines);
        const int perPage = name == QLatin1String("ree1e2_5") ? 25 : 12;
        // The number of the first unit on the page, from which the whole expected row follows. For
        // 26 units on page 2 it is 26, so the row reads 26, 41.30, 56.60, 26, 16.40, 100.00, 1.
        const int first = (page - 1) * perPage + 1;
        QCOMPARE(got.front().at(0), QString::number(first));
        const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
        if (name == QLatin1String("ree1e2_5")) {
            QCOMPARE(heading.at(0).at(0), QStringLiteral("แผนการสอนที่"));
            QCOMPARE(got.front(),
                     (QStringList{QString::number(first), "41.30", QString::number(82.6 - first, 'f', 2),
                                  QString::number(first), "16.40", "100.00", QString::number(units + 1 - first)}));
        } else {
            QVERIFY(heading.at(0).at(0).contains(QStringLiteral("แผนการ")));
            // The marker is filed as "* " but expected as "*": the padding space must not reach
            // the cell.
            QCOMPARE(got.front(), (QStringList{QString::number(first), "20", "30", "8.20", "16.40", "2.31", "1.95",
                                               "11.89", "0.69", "14.52", first % 2 ? "*" : "NS"}));
        }
    }

    // Each template prints the slots its screens hand over, and no other.
    void templateSlots_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("ree1e2_1") << "ree1e2_1" << QList<int>{5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        QTest::newRow("ree1e2_2") << "ree1e2_2"
                                  << QList<int>{4, 5, 6, 7, 8, 9, 12, 13, 15, 16, 17, 18, 19, 23, 24, 25, 28, 29, 30};
        QTest::newRow("ree1e2_3") << "ree1e2_3" << QList<int>{4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                              16, 17, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
        QTest::newRow("ree1e2_4") << "ree1e2_4" << QList<int>{4, 6, 7, 9, 10, 11, 19, 23, 26, 27, 28, 29, 30};
        QTest::newRow("ree1e2_5") << "ree1e2_5" << QList<int>{4, 5, 6, 7, 8, 14};
        QTest::newRow("ree1e2_6") << "ree1e2_6" << QList<int>{4, 5, 6, 7, 8, 9, 10};
    }
    void templateSlots() {
        QFETCH(QString, name);
        QFETCH(QList<int>, printed);
        // The marker values let slotsPrinted tell from the laid-out page which slots were used.
        ValueArray d = test::slotMarkers();
        if (name == QLatin1String("ree1e2_1")) d[e1e2_slot::TableLastPage] = 1.0;  // the totals show
        ReportJob job;
        job.addPage(name, {" 1  41.30   82.60 1   16.40   82.00 1"}, d, 1);
        const QList<int> seen = test::slotsPrinted(job.pages()[0]);
        // The lists are compared whole and in order, so a slot too many fails just as a missing
        // one does. The message gives the slots found, ready to set against the expected list.
        QVERIFY2(seen == printed, qPrintable(QStringLiteral("printed: %1").arg([&] {
                     QStringList l;
                     for (int n : seen) l << QString::number(n);
                     return l.join(QLatin1Char(' '));
                 }())));
    }

    // The values put into the formulas and the summary's lines.
    void pageTexts_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("text");
        // The figures follow from Unit{26}: the differences sum to 209 and their squares to 1963,
        // so the root is over (51038 - 43681) / 25 = 294.28 and t is about 12.18. The activities
        // sum to 636, a mean of 24.46 or 81.54 % of 30; the post-test sums to 412, a mean of 15.85
        // or 79.23 % of 20.
        QTest::newRow("ree1e2_2: t") << "ree1e2_2"
                                     << "t-values" << QStringLiteral("t = (209)/(√((26 × 1963 − (209)^{2})/(26 − 1)))");
        QTest::newRow("ree1e2_2: df") << "ree1e2_2"
                                      << "df" << QStringLiteral("df = 26 − 1 = 25");
        QTest::newRow("ree1e2_2: critical values")
            << "ree1e2_2"
            << "critical" << QStringLiteral("t_{(.05,25)} = 1.708  และ  t_{(.01,25)} = 2.485");
        QTest::newRow("ree1e2_4: E1") << "ree1e2_4"
                                      << "e1-values" << QStringLiteral("E_{1} = (24.46)/(30) × 100 = 81.54");
        QTest::newRow("ree1e2_4: E2") << "ree1e2_4"
                                      << "e2-values" << QStringLiteral("E_{2} = (15.85)/(20) × 100 = 79.23");
        QTest::newRow("ree1e2_4: footer") << "ree1e2_4"
                                          << "footer" << QStringLiteral("ผู้วิจัย ครูสมใจ");
        QTest::newRow("ree1e2_3: note") << "ree1e2_3"
                                        << "note" << QStringLiteral("หมายเหตุ  ** มีนัยสำคัญที่ระดับ .01");
        QTest::newRow("ree1e2_3: conclusion 4")
            << "ree1e2_3"
            << "summary4" << QStringLiteral("4. E1 / E2 = 81.54 / 79.23 แสดงว่า แผน/สื่อ/ชุดฝึก ฯลฯ ไม่มีประสิทธิภาพ");
    }
    void pageTexts() {
        QFETCH(QString, page);
        QFETCH(QString, block);
        QFETCH(QString, text);
        const PageModel pm = laidOut(unitPage(page, Unit{26}));
        // A block may be a formula or plain text. formula() gives null for a block that is no
        // formula, and its text is then looked up instead.
        const ReportFormula* f = pm.formula(block);
        QCOMPARE(f ? f->text : pm.textOf(block), text);
    }

    // Every page keeps inside its text area with the widest values: nothing past the
    // margins, nothing running into the footers.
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
        const PageModel pm = laidOut(anyPage(page, wide));
        QCOMPARE(pm.layout.pageSize().id(), QPageSize::A4);
        // Checked for the example only, since the widest header may wrap.
        if (!wide)
            QVERIFY2(pm.textsOf(QStringLiteral("header1")).size() == 1, "the default header line 1 fits one line");
        const QRectF area = pm.layout.paintRectPoints();
        // footer starts at the bottom margin and moves up to the top of the highest footer block,
        // so a page without a footer is held to the margin itself.
        double footer = area.bottom(), lowest = area.top();
        for (const ReportText& t : pm.texts)
            if (t.block.startsWith(QLatin1String("footer"))) footer = std::min(footer, t.box.top());
        for (const ReportText& t : pm.texts) {
            // Holds for every text, footers included. The 0.01 allows for rounding in the measured
            // widths.
            QVERIFY2(t.origin.x() >= area.left() - 0.01 && t.origin.x() + t.width <= area.right() + 0.01,
                     qPrintable(t.text));
            // Footers and the page number belong at the foot of the page, so they do not count as
            // body text here.
            if (!t.block.startsWith(QLatin1String("footer")) && t.block != QLatin1String("page"))
                lowest = std::max(lowest, t.origin.y());
        }
        // lowest is where a text starts, not its lower edge, so 10 points are kept free below it.
        QVERIFY2(lowest + 10 < footer,
                 qPrintable(QStringLiteral("%1 runs to %2, footer at %3").arg(page).arg(lowest).arg(footer)));
    }
};

QTEST_MAIN(ReportE1E2Test)
#include "report_e1e2_test.moc"
