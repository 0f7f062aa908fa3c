#include "methods/experimental/two_group_screens.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/context.h"

namespace quelt::ui {
namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TwoGroupResultsScreen::TwoGroupResultsScreen(EntryScreen& entry)
    : ResultsScreen(twoGroupChain().prefix + "2", twoGroupChain().entry.caption, twoGroupChain().entry.helpTopic,
                    twoGroupChain().resultsTitle, &entry) {
    const TwoGroupChain& c = twoGroupChain();
    // Both groups' rows, checked, before anything is computed.
    CheckedScores control = checkedScores(entry, "stat2gr1", {"pre", "pos"});
    const CheckedScores experimental = control.ok ? checkedScores(entry, "stat2gr2", {"pre", "pos"}) : CheckedScores{};
    const bool valid = control.ok && experimental.ok;
    if (valid) {
        results_ = computeTwoGroup({control.columns[0], control.columns[1]},
                                   {experimental.columns[0], experimental.columns[1]}, entry.fullScore(0),
                                   entry.fullScore(1), entry.table("table_t"));
        texts_ = twoGroupTexts(results_);
    }

    QStringList heads;
    for (const auto& h : c.columnHeads) heads << q(h);
    QGridLayout* t = table(heads);
    int row = 1;
    for (int b = 0; b < 2; ++b) {
        const TwoGroupBlockTexts& x = b == 0 ? texts_.pre : texts_.post;
        const QString tag = b == 0 ? "Pre" : "Post";
        t->addWidget(caption(q(c.blocks[static_cast<size_t>(b)])), row++, 0);
        t->addWidget(caption(q(c.groupRows[0])), row, 0);
        t->addWidget(value("Lbn1" + tag, q(x.nControl), 5), row, 1);
        t->addWidget(value("Lbfull1" + tag, q(x.full), 4), row, 2);
        t->addWidget(value("Lbmean1" + tag, q(x.meanControl), 8), row, 3);
        t->addWidget(value("Lbsd1" + tag, q(x.sdControl), 8), row, 4);
        t->addWidget(value("Lbt" + tag, q(x.t), 8), row, 5);
        t->addWidget(marker(q(x.marker), "Lbmarker" + tag), row++, 6);
        t->addWidget(caption(q(c.groupRows[1])), row, 0);
        t->addWidget(value("Lbn2" + tag, q(x.nExperimental), 5), row, 1);
        t->addWidget(value("Lbfull2" + tag, q(x.full), 4), row, 2);
        t->addWidget(value("Lbmean2" + tag, q(x.meanExperimental), 8), row, 3);
        t->addWidget(value("Lbsd2" + tag, q(x.sdExperimental), 8), row++, 4);
    }
    body()->addWidget(sentence(q(texts_.criticalLine), "Lbcritical"));
    body()->addWidget(caption(q(c.noteHeading)));
    body()->addWidget(sentence(q(texts_.note), "Lbnote"));
    body()->addWidget(caption(q(c.conclusionHeading)));
    for (int i = 0; i < 3; ++i)
        body()->addWidget(
            sentence(q(texts_.conclusion[static_cast<size_t>(i)]), QStringLiteral("Lbconclusion%1").arg(i + 1)));

    using chain::PrintKind;
    ValueArray& dta = context()->dta;
    auto formulas = [this, &dta](TwoGroupTest test) {
        handOverTwoGroupFormulas(texts_, test, dta);
        openPrint(twoGroupPrint(PrintKind::Formulas, dta));
    };
    addButtons({
        {c.printTable, [this, &dta] { openPrint(twoGroupPrint(PrintKind::DataTable, dta)); }},
        {c.printPre, [formulas] { formulas(TwoGroupTest::Pre); }},
        {c.printPost, [formulas] { formulas(TwoGroupTest::Post); }},
        {c.printSummary,
         [this, &dta] {
             handOverTwoGroupSummary(texts_, dta);
             openPrint(twoGroupPrint(PrintKind::Summary, dta));
         }},
        {c.end, [this] { reject(); }},
    });
    // A test whose t could not be computed has no formulas to print; the summary needs
    // both. Its conclusion line says why; the core words the note and line 3 likewise.
    if (!valid) {
        showNothingComputed(q(control.ok ? experimental.why : control.why), "Lbconclusion1");
        return;
    }
    const QString summary = q(c.printSummary.name);
    if (!results_.pre.computed)
        showNotComputed(q(texts_.conclusion[0]), "Lbconclusion1", {"LbtPre", "LbmarkerPre"},
                        {q(c.printPre.name), summary});
    if (!results_.post.computed)
        showNotComputed(q(texts_.conclusion[1]), "Lbconclusion2", {"LbtPost", "LbmarkerPost"},
                        {q(c.printPost.name), summary});
}

ResultsCopy TwoGroupResultsScreen::resultsCopy() const {
    const TwoGroupChain& c = twoGroupChain();
    ResultsCopy copy;
    QStringList heads;
    for (const auto& h : c.columnHeads) heads << (h == "X" ? QStringLiteral("X̄") : q(h));
    copy.table.push_back(heads);
    for (int b = 0; b < 2; ++b) {
        const TwoGroupBlockTexts& x = b == 0 ? texts_.pre : texts_.post;
        const QString block = q(c.blocks[static_cast<size_t>(b)]);
        copy.table.push_back({block + " " + q(c.groupRows[0]), q(x.nControl), q(x.full), q(x.meanControl),
                              q(x.sdControl), (q(x.t).trimmed() + " " + q(x.marker)).trimmed()});
        copy.table.push_back({block + " " + q(c.groupRows[1]), q(x.nExperimental), q(x.full), q(x.meanExperimental),
                              q(x.sdExperimental), QString()});
    }
    copy.lines = {q(texts_.criticalLine), q(c.noteHeading) + " " + q(texts_.note), q(c.conclusionHeading)};
    for (const auto& l : texts_.conclusion) copy.lines << q(l);
    return copy;
}

std::vector<ChainOpener> twoGroupChains() {
    return {EntryScreen::opener<TwoGroupResultsScreen>(twoGroupChain().code, twoGroupChain().entry)};
}

}  // namespace quelt::ui
