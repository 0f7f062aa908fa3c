#include "methods/validity_reliability/reliability_screens.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "framework/context.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// "( r      )" with its subscript in the gap, and "r             =" likewise.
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

}  // namespace

void ReliabilityResults::addCoefficient(const std::string& line, const std::string& subscript, const QString& value,
                                        const QString& name) {
    if (!line.empty()) body()->addWidget(richLine(withSubscript(line, subscript)));
    auto* r = richLine(withSubscript(reliabilityTexts().valuePrefix, subscript) + " " + value.toHtmlEscaped());
    r->setObjectName(name);
    body()->addWidget(r);
}

QPushButton* ReliabilityResults::addVerdictAndButtons(const QString& verdict) {
    const ReliabilityTexts& t = reliabilityTexts();
    body()->addWidget(label(q(t.conclusionCaption)));
    body()->addWidget(label(verdict, "Lbverdict"));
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
    const auto cols = entry.table(chain.table).readIntegers({"one", "two"});
    const bool split = !chain.wholeResultLine.empty();
    if (split) {
        split_ = computeSplitHalf(cols[0], cols[1]);
        pearson_ = split_.half;
        wholeR_ = q(coefficientText(split_.rtt));
        verdict_ = q(chain.verdicts->text(split_.band));
    } else {
        pearson_ = computePearson(cols[0], cols[1]);
        verdict_ = q(chain.verdicts->textFor(pearson_.r));
    }
    r_ = q(coefficientText(pearson_.r));
    handOverCorrelationCounts(pearson_, entry.fullScore(0), context()->dta);

    addCoefficient(chain.resultLine, chain.subscript, r_, "Lbr");
    if (split) addCoefficient(chain.wholeResultLine, chain.wholeSubscript, wholeR_, "Lbrtt");
    QPushButton* formulas = addVerdictAndButtons(verdict_);
    if (split) formulas->setEnabled(split_.computed);
}

ResultsCopy CorrelationResultsScreen::resultsCopy() const {
    ResultsCopy c;
    c.table = {{QStringLiteral("ค่าสถิติ"), QStringLiteral("ค่า")},
               {QStringLiteral("r") + q(chain_.subscript), r_}};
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
    result_ = computeKr21(entry.table(c.table).readIntegers({"score"})[0], entry.fullScore(0));
    rtt_ = q(coefficientText(result_.rtt));
    verdict_ = q(c.verdicts->text(result_.band));
    handOverKr21Results(result_, context()->dta);

    body()->addWidget(label(q(c.resultLine)));
    addCoefficient({}, c.subscript, rtt_, "Lbrtt");
    QPushButton* formulas = addVerdictAndButtons(verdict_);
    formulas->setEnabled(result_.computed);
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
