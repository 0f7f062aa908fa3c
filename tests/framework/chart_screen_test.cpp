// The chart screen opened from a chain's results screen by F10: its charts draw the values
// the results screen shows, and the chart is copied as a picture, saved as PNG and SVG and
// printed on an A4 page that the preview saves as PDF.
#include <QAbstractBarSeries>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QFileDialog>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPrintPreviewWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include "app/menu.h"
#include "framework/chart_screen.h"
#include "framework/controls.h"
#include "framework/results_screen.h"
#include "methods/chains.h"
#include "support/pdf.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::whenShown;

namespace {

template <class W>
W* openModal() {
    return qobject_cast<W*>(QApplication::activeModalWidget());
}

struct Group {
    QString set;
    QStringList means, sds;  // the labels of the results screen, a category each
};

}  // namespace
Q_DECLARE_METATYPE(std::vector<Group>)
namespace {

// The bars of the chart by set, and the error bars' ends (lowest, highest) in drawing order.
struct Drawn {
    std::map<QString, QList<qreal>> bars;
    std::vector<std::pair<qreal, qreal>> errorBars;
    QStringList categories;
};

Drawn drawn(QChart* chart) {
    Drawn d;
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
            for (QBarSet* set : bars->barSets()) {
                QList<qreal> values;
                for (int i = 0; i < set->count(); ++i) values << set->at(i);
                d.bars[set->label()] = values;
            }
        if (auto* line = qobject_cast<QLineSeries*>(s);
            line && chart->legend()->markers(line).value(0) && !chart->legend()->markers(line)[0]->isVisible()) {
            qreal low = line->at(0).y(), high = low;
            for (const QPointF& p : line->points()) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
            d.errorBars.push_back({low, high});
        }
    }
    for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) d.categories = c->categories();
    return d;
}

// Runs `step` on the chart screen of chain `code` (entry prefix + "1"), opened by F4 and
// F10 as the teacher opens it, with the results screen it was opened from.
void onChartScreen(int code, const QString& prefix, std::function<void(ChartScreen&, ResultsScreen&)> step) {
    bool reached = false;
    whenShown(prefix + "1", [&](QWidget* entry) {
        whenShown(prefix + "2", [&](QWidget* results) {
            auto* r = static_cast<ResultsScreen*>(results);
            QVERIFY(r->findChild<QPushButton*>("Cdchart")->isEnabled());
            whenShown("fchart", [&](QWidget* charts) {
                reached = true;
                step(*static_cast<ChartScreen*>(charts), *r);
            });
            QTest::keyClick(results, Qt::Key_F10);
        });
        QTest::keyClick(entry, Qt::Key_F4);
    });
    openChain(code);
    QVERIFY(reached);
}

// Answers the file dialog that opens next with `file`.
void pickFile(QObject* context, const QString& file, QString* offered = nullptr) {
    QTimer::singleShot(0, context, [file, offered] {
        auto* picker = openModal<QFileDialog>();
        QVERIFY(picker);
        if (offered) *offered = QFileInfo(picker->selectedFiles().value(0)).fileName();
        picker->selectFile(file);
        static_cast<QDialog*>(picker)->accept();
    });
}

}  // namespace

class ChartScreenTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

private slots:
    void initTestCase() {
        QFont::insertSubstitutions(QStringLiteral("angsanaUPC"), {QStringLiteral("Kinnari"), QStringLiteral("Norasi")});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(QFont(QStringLiteral("angsanaUPC"), 14));
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        registerChains(methodChains());
    }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() { ctx_.reset(); }

    void seriesHoldTheResultsValues_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<std::vector<Group>>("groups");
        QTest::newRow("single group") << 301 << "fgr1_" << QStringList{"ก่อนเรียน", "หลังเรียน"}
                                      << std::vector<Group>{{"คะแนนเฉลี่ย", {"Lbmean1", "Lbmean2"}, {"Lbsd1", "Lbsd2"}}};
        QTest::newRow("two groups") << 302 << "fgr2_" << QStringList{"ก่อนเรียน", "หลังเรียน"}
                                    << std::vector<Group>{
                                           {"กลุ่มควบคุม", {"Lbmean1Pre", "Lbmean1Post"}, {"Lbsd1Pre", "Lbsd1Post"}},
                                           {"กลุ่มทดลอง", {"Lbmean2Pre", "Lbmean2Post"}, {"Lbsd2Pre", "Lbsd2Post"}}};
    }

    // The means chart's bars are the means the results screen shows, its error bars reach
    // from mean − S.D. to mean + S.D. as shown, set by set and category by category.
    void seriesHoldTheResultsValues() {
        QFETCH(int, code);
        QFETCH(QString, prefix);
        QFETCH(QStringList, categories);
        QFETCH(std::vector<Group>, groups);
        onChartScreen(code, prefix, [&](ChartScreen& charts, ResultsScreen& results) {
            const Drawn d = drawn(charts.figure().chart());
            QCOMPARE(d.categories, categories);
            QCOMPARE(d.bars.size(), groups.size());
            size_t bar = 0;
            for (const Group& g : groups) {
                QVERIFY2(d.bars.count(g.set), qPrintable(g.set));
                for (int i = 0; i < g.means.size(); ++i) {
                    const double mean = results.shown(g.means[i]).trimmed().toDouble();
                    const double sd = results.shown(g.sds[i]).trimmed().toDouble();
                    QVERIFY(mean > 0 && sd > 0);
                    QCOMPARE(d.bars.at(g.set).at(i), mean);
                    QCOMPARE(d.errorBars.at(bar).first, mean - sd);
                    QCOMPARE(d.errorBars.at(bar).second, mean + sd);
                    ++bar;
                }
            }
            QCOMPARE(d.errorBars.size(), bar);
        });
    }

    // The distribution of the differences counts every student once, in the classes of the
    // differences the data set's rows give.
    void theDifferencesAreEveryStudents() {
        test::setPrePost(ctx_->db, "stat1gr", {{10, 12}, {8, 12}, {11, 10}, {9, 13}, {12, 14}, {7, 11}});
        onChartScreen(301, "fgr1_", [&](ChartScreen& charts, ResultsScreen&) {
            QCOMPARE(charts.findChild<QComboBox*>("Combo1")->count(), 2);
            charts.choose(1);
            const Drawn d = drawn(charts.figure().chart());
            QCOMPARE(d.categories, (QStringList{"-1", "0", "1", "2", "3", "4"}));
            QCOMPARE(d.bars.begin()->second, (QList<qreal>{1, 0, 0, 2, 0, 3}));
        });
    }

    // The summary across units: E1 and E2 of the unit just filed into row 2, as the filing
    // screen shows them, against the 80 line.
    void theSummaryShowsTheFiledUnitsE1AndE2() {
        test::Messages messages;
        bool reached = false;
        whenShown("fe1e2_1", [&](QWidget* entry) {
            whenShown("fe1e2_2", [&](QWidget* results) {
                whenShown("fe1e2_6", [&](QWidget* filing) {
                    auto* grid = filing->findChild<QTableView*>("Grid1");
                    grid->setCurrentIndex(grid->model()->index(1, 0));
                    QTest::keyClick(filing, Qt::Key_F12);
                    const double e1 = filing->findChild<QLabel*>("Lbe1")->text().toDouble();
                    const double e2 = filing->findChild<QLabel*>("Lbe2")->text().toDouble();
                    QVERIFY(e1 > 0 && e2 > 0);
                    whenShown("fchart", [&](QWidget* charts) {
                        reached = true;
                        QChart* chart = static_cast<ChartScreen*>(charts)->figure().chart();
                        const Drawn d = drawn(chart);
                        QCOMPARE(d.categories.size(), 3);
                        QCOMPARE(d.bars.size(), size_t(2));
                        QCOMPARE(d.bars.begin()->second.at(1), e1);
                        QCOMPARE(std::next(d.bars.begin())->second.at(1), e2);
                        bool line80 = false;
                        for (QAbstractSeries* s : chart->series())
                            if (auto* l = qobject_cast<QLineSeries*>(s); l && l->name() == QStringLiteral("เกณฑ์ 80"))
                                line80 = l->at(0).y() == 80 && l->at(1).y() == 80;
                        QVERIFY(line80);
                    });
                    QTest::keyClick(filing, Qt::Key_F10);
                });
                QTest::keyClick(results, Qt::Key_F8);
            });
            QTest::keyClick(entry, Qt::Key_F4);
        });
        openChain(206);
        QVERIFY(reached);
        QCOMPARE(messages.seen.size(), size_t(1));  // the question before filing
    }

    // F3 copies the chart as a picture; F9 and F11 save it as PNG and SVG under the
    // method's and the chart's name; F8 opens its print screen, whose preview saves one
    // A4 page with the typed header over the chart.
    void theChartIsCopiedSavedAndPrinted() {
        QTemporaryDir dir;
        const QString png = dir.filePath("กราฟ.png"), svg = dir.filePath("กราฟ.svg"), pdf = dir.filePath("กราฟ.pdf");
        QString offeredPng;
        int previewPages = -1;
        onChartScreen(301, "fgr1_", [&](ChartScreen& charts, ResultsScreen&) {
            QApplication::clipboard()->clear();
            QTest::keyClick(&charts, Qt::Key_F3);
            const QImage copied = QApplication::clipboard()->image();
            QCOMPARE(copied.size(), (ChartFigure::size() * 2).toSize());

            pickFile(this, png, &offeredPng);
            QTest::keyClick(&charts, Qt::Key_F9);
            pickFile(this, svg);
            QTest::keyClick(&charts, Qt::Key_F11);

            whenShown("fchart_p", [&](QWidget* print) {
                auto* header = print->findChild<QLineEdit*>("Txtdata1");
                header->setText(QStringLiteral("ภาพที่ 1 คะแนนเฉลี่ย"));
                QTimer::singleShot(0, this, [&] {
                    auto* preview = openModal<QPrintPreviewDialog>();
                    QVERIFY(preview);
                    if (auto* w = preview->findChild<QPrintPreviewWidget*>()) previewPages = w->pageCount();
                    for (QAction* a : preview->findChildren<QAction*>())
                        if (a->objectName() == "savePdf") {
                            pickFile(this, pdf);
                            a->trigger();
                        }
                    preview->reject();
                });
                QTest::keyClick(print, Qt::Key_F8);
            });
            QTest::keyClick(&charts, Qt::Key_F8);
        });
        QCOMPARE(offeredPng, QStringLiteral("วิจัยเชิงทดลอง - โดยใช้กลุ่มเดียว - คะแนนเฉลี่ยก่อนเรียนและหลังเรียน.png"));
        QImage saved(png);
        QCOMPARE(saved.size(), (ChartFigure::size() * 2).toSize());
        QFile svgFile(svg);
        QVERIFY(svgFile.open(QIODevice::ReadOnly));
        const QByteArray svgText = svgFile.readAll();
        QVERIFY(svgText.contains("<svg") && svgText.size() > 10000);
        QCOMPARE(previewPages, 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(test::pdfPages(pdf), 1);
        if (!test::havePoppler()) QSKIP("pdftotext is not installed");
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("(A4)")));
        const QString text = test::pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("ภาพที่ 1 คะแนนเฉลี่ย")), qPrintable(text));
    }
};

QTEST_MAIN(ChartScreenTest)
#include "chart_screen_test.moc"
