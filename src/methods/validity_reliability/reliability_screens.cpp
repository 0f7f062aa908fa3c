#include "methods/validity_reliability/reliability_screens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/context.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString withSubscript(const std::string& text, const std::string& subscript) {
    QString html = q(text).toHtmlEscaped();
    const int at = html.indexOf(QStringLiteral("r "));
    if (at >= 0) html.insert(at + 1, QStringLiteral("<sub>%1</sub>").arg(q(subscript).toHtmlEscaped()));
    html.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    return html;
}

lbitem* richLine(const QString& html) {
    auto* l = new lbitem;
    l->setTextFormat(Qt::RichText);
    l->setText(html);
    return l;
}

void ReliabilityResults::addCoefficient(const std::string& line, const std::string& subscript, const QString& value,
                                        const QString& name) {
    if (!line.empty()) body()->addWidget(richLine(withSubscript(line, subscript)));
    auto* row = new QHBoxLayout;
    row->addWidget(richLine(withSubscript(reliabilityTexts().valuePrefix, subscript)));
    auto* shown = this->value(name, value, 8);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(shown);
    row->addStretch();
    body()->addLayout(row);
}

QPushButton* ReliabilityResults::addVerdictAndButtons(const QString& verdict) {
    const ReliabilityTexts& t = reliabilityTexts();
    body()->addWidget(caption(q(t.conclusionCaption)));
    body()->addWidget(sentence(verdict, "Lbverdict"));
    const auto made = addButtons({
        {{"Cd1", t.printTableButton, "F8"}, [this] { openTable(); }},
        {{"Cd2", t.printFormulasButton, "F9"}, [this] { openFormulas(); }},
        {{"Cd3", "จบ Esc", "Esc"}, [this] { reject(); }},
    });
    return made[1];
}

// ---- test-retest, parallel forms, split-half ----------------------------------------

CorrelationResultsScreen::CorrelationResultsScreen(const CorrelationChain& chain, EntryScreen& entry)
    : ReliabilityResults(chain.prefix + "2", chain.caption, chain.helpTopic, reliabilityTexts().resultsTitle, &entry),
      chain_(chain) {
    const CheckedScores scores = checkedScores(entry, chain.table, {"one", "two"});
    const bool split = !chain.wholeResultLine.empty();
    if (scores.ok) {
        if (split) {
            split_ = computeSplitHalf(scores.columns[0], scores.columns[1]);
            pearson_ = split_.half;
            wholeR_ = split_.computed ? q(coefficientText(split_.rtt)) : QString();
            verdict_ = q(split_.computed ? chain.verdicts->text(split_.band) : split_.why);
        } else {
            pearson_ = computePearson(scores.columns[0], scores.columns[1]);
            verdict_ = q(chain.verdicts->textFor(pearson_.r));
        }
        r_ = q(coefficientText(pearson_.r));
        handOverCorrelationCounts(pearson_, entry.fullScore(0), context()->dta);
    } else {
        verdict_ = q(scores.why);
    }

    addCoefficient(chain.resultLine, chain.subscript, r_, "Lbr");
    if (split) addCoefficient(chain.wholeResultLine, chain.wholeSubscript, wholeR_, "Lbrtt");
    addVerdictAndButtons(verdict_);
    if (!scores.ok) showNothingComputed(verdict_, "Lbverdict");
    else if (split && !split_.computed) showNotComputed(verdict_, "Lbverdict", {"Lbrtt"}, {"Cd2"});
}

ResultsCopy CorrelationResultsScreen::resultsCopy() const {
    ResultsCopy c;
    c.table = {{QStringLiteral("ค่าสถิติ"), QStringLiteral("ค่า")}, {QStringLiteral("r") + q(chain_.subscript), r_}};
    if (!wholeR_.isEmpty()) c.table.push_back({QStringLiteral("r") + q(chain_.wholeSubscript), wholeR_});
    c.lines = {q(reliabilityTexts().conclusionCaption) + " " + verdict_};
    return c;
}

void CorrelationResultsScreen::openTable() { openPrint(correlationPrint(chain_, chain::PrintKind::DataTable)); }

void CorrelationResultsScreen::openFormulas() {
    handOverCorrelationConclusion(chain_, r_.toStdString(), verdict_.toStdString(), wholeR_.toStdString(),
                                  context()->dta);
    openPrint(correlationPrint(chain_, chain::PrintKind::Formulas));
}

// ---- KR-21 --------------------------------------------------------------------------

Kr21ResultsScreen::Kr21ResultsScreen(EntryScreen& entry)
    : ReliabilityResults(kr21Chain().prefix + "2", kr21Chain().caption, kr21Chain().helpTopic,
                         reliabilityTexts().resultsTitle, &entry) {
    const Kr21Chain& c = kr21Chain();
    const CheckedScores scores = checkedScores(entry, c.table, {"score"});
    if (scores.ok) {
        result_ = computeKr21(scores.columns[0], static_cast<int>(entry.fullScore(0)));
        rtt_ = result_.computed ? q(coefficientText(result_.rtt)) : QString();
        verdict_ = q(result_.computed ? c.verdicts->text(result_.band) : result_.why);
        handOverKr21Results(result_, context()->dta);
    } else {
        verdict_ = q(scores.why);
    }

    body()->addWidget(caption(q(c.resultLine)));
    addCoefficient({}, c.subscript, rtt_, "Lbrtt");
    addVerdictAndButtons(verdict_);
    if (!scores.ok) showNothingComputed(verdict_, "Lbverdict");
    else if (!result_.computed) showNotComputed(verdict_, "Lbverdict", {"Lbrtt"}, {"Cd2"});
}

ResultsCopy Kr21ResultsScreen::resultsCopy() const {
    ResultsCopy c;
    c.table = {{QStringLiteral("ค่าสถิติ"), QStringLiteral("ค่า")}, {QStringLiteral("rtt"), rtt_}};
    c.lines = {q(reliabilityTexts().conclusionCaption) + " " + verdict_};
    return c;
}

void Kr21ResultsScreen::openTable() { openPrint(kr21Print(chain::PrintKind::DataTable)); }

void Kr21ResultsScreen::openFormulas() {
    handOverKr21Conclusion(rtt_.toStdString(), verdict_.toStdString(), context()->dta);
    openPrint(kr21Print(chain::PrintKind::Formulas));
}

std::vector<ChainOpener> reliabilityChains() {
    std::vector<ChainOpener> out;
    for (const CorrelationChain* c : correlationChains())
        out.push_back(EntryScreen::opener<CorrelationResultsScreen>(c->code, correlationEntry(*c), c));
    out.push_back(EntryScreen::opener<Kr21ResultsScreen>(kr21Chain().code, kr21Entry()));
    return out;
}

}  // namespace quelt::ui
