#include "methods/descriptive/boys_girls_screens.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "framework/context.h"

namespace quelt::ui {
namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

BoysGirlsResultsScreen::BoysGirlsResultsScreen(EntryScreen& entry)
    : ResultsScreen(boysGirlsChain().prefix + "2", boysGirlsChain().entry.caption, boysGirlsChain().entry.helpTopic,
                    boysGirlsChain().resultsTitle, &entry) {
    const BoysGirlsChain& c = boysGirlsChain();
    const CheckedScores boys = checkedScores(entry, "mewu1", {"score"});
    const CheckedScores girls = boys.ok ? checkedScores(entry, "mewu2", {"score"}) : CheckedScores{};
    const bool valid = boys.ok && girls.ok;
    if (valid) {
        results_ = computeBoysGirls(boys.columns[0], girls.columns[0], entry.fullScore(0), entry.table("table_t"));
        texts_ = boysGirlsTexts(results_);
    }

    QStringList heads;
    for (const auto& h : c.columnHeads) heads << q(h);
    QGridLayout* t = table(heads);
    t->addWidget(caption(q(c.groupRows[0])), 1, 0);
    t->addWidget(value("Lbn1", q(texts_.nBoys), 5), 1, 1);
    t->addWidget(value("Lbfull1", q(texts_.full), 3), 1, 2);
    t->addWidget(value("Lbmean1", q(texts_.meanBoys), 8), 1, 3);
    t->addWidget(value("Lbsd1", q(texts_.sdBoys), 8), 1, 4);
    t->addWidget(value("Lbt", q(texts_.t), 8), 1, 5);
    t->addWidget(marker(q(texts_.marker), "Lbmarker"), 1, 6);
    t->addWidget(caption(q(c.groupRows[1])), 2, 0);
    t->addWidget(value("Lbn2", q(texts_.nGirls), 5), 2, 1);
    t->addWidget(value("Lbfull2", q(texts_.full), 3), 2, 2);
    t->addWidget(value("Lbmean2", q(texts_.meanGirls), 8), 2, 3);
    t->addWidget(value("Lbsd2", q(texts_.sdGirls), 8), 2, 4);
    body()->addWidget(sentence(q(texts_.criticalLine), "Lbcritical"));
    body()->addWidget(caption(q(c.noteHeading)));
    body()->addWidget(sentence(q(texts_.note), "Lbnote"));
    body()->addWidget(caption(q(c.conclusionHeading)));
    body()->addWidget(sentence(q(texts_.conclusion), "Lbconclusion"));

    using chain::PrintKind;
    ValueArray& dta = context()->dta;
    addButtons({
        {c.printTable, [this] { openPrint(boysGirlsPrint(PrintKind::DataTable)); }},
        {c.printFormulas,
         [this, &dta] {
             handOverBoysGirlsFormulas(texts_, dta);
             openPrint(boysGirlsPrint(PrintKind::Formulas));
         }},
        {c.printSummary,
         [this, &dta] {
             handOverBoysGirlsSummary(texts_, dta);
             openPrint(boysGirlsPrint(PrintKind::Summary));
         }},
        {c.end, [this] { reject(); }},
    });
    if (!valid) showNothingComputed(q(boys.ok ? girls.why : boys.why), "Lbconclusion");
    else if (!results_.t.computed)
        showNotComputed(q(texts_.conclusion), "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"},
                        {q(c.printFormulas.name), q(c.printSummary.name)});
}

ResultsCopy BoysGirlsResultsScreen::resultsCopy() const {
    const BoysGirlsChain& c = boysGirlsChain();
    ResultsCopy copy;
    QStringList heads;
    for (const auto& h : c.columnHeads) heads << (h == "X" ? QStringLiteral("X̄") : q(h));
    copy.table = {
        heads,
        {q(c.groupRows[0]), q(texts_.nBoys), q(texts_.full), q(texts_.meanBoys), q(texts_.sdBoys),
         (q(texts_.t).trimmed() + " " + q(texts_.marker)).trimmed()},
        {q(c.groupRows[1]), q(texts_.nGirls), q(texts_.full), q(texts_.meanGirls), q(texts_.sdGirls), QString()}};
    copy.lines = {q(texts_.criticalLine), q(c.noteHeading) + " " + q(texts_.note),
                  q(c.conclusionHeading) + " " + q(texts_.conclusion)};
    return copy;
}

std::vector<ChainOpener> boysGirlsChains() {
    return {EntryScreen::opener<BoysGirlsResultsScreen>(boysGirlsChain().code, boysGirlsChain().entry)};
}

}  // namespace quelt::ui
