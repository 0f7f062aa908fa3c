/*
 * Calls each chain's document function with default-constructed results and gathers the returned
 * documents in one vector, so a caller can loop over them all.
 */
#pragma once
// The results document of every chain that shows the further values, made from the
// results given (empty results: nothing typed yet).
#include <memory>
#include <vector>

#include "core/results.h"
#include "methods/descriptive/boys_girls.h"
#include "methods/e1e2/e1e2.h"
#include "methods/experimental/single_group.h"
#include "methods/experimental/two_group.h"
#include "methods/validity_reliability/item_analysis_chain.h"
#include "methods/validity_reliability/reliability.h"

namespace quelt::test {

inline std::vector<results::Document> furtherDocuments() {
    std::vector<results::Document> out;
    for (const SingleGroupChain* c : {&singleGroupChain(), &attitudeChain()})
        out.push_back(singleGroupDocument(*c, SingleGroupResults{}));
    out.push_back(e1e2Document(E1E2Result{}));
    out.push_back(twoGroupDocument(TwoGroupResults{}));
    out.push_back(boysGirlsDocument(BoysGirlsResults{}));
    // Adds one document per listed chain, so the total is eight plus the length of that list, and
    // positions after this point shift with it.
    for (const CorrelationChain* c : correlationChains()) out.push_back(correlationDocument(*c, CorrelationResults{}));
    out.push_back(kr21Document(Kr21Result{}));
    // The aggregate holds a pointer for either analysis: here the test one is an empty object and
    // the scale one null; the next call swaps them.
    out.push_back(itemAnalysisDocument(testAnalysisChain(), {std::make_shared<TestAnalysis>(), nullptr, {}}));
    out.push_back(itemAnalysisDocument(scaleAnalysisChain(), {nullptr, std::make_shared<ScaleAnalysis>(), {}}));
    return out;
}

}  // namespace quelt::test
