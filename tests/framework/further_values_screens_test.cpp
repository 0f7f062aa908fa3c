// The further values on the results screens, through the screens and their keys: the
// block under the chain's own results, in the copy, and the print screen that F2 opens,
// whose page prints the values as shown; where t cannot be computed, every value of the
// block says why and nothing is printed.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/further_values.h"
#include "data/settings.h"
#include "framework/entry_screen.h"
#include "framework/print_screens.h"
#include "framework/report.h"
#include "methods/experimental/single_group.h"
#include "methods/experimental/single_group_screens.h"
#include "methods/experimental/two_group.h"
#include "methods/experimental/two_group_screens.h"
#include "support/report_sink.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::whenShown;

namespace {

// Every text of a page, joined.
QString pageText(const PageModel& page) {
    QString all;
    for (const ReportText& t : page.texts) all += t.text + ' ';
    return all;
}

}  // namespace

class FurtherValuesScreensTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

    // The results screen of the chain `code` over scores every row of which differs.
    std::unique_ptr<ResultsScreen> open(int code, std::unique_ptr<EntryScreen>& entry, bool sameDifference = false) {
        std::vector<std::pair<int, int>> a, b;
        for (int i = 0; i < 30; ++i) {
            a.push_back({5 + i % 9, sameDifference ? 8 + i % 9 : 6 + i % 9 + i % 4});
            b.push_back({4 + i % 7, 9 + i % 11});
        }
        if (code == 301) {
            test::setPrePost(ctx_->db, "stat1gr", a);
            Settings(ctx_->db).set("s1fullscore", std::int64_t{20});
            entry = std::make_unique<EntryScreen>(singleGroupChain().entry);
            return std::make_unique<SingleGroupResultsScreen>(singleGroupChain(), *entry);
        }
        test::setPrePost(ctx_->db, "stat2gr1", a);
        test::setPrePost(ctx_->db, "stat2gr2", b);
        Settings(ctx_->db).set("s2fullscore1", std::int64_t{50});
        Settings(ctx_->db).set("s2fullscore2", std::int64_t{50});
        entry = std::make_unique<EntryScreen>(twoGroupChain().entry);
        return std::make_unique<TwoGroupResultsScreen>(*entry);
    }

private slots:
    void initTestCase() { setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR)); }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() { ctx_.reset(); }

    void shownCopiedAndPrinted_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("print");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("values");  // cells of the block that the page prints
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("one group, one-tailed")
            << 301 << "fgr1_2_m"
            << "remore1" << QStringList{"Mop", "Mop2", "Molow", "Mohigh", "Mod"} << false;
        QTest::newRow("two groups, two tests")
            << 302 << "fgr2_2_m"
            << "remore2" << QStringList{"MopPre", "MolowPre", "MogPre", "MopPost", "MohighPost", "ModPost"} << true;
    }
    void shownCopiedAndPrinted() {
        QFETCH(int, code);
        QFETCH(QString, print);
        QFETCH(QString, templateName);
        QFETCH(QStringList, values);
        QFETCH(bool, scrolls);
        std::unique_ptr<EntryScreen> entry;
        const auto r = open(code, entry);
        r->show();
        // The chain's own results come first, the block after them.
        QVERIFY(r->findChild<QLabel*>(QString::fromStdString(further::kBlockName)));
        for (const QString& v : values) QVERIFY2(!r->shown(v).trimmed().isEmpty(), qPrintable(v));
        // On a display too low for all of it (1024 x 768, as the test runs), the screen
        // takes the display's height and the block scrolls, by the keys as well.
        QScrollBar* bar = r->findChild<QScrollArea*>(QStringLiteral("Scrollmore"))->verticalScrollBar();
        QVERIFY(r->frameGeometry().height() <= r->screen()->availableGeometry().height());
        QCOMPARE(bar->maximum() > 0, scrolls);
        if (scrolls) {
            QTest::keyClick(r.get(), Qt::Key_PageDown);
            QVERIFY(bar->value() > 0);
            QTest::keyClick(r.get(), Qt::Key_PageUp);
            QCOMPARE(bar->value(), 0);
        }

        QApplication::clipboard()->clear();
        QTest::keyClick(r.get(), Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->mimeData()->text();
        QVERIFY(copied.contains(QString::fromStdString(further::kCaption)));
        for (const QString& v : values) QVERIFY2(copied.contains(r->shown(v).trimmed()), qPrintable(v));

        auto* button = r->findChild<QPushButton*>(QString::fromStdString(further::kOutput));
        QVERIFY(button && button->isEnabled());
        test::ReportJobs sink;
        bool shown = false;
        whenShown(print, [&](QWidget* w) {
            shown = true;
            QVERIFY(w->findChild<QLabel*>() != nullptr);
            QTest::keyClick(w, Qt::Key_F8);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::keyClick(r.get(), Qt::Key_F2);
        QVERIFY(shown);
        QCOMPARE(sink.jobs.size(), size_t(1));
        const PageModel& page = sink.jobs[0][0];
        QCOMPARE(page.templateName, templateName);
        const QString text = pageText(page);
        for (const QString& v : values) QVERIFY2(text.contains(r->shown(v).trimmed()), qPrintable(v + ": " + text));
        QVERIFY(!text.contains(QStringLiteral("nan")) && !text.contains(QStringLiteral("inf")));
    }

    // Every student with the same difference: no t (the teacher goes on with Retry), so
    // each value of the block is empty and keeps why, the report line says it, and
    // nothing of it is printed.
    void withoutTNothingIsShownOrPrinted() {
        test::Messages messages;
        messages.answer = QMessageBox::Retry;
        std::unique_ptr<EntryScreen> entry;
        const auto r = open(301, entry, true);
        r->show();
        const results::Document& d = *r->document();
        for (const char* name : {"Mot", "Mop", "Mop2", "Modiff", "Molow", "Mohigh", "Mod"}) {
            QVERIFY2(r->shown(name).trimmed().isEmpty(), name);
            QVERIFY2(!d.cell(name).why.empty(), name);
        }
        QCOMPARE(r->shown("Moreport"), QString::fromStdString(d.text("Lbconclusion")));
        for (QLabel* l : r->findChildren<QLabel*>())
            QVERIFY2(!l->text().contains("nan") && !l->text().contains("inf"), qPrintable(l->text()));
        QVERIFY(!r->findChild<QPushButton*>(QString::fromStdString(further::kOutput))->isEnabled());
    }
};

QTEST_MAIN(FurtherValuesScreensTest)
#include "further_values_screens_test.moc"
