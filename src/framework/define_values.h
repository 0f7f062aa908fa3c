#pragma once
#include "framework/layer.h"
// The count and full-score fields and the options of an entry description, in their
// group: define-values mode (F7). The fields are off until the mode starts; each keeps
// the value it had on entry in its dta slot, and one left out of range or holding no
// number gets that value back without a word. A changed value goes to the screen, which
// writes it with what it causes; an option is written at once. Either ends the mode.
#include <QGroupBox>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/chain.h"
#include "data/database.h"
#include "framework/controls.h"

class QGridLayout;
class QRadioButton;

namespace quelt::ui {

// The notice "โปรดรอสักครู่ ..." (`Lbitem3`): hidden, but shown while a change is written.
class WaitNotice : public lbitem {
    Q_OBJECT
public:
    WaitNotice();
    // Shown until the answer goes.
    struct Shown {
        WaitNotice* notice;
        ~Shown() { notice->hide(); }
    };
    [[nodiscard]] Shown shown();
};

// What a screen does around define-values mode.
struct DefineHooks {
    // A field's value changed: write it and what it causes, answer whether it was kept.
    std::function<bool(const chain::NumberField& field, bool isCount, std::int64_t value)> change;
    // The mode started or ended: the rest of the screen off while it lasts.
    std::function<void(bool defining)> modeChanged;
    // The mode ended on leaving a field: where the focus goes next.
    std::function<void(const chain::NumberField& field, bool isCount)> left;
    // An option's setting was written and the mode ended.
    std::function<void()> optionWritten;
};

class DefineValues : public QGroupBox {
    Q_OBJECT
public:
    // Row i holds count field i and full-score field i, each after its label; an option
    // stands after the count it follows.
    DefineValues(const chain::Entry& entry, Database& db, DefineHooks hooks, QWidget* parent = nullptr);

    // Every field and option as the settings record holds it.
    void load();
    // What the count or full-score field of this name shows.
    std::int64_t value(const std::string& name) const;
    txtdata* countField(int index) const { return counts_[static_cast<size_t>(index)].box; }
    txtdata* fullScoreField(int index) const { return fullScores_[static_cast<size_t>(index)].box; }
    bool defining() const { return defining_; }
    // The mode starts: the fields and options on, the first field ready for typing.
    void start();
    // Sets the count field of this name as if typed and left in the mode (its range, its
    // warning, the change it causes); answers whether it holds `count` now.
    bool take(const std::string& name, std::int64_t count);

private:
    struct NumberBox {
        const chain::NumberField* field;
        txtdata* box;
    };
    struct OptionRow {
        const chain::OptionField* option;
        QWidget* row;
        std::vector<QRadioButton*> choices;
    };

    void addNumberField(QGridLayout* fields, const chain::NumberField& f, bool isCount, int row, int column);
    void addOption(QGridLayout* fields, const chain::OptionField& o, int row);
    void setDefining(bool defining);
    void fieldLeft(bool isCount, int index);
    void optionChosen(const chain::OptionField& o, std::int64_t value);
    void showChoices();
    bool movingToAnotherField() const;

    Database& db_;
    DefineHooks hooks_;
    std::vector<NumberBox> counts_, fullScores_;  // in the description's order
    std::vector<OptionRow> options_;
    bool defining_ = false;
    bool leaving_ = false;
};

}  // namespace quelt::ui
