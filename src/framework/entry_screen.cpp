#include "framework/entry_screen.h"

#include <QApplication>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "data/failure.h"
#include "data/settings.h"
#include "framework/context.h"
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

std::int64_t boxValue(const txtdata* box, bool* ok = nullptr) {
    return box->text().trimmed().toLongLong(ok);
}

QString q(const std::string& s) { return QString::fromStdString(s); }

QString headerOf(const chain::Column& c) { return c.group.empty() ? q(c.header) : q(c.group) + "\n" + q(c.header); }

int digitsOf(std::int64_t v) { return static_cast<int>(std::to_string(v < 0 ? -v : v).size()); }

// The fields of a grid's columns that full-score field `index` bounds.
std::vector<std::string> boundBy(const chain::Grid& grid, int index) {
    std::vector<std::string> fields;
    for (const chain::Column& c : grid.columns)
        if (c.fullScore == index) fields.push_back(c.field);
    return fields;
}

}  // namespace

EntryScreen::EntryScreen(chain::Entry config, QWidget* parent) : Screen(parent), spec_(std::move(config)) {
    setObjectName(q(spec_.objectName));
    setWindowTitle(q(spec_.caption));
    Database& database = contextDb();
    for (const std::string& name : spec_.tables) tables_[name] = std::make_unique<Table>(database, name);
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

std::int64_t EntryScreen::fullScore(int index) const { return boxValue(fullBoxes_[static_cast<size_t>(index)]); }
std::int64_t EntryScreen::count(int index) const { return boxValue(countBoxes_[static_cast<size_t>(index)]); }

void EntryScreen::build() {
    auto* lay = new QVBoxLayout(this);
    auto* heading = new lbtitle(q(spec_.heading));
    heading->setObjectName("Lbitem1");
    lay->addWidget(heading);

    auto* group = new QGroupBox(q(spec_.section));
    group->setObjectName("Lbitem2");
    // Row i holds count field i and full-score field i, label before each.
    auto* fields = new QGridLayout(group);
    auto addField = [&](const chain::NumberField& f, std::vector<txtdata*>& into, bool isCount, int row, int column) {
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
        connect(box, &txtdata::entered, this, [box, slot] {
            guarded([&] { dta()[slot] = static_cast<double>(boxValue(box)); });
        });
        connect(box, &txtdata::left, this, [this, index, isCount] {
            guarded([&] { fieldLeft(isCount, index); });
        });
        fields->addWidget(label, row, column);
        fields->addWidget(box, row, column + 1);
        into.push_back(box);
    };
    // Made row by row, so that Tab goes along a row first.
    for (size_t i = 0; i < std::max(spec_.counts.size(), spec_.fullScores.size()); ++i) {
        if (i < spec_.counts.size()) addField(spec_.counts[i], countBoxes_, true, static_cast<int>(i), 0);
        if (i < spec_.fullScores.size()) addField(spec_.fullScores[i], fullBoxes_, false, static_cast<int>(i), 2);
    }
    fields->setColumnStretch(4, 1);
    // The fields and the grids stand in one column; a screen may put more beside it.
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(group);
    middle->addLayout(left, 1);
    lay->addLayout(middle, 1);
    left_ = left;
    beside_ = middle;

    auto* gridRow = new QHBoxLayout;
    gridRow_ = gridRow;
    auto place = [&](const chain::Grid& g, QWidget* view) {
        if (g.label.empty()) {
            gridRow->addWidget(view);
        } else {
            auto* column = new QVBoxLayout;
            column->addWidget(new lbitem(q(g.label)));
            column->addWidget(view);
            gridRow->addLayout(column);
        }
    };
    for (const chain::Grid& g : spec_.grids) {
        if (g.readOnly) {
            chain::Column number;
            number.field = g.numberField;
            number.header = g.numberHeader;
            std::vector<chain::Column> shownColumns{number};
            shownColumns.insert(shownColumns.end(), g.columns.begin(), g.columns.end());
            auto* view = new ResultsGrid(db(), g.table, std::move(shownColumns), {}, nullptr, q(g.name));
            view->setMinimumHeight(320);
            view->setCurrentIndex(view->model()->index(0, 0));
            place(g, view);
            grids_.push_back(nullptr);
            models_.push_back(nullptr);
            shownGrids_.push_back(view);
            views_.push_back(view);
            continue;
        }
        std::vector<GridColumn> columns;
        columns.push_back({q(g.numberHeader), g.numberField, [] { return std::int64_t{0}; },
                           [] { return std::int64_t{0}; }, 0, true});
        for (const chain::Column& c : g.columns) {
            const int full = c.fullScore;
            const bool bounded = full >= 0 && static_cast<size_t>(full) < spec_.fullScores.size();
            const std::int64_t low = c.low, high = c.high;
            // The top of the range is the full score, read when a cell is checked, or fixed;
            // a cell holds as many digits as that top can have.
            columns.push_back({headerOf(c), c.field, [low] { return low; },
                               [this, bounded, full, high] { return bounded ? fullScore(full) : high; },
                               c.replacement, c.kind == chain::ColumnKind::Decimal,
                               bounded ? spec_.fullScores[static_cast<size_t>(full)].digits
                                       : std::max(digitsOf(low), digitsOf(high))});
        }
        auto* view = new GridView;
        view->setObjectName(q(g.name));
        if (static_cast<size_t>(g.count) < spec_.counts.size())
            view->setRowsSetBy(q(spec_.counts[static_cast<size_t>(g.count)].label).trimmed());
        auto* model = new GridModel(table(g.table), std::move(columns), view);
        view->setGridModel(model);
        view->horizontalHeader()->setMinimumSectionSize(60);
        for (int c = 0; c < model->columnCount(); ++c) {
            // As wide as its header, or as its display positions when the chain gives them.
            const int positions = c == 0 ? 0 : g.columns[static_cast<size_t>(c - 1)].width;
            const int byHeader = view->fontMetrics().horizontalAdvance(model->column(c).header) + 24;
            view->setColumnWidth(
                c, std::max(byHeader, view->fontMetrics().horizontalAdvance(QString(positions + 1, '0')) + 12));
        }
        view->setMinimumHeight(320);
        place(g, view);
        grids_.push_back(view);
        models_.push_back(model);
        shownGrids_.push_back(nullptr);
        views_.push_back(view);
    }
    left->addLayout(gridRow, 1);
    if (!views_.empty()) views_.front()->setFocus();  // ready for typing on opening

    note_ = new lbitem;
    note_->setObjectName("Lbnote");
    note_->setWordWrap(true);
    note_->hide();
    lay->addWidget(note_);

    wait_ = new lbitem(kWait);
    wait_->setObjectName("Lbitem3");
    wait_->hide();
    lay->addWidget(wait_);

    auto* buttons = new QHBoxLayout;
    auto button = [](const chain::Button& b) {
        auto* made = new cdprint(q(b.caption));
        made->setObjectName(q(b.name));
        return made;
    };
    // The further buttons in rows above the others, a new row where one would pass the
    // screen's width.
    QHBoxLayout* commandRow = nullptr;
    int rowWidth = 0;
    const int widest = screenSize().width() - 120;
    for (const chain::Button& b : spec_.commands) {
        cdprint* made = button(b);
        mapKey(keyOf(b.key), made);
        const int w = made->sizeHint().width() + 8;
        if (!commandRow || rowWidth + w > widest) {
            if (commandRow) commandRow->addStretch();
            commandRow = new QHBoxLayout;
            lay->addLayout(commandRow);
            rowWidth = 0;
        }
        commandRow->addWidget(made);
        rowWidth += w;
        commands_.push_back(made);
    }
    if (commandRow) commandRow->addStretch();
    if (!spec_.show.name.empty()) show_ = button(spec_.show);
    end_ = button(spec_.end);
    define_ = button(spec_.define);
    buttons->addWidget(define_);
    buttons->addStretch();
    if (show_) buttons->addWidget(show_);
    buttons->addWidget(end_);
    buttons->addWidget(makeHelpButton(q(spec_.helpTopic), false, this));
    lay->addLayout(buttons);

    if (show_) mapKey(keyOf(spec_.show.key), show_);
    mapKey(keyOf(spec_.end.key), end_);
    mapKey(keyOf(spec_.define.key), define_);
    connect(define_, &QPushButton::clicked, this, [this] { guarded([this] { enterDefineMode(); }); });
    connect(end_, &QPushButton::clicked, this, [this] { guarded([this] { closeChain(); }); });
    if (show_) connect(show_, &QPushButton::clicked, this, [this] {
        guarded([this] {
            for (GridView* g : grids_)
                if (g) g->finishEditing();  // the results count the cell being typed
            if (results_) results_(*this);
            focusGrid();  // back from the results, ready for typing
        });
    });
}

void EntryScreen::load() {
    Settings settings(db());
    for (size_t i = 0; i < spec_.counts.size(); ++i)
        countBoxes_[i]->setText(QString::number(settings.integer(spec_.counts[i].setting)));
    for (size_t i = 0; i < spec_.fullScores.size(); ++i)
        fullBoxes_[i]->setText(QString::number(settings.integer(spec_.fullScores[i].setting)));
    showColumns();
}

void EntryScreen::showColumns() {
    Settings settings(db());
    for (size_t g = 0; g < spec_.grids.size(); ++g)
        for (size_t c = 0; c < spec_.grids[g].columns.size(); ++c) {
            const chain::Column& column = spec_.grids[g].columns[c];
            if (column.shownBy.empty()) continue;
            views_[g]->setColumnHidden(static_cast<int>(c + 1), settings.integer(column.shownBy) < column.shownFrom);
        }
}

void EntryScreen::enterDefineMode() {
    if (defining_) return;
    defining_ = true;
    for (auto* b : countBoxes_) b->setEnabled(true);
    for (auto* b : fullBoxes_) b->setEnabled(true);
    for (auto* g : views_) g->setEnabled(false);
    if (show_) show_->setEnabled(false);
    for (auto* b : commands_) b->setEnabled(false);
    end_->setEnabled(false);
    setClosable(false);
    txtdata* first = countBoxes_.empty() ? (fullBoxes_.empty() ? nullptr : fullBoxes_.front()) : countBoxes_.front();
    if (first) {
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
    }
}

void EntryScreen::endDefineMode() {
    defining_ = false;
    for (auto* b : countBoxes_) b->setEnabled(false);
    for (auto* b : fullBoxes_) b->setEnabled(false);
    for (auto* g : views_) g->setEnabled(true);
    if (show_) show_->setEnabled(true);
    for (auto* b : commands_) b->setEnabled(true);
    end_->setEnabled(true);
    setClosable(true);
}

bool EntryScreen::movingToAnotherField() const {
    // The focus goes from one field of define-values mode to another without a change:
    // the mode goes on, so that F7 can reach any of the fields.
    const QWidget* next = QApplication::focusWidget();
    for (const auto* b : countBoxes_)
        if (b == next) return true;
    for (const auto* b : fullBoxes_)
        if (b == next) return true;
    return false;
}

void EntryScreen::showWait(bool on) {
    wait_->setVisible(on);
    if (on) wait_->repaint();
}

void EntryScreen::fieldLeft(bool isCount, int index) {
    if (!defining_ || leaving_) return;
    leaving_ = true;
    struct Reset { bool& f; ~Reset() { f = false; } } reset{leaving_};
    const size_t i = static_cast<size_t>(index);
    const chain::NumberField& f = isCount ? spec_.counts[i] : spec_.fullScores[i];
    txtdata* box = isCount ? countBoxes_[i] : fullBoxes_[i];
    // Out of range or not a number: back to the value the field had on entry, without a word.
    const std::int64_t stored = static_cast<std::int64_t>(dta().number(f.slot));
    const Entry typed = box->entry(f.low, f.high);
    const std::int64_t v = typed.kind == Entry::Number ? typed.value : stored;
    box->setText(QString::number(v));
    if (v == stored && movingToAnotherField()) return;
    if (v != stored) {
        if (!isCount)
            showMessage({QMessageBox::Warning, QStringLiteral("ปรับคะแนนที่มากกว่าคะแนนเต็ม"),
                         QStringLiteral("รายการที่คะแนน มากกว่า คะแนนเต็ม จะถูกปรับเป็น ศูนย์"), QMessageBox::Ok});
        showWait(true);
        struct Hide { EntryScreen* s; ~Hide() { s->showWait(false); } } hide{this};
        if (applyChange(isCount, index, v)) {
            dta()[f.slot] = static_cast<double>(v);
        } else {
            box->setText(QString::number(stored));  // nothing was kept: show what is stored
        }
    }
    endDefineMode();
    // The grid the field sizes or bounds takes the focus, ready for typing: after a new
    // count on its first row, after a full score on the row it was on.
    for (size_t g = 0; g < spec_.grids.size(); ++g) {
        const chain::Grid& grid = spec_.grids[g];
        if (isCount ? grid.count != index : boundBy(grid, index).empty()) continue;
        views_[g]->setFocus(Qt::OtherFocusReason);
        if (isCount)
            views_[g]->setCurrentIndex(grids_[g] ? grids_[g]->firstEditable(0) : views_[g]->model()->index(0, 0));
        break;
    }
}

void EntryScreen::focusGrid() {
    for (QTableView* g : views_)
        if (g->hasFocus() || g->isAncestorOf(QApplication::focusWidget())) return;
    if (!views_.empty()) views_.front()->setFocus(Qt::OtherFocusReason);
}

bool EntryScreen::applyChange(bool isCount, int index, std::int64_t value) {
    const chain::NumberField& f =
        isCount ? spec_.counts[static_cast<size_t>(index)] : spec_.fullScores[static_cast<size_t>(index)];
    bool kept = false;
    int recreated = 0;
    guarded([&] {
        // The settings field and the table change it causes are kept together or not at all.
        WholeWrite change(db());
        Settings(db()).set(f.setting, value);
        for (const chain::Grid& grid : spec_.grids) {
            if (isCount) {
                if (grid.count != index) continue;
                Table& t = table(grid.table);
                if (grid.keepRows > 0) recreated += t.ensureRows(grid.keepRows, grid.numberField);
                t.resize(static_cast<int>(value), grid.numberField);
            } else {
                const std::vector<std::string> bounded = boundBy(grid, index);
                if (!bounded.empty()) table(grid.table).zeroAbove(value, bounded);
            }
        }
        change.commit();
        kept = true;
    });
    reloadGrids();
    if (kept && recreated > 0) showNote(recreatedNote(recreated));
    return kept;
}

void EntryScreen::reloadGrids() {
    for (GridModel* m : models_)
        if (m) m->reload();
    for (ResultsGrid* g : shownGrids_)
        if (g) g->reload();
    showColumns();
}

void EntryScreen::showNote(const QString& text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

QString recreatedNote(int rows) {
    return QStringLiteral("รายการที่ถูกลบออกจากตารางไปแล้ว %1 รายการ ได้สร้างขึ้นใหม่ตามหมายเลขเดิม โดยมีค่าเป็นศูนย์")
        .arg(rows);
}

int EntryScreen::pickedRecord(int index) const {
    const QModelIndex current = views_[static_cast<size_t>(index)]->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

cdprint* EntryScreen::command(const std::string& name) const {
    for (cdprint* b : commands_)
        if (b->objectName() == q(name)) return b;
    return nullptr;
}

void EntryScreen::closeRequested() { closeChain(); }

void EntryScreen::closeChain() {
    for (GridView* g : grids_)
        if (g) g->finishEditing();
    showWait(true);
    struct Hide { EntryScreen* s; ~Hide() { s->showWait(false); } } hide{this};
    if (spec_.lifecycle.packsOnClose)
        for (const chain::Grid& g : spec_.grids) table(g.table).pack();
    accept();
}

void EntryScreen::openChain(const chain::Entry& config, std::function<void(EntryScreen&)> showResults) {
    EntryScreen screen(config, programWindow());
    screen.setResults(std::move(showResults));
    screen.run();
}

}  // namespace quelt::ui
