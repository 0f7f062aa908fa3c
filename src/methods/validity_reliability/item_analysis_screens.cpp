/*
 * Turns the answers typed on the entry screen into an item-analysis results screen: the answer
 * columns are checked, analysed if they pass, and laid out as a document with charts. One screen
 * class serves two chain configurations.
 */
#include "methods/validity_reliability/item_analysis_screens.h"

#include "methods/chains.h"
#include "methods/validity_reliability/charts.h"

namespace quelt::ui {

ItemAnalysisResultsScreen::ItemAnalysisResultsScreen(const ItemAnalysisChain& chain, EntryScreen& entry)
    : ResultsScreen(&entry) {
    std::vector<std::string> fields;
    for (const ScoreRange& r :
         answerColumns(chain, static_cast<int>(entry.value(chain.entry.grids.at(0).series.count))))
        fields.push_back(r.field);
    const CheckedScores scores = checkedScores(entry, chain.entry.grids.at(0).table, fields);
    ItemAnalysisResults results;
    if (scores.ok) results = analyseItems(chain, scores.columns);
    results::Document doc = itemAnalysisDocument(chain, results);
    // The document was built from default results here, so the reason for the failed check goes
    // with it.
    if (!scores.ok) doc.nothingComputed(scores.why, "Lbverdict");
    doc.charts = itemAnalysisCharts(results);
    present(std::move(doc));
}

std::vector<ChainOpener> itemAnalysisChains() {
    return chainOpeners<ItemAnalysisResultsScreen>({&testAnalysisChain(), &scaleAnalysisChain()});
}

const ChainScreens registered(&itemAnalysisChains);

}  // namespace quelt::ui
