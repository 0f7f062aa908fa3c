#include "methods/e1e2/e1e2_screens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

#include "core/format.h"
#include "data/settings.h"
#include "framework/context.h"
#include "framework/guarded.h"
#include "framework/platform.h"
#include "framework/print_screens.h"
#include "framework/results_grid.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const QStringList kHeads = {"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X", "S.D.", "t", "", "C.V.", "E.I."};
const QString kBefore = QStringLiteral("ก่อนเรียน"), kAfter = QStringLiteral("หลังเรียน");
const QString kMeanX = QStringLiteral("<span style=\"text-decoration: overline\">X</span>");

// A label that shows its text as it is, right-aligned when it is a value.
lbitem* plainLabel(const QString& text, const QString& name = {}, bool number = false) {
    auto* l = new lbitem(text);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    if (number) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

E1E2ResultsScreen::E1E2ResultsScreen(EntryScreen& entry)
    : ResultsScreen("fe1e2_2", e1e2Chain().caption, e1e2Chain().helpTopic, chain::kResultsTitle, &entry),
      entry_(entry) {
    // Every visible row once, checked; then everything from one pass.
    const CheckedScores scores = checkedScores(entry, "e1e2", {"pre", "bet", "pos"});
    results_.full = entry.fullScore(0);
    results_.fullActivity = entry.fullScore(1);
    ValueArray& dta = context()->dta;
    if (scores.ok) {
        results_ = computeE1E2({scores.columns[0], scores.columns[1], scores.columns[2]}, results_.full,
                               results_.fullActivity, entry.table("table_t"));
        texts_ = e1e2Texts(results_);
        handOverE1E2Opening(texts_, dta);
    }

    QGridLayout* t = table(kHeads);
    t->addWidget(caption(kBefore), 1, 0);
    t->addWidget(caption(kAfter), 2, 0);
    t->addWidget(value("Lbfull1", q(texts_.full), 4), 1, 1);
    t->addWidget(value("Lbfull2", q(texts_.full), 4), 2, 1);
    t->addWidget(value("Lbn1", q(texts_.n), 5), 1, 2);
    t->addWidget(value("Lbn2", q(texts_.n), 5), 2, 2);
    t->addWidget(value("Lbmean1", q(texts_.meanPre), 8), 1, 3);
    t->addWidget(value("Lbmean2", q(texts_.meanPost), 8), 2, 3);
    t->addWidget(value("Lbsd1", q(texts_.sdPre), 8), 1, 4);
    t->addWidget(value("Lbsd2", q(texts_.sdPost), 8), 2, 4);
    t->addWidget(value("Lbt", q(texts_.t), 8), 1, 5);
    t->addWidget(marker(q(texts_.marker), "Lbmarker"), 1, 6);
    t->addWidget(value("Lbcv", q(texts_.cv), 8), 1, 7);
    t->addWidget(value("Lbei", q(texts_.ei), 8), 1, 8);

    body()->addWidget(caption(QStringLiteral("หมายเหตุ")));
    body()->addWidget(sentence(q(texts_.note), "Lbnote"));
    body()->addWidget(sentence(q(texts_.criticalLine), "Lbcritical"));
    body()->addWidget(caption(QStringLiteral("สรุป")));
    for (int i = 0; i < 4; ++i)
        body()->addWidget(
            sentence(q(texts_.conclusion[static_cast<size_t>(i)]), QStringLiteral("Lbconclusion%1").arg(i + 1)));

    using chain::PrintKind;
    addButtons({
        {{"Cd1", "พิมพ์ตาราง F5", "F5"}, [this] { openPrint(e1e2Print(PrintKind::DataTable)); }},
        {{"Cd2", "พิมพ์ค่าสถิติ F6", "F6"},
         [this, &dta] {
             handOverE1E2Values(texts_, dta);
             handOverE1E2Verdicts(texts_, dta);
             openPrint(e1e2Print(PrintKind::Formulas, entry_.fullScore(1)));
         }},
        {{"Cd3", "พิมพ์สรุป F7", "F7"},
         [this, &dta] {
             handOverE1E2Values(texts_, dta);
             handOverE1E2Verdicts(texts_, dta);
             openPrint(e1e2Print(PrintKind::Summary));
         }},
        {{"Cd4", "เก็บลงตารางสรุป F8", "F8"},
         [this, &dta] {
             handOverE1E2Values(texts_, dta);
             E1E2FilingScreen filing(this);
             openChild(filing);
         }},
        {{"Cd5", "จบ Esc", "Esc"}, [this] { reject(); }},
    });
    if (!scores.ok) {
        showNothingComputed(q(scores.why), "Lbconclusion1");
        return;
    }
    // A value that is not computed shows "-", its conclusion line says why, and neither
    // printout of the values is offered. Filing it is refused on the filing screen.
    const QStringList printouts{"Cd2", "Cd3"};
    if (!results_.t.computed) showNotComputed(q(texts_.conclusion[0]), "Lbconclusion1", {"Lbmarker"}, printouts);
    if (!results_.cv.computed) showNotComputed(q(texts_.conclusion[1]), "Lbconclusion2", {}, printouts);
    if (!results_.ei.computed) showNotComputed(q(texts_.conclusion[2]), "Lbconclusion3", {}, printouts);
    if (!results_.e1.computed || !results_.e2.computed)
        showNotComputed(q(texts_.conclusion[3]), "Lbconclusion4", {}, printouts);
}

ResultsCopy E1E2ResultsScreen::resultsCopy() const {
    ResultsCopy c;
    const QString t = (q(texts_.t).trimmed() + " " + q(texts_.marker)).trimmed();
    c.table = {
        {"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X̄", "S.D.", "t", "C.V.", "E.I."},
        {kBefore, q(texts_.full), q(texts_.n), q(texts_.meanPre), q(texts_.sdPre), t, q(texts_.cv), q(texts_.ei)},
        {kAfter, q(texts_.full), q(texts_.n), q(texts_.meanPost), q(texts_.sdPost), QString(), QString(), QString()},
    };
    c.lines = {q(texts_.criticalLine), QStringLiteral("หมายเหตุ ") + q(texts_.note), QStringLiteral("สรุป")};
    for (const std::string& line : texts_.conclusion) c.lines << q(line);
    return c;
}

// ---- The filing screen ---------------------------------------------------------------

E1E2FilingScreen::E1E2FilingScreen(QWidget* parent) : EntryScreen(e1e2FilingEntry(), parent) {
    namespace s = e1e2_slot;
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    const ValueArray& dta = context()->dta;
    unit_ = filedUnitFromSlots(dta);
    auto slot = [&dta](int n) { return q(dta.text(n)); };

    // The unit's values, in the results screen's table, and beside it the activities.
    auto* values = new QGroupBox(q(words.valuesLabel));
    values->setObjectName("Lbvalues");
    auto* row = new QVBoxLayout(values);
    auto* t = new QGridLayout;
    t->setHorizontalSpacing(8);
    t->setVerticalSpacing(0);
    for (int c = 0; c < kHeads.size(); ++c) {
        auto* h = new lbitem;
        h->setAlignment(Qt::AlignCenter);
        if (kHeads[c] == QLatin1String("X")) h->setText(kMeanX);
        else h->setText(kHeads[c]), h->setTextFormat(Qt::PlainText);
        t->addWidget(h, 0, c);
    }
    t->addWidget(plainLabel(kBefore), 1, 0);
    t->addWidget(plainLabel(kAfter), 2, 0);
    for (int r = 1; r <= 2; ++r) {
        t->addWidget(plainLabel(slot(s::Full), QStringLiteral("Lbfull%1").arg(r), true), r, 1);
        t->addWidget(plainLabel(slot(s::N), QStringLiteral("Lbn%1").arg(r), true), r, 2);
    }
    t->addWidget(plainLabel(slot(s::MeanPre), "Lbmean1", true), 1, 3);
    t->addWidget(plainLabel(slot(s::MeanPost), "Lbmean2", true), 2, 3);
    t->addWidget(plainLabel(slot(s::SdPre), "Lbsd1", true), 1, 4);
    t->addWidget(plainLabel(slot(s::SdPost), "Lbsd2", true), 2, 4);
    t->addWidget(plainLabel(slot(s::T), "Lbt", true), 1, 5);
    t->addWidget(plainLabel(slot(s::Marker), "Lbmarker"), 1, 6);
    t->addWidget(plainLabel(slot(s::Cv), "Lbcv", true), 1, 7);
    t->addWidget(plainLabel(slot(s::Ei), "Lbei", true), 1, 8);
    row->addLayout(t);
    // The activities and E1, E2 on one line under the table.
    auto* side = new QHBoxLayout;
    const std::int64_t fullActivity = Settings(db()).integer("e1fullscore2");
    side->addWidget(plainLabel(q(words.activityFull)));
    side->addWidget(plainLabel(QString::number(fullActivity), "Lbfullactivity", true));
    side->addSpacing(18);
    side->addWidget(new lbitem(kMeanX));
    side->addWidget(plainLabel(q(words.activityMean)));
    side->addWidget(plainLabel(slot(s::MeanActivity), "Lbmeanactivity", true));
    side->addSpacing(18);
    side->addWidget(plainLabel(q(words.e1)));
    side->addWidget(plainLabel(slot(s::E1), "Lbe1", true));
    side->addSpacing(18);
    side->addWidget(plainLabel(q(words.e2)));
    side->addWidget(plainLabel(slot(s::E2), "Lbe2", true));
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

std::vector<ChainOpener> e1e2Chains() {
    return {EntryScreen::opener<E1E2ResultsScreen>(e1e2Chain().code, e1e2Entry())};
}

}  // namespace quelt::ui
