#pragma once
#include "framework/layer.h"
// The entry screen of a method chain, built from the chain's description (core/chain.h):
// its count and full-score fields, the grids and their columns, the tables it opens. It
// carries define-values mode, resizing to N rows, zeroing above a new full score, the
// wait notice and, when the chain's lifecycle says so, packing on close.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/chain.h"
#include "data/table.h"
#include "framework/controls.h"
#include "framework/grid.h"
#include "framework/screen.h"

class QLabel;
class QRadioButton;
class QBoxLayout;
class QGridLayout;
class QTableView;

namespace quelt::ui {

class ResultsGrid;

// The note that numbered rows a pack had removed were made again.
QString recreatedNote(int rows);

// What a method hands the shell: the dispatcher code and the opener of its first screen,
// which waits until the chain has closed. The shell turns the toolbar off around it.
struct ChainOpener {
    int code;
    std::function<void()> open;
};

class EntryScreen : public Screen {
    Q_OBJECT
public:
    // Opens the chain's tables; a missing table goes to err_hnd and the chain stays shut.
    EntryScreen(chain::Entry config, QWidget* parent = nullptr);
    ~EntryScreen() override;

    // Opens the chain and waits until it closes: tables, the screen, packing.
    static void openChain(const chain::Entry& config, std::function<void(EntryScreen&)> showResults);
    // The opener the shell registers: the entry screen, and F4 the results screen
    // `Results(*described..., entry)` above it (`described`: the chain's own data).
    template <class Results, class... Described>
    static ChainOpener opener(int code, chain::Entry config, const Described*... described) {
        return {code, [config = std::move(config), described...] {
                    openChain(config, [described...](EntryScreen& entry) {
                        Results results(*described..., entry);
                        entry.openChild(results);
                    });
                }};
    }

    Table& table(const std::string& name);
    Database& db();
    const chain::Entry& config() const { return config_; }
    // What the count or full-score field of this name shows.
    std::int64_t value(const std::string& name) const;

    txtdata* countField(int index) const { return counts_[static_cast<size_t>(index)].box; }
    txtdata* fullScoreField(int index) const { return fullScores_[static_cast<size_t>(index)].box; }
    // A typed grid (null for a read-only one) and a read-only grid (null for a typed one).
    GridView* grid(int index) const { return grids_[static_cast<size_t>(index)].typed; }
    ResultsGrid* shownGrid(int index) const { return grids_[static_cast<size_t>(index)].shown; }
    // The record (1 is the first visible row) the user picked in grid `index`: its current
    // row, the first when none is current.
    int pickedRecord(int index) const;
    // A button of the description's `commands`, by name.
    cdprint* command(const std::string& name) const;
    // Reads every grid's rows again.
    void reloadGrids();
    // A note under the grids; empty: none.
    void showNote(const QString& text);
    bool defineMode() const { return defining_; }
    // Sets the count field of this name as if typed and left in define-values mode (its
    // range, its warning, the table change it causes); answers whether it holds `value` now.
    bool takeCount(const std::string& name, std::int64_t value);

    void setResults(std::function<void(EntryScreen&)> showResults) { results_ = std::move(showResults); }

protected:
    void closeRequested() override;
    // Where a screen puts what it shows beyond its description: the column of the fields,
    // the grids and the further buttons.
    QBoxLayout* fieldsColumn() const { return left_; }
    // A panel beside that column, as tall as it: the further buttons take new rows where
    // the column would pass what the screen leaves beside the panel.
    void standBeside(QWidget* panel);

private:
    // A count or full-score field of the description and its box.
    struct NumberBox {
        const chain::NumberField* field;
        txtdata* box;
    };
    // An option of the description: its row and its choices, in the description's order.
    struct OptionRow {
        QWidget* row;
        std::vector<QRadioButton*> choices;
    };
    // A grid of the description and what shows it: a typed grid with its model, or a
    // read-only grid.
    struct GridState {
        const chain::Grid* description;
        GridView* typed = nullptr;
        GridModel* model = nullptr;
        ResultsGrid* shown = nullptr;
        QTableView* view() const;
    };

    void build();
    // The group of the count and full-score fields and the options.
    QWidget* buildFields();
    void addNumberField(QGridLayout* fields, const chain::NumberField& f, bool isCount, int row, int column);
    void addOption(QGridLayout* fields, const chain::OptionField& o);
    // Every grid in one row, each under its label when it has one.
    QBoxLayout* buildGrids();
    QTableView* addShownGrid(const chain::Grid& g);
    QTableView* addTypedGrid(const chain::Grid& g);
    // The further buttons under the grids, and the row of define, show, end and help.
    QBoxLayout* buildButtons();
    void load();
    void enterDefineMode();
    void endDefineMode();
    // While defining, the fields and options on and everything else off; else the reverse.
    void enableForDefining(bool defining);
    // The results of the rows as they stand, after the sum checks.
    void showResultsScreen();
    // The button that opens a data file into a grid (framework/file_import.h), F3 and Ctrl+O.
    void addOpenButton(QBoxLayout* buttons);
    // A count field (resize its grids' tables) or a full-score field (zero the scores
    // above it) was left.
    void fieldLeft(bool isCount, int index);
    // Writes a changed count or full score with the table change it causes, in one
    // transaction; answers whether it was kept.
    bool applyChange(bool isCount, int index, std::int64_t value);
    void showWait(bool on);
    // Gives the first grid the focus unless a grid has it.
    void focusGrid();
    bool movingToAnotherField() const;
    // The further buttons in rows, a new row where one would pass `widest` or the column
    // of the fields and the grids, whichever is wider.
    void breakCommandRows(int widest);
    void closeChain();
    // Columns shown by a setting follow its value, and so do the options.
    void showColumns();
    // A grid's columns as the model takes them, its series as long as its count says.
    std::vector<GridColumn> gridColumns(const chain::Grid& grid);
    std::int64_t seriesShown(const chain::Grid& grid);
    int minimumColumnWidth(const chain::Grid& grid) const;
    void sizeColumns(const GridState& grid);
    // An option of define-values mode was chosen: written at once, the mode ends.
    void optionChosen(const chain::OptionField& o, std::int64_t value);
    // The sum checks before the results: false when a row passes a bound, told and made
    // current.
    bool passesSumChecks();

    chain::Entry config_;
    std::map<std::string, std::unique_ptr<Table>> tables_;
    std::vector<NumberBox> counts_, fullScores_;  // in the description's order
    std::vector<OptionRow> options_;
    std::vector<GridState> grids_;  // every grid, in the description's order
    std::vector<cdprint*> commands_;
    QBoxLayout *left_ = nullptr, *beside_ = nullptr, *commandRows_ = nullptr;
    lbitem* note_ = nullptr;
    cdprint *show_ = nullptr, *end_ = nullptr, *define_ = nullptr, *open_ = nullptr;
    lbitem* wait_ = nullptr;
    std::function<void(EntryScreen&)> results_;
    bool defining_ = false;
    bool leaving_ = false;
};

}  // namespace quelt::ui
