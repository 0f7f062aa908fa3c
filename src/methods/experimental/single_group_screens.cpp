#include "methods/experimental/single_group_screens.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "framework/context.h"

namespace quelt::ui {
namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

SingleGroupResultsScreen::SingleGroupResultsScreen(const SingleGroupChain& chain, EntryScreen& entry)
    : ResultsScreen(chain.prefix + "2", chain.caption, chain.helpTopic, chain::kResultsTitle, &entry), chain_(chain) {
    // Every visible row once, checked; then t, its critical values and the verdict.
    const CheckedScores scores = checkedScores(entry, chain.table, {"pre", "pos"});
    results_.full = entry.fullScore(0);
    if (scores.ok) {
        results_ =
            computeSingleGroup(chain, scores.columns[0], scores.columns[1], results_.full, entry.table("table_t"));
        handOverSingleGroupSums(results_, context()->dta);
    }
    texts_ = singleGroupTexts(results_);

    QGridLayout* t = table({"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X", "S.D.", "t"});
    t->addWidget(caption(QStringLiteral("ก่อนเรียน")), 1, 0);
    t->addWidget(caption(QStringLiteral("หลังเรียน")), 2, 0);
    t->addWidget(value("Lbfull1", q(texts_.full), 4), 1, 1);
    t->addWidget(value("Lbfull2", q(texts_.full), 4), 2, 1);
    t->addWidget(value("Lbn1", q(texts_.n), 5), 1, 2);
    t->addWidget(value("Lbn2", q(texts_.n), 5), 2, 2);
    t->addWidget(value("Lbmean1", q(texts_.mean1), 8), 1, 3);
    t->addWidget(value("Lbmean2", q(texts_.mean2), 8), 2, 3);
    t->addWidget(value("Lbsd1", q(texts_.sd1), 8), 1, 4);
    t->addWidget(value("Lbsd2", q(texts_.sd2), 8), 2, 4);
    t->addWidget(value("Lbt", q(texts_.t), 8), 1, 5);
    t->addWidget(marker(q(texts_.marker), "Lbmarker"), 1, 6);

    body()->addWidget(caption(QStringLiteral("หมายเหตุ")));
    body()->addWidget(sentence(q(texts_.note), "Lbnote"));
    body()->addWidget(sentence(q(texts_.criticalLine), "Lbcritical"));
    body()->addWidget(caption(QStringLiteral("สรุป")));
    body()->addWidget(sentence(q(texts_.conclusion), "Lbconclusion"));

    using chain::PrintKind;
    ValueArray& dta = context()->dta;
    addButtons({
        {{"Cd1", "พิมพ์ตาราง F7", "F7"}, [this] { openPrint(singleGroupPrint(chain_, PrintKind::DataTable)); }},
        {{"Cd2", "พิมพ์ค่าสถิติ F8", "F8"},
         [this, &dta] {
             handOverSingleGroupStatistics(texts_, results_.critical, dta);
             openPrint(singleGroupPrint(chain_, PrintKind::Formulas));
         }},
        {{"Cd3", "พิมพ์สรุป F9", "F9"},
         [this, &dta] {
             handOverSingleGroupSummary(texts_, results_.critical, dta);
             openPrint(singleGroupPrint(chain_, PrintKind::Summary));
         }},
        {{"Cd4", "จบ Esc", "Esc"}, [this] { reject(); }},
    });
    if (!scores.ok) showNothingComputed(q(scores.why), "Lbconclusion");
    else if (!results_.t.computed)
        showNotComputed(q(texts_.conclusion), "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"}, {"Cd2", "Cd3"});
}

ResultsCopy SingleGroupResultsScreen::resultsCopy() const {
    ResultsCopy c;
    c.table = {
        {"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X̄", "S.D.", "t"},
        {"ก่อนเรียน", q(texts_.full), q(texts_.n), q(texts_.mean1), q(texts_.sd1),
         (q(texts_.t).trimmed() + " " + q(texts_.marker)).trimmed()},
        {"หลังเรียน", q(texts_.full), q(texts_.n), q(texts_.mean2), q(texts_.sd2), QString()},
    };
    c.lines = {q(texts_.criticalLine), QStringLiteral("หมายเหตุ ") + q(texts_.note),
               QStringLiteral("สรุป ") + q(texts_.conclusion)};
    return c;
}

std::vector<ChainOpener> singleGroupChains() {
    std::vector<ChainOpener> out;
    for (const SingleGroupChain* c : {&singleGroupChain(), &attitudeChain()})
        out.push_back(EntryScreen::opener<SingleGroupResultsScreen>(c->code, singleGroupEntry(*c), c));
    return out;
}

}  // namespace quelt::ui
