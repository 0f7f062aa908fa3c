/*
 * Runs the single-group computation when its results screen is constructed: the entry screen's
 * scores are checked and computed, the results document gets its charts and is presented, and a
 * namespace-scope object registers both chains.
 */
#include "methods/experimental/single_group_screens.h"

#include "methods/chains.h"

namespace quelt::ui {

SingleGroupResultsScreen::SingleGroupResultsScreen(const SingleGroupChain& chain, EntryScreen& entry)
    : ResultsScreen(&entry) {
    // Every visible row once, checked; then t, its critical values and the verdict.
    const CheckedScores scores = checkedScores(entry, chain.entry.grids.at(0).table, {"pre", "pos"});
    // Set before the check so that the document has the full score even when the scores are
    // refused.
    results_.full = entry.value("Txtdata2");
    if (scores.ok)
        results_ =
            computeSingleGroup(chain, scores.columns[0], scores.columns[1], results_.full, entry.table("table_t"));
    results::Document doc = singleGroupDocument(chain, results_);
    if (!scores.ok) doc.nothingComputed(scores.why, "Lbconclusion");
    doc.charts = chart::prePostCharts(doc, scores.column(0), scores.column(1));
    present(std::move(doc));
}

std::vector<ChainOpener> singleGroupChains() {
    return chainOpeners<SingleGroupResultsScreen>({&singleGroupChain(), &attitudeChain()});
}

const ChainScreens registered(&singleGroupChains);

}  // namespace quelt::ui
