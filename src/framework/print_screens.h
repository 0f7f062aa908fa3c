#pragma once
#include "framework/layer.h"
// The three kinds of print screen: the data table (pages of the method's table), the
// formulas and the summary, each built from the chain's description of it
// (core/chain.h `PrintScreen`): its template, typed lines with their defaults and slots.
#include <QSpinBox>
#include <functional>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "core/chain.h"
#include "core/pages.h"
#include "framework/screen.h"

namespace quelt::ui {

class ReportJob;
using chain::PrintKind;

// The page spinner `S1`: a typed page outside 1..pages becomes 1.
class PageSpinner : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

// What a print screen holds besides its buttons: the typed lines, and for a data table
// the page count, the groups to choose from and the page spinner. A results screen that
// prints by itself hosts one too.
class PrintPanel : public QWidget {
    Q_OBJECT
public:
    PrintPanel(chain::PrintScreen config, QWidget* parent = nullptr);

    int pages() const { return pages_; }
    txtdata* header1() const { return header1_; }
    txtdata* header2() const { return header2_; }
    txtdata* footer() const { return footer_; }
    txtdata* summaryLine(int i) const { return lines_[static_cast<size_t>(i)]; }
    PageSpinner* pageChoice() const { return page_; }
    const chain::PrintScreen& config() const { return config_; }
    // Chooses the group whose table is printed (0 is the first).
    void chooseGroup(int index);
    // Previews the chosen page (a data table) or the one page by template `templateName`
    // (empty: the screen's), `host` hidden meanwhile.
    void preview(QWidget* host, const std::string& templateName = {});
    // Prints every page without a preview, `host` hidden meanwhile; answers whether the
    // pages went to the printer (a data table's screen then closes).
    bool printAll(QWidget* host, const std::string& templateName = {});
    // What the printout by `templateName` (empty: the screen's) is called: the method (the
    // screens' caption), then the printout (the screen's title without "พิมพ์", or its
    // kind), the group chosen, and which of the screen's templates where it has several.
    QString printoutName(const std::string& templateName = {}) const;

private:
    void build();
    void fillPage(int page, bool printingAll);
    void handOverLines();
    // Every page of the data table, in order, into `job` by template `templateName`.
    void addAllPages(ReportJob& job, const std::string& templateName);

    chain::PrintScreen config_;
    txtdata *header1_ = nullptr, *header2_ = nullptr, *footer_ = nullptr;
    std::vector<txtdata*> lines_;
    txtdata* pageCount_ = nullptr;
    PageSpinner* page_ = nullptr;
    int pages_ = 1;
    int group_ = 0;
    chain::PagePrinter printer_;
};

class PrintScreen : public Screen {
    Q_OBJECT
public:
    PrintScreen(chain::PrintScreen config, QWidget* parent = nullptr);

    PrintPanel* panel() const { return panel_; }
    int pages() const { return panel_->pages(); }
    txtdata* header1() const { return panel_->header1(); }
    txtdata* header2() const { return panel_->header2(); }
    txtdata* footer() const { return panel_->footer(); }
    txtdata* summaryLine(int i) const { return panel_->summaryLine(i); }
    PageSpinner* pageChoice() const { return panel_->pageChoice(); }

private:
    PrintPanel* panel_;
};

}  // namespace quelt::ui
