#pragma once
#include "framework/layer.h"
// The three kinds of print screen: the data table (pages of the method's table), the
// formulas and the summary. Each is configured by data: its template, default texts,
// and the slots its lines go to.
#include <QSpinBox>
#include <functional>
#include <utility>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "core/pages.h"
#include "framework/screen.h"

namespace quelt::ui {

enum class PrintKind { DataTable, Formulas, Summary };

inline const QString kHeader2Default = QStringLiteral("รายวิชา คณิตศาสตร์ รหัสวิชา ค 015");

// The pages of a data table: read when the print screen opens (or its group is chosen),
// they answer how many pages there are and fill one page's buffer lines and slots.
struct PagePrinter {
    int pages = 1;
    // `printingAll`: the page is one of all pages sent to the printer, not a preview.
    std::function<void(int page, bool printingAll, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta)>
        fill;
};
using PageSource = std::function<PagePrinter()>;

// The common case: the visible rows of one table, one line of whole numbers per row, their
// count into `countSlot`.
PageSource tablePages(std::string table, const DataTableLayout& layout, int countSlot);

// A data table printed for one of several groups, chosen in an option group.
struct PrintGroup {
    QString label;
    PageSource pages;
    QString header1;  // header line 1 while this group is chosen
};

struct PrintSpec {
    PrintKind kind;
    QString objectName, caption, helpTopic, templateName;
    QString header1;  // default of header line 1
    QString header2 = kHeader2Default;
    // Data table: its pages, or those of the chosen group.
    PageSource pages;
    std::vector<PrintGroup> groups;  // several: the option group `Optiongroup1`
    QString groupsLabel;
    // Formulas and summary: where the typed lines go before the template runs.
    int header1Slot = 14, header2Slot = 15, footerSlot = 16;
    int summarySlots[3] = {21, 22, 23};
    int summaryDefaultSlots[3] = {21, 0, 0};  // summary lines start as these slots' texts; 0: empty
    bool hasFooter = true;                    // the formulas kind: a footer line
    // Slots set before each report (a method code the shared templates read, say).
    std::vector<std::pair<int, Slot>> fixedSlots;
};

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
    PrintScreen(PrintSpec config, QWidget* parent = nullptr);

    int pages() const { return pages_; }
    txtdata* header1() const { return header1_; }
    txtdata* header2() const { return header2_; }
    txtdata* footer() const { return footer_; }
    txtdata* summaryLine(int i) const { return summary_[i]; }
    PageSpinner* pageChoice() const { return page_; }
    // Chooses the group whose table is printed (0 is the first).
    void chooseGroup(int index);

private:
    void build();
    void preview();
    void printNow();
    void fillPage(int page, bool printingAll);
    void handOverLines();

    PrintSpec spec_;
    txtdata *header1_ = nullptr, *header2_ = nullptr, *footer_ = nullptr;
    txtdata* summary_[3] = {nullptr, nullptr, nullptr};
    txtdata* pageCount_ = nullptr;
    PageSpinner* page_ = nullptr;
    int pages_ = 1;
    PagePrinter printer_;
};

}  // namespace quelt::ui
