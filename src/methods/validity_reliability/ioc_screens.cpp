/*
 * Opens the IOC and IOA results screen, computing from the entry screen's table before the
 * document is built, and registers it under the chain's code.
 */
#include "methods/validity_reliability/ioc_screens.h"

#include "methods/chains.h"

#include "data/settings.h"
#include "methods/validity_reliability/charts.h"
#include "framework/context.h"

namespace quelt::ui {

IocResultsScreen::IocResultsScreen(EntryScreen& entry) : ResultsScreen(&entry) {
    Context* ctx = context();
    results_ =
        std::make_shared<const IocResults>(openIocResults(entry.table("iocioa"), Settings(ctx->db).integer("niocioa")));
    // The document's print functions share results_, so it must be filled first.
    results::Document doc = iocDocument(results_);
    doc.charts = iocCharts(*results_);
    present(std::move(doc));
}

std::vector<ChainOpener> iocChains() { return {chainOpener<IocResultsScreen>(iocChain().code)}; }

const ChainScreens registered(&iocChains);

}  // namespace quelt::ui
