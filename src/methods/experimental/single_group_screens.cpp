#include "methods/experimental/single_group_screens.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "framework/context.h"

namespace quelt::ui {
namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

SingleGroupResultsScreen::SingleGroupResultsScreen(const SingleGroupChain& chain, EntryScreen& entry)
    : ResultsScreen(chain.prefix + "2", chain.caption, chain.helpTopic, chain::kResultsTitle, &entry),
      chain_(chain) {
    const auto cols = entry.table(chain.table).readIntegers({"pre", "pos"});
    results_ = computeSingleGroup(chain, cols[0], cols[1], entry.fullScore(0), entry.table("table_t"));
    texts_ = singleGroupTexts(results_);
    handOverSingleGroupSums(results_, context()->dta);

    QGridLayout* t = table({"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X", "S.D.", "t"});
    t->addWidget(label(QStringLiteral("ก่อนเรียน")), 1, 0);
    t->addWidget(label(QStringLiteral("หลังเรียน")), 2, 0);
    t->addWidget(value("Lbfull1", q(texts_.full), 4), 1, 1);
    t->addWidget(value("Lbfull2", q(texts_.full), 4), 2, 1);
    t->addWidget(value("Lbn1", q(texts_.n), 5), 1, 2);
    t->addWidget(value("Lbn2", q(texts_.n), 5), 2, 2);
    t->addWidget(value("Lbmean1", q(texts_.mean1), 8), 1, 3);
    t->addWidget(value("Lbmean2", q(texts_.mean2), 8), 2, 3);
    t->addWidget(value("Lbsd1", q(texts_.sd1), 8), 1, 4);
    t->addWidget(value("Lbsd2", q(texts_.sd2), 8), 2, 4);
    t->addWidget(value("Lbt", q(texts_.t), 8), 1, 5);
    t->addWidget(label(q(texts_.marker), "Lbmarker"), 1, 6);

    body()->addWidget(label(QStringLiteral("หมายเหตุ")));
    body()->addWidget(label(q(texts_.note), "Lbnote"));
    body()->addWidget(label(q(texts_.criticalLine), "Lbcritical"));
    body()->addWidget(label(QStringLiteral("สรุป")));
    body()->addWidget(label(q(texts_.conclusion), "Lbconclusion"));

    using chain::PrintKind;
    ValueArray& dta = context()->dta;
    // Without t there are no formulas or summary to print.
    const bool computed = results_.t.computed;
    addButtons({
        {{"Cd1", "พิมพ์ตาราง F7", "F7"}, [this] { openPrint(singleGroupPrint(chain_, PrintKind::DataTable)); }},
        {{"Cd2", "พิมพ์ค่าสถิติ F8", "F8"},
         [this, &dta] {
             handOverSingleGroupStatistics(texts_, results_.critical, dta);
             openPrint(singleGroupPrint(chain_, PrintKind::Formulas));
         },
         computed},
        {{"Cd3", "พิมพ์สรุป F9", "F9"},
         [this, &dta] {
             handOverSingleGroupSummary(texts_, results_.critical, dta);
             openPrint(singleGroupPrint(chain_, PrintKind::Summary));
         },
         computed},
        {{"Cd4", "จบ Esc", "Esc"}, [this] { reject(); }},
    });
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
