#include "framework/entry_screen.h"

#include <QApplication>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRadioButton>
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

const QString kWait = QStringLiteral("โปรดรอสักครู่ กำลังจัดกระทำกับข้อมูล");

Database& contextDb() {
    Context* c = context();
    if (!c) fail(failno::CannotOpen, "ฐานข้อมูลยังไม่ได้เปิด กรุณาเริ่มโปรแกรมใหม่");
    return c->db;
}

ValueArray& dta() { return context()->dta; }

std::int64_t boxValue(const txtdata* box, bool* ok = nullptr) { return box->text().trimmed().toLongLong(ok); }

QString q(const std::string& s) { return QString::fromStdString(s); }

// The model column of each of a grid's described columns: the number column stands first
// unless a described column names its field.
std::vector<int> modelColumns(const std::vector<chain::Column>& described, const std::string& numberField) {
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
    for (const chain::Column& c : chain::columnsOf(grid, grid.series.most))
        if (c.fullScore == name) fields.push_back(c.field);
    return fields;
}

}  // namespace

EntryScreen::EntryScreen(chain::Entry config, QWidget* parent) : Screen(parent), config_(std::move(config)) {
    setObjectName(q(config_.objectName));
    setWindowTitle(q(config_.caption));
    Database& database = contextDb();
    for (const std::string& name : config_.tables) tables_[name] = std::make_unique<Table>(database, name);
    build();
    load();
}

EntryScreen::~EntryScreen() = default;

Database& EntryScreen::db() { return contextDb(); }

Table& EntryScreen::table(const std::string& name) {
    auto it = tables_.find(name);
    if (it == tables_.end()) {
        tables_[name] = std::make_unique<Table>(db(), name);
        it = tables_.find(name);
    }
    return *it->second;
}

std::int64_t EntryScreen::value(const std::string& name) const {
    const chain::NumberField& f = config_.field(name);
    for (const std::vector<NumberBox>* boxes : {&counts_, &fullScores_})
        for (const NumberBox& b : *boxes)
            if (b.field == &f) return boxValue(b.box);
    return 0;
}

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
    GridView* view = grid.typed;
    GridModel* model = grid.model;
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
        if (c.width <= 0) continue;
        const int each = c.kind == chain::ColumnKind::Text ? view->fontMetrics().averageCharWidth()
                                                           : view->fontMetrics().horizontalAdvance('0');
        const int positions = c.kind == chain::ColumnKind::Text ? (c.width + 1) / 2 : c.width;
        widths[static_cast<size_t>(at[i])] = each * (positions + 1) + 12;
    }
    // A wide grid widens the screen up to what the display has room for; its texts give
    // up width first.
    std::vector<int> texts;
    for (size_t i = 0; i < described.size(); ++i)
        if (described[i].kind == chain::ColumnKind::Text) texts.push_back(at[i]);
    const int chrome = view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth() + 2;
    header->fitWithin(widths, contentRoom() - chrome, texts, textFloor(view->fontMetrics()));
    view->setMinimumWidth(std::min(header->length() + chrome, contentRoom()));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QTableView* EntryScreen::GridState::view() const {
    if (typed) return typed;
    return shown;
}

void EntryScreen::build() {
    auto* lay = new QVBoxLayout(this);
    auto* heading = new lbtitle(q(config_.heading));
    heading->setObjectName("Lbitem1");
    lay->addWidget(heading);
    QWidget* group = buildFields();
    // The fields and the grids stand in one column; a screen may put more beside it.
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(group);
    middle->addLayout(left, 1);
    lay->addLayout(middle, 1);
    left_ = left;
    beside_ = middle;
    left->addLayout(buildGrids(), 1);
    if (!grids_.empty()) grids_.front().view()->setFocus();  // ready for typing on opening

    note_ = new lbitem;
    note_->setObjectName("Lbnote");
    note_->setWordWrap(true);
    note_->hide();
    lay->addWidget(note_);

    wait_ = new lbitem(kWait);
    wait_->setObjectName("Lbitem3");
    wait_->hide();
    lay->addWidget(wait_);
    lay->addLayout(buildButtons());

    if (show_) mapKey(keyOf(config_.show.key), show_);
    mapKey(keyOf(config_.end.key), end_);
    mapKey(keyOf(config_.define.key), define_);
    connect(define_, &QPushButton::clicked, this, [this] { guarded([this] { enterDefineMode(); }); });
    connect(end_, &QPushButton::clicked, this, [this] { guarded([this] { closeChain(); }); });
    if (show_) connect(show_, &QPushButton::clicked, this, [this] { guarded([this] { showResultsScreen(); }); });
}

QWidget* EntryScreen::buildFields() {
    auto* group = new QGroupBox(q(config_.section));
    group->setObjectName("Lbitem2");
    // Row i holds count field i and full-score field i, label before each.
    auto* fields = new QGridLayout(group);
    // Made row by row, so that Tab goes along a row first.
    for (size_t i = 0; i < std::max(config_.counts.size(), config_.fullScores.size()); ++i) {
        if (i < config_.counts.size()) addNumberField(fields, config_.counts[i], true, static_cast<int>(i), 0);
        if (i < config_.fullScores.size()) addNumberField(fields, config_.fullScores[i], false, static_cast<int>(i), 2);
    }
    for (const chain::OptionField& o : config_.options) addOption(fields, o);
    fields->setColumnStretch(5, 1);
    return group;
}

void EntryScreen::addNumberField(QGridLayout* fields, const chain::NumberField& f, bool isCount, int row, int column) {
    std::vector<NumberBox>& into = isCount ? counts_ : fullScores_;
    auto* label = new lbitem(q(f.label));
    auto* box = new txtdata;
    box->setObjectName(q(f.name));
    box->setToolTip(q(f.tooltip));
    box->setWholeNumber(f.digits, false);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(f.digits + 2, '0')) + 12);
    box->setEnabled(false);
    const int index = static_cast<int>(into.size());
    const int slot = f.slot;
    connect(box, &txtdata::entered, this,
            [box, slot] { guarded([&] { dta()[slot] = static_cast<double>(boxValue(box)); }); });
    connect(box, &txtdata::left, this, [this, index, isCount] { guarded([&] { fieldLeft(isCount, index); }); });
    fields->addWidget(label, row, column);
    fields->addWidget(box, row, column + 1);
    into.push_back({&f, box});
}

void EntryScreen::addOption(QGridLayout* fields, const chain::OptionField& o) {
    auto* choices = new QWidget;
    choices->setObjectName(q(o.name));
    auto* row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new lbitem(q(o.label)));
    std::vector<QRadioButton*> buttons;
    for (size_t k = 0; k < o.choices.size(); ++k) {
        auto* b = new QRadioButton(q(o.choices[k].first));
        b->setObjectName(q(o.name) + QString::number(k + 1));
        const std::int64_t value = o.choices[k].second;
        connect(b, &QRadioButton::clicked, this, [this, &o, value] { guarded([&] { optionChosen(o, value); }); });
        row->addWidget(b);
        buttons.push_back(b);
    }
    choices->setEnabled(false);
    size_t after = 0;  // on the row of the count it follows
    while (after < config_.counts.size() && config_.counts[after].name != o.after) ++after;
    fields->addWidget(choices, static_cast<int>(after), 2, 1, 3);
    options_.push_back({choices, std::move(buttons)});
}

QBoxLayout* EntryScreen::buildGrids() {
    auto* gridRow = new QHBoxLayout;
    for (const chain::Grid& g : config_.grids) {
        QTableView* view = g.readOnly ? addShownGrid(g) : addTypedGrid(g);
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

QTableView* EntryScreen::addShownGrid(const chain::Grid& g) {
    std::vector<chain::Column> shownColumns{chain::numberColumn(g)};
    shownColumns.insert(shownColumns.end(), g.columns.begin(), g.columns.end());
    auto* view = new ResultsGrid(db(), g.table, std::move(shownColumns), {}, nullptr, q(g.name));
    view->setMinimumHeight(320);
    view->setCurrentIndex(view->model()->index(0, 0));
    grids_.push_back({&g, nullptr, nullptr, view});
    return view;
}

QTableView* EntryScreen::addTypedGrid(const chain::Grid& g) {
    auto* view = new GridView;
    auto* header = new GroupedHeader(view);
    view->setHorizontalHeader(header);
    view->setObjectName(q(g.name));
    if (!g.count.empty()) view->setRowsSetBy(q(config_.field(g.count).label).trimmed());
    auto* model = new GridModel(table(g.table), gridColumns(g), view);
    view->setGridModel(model);
    grids_.push_back({&g, view, model, nullptr});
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
    // The further buttons in rows under the grids, in the column of the fields.
    for (const chain::Button& b : config_.commands) {
        cdprint* made = button(b);
        mapKey(keyOf(b.key), made);
        commands_.push_back(made);
    }
    commandRows_ = new QVBoxLayout;
    left_->addLayout(commandRows_);
    breakCommandRows(screenSize().width() - 120);
    if (!config_.show.name.empty()) show_ = button(config_.show);
    end_ = button(config_.end);
    define_ = button(config_.define);
    buttons->addWidget(define_);
    addOpenButton(buttons);
    buttons->addStretch();
    if (show_) buttons->addWidget(show_);
    buttons->addWidget(end_);
    buttons->addWidget(makeHelpButton(q(config_.helpTopic), false, this));
    return buttons;
}

void EntryScreen::addOpenButton(QBoxLayout* buttons) {
    const bool typed =
        std::any_of(config_.grids.begin(), config_.grids.end(), [](const chain::Grid& g) { return !g.readOnly; });
    if (!typed) return;
    open_ = new cdprint(QStringLiteral("เปิดไฟล์ข้อมูล F3"));
    open_->setObjectName("Cdopen");
    buttons->addWidget(open_);
    mapKey(Qt::Key_F3, open_);
    auto* ctrlO = new QShortcut(QKeySequence::Open, this);
    connect(ctrlO, &QShortcut::activated, open_, [this] {
        if (open_->isEnabled() && open_->isVisible()) open_->click();
    });
    connect(open_, &QPushButton::clicked, this, [this] { guarded([this] { openDataFile(*this); }); });
}

bool EntryScreen::takeCount(const std::string& name, std::int64_t value) {
    const chain::NumberField& f = config_.field(name);
    int index = 0;
    while (static_cast<size_t>(index) < counts_.size() && counts_[static_cast<size_t>(index)].field != &f) ++index;
    if (static_cast<size_t>(index) == counts_.size()) throw std::logic_error("no count field \"" + name + "\"");
    const NumberBox& field = counts_[static_cast<size_t>(index)];
    dta()[f.slot] = static_cast<double>(boxValue(field.box));
    defining_ = true;
    enableForDefining(true);
    field.box->setText(QString::number(value));
    fieldLeft(true, index);
    return this->value(name) == value;
}

void EntryScreen::showResultsScreen() {
    for (const GridState& g : grids_)
        if (g.typed) g.typed->finishEditing();  // the results count the cell being typed
    if (!passesSumChecks()) return;
    if (results_) results_(*this);
    focusGrid();  // back from the results, ready for typing
}

void EntryScreen::load() {
    Settings settings(db());
    for (const NumberBox& f : counts_) f.box->setText(QString::number(settings.integer(f.field->setting)));
    for (const NumberBox& f : fullScores_) f.box->setText(QString::number(settings.integer(f.field->setting)));
    showColumns();
}

void EntryScreen::showColumns() {
    Settings settings(db());
    for (const GridState& g : grids_) {
        if (!g.typed) continue;  // a read-only grid shows its columns by the setting itself
        const std::vector<chain::Column> described = chain::columnsOf(*g.description, seriesShown(*g.description));
        const std::vector<int> at = modelColumns(described, g.description->numberField);
        bool changed = false;
        for (size_t c = 0; c < described.size(); ++c) {
            const chain::Column& column = described[c];
            if (column.shownBy.empty()) continue;
            g.typed->setColumnHidden(at[c], settings.integer(column.shownBy) != column.shownWhen);
            changed = true;
        }
        if (changed) sizeColumns(g);  // as wide as the columns shown
    }
    for (size_t i = 0; i < config_.options.size(); ++i) {
        const chain::OptionField& o = config_.options[i];
        const std::int64_t v = settings.integer(o.setting);
        size_t chosen = 0;
        for (size_t k = 0; k < o.choices.size(); ++k)
            if (o.choices[k].second == v) chosen = k;
        if (chosen < options_[i].choices.size()) options_[i].choices[chosen]->setChecked(true);
    }
}

void EntryScreen::optionChosen(const chain::OptionField& o, std::int64_t value) {
    if (!defining_) return;
    guarded([&] { Settings(db()).set(o.setting, value); });
    showColumns();
    endDefineMode();
    focusGrid();
}

bool EntryScreen::passesSumChecks() {
    const chain::FieldValues counts = [this](const std::string& name) { return value(name); };
    for (const GridState& g : grids_) {
        const chain::Grid& grid = *g.description;
        if (grid.overText.empty()) continue;
        const int row = chain::firstOverBound(table(grid.table), grid, counts);
        if (row == 0) continue;
        showMessage({QMessageBox::Critical, q(grid.overTitle), q(grid.overText), QMessageBox::Ok});
        g.typed->setFocus(Qt::OtherFocusReason);
        const QModelIndex at = g.typed->currentIndex();
        const int column = at.isValid() ? at.column() : g.typed->firstEditable(row - 1).column();
        g.typed->setCurrentIndex(g.model->index(row - 1, column));
        return false;
    }
    return true;
}

void EntryScreen::enterDefineMode() {
    if (defining_) return;
    defining_ = true;
    enableForDefining(true);
    txtdata* first = counts_.empty() ? (fullScores_.empty() ? nullptr : fullScores_.front().box) : counts_.front().box;
    if (first) {
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
    }
}

void EntryScreen::endDefineMode() {
    defining_ = false;
    enableForDefining(false);
}

void EntryScreen::enableForDefining(bool defining) {
    for (const NumberBox& f : counts_) f.box->setEnabled(defining);
    for (const NumberBox& f : fullScores_) f.box->setEnabled(defining);
    for (const OptionRow& o : options_) o.row->setEnabled(defining);
    for (const GridState& g : grids_) g.view()->setEnabled(!defining);
    if (show_) show_->setEnabled(!defining);
    if (open_) open_->setEnabled(!defining);
    for (auto* b : commands_) b->setEnabled(!defining);
    end_->setEnabled(!defining);
    setClosable(!defining);
}

bool EntryScreen::movingToAnotherField() const {
    // The focus goes from one field of define-values mode to another without a change:
    // the mode goes on, so that F7 can reach any of the fields.
    const QWidget* next = QApplication::focusWidget();
    for (const NumberBox& f : counts_)
        if (f.box == next) return true;
    for (const NumberBox& f : fullScores_)
        if (f.box == next) return true;
    for (const OptionRow& o : options_)
        if (next && o.row->isAncestorOf(next)) return true;
    return false;
}

void EntryScreen::showWait(bool on) {
    wait_->setVisible(on);
    if (on) wait_->repaint();
}

void EntryScreen::fieldLeft(bool isCount, int index) {
    if (!defining_ || leaving_) return;
    leaving_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{leaving_};
    const NumberBox& field = (isCount ? counts_ : fullScores_)[static_cast<size_t>(index)];
    const chain::NumberField& f = *field.field;
    txtdata* box = field.box;
    // Out of range or not a number: back to the value the field had on entry, without a
    // word, and the mode ends. Only a field left unchanged for another keeps the mode.
    const std::int64_t stored = static_cast<std::int64_t>(dta().number(f.slot));
    const Entry typed = box->entry(f.low, f.high);
    const bool taken = typed.kind == Entry::Number;
    const std::int64_t v = taken ? typed.value : stored;
    box->setText(QString::number(v));
    if (taken && v == stored && movingToAnotherField()) return;
    if (v != stored) {
        if (!isCount)
            showMessage({QMessageBox::Warning, QStringLiteral("ปรับคะแนนที่มากกว่าคะแนนเต็ม"),
                         QStringLiteral("รายการที่คะแนน มากกว่า คะแนนเต็ม จะถูกปรับเป็น ศูนย์"), QMessageBox::Ok});
        else if (const chain::SumBound* b = sumBoundOf(config_, f.name))
            showMessage({QMessageBox::Warning, q(b->title), q(b->warning), QMessageBox::Ok});
        showWait(true);
        struct Hide {
            EntryScreen* s;
            ~Hide() { s->showWait(false); }
        } hide{this};
        if (applyChange(isCount, index, v)) {
            dta()[f.slot] = static_cast<double>(v);
        } else {
            box->setText(QString::number(stored));  // nothing was kept: show what is stored
        }
    }
    endDefineMode();
    // The grid the field sizes or bounds takes the focus, ready for typing: after a new
    // count on its first row, after a full score on the row it was on.
    for (const GridState& g : grids_) {
        const chain::Grid& grid = *g.description;
        if (isCount ? grid.count != f.name && grid.series.count != f.name && !boundsSums(grid, f.name)
                    : boundBy(grid, f.name).empty())
            continue;
        g.view()->setFocus(Qt::OtherFocusReason);
        if (isCount && grid.count == f.name)
            g.view()->setCurrentIndex(g.typed ? g.typed->firstEditable(0) : g.view()->model()->index(0, 0));
        break;
    }
}

void EntryScreen::breakCommandRows(int widest) {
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

void EntryScreen::standBeside(QWidget* panel) {
    beside_->addWidget(panel);
    // The grids take the room the panel leaves.
    for (const GridState& g : grids_)
        if (g.shown) g.shown->setWidest(contentRoom() - panel->sizeHint().width() - beside_->spacing());
    breakCommandRows(screenSize().width() - 120 - panel->sizeHint().width() - beside_->spacing());
}

void EntryScreen::focusGrid() {
    for (const GridState& g : grids_)
        if (g.view()->hasFocus() || g.view()->isAncestorOf(QApplication::focusWidget())) return;
    if (!grids_.empty()) grids_.front().view()->setFocus(Qt::OtherFocusReason);
}

bool EntryScreen::applyChange(bool isCount, int index, std::int64_t value) {
    const chain::NumberField& f = *(isCount ? counts_ : fullScores_)[static_cast<size_t>(index)].field;
    bool kept = false;
    int recreated = 0;
    guarded([&] {
        // The settings field and the table change it causes are kept together or not at all.
        WholeWrite change(db());
        Settings(db()).set(f.setting, value);
        for (const chain::Grid& grid : config_.grids) {
            if (isCount) {
                for (const chain::SumBound& b : grid.sumBounds)
                    if (b.count == f.name) table(grid.table).zeroSumAbove(value, b.fields);
                if (grid.count != f.name) continue;
                Table& t = table(grid.table);
                if (grid.keepRows > 0) recreated += t.ensureRows(grid.keepRows, grid.numberField);
                // Rows brought back come with what they hold: a full score or a count set
                // while they were hidden zeroed them too.
                t.resize(static_cast<int>(value), grid.numberField, chain::newRowValues(grid));
            } else {
                const std::vector<std::string> bounded = boundBy(grid, f.name);
                if (!bounded.empty()) table(grid.table).zeroAbove(value, bounded);
            }
        }
        change.commit();
        kept = true;
    });
    for (const GridState& g : grids_) {
        if (g.model && isCount && g.description->series.count == f.name) {
            g.model->setColumns(gridColumns(*g.description));  // the columns follow the count
            sizeColumns(g);
        }
    }
    reloadGrids();
    if (kept && recreated > 0) showNote(recreatedNote(recreated));
    return kept;
}

void EntryScreen::reloadGrids() {
    for (const GridState& g : grids_)
        if (g.model) g.model->reload();
    for (const GridState& g : grids_)
        if (g.shown) g.shown->reload();
    showColumns();
    if (isVisible()) growForGrids();  // more rows: as many shown as there is room for
}

void EntryScreen::showNote(const QString& text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

QString recreatedNote(int rows) {
    return QStringLiteral("รายการที่ถูกลบออกจากตารางไปแล้ว %1 รายการ ได้สร้างขึ้นใหม่ตามหมายเลขเดิม โดยมีค่าเป็นศูนย์").arg(rows);
}

int EntryScreen::pickedRecord(int index) const {
    const QModelIndex current = grids_[static_cast<size_t>(index)].view()->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

cdprint* EntryScreen::command(const std::string& name) const {
    for (cdprint* b : commands_)
        if (b->objectName() == q(name)) return b;
    return nullptr;
}

void EntryScreen::closeRequested() { closeChain(); }

void EntryScreen::closeChain() {
    for (const GridState& g : grids_)
        if (g.typed) g.typed->finishEditing();
    showWait(true);
    struct Hide {
        EntryScreen* s;
        ~Hide() { s->showWait(false); }
    } hide{this};
    if (config_.lifecycle.packsOnClose)
        for (const chain::Grid& g : config_.grids) table(g.table).pack();
    accept();
}

void EntryScreen::openChain(const chain::Entry& config, std::function<void(EntryScreen&)> showResults) {
    EntryScreen screen(config, programWindow());
    screen.setResults(std::move(showResults));
    screen.run();
}

}  // namespace quelt::ui
