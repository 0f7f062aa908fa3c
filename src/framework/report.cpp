/*
 * Turns laid-out pages into a print job, a PDF file or a preview window, and answers questions
 * about what a page holds. A job keeps the templates it has read with their fonts, lays a page out
 * as soon as it is added and stores the finished model, so the outputs only have to draw. Printer,
 * PDF and preview share render(), which paints page by page through paintPage(). print() and
 * preview() first look at one process-wide sink, which takes the pages instead when it is set.
 * Failures go to fail(), and the code after such a call handles the case that it returns.
 */
#include "framework/report.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QStringDecoder>
#include <QToolBar>
#include <map>

#include "framework/platform.h"
#include "framework/qt_texts.h"
#include "data/failure.h"
#include "framework/controls.h"
#include "framework/guarded.h"
#include "framework/report_layout.h"
#include "framework/report_template.h"

namespace quelt::ui {
namespace {

// The static sits inside the function so that it is built on first use, whatever order the
// program's other static objects start in. The reference serves both for reading the sink and for
// replacing it.
ReportSink& sinkSetting() {
    static ReportSink sink;
    return sink;
}

std::function<QString()>& printerSource() {
    static std::function<QString()> source;
    return source;
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The template's file, read and checked; nothing when the failure handler lets the
// operation go on.
std::shared_ptr<const ReportTemplate> readTemplate(const QString& name) {
    // The name becomes part of a file path below, so one with a slash, a dot or a blank, an empty
    // one, or one longer than 64 characters is refused before the disk is touched. The pattern is
    // compiled once, on the first call.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!valid.match(name).hasMatch()) {
        fail(failno::MissingReport, utf8(QStringLiteral("โปรแกรมผิดพลาด ขาดรายงาน %1").arg(name)));
        return nullptr;
    }
    const QString path = QDir(programFolder()).filePath(QStringLiteral("reports/%1.qrt").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(failno::MissingReport,
             utf8(QStringLiteral("โปรแกรมผิดพลาด ขาดรายงาน %1 (ไม่พบแฟ้ม %2)").arg(name, QDir::toNativeSeparators(path))));
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    // The conversion must be done before hasError() is asked: the decoder returns a lazy object
    // that decodes only when it is turned into a QString.
    const QString text = decode(bytes);
    QString why;
    std::optional<ReportTemplate> t;
    // Either branch leaves its reason in `why`: a decoding error skips the parser, so `t` stays
    // empty and both cases end in the one failure message below.
    if (decode.hasError()) why = QStringLiteral("แฟ้มไม่ใช่ข้อความ UTF-8");
    else t = parseTemplate(text, name, &why);
    if (!t) {
        fail(failno::MissingReport, utf8(QStringLiteral("โปรแกรมผิดพลาด รายงาน %1 อ่านไม่ได้ (%2, %3)")
                                             .arg(name, why, QDir::toNativeSeparators(path))));
        return nullptr;
    }
    return std::make_shared<const ReportTemplate>(std::move(*t));
}

// The model's coordinates already count from the paper's corner and include the template's
// margins. A margin on the device too would count twice: a text 20 mm from the edge would land at
// 40 mm.
QPageLayout paperOnly(const QPageLayout& l) {
    return QPageLayout(l.pageSize(), l.orientation(), QMarginsF(), QPageLayout::Millimeter);
}

// Margins are left out of the comparison, and sizes are compared by their dimensions, so a paper
// that only has another name does not count as a change.
bool samePaper(const QPageLayout& a, const QPageLayout& b) {
    return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation();
}

// Draws the pages one after the other on a paged device whose origin is the paper's
// corner. False when the device cannot be painted on.
bool render(QPagedPaintDevice& device, const std::vector<PageModel>& pages, double dpi) {
    // The caller has set the first page's paper already; the loop only deals with changes after
    // it. On an early return the painter's destructor ends the painting.
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            // A new layout takes effect with the next page, so it is set before newPage(), not
            // after.
            if (!samePaper(pages[i].layout, pages[i - 1].layout)) device.setPageLayout(paperOnly(pages[i].layout));
            if (!device.newPage()) return false;
        }
        paintPage(painter, pages[i], dpi);
    }
    return painter.end();
}

// The printer set to the pages' paper; the print job is named after the printout, else
// its templates.
void preparePrinter(QPrinter& printer, const std::vector<PageModel>& pages, const QString& printoutName) {
    // Full page puts the origin at the paper's corner instead of the printable area's, as
    // paintPage() expects.
    printer.setFullPage(true);
    if (!pages.empty()) {
        printer.setPageSize(pages.front().layout.pageSize());
        printer.setPageOrientation(pages.front().layout.orientation());
    }
    // Template names in order of first use, each once: pages of A, A and B give the job name
    // "Quelt A B" when the printout has no name of its own.
    QStringList names;
    for (const PageModel& p : pages)
        if (!names.contains(p.templateName)) names << p.templateName;
    printer.setDocName(printoutName.isEmpty() ? QStringLiteral("Quelt %1").arg(names.join(QLatin1Char(' ')))
                                              : printoutName);
}

}  // namespace

// ---- the model ----

std::vector<const ReportText*> PageModel::textsOf(const QString& block, const QString& part) const {
    // The pointers lead into this model's own `texts`, so they hold only while that vector is left
    // unchanged. An empty `part` matches every part of the block.
    std::vector<const ReportText*> out;
    for (const ReportText& t : texts)
        if (t.block == block && (part.isEmpty() || t.part == part)) out.push_back(&t);
    return out;
}

// A separator goes in where part, row or column changes and the text belongs to a table cell. The
// several texts of one cell, such as a base and its script, are joined without one: cells "12" and
// "x", "2" give "12 | x2".
QString PageModel::textOf(const QString& block) const {
    QString s;
    const ReportText* prev = nullptr;
    for (const ReportText* t : textsOf(block)) {
        if (prev && (t->part != prev->part || t->row != prev->row || t->column != prev->column) && t->column >= 0)
            s += QStringLiteral(" | ");
        s += t->text;
        prev = t;
    }
    return s;
}

// The map puts the rows in order of their number, whatever order the texts came in. A row reaches
// only to its last column with a text, and gaps before that are filled: texts "a" in column 0 and
// "c" in column 2 give "a", "", "c". A row without any text does not appear.
std::vector<QStringList> PageModel::rows(const QString& table, const QString& part) const {
    std::map<int, QStringList> byRow;
    for (const ReportText* t : textsOf(table, part)) {
        if (t->column < 0) continue;
        QStringList& row = byRow[t->row];
        while (row.size() <= t->column) row << QString();
        row[t->column] += t->text;
    }
    std::vector<QStringList> out;
    for (auto& [n, r] : byRow) out.push_back(r);
    return out;
}

// The first formula of that name, or null when the page has none; the pointer leads into this
// model.
const ReportFormula* PageModel::formula(const QString& block) const {
    for (const ReportFormula& f : formulas)
        if (f.block == block) return &f;
    return nullptr;
}

// ---- drawing ----

void paintPage(QPainter& painter, const PageModel& page, double dotsPerInch) {
    // Everything is drawn in units of 1/k point, the units the fonts are measured in, so the texts
    // keep the widths the layout worked with at any device resolution.
    const double k = ReportFonts::kUnitsPerPoint;
    painter.save();
    // At 600 dots per inch a point is 600 / 72 = 8.33 dots, and one drawing unit is that divided
    // by k.
    painter.scale(dotsPerInch / 72.0 / k, dotsPerInch / 72.0 / k);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Lines of one width that follow each other in one stroke: a table's grid is hundreds
    // of segments.
    QVector<QLineF> run;
    // The loop has no step of its own: the inner loop moves i past the lines it takes. Widths 0.6,
    // 0.6, 0.9 make two strokes, the first of two lines.
    for (size_t i = 0; i < page.lines.size();) {
        const double width = page.lines[i].width;
        run.clear();
        for (; i < page.lines.size() && page.lines[i].width == width; ++i)
            run.append(QLineF(page.lines[i].line.p1() * k, page.lines[i].line.p2() * k));
        pen.setWidthF(width * k);
        painter.setPen(pen);
        painter.drawLines(run);
    }
    // The paths get round ends and corners, where the straight lines above keep flat ends that
    // stop exactly at their end points.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    for (const ReportPath& p : page.paths) {
        pen.setWidthF(p.width * k);
        painter.setPen(pen);
        QPolygonF scaled;
        for (const QPointF& pt : p.points) scaled << pt * k;
        painter.drawPolyline(scaled);
    }
    // Text is drawn in the pen's colour, so the pen is set afresh after the paths.
    painter.setPen(Qt::black);
    // The font is looked up again only where a text's font differs from the one before.
    const ReportText* previous = nullptr;
    for (const ReportText& t : page.texts) {
        if (!previous || t.scale != previous->scale || t.font != previous->font)
            painter.setFont(page.fonts->get(t.font, t.scale).font);
        previous = &t;
        painter.drawText(t.origin * k, t.text);
    }
    for (const ReportPicture& p : page.pictures) {
        // The picture's own function may change pen, font or scale; saving around each call keeps
        // that from reaching the next picture.
        painter.save();
        p.draw(painter, QRectF(p.box.topLeft() * k, p.box.size() * k));
        painter.restore();
    }
    painter.restore();
}

// ---- the job ----

struct ReportJob::Cache {
    // A template and the fonts made from it, shared by the job's pages of that template. The page
    // models hold the fonts too, so a copied page can still be drawn after the job is gone.
    struct Entry {
        std::shared_ptr<const ReportTemplate> tmpl;
        std::shared_ptr<ReportFonts> fonts;
    };
    std::map<QString, Entry> templates;
};

ReportJob::ReportJob() : cache_(std::make_unique<Cache>()) {}
// Defined here, where Cache is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
ReportJob::~ReportJob() = default;

// The template is looked up by name and read only when the cache lacks it. A failed read is not
// remembered, so the next page of that name tries the file again.
void ReportJob::addPage(const QString& templateName, const std::vector<std::string>& lines, const ValueArray& dta,
                        int pageNumber) {
    auto it = cache_->templates.find(templateName);
    if (it == cache_->templates.end()) {
        auto t = readTemplate(templateName);
        if (!t) return;
        auto fonts = std::make_shared<ReportFonts>(t->fonts);
        it = cache_->templates.emplace(templateName, Cache::Entry{std::move(t), std::move(fonts)}).first;
    }
    // Zero or less means the page's place in the job: with two pages already there, the new one is
    // number 3.
    const int number = pageNumber > 0 ? pageNumber : static_cast<int>(pages_.size()) + 1;
    pages_.push_back(layoutPage(*it->second.tmpl, it->second.fonts, lines, dta, number));
}

// The paper of the first page is set here and later changes are left to render(). A file that
// cannot be opened shows as a painter that does not begin, hence false.
bool ReportJob::writePdf(const QString& file) const {
    if (pages_.empty()) return false;
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Quelt"));
    writer.setTitle(printout_.name.isEmpty() ? pages_.front().templateName : printout_.name);
    writer.setPageLayout(paperOnly(pages_.front().layout));
    return render(writer, pages_, writer.resolution());
}

void ReportJob::print() {
    if (pages_.empty()) return;
    if (sinkSetting()) {
        sinkSetting()(pages_, false);
        return;
    }
    // Each round looks the printer up again, so when fail() returns, a printer just installed or
    // made the default is found. The loop ends when a job is taken or when fail() does not return.
    for (;;) {
        const QString name = reportPrinterName();
        const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
        if (info.isNull()) {
            fail(failno::Printer,
                 "ไม่พบเครื่องพิมพ์ เครื่องนี้ยังไม่ได้ติดตั้งเครื่องพิมพ์หรือยังไม่ได้กำหนดเครื่องพิมพ์หลัก "
                 "กรุณาติดตั้งเครื่องพิมพ์และกำหนดให้เป็นเครื่องพิมพ์หลัก แล้วสั่งพิมพ์ใหม่อีกครั้ง");
            continue;  // retry
        }
        QPrinter printer(info, QPrinter::HighResolution);
        preparePrinter(printer, pages_, printout_.name);
        // The printer's state is asked only after drawing has succeeded, since the painter's end
        // alone does not tell that the printer accepted the job.
        const bool ok = render(printer, pages_, printer.resolution()) && printer.printerState() != QPrinter::Error;
        if (ok) return;
        fail(failno::Printer, utf8(QStringLiteral("เครื่องพิมพ์ %1 ไม่รับงานพิมพ์ กรุณาตรวจสอบว่าเปิดเครื่องพิมพ์"
                                                  "และต่อสายไว้แล้ว แล้วสั่งพิมพ์ใหม่อีกครั้ง")
                                       .arg(name)));
    }
}

void ReportJob::previewHiding(QWidget* screen) {
    screen->hide();
    // The destructor brings the screen back however preview() ends, by returning or by an
    // exception. `screen` must be non-null and outlive the call.
    struct Back {
        QWidget* s;
        ~Back() {
            s->show();
            s->raise();
            s->activateWindow();
        }
    } back{screen};
    preview(screen);
}

void ReportJob::preview(QWidget* parent) {
    if (pages_.empty()) return;
    if (sinkSetting()) {
        sinkSetting()(pages_, true);
        return;
    }
    // The printer only lays the preview out; printing goes through print().
    QPrinter printer(QPrinter::HighResolution);
    // With PDF as its output format the preview can be laid out on a machine that has no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    preparePrinter(printer, pages_, printout_.name);

    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("ภาพก่อนพิมพ์"));
    // The dialog asks for the pages whenever it needs to lay them out, so they are drawn from the
    // job each time, at the resolution of the printer it hands over.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [this](QPrinter* p) { render(*p, pages_, p->resolution()); });
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        // The toolkit's printing opens its own printer and page-setup dialogs, and turning
        // the paper shows a page the template does not print: left out.
        auto qtText = [](const char* source) { return QCoreApplication::translate("QPrintPreviewDialog", source); };
        const QStringList leftOut{qtText("Print"), qtText("Page setup"), qtText("Portrait"), qtText("Landscape")};
        for (QAction* a : bar->actions())
            if (!a->isSeparator() && leftOut.contains(a->text())) {
                a->setEnabled(false);
                bar->removeAction(a);
            }
        // Removing actions can leave separators at the start or side by side. With S for a
        // separator, S A S S B becomes A S B; actions() returns a copy, so removing while looping
        // does not disturb it.
        QAction* previous = nullptr;
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() && (!previous || previous->isSeparator())) bar->removeAction(a);
            else previous = a;
        }
        if (previous && !previous->isSeparator()) bar->addSeparator();
        QAction* print = bar->addAction(QStringLiteral("พิมพ์"));
        print->setObjectName(QStringLiteral("printShown"));
        print->setToolTip(QStringLiteral("พิมพ์หน้าที่แสดงอยู่ทางเครื่องพิมพ์หลัก"));
        QObject::connect(print, &QAction::triggered, &dialog, [this, &dialog] {
            guarded([&] {
                // The local action named `print` hides the method, hence `this->`. The dialog is
                // closed after printing, so an exception from print() skips accept().
                this->print();
                dialog.accept();
            });
        });
        QAction* save = bar->addAction(QStringLiteral("บันทึกเป็นไฟล์ PDF"));
        save->setObjectName(QStringLiteral("savePdf"));
        save->setToolTip(QStringLiteral("บันทึกทุกหน้าเป็นไฟล์ PDF"));
        QObject::connect(save, &QAction::triggered, &dialog,
                         [this, &dialog] { guarded([&] { savePrintout(&dialog); }); });
    }
    if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) widget->fitToWidth();
    // At most 1000 wide and nine tenths of the free height: on a free area of 1920 by 1040 the
    // window becomes 1000 by 936.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        dialog.resize(std::min(avail.width(), 1000), avail.height() * 9 / 10);
    }
    dialog.exec();
}

// Unusable characters become hyphens first, then blanks are trimmed and runs of them reduced to
// one: "A/B:  x" gives "A-B- x.pdf". A name with nothing left becomes "Quelt.pdf".
QString ReportJob::pdfFileName(const QString& printoutName) {
    QString name = printoutName;
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('-');
    name = name.simplified();
    return (name.isEmpty() ? QStringLiteral("Quelt") : name) + QStringLiteral(".pdf");
}

void ReportJob::savePrintout(QWidget* parent) {
    if (pages_.empty() && !printout_.allPages) return;
    const QString name = !printout_.name.isEmpty() ? printout_.name : pages_.front().templateName;
    QFileDialog picker(parent, QStringLiteral("บันทึกเป็นไฟล์ PDF"), QDir::home().filePath(pdfFileName(name)),
                       QStringLiteral("ไฟล์ PDF (*.pdf)"));
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setDefaultSuffix(QStringLiteral("pdf"));
    thaiFileDialog(picker);
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
    const QString file = picker.selectedFiles().first();
    // Kept outside the block below, so that the wait cursor is gone before a failure message is
    // shown.
    bool written = false;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QGuiApplication::restoreOverrideCursor(); }
        } restore;
        if (printout_.allPages) {
            // The full printout is gathered in a job of its own, leaving the pages on show as they
            // are. The name is copied because writePdf() takes the file's title from it.
            ReportJob all;
            all.printout_.name = printout_.name;
            printout_.allPages(all);
            written = all.writePdf(file);
        } else {
            written = writePdf(file);
        }
    }
    if (!written)
        showMessage({QMessageBox::Warning, QStringLiteral(" "),
                     QStringLiteral("บันทึกไฟล์ %1 ไม่ได้ กรุณาเลือกที่เก็บอื่น").arg(QDir::toNativeSeparators(file)),
                     QMessageBox::Ok});
}

void setReportSink(ReportSink sink) { sinkSetting() = std::move(sink); }

void setPrinterNameSource(std::function<QString()> source) { printerSource() = std::move(source); }

// The source is asked on every call, so a change of printer counts from the next try in print().
// An empty answer is treated there as no printer.
QString reportPrinterName() {
    if (printerSource()) return printerSource()();
    return QPrinterInfo::defaultPrinterName();
}

}  // namespace quelt::ui
