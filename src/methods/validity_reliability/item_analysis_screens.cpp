#include "methods/validity_reliability/item_analysis_screens.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/context.h"
#include "framework/controls.h"
#include "framework/results_grid.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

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

bool isTest(const ItemAnalysisChain& c) { return &c == &testAnalysisChain(); }

// The item table's columns, holding the texts the analysis shows: numbers first.
std::vector<chain::Column> itemColumns(const ItemAnalysisChain& c) {
    std::vector<chain::Column> out;
    for (const std::string& h : c.itemHeaders) {
        chain::Column col;
        col.field = h;
        col.header = h;
        col.kind = static_cast<int>(out.size()) < c.numberColumns ? chain::ColumnKind::Whole : chain::ColumnKind::Text;
        out.push_back(col);
    }
    return out;
}

}  // namespace

ItemAnalysisResultsScreen::ItemAnalysisResultsScreen(const ItemAnalysisChain& chain, EntryScreen& entry)
    : ResultsScreen(chain.prefix + "2", chain.caption, chain.helpTopic, chain::kResultsTitle, &entry), chain_(chain) {
    std::vector<std::string> fields;
    for (const ScoreRange& r : answerColumns(chain, static_cast<int>(entry.count(1)))) fields.push_back(r.field);
    const CheckedScores scores = checkedScores(entry, chain.table, fields);
    if (scores.ok) {
        if (isTest(chain)) {
            test_ = std::make_shared<const TestAnalysis>(analyseTest(scores.columns));
            shown_ = testShown(*test_);
            handOverTestSummary(*test_, context()->dta);
        } else {
            scale_ = std::make_shared<const ScaleAnalysis>(analyseScale(scores.columns));
            shown_ = scaleShown(*scale_);
            handOverScaleSummary(*scale_, context()->dta);
        }
    } else {
        shown_.verdict = scores.why;
    }

    std::vector<std::vector<Value>> rows;
    for (const auto& r : shown_.rows) rows.emplace_back(r.begin(), r.end());
    auto* view = new ResultsGrid(itemColumns(chain), std::move(rows));
    view->setMinimumHeight(220);
    body()->addWidget(view, 1);
    for (size_t i = 0; i < shown_.notes.size(); ++i)
        body()->addWidget(sentence(q(shown_.notes[i]), QStringLiteral("Lbnote%1").arg(i + 1)));

    body()->addWidget(caption(q(chain.coefficientLine)));
    auto* row = new QHBoxLayout;
    row->addWidget(richLine(withSubscript(chain.coefficientSymbol + " =", chain.coefficientSubscript)));
    auto* coefficient = value(QStringLiteral("Lbcoef"), q(shown_.coefficient), 8);
    coefficient->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(coefficient);
    row->addStretch();
    body()->addLayout(row);
    body()->addWidget(caption(QStringLiteral("สรุป")));
    body()->addWidget(sentence(q(shown_.verdict), QStringLiteral("Lbverdict")));
    addButtons({
        {chain.printItems, [this] { openItems(); }},
        {chain.printSummary, [this] { openSummary(); }},
        {{"Cd3", "จบ Esc", "Esc"}, [this] { reject(); }},
    });
    if (!scores.ok) showNothingComputed(q(shown_.verdict), QStringLiteral("Lbverdict"));
    else if (!shown_.computed)
        showNotComputed(q(shown_.verdict), QStringLiteral("Lbverdict"), {QStringLiteral("Lbcoef")},
                        {q(chain.printSummary.name)});
}

ResultsCopy ItemAnalysisResultsScreen::resultsCopy() const {
    ResultsCopy c;
    QStringList headings;
    for (const std::string& h : chain_.itemHeaders) headings << q(h);
    c.table.push_back(headings);
    for (const auto& r : shown_.rows) {
        QStringList line;
        for (const std::string& v : r) line << q(v);
        c.table.push_back(line);
    }
    for (const std::string& n : shown_.notes) c.lines << q(n);
    if (shown_.computed)
        c.lines << q(chain_.coefficientSymbol + chain_.coefficientSubscript) + " = " + q(shown_.coefficient);
    c.lines << QStringLiteral("สรุป ") + q(shown_.verdict);
    return c;
}

void ItemAnalysisResultsScreen::openItems() {
    if (test_) openPrint(testAnalysisPrint(chain::PrintKind::DataTable, test_));
    if (scale_) openPrint(scaleAnalysisPrint(chain::PrintKind::DataTable, scale_));
}

void ItemAnalysisResultsScreen::openSummary() {
    if (test_) openPrint(testAnalysisPrint(chain::PrintKind::Formulas, test_));
    if (scale_) openPrint(scaleAnalysisPrint(chain::PrintKind::Formulas, scale_));
}

std::vector<ChainOpener> itemAnalysisChains() {
    std::vector<ChainOpener> out;
    for (const ItemAnalysisChain* c : {&testAnalysisChain(), &scaleAnalysisChain()})
        out.push_back(EntryScreen::opener<ItemAnalysisResultsScreen>(c->code, itemAnalysisEntry(*c), c));
    return out;
}

}  // namespace quelt::ui
