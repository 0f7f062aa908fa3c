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
    results_ = openIocResults(entry.table("iocioa"), Settings(ctx->db).integer("niocioa"), ctx->dta);
    grid_ = new ResultsGrid(ctx->db, "iocioa", c.resultColumns);
    grid_->setMinimumHeight(300);
    body()->addWidget(grid_, 1);
    panel_ = new PrintPanel(c.print, this);
    body()->addWidget(panel_);
    addButtons({
        {c.resultsButtons[0], [this] { panel_->preview(this); }},
        {c.resultsButtons[1],
         [this] {
             if (panel_->printAll(this)) accept();
         }},
        {c.resultsButtons[2], [this] { reject(); }},
    });
}

ResultsCopy IocResultsScreen::resultsCopy() const { return grid_->copy(); }

std::vector<ChainOpener> iocChains() {
    return {EntryScreen::opener<IocResultsScreen>(iocChain().code, iocChain().entry)};
}

}  // namespace quelt::ui
