// Every screen of every chain, opened as a teacher opens it on the smallest screens the
// program runs on: each label, button, group title and grid heading shows its whole
// text, and each screen fits the screen. Every chain of the registry is walked: a new
// chain is one row of kChains, the keys of its print screens.
//
// Run once per screen size (the offscreen platform's screen comes from a file given in
// QT_QPA_PLATFORM, see tests/CMakeLists.txt).
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QRegularExpression>

#include "app/menu.h"
#include "data/settings.h"
#include "data/table.h"
#include "framework/controls.h"
#include "framework/results_grid.h"
#include "framework/screen.h"
#include "methods/chains.h"
#include "methods/registry.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;
using quelt::test::Messages;
using quelt::test::whenShown;

namespace {

// A screen the results screen opens by a key, and the screens that one opens by theirs.
struct Child {
    int key, number;
    std::vector<std::pair<int, int>> further = {};
};

struct ChainWalk {
    const char* name;
    int code;
    QString prefix;             // screens prefix + "1" (entry), + "2" (results), + the print screens' numbers
    std::vector<Child> prints;  // results screen key, print screen number
    const char* table;          // a score column, for the damaged row (none: ratings and tallies are
    const char* field;          // judged by the chain itself)
    void (*prepare)(Database&) = nullptr;  // the data the teacher brought in before opening
    QStringList sideways = {};             // grids that scroll sideways because their screen must
    QStringList sidewaysBelow1366 = {};    // grids that may do so only on a smaller display
};

// 40 students answering 20 items, the size of a class test: the entry grid wider than a
// 1024-pixel screen (as wide as a 1366-pixel one), 20 lines of the item table and the
// longest lists of items.
template <int High>
void fortyByTwenty(Database& db) {
    const std::string table = High == 1 ? "kr20" : "alpha";
    Settings settings(db);
    settings.set(High == 1 ? "nkr20" : "nalpha", 40);
    settings.set(High == 1 ? "itemkr20" : "itemalpha", 20);
    Table(db, table).resize(40, "idno");
    for (int i = 1; i <= 20; ++i)
        db.exec("UPDATE " + table + " SET a" + std::to_string(i) + " = ((idno * 7 + " + std::to_string(i) +
                " * 3) % 11 + idno / 4) % " + (High == 1 ? "2" : "5 + 1"));
}

const std::vector<ChainWalk> kChains = {
    {"single group", 301, "fgr1_", {{Qt::Key_F7, 3}, {Qt::Key_F8, 4}, {Qt::Key_F9, 5}}, "stat1gr", "pre"},
    {"two groups",
     302,
     "fgr2_",
     {{Qt::Key_F6, 3}, {Qt::Key_F7, 4}, {Qt::Key_F8, 4}, {Qt::Key_F9, 5}},
     "stat2gr2",
     "pos"},
    {"dependent comparison", 403, "fbe_", {{Qt::Key_F7, 3}, {Qt::Key_F8, 4}, {Qt::Key_F9, 5}}, "befi", "pos"},
    {"boys and girls", 404, "fme_", {{Qt::Key_F7, 3}, {Qt::Key_F8, 4}, {Qt::Key_F9, 5}}, "mewu2", "score"},
    {"test-retest", 202, "ftere_", {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}}, "te_rete", "two"},
    {"parallel forms", 203, "fequi_", {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}}, "equiva", "one"},
    {"split-half", 204, "fsplit", {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}}, "split", "two"},
    {"KR-21", 205, "fkr21_", {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}}, "kr21", "score"},
    {"item analysis of a test", 207, "fkr20_", {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}}, "kr20", "a1"},
    {"item analysis of a questionnaire", 208, "falpha_", {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}}, "alpha", "a3"},
    {"item analysis of a test, 40 x 20",
     207,
     "fkr20_",
     {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}},
     "kr20",
     "a1",
     fortyByTwenty<1>,
     {},
     {"fkr20_1 Grid1"}},
    {"item analysis of a questionnaire, 40 x 20",
     208,
     "falpha_",
     {{Qt::Key_F8, 3}, {Qt::Key_F9, 4}},
     "alpha",
     "a3",
     fortyByTwenty<5>,
     {},
     {"falpha_1 Grid1"}},
    {"IOC and IOA", 201, "fioc1_", {}, nullptr, nullptr},
    {"IOC and IOA, five experts",
     201,
     "fioc1_",
     {},
     nullptr,
     nullptr,
     [](Database& db) { Settings(db).set("niocioa", 5); }},
    {"item statistics, dependent", 401, "fbefi_", {{Qt::Key_F4, 3}}, nullptr, nullptr},
    {"item statistics, independent", 402, "fmewu_", {{Qt::Key_F4, 3}}, nullptr, nullptr, nullptr, {"fmewu_2 Grid1"}},
    {"E1/E2",
     206,
     "fe1e2_",
     {{Qt::Key_F5, 3}, {Qt::Key_F6, 4}, {Qt::Key_F7, 5}, {Qt::Key_F8, 6, {{Qt::Key_F8, 7}, {Qt::Key_F9, 8}}}},
     "e1e2",
     "pos",
     nullptr,
     {"fe1e2_6 Grid1"}},
};

// The text a label shows, as plain text.
QString plain(const QLabel* l) {
    if (l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text())) return l->text();
    QTextDocument d;
    d.setHtml(l->text());
    return d.toPlainText();
}

QString where(const QWidget* w) {
    return QStringLiteral("%1 %2").arg(w->window()->objectName(),
                                       w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName());
}

// What of the screen does not show whole: each as "screen control: text (needs, has)".
QStringList cutTexts(QWidget* screen) {
    QStringList out;
    auto report = [&](const QWidget* w, const QString& text, QSize need, QSize have) {
        out << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                   .arg(where(w), text)
                   .arg(need.width())
                   .arg(need.height())
                   .arg(have.width())
                   .arg(have.height());
    };
    const QRect available = screen->screen()->availableGeometry();
    if (!available.contains(screen->frameGeometry()))
        out << QStringLiteral("%1: lies at %2,%3 %4x%5, beyond the screen's %6x%7")
                   .arg(screen->objectName())
                   .arg(screen->x())
                   .arg(screen->y())
                   .arg(screen->width())
                   .arg(screen->height())
                   .arg(available.width())
                   .arg(available.height());
    // Nothing lies over anything else beside it.
    QList<QWidget*> shown;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (w->isVisibleTo(screen) && (qobject_cast<QLabel*>(w) || qobject_cast<QPushButton*>(w) ||
                                       qobject_cast<QTableView*>(w) || qobject_cast<QGroupBox*>(w)))
            shown << w;
    for (int a = 0; a < shown.size(); ++a)
        for (int b = a + 1; b < shown.size(); ++b)
            if (shown[a]->parentWidget() == shown[b]->parentWidget() &&
                shown[a]->geometry().intersects(shown[b]->geometry()))
                out << QStringLiteral("%1 lies over %2").arg(where(shown[a]), where(shown[b]));
    for (QLabel* l : screen->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(screen) || l->text().isEmpty()) continue;
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            // A wrapped line may break only where the text may: no word wider than the label.
            if (need > l->height() || l->minimumSizeHint().width() > l->width())
                report(l, plain(l), {l->minimumSizeHint().width(), need}, l->size());
        } else if (l->sizeHint().width() > l->width() || l->sizeHint().height() > l->height()) {
            report(l, plain(l), l->sizeHint(), l->size());
        }
    }
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(screen) || b->text().isEmpty()) continue;
        const QSize need = b->sizeHint();
        if (need.width() > b->width() || need.height() > b->height()) report(b, b->text(), need, b->size());
    }
    for (QGroupBox* g : screen->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(screen) || g->title().isEmpty()) continue;
        const int need = g->fontMetrics().horizontalAdvance(g->title()) + 2 * g->fontMetrics().averageCharWidth();
        if (need > g->width()) report(g, g->title(), {need, 0}, g->size());
    }
    for (QTableView* t : screen->findChildren<QTableView*>()) {
        QHeaderView* h = t->horizontalHeader();
        const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c)) continue;  // a column hidden by a setting shows nothing
            const QString text = t->model()->headerData(c, Qt::Horizontal).toString();
            const int need = h->fontMetrics().horizontalAdvance(text) + margin;
            if (need > h->sectionSize(c)) report(t, text, {need, 0}, {h->sectionSize(c), h->height()});
        }
    }
    return out;
}

// The grids of the screen whose columns are wider than the grid, so that some column is
// reached only by scrolling sideways: entry grids keep to a vertical scroll bar on every
// display, and from 1366 pixels on the results grids too, except those `allowed` (a
// screen's object name and a grid's) and below 1366 those `allowedBelow1366`.
QStringList scrollsSideways(QWidget* screen, QStringList allowed, const QStringList& allowedBelow1366) {
    QStringList out;
    const bool wide = screen->screen()->size().width() >= 1366;
    if (!wide) allowed << allowedBelow1366;
    for (QTableView* t : screen->findChildren<QTableView*>()) {
        if (!t->isVisibleTo(screen)) continue;
        if (allowed.contains(where(t)) || (!wide && qobject_cast<ResultsGrid*>(t))) continue;
        const int columns = t->horizontalHeader()->length(), has = t->viewport()->width();
        if (columns > has)
            out << QStringLiteral("%1 scrolls sideways: its columns need %2, it shows %3")
                       .arg(where(t))
                       .arg(columns)
                       .arg(has);
    }
    return out;
}

// The grids that leave rows to scroll to while the screen could still grow taller.
QStringList rowsLeftOut(QWidget* screen) {
    QStringList out;
    const int room = screen->screen()->availableGeometry().height();
    for (QTableView* t : screen->findChildren<QTableView*>()) {
        if (!t->isVisibleTo(screen)) continue;
        const int rows = t->verticalHeader()->length(), has = t->viewport()->height();
        if (rows > has && screen->frameGeometry().height() < room - 2)
            out << QStringLiteral("%1 shows %2 of %3 pixels of rows in a screen %4 tall of %5")
                       .arg(where(t))
                       .arg(has)
                       .arg(rows)
                       .arg(screen->frameGeometry().height())
                       .arg(room);
    }
    return out;
}

// Runs `step` on a screen shown by a nested run(), after its labels have been checked.
void checkedWhenShown(const QString& name, QStringList& faults, const ChainWalk& c,
                      std::function<void(QWidget*)> step = {}) {
    whenShown(name, [name, &faults, &c, step](QWidget* w) {
        QApplication::processEvents();
        faults << cutTexts(w) << scrollsSideways(w, c.sideways, c.sidewaysBelow1366) << rowsLeftOut(w);
        if (step) step(w);
    });
}

}  // namespace

class ScreenWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;

private slots:
    void initTestCase() {
        QFont::insertSubstitutions(QStringLiteral("angsanaUPC"), {QStringLiteral("Kinnari"), QStringLiteral("Norasi"),
                                                                  QStringLiteral("Loma"), QStringLiteral("Garuda")});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(QFont(QStringLiteral("angsanaUPC"), 14));
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        registerChains(methodChains());
        qInfo("screen %dx%d", QApplication::primaryScreen()->size().width(),
              QApplication::primaryScreen()->size().height());
    }
    void init() { ctx_ = std::make_unique<test::FreshProgram>(); }
    void cleanup() { ctx_.reset(); }

    // Every registered chain is walked, in the registry's order; a chain without a walk
    // fails (index -1).
    void chain_data() {
        QTest::addColumn<int>("index");
        for (const RegisteredChain& r : registeredChains()) {
            bool walked = false;
            for (size_t i = 0; i < kChains.size(); ++i)
                if (kChains[i].code == r.code) {
                    QTest::newRow(kChains[i].name) << static_cast<int>(i);
                    walked = true;
                }
            if (!walked) QTest::newRow(qPrintable(QString::fromStdString(r.entry.objectName))) << -1;
        }
    }

    // A walk is of a registered chain, whose screens are named after its entry screen.
    void everyWalkIsOfARegisteredChain() {
        for (const ChainWalk& c : kChains) {
            const RegisteredChain* r = registeredChain(c.code);
            QVERIFY2(r, c.name);
            QCOMPARE(c.prefix + "1", QString::fromStdString(r->entry.objectName));
        }
    }

    // Entry, results and every print screen of the chain show their texts whole.
    void chain() {
        QFETCH(int, index);
        if (index < 0) QFAIL("the chain has no row in kChains");
        const ChainWalk& c = kChains[static_cast<size_t>(index)];
        if (c.prepare) c.prepare(ctx_->db);
        QStringList faults;
        int seen = 0;
        checkedWhenShown(c.prefix + "1", faults, c, [&](QWidget* entry) {
            ++seen;
            checkedWhenShown(c.prefix + "2", faults, c, [&](QWidget* results) {
                ++seen;
                for (const Child& p : c.prints) {
                    checkedWhenShown(c.prefix + QString::number(p.number), faults, c, [&](QWidget* child) {
                        ++seen;
                        for (const auto& [key, number] : p.further) {
                            checkedWhenShown(c.prefix + QString::number(number), faults, c, [&](QWidget*) { ++seen; });
                            QTest::keyClick(child, static_cast<Qt::Key>(key));
                        }
                    });
                    QTest::keyClick(results, static_cast<Qt::Key>(p.key));
                }
                // Every chain's results have charts: the chart screen and its print screen.
                checkedWhenShown("fchart", faults, c, [&](QWidget* charts) {
                    ++seen;
                    checkedWhenShown("fchart_p", faults, c, [&](QWidget*) { ++seen; });
                    QTest::keyClick(charts, Qt::Key_F8);
                });
                QTest::keyClick(results, Qt::Key_F10);
            });
            QTest::keyClick(entry, Qt::Key_F4);
        });
        openChain(c.code);
        int screens = 4;
        for (const Child& p : c.prints) screens += 1 + static_cast<int>(p.further.size());
        QCOMPARE(seen, screens);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // An entry screen given more columns while it is open stays whole on the screen.
    void anEntryScreenThatGrowsStaysOnTheScreen() {
        QStringList faults;
        whenShown("fkr20_1", [&](QWidget* entry) {
            QApplication::setActiveWindow(entry);
            QVERIFY(QTest::qWaitForWindowActive(entry));
            QTest::keyClick(entry, Qt::Key_F7);
            auto* items = entry->findChild<QLineEdit*>("T2");
            items->setFocus();
            items->selectAll();
            QTest::keyClicks(items, "20");
            QTest::keyClick(items, Qt::Key_Return);
            entry->findChild<QPushButton*>("Cd3")->setFocus();  // the field is left
            QApplication::processEvents();
            QCOMPARE(entry->findChild<QTableView*>("Grid1")->model()->columnCount(), 21);
            faults << cutTexts(entry);
            QTest::keyClick(entry, Qt::Key_Escape);
        });
        openChain(207);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // An entry screen whose count is raised while it is open grows to show the new rows
    // (as far as the screen has room), and stays whole on the screen.
    void anEntryScreenGivenMoreRowsShowsThem() {
        Settings(ctx_->db).set("s1nstudent", 5);
        Table(ctx_->db, "stat1gr").resize(5, "idno");
        QStringList faults;
        int before = 0, after = 0;
        whenShown("fgr1_1", [&](QWidget* entry) {
            QApplication::setActiveWindow(entry);
            QVERIFY(QTest::qWaitForWindowActive(entry));
            before = entry->height();
            QTest::keyClick(entry, Qt::Key_F7);
            auto* count = entry->findChild<QLineEdit*>("Txtdata1");
            count->setFocus();
            count->selectAll();
            QTest::keyClicks(count, "30");
            entry->findChild<QPushButton*>("Cd3")->setFocus();  // the field is left
            QApplication::processEvents();
            QCOMPARE(entry->findChild<QTableView*>("Grid1")->model()->rowCount(), 30);
            after = entry->height();
            faults << cutTexts(entry) << rowsLeftOut(entry);
            QTest::keyClick(entry, Qt::Key_Escape);
        });
        openChain(301);
        QVERIFY2(after > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void damagedRow_data() { chain_data(); }

    // A score outside its range that reached the file: the results screen says which and
    // where; Cancel keeps it shut, Retry opens it with nothing computed and nothing to print.
    void damagedRow() {
        QFETCH(int, index);
        if (index < 0) QFAIL("the chain has no row in kChains");
        const ChainWalk& c = kChains[static_cast<size_t>(index)];
        if (!c.table) QSKIP("the chain replaces a rating or tally off its scale itself");
        if (c.prepare) c.prepare(ctx_->db);
        ctx_->db.exec(std::string("UPDATE ") + c.table + " SET " + c.field + " = 5000 WHERE _rec = (SELECT _rec FROM " +
                      c.table + " WHERE _del = 0 ORDER BY _rec LIMIT 1 OFFSET 1)");
        Messages messages;
        messages.answer = QMessageBox::Cancel;
        whenShown(c.prefix + "1", [&](QWidget* entry) {
            QTest::keyClick(entry, Qt::Key_F4);
            QCOMPARE(messages.seen.size(), size_t(1));
            const QString text = messages.seen[0].text;
            QVERIFY2(text.startsWith("1310 ") && text.contains(c.table) && text.contains(QStringLiteral("แถวที่ 2")) &&
                         text.contains("5000"),
                     qPrintable(text));
            QCOMPARE(Screen::openCount(), 1);

            messages.answer = QMessageBox::Retry;
            whenShown(c.prefix + "2", [&](QWidget* results) {
                static const QRegularExpression number(QStringLiteral("\\d\\.\\d\\d"));
                for (QLabel* l : results->findChildren<QLabel*>())
                    QVERIFY2(!number.match(l->text()).hasMatch(), qPrintable(where(l) + " " + l->text()));
                bool why = false;
                for (QLabel* l : results->findChildren<QLabel*>()) why = why || l->text().contains("5000");
                QVERIFY(why);
                for (QPushButton* b : results->findChildren<QPushButton*>())
                    if (b->objectName() != "cdhelp" && !b->text().startsWith(QStringLiteral("จบ")))
                        QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
            });
            QTest::keyClick(entry, Qt::Key_F4);
        });
        openChain(c.code);
    }
};

QTEST_MAIN(ScreenWalkTest)
#include "screen_walk_test.moc"
