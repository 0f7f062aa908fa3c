/*
 * Builds a data-entry screen from a chain::Entry description: define-values fields on top, grids
 * over database tables below, then the buttons. The hooks given to DefineValues join the parts: a
 * changed count or full score goes to applyChange, which writes the setting and the table changes
 * it causes in one WholeWrite and then reloads the grids. Leaving the mode switches the grids on
 * again before one of them takes the focus. The results open only after the cell being typed is
 * finished and the sum checks pass. grids_ and fields_ point into config_, so its vectors must not
 * change after construction.
 */
#include "framework/entry_screen.h"

#include <QApplication>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "data/failure.h"
#include "data/settings.h"
#include "framework/context.h"
#include "framework/file_import.h"
#include "framework/grouped_header.h"
#include "framework/guarded.h"
#include "framework/platform.h"
#include "framework/results_grid.h"

namespace quelt::ui {
namespace {

Database& contextDb() {
    Context* c = context();
    // A null context ends here with a message to start the program again, before the pointer is
    // used.
    if (!c) fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
    return c->db;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The model column of each of a grid's described columns: the number column stands first
// unless a described column names its field.
std::vector<int> modelColumns(const std::vector<chain::Column>& described, const std::string& numberField) {
    // With described fields a and b, neither the number field, the answer is 1, 2, since the
    // number column takes place 0. If either is the number field, the answer is 0, 1.
    bool placed = false;
    for (const chain::Column& c : described) placed = placed || c.field == numberField;
    std::vector<int> out;
    for (size_t i = 0; i < described.size(); ++i) out.push_back(static_cast<int>(i) + (placed ? 0 : 1));
    return out;
}

// Whether some sum bound of a grid is bounded by count field `name`.
bool boundsSums(const chain::Grid& grid, const std::string& name) {
    for (const chain::SumBound& b : grid.sumBounds)
        if (b.count == name) return true;
    return false;
}

// The first sum bound that count field `name` bounds with a warning, if any.
const chain::SumBound* sumBoundOf(const chain::Entry& entry, const std::string& name) {
    for (const chain::Grid& grid : entry.grids)
        for (const chain::SumBound& b : grid.sumBounds)
            if (b.count == name && !b.warning.empty()) return &b;
    return nullptr;
}

// The fields of a grid's columns that full-score field `name` bounds.
std::vector<std::string> boundBy(const chain::Grid& grid, const std::string& name) {
    std::vector<std::string> fields;
    // Asks for series.most columns and not the count shown now, so that scores in series columns
    // off the screen are held to the full score too.
    for (const chain::Column& c : chain::columnsOf(grid, grid.series.most))
        if (c.fullScore == name) fields.push_back(c.field);
    return fields;
}

}  // namespace

// The tables are made before build, which hands them to the grid models; a grid whose table the
// description does not list gets one as well. load comes after build because build makes the boxes
// it fills.
EntryScreen::EntryScreen(chain::Entry config, QWidget* parent) : Screen(parent), config_(std::move(config)) {
    setObjectName(q(config_.objectName));
    setWindowTitle(q(config_.caption));
    Database& database = contextDb();
    for (const std::string& name : config_.tables) tables_[name] = std::make_unique<Table>(database, name);
    for (const chain::Grid& g : config_.grids)
        if (!tables_.count(g.table)) tables_[g.table] = std::make_unique<Table>(database, g.table);
    build();
    fields_->load();
    showColumns();
}

EntryScreen::~EntryScreen() = default;

Database& EntryScreen::db() { return contextDb(); }

// Makes the table on first use. Each one sits behind a unique_ptr, so a reference given to a grid
// model stays good when more tables are added.
Table& EntryScreen::table(const std::string& name) {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        tables_[name] = std::make_unique<Table>(db(), name);
        it = tables_.find(name);
    }
    return *it->second;
}

// Reads the stored setting and not the box, which may hold a count still being typed. A grid
// without a series answers 0.
std::int64_t EntryScreen::seriesShown(const chain::Grid& g) {
    if (g.series.count.empty()) return 0;
    return Settings(db()).integer(config_.field(g.series.count).setting);
}

int EntryScreen::minimumColumnWidth(const chain::Grid& g) const {
    // A series of many narrow columns may be narrower than a header of its own.
    return g.series.count.empty() ? 60 : std::min(60, fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
}

std::vector<GridColumn> EntryScreen::gridColumns(const chain::Grid& g) {
    const std::vector<chain::Column> described = chain::columnsOf(g, seriesShown(g));
    std::vector<GridColumn> columns;
    const std::vector<int> at = modelColumns(described, g.numberField);
    // A first place of 1 is how modelColumns says that no described column is the number column,
    // so one is put in front here. sizeColumns makes the same test, and both must agree for
    // headings and columns to line up.
    if (at.empty() || at.front() == 1) columns.push_back(numberGridColumn(chain::numberColumn(g)));
    // A full score is read when a cell is checked: the field may have changed since.
    const chain::FieldValues fullScores = [this](const std::string& name) { return value(name); };
    for (const chain::Column& c : described)
        columns.push_back(c.field == g.numberField
                              ? numberGridColumn(c)
                              : gridColumn(c, fullScores, c.fullScore.empty() ? 0 : config_.field(c.fullScore).digits));
    return columns;
}

void EntryScreen::sizeColumns(const GridState& grid) {
    const chain::Grid& g = *grid.description;
    GridView* view = grid.view;
    GridModel* model = grid.model;
    // The cast holds because addGrid gives each view a GroupedHeader before it enters grids_.
    auto* header = static_cast<GroupedHeader*>(view->horizontalHeader());
    const std::vector<chain::Column> described = chain::columnsOf(g, seriesShown(g));
    const std::vector<int> at = modelColumns(described, g.numberField);
    QStringList groups;
    if (at.empty() || at.front() == 1) groups << QString();
    for (const chain::Column& c : described) groups << q(c.group);
    header->setGroups(groups);
    header->setMinimumSectionSize(minimumColumnWidth(g));
    // As wide as its header, or as its display positions when the chain gives them; a
    // text column shows half its positions (the rest while it is edited).
    std::vector<int> widths(static_cast<size_t>(model->columnCount()), 0);
    for (size_t i = 0; i < described.size(); ++i) {
        const chain::Column& c = described[i];
        // A width left at 0 means the column is as wide as its header.
        if (c.width <= 0) continue;
        const int each = c.kind == chain::ColumnKind::Text ? view->fontMetrics().averageCharWidth()
                                                           : view->fontMetrics().horizontalAdvance('0');
        const int positions = c.kind == chain::ColumnKind::Text ? (c.width + 1) / 2 : c.width;
        // One position more than asked, plus 12 pixels: a number column of width 3 with 8-pixel
        // digits gets 8 * 4 + 12 = 44. A text column of width 30 counts as 15 positions, so 16
        // average characters plus 12.
        widths[static_cast<size_t>(at[i])] = each * (positions + 1) + 12;
    }
    // A wide grid widens the screen up to what the display has room for; its texts give
    // up width first.
    std::vector<int> texts;
    for (size_t i = 0; i < described.size(); ++i)
        if (described[i].kind == chain::ColumnKind::Text) texts.push_back(at[i]);
    // What the view needs beside its columns: the scroll bar, the frame on both sides and 2 pixels
    // to spare. It is taken off the room the columns may fill and added back for the width of the
    // view.
    const int chrome = view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth() + 2;
    header->fitWithin(widths, contentRoom() - chrome, texts, textFloor(view->fontMetrics()));
    view->setMinimumWidth(std::min(header->length() + chrome, contentRoom()));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void EntryScreen::build() {
    auto* lay = new QVBoxLayout(this);
    auto* heading = new lbtitle(q(config_.heading));
    heading->setObjectName("Lbitem1");
    lay->addWidget(heading);
    // The hooks run only once define-values mode has started, so they may use the grids, notice
    // and buttons that are made further down.
    DefineHooks hooks;
    hooks.change = [this](const chain::NumberField& f, bool isCount, std::int64_t v) {
        return applyChange(f, isCount, v);
    };
    hooks.modeChanged = [this](bool defining) { enableForDefining(defining); };
    hooks.left = [this](const chain::NumberField& f, bool isCount) { fieldLeft(f, isCount); };
    hooks.optionWritten = [this] {
        showColumns();
        focusGrid();
    };
    fields_ = new DefineValues(config_, db(), std::move(hooks));
    lay->addWidget(fields_);
    lay->addLayout(buildGrids(), 1);
    if (!grids_.empty()) grids_.front().view->setFocus();  // ready for typing on opening

    wait_ = new WaitNotice;
    lay->addWidget(wait_);
    lay->addLayout(buildButtons());

    mapKey(keyOf(config_.show.key), show_);
    mapKey(keyOf(config_.end.key), end_);
    mapKey(keyOf(config_.define.key), define_);
    connect(define_, &QPushButton::clicked, this, [this] { guarded([this] { fields_->start(); }); });
    connect(end_, &QPushButton::clicked, this, [this] { guarded([this] { closeChain(); }); });
    connect(show_, &QPushButton::clicked, this, [this] { guarded([this] { showResultsScreen(); }); });
}

QBoxLayout* EntryScreen::buildGrids() {
    auto* gridRow = new QHBoxLayout;
    for (const chain::Grid& g : config_.grids) {
        QTableView* view = addGrid(g);
        if (g.label.empty()) {
            gridRow->addWidget(view);
        } else {
            auto* column = new QVBoxLayout;
            column->addWidget(new lbitem(q(g.label)));
            column->addWidget(view);
            gridRow->addLayout(column);
        }
    }
    return gridRow;
}

QTableView* EntryScreen::addGrid(const chain::Grid& g) {
    auto* view = new GridView;
    auto* header = new GroupedHeader(view);
    view->setHorizontalHeader(header);
    view->setObjectName(q(g.name));
    if (!g.count.empty()) view->setRowsSetBy(q(config_.field(g.count).label).trimmed());
    auto* model = new GridModel(table(g.table), gridColumns(g), view);
    view->setGridModel(model);
    // Entered in the list before sizing, since sizeColumns works from the GridState. The pointer
    // is to an element of config_.grids, which buildGrids walks by reference, not to a copy.
    grids_.push_back({&g, view, model});
    sizeColumns(grids_.back());
    view->setMinimumHeight(320);
    return view;
}

QBoxLayout* EntryScreen::buildButtons() {
    auto* buttons = new QHBoxLayout;
    auto button = [](const chain::Button& b) {
        auto* made = new cdprint(q(b.caption));
        made->setObjectName(q(b.name));
        return made;
    };
    show_ = button(config_.show);
    end_ = button(config_.end);
    define_ = button(config_.define);
    buttons->addWidget(define_);
    addOpenButton(buttons);
    buttons->addStretch();
    buttons->addWidget(show_);
    buttons->addWidget(end_);
    buttons->addWidget(makeHelpButton(q(config_.helpTopic), false, this));
    return buttons;
}

void EntryScreen::addOpenButton(QBoxLayout* buttons) {
    open_ = new cdprint(QStringLiteral("เปิดไฟล์ข้อมูล F3"));
    open_->setObjectName("Cdopen");
    buttons->addWidget(open_);
    mapKey(Qt::Key_F3, open_);
    auto* ctrlO = new QShortcut(QKeySequence::Open, this);
    connect(ctrlO, &QShortcut::activated, open_, [this] {
        // The shortcut belongs to the screen and not to the button, so it can fire while
        // define-values mode has the button off.
        if (open_->isEnabled() && open_->isVisible()) open_->click();
    });
    connect(open_, &QPushButton::clicked, this, [this] { guarded([this] { openDataFile(*this); }); });
}

void EntryScreen::showResultsScreen() {
    for (const GridState& g : grids_) g.view->finishEditing();  // the results count the cell being typed
    // Must come before the sum checks too, as they read the tables and not the cell editors.
    if (!passesSumChecks()) return;
    if (results_) results_(*this);
    focusGrid();  // back from the results, ready for typing
}

void EntryScreen::showColumns() {
    Settings settings(db());
    for (const GridState& g : grids_) {
        const std::vector<chain::Column> described = chain::columnsOf(*g.description, seriesShown(*g.description));
        const std::vector<int> at = modelColumns(described, g.description->numberField);
        // Says that the grid has a column shown by a setting, not that one was just hidden or
        // shown. Hidden columns keep their place in the model, so the places in at stay right.
        bool changed = false;
        for (size_t c = 0; c < described.size(); ++c) {
            const chain::Column& column = described[c];
            if (column.shownBy.empty()) continue;
            g.view->setColumnHidden(at[c], settings.integer(column.shownBy) != column.shownWhen);
            changed = true;
        }
        if (changed) sizeColumns(g);  // as wide as the columns shown
    }
}

bool EntryScreen::passesSumChecks() {
    const chain::FieldValues counts = [this](const std::string& name) { return value(name); };
    for (const GridState& g : grids_) {
        const chain::Grid& grid = *g.description;
        if (grid.overText.empty()) continue;
        // Rows are counted from 1 here and 0 means that none is over; the model counts from 0, so
        // row 3 is model row 2. The bounds come from the count boxes through value.
        const int row = chain::firstOverBound(table(grid.table), grid, counts);
        if (row == 0) continue;
        showMessage({QMessageBox::Critical, q(grid.overTitle), q(grid.overText), QMessageBox::Ok});
        g.view->setFocus(Qt::OtherFocusReason);
        const QModelIndex at = g.view->currentIndex();
        // Stays in the column the user was in, if there is one.
        const int column = at.isValid() ? at.column() : g.view->firstEditable(row - 1).column();
        g.view->setCurrentIndex(g.model->index(row - 1, column));
        return false;
    }
    return true;
}

// While a value is being defined the screen can be neither closed nor left for the results or a
// data file. The mode's end turns all of this on again before fieldLeft or focusGrid moves the
// focus.
void EntryScreen::enableForDefining(bool defining) {
    for (const GridState& g : grids_) g.view->setEnabled(!defining);
    show_->setEnabled(!defining);
    open_->setEnabled(!defining);
    end_->setEnabled(!defining);
    setClosable(!defining);
}

void EntryScreen::fieldLeft(const chain::NumberField& f, bool isCount) {
    // The grid the field sizes or bounds takes the focus, ready for typing: after a new
    // count on its first row, after a full score on the row it was on.
    for (const GridState& g : grids_) {
        const chain::Grid& grid = *g.description;
        // A count concerns a grid if it sets its rows, its series columns or a sum bound; a full
        // score, if it bounds one of its columns. Only the first such grid takes the focus.
        if (isCount ? grid.count != f.name && grid.series.count != f.name && !boundsSums(grid, f.name)
                    : boundBy(grid, f.name).empty())
            continue;
        g.view->setFocus(Qt::OtherFocusReason);
        if (isCount && grid.count == f.name) g.view->setCurrentIndex(g.view->firstEditable(0));
        break;
    }
}

void EntryScreen::focusGrid() {
    // A cell editor is a child of the view, so a cell being typed counts as focus in the grid and
    // is left alone.
    for (const GridState& g : grids_)
        if (g.view->hasFocus() || g.view->isAncestorOf(QApplication::focusWidget())) return;
    if (!grids_.empty()) grids_.front().view->setFocus(Qt::OtherFocusReason);
}

// Called by DefineValues with a value already judged in range; the answer decides whether the box
// keeps it. The warnings only inform: they offer Ok alone, and the write follows in any case.
bool EntryScreen::applyChange(const chain::NumberField& f, bool isCount, std::int64_t value) {
    if (!isCount)
        showMessage({QMessageBox::Warning, QStringLiteral("ปรับคะแนนที่มากกว่าคะแนนเต็ม"),
                     QStringLiteral("รายการที่คะแนน มากกว่า คะแนนเต็ม จะถูกปรับเป็น ศูนย์"), QMessageBox::Ok});
    else if (const chain::SumBound* b = sumBoundOf(config_, f.name))
        showMessage({QMessageBox::Warning, q(b->title), q(b->warning), QMessageBox::Ok});
    const WaitNotice::Shown waiting = wait_->shown();
    // Turns true only after commit, so a write that fails on the way answers false and the box
    // goes back to the stored value.
    bool kept = false;
    guarded([&] {
        // The settings field and the table change it causes are kept together or not at all.
        WholeWrite change(db());
        Settings(db()).set(f.setting, value);
        for (const chain::Grid& grid : config_.grids) {
            if (isCount) {
                for (const chain::SumBound& b : grid.sumBounds)
                    if (b.count == f.name) table(grid.table).zeroSumAbove(value, b.fields);
                // Rows brought back come with what they hold: a full score or a count set
                // while they were hidden zeroed them too.
                if (grid.count == f.name)
                    table(grid.table).resize(static_cast<int>(value), grid.numberField, chain::newRowValues(grid));
            } else {
                // With the full score lowered from 20 to 10, a score of 15 in a bounded column
                // becomes 0, as the warning above said.
                const std::vector<std::string> bounded = boundBy(grid, f.name);
                if (!bounded.empty()) table(grid.table).zeroAbove(value, bounded);
            }
        }
        change.commit();
        kept = true;
    });
    for (const GridState& g : grids_) {
        if (isCount && g.description->series.count == f.name) {
            // gridColumns reads the series count from the settings, so this has to follow the
            // write. The model gets its columns before sizeColumns, which takes its number of
            // widths from the model.
            g.model->setColumns(gridColumns(*g.description));  // the columns follow the count
            sizeColumns(g);
        }
    }
    // Done whether or not the change was kept, so that the grids show what the tables hold.
    reloadGrids();
    return kept;
}

void EntryScreen::reloadGrids() {
    for (const GridState& g : grids_) g.model->reload();
    showColumns();
    if (isVisible()) growForGrids();  // more rows: as many shown as there is room for
}

// Takes the same way out as the end button, so closing the window also finishes the cell being
// typed and packs the tables.
void EntryScreen::closeRequested() { closeChain(); }

void EntryScreen::closeChain() {
    // The cell being typed has to reach its table before the table is packed, and accept comes
    // last because it ends the screen.
    for (const GridState& g : grids_) g.view->finishEditing();
    const WaitNotice::Shown waiting = wait_->shown();
    for (const chain::Grid& g : config_.grids) table(g.table).pack();
    accept();
}

// The screen copies the description and lives only as long as run() lasts. showResults is set
// before run, since the results button calls it; without one, that button only makes the checks
// and returns to the grid.
void EntryScreen::openChain(const chain::Entry& config, std::function<void(EntryScreen&)> showResults) {
    EntryScreen screen(config, programWindow());
    screen.setResults(std::move(showResults));
    screen.run();
}

}  // namespace quelt::ui
