#include "methods/e1e2/e1e2_screens.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

#include "core/format.h"
#include "data/settings.h"
#include "framework/context.h"
#include "methods/chains.h"
#include "framework/guarded.h"
#include "framework/platform.h"
#include "framework/print_screens.h"
#include "framework/results_grid.h"
#include "framework/chart_screen.h"
#include "methods/e1e2/charts.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A label that shows its text as it is, right-aligned when it is a value.
lbitem* plainLabel(const QString& text, const QString& name = {}, bool number = false) {
    auto* l = new lbitem(text);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    if (number) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The filing screen opened on its own has no unit to show or file.
results::Document noUnit() {
    results::Document d = e1e2Document(E1E2Result{});
    d.nothingComputed(e1e2SummaryTexts().cannotFile, "Lbconclusion1");
    for (results::Cell& c : d.handed) c.text.clear();
    return d;
}

}  // namespace

E1E2ResultsScreen::E1E2ResultsScreen(EntryScreen& entry) : ResultsScreen(&entry) {
    // Every visible row once, checked; then everything from one pass.
    const CheckedScores scores = checkedScores(entry, "e1e2", {"pre", "bet", "pos"});
    E1E2Result r;
    r.full = entry.value("T2");
    r.fullActivity = entry.value("T3");
    if (scores.ok)
        r = computeE1E2({scores.columns[0], scores.columns[1], scores.columns[2]}, r.full, r.fullActivity,
                        entry.table("table_t"));
    results::Document doc = e1e2Document(r);
    if (!scores.ok) doc.nothingComputed(scores.why, "Lbconclusion1");
    doc.charts = chart::prePostCharts(doc, scores.column(0), scores.column(2));
    present(std::move(doc), {{"fe1e2_6", [this] {
                                  E1E2FilingScreen filing(*document(), this);
                                  openChild(filing);
                              }}});
}

// ---- The filing screen ---------------------------------------------------------------

E1E2FilingScreen::E1E2FilingScreen(QWidget* parent) : E1E2FilingScreen(noUnit(), parent) {}

E1E2FilingScreen::E1E2FilingScreen(const results::Document& unit, QWidget* parent)
    : EntryScreen(e1e2FilingEntry(), parent), unit_(filedUnit(unit)) {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    auto shown = [&unit](const char* name) { return q(trimmed(unit.text(name))); };

    // The unit's values, in the results screen's table, and under it the activities.
    auto* values = new QGroupBox(q(words.valuesLabel));
    values->setObjectName("Lbvalues");
    auto* row = new QVBoxLayout(values);
    row->addLayout(valuesTable(e1e2ValuesTable(unit), true));
    auto* side = new QHBoxLayout;
    const std::int64_t fullActivity = Settings(db()).integer("e1fullscore2");
    side->addWidget(plainLabel(q(words.activityFull)));
    side->addWidget(plainLabel(QString::number(fullActivity), "Lbfullactivity", true));
    side->addSpacing(18);
    side->addWidget(new lbitem(QStringLiteral("<span style=\"text-decoration: overline\">X</span>")));
    side->addWidget(plainLabel(q(words.activityMean)));
    side->addWidget(plainLabel(shown("Lbmeanactivity"), "Lbmeanactivity", true));
    side->addSpacing(18);
    side->addWidget(plainLabel(q(words.e1)));
    side->addWidget(plainLabel(shown("Lbe1"), "Lbe1", true));
    side->addSpacing(18);
    side->addWidget(plainLabel(q(words.e2)));
    side->addWidget(plainLabel(shown("Lbe2"), "Lbe2", true));
    side->addStretch();
    row->addLayout(side);
    fieldsColumn()->insertWidget(0, values);
    shownGrid(0)->setMinimumHeight(160);  // it scrolls, both ways, beside the advice panel
    shownGrid(0)->setWidest(0);

    auto* advice = new QGroupBox(q(words.adviceHeading));
    advice->setObjectName("Lbadvice");
    // One label of fixed lines, a size smaller than the screen's, so that the panel stands
    // beside the values, the field, the grid and the buttons.
    auto* lines = new QVBoxLayout(advice);
    QStringList text;
    for (const std::string& line : words.advice) text << q(line);
    auto* adviceText = plainLabel(text.join('\n'), "Lbadvicetext");
    QFont smaller = adviceText->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
    adviceText->setFont(smaller);
    lines->addWidget(adviceText);
    lines->addStretch();
    standBeside(advice);

    connect(command("Cd6"), &QPushButton::clicked, this, [this] { guarded([this] { fileUnit(); }); });
    connect(command("Cd1"), &QPushButton::clicked, this, [this] { guarded([this] { zeroAll(); }); });
    connect(command("Cd2"), &QPushButton::clicked, this,
            [this] { guarded([this] { openPrintout(SummaryPrint::E1E2); }); });
    connect(command("Cd3"), &QPushButton::clicked, this,
            [this] { guarded([this] { openPrintout(SummaryPrint::Cv); }); });
    connect(command("Cdchart"), &QPushButton::clicked, this,
            [this] { guarded([this] { openCharts(*this, e1e2SummaryCharts(E1E2Summary(db()).rows())); }); });
}

void E1E2FilingScreen::fileUnit() {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    if (!unit_.problem.empty()) {
        showMessage({QMessageBox::Warning, QStringLiteral(" "), q(unit_.problem), QMessageBox::Ok});
        return;
    }
    const int record = pickedRecord(0);
    const QMessageBox::StandardButton answer =
        showMessage({QMessageBox::Question, QString(), q(words.fileQuestion) + QString::number(record),
                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok) return;
    E1E2Summary(db()).file(record, unit_);
    reloadGrids();
    QTableView* grid = shownGrid(0);
    grid->setCurrentIndex(grid->model()->index(record - 1, 0));
}

void E1E2FilingScreen::zeroAll() {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    const QMessageBox::StandardButton answer =
        showMessage({QMessageBox::Question, q(words.zeroTitle), q(words.zeroQuestion),
                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok) return;
    const int recreated = E1E2Summary(db()).zeroAll();
    reloadGrids();
    QTableView* grid = shownGrid(0);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    if (recreated > 0) showNote(recreatedNote(recreated));
}

void E1E2FilingScreen::openPrintout(SummaryPrint which) {
    PrintScreen print(e1e2SummaryPrint(which), this);
    openChild(print);
}

std::vector<ChainOpener> e1e2Chains() { return {chainOpener<E1E2ResultsScreen>(e1e2Chain().code)}; }

const ChainScreens registered(&e1e2Chains);

}  // namespace quelt::ui
