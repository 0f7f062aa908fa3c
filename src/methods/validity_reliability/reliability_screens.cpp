#include "methods/validity_reliability/reliability_screens.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "app/context.h"
#include "app/menu.h"
#include "framework/entry_screen.h"
#include "framework/print_screens.h"
#include "methods/chain_config.h"

namespace quelt::ui {
namespace {

template <class Chain>
EntrySpec reliabilityEntry(const Chain& c, std::vector<ScoreColumn> columns) {
    const ReliabilityTexts& t = reliabilityTexts();
    EntrySpec s;
    s.objectName = q(c.prefix + "1");
    s.caption = q(c.caption);
    s.heading = q(c.heading);
    s.helpTopic = q(c.helpTopic);
    s.tables = {"statistic", "prtemp1", c.table};
    s.counts = {{"T1", q(t.countLabel), q(t.countTooltip), c.countSetting, kReliabilityStudentsLow,
                 kReliabilityStudentsHigh, 5, 1}};
    s.fullScores = {{"T2", q(t.fullLabel), q(t.fullTooltip), c.fullSetting, kReliabilityFullLow,
                     kReliabilityFullHigh, 4, 2}};
    GridSpec g;
    g.table = c.table;
    g.numberHeader = q(t.numberColumn);
    g.columns = std::move(columns);
    s.grids = {g};
    return s;
}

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

// The rows of a table, read when its print screen opens.
template <class Fill>
PageSource rowsPages(const std::string& table, std::vector<std::string> fields, int perPage, int countSlot, Fill fill) {
    return [table, fields, perPage, countSlot, fill] {
        Context* c = context();
        const auto cols = Table(c->db, table).readIntegers(fields);
        auto rows = std::make_shared<ScoreRows>(cols.empty() ? 0 : cols[0].size());
        for (size_t r = 0; r < rows->size(); ++r)
            for (const auto& col : cols) (*rows)[r].push_back(col[r]);
        c->dta[countSlot] = static_cast<double>(rows->size());
        PagePrinter p;
        p.pages = pageCount(static_cast<int>(rows->size()), perPage);
        p.fill = [rows, fill](int page, bool all, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
            fill(*rows, page, all, texts, buffer, dta);
        };
        return p;
    };
}

}  // namespace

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
        {"Cd1", q(t.printTableButton), Qt::Key_F8, [this] { openTable(); }},
        {"Cd2", q(t.printFormulasButton), Qt::Key_F9, [this] { openFormulas(); }},
        {"Cd3", QStringLiteral("จบ Esc"), Qt::Key_Escape, [this] { reject(); }},
    });
    return made[1];
}

// ---- test-retest, parallel forms, split-half ----------------------------------------

CorrelationResultsScreen::CorrelationResultsScreen(const CorrelationChain& chain, EntryScreen& entry)
    : ReliabilityResults(q(chain.prefix + "2"), q(chain.caption), q(chain.helpTopic), &entry),
      chain_(chain),
      entry_(entry) {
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
    if (!scores.ok)
        showNothingComputed(verdict_, "Lbverdict");
    else if (split && !split_.computed)
        showNotComputed(verdict_, "Lbverdict", {"Lbrtt"}, {"Cd2"});
}

ResultsCopy CorrelationResultsScreen::resultsCopy() const {
    ResultsCopy c;
    c.table = {{QStringLiteral("ค่าสถิติ"), QStringLiteral("ค่า")},
               {QStringLiteral("r") + q(chain_.subscript), r_}};
    if (!wholeR_.isEmpty()) c.table.push_back({QStringLiteral("r") + q(chain_.wholeSubscript), wholeR_});
    c.lines = {q(reliabilityTexts().conclusionCaption) + " " + verdict_};
    return c;
}

void CorrelationResultsScreen::openTable() {
    const CorrelationChain* chain = &chain_;
    PrintSpec s = printSpecOf(PrintKind::DataTable, chain_.prefix, 3, chain_.caption, chain_.helpTopic,
                            chain_.tableTemplate, chain_.tableHeader1, chain_.tableHeader2);
    s.pages = rowsPages(chain_.table, chain_.fields, chain_.perPage, correlation_slot::Rows,
                        [chain](const ScoreRows& rows, int page, bool all, const PageTexts& texts,
                                PrintBuffer& buffer, ValueArray& dta) {
                            fillCorrelationPage(*chain, rows, page, all ? PageRun::PrintAll : PageRun::Preview,
                                                texts, buffer, dta);
                        });
    PrintScreen screen(s, this);
    openChild(screen);
}

void CorrelationResultsScreen::openFormulas() {
    ValueArray& dta = context()->dta;
    handOverCorrelationConclusion(chain_, r_.toStdString(), verdict_.toStdString(), wholeR_.toStdString(), dta);
    PrintSpec s = printSpecOf(PrintKind::Formulas, chain_.prefix, 4, chain_.caption, chain_.helpTopic,
                            chain_.formulasTemplate, chain_.formulasHeader1, chain_.formulasHeader2);
    s.header1Slot = correlation_slot::FormulasHeader1;
    s.header2Slot = correlation_slot::FormulasHeader2;
    s.hasFooter = false;
    if (chain_.methodCodeOnFormulas)
        s.fixedSlots = {{correlation_slot::MethodCode, Slot{static_cast<double>(chain_.methodCode)}}};
    PrintScreen screen(s, this);
    openChild(screen);
}

// ---- KR-21 --------------------------------------------------------------------------

Kr21ResultsScreen::Kr21ResultsScreen(EntryScreen& entry)
    : ReliabilityResults(q(kr21Chain().prefix + "2"), q(kr21Chain().caption), q(kr21Chain().helpTopic), &entry),
      entry_(entry) {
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
    if (!scores.ok)
        showNothingComputed(verdict_, "Lbverdict");
    else if (!result_.computed)
        showNotComputed(verdict_, "Lbverdict", {"Lbrtt"}, {"Cd2"});
}

ResultsCopy Kr21ResultsScreen::resultsCopy() const {
    ResultsCopy c;
    c.table = {{QStringLiteral("ค่าสถิติ"), QStringLiteral("ค่า")}, {QStringLiteral("rtt"), rtt_}};
    c.lines = {q(reliabilityTexts().conclusionCaption) + " " + verdict_};
    return c;
}

void Kr21ResultsScreen::openTable() {
    const Kr21Chain& c = kr21Chain();
    PrintSpec s = printSpecOf(PrintKind::DataTable, c.prefix, 3, c.caption, c.helpTopic, c.tableTemplate,
                            c.tableHeader1, c.tableHeader2);
    s.pages = rowsPages(c.table, c.fields, c.perPage, kr21_slot::Rows,
                        [](const ScoreRows& rows, int page, bool, const PageTexts& texts, PrintBuffer& buffer,
                           ValueArray& dta) { fillKr21Page(rows, page, texts, buffer, dta); });
    PrintScreen screen(s, this);
    openChild(screen);
}

void Kr21ResultsScreen::openFormulas() {
    const Kr21Chain& c = kr21Chain();
    handOverKr21Conclusion(rtt_.toStdString(), verdict_.toStdString(), context()->dta);
    PrintSpec s = printSpecOf(PrintKind::Formulas, c.prefix, 4, c.caption, c.helpTopic, c.formulasTemplate,
                            c.formulasHeader1, c.formulasHeader2);
    s.header1Slot = kr21_slot::FormulasHeader1;
    s.header2Slot = kr21_slot::FormulasHeader2;
    s.hasFooter = false;
    PrintScreen screen(s, this);
    openChild(screen);
}

void registerReliabilityChains() {
    for (const CorrelationChain* c : correlationChains()) {
        registerChain(c->code, [c] {
            EntryScreen::openChain(reliabilityEntry(*c, {{q(c->column1), "one", 0}, {q(c->column2), "two", 0}}),
                                   [c](EntryScreen& entry) {
                                       CorrelationResultsScreen results(*c, entry);
                                       entry.openChild(results);
                                   });
        });
    }
    registerChain(kr21Chain().code, [] {
        EntryScreen::openChain(reliabilityEntry(kr21Chain(), {{q(kr21Chain().column), "score", 0}}),
                               [](EntryScreen& entry) {
                                   Kr21ResultsScreen results(entry);
                                   entry.openChild(results);
                               });
    });
}

}  // namespace quelt::ui
