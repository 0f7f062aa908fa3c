/*
 * Builds a dialog out of a results document and keeps the document for copying and printing.
 * Presenting walks the blocks in order and puts each into the layout `into_` points at, which is
 * the body until the further values begin and their scroll area from there on. The print panel,
 * the button row and the further outputs follow in that order, since each step uses what the one
 * before left behind. Values are found again by object name, and print screens run as children
 * while this screen is hidden.
 */
#include "framework/results_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/further_values.h"
#include "framework/context.h"
#include "framework/controls.h"
#include "framework/entry_screen.h"
#include "framework/guarded.h"
#include "framework/print_screens.h"
#include "framework/results_grid.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A table's heading, centred; the mean's with a bar over the X.
lbitem* heading(const QString& text) {
    auto* h = new lbitem;
    h->setAlignment(Qt::AlignCenter);
    if (text == QLatin1String("X") || text == q(results::kMean)) {
        h->setText(QStringLiteral("<span style=\"text-decoration: overline\">X</span>"));
    } else {
        // Plain text, so that a heading with a character such as < shows it instead of having it
        // read as markup.
        h->setTextFormat(Qt::PlainText);
        h->setText(text);
    }
    return h;
}

// A label on one line, as it is.
lbitem* plainLabel(const QString& text, const QString& name) {
    auto* l = new lbitem(text);
    // A label without a name cannot be looked up through shown().
    if (!name.isEmpty()) l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A sentence the computation words, wrapped at the screen's width.
lbitem* sentenceLabel(const QString& text, const QString& name) {
    auto* l = plainLabel(text, name);
    l->setWordWrap(true);
    return l;
}

// A right-aligned value display wide enough for `width` positions.
lbitem* valueLabel(const QString& name, const QString& text, int width) {
    auto* l = plainLabel(text, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for one position more than asked: a width of 6 is measured as seven zeros. A width of 0
    // leaves the label as wide as its text.
    if (width > 0) l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(width + 1, '0')));
    return l;
}

// A caption as rich text, the part `sub` of it lowered, its double blanks kept.
lbitem* lowered(const std::string& text, results::Subscript sub, const QString& name) {
    // With "Sxy", at 1 and length 2, the result is S followed by a lowered xy; with length 0
    // nothing is lowered. Positions count bytes of the UTF-8 text, so they must fall between
    // characters. `at` must not pass the end of the text, or substr throws; the end of the lowered
    // part is clamped for the same reason.
    auto* l = new lbitem;
    if (!name.isEmpty()) l->setObjectName(name);
    auto html = [](const std::string& part) {
        // Escaping comes first: done after the replacement, it would turn the & of each &nbsp;
        // into visible text.
        return q(part).toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
    };
    l->setTextFormat(Qt::RichText);
    QString shown = html(text.substr(0, sub.at));
    if (sub.length > 0) shown += QStringLiteral("<sub>%1</sub>").arg(html(text.substr(sub.at, sub.length)));
    l->setText(shown + html(text.substr(std::min(sub.at + sub.length, text.size()))));
    return l;
}

}  // namespace

// Heading rows come first and the value rows go on below them, with the labels in column 0 and the
// cells from column 1. The layout is returned without a parent, so the caller has to add it to
// one.
QGridLayout* valuesTable(const results::Table& t, bool compact) {
    auto* grid = new QGridLayout;
    if (!t.packed) grid->setHorizontalSpacing(compact ? 8 : 18);
    if (compact) grid->setVerticalSpacing(0);
    int columns = 0;
    int row = 0;
    for (const auto& headings : t.headings) {
        int column = 0;
        for (const results::Heading& h : headings) {
            grid->addWidget(heading(q(h.text)), row, column, 1, std::max(h.span, 1));
            // A span of 0 counts as 1: spans 0, 1 and 2 start at columns 0, 1 and 2, and the next
            // heading would start at 4.
            column += std::max(h.span, 1);
        }
        ++row;
    }
    for (const results::Row& r : t.rows) {
        // A packed row's label is set as the lines with a lowered part are, with one or without.
        grid->addWidget(t.packed || r.labelSubscript.length > 0 ? lowered(r.label, r.labelSubscript, {})
                                                                : plainLabel(q(r.label), {}),
                        row, 0);
        int column = 1;
        for (const results::Cell& c : r.cells) {
            const QString text = compact ? q(c.text).trimmed() : q(c.text);
            // A cell without a name gets no widget but still uses up its column, so the cells
            // after it stay under their headings.
            if (!c.name.empty()) {
                lbitem* shown = c.kind == results::CellKind::Marker
                                    ? plainLabel(text, q(c.name))
                                    : valueLabel(q(c.name), text, compact ? 0 : c.width);
                if (t.packed) shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                grid->addWidget(shown, row, column);
            }
            ++column;
        }
        columns = std::max(columns, column);
        ++row;
    }
    // `columns` is the first column past the longest row: three cells and the label fill 0 to 3,
    // and the empty column 4 takes the spare width, which keeps the packed columns together at the
    // left.
    if (t.packed) grid->setColumnStretch(columns, 1);
    return grid;
}

CheckedScores checkedScores(EntryScreen& entry, const std::string& table, const std::vector<std::string>& fields) {
    chain::Grid none;
    // The grid description with this table's name supplies the ranges, the last one if several
    // match; an empty description stands in when none does. The bounds are looked up by name among
    // the entry screen's present values.
    const chain::Grid* grid = &none;
    for (const chain::Grid& g : entry.config().grids)
        if (g.table == table) grid = &g;
    return readCheckedScores(
        entry.table(table), gridRanges(*grid, fields, [&entry](const std::string& name) { return entry.value(name); }));
}

// into_ is set from body_, which works because body_ is declared before it in the class.
ResultsScreen::ResultsScreen(QWidget* parent) : Screen(parent), body_(new QVBoxLayout(this)), into_(body_) {}

void ResultsScreen::startFurtherValues() {
    // Under the chain's own results, which never move: the screen grows for it up to the
    // display's height (Screen::rowsLacking), and beyond that it scrolls.
    auto* area = furtherArea_ = new QScrollArea;
    area->setObjectName(QStringLiteral("Scrollmore"));
    area->setFrameShape(QFrame::NoFrame);
    // Needed for more than layout: Screen::rowsLacking() passes over scroll areas that are not
    // resizable, so the screen would not grow for this one.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inside = new QWidget;
    into_ = new QVBoxLayout(inside);
    into_->setContentsMargins(0, 0, 0, 0);
    area->setWidget(inside);
    // About one line of text is the least it keeps, so on a low display the area shrinks and
    // scrolls.
    area->setMinimumHeight(fontMetrics().height() + 4);
    body_->addWidget(area);
}

// No screen actions are passed on, so a document with a button that opens a further screen makes
// present() throw here.
ResultsScreen::ResultsScreen(results::Document doc, QWidget* parent) : ResultsScreen(parent) {
    present(std::move(doc));
}

const chain::Button& ResultsScreen::copyButton() {
    static const chain::Button b{"Cdcopy", "คัดลอกผล F3", "F3"};
    return b;
}

void ResultsScreen::present(results::Document doc, const std::map<std::string, std::function<void()>>& screens) {
    // Kept before anything is built, because copying and printing read it long after this call.
    // Nothing shown earlier is cleared, so a screen is presented once.
    document_ = std::move(doc);
    const results::Document& d = *document_;
    // Has to be set before addButtons(), which makes the help button from it.
    helpTopic_ = q(d.helpTopic);
    setObjectName(q(d.objectName));
    setWindowTitle(q(d.caption));
    body_->addWidget(new lbtitle(q(d.title)));
    for (const results::Block& b : d.blocks) {
        if (const auto* t = std::get_if<results::Table>(&b)) {
            addTable(*t);
            continue;
        }
        const auto& l = std::get<results::Line>(b);
        // Switches into_ before the block itself is added, so this line and the blocks after it go
        // into the scroll area.
        if (l.name == further::kBlockName) startFurtherValues();
        if (l.subscript.length > 0) into_->addWidget(lowered(l.text, l.subscript, q(l.name)));
        else
            into_->addWidget(l.kind == results::LineKind::Caption ? plainLabel(q(l.text), q(l.name))
                                                                  : sentenceLabel(q(l.text), q(l.name)));
    }
    into_ = body_;
    std::vector<ResultsButton> buttons;
    for (const results::Action& a : d.buttons) {
        // A button closes the screen unless it has something else to do; an action that opens a
        // screen wins over one that prints.
        std::function<void()> act = [this] { reject(); };
        if (a.print) act = [this, print = a.print] { openPrintFromDocument(print()); };
        if (!a.opens.empty()) {
            // Looked up while the screen is built, so a missing action fails at once and not at
            // the first press.
            const auto screen = screens.find(a.opens);
            if (screen == screens.end())
                throw std::logic_error("results screen: no action for the screen \"" + a.opens + "\"");
            act = screen->second;
        }
        buttons.push_back({a.button, act, a.enabled});
    }

    // Must come before addButtons(): the panel replaces actions in `buttons`, and addButtons()
    // copies them into the click handlers.
    if (d.printPanel) addPanel(*d.printPanel, buttons);
    addButtons(buttons);
    addFurtherOutputs(d);
    // The copy button exists only after addButtons(). Turning it off stops Ctrl+C as well, since
    // copy() looks at it.
    copier_->setEnabled(d.copyable);
    results::handOver(d, d.opening, context()->dta);
}

void ResultsScreen::addPanel(const results::Panel& p, std::vector<ResultsButton>& buttons) {
    panel_ = new PrintPanel(p.screen, this);
    body_->addWidget(panel_);
    for (ResultsButton& b : buttons) {
        if (b.button.name == p.preview) b.action = [this] { panel_->preview(this); };
        // The screen closes only when printAll() answers true; otherwise it stays open with its
        // panel.
        if (b.button.name == p.printAll)
            b.action = [this] {
                if (panel_->printAll(this)) accept();
            };
    }
}

void ResultsScreen::addTable(const results::Table& t) {
    if (!t.caption.empty()) into_->addWidget(plainLabel(q(t.caption), {}));
    if (t.kind == results::TableKind::Grid) {
        // Without a table name the rows come from the document itself; with one the grid reads
        // them from the context's database.
        const results::GridSource& g = t.grid;
        auto* grid = g.table.empty() ? new ResultsGrid(g.columns, g.rows, this, q(g.name))
                                     : new ResultsGrid(context()->db, g.table, g.columns, {}, this, q(g.name));
        if (g.minimumHeight > 0) grid->askHeight(g.minimumHeight);
        into_->addWidget(grid, 1);  // the grid takes the height the screen has to spare
        return;
    }
    into_->addLayout(valuesTable(t));
}

results::Document ResultsScreen::copied() const {
    if (!document_) return {};
    // Works on a copy, so document_ keeps its grid descriptions. Each grid is looked up by name
    // and replaced by a plain table of what it shows, so grid names must differ; a block whose
    // grid is not found stays as it is.
    results::Document d = *document_;
    for (results::Block& b : d.blocks)
        if (auto* t = std::get_if<results::Table>(&b); t && t->kind == results::TableKind::Grid)
            if (const auto* g = findChild<ResultsGrid*>(q(t->grid.name))) {
                results::Table shown = resultsTable(g->copy());
                // The grid's copy holds headings and rows but no caption, so the caption is
                // carried over.
                shown.caption = t->caption;
                *t = std::move(shown);
            }
    return d;
}

void ResultsScreen::copy() {
    // Ctrl+C arrives here without going through the button, so the button's state is checked
    // again.
    if (copier_ && !copier_->isEnabled()) return;
    guarded([this] { copyResults(copied()); });
}

void ResultsScreen::addFurtherOutputs(const results::Document& d) {
    std::vector<cdprint*> further;
    for (const FurtherOutput& o : furtherOutputs()) {
        if (o.applies && !o.applies(d)) continue;
        auto* button = new cdprint(q(o.button.caption));
        button->setObjectName(q(o.button.name));
        mapKey(keyOf(o.button.key), button);
        button->setEnabled(o.enabled ? o.enabled(d) : d.copyable);
        connect(button, &QPushButton::clicked, this, [this, run = o.run] { guarded([this, &run] { run(*this); }); });
        further.push_back(button);
    }
    if (further.empty()) return;
    // Beside the chain's buttons, before the end button, where the row has the room: a
    // screen as tall as the display keeps its height for its tables; else a row of their own.
    int width = buttonRow_->sizeHint().width();
    // With a row of 500, two further buttons of 100 and a spacing of 6, the sum is 712, which is
    // then held against contentRoom().
    for (cdprint* b : further) width += b->sizeHint().width() + buttonRow_->spacing();
    const bool beside = width <= contentRoom();
    QHBoxLayout* row = beside ? buttonRow_ : new QHBoxLayout;
    if (!beside) body_->addLayout(row);
    // The place moves on with each button; inserting at a fixed one would reverse their order.
    int at = beside ? furtherAt_ : 0;
    for (cdprint* b : further) row->insertWidget(at++, b);
    if (!beside) row->addStretch();
}

void ResultsScreen::openPrintFromDocument(const chain::PrintScreen& screen) {
    // The values are handed over first, because openPrint() returns only after the print screen
    // has closed. document_ is read unchecked, so this needs a presented document.
    results::handOver(*document_, screen, context()->dta);
    openPrint(screen);
}

void ResultsScreen::openPrint(const chain::PrintScreen& screen) {
    // A local is enough: openChild() runs the child's own event loop and comes back when it has
    // finished.
    PrintScreen print(screen, this);
    openChild(print);
}

QString ResultsScreen::shown(const QString& name) const {
    // A name that is not found gives the same empty text as an empty label, and a caption with a
    // lowered part comes back with its markup.
    const auto* l = findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

// Returns the buttons in the order of `buttons`, leaving out the copy and help buttons it adds
// around them.
std::vector<QPushButton*> ResultsScreen::addButtons(const std::vector<ResultsButton>& buttons) {
    auto* row = new QHBoxLayout;
    buttonRow_ = row;
    std::vector<QPushButton*> out;
    copier_ = new cdprint(q(copyButton().caption));
    copier_->setObjectName(q(copyButton().name));
    mapKey(keyOf(copyButton().key), copier_);
    connect(copier_, &QPushButton::clicked, this, [this] { copy(); });
    row->addWidget(copier_);
    for (const ResultsButton& b : buttons) {
        auto* button = new cdprint(QString::fromStdString(b.button.caption));
        const QString name = QString::fromStdString(b.button.name);
        button->setObjectName(name);
        const int key = keyOf(b.button.key);
        // The key works through Screen's event filter, which clicks the button only while it is
        // enabled and visible.
        mapKey(key, button);
        button->setEnabled(b.enabled);
        // Copied into the handler, since the caller's list may be gone by the time of a click.
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this, [action] { guarded(action); });
        if (key == Qt::Key_Escape) {
            // Taken before the stretch, so further outputs stand left of the gap and the Esc
            // button right of it: after the copy button and two others the place is 3, the stretch
            // follows and Esc comes next.
            furtherAt_ = row->count();
            row->addStretch();
        }
        row->addWidget(button);
        out.push_back(button);
    }
    // Without an Esc button, further outputs go just before the help button.
    if (furtherAt_ < 0) furtherAt_ = row->count();
    row->addWidget(makeHelpButton(helpTopic_, false, this));
    body_->addLayout(row);
    return out;
}

void ResultsScreen::keyPressEvent(QKeyEvent* e) {
    // Screen's event filter lets keys with Ctrl through unmapped, so the copy key is dealt with
    // here.
    if (e->matches(QKeySequence::Copy)) {
        copy();
        e->accept();
        return;
    }
    // The further values scroll by the keys too, wherever the focus is.
    if (furtherArea_ && (e->key() == Qt::Key_PageDown || e->key() == Qt::Key_PageUp)) {
        // One step is the visible height of the area.
        furtherArea_->verticalScrollBar()->triggerAction(
            e->key() == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        e->accept();
        return;
    }
    // Screen swallows the Esc and Enter that reach it, so they do not close the dialog outside the
    // key map.
    Screen::keyPressEvent(e);
}

}  // namespace quelt::ui
