#pragma once
#include "methods/layer.h"
// The screens of the four reliability chains: test-retest, parallel forms and split-half
// share one results screen over Pearson's r; KR-21 has its own.
#include <QPushButton>

#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "methods/validity_reliability/reliability.h"

namespace quelt::ui {

class EntryScreen;
class lbitem;

// `text` as rich text with `subscript` after its first "r " ("( r      )" becomes
// "( r<sub>tt</sub>      )"), its double blanks kept; a label that shows it.
QString withSubscript(const std::string& text, const std::string& subscript);
lbitem* richLine(const QString& html);

// What the reliability results screens share: coefficient lines, the verdict, the buttons.
class ReliabilityResults : public ResultsScreen {
    Q_OBJECT
public:
    using ResultsScreen::ResultsScreen;

protected:
    // "r<sub>xy</sub>             = 0.85" under its line, when the line is given.
    void addCoefficient(const std::string& line, const std::string& subscript, const QString& value,
                        const QString& name);
    // The verdict under "สรุป" and the buttons; answers the formulas button.
    QPushButton* addVerdictAndButtons(const QString& verdict);
    virtual void openTable() = 0;
    virtual void openFormulas() = 0;
};

class CorrelationResultsScreen : public ReliabilityResults {
    Q_OBJECT
public:
    CorrelationResultsScreen(const CorrelationChain& chain, EntryScreen& entry);
    ResultsCopy resultsCopy() const override;

private:
    void openTable() override;
    void openFormulas() override;

    const CorrelationChain& chain_;
    PearsonResult pearson_;
    SplitHalfResult split_;
    QString r_, wholeR_, verdict_;
};

class Kr21ResultsScreen : public ReliabilityResults {
    Q_OBJECT
public:
    explicit Kr21ResultsScreen(EntryScreen& entry);
    ResultsCopy resultsCopy() const override;

private:
    void openTable() override;
    void openFormulas() override;

    Kr21Result result_;
    QString rtt_, verdict_;
};

std::vector<ChainOpener> reliabilityChains();

}  // namespace quelt::ui
