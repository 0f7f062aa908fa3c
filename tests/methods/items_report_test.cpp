// The templates of the item chains, filled as the chains fill them: reioc_1 (the IOC and
// IOA table, printed by the results screen of code 201) and rebefi1 (the item statistics
// of codes 401 and 402, one occasion or group a page).
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/table.h"
#include "framework/controls.h"
#include "core/format.h"
#include "core/pages.h"
#include "framework/report.h"
#include "methods/descriptive/item_stats.h"
#include "methods/validity_reliability/ioc.h"
#include "support/report_slots.h"
#include "../data/test_db.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Objectives as teachers write them, each cut or padded to the 60 positions of the field.
const char* const kObjectives[] = {
    "นักเรียนสามารถบอกความหมายของเซตและเขียนเซตแบบแจกแจงสมาชิกได้",
    "นักเรียนสามารถหาค่าเฉลี่ยเลขคณิตของข้อมูลที่ไม่แจกแจงความถี่ได้ถูกต้อง",
    "บอกความหมายของเซต เซตว่าง เซตจำกัด และเซตอนันต์ พร้อมยกตัวอย่างได้",
    "แก้โจทย์ปัญหาการบวก ลบ คูณ หาร ระคนของจำนวนนับที่มีผลลัพธ์ไม่เกิน 100,000",
    "เขียนแผนภูมิแท่งเปรียบเทียบและแผนภูมิรูปวงกลมจากข้อมูลที่กำหนดให้ได้",
    "ใช้สมบัติการสลับที่ การเปลี่ยนกลุ่ม และการแจกแจงในการคำนวณได้อย่างถูกต้อง",
};

// The six texts repeat: index 6, which is item 7, gets the first one again. The index must not be
// negative, as the cast would turn it into a huge number.
std::string objective(int i) {
    return padRight(kObjectives[static_cast<size_t>(i) % std::size(kObjectives)], kObjectiveWidth);
}

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Each printing test takes the same path as the chains: rows are written to a real table or built
// directly, opened as results, filled page by page into the shared buffer_ and a slot array, and
// collected in a ReportJob. The assertions then read the finished PageModels, so they see what the
// template made of the values and not just the values handed over.
class ItemsReportTest : public QObject {
    Q_OBJECT

    test::TempFolder folder_;
    Database db_;
    // Works on db_, so it is created after the database has been opened and is declared after it,
    // to be destroyed first.
    std::unique_ptr<PrintBuffer> buffer_;

    // `items` items of `iocioa`, rated by five experts: IOC 1, 1, 1, 0, -1 and IOA 5, 4, 4,
    // 3, 1 (three experts: 1.00, 4.33, 0.58 "ใช้ได้"; five: 0.40, 3.40, 1.52 "ใช้ไม่ได้").
    IocResults iocItems(int items, int experts, const std::string& firstObjective = {}) {
        Table t(db_, "iocioa");
        t.resize(0, "item");
        // Rows cut off by resize come back with their old values when the table grows again, until
        // pack removes them. Without this call a test would start from the rows of the one before.
        t.pack();
        t.resize(items, "item");
        Transaction tx(db_);
        const auto keys = t.visibleKeys();
        for (size_t k = 0; k < keys.size(); ++k) {
            t.setByKey(keys[k], "object", k == 0 && !firstObjective.empty() ? firstObjective : objective(int(k)));
            // Ratings of experts 4 and 5 are stored even when three are asked for, so the results
            // have to leave them out by themselves. IOA over three: 13 / 3 = 4.33 and sqrt(0.667 /
            // 2) = 0.58. Over five: 17 / 5 = 3.40 and sqrt(9.2 / 4) = 1.52.
            const std::int64_t ioc[] = {1, 1, 1, 0, -1}, ioa[] = {5, 4, 4, 3, 1};
            for (int e = 0; e < 5; ++e) {
                t.setByKey(keys[k], "ioc" + std::to_string(e + 1), ioc[e]);
                t.setByKey(keys[k], "ioa" + std::to_string(e + 1), ioa[e]);
            }
        }
        // The ratings are committed before the results are opened from the same table.
        tx.commit();
        return openIocResults(t, experts);
    }

    // Every page of a report as F9 prints them.
    std::vector<PageModel> iocPrintout(const IocResults& r, const PageTexts& texts) {
        ReportJob job;
        for (int p = 1; p <= iocPageCount(r); ++p) {
            // A new array for each page, so no slot carries over from the previous one. The buffer
            // is shared, which is why each page is added to the job before the next is filled.
            ValueArray dta;
            fillIocPage(r, p, texts, *buffer_, dta);
            job.addPage(QStringLiteral("reioc_1"), buffer_->lines(), dta, p);
        }
        return job.pages();
    }

    ItemStatsResults itemResults(const ItemStatsChain& chain, int items) {
        Table t(db_, chain.entry.grids[0].table);
        t.resize(0, "item");
        t.pack();
        t.resize(items, "item");
        Transaction tx(db_);
        const auto keys = t.visibleKeys();
        // Counts from 0 to 10 that change with item, group and level, so printing a wrong group or
        // swapping two levels shows. Item 1, second group, third level: (0 + 3 + 10) % 11 = 2.
        for (size_t k = 0; k < keys.size(); ++k)
            for (size_t g = 0; g < chain.tallies.size(); ++g)
                for (size_t l = 0; l < 5; ++l)
                    t.setByKey(keys[k], chain.tallies[g].fields[l], std::int64_t((k * 7 + g * 3 + l * 5) % 11));
        tx.commit();
        return openItemStatsResults(t, chain);
    }

    std::vector<PageModel> itemPrintout(const ItemStatsResults& r, int group, const PageTexts& texts) {
        ReportJob job;
        for (int p = 1; p <= itemStatsPageCount(r); ++p) {
            ValueArray dta;
            fillItemStatsPage(r, group, p, texts, *buffer_, dta);
            job.addPage(QStringLiteral("rebefi1"), buffer_->lines(), dta, p);
        }
        return job.pages();
    }

    // Every text keeps inside the text area and inside its table cell; nothing runs into
    // the footer.
    static void fits(const PageModel& pm) {
        const QRectF area = pm.layout.paintRectPoints();
        // The limit for the body is the top of the highest footer text. A page without a footer
        // keeps the bottom of the area as its limit.
        double footer = area.bottom(), lowest = area.top();
        for (const ReportText& t : pm.texts)
            if (t.block == QLatin1String("footer")) footer = std::min(footer, t.box.top());
        for (const ReportText& t : pm.texts) {
            // The 0.01 absorbs rounding in the coordinates. A failing check leaves this helper
            // only: the test is marked as failed, but its caller carries on with the next page.
            QVERIFY2(t.origin.x() >= area.left() - 0.01 && t.origin.x() + t.width <= area.right() + 0.01,
                     qPrintable(t.text));
            // A negative column marks a text outside the table, which has no cell to overflow.
            if (t.column >= 0)
                QVERIFY2(t.origin.x() >= t.box.left() && t.origin.x() + t.width <= t.box.right() + 0.01,
                         qPrintable(QStringLiteral("%1 overflows its cell").arg(t.text)));
            if (t.block != QLatin1String("footer") && t.block != QLatin1String("page"))
                lowest = std::max(lowest, t.origin.y());
        }
        QVERIFY2(lowest + 5 < footer,
                 qPrintable(QStringLiteral("text runs to %1, footer at %2").arg(lowest).arg(footer)));
        QVERIFY2(lowest < area.bottom(), "text below the text area");
    }

private slots:
    void initTestCase() {
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        // If the dataset does not open, the comparison returns before buffer_ is created, and Qt
        // Test then skips the test functions, so none of them meets a null buffer.
        QCOMPARE(db_.tryOpen(test::freshDataset(folder_)), Database::OpenStatus::Ok);
        buffer_ = std::make_unique<PrintBuffer>(db_);
    }
    void cleanupTestCase() { buffer_.reset(); }

    // ---- reioc_1 ----

    // 25 items a page; each line split into its columns; with three experts the columns
    // and the note of experts 1 to 3 only.
    void iocPages_data() {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("experts");
        QTest::addColumn<QList<int>>("lines");     // per page
        QTest::addColumn<QStringList>("results");  // mean IOC, mean IOA, S.D., conclusion
        const QStringList three{"1.00", "4.33", "0.58", "ใช้ได้"}, five{"0.40", "3.40", "1.52", "ใช้ไม่ได้"};
        // 25 items fill a page exactly and must not open an empty second one; the 26th item does.
        QTest::newRow("25 items, five experts: one page") << 25 << 5 << QList<int>{25} << five;
        QTest::newRow("26 items, five experts: two pages") << 26 << 5 << QList<int>{25, 1} << five;
        QTest::newRow("26 items, three experts") << 26 << 3 << QList<int>{25, 1} << three;
        QTest::newRow("5 items, three experts") << 5 << 3 << QList<int>{5} << three;
    }
    void iocPages() {
        QFETCH(int, items);
        QFETCH(int, experts);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, results);
        const IocChain& c = iocChain();
        const auto pages = iocPrintout(iocItems(items, experts), {c.print.header1.text, c.print.header2.text, {}});
        // Compared before the loop, because lines[p] has no entry for an extra page. The casts
        // give both sides the same type, as QCOMPARE needs.
        QCOMPARE(int(pages.size()), int(lines.size()));
        for (int p = 0; p < int(pages.size()); ++p) {
            const PageModel& pm = pages[size_t(p)];
            QCOMPARE(pm.layout.orientation(), QPageLayout::Landscape);
            QCOMPARE(pm.textOf(QStringLiteral("header1")), q(c.print.header1.text));
            QCOMPARE(pm.textOf(QStringLiteral("header2")), q(c.print.header2.text));
            QCOMPARE(pm.textOf(QStringLiteral("page")), QStringLiteral("หน้า %1").arg(p + 1));
            QVERIFY(pm.textOf(QStringLiteral("note")).contains(QStringLiteral("ข้อสอบทั้งหมด %1 ข้อ").arg(items)));
            const auto heading = pm.rows(QStringLiteral("data"), QStringLiteral("heading"));
            QCOMPARE(heading.at(0).at(0), QStringLiteral("จุดประสงค์"));
            // Objective and item, one column for each expert's IOC, their mean, the same for IOA,
            // then S.D. and conclusion: 2 + 5 + 1 + 5 + 1 + 2 = 16, or 2 + 3 + 1 + 3 + 1 + 2 = 12.
            QCOMPARE(heading.at(0).size(), experts == 5 ? 16 : 12);
            QVERIFY(pm.textOf(QStringLiteral("note"))
                        .contains(experts == 5 ? QStringLiteral("คนที่ 1 ถึง 5") : QStringLiteral("คนที่ 1 ถึง 3")));
            const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
            QCOMPARE(int(got.size()), lines[p]);
            for (int k = 0; k < lines[p]; ++k) {
                // Item numbers run on across pages: the first line of the second page is 1 * 25 +
                // 0 + 1 = 26. objective() counts from 0, hence item - 1 below.
                const int item = p * 25 + k + 1;
                QStringList want{q(rtrim(objective(item - 1))), QString::number(item)};
                want << QStringList{"1", "1", "1"} << (experts == 5 ? QStringList{"0", "-1"} : QStringList{});
                want << results[0] << QStringList{"5", "4", "4"}
                     << (experts == 5 ? QStringList{"3", "1"} : QStringList{});
                want << results[1] << results[2] << results[3];
                QCOMPARE(got[size_t(k)], want);
            }
            fits(pm);
        }
    }

    // Typed text prints as typed: template commands, comment and cell marks in an
    // objective or a header line are nothing but characters there.
    void iocTypedTexts() {
        const std::string typed = "\\slot{4} \\line{1} # {x} | \\page ^_ \\\\";
        // The second header is typed with two blanks on either side and has to print without them,
        // while the blanks inside the text stay.
        const auto pages = iocPrintout(iocItems(5, 5, typed), {typed, "  " + typed + "  ", {}});
        const PageModel& pm = pages.at(0);
        QCOMPARE(pm.rows(QStringLiteral("data"), QStringLiteral("line")).at(0).at(0), q(typed));
        QCOMPARE(pm.textOf(QStringLiteral("header1")), q(typed));
        QCOMPARE(pm.textOf(QStringLiteral("header2")), q(typed));
    }

    // The widest lines a teacher types: 120-character header lines stay on the page; a whole
    // objective of 60 positions stays in its column.
    void iocWidest() {
        // Growing the text past 130 positions first makes padRight cut it, so the 120 positions
        // hold text and not trailing blanks, which would take no room on the page.
        std::string header;
        while (textWidth(header) < 130) header += "ตารางแสดง ดัชนีความสอดคล้อง (IOC) ของแบบทดสอบวิชาคณิตศาสตร์ ";
        header = padRight(header, 120);
        const auto pages = iocPrintout(iocItems(25, 5), {header, header, {}});
        fits(pages.at(0));
        const IocChain& c = iocChain();
        const auto defaults = iocPrintout(iocItems(25, 5), {c.print.header1.text, c.print.header2.text, {}});
        QCOMPARE(int(defaults.at(0).textsOf(QStringLiteral("header1")).size()), 1);
        QCOMPARE(int(defaults.at(0).textsOf(QStringLiteral("header2")).size()), 1);
    }

    // ---- rebefi1 ----

    void itemPages_data() {
        QTest::addColumn<int>("chain");  // 401 or 402
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("items");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("401 before learning, 25 items") << 401 << 0 << 25 << QList<int>{25};
        QTest::newRow("401 after learning, 26 items") << 401 << 1 << 26 << QList<int>{25, 1};
        QTest::newRow("402 boys, 26 items") << 402 << 0 << 26 << QList<int>{25, 1};
        QTest::newRow("402 girls, 5 items") << 402 << 1 << 5 << QList<int>{5};
        QTest::newRow("402 everyone, 100 items") << 402 << 2 << 100 << QList<int>{25, 25, 25, 25};
    }
    void itemPages() {
        QFETCH(int, chain);
        QFETCH(int, group);
        QFETCH(int, items);
        QFETCH(QList<int>, lines);
        // Any code other than 401 picks the boys and girls chain.
        const ItemStatsChain& c = chain == 401 ? beforeAfterItemsChain() : boysGirlsItemsChain();
        const ResultGroup& g = c.results[size_t(group)];
        const ItemStatsResults r = itemResults(c, items);
        const auto pages = itemPrintout(r, group, {g.printHeader1, chain::kHeader2Default, "ผู้วิจัย ครูสมใจ"});
        QCOMPARE(int(pages.size()), int(lines.size()));
        for (int p = 0; p < int(pages.size()); ++p) {
            const PageModel& pm = pages[size_t(p)];
            QCOMPARE(pm.layout.orientation(), QPageLayout::Portrait);
            QCOMPARE(pm.textOf(QStringLiteral("header1")), q(trimmed(g.printHeader1)));
            QCOMPARE(pm.textOf(QStringLiteral("header2")), q(chain::kHeader2Default));
            QCOMPARE(pm.textOf(QStringLiteral("footer")), QStringLiteral("ผู้วิจัย ครูสมใจ"));
            QCOMPARE(pm.textOf(QStringLiteral("count")), QStringLiteral("จำนวนข้อแบบสอบถามทั้งหมด %1 ข้อ").arg(items));
            const auto got = pm.rows(QStringLiteral("data"), QStringLiteral("line"));
            QCOMPARE(int(got.size()), lines[p]);
            for (int k = 0; k < lines[p]; ++k) {
                // The results are one list over all pages: the first line of the third page is
                // entry 50.
                const ItemStatsRow& row = r.items[size_t(p * 25 + k)];
                const ItemGroupStats& s = row.groups[size_t(group)];
                // The expected cells come from the computed results, so this test checks the
                // printing and the choice of group, not the arithmetic behind the statistics.
                QStringList want{QString::number(row.item)};
                for (std::int64_t n : s.counts) want << QString::number(n);
                // formatNumber pads to 7 positions; the printed cell holds the number without the
                // blanks.
                want << QString::number(s.stats.score) << q(trimmed(formatNumber(s.stats.mean, 7, 2)))
                     << q(trimmed(formatNumber(s.stats.sd, 7, 2)));
                QCOMPARE(got[size_t(k)], want);
            }
            fits(pm);
        }
    }

    // The widest values: counts of 10000, 120-character header and footer lines.
    void itemWidest() {
        const ItemStatsChain& c = boysGirlsItemsChain();
        // The results are put together by hand, without the database. Three groups are needed
        // because the page is printed for group 2, and the item number 100 has three digits.
        ItemStatsRow row{100, {}};
        ItemGroupStats s;
        s.counts = {10000, 10000, 10000, 10000, 10000};
        s.stats = computeLevelStats(s.counts);
        row.groups = {s, s, s};
        std::string line;
        while (textWidth(line) < 130) line += "ตารางแสดง ผลการวิเคราะห์ค่าเฉลี่ยความคิดเห็น นักเรียนรวมทุกคน ";
        line = padRight(line, 120);
        const auto pages = itemPrintout({std::vector<ItemStatsRow>(25, row)}, 2, {line, line, line});
        fits(pages.at(0));
        // Each group's own header has to come out as a single text. The group printed stays 0,
        // since only the header matters here.
        for (const ResultGroup& g : c.results) {
            const auto d =
                itemPrintout({std::vector<ItemStatsRow>(1, row)}, 0, {g.printHeader1, chain::kHeader2Default, {}});
            QCOMPARE(int(d.at(0).textsOf(QStringLiteral("header1")).size()), 1);
        }
    }

    // ---- both ----

    // Each template prints the slots its chain hands over, and no other.
    void templateSlots_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("reioc_1") << QStringLiteral("reioc_1") << QList<int>{4, 5, 14};
        QTest::newRow("rebefi1") << QStringLiteral("rebefi1") << QList<int>{5, 7, 8, 9};
    }
    void templateSlots() {
        QFETCH(QString, name);
        QFETCH(QList<int>, printed);
        ReportJob job;
        job.addPage(name, {std::string(109, '1')}, test::slotMarkers(), 1);
        // The whole lists are compared, so a slot missing from the page fails just as an extra one
        // does.
        QCOMPARE(test::slotsPrinted(job.pages().at(0)), printed);
    }

    // The whole IOC printout of 1,000 items is 40 pages, the last ending on item 1000.
    void iocThousandItems() {
        const auto pages = iocPrintout(iocItems(1000, 5), {"a", "b", {}});
        // 1000 / 25 leaves no remainder, so the last page is a full one and no empty page follows.
        QCOMPARE(int(pages.size()), 40);
        const auto last = pages.back().rows(QStringLiteral("data"), QStringLiteral("line"));
        QCOMPARE(int(last.size()), 25);
        // Cell 0 is the objective, cell 1 the item number.
        QCOMPARE(last.back().at(1), QStringLiteral("1000"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included after it; without that its meta-object would be undefined at link time.
QTEST_MAIN(ItemsReportTest)
#include "items_report_test.moc"
