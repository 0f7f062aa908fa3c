#include "methods/experimental/single_group_screens.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/errhnd.h"
#include "app/menu.h"
#include "framework/clipboard.h"
#include "framework/controls.h"
#include "framework/entry_screen.h"
#include "framework/format.h"
#include "framework/print_screens.h"
#include "methods/experimental/single_group.h"

namespace quelt::ui {
namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

EntrySpec singleGroupEntrySpec(const SingleGroupChain& c) {
    EntrySpec s;
    s.objectName = q(c.prefix + "1");
    s.caption = q(c.caption);
    s.heading = q(c.heading);
    s.helpTopic = q(c.helpTopic);
    s.tables = {"statistic", "prtemp1", "table_t", c.table};
    s.counts = {{"Txtdata1", "จำนวนนักเรียน", "กำหนดได้ 5-10000 คน", c.countSetting, 5, 10000, 5, 1}};
    s.fullScores = {{"Txtdata2", "คน  คะแนนเต็มก่อนเรียนและหลังเรียน", q(c.fullTooltip), c.fullSetting, 1,
                     c.fullHigh, 4, 2}};
    GridSpec g;
    g.table = c.table;
    g.columns = {{"คะแนนก่อนเรียน", "pre", 0}, {"คะแนนหลังเรียน", "pos", 0}};
    s.grids = {g};
    return s;
}

SingleGroupResults::SingleGroupResults(const SingleGroupChain& chain, EntryScreen& entry)
    : ResultsScreen(q(chain.prefix + "2"), q(chain.caption), q(chain.helpTopic), &entry),
      chain_(chain),
      entry_(entry) {
    ValueArray& dta = context()->dta;

    // Every visible row once, checked; then t, its critical values and the verdict.
    const CheckedScores scores = checkedScores(entry, chain.table, {"pre", "pos"});
    if (scores.ok) {
        result_ = computeDependentT(scores.columns[0], scores.columns[1]);
        critical_ = lookupCritical(entry.table("table_t"), std::max(result_.df, 1), Tail::One);
        marker_ = result_.computed ? decideOneTailed(result_.t, critical_) : std::string();
        conclusion_ = q(result_.computed ? chain.conclusionFor(marker_) : result_.why);
        note_ = q(noteFor(marker_));
        dta[17] = formatTotal(static_cast<double>(result_.sumD));
        dta[18] = formatTotal(static_cast<double>(result_.sumDSq));
    }
    const int full = static_cast<int>(entry.fullScore(0));

    QGridLayout* t = table({"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X", "S.D.", "t"});
    const QString fullText = q(formatNumber(full, 4, 0));
    const QString nText = q(formatNumber(result_.n, 5, 0));
    t->addWidget(caption(QStringLiteral("ก่อนเรียน")), 1, 0);
    t->addWidget(caption(QStringLiteral("หลังเรียน")), 2, 0);
    t->addWidget(value("Lbfull1", fullText, 4), 1, 1);
    t->addWidget(value("Lbfull2", fullText, 4), 2, 1);
    t->addWidget(value("Lbn1", nText, 5), 1, 2);
    t->addWidget(value("Lbn2", nText, 5), 2, 2);
    t->addWidget(value("Lbmean1", q(formatNumber(result_.mean1, 8, 2)), 8), 1, 3);
    t->addWidget(value("Lbmean2", q(formatNumber(result_.mean2, 8, 2)), 8), 2, 3);
    t->addWidget(value("Lbsd1", q(formatNumber(result_.sd1, 8, 2)), 8), 1, 4);
    t->addWidget(value("Lbsd2", q(formatNumber(result_.sd2, 8, 2)), 8), 2, 4);
    t->addWidget(value("Lbt", result_.computed ? q(formatNumber(result_.t, 8, 2)) : QString(), 8), 1, 5);
    t->addWidget(marker(q(marker_), "Lbmarker"), 1, 6);

    body()->addWidget(caption(QStringLiteral("หมายเหตุ")));
    body()->addWidget(sentence(note_, "Lbnote"));
    body()->addWidget(sentence(QStringLiteral("t%1 = %2 และ t%3 = %4")
                                 .arg(q(critical_.label05), q(critical_.text05), q(critical_.label01),
                                      q(critical_.text01)),
                             "Lbcritical"));
    body()->addWidget(caption(QStringLiteral("สรุป")));
    body()->addWidget(sentence(conclusion_, "Lbconclusion"));

    addButtons({
        {"Cd1", QStringLiteral("พิมพ์ตาราง F7"), Qt::Key_F7, [this] { openPrint(3); }},
        {"Cd2", QStringLiteral("พิมพ์ค่าสถิติ F8"), Qt::Key_F8, [this] { openPrint(4); }},
        {"Cd3", QStringLiteral("พิมพ์สรุป F9"), Qt::Key_F9, [this] { openPrint(5); }},
        {"Cd4", QStringLiteral("จบ Esc"), Qt::Key_Escape, [this] { reject(); }},
    });
    if (!scores.ok)
        showNothingComputed(q(scores.why), "Lbconclusion");
    else if (!result_.computed)
        showNotComputed(conclusion_, "Lbconclusion", {"Lbt", "Lbmarker", "Lbnote"}, {"Cd2", "Cd3"});
}

ResultsCopy SingleGroupResults::resultsCopy() const {
    ResultsCopy c;
    c.table = {
        {"ตัวแปร", "คะแนนเต็ม (n)", "จำนวนนักเรียน (N)", "X̄", "S.D.", "t"},
        {"ก่อนเรียน", shown("Lbfull1"), shown("Lbn1"), shown("Lbmean1"), shown("Lbsd1"),
         (shown("Lbt").trimmed() + " " + shown("Lbmarker")).trimmed()},
        {"หลังเรียน", shown("Lbfull2"), shown("Lbn2"), shown("Lbmean2"), shown("Lbsd2"), QString()},
    };
    c.lines = {shown("Lbcritical"), QStringLiteral("หมายเหตุ ") + shown("Lbnote"),
               QStringLiteral("สรุป ") + shown("Lbconclusion")};
    return c;
}

void SingleGroupResults::fillStatisticSlots() {
    ValueArray& dta = context()->dta;
    auto t = [this](const char* name) { return trimmed(shown(name).toStdString()); };
    dta[3] = t("Lbmean1");
    dta[4] = t("Lbmean2");
    dta[5] = t("Lbsd1");
    dta[6] = t("Lbsd2");
    dta[7] = t("Lbt");
    dta[8] = t("Lbn1");
    dta[9] = t("Lbfull1");
    dta[10] = critical_.label05;
    dta[11] = critical_.text05;
    dta[12] = critical_.label01;
    dta[13] = critical_.text01;
}

void SingleGroupResults::openPrint(int kind) {
    PrintSpec s{};
    s.objectName = q(chain_.prefix + std::to_string(kind));
    s.caption = q(chain_.caption);
    s.helpTopic = q(chain_.helpTopic);
    if (kind == 3) {
        s.kind = PrintKind::DataTable;
        s.templateName = "re1gr1";
        s.header1 = q(chain_.tableHeader1);
        s.pages = tablePages(chain_.table, singleGroupLayout(), 14);
    } else if (kind == 4) {
        fillStatisticSlots();
        s.kind = PrintKind::Formulas;
        s.templateName = "re1gr2";
        s.header1 = q(chain_.formulasHeader1);
    } else {
        fillStatisticSlots();
        ValueArray& dta = context()->dta;
        dta[19] = trimmed(marker_);
        dta[20] = note_.toStdString();
        dta[21] = conclusion_.toStdString();
        s.kind = PrintKind::Summary;
        s.templateName = "re1gr3";
        s.header1 = q(chain_.summaryHeader1);
    }
    PrintScreen screen(s, this);
    openChild(screen);
}

void registerSingleGroupChains() {
    for (const SingleGroupChain* c : {&singleGroupChain(), &attitudeChain()}) {
        registerChain(c->code, [c] {
            EntryScreen::openChain(singleGroupEntrySpec(*c), [c](EntryScreen& entry) {
                SingleGroupResults results(*c, entry);
                entry.openChild(results);
            });
        });
    }
}

}  // namespace quelt::ui
