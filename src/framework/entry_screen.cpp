#include "framework/entry_screen.h"

#include <QApplication>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/errhnd.h"
#include "app/mainwindow.h"
#include "app/platform.h"
#include "data/failure.h"
#include "data/settings.h"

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

}  // namespace

EntryScreen::EntryScreen(EntrySpec config, QWidget* parent) : Screen(parent), spec_(std::move(config)) {
    setObjectName(spec_.objectName);
    setWindowTitle(spec_.caption);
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
    auto* heading = new lbtitle(spec_.heading);
    heading->setObjectName("Lbitem1");
    lay->addWidget(heading);

    auto* group = new QGroupBox(QStringLiteral("กำหนดข้อมูล"));
    group->setObjectName("Lbitem2");
    // Row i holds count field i and full-score field i, label before each.
    auto* fields = new QGridLayout(group);
    auto addField = [&](const NumberField& f, std::vector<txtdata*>& into, bool isCount, int row, int column) {
        auto* label = new lbitem(f.label);
        auto* box = new txtdata;
        box->setObjectName(f.name);
        box->setToolTip(f.tooltip);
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
    lay->addWidget(group);

    auto* gridRow = new QHBoxLayout;
    for (const GridSpec& g : spec_.grids) {
        std::vector<GridColumn> columns;
        columns.push_back({g.numberHeader, g.numberField, [] { return std::int64_t{0}; },
                           [] { return std::int64_t{0}; }, 0, true});
        for (const ScoreColumn& c : g.columns) {
            const int full = c.fullScore;
            // A score holds as many digits as its full score can have.
            columns.push_back({c.header, c.field, [] { return std::int64_t{0}; },
                               [this, full] { return fullScore(full); }, 0, false,
                               static_cast<size_t>(full) < spec_.fullScores.size()
                                   ? spec_.fullScores[static_cast<size_t>(full)].digits
                                   : 4});
        }
        auto* view = new GridView;
        view->setObjectName(g.name);
        if (static_cast<size_t>(g.count) < spec_.counts.size())
            view->setRowsSetBy(spec_.counts[static_cast<size_t>(g.count)].label.trimmed());
        auto* model = new GridModel(table(g.table), std::move(columns), view);
        view->setGridModel(model);
        view->horizontalHeader()->setMinimumSectionSize(60);
        for (int c = 0; c < model->columnCount(); ++c)
            view->setColumnWidth(c, view->fontMetrics().horizontalAdvance(model->column(c).header) + 24);
        view->setMinimumHeight(320);
        if (g.label.isEmpty()) {
            gridRow->addWidget(view);
        } else {
            auto* column = new QVBoxLayout;
            column->addWidget(new lbitem(g.label));
            column->addWidget(view);
            gridRow->addLayout(column);
        }
        grids_.push_back(view);
        models_.push_back(model);
    }
    lay->addLayout(gridRow, 1);
    if (!grids_.empty()) grids_.front()->setFocus();  // ready for typing on opening

    wait_ = new lbitem(kWait);
    wait_->setObjectName("Lbitem3");
    wait_->hide();
    lay->addWidget(wait_);

    auto* buttons = new QHBoxLayout;
    show_ = new cdprint(QStringLiteral("แสดง / พิมพ์ ค่าสถิติ F4"));
    show_->setObjectName("Cd1");
    end_ = new cdprint(QStringLiteral("จบ Esc"));
    end_->setObjectName("Cd2");
    define_ = new cdprint(QStringLiteral("กำหนดค่า F7"));
    define_->setObjectName("Cd3");
    buttons->addWidget(define_);
    buttons->addStretch();
    buttons->addWidget(show_);
    buttons->addWidget(end_);
    buttons->addWidget(makeHelpButton(spec_.helpTopic, false, this));
    lay->addLayout(buttons);

    mapKey(Qt::Key_F4, show_);
    mapKey(Qt::Key_Escape, end_);
    mapKey(Qt::Key_F7, define_);
    connect(define_, &QPushButton::clicked, this, [this] { guarded([this] { enterDefineMode(); }); });
    connect(end_, &QPushButton::clicked, this, [this] { guarded([this] { closeChain(); }); });
    connect(show_, &QPushButton::clicked, this, [this] {
        guarded([this] {
            for (GridView* g : grids_) g->finishEditing();  // the results count the cell being typed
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
}

void EntryScreen::enterDefineMode() {
    if (defining_) return;
    defining_ = true;
    for (auto* b : countBoxes_) b->setEnabled(true);
    for (auto* b : fullBoxes_) b->setEnabled(true);
    for (auto* g : grids_) g->setEnabled(false);
    show_->setEnabled(false);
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
    for (auto* g : grids_) g->setEnabled(true);
    show_->setEnabled(true);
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
    const NumberField& f = isCount ? spec_.counts[i] : spec_.fullScores[i];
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
        const GridSpec& grid = spec_.grids[g];
        const bool bounded = std::any_of(grid.columns.begin(), grid.columns.end(),
                                         [index](const ScoreColumn& c) { return c.fullScore == index; });
        if (isCount ? grid.count != index : !bounded) continue;
        grids_[g]->setFocus(Qt::OtherFocusReason);
        if (isCount) grids_[g]->setCurrentIndex(grids_[g]->firstEditable(0));
        break;
    }
}

void EntryScreen::focusGrid() {
    for (GridView* g : grids_)
        if (g->hasFocus() || g->isAncestorOf(QApplication::focusWidget())) return;
    if (!grids_.empty()) grids_.front()->setFocus(Qt::OtherFocusReason);
}

bool EntryScreen::applyChange(bool isCount, int index, std::int64_t value) {
    const NumberField& f = isCount ? spec_.counts[static_cast<size_t>(index)] : spec_.fullScores[static_cast<size_t>(index)];
    bool kept = false;
    guarded([&] {
        // The settings field and the table change it causes are kept together or not at all.
        WholeWrite change(db());
        Settings(db()).set(f.setting, value);
        for (const GridSpec& grid : spec_.grids) {
            if (isCount) {
                if (grid.count == index) table(grid.table).resize(static_cast<int>(value), grid.numberField);
            } else {
                std::vector<std::string> bounded;
                for (const ScoreColumn& c : grid.columns)
                    if (c.fullScore == index) bounded.push_back(c.field);
                if (!bounded.empty()) table(grid.table).zeroAbove(value, bounded);
            }
        }
        change.commit();
        kept = true;
    });
    for (GridModel* m : models_) m->reload();
    return kept;
}

void EntryScreen::closeRequested() { closeChain(); }

void EntryScreen::closeChain() {
    for (GridView* g : grids_) g->finishEditing();
    if (MainWindow* w = mainWindow()) w->enatool(true);
    showWait(true);
    struct Hide { EntryScreen* s; ~Hide() { s->showWait(false); } } hide{this};
    for (const GridSpec& g : spec_.grids) table(g.table).pack();
    accept();
}

void EntryScreen::openChain(const EntrySpec& config, std::function<void(EntryScreen&)> showResults) {
    EntryScreen screen(config, mainWindow());
    screen.setResults(std::move(showResults));
    if (MainWindow* w = mainWindow()) w->enatool(false);
    screen.run();
    if (MainWindow* w = mainWindow()) w->enatool(true);
}

}  // namespace quelt::ui
