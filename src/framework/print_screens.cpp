#include "framework/print_screens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

#include "app/context.h"
#include "app/errhnd.h"
#include "data/table.h"
#include "framework/format.h"
#include "framework/report.h"

namespace quelt::ui {
namespace {

ValueArray& dta() { return context()->dta; }

std::string text(const txtdata* box) { return box ? trimmed(box->text().toStdString()) : std::string(); }

txtdata* lineBox(const QString& name, const QString& tooltip, const QString& value) {
    auto* b = new txtdata;
    b->setObjectName(name);
    b->setMaxLength(120);
    if (!tooltip.isEmpty()) b->setToolTip(tooltip);
    b->setText(value);
    b->setCursorPosition(0);  // a long default shows from its start
    b->setMinimumWidth(520);
    return b;
}

}  // namespace

QValidator::State PageSpinner::validate(QString& input, int&) const {
    for (QChar c : input)
        if (!c.isDigit()) return QValidator::Invalid;
    const int v = input.toInt();
    return (v >= minimum() && v <= maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

void PageSpinner::fixup(QString& input) const { input = QStringLiteral("1"); }

PrintScreen::PrintScreen(PrintSpec config, QWidget* parent) : Screen(parent), spec_(std::move(config)) {
    setObjectName(spec_.objectName);
    setWindowTitle(spec_.caption);
    if (!spec_.groups.empty()) {
        spec_.header1 = spec_.groups.front().header1;
        spec_.pages = spec_.groups.front().pages;
    }
    if (spec_.kind == PrintKind::DataTable) {
        printer_ = spec_.pages();
        pages_ = printer_.pages;
    }
    build();
}

PageSource tablePages(std::string table, const DataTableLayout& layout, int countSlot) {
    return [table, &layout, countSlot] {
        Context* c = context();
        const auto cols = Table(c->db, table).readIntegers(layout.fields);
        auto rows = std::make_shared<std::vector<std::vector<std::int64_t>>>(cols.empty() ? 0 : cols[0].size());
        for (size_t r = 0; r < rows->size(); ++r)
            for (const auto& col : cols) (*rows)[r].push_back(col[r]);
        c->dta[countSlot] = static_cast<double>(rows->size());
        PagePrinter p;
        p.pages = pageCount(static_cast<int>(rows->size()), layout.perPage);
        p.fill = [rows, &layout](int page, bool, const PageTexts& texts, PrintBuffer& buffer, ValueArray& dta) {
            fillDataPage(layout, *rows, page, texts, buffer, dta);
        };
        return p;
    };
}

void PrintScreen::chooseGroup(int index) {
    if (index < 0 || index >= static_cast<int>(spec_.groups.size())) return;
    const PrintGroup& g = spec_.groups[static_cast<size_t>(index)];
    header1_->setText(g.header1);
    header1_->setCursorPosition(0);
    printer_ = g.pages();
    pages_ = printer_.pages;
    pageCount_->setText(QString::number(pages_));
    page_->setRange(1, pages_);
    page_->setValue(1);
    if (auto* b = findChild<QRadioButton*>(QStringLiteral("Option%1").arg(index + 1))) b->setChecked(true);
}

void PrintScreen::build() {
    auto* lay = new QVBoxLayout(this);
    const QString title = spec_.kind == PrintKind::DataTable ? QStringLiteral("พิมพ์ตารางข้อมูลและหาค่าสถิติ")
                          : spec_.kind == PrintKind::Formulas ? QStringLiteral("พิมพ์สูตรสถิติและค่าสถิติ")
                                                              : QStringLiteral("พิมพ์สรุปสถิติและการทดสอบสมมุติฐาน");
    auto* t = new lbtitle(title);
    t->setObjectName("Lbitem1");
    lay->addWidget(t);

    auto* group = new QGroupBox(QStringLiteral("รายละเอียดเพิ่มเติม"));
    auto* form = new QGridLayout(group);
    int r = 0;
    header1_ = lineBox("Txtdata5", QStringLiteral("บรรทัดที่ 1"), spec_.header1);
    header2_ = lineBox("Txtdata1", QStringLiteral("บรรทัดที่ 2"), spec_.header2);
    form->addWidget(new lbitem(QStringLiteral("ข้อความหัวกระดาษ")), r, 0);
    form->addWidget(header1_, r++, 1);
    form->addWidget(header2_, r++, 1);
    if (spec_.kind == PrintKind::Summary) {
        form->addWidget(new lbitem(QStringLiteral("ข้อความสรุป")), r, 0);
        for (int i = 0; i < 3; ++i) {
            const int from = spec_.summaryDefaultSlots[i];
            const QString start = from > 0 ? QString::fromStdString(dta().text(from)) : QString();
            summary_[i] = lineBox(QStringLiteral("Txtdata%1").arg(i + 2), QStringLiteral("บรรทัดที่ %1").arg(i + 1), start);
            form->addWidget(summary_[i], r++, 1);
        }
    } else if (spec_.hasFooter) {
        footer_ = lineBox("Txtdata2", {}, {});
        form->addWidget(new lbitem(QStringLiteral("ข้อความท้ายกระดาษ")), r, 0);
        form->addWidget(footer_, r++, 1);
    }
    lay->addWidget(group);

    if (spec_.kind == PrintKind::DataTable) {
        auto* pagesRow = new QHBoxLayout;
        pageCount_ = new txtdata;
        pageCount_->setObjectName("Txtdata9");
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

        if (!spec_.groups.empty()) {
            auto* options = new QGroupBox(spec_.groupsLabel);
            options->setObjectName("Optiongroup1");
            auto* optionRow = new QHBoxLayout(options);
            for (size_t i = 0; i < spec_.groups.size(); ++i) {
                auto* b = new QRadioButton(spec_.groups[i].label);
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

    auto* buttons = new QHBoxLayout;
    auto* cd1 = new cdprint(QStringLiteral("ภาพก่อนพิมพ์ / พิมพ์ F8"));
    cd1->setObjectName("Cd1");
    auto* cd2 = new cdprint(spec_.kind == PrintKind::DataTable ? QStringLiteral("พิมพ์ทุกหน้า / จบ F9")
                                                               : QStringLiteral("พิมพ์ F9"));
    cd2->setObjectName("Cd2");
    if (spec_.kind != PrintKind::DataTable) cd2->setToolTip(QStringLiteral("พิมพ์โดยไม่ต้องแสดงภาพก่อนพิมพ์"));
    auto* cd3 = new cdprint(QStringLiteral("จบ Esc"));
    cd3->setObjectName("Cd3");
    buttons->addWidget(cd1);
    buttons->addWidget(cd2);
    buttons->addStretch();
    buttons->addWidget(cd3);
    buttons->addWidget(makeHelpButton(spec_.helpTopic, false, this));
    lay->addLayout(buttons);

    mapKey(Qt::Key_F8, cd1);
    mapKey(Qt::Key_F9, cd2);
    mapKey(Qt::Key_Escape, cd3);
    connect(cd1, &QPushButton::clicked, this, [this] { guarded([this] { preview(); }); });
    connect(cd2, &QPushButton::clicked, this, [this] { guarded([this] { printNow(); }); });
    connect(cd3, &QPushButton::clicked, this, [this] { reject(); });
}

void PrintScreen::fillPage(int page, bool printingAll) {
    Context* c = context();
    PrintBuffer buffer(c->db);
    const PageTexts texts{text(header1_), text(header2_), footer_ ? text(footer_) : std::string()};
    printer_.fill(page, printingAll, texts, buffer, c->dta);
    for (const auto& [slot, value] : spec_.fixedSlots) c->dta[slot] = value;
}

void PrintScreen::handOverLines() {
    ValueArray& d = dta();
    d[spec_.header1Slot] = text(header1_);
    d[spec_.header2Slot] = text(header2_);
    if (spec_.kind == PrintKind::Formulas && footer_) d[spec_.footerSlot] = text(footer_);
    for (const auto& [slot, value] : spec_.fixedSlots) d[slot] = value;
    if (spec_.kind == PrintKind::Summary)
        for (int i = 0; i < 3; ++i) d[spec_.summarySlots[i]] = text(summary_[i]);
}

void PrintScreen::preview() {
    ReportJob job;
    Context* c = context();
    if (spec_.kind == PrintKind::DataTable) {
        page_->interpretText();
        const int p = (page_->value() < 1 || page_->value() > pages_) ? 1 : page_->value();
        fillPage(p, false);
        job.addPage(spec_.templateName, PrintBuffer(c->db).lines(), c->dta, p);
    } else {
        handOverLines();
        job.addPage(spec_.templateName, PrintBuffer(c->db).lines(), c->dta);
    }
    hide();
    struct Back { PrintScreen* s; ~Back() { s->show(); s->raise(); s->activateWindow(); } } back{this};
    job.preview(this);
}

void PrintScreen::printNow() {
    ReportJob job;
    Context* c = context();
    if (spec_.kind == PrintKind::DataTable) {
        hide();
        bool printed = false;
        struct Back {
            PrintScreen* s;
            const bool& printed;
            ~Back() {
                if (!printed) s->show();
            }
        } back{this, printed};
        for (int p = 1; p <= pages_; ++p) {
            fillPage(p, true);
            job.addPage(spec_.templateName, PrintBuffer(c->db).lines(), c->dta, p);
        }
        job.print();
        printed = true;
        accept();
        return;
    }
    handOverLines();
    job.addPage(spec_.templateName, PrintBuffer(c->db).lines(), c->dta);
    job.print();
}

}  // namespace quelt::ui
