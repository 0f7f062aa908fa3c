#pragma once
#include "framework/layer.h"
// The report engine: runs a named report template over the print buffer's lines and the
// value array, and previews, prints or saves the pages.
//
// A print screen fills the buffer and the slots for one page and adds the page to a
// ReportJob; the job reads the template at once and lays the page out from the values as
// they stand then, so the screen may go on to fill the next page. The pages are shown in
// a preview window, sent to the printer as one print job, or written to a PDF file.
//
// TEMPLATES
//
// A template is the UTF-8 text file `<program folder>/reports/<name>.qrt`, read each time
// a job first uses it. One directive a line; a line whose first non-blank character is
// `#` is a comment; blank lines are skipped. A directive is a keyword, then attributes
// `name=value` (a value with blanks in double quotes) or bare words, then optionally `:`
// and the CONTENT, the rest of the line.
//
//   quelt-report 1                      the first directive: the format, version 1
//   page size=A4 orientation=portrait margins=20,15,15,15
//                                       paper (A4, A5, Letter, Legal), portrait or
//                                       landscape, margins in mm: left, top, right, bottom
//   font NAME family="Norasi,Nimbus Roman" size=14 [bold] [italic]
//                                       a font of the template: families in order of
//                                       preference (a character missing from one comes
//                                       from the next: Thai fonts lack Σ, μ and ≤), size
//                                       in points. `body` is the font of every block that
//                                       names none; `math` that of formulas (body when
//                                       the template has no `math`). Fixed-width Thai
//                                       wants "Tlwg Typo" or "Tlwg Typewriter" (Tlwg Mono
//                                       misplaces the marks).
//
// The blocks follow, laid out from the top of the text area downwards in their order.
// Every block takes [name=N] (the name the page's model files its items under) and
// [when=COND] (the block is left out unless COND holds); text-like blocks take
// [font=F] [align=left|center|right] [indent=MM].
//
//   text ... : CONTENT       one line; a line too wide for the text area is broken into
//                            several at the places Thai and other text may break (only
//                            when it holds no formula parts). A text, formula, header or
//                            footer whose values leave it blank takes no room.
//   formula ... : CONTENT    a display formula (fractions, roots, bars, scripts)
//   space MM                 a gap of MM millimetres
//   rule [width=PT]          a horizontal line across the text area
//   header ... : CONTENT     a line in the top margin (a page number, say)
//   footer ... : CONTENT     a line at the foot of the text area; footers stack in order
//   table [font=F] [heading-font=F] [align=...] [padding=MM] [frame=grid|rules]
//         [row-height=MM]
//     column width=MM [chars=A-B] [align=...] : HEADING
//                            a column, its heading a CONTENT (\newline for more lines;
//                            a line too wide for the column is broken as a text's is);
//                            chars A-B are the character columns of a buffer line it shows
//     lines A-B              one row per buffer line A..B, up to the last that is not
//                            blank; each column shows its characters of the line, trimmed
//                            of blanks (a character is one position, as in the buffer)
//     row [name=N] [font=F] [when=COND] : CELL | CELL | ...
//                            a row of the template's own, one CONTENT per column; a cell
//                            that is just \merge joins the cell above it
//   end                      ends the table
//
// CONTENT is literal text with these commands:
//   \slot{N}        the text of slot N (1..60) of the value array
//   \line{N}        buffer line N (1..80) without its trailing blanks
//   \page           the page number
//   \calc{...}      a whole number: slots and whole numbers added and subtracted, as in
//                   \calc{\slot{8} - 1}; empty when a slot holds no number
//   \frac{A}{B}  \sqrt{A}  \bar{A}  A^{B}  A_{B}  (one character needs no braces: X^2)
//   \sum (Σ, the blanks after it dropped)  \quad (a wide blank)
//   \phantom{A} (the room A takes, nothing drawn)
//   \newline        a new line (headings, texts)
//   \merge          (table cells) this cell joins the one above
//   \\ \{ \} \^ \_ \| \#   the character itself
// The values of slots and buffer lines are put in as plain text after the template has
// been read: nothing in a value is ever taken as a command, so a typed header line can
// only ever print as itself.
//
// COND is `slot N = V`, `slot N != V` (compared as numbers when both are numbers, else
// as texts trimmed of blanks), `slot N blank` or `slot N nonblank`.
//
// A template that is missing, unreadable or not in this format is the failure
// failno::MissingReport; a printer that is missing or refuses the job is failno::Printer.
#include <QLineF>
#include <QPageLayout>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/value_array.h"

class QWidget;
class QPainter;

namespace quelt::ui {

class ReportFonts;

// A text drawn on a page. Coordinates are points (1/72 inch) from the paper's top-left
// corner.
struct ReportText {
    QString text;      // exactly what is drawn
    QPointF origin;    // the start of its baseline
    double width = 0;  // its advance width
    QRectF box;        // what it is aligned in: a table cell, a line of the text area
    Qt::Alignment align = Qt::AlignLeft;
    QString font;        // the template's font name
    double scale = 1.0;  // size relative to that font (scripts are smaller)
    QString block;       // the name of the template block it belongs to
    QString part;        // tables: "heading", "line" (a buffer line) or the row's name
    int row = 0;         // tables: the buffer line's number, the heading's line or the
                         // row's count among rows of that name, from 1
    int column = -1;     // tables: the column, from 0
};

struct ReportLine {
    QLineF line;
    double width = 0.5;  // points
    QString block;
};

// An open line of several segments (the sign of a square root).
struct ReportPath {
    QPolygonF points;
    double width = 0.5;
    QString block;
};

// A formula block: where it stands and its content written out on one line
// (fractions as (A)/(B), roots as √(A), scripts as ^{B} and _{B}, bars as A̅).
struct ReportFormula {
    QString block;
    QRectF box;
    QString text;
};

// A picture drawn in a box of the page (a chart): `draw` paints it to fill `box`, given
// in the painter's coordinates as it draws.
struct ReportPicture {
    QString block;
    QRectF box;
    std::function<void(QPainter& painter, const QRectF& box)> draw;
};

// What one page draws, laid out before drawing.
struct PageModel {
    // Moved, not copied, when the job's list of pages grows (QPageLayout has no move of
    // its own; its copy only shares).
    PageModel() = default;
    PageModel(const PageModel&) = default;
    PageModel(PageModel&&) noexcept = default;
    PageModel& operator=(const PageModel&) = default;
    PageModel& operator=(PageModel&&) noexcept = default;

    QString templateName;
    int pageNumber = 1;
    QPageLayout layout;  // paper and orientation; the model's coordinates include margins
    QRectF area;         // the text area: the paper within the template's margins
    std::vector<ReportText> texts;
    std::vector<ReportLine> lines;
    std::vector<ReportPath> paths;
    std::vector<ReportFormula> formulas;
    std::vector<ReportPicture> pictures;
    std::shared_ptr<ReportFonts> fonts;  // the fonts that draw the texts

    // The texts of a block (of one part of a table, when given), in the order laid out.
    std::vector<const ReportText*> textsOf(const QString& block, const QString& part = {}) const;
    // The texts of a block joined, in the order laid out; table cells joined by " | ".
    QString textOf(const QString& block) const;
    // The rows of a table's part ("line", "heading" or a row's name), each row's cells by
    // column (a cell holding a formula part is its texts joined); rows by their number.
    std::vector<QStringList> rows(const QString& table, const QString& part) const;
    const ReportFormula* formula(const QString& block) const;
};

// Draws the page on a painter whose device is `dotsPerInch` in both directions and whose
// origin is the paper's top-left corner.
void paintPage(QPainter& painter, const PageModel& page, double dotsPerInch);

// The pages of one report run, in the order added.
class ReportJob {
public:
    ReportJob();
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

    // Lays out one page of the template over the buffer's lines (ln1..ln80, UTF-8) and the
    // value array as they stand now. `pageNumber` is what \page prints; 0 numbers the page
    // by its place in the job. The template is read the first time the job uses it; a
    // template that is missing or unreadable is fail(failno::MissingReport), and the page
    // is not added.
    void addPage(const QString& templateName, const std::vector<std::string>& lines, const ValueArray& dta,
                 int pageNumber = 0);

    // A page its caller laid out (a chart's page), after the others.
    void addPage(PageModel page) { pages_.push_back(std::move(page)); }

    const std::vector<PageModel>& pages() const { return pages_; }

    // The printout the job's pages belong to. `name` says what it is (the method and the
    // printout); a saved PDF file is offered under it. `allPages` adds every page of the
    // printout to the job it is given (a preview shows one page of a data table; its PDF
    // holds them all); empty: the printout is the job's own pages.
    struct Printout {
        QString name;
        std::function<void(ReportJob& all)> allPages;
    };
    void setPrintout(Printout printout) { printout_ = std::move(printout); }
    const Printout& printout() const { return printout_; }

    // A modal preview window over the job's pages. Its toolbar turns and zooms the pages,
    // prints them straight to the printer as print() does ("พิมพ์"), and saves the whole
    // printout as one PDF file ("บันทึกเป็นไฟล์ PDF"); it opens none of the toolkit's
    // printer or page-setup dialogs (the template fixes paper and orientation).
    void preview(QWidget* parent);
    // The preview, with `screen` hidden while it is open and shown again, on top, after.
    void previewHiding(QWidget* screen);
    // Writes every page of the printout (allPages, else the job's own) to one PDF file,
    // after asking where; says in Thai when the file cannot be written.
    void savePrintout(QWidget* parent);
    // Sends all pages, in order, to the printer as one print job, without a dialog. No
    // printer is fail(failno::Printer); when the failure handler answers Continue (retry),
    // the job is tried again.
    void print();
    // Writes all pages to a PDF file; false when the file cannot be written or the job
    // has no pages.
    bool writePdf(const QString& file) const;

    // The file name a saved printout is offered under: its name, without the characters
    // a file name cannot hold, and ".pdf".
    static QString pdfFileName(const QString& printoutName);

private:
    std::vector<PageModel> pages_;
    Printout printout_;
    struct Cache;
    std::unique_ptr<Cache> cache_;
};

// Where preview() and print() hand their pages instead of showing or printing them (for
// tests); `preview` tells which was asked. Empty: the real preview window and printer.
using ReportSink = std::function<void(const std::vector<PageModel>& pages, bool preview)>;
void setReportSink(ReportSink sink);

// The name of the printer print() uses. Empty function: the system's default printer.
void setPrinterNameSource(std::function<QString()> source);
QString reportPrinterName();

}  // namespace quelt::ui
