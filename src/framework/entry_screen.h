#pragma once
#include "framework/layer.h"
// The entry screen of a method chain, built from the chain's description (core/chain.h):
// its count and full-score fields, the grids and their columns, the tables it opens. It
// carries define-values mode, resizing to N rows, zeroing above a new full score, the
// wait notice and packing on close.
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
#include "framework/define_values.h"
#include "framework/grid.h"
#include "framework/screen.h"

class QBoxLayout;
class QTableView;

namespace quelt::ui {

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
    std::int64_t value(const std::string& name) const { return fields_->value(name); }

    txtdata* countField(int index) const { return fields_->countField(index); }
    txtdata* fullScoreField(int index) const { return fields_->fullScoreField(index); }
    GridView* grid(int index) const { return grids_[static_cast<size_t>(index)].view; }
    bool defineMode() const { return fields_->defining(); }
    // Sets the count field of this name as if typed and left in define-values mode (its
    // range, its warning, the table change it causes); answers whether it holds `value` now.
    bool takeCount(const std::string& name, std::int64_t value) { return fields_->take(name, value); }

    void setResults(std::function<void(EntryScreen&)> showResults) { results_ = std::move(showResults); }

protected:
    void closeRequested() override;

private:
    // A grid of the description and what shows it.
    struct GridState {
        const chain::Grid* description;
        GridView* view;
        GridModel* model;
    };

    void build();
    // Every grid in one row, each under its label when it has one.
    QBoxLayout* buildGrids();
    QTableView* addGrid(const chain::Grid& g);
    // The row of define, show, end and help.
    QBoxLayout* buildButtons();
    // While defining, the grids and the buttons off; else on.
    void enableForDefining(bool defining);
    // The results of the rows as they stand, after the sum checks.
    void showResultsScreen();
    // The button that opens a data file into a grid (framework/file_import.h), F3 and Ctrl+O.
    void addOpenButton(QBoxLayout* buttons);
    // A count field (resize its grids' tables) or a full-score field (zero the scores
    // above it) was changed: told, then written with the table change it causes, in one
    // transaction; answers whether it was kept.
    bool applyChange(const chain::NumberField& f, bool isCount, std::int64_t value);
    // After a field was left: the grid it sizes or bounds takes the focus.
    void fieldLeft(const chain::NumberField& f, bool isCount);
    // Gives the first grid the focus unless a grid has it.
    void focusGrid();
    void reloadGrids();
    void closeChain();
    // Columns shown by a setting follow its value.
    void showColumns();
    // A grid's columns as the model takes them, its series as long as its count says.
    std::vector<GridColumn> gridColumns(const chain::Grid& grid);
    std::int64_t seriesShown(const chain::Grid& grid);
    int minimumColumnWidth(const chain::Grid& grid) const;
    void sizeColumns(const GridState& grid);
    // The sum checks before the results: false when a row passes a bound, told and made
    // current.
    bool passesSumChecks();

    chain::Entry config_;
    std::map<std::string, std::unique_ptr<Table>> tables_;
    DefineValues* fields_ = nullptr;
    std::vector<GridState> grids_;  // every grid, in the description's order
    cdprint *show_ = nullptr, *end_ = nullptr, *define_ = nullptr, *open_ = nullptr;
    WaitNotice* wait_ = nullptr;
    std::function<void(EntryScreen&)> results_;
};

}  // namespace quelt::ui
