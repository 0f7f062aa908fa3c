/*
 * Builds the two screens that follow score entry and joins them. The results screen checks the
 * scores, has them computed into a results document and opens the filing screen on that document.
 * The filing screen takes the unit from it once and from then on works against the database:
 * whatever changes the summary goes through E1E2Summary and is followed by a reload of the grid,
 * so the rows show what is stored. The hooks given to the number field reach the grid, the note,
 * the wait notice and the buttons, so the constructor makes all of these before it loads the
 * field.
 */
#include "methods/e1e2/e1e2_screens.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

#include "core/format.h"
#include "data/settings.h"
#include "framework/context.h"
#include "methods/chains.h"
#include "framework/guarded.h"
#include "framework/platform.h"
#include "framework/print_screens.h"
#include "framework/results_grid.h"
#include "framework/chart_screen.h"
#include "methods/e1e2/charts.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A label that shows its text as it is, right-aligned when it is a value.
lbitem* plainLabel(const QString& text, const QString& name = {}, bool number = false) {
    // Plain text format, so that a "<" or "&" in a caption or value is shown and not read as
    // markup.
    auto* l = new lbitem(text);
    l->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) l->setObjectName(name);
    if (number) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The filing screen opened on its own has no unit to show or file.
results::Document noUnit() {
    // A default result gives the document its usual shape. The reason is then set on it, and the
    // handed cells are blanked so that the mean activity score, E1 and E2 show as empty labels and
    // not as the default result's values.
    results::Document d = e1e2Document(E1E2Result{});
    d.nothingComputed(e1e2SummaryTexts().cannotFile, "Lbconclusion1");
    for (results::Cell& c : d.handed) c.text.clear();
    return d;
}

}  // namespace

E1E2ResultsScreen::E1E2ResultsScreen(EntryScreen& entry) : ResultsScreen(&entry) {
    // Every visible row once, checked; then everything from one pass.
    const CheckedScores scores = checkedScores(entry, e1e2Chain().entry.grids.at(0).table, {"pre", "bet", "pos"});
    E1E2Result r;
    // Set before the scores are used: when the check fails computeE1E2 does not run, and the
    // document is still built with both full scores.
    r.full = entry.value("T2");
    r.fullActivity = entry.value("T3");
    // The columns come in the order asked for above (pre, bet, pos), which is also the member
    // order of E1E2Scores. They are indexed only once the check has passed.
    if (scores.ok)
        r = computeE1E2({scores.columns[0], scores.columns[1], scores.columns[2]}, r.full, r.fullActivity,
                        entry.table("table_t"));
    results::Document doc = e1e2Document(r);
    if (!scores.ok) doc.nothingComputed(scores.why, "Lbconclusion1");
    // Columns 0 and 2 are the pre-test and the post-test; the activity scores are not passed on.
    // The charts must be attached before the document is moved into present().
    doc.charts = chart::prePostCharts(doc, scores.column(0), scores.column(2));
    present(std::move(doc), {{"fe1e2_6", [this] {
                                  E1E2FilingScreen filing(*document(), this);
                                  openChild(filing);
                              }}});
}

// ---- The filing screen ---------------------------------------------------------------

E1E2FilingScreen::E1E2FilingScreen(QWidget* parent) : E1E2FilingScreen(noUnit(), parent) {}

// `unit` may be the temporary made by noUnit(), which is gone once construction ends. Whatever is
// needed later has to be in unit_, and no hook or button action may hold on to the reference.
E1E2FilingScreen::E1E2FilingScreen(const results::Document& unit, QWidget* parent)
    : Screen(parent), entry_(e1e2FilingEntry()), unit_(filedUnit(unit)) {
    setObjectName(q(entry_.objectName));
    setWindowTitle(q(entry_.caption));
    Database& db = context()->db;
    auto* lay = new QVBoxLayout(this);
    auto* heading = new lbtitle(q(entry_.heading));
    heading->setObjectName("Lbitem1");
    lay->addWidget(heading);
    // The values, the fields, the grid and the further buttons in one column, the advice
    // beside it.
    auto* middle = new QHBoxLayout;
    left_ = new QVBoxLayout;
    left_->addWidget(valuesGroup(unit));
    // grid_ is still null while the hooks are written. They reach it through `this` when they are
    // called, so they see the grid made further down.
    DefineHooks hooks;
    hooks.change = [this](const chain::NumberField& f, bool, std::int64_t units) { return setUnits(f, units); };
    hooks.modeChanged = [this](bool defining) { enableForDefining(defining); };
    hooks.left = [this](const chain::NumberField&, bool) {
        grid_->setFocus(Qt::OtherFocusReason);
        grid_->setCurrentIndex(grid_->model()->index(0, 0));
    };
    fields_ = new DefineValues(entry_, db, std::move(hooks));
    left_->addWidget(fields_);
    middle->addLayout(left_, 1);
    lay->addLayout(middle, 1);

    const chain::Grid& g = entry_.grids.at(0);
    // The row-number column goes in front of the columns the entry describes.
    std::vector<chain::Column> columns{chain::numberColumn(g)};
    columns.insert(columns.end(), g.columns.begin(), g.columns.end());
    grid_ = new ResultsGrid(db, g.table, std::move(columns), {}, nullptr, q(g.name));
    grid_->setMinimumHeight(160);  // it scrolls, both ways, beside the advice panel
    grid_->setCurrentIndex(grid_->model()->index(0, 0));
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(grid_);
    left_->addLayout(gridRow, 1);
    grid_->setFocus();

    note_ = new lbitem;
    note_->setObjectName("Lbnote");
    note_->setWordWrap(true);
    note_->hide();
    lay->addWidget(note_);
    wait_ = new WaitNotice;
    lay->addWidget(wait_);
    addButtons(left_, lay);
    fields_->load();

    QWidget* advice = advicePanel();
    middle->addWidget(advice);
    // The grid and the further buttons take the room the panel leaves.
    const int panel = advice->sizeHint().width() + middle->spacing();
    grid_->setWidest(contentRoom() - panel);
    // The rows were first broken in addButtons, before the panel's width was known. Now it is
    // taken off as well: a screen 1366 wide with a panel of 300 leaves 1366 - 120 - 300 = 946.
    breakCommandRows(screenSize().width() - 120 - panel);
}

QWidget* E1E2FilingScreen::valuesGroup(const results::Document& unit) {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    auto shown = [&unit](const char* name) { return q(trimmed(unit.text(name))); };
    // The unit's values, in the results screen's table, and under it the activities.
    auto* values = new QGroupBox(q(words.valuesLabel));
    values->setObjectName("Lbvalues");
    auto* row = new QVBoxLayout(values);
    row->addLayout(valuesTable(e1e2ValuesTable(unit), true));
    auto* side = new QHBoxLayout;
    // Read from the settings, while the other values here come from the document, so it is filled
    // in even when the screen has no unit.
    const std::int64_t fullActivity = Settings(context()->db).integer("e1fullscore2");
    side->addWidget(plainLabel(q(words.activityFull)));
    side->addWidget(plainLabel(QString::number(fullActivity), "Lbfullactivity", true));
    side->addSpacing(18);
    // The overline needs its markup interpreted, so this label is not made by plainLabel, which
    // would show the tags.
    side->addWidget(new lbitem(QStringLiteral("<span style=\"text-decoration: overline\">X</span>")));
    side->addWidget(plainLabel(q(words.activityMean)));
    side->addWidget(plainLabel(shown("Lbmeanactivity"), "Lbmeanactivity", true));
    side->addSpacing(18);
    side->addWidget(plainLabel(q(words.e1)));
    side->addWidget(plainLabel(shown("Lbe1"), "Lbe1", true));
    side->addSpacing(18);
    side->addWidget(plainLabel(q(words.e2)));
    side->addWidget(plainLabel(shown("Lbe2"), "Lbe2", true));
    side->addStretch();
    row->addLayout(side);
    return values;
}

QWidget* E1E2FilingScreen::advicePanel() {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    auto* advice = new QGroupBox(q(words.adviceHeading));
    advice->setObjectName("Lbadvice");
    // One label of fixed lines, a size smaller than the screen's, so that the panel stands
    // beside the values, the field, the grid and the buttons.
    auto* lines = new QVBoxLayout(advice);
    QStringList text;
    for (const std::string& line : words.advice) text << q(line);
    auto* adviceText = plainLabel(text.join('\n'), "Lbadvicetext");
    QFont smaller = adviceText->font();
    // Relies on a font sized in points: 12 becomes 10.2. For a font sized in pixels pointSizeF()
    // returns -1.
    smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
    adviceText->setFont(smaller);
    lines->addWidget(adviceText);
    lines->addStretch();
    return advice;
}

void E1E2FilingScreen::addButtons(QBoxLayout* column, QBoxLayout* screen) {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    // The button is made without a parent; it gets one when a layout already belonging to the
    // screen takes it in.
    auto button = [this](const chain::Button& b) {
        auto* made = new cdprint(q(b.caption));
        made->setObjectName(q(b.name));
        mapKey(keyOf(b.key), made);
        return made;
    };
    const std::pair<const chain::Button*, std::function<void()>> further[] = {
        {&words.file, [this] { fileUnit(); }},
        {&words.zero, [this] { zeroAll(); }},
        {&words.printE1E2, [this] { openPrintout(SummaryPrint::E1E2); }},
        {&words.printCv, [this] { openPrintout(SummaryPrint::Cv); }},
        {&words.chart, [this] { openCharts(*this, e1e2SummaryCharts(E1E2Summary(context()->db).rows())); }}};
    for (const auto& [b, action] : further) {
        cdprint* made = button(*b);
        // `action` is captured by copy because the array it comes from ends with this function,
        // while the connection lasts as long as the button.
        connect(made, &QPushButton::clicked, this, [action] { guarded(action); });
        commands_.push_back(made);
    }
    commandRows_ = new QVBoxLayout;
    column->addLayout(commandRows_);
    breakCommandRows(screenSize().width() - 120);
    end_ = button(entry_.end);
    define_ = button(entry_.define);
    connect(define_, &QPushButton::clicked, this, [this] { guarded([this] { fields_->start(); }); });
    connect(end_, &QPushButton::clicked, this, [this] { accept(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(define_);
    buttons->addStretch();
    buttons->addWidget(end_);
    buttons->addWidget(makeHelpButton(q(entry_.helpTopic), false, this));
    screen->addLayout(buttons);
}

void E1E2FilingScreen::breakCommandRows(int widest) {
    // Only layout items are deleted. A layout does not own its widgets, so the buttons live on in
    // commands_ and are placed again below. Emptying the rows first also keeps their old width out
    // of the measurement of left_.
    while (QLayoutItem* row = commandRows_->takeAt(0)) {
        if (QLayout* l = row->layout())
            while (QLayoutItem* item = l->takeAt(0)) delete item;  // the button stays
        delete row;
    }
    // As wide as the column is anyway; its nested layouts measured afresh.
    const std::function<void(QLayout*)> afresh = [&afresh](QLayout* l) {
        for (int i = 0; i < l->count(); ++i)
            if (QLayout* inner = l->itemAt(i)->layout()) afresh(inner);
        l->invalidate();
    };
    afresh(left_);
    widest = std::max(widest, left_->minimumSize().width());
    QHBoxLayout* commandRow = nullptr;
    int rowWidth = 0;
    for (cdprint* made : commands_) {
        const int w = made->sizeHint().width() + 8;
        // With `widest` 500 and three buttons counting 200 each, the first two fill 400 and the
        // third would make 600, so it starts a second row. A button wider than `widest` still gets
        // a row, since the first one opens a row regardless.
        if (!commandRow || rowWidth + w > widest) {
            if (commandRow) commandRow->addStretch();
            commandRow = new QHBoxLayout;
            commandRows_->addLayout(commandRow);
            rowWidth = 0;
        }
        commandRow->addWidget(made);
        rowWidth += w;
    }
    if (commandRow) commandRow->addStretch();
}

// Finds the button by the object name given in addButtons; an unknown name gives nullptr, which
// the caller must expect.
cdprint* E1E2FilingScreen::command(const std::string& name) const {
    for (cdprint* b : commands_)
        if (b->objectName() == q(name)) return b;
    return nullptr;
}

// While the number of units is being defined, nothing can be filed, zeroed or printed and the
// screen cannot be closed; leaving that mode turns everything back on.
void E1E2FilingScreen::enableForDefining(bool defining) {
    grid_->setEnabled(!defining);
    for (cdprint* b : commands_) b->setEnabled(!defining);
    end_->setEnabled(!defining);
    setClosable(!defining);
}

bool E1E2FilingScreen::setUnits(const chain::NumberField& f, std::int64_t units) {
    // Held in a named variable so that the notice stays up until the function returns, the reload
    // included.
    const WaitNotice::Shown waiting = wait_->shown();
    bool kept = false;
    int recreated = 0;
    guarded([&] {
        // The number and the rows it shows are kept together or not at all.
        WholeWrite change(context()->db);
        Settings(context()->db).set(f.setting, units);
        recreated = E1E2Summary(context()->db).setUnits(static_cast<int>(units));
        change.commit();
        // Reached only after the commit, so a failure in any step before it leaves `kept` false,
        // and that is what the field is told.
        kept = true;
    });
    // Done whether or not the change was kept, so that the grid matches the database either way.
    reload();
    if (kept) showNote(recreated);
    return kept;
}

void E1E2FilingScreen::reload() {
    grid_->reload();
    if (isVisible()) growForGrids();  // more rows: as many shown as there is room for
}

// The text says that %1 entries earlier deleted from the table were made again under their old
// numbers with zero values. When none were, the note is left as it is.
void E1E2FilingScreen::showNote(int recreated) {
    if (recreated <= 0) return;
    note_->setText(
        QStringLiteral("รายการที่ถูกลบออกจากตารางไปแล้ว %1 รายการ ได้สร้างขึ้นใหม่ตามหมายเลขเดิม โดยมีค่าเป็นศูนย์").arg(recreated));
    note_->show();
}

void E1E2FilingScreen::fileUnit() {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    if (!unit_.problem.empty()) {
        showMessage({QMessageBox::Warning, QStringLiteral(" "), q(unit_.problem), QMessageBox::Ok});
        return;
    }
    // Read once, before the question, so the number the user confirms is the number filed into.
    const int record = grid_->pickedRecord();
    const QMessageBox::StandardButton answer =
        showMessage({QMessageBox::Question, QString(), q(words.fileQuestion) + QString::number(record),
                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok) return;
    E1E2Summary(context()->db).file(record, unit_);
    reload();
    // Records count from 1 and rows from 0: record 5 is row 4. This holds as long as the grid
    // lists the records in order without gaps.
    grid_->setCurrentIndex(grid_->model()->index(record - 1, 0));
}

void E1E2FilingScreen::zeroAll() {
    const E1E2SummaryTexts& words = e1e2SummaryTexts();
    const QMessageBox::StandardButton answer =
        showMessage({QMessageBox::Question, q(words.zeroTitle), q(words.zeroQuestion),
                     QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok) return;
    // Zeroing can also make removed rows again; the count returned is what the note reports.
    const int recreated = E1E2Summary(context()->db).zeroAll();
    reload();
    grid_->setCurrentIndex(grid_->model()->index(0, 0));
    showNote(recreated);
}

void E1E2FilingScreen::openPrintout(SummaryPrint which) {
    // A local object, destroyed when openChild returns; unit_ belongs to this screen and is not
    // touched by printing.
    PrintScreen print(e1e2SummaryPrint(which), this);
    openChild(print);
}

std::vector<ChainOpener> e1e2Chains() { return {chainOpener<E1E2ResultsScreen>(e1e2Chain().code)}; }

// Nothing here uses this object by name; constructing it is its purpose. It is given the function
// and not the list, so this line does not itself call e1e2Chain() during static initialisation.
const ChainScreens registered(&e1e2Chains);

}  // namespace quelt::ui
