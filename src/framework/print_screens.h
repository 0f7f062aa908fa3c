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

class PrintScreen : public Screen {
    Q_OBJECT
public:
    PrintScreen(chain::PrintScreen config, QWidget* parent = nullptr);

    int pages() const { return pages_; }
    txtdata* header1() const { return header1_; }
    txtdata* header2() const { return header2_; }
    txtdata* footer() const { return footer_; }
    txtdata* summaryLine(int i) const { return lines_[static_cast<size_t>(i)]; }
    PageSpinner* pageChoice() const { return page_; }
    // Chooses the group whose table is printed (0 is the first).
    void chooseGroup(int index);

private:
    void build();
    void preview(const std::string& templateName);
    void printNow(const std::string& templateName);
    void fillPage(int page, bool printingAll);
    void handOverLines();

    chain::PrintScreen spec_;
    txtdata *header1_ = nullptr, *header2_ = nullptr, *footer_ = nullptr;
    std::vector<txtdata*> lines_;
    txtdata* pageCount_ = nullptr;
    PageSpinner* page_ = nullptr;
    int pages_ = 1;
    chain::PagePrinter printer_;
};

}  // namespace quelt::ui
