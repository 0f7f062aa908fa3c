/*
 * Builds the print screens from a chain::PrintScreen description and sends their pages to a
 * ReportJob. PrintScreen is the window with the buttons; PrintPanel holds the typed lines and the
 * page choice and does the printing. For a data table, the printer taken from the description
 * fills one page into the print buffer and the context's dta, the typed lines are handed over, and
 * the page is added to the job. The other kinds add a single page from what the buffer already
 * holds. Buffer and dta are shared between pages, so this order matters.
 */
#include "framework/print_screens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "framework/context.h"
#include "framework/guarded.h"
#include "framework/platform.h"
#include "data/table.h"
#include "core/format.h"
#include "framework/report.h"

namespace quelt::ui {
namespace {

ValueArray& dta() { return context()->dta; }

// A null box counts as empty text, which covers a screen whose description names no footer.
std::string text(const txtdata* box) { return box ? trimmed(box->text().toStdString()) : std::string(); }

QString q(const std::string& s) { return QString::fromStdString(s); }

// A box wide enough to show whole each text it may start with, as far as the screen has room.
void fitTexts(txtdata* box, const std::vector<QString>& texts) {
    // The minimum width is 520 pixels or the longest text plus 24, capped at the screen width less
    // 280: on a screen 1366 wide it stops at 1086.
    int widest = 520;
    for (const QString& t : texts) widest = std::max(widest, box->fontMetrics().horizontalAdvance(t) + 24);
    box->setMinimumWidth(std::min(widest, screenSize().width() - 280));
}

// A typed line's box, starting as its text or as the text of its start slot.
txtdata* lineBox(const chain::TypedLine& line) {
    auto* b = new txtdata;
    b->setObjectName(q(line.name));
    b->setMaxLength(line.width);
    if (!line.tooltip.empty()) b->setToolTip(q(line.tooltip));
    b->setText(line.startsAs > 0 ? q(dta().text(line.startsAs)) : q(line.text));
    b->setCursorPosition(0);  // a long default shows from its start
    fitTexts(b, {b->text()});
    return b;
}

}  // namespace

// A number outside the range is Intermediate, not Invalid, so it can be typed and QSpinBox passes
// it to fixup when the entry is committed. With 3 pages, 7 can be typed and then becomes 1; an
// empty box reads as 0 and ends the same way. A character that is no digit is refused at once.
QValidator::State PageSpinner::validate(QString& input, int&) const {
    for (QChar c : input)
        if (!c.isDigit()) return QValidator::Invalid;
    const int v = input.toInt();
    return (v >= minimum() && v <= maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

// Relies on the range starting at 1: otherwise the replacement would fail validate in its turn.
void PageSpinner::fixup(QString& input) const { input = QStringLiteral("1"); }

// The first group supplies the header text and the page source in place of the screen's own. The
// printer is made before build, which shows pages_ and sets the spinner's range from it.
PrintPanel::PrintPanel(chain::PrintScreen config, QWidget* parent) : QWidget(parent), config_(std::move(config)) {
    if (!config_.groups.empty()) {
        config_.header1.text = config_.groups.front().header1;
        config_.pages = config_.groups.front().pages;
    }
    if (config_.kind == PrintKind::DataTable) {
        printer_ = config_.pages(context()->db, context()->dta);
        pages_ = printer_.pages;
    }
    build();
}

// Only for a data table, since pageCount_ and page_ are null on the other kinds. The group's
// header replaces whatever was typed, and its new printer brings its own page count. An index out
// of range changes nothing.
void PrintPanel::chooseGroup(int index) {
    if (index < 0 || index >= static_cast<int>(config_.groups.size())) return;
    const chain::PrintGroup& g = config_.groups[static_cast<size_t>(index)];
    group_ = index;
    header1_->setText(q(g.header1));
    header1_->setCursorPosition(0);
    printer_ = g.pages(context()->db, context()->dta);
    pages_ = printer_.pages;
    pageCount_->setText(QString::number(pages_));
    page_->setRange(1, pages_);
    page_->setValue(1);
    // Needed when the call does not come from the button itself. setChecked does not emit clicked,
    // so chooseGroup is not entered again.
    if (auto* b = findChild<QRadioButton*>(QStringLiteral("Option%1").arg(index + 1))) b->setChecked(true);
}

void PrintPanel::build() {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(QStringLiteral("รายละเอียดเพิ่มเติม"));
    auto* form = new QGridLayout(group);
    int r = 0;
    // Label and box share a row; a hint takes the next row under the box, so r advances by one or
    // two.
    auto addLine = [&](const chain::TypedLine& line) {
        txtdata* box = lineBox(line);
        if (!line.label.empty()) form->addWidget(new lbitem(q(line.label)), r, 0);
        form->addWidget(box, r++, 1);
        if (!line.hint.empty()) form->addWidget(new lbitem(q(line.hint)), r++, 1);
        return box;
    };
    header1_ = addLine(config_.header1);
    // The box is fitted to the headers of all groups at once, because chooseGroup changes the text
    // but not the width.
    std::vector<QString> header1s{header1_->text()};
    for (const chain::PrintGroup& g : config_.groups) header1s.push_back(q(g.header1));
    fitTexts(header1_, header1s);
    header2_ = addLine(config_.header2);
    for (const chain::TypedLine& line : config_.lines) lines_.push_back(addLine(line));
    if (!config_.footer.name.empty()) footer_ = addLine(config_.footer);
    lay->addWidget(group);

    if (config_.kind == PrintKind::DataTable) {
        auto* pagesRow = new QHBoxLayout;
        pageCount_ = new txtdata;
        pageCount_->setObjectName(q(config_.pageCountName));
        pageCount_->setReadOnly(true);
        pageCount_->setFocusPolicy(Qt::NoFocus);
        pageCount_->setMaxLength(4);
        pageCount_->setText(QString::number(pages_));
        pageCount_->setAlignment(Qt::AlignRight);
        pageCount_->setFixedWidth(80);
        pagesRow->addWidget(new lbitem(QStringLiteral("จำนวนข้อมูลมีทั้งหมด")));
        pagesRow->addWidget(pageCount_);
        pagesRow->addWidget(new lbitem(QStringLiteral("หน้า")));
        pagesRow->addStretch();
        lay->addLayout(pagesRow);

        if (!config_.groups.empty()) {
            auto* options = new QGroupBox(q(config_.groupsLabel));
            options->setObjectName("Optiongroup1");
            auto* optionRow = new QHBoxLayout(options);
            for (size_t i = 0; i < config_.groups.size(); ++i) {
                auto* b = new QRadioButton(q(config_.groups[i].label));
                b->setObjectName(QStringLiteral("Option%1").arg(i + 1));
                b->setChecked(i == 0);
                const int index = static_cast<int>(i);
                connect(b, &QRadioButton::clicked, this, [this, index] { guarded([&] { chooseGroup(index); }); });
                optionRow->addWidget(b);
            }
            optionRow->addStretch();
            lay->addWidget(options);
        }
        auto* choose = new QGroupBox(QStringLiteral("เลือกหน้าพิมพ์"));
        auto* chooseRow = new QHBoxLayout(choose);
        page_ = new PageSpinner;
        page_->setObjectName("S1");
        page_->setRange(1, pages_);
        page_->setValue(1);
        page_->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
        page_->setMinimumWidth(page_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
        chooseRow->addWidget(new lbitem(QStringLiteral("ต้องการพิมพ์หน้าที่")));
        chooseRow->addWidget(page_);
        chooseRow->addStretch();
        lay->addWidget(choose);
    }
}

void PrintPanel::fillPage(int page, bool printingAll) {
    Context* c = context();
    PrintBuffer buffer(c->db);
    const PageTexts texts{text(header1_), text(header2_), footer_ ? text(footer_) : std::string()};
    // Fill comes before the hand-over, so a slot that both write keeps what the hand-over put
    // there.
    printer_.fill(page, printingAll, texts, buffer, c->dta);
    handOverLines();  // the typed lines that have slots of their own, and the fixed slots
}

void PrintPanel::handOverLines() {
    // The first three places are fixed: header 1, header 2 and footer, the footer empty if there
    // is none. The further lines start at index 3.
    std::vector<std::string> typed{text(header1_), text(header2_), text(footer_)};
    for (const txtdata* box : lines_) typed.push_back(text(box));
    chain::handOverLines(config_, typed, dta());
}

QString PrintPanel::printoutName(const std::string& chosenTemplate) const {
    const std::string& templateName = chosenTemplate.empty() ? config_.templateName : chosenTemplate;
    const QString verb = QStringLiteral("พิมพ์");
    QString what = q(config_.title).trimmed();
    if (what.startsWith(verb)) what = what.mid(verb.size()).trimmed();
    // A title that is empty or only the verb leaves nothing, and a name for the kind takes its
    // place.
    if (what.isEmpty())
        what = config_.kind == PrintKind::DataTable ? QStringLiteral("ตารางข้อมูล")
               : config_.kind == PrintKind::Formulas ? QStringLiteral("สูตรสถิติและค่าสถิติ")
                                                     : QStringLiteral("สรุปสถิติและการทดสอบสมมุติฐาน");
    if (!config_.groups.empty()) what += QLatin1Char(' ') + q(config_.groups[static_cast<size_t>(group_)].label);
    // The distinct templates in button order give the number: buttons with templates A, B and A
    // make a list of two, and a printout by B gets " (2)". A single template, or one that no
    // button names, gets no number.
    std::vector<std::string> templates;
    for (const chain::PrintButton& b : config_.buttons)
        if (!b.templateName.empty() && std::find(templates.begin(), templates.end(), b.templateName) == templates.end())
            templates.push_back(b.templateName);
    const auto at = std::find(templates.begin(), templates.end(), templateName);
    if (templates.size() > 1 && at != templates.end()) what += QStringLiteral(" (%1)").arg(at - templates.begin() + 1);
    return q(config_.caption).trimmed() + QStringLiteral(" - ") + what;
}

void PrintPanel::addAllPages(ReportJob& job, const std::string& templateName) {
    Context* c = context();
    PrintBuffer buffer(c->db);
    // Each page is added before the next is filled, because all of them pass through the same
    // buffer table and the same dta. Afterwards both hold the last page.
    for (int p = 1; p <= pages_; ++p) {
        fillPage(p, true);
        job.addPage(q(templateName), buffer.lines(), c->dta, p);
    }
}

// For a table of several pages the job receives a callback that captures this panel, so the panel
// must still exist when the job uses it. That callback refills the buffer and dta from page 1 on.
void PrintPanel::preview(QWidget* host, const std::string& chosenTemplate) {
    const std::string templateName = chosenTemplate.empty() ? config_.templateName : chosenTemplate;
    ReportJob job;
    job.setPrintout({printoutName(templateName), {}});
    Context* c = context();
    if (config_.kind == PrintKind::DataTable) {
        // Commits a page number still being typed; the range check after it falls back to page 1.
        page_->interpretText();
        const int p = (page_->value() < 1 || page_->value() > pages_) ? 1 : page_->value();
        fillPage(p, false);
        job.addPage(q(templateName), PrintBuffer(c->db).lines(), c->dta, p);
        // The preview shows the chosen page; a PDF file of it holds the whole table.
        if (pages_ > 1)
            job.setPrintout(
                {job.printout().name, [this, templateName](ReportJob& all) { addAllPages(all, templateName); }});
    } else {
        // Nothing is filled here: the lines come from the buffer as it stands, and only the typed
        // lines are handed over.
        handOverLines();
        job.addPage(q(templateName), PrintBuffer(c->db).lines(), c->dta);
    }
    job.previewHiding(host);
}

// Answers true only for a data table, after which PrintScreen closes itself. The other kinds print
// one page and answer false, so the screen stays open.
bool PrintPanel::printAll(QWidget* host, const std::string& chosenTemplate) {
    const std::string templateName = chosenTemplate.empty() ? config_.templateName : chosenTemplate;
    ReportJob job;
    job.setPrintout({printoutName(templateName), {}});
    Context* c = context();
    if (config_.kind == PrintKind::DataTable) {
        host->hide();
        bool printed = false;
        // If adding or printing throws, the destructor shows host again on the way out. It holds a
        // reference to printed and so sees the value at that moment; after success host stays
        // hidden.
        struct Back {
            QWidget* s;
            const bool& printed;
            ~Back() {
                if (!printed) s->show();
            }
        } back{host, printed};
        addAllPages(job, templateName);
        job.print();
        printed = true;
        return true;
    }
    handOverLines();
    job.addPage(q(templateName), PrintBuffer(c->db).lines(), c->dta);
    job.print();
    return false;
}

PrintScreen::PrintScreen(chain::PrintScreen config, QWidget* parent) : Screen(parent) {
    setObjectName(q(config.objectName));
    setWindowTitle(q(config.caption));
    auto* lay = new QVBoxLayout(this);
    const PrintKind kind = config.kind;
    const QString title = !config.title.empty() ? q(config.title)
                          : kind == PrintKind::DataTable ? QStringLiteral("พิมพ์ตารางข้อมูลและหาค่าสถิติ")
                          : kind == PrintKind::Formulas ? QStringLiteral("พิมพ์สูตรสถิติและค่าสถิติ")
                                                        : QStringLiteral("พิมพ์สรุปสถิติและการทดสอบสมมุติฐาน");
    auto* t = new lbtitle(title);
    t->setObjectName("Lbitem1");
    lay->addWidget(t);
    // Copied, like kind, because config is moved into the panel on the next line; from there on it
    // is read through panel_->config().
    const std::string helpTopic = config.helpTopic;
    panel_ = new PrintPanel(std::move(config), this);
    lay->addWidget(panel_);

    auto* buttons = new QHBoxLayout;
    const std::vector<chain::PrintButton> described =
        panel_->config().buttons.empty() ? chain::defaultPrintButtons(kind) : panel_->config().buttons;
    for (const chain::PrintButton& b : described) {
        auto* button = new cdprint(q(b.button.caption));
        button->setObjectName(q(b.button.name));
        if (!b.tooltip.empty()) button->setToolTip(q(b.tooltip));
        if (b.run == chain::PrintRun::End) buttons->addStretch();
        buttons->addWidget(button);
        mapKey(keyOf(b.button.key), button);
        const std::string name = b.templateName;
        // Run and name are copied into the click handler, since the list of described buttons ends
        // with this constructor.
        const chain::PrintRun run = b.run;
        connect(button, &QPushButton::clicked, this, [this, run, name] {
            if (run == chain::PrintRun::End) {
                reject();
                return;
            }
            guarded([&] {
                if (run == chain::PrintRun::Preview) panel_->preview(this, name);
                else if (panel_->printAll(this, name)) accept();
            });
        });
    }
    buttons->addWidget(makeHelpButton(q(helpTopic), false, this));
    lay->addLayout(buttons);
}

}  // namespace quelt::ui
