#include "methods/validity_reliability/ioc_screens.h"

#include <QVBoxLayout>

#include "data/settings.h"
#include "framework/context.h"
#include "framework/print_screens.h"
#include "framework/results_grid.h"

namespace quelt::ui {

IocResultsScreen::IocResultsScreen(EntryScreen& entry)
    : ResultsScreen(iocChain().resultsScreen, iocChain().entry.caption, iocChain().entry.helpTopic,
                    chain::kResultsTitle, &entry) {
    const IocChain& c = iocChain();
    Context* ctx = context();
    results_ = std::make_shared<const IocResults>(
        openIocResults(entry.table("iocioa"), Settings(ctx->db).integer("niocioa"), ctx->dta));
    // Nothing computed: the ratings as stored, without results that would be those of
    // an earlier opening.
    std::vector<chain::Column> columns = c.resultColumns;
    if (!results_->ok)
        std::erase_if(columns, [](const chain::Column& col) {
            for (const char* f : {"meanioc", "meanioa", "sdioa", "srup"})
                if (col.field == f) return true;
            return false;
        });
    grid_ = new ResultsGrid(ctx->db, "iocioa", columns);
    grid_->setMinimumHeight(300);
    body()->addWidget(grid_, 1);
    if (!results_->ok) body()->addWidget(sentence({}, QStringLiteral("Lbverdict")));
    panel_ = new PrintPanel(iocPrint(results_), this);
    body()->addWidget(panel_);
    addButtons({
        {c.resultsButtons[0], [this] { panel_->preview(this); }},
        {c.resultsButtons[1],
         [this] {
             if (panel_->printAll(this)) accept();
         }},
        {c.resultsButtons[2], [this] { reject(); }},
    });
    if (!results_->ok) showNothingComputed(QString::fromStdString(results_->why), QStringLiteral("Lbverdict"));
}

ResultsCopy IocResultsScreen::resultsCopy() const { return grid_->copy(); }

std::vector<ChainOpener> iocChains() {
    return {EntryScreen::opener<IocResultsScreen>(iocChain().code, iocChain().entry)};
}

}  // namespace quelt::ui
