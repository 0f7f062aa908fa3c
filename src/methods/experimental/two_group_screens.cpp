#include "methods/experimental/two_group_screens.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/menu.h"
#include "framework/entry_screen.h"
#include "framework/format.h"
#include "framework/print_screens.h"
#include "methods/chain_config.h"

namespace quelt::ui {

TwoGroupResultsScreen::TwoGroupResultsScreen(EntryScreen& entry)
    : ResultsScreen(q(twoGroupChain().prefix + "2"), q(twoGroupChain().caption), q(twoGroupChain().helpTopic),
                    &entry),
      entry_(entry) {
    const TwoGroupChain& c = twoGroupChain();
    // Both groups' rows, checked, before anything is computed.
    CheckedScores control = checkedScores(entry, "stat2gr1", {"pre", "pos"});
    const CheckedScores experimental = control.ok ? checkedScores(entry, "stat2gr2", {"pre", "pos"}) : CheckedScores{};
    const bool valid = control.ok && experimental.ok;
    if (valid) {
        results_ = computeTwoGroup({control.columns[0], control.columns[1]},
                                   {experimental.columns[0], experimental.columns[1]}, entry.fullScore(0),
                                   entry.fullScore(1), entry.table("table_t"));
        texts_ = twoGroupTexts(results_);
    }

    QStringList heads;
    for (const auto& h : c.columnHeads) heads << q(h);
    QGridLayout* t = table(heads);
    int row = 1;
    for (int b = 0; b < 2; ++b) {
        const TwoGroupBlockTexts& x = b == 0 ? texts_.pre : texts_.post;
        const QString tag = b == 0 ? "Pre" : "Post";
        t->addWidget(caption(q(c.blocks[static_cast<size_t>(b)])), row++, 0);
        t->addWidget(caption(q(c.groupRows[0])), row, 0);
        t->addWidget(value("Lbn1" + tag, q(x.nControl), 5), row, 1);
        t->addWidget(value("Lbfull1" + tag, q(x.full), 4), row, 2);
        t->addWidget(value("Lbmean1" + tag, q(x.meanControl), 8), row, 3);
        t->addWidget(value("Lbsd1" + tag, q(x.sdControl), 8), row, 4);
        t->addWidget(value("Lbt" + tag, q(x.t), 8), row, 5);
        t->addWidget(marker(q(x.marker), "Lbmarker" + tag), row++, 6);
        t->addWidget(caption(q(c.groupRows[1])), row, 0);
        t->addWidget(value("Lbn2" + tag, q(x.nExperimental), 5), row, 1);
        t->addWidget(value("Lbfull2" + tag, q(x.full), 4), row, 2);
        t->addWidget(value("Lbmean2" + tag, q(x.meanExperimental), 8), row, 3);
        t->addWidget(value("Lbsd2" + tag, q(x.sdExperimental), 8), row++, 4);
    }
    body()->addWidget(sentence(q(texts_.criticalLine), "Lbcritical"));
    body()->addWidget(caption(q(c.noteHeading)));
    body()->addWidget(sentence(q(texts_.note), "Lbnote"));
    body()->addWidget(caption(q(c.conclusionHeading)));
    for (int i = 0; i < 3; ++i)
        body()->addWidget(sentence(q(texts_.conclusion[static_cast<size_t>(i)]), QStringLiteral("Lbconclusion%1").arg(i + 1)));

    std::vector<ResultsButton> buttons;
    const std::function<void()> actions[] = {
        [this] { openTable(); }, [this] { openFormulas(TwoGroupTest::Pre); },
        [this] { openFormulas(TwoGroupTest::Post); }, [this] { openSummary(); }, [this] { reject(); }};
    for (size_t i = 0; i < c.resultsButtons.size(); ++i) {
        const ButtonText& b = c.resultsButtons[i];
        buttons.push_back({q(b.name), q(b.caption), keyOf(b.key), actions[i]});
    }
    addButtons(buttons);
    // A test whose t could not be computed has no formulas to print; the summary needs
    // both. Its conclusion line says why; the core words the note and line 3 likewise.
    if (!valid) {
        showNothingComputed(q(control.ok ? experimental.why : control.why), "Lbconclusion1");
        return;
    }
    const QString summary = q(c.resultsButtons[3].name);
    if (!results_.pre.computed)
        showNotComputed(q(texts_.conclusion[0]), "Lbconclusion1", {"LbtPre", "LbmarkerPre"},
                        {q(c.resultsButtons[1].name), summary});
    if (!results_.post.computed)
        showNotComputed(q(texts_.conclusion[1]), "Lbconclusion2", {"LbtPost", "LbmarkerPost"},
                        {q(c.resultsButtons[2].name), summary});
}

ResultsCopy TwoGroupResultsScreen::resultsCopy() const {
    const TwoGroupChain& c = twoGroupChain();
    ResultsCopy copy;
    QStringList heads;
    for (const auto& h : c.columnHeads) heads << (h == "X" ? QStringLiteral("X̄") : q(h));
    copy.table.push_back(heads);
    for (int b = 0; b < 2; ++b) {
        const TwoGroupBlockTexts& x = b == 0 ? texts_.pre : texts_.post;
        const QString block = q(c.blocks[static_cast<size_t>(b)]);
        copy.table.push_back({block + " " + q(c.groupRows[0]), q(x.nControl), q(x.full), q(x.meanControl),
                              q(x.sdControl), (q(x.t).trimmed() + " " + q(x.marker)).trimmed()});
        copy.table.push_back({block + " " + q(c.groupRows[1]), q(x.nExperimental), q(x.full),
                              q(x.meanExperimental), q(x.sdExperimental), QString()});
    }
    copy.lines = {q(texts_.criticalLine), q(c.noteHeading) + " " + q(texts_.note), q(c.conclusionHeading)};
    for (const auto& l : texts_.conclusion) copy.lines << q(l);
    return copy;
}

void TwoGroupResultsScreen::openTable() {
    const TwoGroupChain& c = twoGroupChain();
    PrintSpec s = printSpecOf(PrintKind::DataTable, c.prefix, 3, c.caption, c.helpTopic, c.tableTemplate, {});
    s.groupsLabel = q(c.groupsLabel);
    for (const auto& g : c.printGroups) {
        const std::string table = g.table;
        s.groups.push_back({q(g.label),
                            [table] {
                                Context* ctx = context();
                                const auto cols = Table(ctx->db, table).readIntegers(twoGroupLayout().fields);
                                auto rows = std::make_shared<std::vector<std::vector<std::int64_t>>>();
                                for (size_t r = 0; r < (cols.empty() ? 0 : cols[0].size()); ++r)
                                    rows->push_back({cols[0][r], cols[1][r], cols[2][r]});
                                ctx->dta[twoGroupChain().countSlot] = static_cast<double>(rows->size());
                                PagePrinter p;
                                p.pages = pageCount(static_cast<int>(rows->size()));
                                p.fill = [rows](int page, bool, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
                                    fillTwoGroupPage(*rows, page, texts, buffer, dta);
                                };
                                return p;
                            },
                            q(g.header1)});
    }
    PrintScreen screen(s, this);
    openChild(screen);
}

void TwoGroupResultsScreen::openFormulas(TwoGroupTest test) {
    const TwoGroupChain& c = twoGroupChain();
    ValueArray& dta = context()->dta;
    handOverTwoGroupFormulas(texts_, test, dta);
    PrintSpec s = printSpecOf(PrintKind::Formulas, c.prefix, 4, c.caption, c.helpTopic, c.formulasTemplate,
                              twoGroupFormulasHeader1(dta));
    applySlots(s, c.formulasSlots);
    PrintScreen screen(s, this);
    openChild(screen);
}

void TwoGroupResultsScreen::openSummary() {
    const TwoGroupChain& c = twoGroupChain();
    handOverTwoGroupSummary(texts_, context()->dta);
    PrintSpec s = printSpecOf(PrintKind::Summary, c.prefix, 5, c.caption, c.helpTopic, c.summaryTemplate,
                              c.summaryHeader1);
    applySlots(s, c.summarySlots);
    PrintScreen screen(s, this);
    openChild(screen);
}

void registerTwoGroupChain() {
    registerChain(twoGroupChain().code, [] {
        EntryScreen::openChain(entrySpecOf(twoGroupChain()), [](EntryScreen& entry) {
            TwoGroupResultsScreen results(entry);
            entry.openChild(results);
        });
    });
}

}  // namespace quelt::ui
