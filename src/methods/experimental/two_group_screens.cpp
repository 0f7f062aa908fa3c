/*
 * Does all its work in the constructor: check the groups, compute if both pass, build one
 * document, add charts, present it. The object at the end registers the chain's opener.
 */
#include "methods/experimental/two_group_screens.h"

#include "methods/chains.h"
#include "methods/experimental/charts.h"

namespace quelt::ui {

TwoGroupResultsScreen::TwoGroupResultsScreen(EntryScreen& entry) : ResultsScreen(&entry) {
    // Both groups' rows, checked, before anything is computed.
    const CheckedScores control = checkedScores(entry, "stat2gr1", {"pre", "pos"});
    // Skipped once the control group has failed, so the reason shown is then that group's.
    const CheckedScores experimental = control.ok ? checkedScores(entry, "stat2gr2", {"pre", "pos"}) : CheckedScores{};
    if (control.ok && experimental.ok)
        results_ = computeTwoGroup({control.columns[0], control.columns[1]},
                                   {experimental.columns[0], experimental.columns[1]}, entry.value("Txtdata2"),
                                   entry.value("Txtdata4"), entry.table("table_t"));
    // Built even when nothing was computed, from results_ as first initialized.
    results::Document doc = twoGroupDocument(results_);
    if (!control.ok || !experimental.ok)
        doc.nothingComputed(control.ok ? experimental.why : control.why, "Lbconclusion1");
    // Charts read the document, so they come before the move.
    doc.charts = twoGroupCharts(doc);
    present(std::move(doc));
}

std::vector<ChainOpener> twoGroupChains() { return {chainOpener<TwoGroupResultsScreen>(twoGroupChain().code)}; }

const ChainScreens registered(&twoGroupChains);

}  // namespace quelt::ui
