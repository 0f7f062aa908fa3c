#include "methods/descriptive/boys_girls_screens.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/context.h"
#include "app/menu.h"
#include "framework/entry_screen.h"
#include "framework/print_screens.h"
#include "methods/chain_config.h"

namespace quelt::ui {
namespace {

// Both groups' scores, read when the table print screen opens; pages follow the larger.
PagePrinter boysGirlsPages() {
    Context* c = context();
    auto boys = std::make_shared<std::vector<std::int64_t>>(Table(c->db, "mewu1").readIntegers({"score"})[0]);
    auto girls = std::make_shared<std::vector<std::int64_t>>(Table(c->db, "mewu2").readIntegers({"score"})[0]);
    const auto& chain = boysGirlsChain();
    c->dta[chain.countSlots[0]] = static_cast<double>(boys->size());
    c->dta[chain.countSlots[1]] = static_cast<double>(girls->size());
    PagePrinter p;
    p.pages = boysGirlsPageCount(static_cast<int>(boys->size()), static_cast<int>(girls->size()));
    p.fill = [boys, girls](int page, bool, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
        fillBoysGirlsPage(*boys, *girls, page, texts, buffer, dta);
    };
    return p;
}

}  // namespace

BoysGirlsResultsScreen::BoysGirlsResultsScreen(EntryScreen& entry)
    : ResultsScreen(q(boysGirlsChain().prefix + "2"), q(boysGirlsChain().caption), q(boysGirlsChain().helpTopic),
                    &entry) {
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

    std::vector<ResultsButton> buttons;
    const std::function<void()> actions[] = {[this] { openPrint(3); }, [this] { openPrint(4); },
                                             [this] { openPrint(5); }, [this] { reject(); }};
    for (size_t i = 0; i < c.resultsButtons.size(); ++i) {
        const ButtonText& b = c.resultsButtons[i];
        buttons.push_back({q(b.name), q(b.caption), keyOf(b.key), actions[i]});
    }
    addButtons(buttons);
    if (!valid)
        showNothingComputed(q(boys.ok ? girls.why : boys.why), "Lbconclusion");
    else if (!results_.t.computed)
        showNotComputed(q(texts_.conclusion), "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"},
                        {q(c.resultsButtons[1].name), q(c.resultsButtons[2].name)});
}

ResultsCopy BoysGirlsResultsScreen::resultsCopy() const {
    const BoysGirlsChain& c = boysGirlsChain();
    ResultsCopy copy;
    QStringList heads;
    for (const auto& h : c.columnHeads) heads << (h == "X" ? QStringLiteral("X̄") : q(h));
    copy.table = {heads,
                  {q(c.groupRows[0]), q(texts_.nBoys), q(texts_.full), q(texts_.meanBoys), q(texts_.sdBoys),
                   (q(texts_.t).trimmed() + " " + q(texts_.marker)).trimmed()},
                  {q(c.groupRows[1]), q(texts_.nGirls), q(texts_.full), q(texts_.meanGirls), q(texts_.sdGirls),
                   QString()}};
    copy.lines = {q(texts_.criticalLine), q(c.noteHeading) + " " + q(texts_.note),
                  q(c.conclusionHeading) + " " + q(texts_.conclusion)};
    return copy;
}

void BoysGirlsResultsScreen::openPrint(int kind) {
    const BoysGirlsChain& c = boysGirlsChain();
    PrintSpec s;
    if (kind == 3) {
        s = printSpecOf(PrintKind::DataTable, c.prefix, 3, c.caption, c.helpTopic, c.tableTemplate, c.tableHeader1);
        s.pages = boysGirlsPages;
    } else if (kind == 4) {
        handOverBoysGirlsFormulas(texts_, context()->dta);
        s = printSpecOf(PrintKind::Formulas, c.prefix, 4, c.caption, c.helpTopic, c.formulasTemplate,
                        c.formulasHeader1);
        applySlots(s, c.formulasSlots);
    } else {
        handOverBoysGirlsSummary(texts_, context()->dta);
        s = printSpecOf(PrintKind::Summary, c.prefix, 5, c.caption, c.helpTopic, c.summaryTemplate,
                        c.summaryHeader1);
        applySlots(s, c.summarySlots);
    }
    PrintScreen screen(s, this);
    openChild(screen);
}

void registerBoysGirlsChain() {
    registerChain(boysGirlsChain().code, [] {
        EntryScreen::openChain(entrySpecOf(boysGirlsChain()), [](EntryScreen& entry) {
            BoysGirlsResultsScreen results(entry);
            entry.openChild(results);
        });
    });
}

}  // namespace quelt::ui
