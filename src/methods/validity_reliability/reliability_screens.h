#pragma once
// The screens of the four reliability chains: test-retest, parallel forms and split-half
// share one results screen over Pearson's r; KR-21 has its own.
#include "framework/results_screen.h"
#include "methods/validity_reliability/reliability.h"

namespace quelt::ui {

class EntryScreen;

class CorrelationResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    CorrelationResultsScreen(const CorrelationChain& chain, EntryScreen& entry);
    ResultsCopy resultsCopy() const override;

private:
    void openTable();
    void openFormulas();

    const CorrelationChain& chain_;
    EntryScreen& entry_;
    PearsonResult pearson_;
    SplitHalfResult split_;
    QString r_, wholeR_, verdict_;
};

class Kr21ResultsScreen : public ResultsScreen {
    Q_OBJECT
public:
    explicit Kr21ResultsScreen(EntryScreen& entry);
    ResultsCopy resultsCopy() const override;

private:
    void openTable();
    void openFormulas();

    EntryScreen& entry_;
    Kr21Result result_;
    QString rtt_, verdict_;
};

void registerReliabilityChains();

}  // namespace quelt::ui
