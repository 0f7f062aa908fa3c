/*
 * Checks both groups' scores from the entry screen, computes the comparison and presents it as a
 * document with its chart.
 */
#include "methods/descriptive/boys_girls_screens.h"

#include "methods/chains.h"
#include "methods/descriptive/charts.h"

namespace quelt::ui {

BoysGirlsResultsScreen::BoysGirlsResultsScreen(EntryScreen& entry) : ResultsScreen(&entry) {
    // Both groups' visible rows once, checked; then t, its critical values and the verdict.
    const std::vector<chain::Grid>& grids = boysGirlsChain().entry.grids;
    const CheckedScores boys = checkedScores(entry, grids[0].table, {"score"});
    // The girls are read only once the boys have passed, so a single reason is reported.
    const CheckedScores girls = boys.ok ? checkedScores(entry, grids[1].table, {"score"}) : CheckedScores{};
    const bool valid = boys.ok && girls.ok;
    if (valid)
        results_ = computeBoysGirls(boys.columns[0], girls.columns[0], entry.value("Txtdata2"), entry.table("table_t"));
    // Built after a failed check too, from the untouched results_, to give the reason a place.
    results::Document doc = boysGirlsDocument(results_);
    if (!valid) doc.nothingComputed(boys.ok ? girls.why : boys.why, "Lbconclusion");
    // The chart reads the document, so it comes after nothingComputed.
    doc.charts = boysGirlsCharts(doc);
    present(std::move(doc));
}

std::vector<ChainOpener> boysGirlsChains() { return {chainOpener<BoysGirlsResultsScreen>(boysGirlsChain().code)}; }

const ChainScreens registered(&boysGirlsChains);

}  // namespace quelt::ui
