#pragma once
#include "framework/layer.h"
// The one results screen: it shows a chain's results document (core/results.h): the
// caption and title, its tables (value displays of fixed width, markers, row captions,
// headings spanning columns, or a results grid), its captions and sentences (a part of
// them lowered where it is a subscript), a print panel, and the row of buttons with their keys, the copy button and the help button. Ctrl+C or the copy
// button puts the document on the clipboard. A chain not yet described by a document lays
// out its statistics in `body()` with the helpers below.
#include <QLabel>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/checked_scores.h"
#include "core/results.h"
#include "framework/clipboard.h"
#include "framework/screen.h"

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QPushButton;
class QScrollArea;

namespace quelt::ui {

class lbitem;
class EntryScreen;
class PrintPanel;

// The score columns of one of the entry screen's tables, each checked against the full
// score that bounds it on the entry screen (failure ValueOutOfRange), before anything is
// computed from them.
CheckedScores checkedScores(EntryScreen& entry, const std::string& table, const std::vector<std::string>& fields);

// A document's table of values as the results screen shows it (headings, row captions,
// value displays and markers by their names), for another screen to place; `compact`
// (a table among other parts of a screen): closer columns and rows, each value trimmed and
// as wide as its text.
QGridLayout* valuesTable(const results::Table& t, bool compact = false);

// A button of the chain's description with the action this screen gives it.
struct ResultsButton {
    chain::Button button;
    std::function<void()> action;
    bool enabled = true;
};

class ResultsScreen;

// An output beyond the chain's own printouts (further statistics, a workbook, a chart):
// every results screen shows the ones that apply to its document on a row of their own,
// under the chain's buttons, each pressed by its key. `applies` unset: every document;
// `enabled` unset: on while something was computed.
struct FurtherOutput {
    chain::Button button;
    std::function<void(ResultsScreen& screen)> run;
    std::function<bool(const results::Document& doc)> applies = {};
    std::function<bool(const results::Document& doc)> enabled = {};
};
// The outputs, in the order of their buttons (framework/further_outputs.cpp).
const std::vector<FurtherOutput>& furtherOutputs();

class ResultsScreen : public Screen {
    Q_OBJECT
public:
    // Shows `doc`.
    ResultsScreen(results::Document doc, QWidget* parent);

    // The text of a value display or label, by object name.
    QString shown(const QString& name) const;
    // What Ctrl+C copies: the document shown, its results grids as they show.
    results::Document copied() const;
    const results::Document* document() const { return document_ ? &*document_ : nullptr; }
    // The document's print panel, if it has one.
    PrintPanel* printPanel() const { return panel_; }

    // The copy button, before the chain's buttons on every results screen.
    static const chain::Button& copyButton();

protected:
    // The frame only: `present(doc)` fills it (a chain's screen that computes first).
    explicit ResultsScreen(QWidget* parent);
    // `screens` gives each button that opens a further screen (`Action::opens`) its action.
    void present(results::Document doc, const std::map<std::string, std::function<void()>>& screens = {});

    // The buttons, left to right, each pressed by its key; then the help button.
    std::vector<QPushButton*> addButtons(const std::vector<ResultsButton>& buttons);
    // Opens a print screen of the chain as this screen's child.
    void openPrint(const chain::PrintScreen& screen);

public:
    // Opens a print screen of the chain as this screen's child, after handing it the
    // document's values by its slot table.
    void openPrintFromDocument(const chain::PrintScreen& screen);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void addTable(const results::Table& t);
    // The print panel under the tables and lines; the buttons named by it print from it.
    void addPanel(const results::Panel& p, std::vector<ResultsButton>& buttons);
    void copy();
    // The row of further outputs that apply to the document, if any does.
    void addFurtherOutputs(const results::Document& d);

    // The further values, when the document has them, in a scroll area of their own.
    void startFurtherValues();

    QVBoxLayout* body_;
    QVBoxLayout* into_;  // where the blocks go: the body, or the further values' area
    QScrollArea* furtherArea_ = nullptr;
    QPushButton* copier_ = nullptr;
    QHBoxLayout* buttonRow_ = nullptr;
    int furtherAt_ = -1;  // where further outputs stand in the row of buttons
    PrintPanel* panel_ = nullptr;
    std::optional<results::Document> document_;  // the one shown, if any
    QString helpTopic_;
};

}  // namespace quelt::ui
