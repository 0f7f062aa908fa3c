#pragma once
// The entry screen of a method chain, configured by data: its count and full-score
// fields, the grids and the columns each full score bounds, the tables it opens. It
// carries define-values mode, resizing to N rows, zeroing above a new full score, the
// wait notice and packing on close.
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/table.h"
#include "framework/controls.h"
#include "framework/grid.h"
#include "framework/screen.h"

class QLabel;

namespace quelt::ui {

struct NumberField {
    QString name;     // object name: "Txtdata1", ...
    QString label;
    QString tooltip;
    std::string setting;  // field of the settings record
    int low, high, digits;
    int slot;  // dta slot keeping the value the field had on entry
};

struct ScoreColumn {
    QString header;
    std::string field;
    int fullScore = 0;  // index of the full-score field that bounds it
};

struct GridSpec {
    QString name = "Grid1";
    QString numberHeader = "คนที่";
    QString label;  // shown above the grid, when there is more than one
    std::string table;
    std::string numberField = "idno";
    int count = 0;  // index of the count field that sizes it
    std::vector<ScoreColumn> columns;
};

struct EntrySpec {
    QString objectName, caption, heading, helpTopic;
    std::vector<std::string> tables;  // every table of the chain
    std::vector<NumberField> counts;
    std::vector<NumberField> fullScores;
    std::vector<GridSpec> grids;
};

class EntryScreen : public Screen {
    Q_OBJECT
public:
    // Opens the chain's tables; a missing table goes to err_hnd and the chain stays shut.
    EntryScreen(EntrySpec config, QWidget* parent = nullptr);
    ~EntryScreen() override;

    // Opens the chain and waits until it closes: tables, toolbar, the screen, packing.
    static void openChain(const EntrySpec& config,
                          std::function<void(EntryScreen&)> showResults);

    Table& table(const std::string& name);
    Database& db();
    const EntrySpec& config() const { return spec_; }
    std::int64_t fullScore(int index) const;
    std::int64_t count(int index) const;

    txtdata* countField(int index) const { return countBoxes_[static_cast<size_t>(index)]; }
    txtdata* fullScoreField(int index) const { return fullBoxes_[static_cast<size_t>(index)]; }
    GridView* grid(int index) const { return grids_[static_cast<size_t>(index)]; }
    bool defineMode() const { return defining_; }

    void setResults(std::function<void(EntryScreen&)> showResults) { results_ = std::move(showResults); }

protected:
    void closeRequested() override;

private:
    void build();
    void load();
    void enterDefineMode();
    void endDefineMode();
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
    void closeChain();

    EntrySpec spec_;
    std::map<std::string, std::unique_ptr<Table>> tables_;
    std::vector<txtdata*> countBoxes_, fullBoxes_;
    std::vector<GridView*> grids_;
    std::vector<GridModel*> models_;
    cdprint *show_ = nullptr, *end_ = nullptr, *define_ = nullptr;
    lbitem* wait_ = nullptr;
    std::function<void(EntryScreen&)> results_;
    bool defining_ = false;
    bool leaving_ = false;
};

}  // namespace quelt::ui
