/*
 * Turns the scores typed on an entry screen into a results screen. Each constructor checks the
 * score columns, computes only when the check passes, builds the results document, adds the charts
 * and hands it to present(). The correlation screen serves three chains, told apart by the chain
 * it is given; reliabilityChains() pairs the screens with their codes.
 */
#include "methods/validity_reliability/reliability_screens.h"

#include "methods/chains.h"
#include "methods/validity_reliability/charts.h"

namespace quelt::ui {

CorrelationResultsScreen::CorrelationResultsScreen(const CorrelationChain& chain, EntryScreen& entry)
    : ResultsScreen(&entry) {
    const CheckedScores scores = checkedScores(entry, chain.entry.grids.at(0).table, {"one", "two"});
    CorrelationResults results;
    if (scores.ok) results = computeCorrelation(chain, scores.columns[0], scores.columns[1], entry.value("T2"));
    results::Document doc = correlationDocument(chain, results);
    // Refused scores leave `results` at its defaults, and the document built from them is told the
    // reason. `columns` is indexed only after a passed check.
    if (!scores.ok) doc.nothingComputed(scores.why, "Lbverdict");
    doc.charts = correlationCharts(chain, doc, scores.column(0), scores.column(1));
    present(std::move(doc));
}

Kr21ResultsScreen::Kr21ResultsScreen(EntryScreen& entry) : ResultsScreen(&entry) {
    const CheckedScores scores = checkedScores(entry, kr21Chain().entry.grids.at(0).table, {"score"});
    Kr21Result result;
    if (scores.ok) result = computeKr21(scores.columns[0], static_cast<int>(entry.value("T2")));
    results::Document doc = kr21Document(result);
    if (!scores.ok) doc.nothingComputed(scores.why, "Lbverdict");
    doc.charts = kr21Charts(doc, scores.column(0));
    present(std::move(doc));
}

std::vector<ChainOpener> reliabilityChains() {
    std::vector<ChainOpener> out =
        chainOpeners<CorrelationResultsScreen>({&testRetestChain(), &parallelFormsChain(), &splitHalfChain()});
    out.push_back(chainOpener<Kr21ResultsScreen>(kr21Chain().code));
    return out;
}

const ChainScreens registered(&reliabilityChains);

}  // namespace quelt::ui
