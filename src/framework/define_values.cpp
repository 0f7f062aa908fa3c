/*
 * Builds the number boxes and options of an entry description and runs define-values mode over
 * them. Focus drives the mode: a box that receives the focus puts its value in its dta slot, and
 * when it loses the focus fieldLeft compares the text with that slot, hands a change to the
 * screen's hook and shows the old value again if the hook does not keep it. The group keeps
 * pointers into the description, which must outlive it, and context() must be set before a field
 * is used.
 */
#include "framework/define_values.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <algorithm>
#include <stdexcept>

#include "data/settings.h"
#include "framework/context.h"
#include "framework/guarded.h"

namespace quelt::ui {
namespace {

ValueArray& dta() { return context()->dta; }

// Text that is no whole number reads as 0 here, with no range check; fieldLeft judges the box with
// entry() instead.
std::int64_t boxValue(const txtdata* box) { return box->text().trimmed().toLongLong(); }

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

WaitNotice::WaitNotice() : lbitem(QStringLiteral("โปรดรอสักครู่ กำลังจัดกระทำกับข้อมูล")) {
    setObjectName("Lbitem3");
    hide();
}

// Painted at once, because the callers go on to work that holds up the event loop. The notice
// hides when the returned object dies, so keep it in a named variable while the work lasts.
WaitNotice::Shown WaitNotice::shown() {
    show();
    repaint();
    return {this};
}

DefineValues::DefineValues(const chain::Entry& entry, Database& db, DefineHooks hooks, QWidget* parent)
    : QGroupBox(q(entry.section), parent), db_(db), hooks_(std::move(hooks)) {
    setObjectName("Lbitem2");
    auto* fields = new QGridLayout(this);
    // Made row by row, so that Tab goes along a row first.
    for (size_t i = 0; i < std::max(entry.counts.size(), entry.fullScores.size()); ++i) {
        if (i < entry.counts.size()) addNumberField(fields, entry.counts[i], true, static_cast<int>(i), 0);
        if (i < entry.fullScores.size()) addNumberField(fields, entry.fullScores[i], false, static_cast<int>(i), 2);
    }
    for (const chain::OptionField& o : entry.options) {
        // If no count has that name, after ends as counts.size(), the row below the last count.
        size_t after = 0;  // on the row of the count it follows
        while (after < entry.counts.size() && entry.counts[after].name != o.after) ++after;
        addOption(fields, o, static_cast<int>(after));
    }
    fields->setColumnStretch(5, 1);
}

void DefineValues::addNumberField(QGridLayout* fields, const chain::NumberField& f, bool isCount, int row, int column) {
    std::vector<NumberBox>& into = isCount ? counts_ : fullScores_;
    auto* label = new lbitem(q(f.label));
    auto* box = new txtdata;
    box->setObjectName(q(f.name));
    box->setToolTip(q(f.tooltip));
    box->setWholeNumber(f.digits, false);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(f.digits + 2, '0')) + 12);
    box->setEnabled(false);
    // Taken before push_back, so it is this field's place in its vector. The handler keeps the
    // index, not an address, since the vector may move its elements as it grows.
    const int index = static_cast<int>(into.size());
    const int slot = f.slot;
    connect(box, &txtdata::entered, this,
            [box, slot] { guarded([&] { dta()[slot] = static_cast<double>(boxValue(box)); }); });
    connect(box, &txtdata::left, this, [this, index, isCount] { guarded([&] { fieldLeft(isCount, index); }); });
    fields->addWidget(label, row, column);
    fields->addWidget(box, row, column + 1);
    into.push_back({&f, box});
}

void DefineValues::addOption(QGridLayout* fields, const chain::OptionField& o, int row) {
    auto* choices = new QWidget;
    choices->setObjectName(q(o.name));
    auto* line = new QHBoxLayout(choices);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new lbitem(q(o.label)));
    std::vector<QRadioButton*> buttons;
    for (size_t k = 0; k < o.choices.size(); ++k) {
        auto* b = new QRadioButton(q(o.choices[k].first));
        b->setObjectName(q(o.name) + QString::number(k + 1));
        const std::int64_t value = o.choices[k].second;
        // setChecked does not emit clicked, so showing a stored choice in showChoices does not
        // write it again.
        connect(b, &QRadioButton::clicked, this, [this, &o, value] { guarded([&] { optionChosen(o, value); }); });
        line->addWidget(b);
        buttons.push_back(b);
    }
    choices->setEnabled(false);
    fields->addWidget(choices, row, 2, 1, 3);
    options_.push_back({&o, choices, std::move(buttons)});
}

void DefineValues::load() {
    Settings settings(db_);
    for (const std::vector<NumberBox>* boxes : {&counts_, &fullScores_})
        for (const NumberBox& f : *boxes) f.box->setText(QString::number(settings.integer(f.field->setting)));
    showChoices();
}

void DefineValues::showChoices() {
    Settings settings(db_);
    for (const OptionRow& o : options_) {
        const std::int64_t v = settings.integer(o.option->setting);
        // A stored value that matches no choice shows the first one.
        size_t chosen = 0;
        for (size_t k = 0; k < o.option->choices.size(); ++k)
            if (o.option->choices[k].second == v) chosen = k;
        if (chosen < o.choices.size()) o.choices[chosen]->setChecked(true);
    }
}

std::int64_t DefineValues::value(const std::string& name) const {
    for (const std::vector<NumberBox>* boxes : {&counts_, &fullScores_})
        for (const NumberBox& b : *boxes)
            if (b.field->name == name) return boxValue(b.box);
    throw std::logic_error("no count or full-score field \"" + name + "\"");
}

void DefineValues::start() {
    if (defining_) return;
    setDefining(true);
    txtdata* first = counts_.empty() ? (fullScores_.empty() ? nullptr : fullScores_.front().box) : counts_.front().box;
    if (first) {
        first->setFocus(Qt::OtherFocusReason);
        first->selectAll();
    }
}

bool DefineValues::take(const std::string& name, std::int64_t count) {
    for (size_t i = 0; i < counts_.size(); ++i) {
        if (counts_[i].field->name != name) continue;
        // Nothing here waits for a focus event, so the slot gets the old value by hand. With 20 in
        // the box and a count of 30, the slot holds 20, the box shows 30 and fieldLeft sees a
        // change; if 30 is out of range or not kept, the box returns to 20 and the answer is
        // false.
        dta()[counts_[i].field->slot] = static_cast<double>(boxValue(counts_[i].box));
        setDefining(true);
        counts_[i].box->setText(QString::number(count));
        fieldLeft(true, static_cast<int>(i));
        return value(name) == count;
    }
    throw std::logic_error("no count field \"" + name + "\"");
}

void DefineValues::setDefining(bool defining) {
    // Set before the boxes are switched off: disabling the box that has the focus makes it lose
    // it, and fieldLeft must then find the mode over.
    defining_ = defining;
    for (const std::vector<NumberBox>* boxes : {&counts_, &fullScores_})
        for (const NumberBox& f : *boxes) f.box->setEnabled(defining);
    for (const OptionRow& o : options_) o.row->setEnabled(defining);
    if (hooks_.modeChanged) hooks_.modeChanged(defining);
}

// Usable while a box handles its focus-out, because Qt has already made the next widget the focus
// widget by then.
bool DefineValues::movingToAnotherField() const {
    // The focus goes from one field of define-values mode to another without a change:
    // the mode goes on, so that F7 can reach any of the fields.
    const QWidget* next = QApplication::focusWidget();
    for (const std::vector<NumberBox>* boxes : {&counts_, &fullScores_})
        for (const NumberBox& f : *boxes)
            if (f.box == next) return true;
    for (const OptionRow& o : options_)
        if (next && o.row->isAncestorOf(next)) return true;
    return false;
}

void DefineValues::fieldLeft(bool isCount, int index) {
    if (!defining_ || leaving_) return;
    // Keeps out focus changes caused by the work below; Reset clears the flag on every way out,
    // exceptions included.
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
    // With 20 stored, a typed 20 can keep the mode on; letters also give v = 20 but are not taken,
    // so they end it.
    if (taken && v == stored && movingToAnotherField()) return;
    if (v != stored) {
        if (hooks_.change && hooks_.change(f, isCount, v)) {
            dta()[f.slot] = static_cast<double>(v);
        } else {
            box->setText(QString::number(stored));  // nothing was kept: show what is stored
        }
    }
    // Ended before the hook runs: the screen's hook focuses a grid, and the grids are off while
    // the mode lasts.
    setDefining(false);
    if (hooks_.left) hooks_.left(f, isCount);
}

void DefineValues::optionChosen(const chain::OptionField& o, std::int64_t value) {
    if (!defining_) return;
    guarded([&] { Settings(db_).set(o.setting, value); });
    // Read again from the settings, so the buttons show what is stored and not merely what was
    // clicked.
    showChoices();
    setDefining(false);
    if (hooks_.optionWritten) hooks_.optionWritten();
}

}  // namespace quelt::ui
