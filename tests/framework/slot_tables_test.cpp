// Every template's slots against its print screens' slot tables: a slot a template prints
// that its print screen does not fill would print what another screen left there; a slot
// a print screen fills that its template never prints is a stale entry. Chains whose
// print screens have no slot table yet are listed once, below, and printed as pending;
// taking a chain off that list makes the check strict for its templates.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <map>
#include <set>

#include "core/chain.h"
#include "methods/registry.h"
#include "support/further_documents.h"

using namespace quelt;

namespace {

// The templates of the chains not yet described by slot tables: none now. A chain being
// converted lists its templates here until its print screens have their slot tables.
const std::set<QString> kPending = {};

// Every print screen of every registered chain.
std::vector<chain::PrintScreen> describedScreens() {
    std::vector<chain::PrintScreen> out;
    for (const RegisteredChain& c : registeredChains())
        for (chain::PrintScreen& p : c.prints()) out.push_back(std::move(p));
    for (const results::Document& d : test::furtherDocuments())
        for (const results::Action& a : d.furtherPrints) out.push_back(a.print());
    return out;
}

// The templates a print screen prints: its own and its buttons'.
std::set<QString> templatesOf(const chain::PrintScreen& s) {
    std::set<QString> out{QString::fromStdString(s.templateName)};
    for (const chain::PrintButton& b : s.buttons)
        if (!b.templateName.empty()) out.insert(QString::fromStdString(b.templateName));
    return out;
}

// The slots a template reads: printed (\slot{N}) or tested (when="slot N = v").
std::set<int> slotsRead(const QString& text) {
    std::set<int> out;
    static const QRegularExpression printed(QStringLiteral("\\\\slot\\{(\\d+)\\}"));
    static const QRegularExpression tested(QStringLiteral("when=\"slot (\\d+)"));
    for (const QRegularExpression* re : {&printed, &tested})
        for (auto m = re->globalMatch(text); m.hasNext();) out.insert(m.next().captured(1).toInt());
    return out;
}

QString listed(const std::set<int>& numbers) {
    QStringList s;
    for (int n : numbers) s << QString::number(n);
    return s.join(' ');
}

// What is wrong between a print screen and a template it prints that reads `read`. A
// screen that prints several templates from one slot table (the E1/E2 formulas screen,
// a template per pair of buttons) hands the whole table over as it opens: each template
// must read only slots the screen fills, and each slot it fills must be read by one of its
// templates (`allRead`, the union of what they read; by default `read`).
QStringList faultsOf(const chain::PrintScreen& s, const QString& name, const std::set<int>& read,
                     const std::set<int>* allRead = nullptr) {
    if (!allRead) allRead = &read;
    const std::vector<int> filledList = chain::slotsFilled(s);
    const std::set<int> filled(filledList.begin(), filledList.end());
    std::set<int> unfilled, unread;
    for (int n : read)
        if (!filled.count(n)) unfilled.insert(n);
    for (int n : filled)
        if (!allRead->count(n)) unread.insert(n);
    const QString screen = QString::fromStdString(s.objectName) + " (" + name + ")";
    QStringList faults;
    if (!unfilled.empty()) faults << screen + ": prints slots it does not fill: " + listed(unfilled);
    if (!unread.empty())
        faults << screen +
                      (allRead == &read ? ": fills slots its template never reads: "
                                        : ": fills slots none of its templates reads: ") +
                      listed(unread);
    return faults;
}

}  // namespace

class SlotTablesTest : public QObject {
    Q_OBJECT

private slots:
    void everyTemplateReadsWhatItsPrintScreensFill() {
        const QDir dir(QStringLiteral(QUELT_PROGRAM_DIR "/reports"));
        const QStringList files = dir.entryList({"*.qrt"}, QDir::Files, QDir::Name);
        QVERIFY(files.size() > 20);
        std::map<QString, std::vector<chain::PrintScreen>> screens;
        for (const chain::PrintScreen& s : describedScreens())
            for (const QString& t : templatesOf(s)) screens[t].push_back(s);

        std::map<QString, std::set<int>> reads;
        for (const QString& file : files) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            reads[file.chopped(4)] = slotsRead(QString::fromUtf8(f.readAll()));
        }
        // What all the templates of a screen read.
        auto readByAll = [&reads](const chain::PrintScreen& s) {
            std::set<int> all;
            for (const QString& t : templatesOf(s)) all.insert(reads[t].begin(), reads[t].end());
            return all;
        };

        QStringList pending, faults;
        for (const auto& [name, read] : reads) {
            if (kPending.count(name)) {
                pending << name;
                if (screens.count(name)) faults << name + ": has a slot table, take it off the pending list";
                continue;
            }
            if (!screens.count(name)) {
                faults << name + ": no print screen with a slot table prints it";
                continue;
            }
            for (const chain::PrintScreen& s : screens[name]) {
                const std::set<int> all = readByAll(s);
                faults << faultsOf(s, name, read, templatesOf(s).size() > 1 ? &all : nullptr);
            }
        }
        for (const QString& name : kPending)
            if (!pending.contains(name)) faults << name + ": on the pending list but no such template";
        qInfo("templates still without a slot table: %s", qPrintable(pending.join(' ')));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The check finds a slot left unfilled and a stale one; a slot a typed line fills counts.
    void aSlotMissingOrStaleIsFound() {
        const std::set<int> read = slotsRead(QStringLiteral("a \\slot{5} b when=\"slot 6 = 1\": \\slot{30}"));
        QCOMPARE(read, (std::set<int>{5, 6, 30}));
        chain::PrintScreen s;
        s.objectName = "fgr2_5";
        s.fromResults = {{5, "Lbfull1Pre"}, {40, "Lbnote"}};
        s.lines = chain::summaryLines({30}, {0});
        QCOMPARE(faultsOf(s, "re2gr3", read),
                 (QStringList{"fgr2_5 (re2gr3): prints slots it does not fill: 6",
                              "fgr2_5 (re2gr3): fills slots its template never reads: 40"}));
        s.fromResults = {{5, "Lbfull1Pre"}, {6, "Lbfull1Post"}};
        QVERIFY(faultsOf(s, "re2gr3", read).isEmpty());
        // A screen of two templates: a slot only the other template reads is no fault, one
        // neither reads is.
        s.fromResults.push_back({40, "Lbnote"});
        const std::set<int> both{5, 6, 30, 40};
        QVERIFY(faultsOf(s, "re2gr3", read, &both).isEmpty());
        s.fromResults.push_back({41, "Lbt"});
        QCOMPARE(faultsOf(s, "re2gr3", read, &both),
                 QStringList{"fgr2_5 (re2gr3): fills slots none of its templates reads: 41"});
    }
};

QTEST_GUILESS_MAIN(SlotTablesTest)
#include "slot_tables_test.moc"
