/*
 * Lays out one page: values are put into the template's content, the content is built into boxes
 * measured in points, and the boxes are written to the page model as texts, lines, paths and
 * formula records. Headers and footers are measured first and placed at their edges; the other
 * blocks then move one running y down the page. Boxes nest, each built around its own baseline and
 * shifted into its parent, and get page coordinates only when they are put on the page. A table
 * gathers its cells before it writes any text or frame, because a later row can still lengthen an
 * earlier cell.
 */
#include "framework/report_layout.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <limits>

namespace quelt::ui {
namespace {

constexpr double kMm = 72.0 / 25.4;  // points in a millimetre
// Applied at each level, so a script of a script is set at 0.7 * 0.7 = 0.49 of the font's size.
constexpr double kScriptScale = 0.7;

// A laid-out piece of content. Coordinates are points, x from the box's left edge, y
// downwards from its baseline.
struct Box {
    // A piece of text in one font and scale. Its x is counted from the box's left edge and its y
    // from the box's baseline, negative for a raised script.
    struct Run {
        QString text;
        double x = 0, y = 0, width = 0;
        QString font;
        double scale = 1;
    };
    // Ascent and descent are both distances from the baseline and are not negative in a finished
    // box; the height is their sum.
    double width = 0, ascent = 0, descent = 0;
    std::vector<Run> runs;
    std::vector<std::pair<QLineF, double>> lines;
    std::vector<std::pair<QPolygonF, double>> paths;
    // The content written out on one line, as the model's formula records show it. The builder of
    // each box sets it; place() does not carry it over.
    QString linear;
    bool structured = false;  // holds more than text: fractions, roots, bars, scripts

    // Copies everything `b` draws into this box, moved by dx and dy, and stretches the heights to
    // take it in. The width is left to the caller, as only it knows the spacing. With dy = -6, a
    // box of ascent 10 and descent 3 asks for an ascent of 16 and no descent.
    void place(const Box& b, double dx, double dy) {
        for (const Run& r : b.runs) runs.push_back({r.text, r.x + dx, r.y + dy, r.width, r.font, r.scale});
        for (const auto& [l, w] : b.lines) lines.emplace_back(l.translated(dx, dy), w);
        for (const auto& [p, w] : b.paths) paths.emplace_back(p.translated(dx, dy), w);
        ascent = std::max(ascent, b.ascent - dy);
        descent = std::max(descent, b.descent + dy);
        structured = structured || b.structured;
    }
};

// Control characters become blanks one for one, so the character positions that table columns
// count by do not shift.
QString clean(QString s) {
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
    return s;
}

// Characters first..last (1-based, one a code point) of the text.
QStringView charsOf(QStringView s, int first, int last) {
    // A surrogate pair is stepped over as one character. For "abcdef" and 2..4, start becomes 1
    // and pos stops at 4, giving "bcd". A text that ends before `first` gives an empty view, one
    // that ends before `last` gives what there is.
    int pos = 0, index = 1, start = -1;
    while (pos < s.size() && index <= last) {
        if (index == first) start = pos;
        pos += (s[pos].isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
        ++index;
    }
    if (start < 0) return {};
    return s.mid(start, pos - start);
}

// Meant for content already resolved: a slot or line node still in it would count as not blank.
// Wide blanks and breaks count as blank, while a fraction, root or script does not, even with
// nothing inside.
bool isBlankContent(const Content& c) {
    for (const ContentNode& n : c) {
        if (n.kind == ContentNode::Text) {
            if (!n.text.trimmed().isEmpty()) return false;
        } else if (n.kind != ContentNode::Break && n.kind != ContentNode::Space) {
            return false;
        }
    }
    return true;
}

// Gives one line more than there are breaks, so never an empty list: empty content is one empty
// line, and a break at the end adds an empty line after it.
std::vector<Content> splitBreaks(const Content& c) {
    std::vector<Content> out(1);
    for (const ContentNode& n : c) {
        if (n.kind == ContentNode::Break) out.emplace_back();
        else out.back().push_back(n);
    }
    return out;
}

// Drops all but the text nodes at the top level, so it stands for a whole line only where that
// line has no formula parts.
QString plainText(const Content& c) {
    QString s;
    for (const ContentNode& n : c)
        if (n.kind == ContentNode::Text) s += n.text;
    return s;
}

class Layout {
public:
    Layout(const ReportTemplate& t, ReportFonts& fonts, const std::vector<std::string>& lines, const ValueArray& dta,
           PageModel& out)
        : t_(t), fonts_(fonts), lines_(lines), dta_(dta), out_(out), lineCache_(80) {
        // The full paper is taken, not the layout's printable part; the margins come from the
        // template in millimetres. A margin of 20 mm lies at 20 * 72 / 25.4 = 56.7 points.
        const QSizeF paper = t.layout.fullRect(QPageLayout::Point).size();
        pageW_ = paper.width();
        pageH_ = paper.height();
        left_ = t.margins.left() * kMm;
        right_ = pageW_ - t.margins.right() * kMm;
        top_ = t.margins.top() * kMm;
        bottom_ = pageH_ - t.margins.bottom() * kMm;
        out_.area = QRectF(QPointF(left_, top_), QPointF(right_, bottom_));
    }

    void run() {
        // Headers stand in the top margin, their last line just above the text area;
        // footers at the foot of the text area.
        std::vector<std::pair<const Block*, std::vector<Content>>> heads, foots;
        // Two passes are needed: headers and footers hang from their lower edge, so their total
        // height must be known before the first of them can be placed.
        double headH = 0, footH = 0;
        for (const Block& b : t_.blocks) {
            if ((b.kind != Block::Header && b.kind != Block::Footer) || !holds(b.when)) continue;
            Content c = resolve(b.content);
            if (isBlankContent(c)) continue;
            const double h = textHeight(b, c);
            if (b.kind == Block::Header) {
                heads.emplace_back(&b, splitBreaks(c));
                headH += h;
            } else {
                foots.emplace_back(&b, splitBreaks(c));
                footH += h;
            }
        }
        // The stack ends 1.5 mm, or 4.25 points, above the text area. With the area starting at
        // 56.7 and one header 18 high, it starts at 34.4. Headers too tall for the margin start at
        // the paper's edge and reach further down.
        double y = std::max(0.0, top_ - headH - 1.5 * kMm);
        for (auto& [b, ls] : heads) placeText(*b, ls, y, false);
        y = bottom_ - footH;
        for (auto& [b, ls] : foots) placeText(*b, ls, y, false);

        // The body starts over from the top of the text area and does not take off the room of the
        // footers or stop at the lower margin; the template has to leave space for them.
        y = top_;
        for (const Block& b : t_.blocks) {
            if (!holds(b.when)) continue;
            switch (b.kind) {
            case Block::Header:
            case Block::Footer: break;
            case Block::Space: y += b.amount * kMm; break;
            case Block::Rule:
                // A rule keeps 1 mm free above it and 1.5 mm below; its amount is the line's width
                // in points, while a space's amount is in millimetres.
                y += 1 * kMm;
                out_.lines.push_back({QLineF(left_, y, right_, y), b.amount, b.name});
                y += 1.5 * kMm;
                break;
            case Block::Text:
            case Block::Formula: {
                Content c = resolve(b.content);
                // Judged after the values are in, so a line made only of empty slots takes no
                // height and the next block moves up.
                if (isBlankContent(c)) break;
                placeText(b, splitBreaks(c), y, b.kind == Block::Formula);
                break;
            }
            case Block::Table: table(b, y); break;
            }
        }
    }

private:
    const ReportTemplate& t_;
    ReportFonts& fonts_;
    const std::vector<std::string>& lines_;
    const ValueArray& dta_;
    PageModel& out_;
    // One place for each of the 80 buffer lines, filled on first use. The vector never changes
    // size, so references that lineText() returns stay good for the whole layout.
    std::vector<std::optional<QString>> lineCache_;
    double pageW_, pageH_, left_, right_, top_, bottom_;

    // The fonts the page has used, each looked up in the job's fonts once: a page names a
    // few fonts, each for hundreds of texts.
    struct FontUse {
        QString name;
        double scale;
        const ReportFonts::Entry* entry;
        double capHeight;  // points
    };
    std::vector<FontUse> fontUses_;

    // A plain search, since the list stays short. The reference lasts only until a call that adds
    // a font, because the vector may then move; callers read the field they want at once. The
    // entry it points to lives in the job's fonts.
    const FontUse& use(const QString& name, double scale) {
        for (const FontUse& u : fontUses_)
            if (u.scale == scale && u.name == name) return u;
        const ReportFonts::Entry& e = fonts_.get(name, scale);
        fontUses_.push_back({name, scale, &e, e.metrics.capHeight() / ReportFonts::kUnitsPerPoint});
        return fontUses_.back();
    }

    const ReportFonts::Entry& entry(const QString& name, double scale = 1.0) { return *use(name, scale).entry; }

    // ---- values ----

    QString slotText(int n) const { return clean(QString::fromStdString(dta_.text(n))); }

    // Line numbers start at 1 and must stay within 1..80. A line beyond those supplied is empty.
    // Trailing blanks go, but leading ones stay, as columns are cut out by character position.
    const QString& lineText(int n) {
        std::optional<QString>& c = lineCache_[static_cast<size_t>(n - 1)];
        if (!c) {
            QString s = static_cast<size_t>(n) <= lines_.size() ? QString::fromUtf8(lines_[static_cast<size_t>(n - 1)])
                                                                : QString();
            int end = s.size();
            while (end > 0 && s[end - 1].isSpace()) --end;
            s.truncate(end);
            c = clean(std::move(s));
        }
        return *c;
    }

    // Decides whether a block or table row appears. Blank and nonblank look at the slot's text
    // without outer blanks, so a slot holding only blanks counts as blank.
    bool holds(const Condition& c) const {
        switch (c.op) {
        case Condition::Always: return true;
        case Condition::Blank: return slotText(c.slot).trimmed().isEmpty();
        case Condition::NonBlank: return !slotText(c.slot).trimmed().isEmpty();
        case Condition::Equal:
        case Condition::NotEqual: {
            const Slot& s = dta_[c.slot];
            // A slot that holds no string is a number as it stands; a string is tried as one. Only
            // when both sides are numbers are they compared by value: "05" equals 5, but "A5"
            // against 5 is compared as text and differs.
            bool slotIsNumber = !std::holds_alternative<std::string>(s);
            double a = dta_.number(c.slot);
            const QString text = slotText(c.slot).trimmed();
            if (!slotIsNumber) a = text.toDouble(&slotIsNumber);
            bool valueIsNumber = false;
            const double b = c.value.toDouble(&valueIsNumber);
            const bool equal = slotIsNumber && valueIsNumber ? a == b : text == c.value.trimmed();
            return c.op == Condition::Equal ? equal : !equal;
        }
        }
        return true;
    }

    // Adds the terms with their signs: slot 8 holding "12" and a constant 1 with a minus give 12 -
    // 1, printed as "11". One slot that is empty or no whole number makes the whole result empty,
    // not a partial sum.
    QString calc(const std::vector<CalcTerm>& terms) const {
        long long sum = 0;
        for (const CalcTerm& term : terms) {
            long long v = term.value;
            if (term.slot) {
                bool ok = false;
                const double d = slotText(term.slot).trimmed().toDouble(&ok);
                // Up to 1e15 a double holds each whole number exactly, so the conversion to an
                // integer loses nothing; fractions, infinities and larger values are refused.
                if (!ok || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e15) return {};
                v = static_cast<long long>(d);
            }
            sum += term.sign * v;
        }
        return QString::number(sum);
    }

    // The content with its values looked up: slots, lines, page and sums become text.
    Content resolve(const Content& c) {
        Content out;
        // Neighbouring pieces are joined into one text, so "No. " and a slot holding "7" become a
        // single run "No. 7". It is then measured, shaped and broken as a whole, and combining
        // marks at a seam meet their letter.
        auto addText = [&out](const QString& s) {
            if (!out.empty() && out.back().kind == ContentNode::Text) {
                out.back().text += s;
            } else {
                ContentNode n;
                n.kind = ContentNode::Text;
                n.text = s;
                out.push_back(std::move(n));
            }
        };
        for (const ContentNode& n : c) {
            switch (n.kind) {
            case ContentNode::Text: addText(n.text); break;
            case ContentNode::Slot: addText(slotText(n.number)); break;
            case ContentNode::Line: addText(lineText(n.number)); break;
            case ContentNode::Page: addText(QString::number(out_.pageNumber)); break;
            case ContentNode::Calc: addText(calc(n.calc)); break;
            // Other kinds keep their kind and have their arguments resolved in turn; a value
            // inside a fraction or script is reached this way.
            default: {
                ContentNode m;
                m.kind = n.kind;
                for (const Content& a : n.args) m.args.push_back(resolve(a));
                out.push_back(std::move(m));
            }
            }
        }
        return out;
    }

    // ---- boxes ----

    Box textRun(const QString& text, const QString& font, double scale, bool tight) {
        Box b;
        const ReportFonts::Entry& e = entry(font, scale);
        const double k = ReportFonts::kUnitsPerPoint;
        b.width = fonts_.advance(e, text);
        // Tight boxes take their heights from the ink of the letters, so formula parts stand close
        // to their rules. Other boxes take the font's own heights, which keeps lines of text
        // evenly spaced whatever letters they hold.
        if (tight) {
            // Formulas measure the same few letters and digits on every page.
            auto it = e.tightBounds.constFind(text);
            // Once the table holds 4096 texts nothing more is added, and a text not found in it is
            // measured directly on each use.
            if (it == e.tightBounds.constEnd() && e.tightBounds.size() < 4096)
                it = e.tightBounds.insert(text, e.metrics.tightBoundingRect(text));
            const QRectF r = it != e.tightBounds.constEnd() ? *it : e.metrics.tightBoundingRect(text);
            // The rectangle's top is negative above the baseline, hence the sign. The limit at
            // zero matters for marks clear of the baseline: a minus sign ends above it and would
            // otherwise give a negative descent.
            b.ascent = std::max(0.0, -r.top() / k);
            b.descent = std::max(0.0, r.bottom() / k);
        } else {
            b.ascent = e.metrics.ascent() / k;
            b.descent = e.metrics.descent() / k;
        }
        b.runs.push_back({text, 0, 0, b.width, font, scale});
        b.linear = text;
        return b;
    }

    // Sets the nodes side by side on one baseline, x moving on by each width. The row's heights
    // grow to the tallest part through place(), and its one-line form is joined from the parts.
    // Arguments are laid out by calling this again, tight inside fractions, roots and bars.
    Box box(const Content& c, const QString& font, double scale, bool tight) {
        Box row;
        const ReportFonts::Entry& e = entry(font, scale);
        const double em = e.size;
        double x = 0;
        for (const ContentNode& n : c) {
            Box b;
            switch (n.kind) {
            case ContentNode::Text: b = textRun(n.text, font, scale, tight); break;
            case ContentNode::Group: b = box(n.args[0], font, scale, tight); break;
            case ContentNode::Phantom: {
                // Only the measurements are taken from the inner box. Its runs and lines are left
                // behind, so the room is kept and nothing is drawn.
                const Box inner = box(n.args[0], font, scale, tight);
                b.width = inner.width;
                b.ascent = inner.ascent;
                b.descent = inner.descent;
                break;
            }
            case ContentNode::Space:
                b.width = em;
                b.linear = QStringLiteral(" ");
                break;
            case ContentNode::Frac: {
                const Box num = box(n.args[0], font, scale, true);
                const Box den = box(n.args[1], font, scale, true);
                b = fracBox(num, den, e);
                break;
            }
            case ContentNode::Sqrt: b = sqrtBox(box(n.args[0], font, scale, true), em); break;
            case ContentNode::Bar: b = barBox(box(n.args[0], font, scale, true), em); break;
            case ContentNode::Script: b = scriptBox(n, font, scale, tight); break;
            // Kinds without a box of their own, such as a merge mark, are passed over and take no
            // width.
            default: continue;
            }
            row.place(b, x, 0);
            row.linear += b.linear;
            x += b.width;
        }
        row.width = x;
        return row;
    }

    // The width of a fraction's rule and of the strokes of a root and a bar.
    static double ruleWidth(double em) { return std::max(0.4, 0.055 * em); }

    // A fraction of `num` over `den` in the font `e`, its rule on the font's axis.
    static Box fracBox(const Box& num, const Box& den, const ReportFonts::Entry& e) {
        // With a size of 10, a numerator 20 wide and a denominator 30 wide, the rule is 30 + 2 *
        // 1.2 = 32.4 long and the box 34 wide. The numerator starts at 7 and the denominator at 2,
        // both centred on the rule.
        Box b;
        const double em = e.size;
        const double rule = ruleWidth(em);
        const double k = ReportFonts::kUnitsPerPoint;
        // The strike-out position gives the height at which the rule lines up with the middle of
        // the text beside it.
        const double axis = e.metrics.strikeOutPos() / k;
        const double gap = 0.2 * em;
        const double pad = 0.12 * em;
        const double side = 0.08 * em;
        const double w = std::max(num.width, den.width) + 2 * pad;
        // Distances from the outer baseline to those of the two parts. The numerator's descent and
        // the denominator's ascent are added so that the gap to the rule is between ink and rule,
        // whatever the parts hold.
        const double up = axis + rule / 2 + gap + num.descent;
        const double down = -axis + rule / 2 + gap + den.ascent;
        b.place(num, side + (w - num.width) / 2, -up);
        b.place(den, side + (w - den.width) / 2, down);
        b.lines.emplace_back(QLineF(side, -axis, side + w, -axis), rule);
        b.width = w + 2 * side;
        b.ascent = std::max(b.ascent, axis + rule / 2);
        b.linear = QStringLiteral("(%1)/(%2)").arg(num.linear, den.linear);
        b.structured = true;
        return b;
    }

    // The sign is one open line: a short hook, down to the foot, up to the top and then across the
    // body. `top` and `bottom` are positions below the baseline, so `top` is negative.
    static Box sqrtBox(const Box& body, double em) {
        Box b;
        const double rule = ruleWidth(em);
        const double gap = 0.14 * em;
        const double pad = 0.1 * em;
        const double top = -(body.ascent + gap + rule / 2);
        const double bottom = body.descent + 0.04 * em;
        const double total = bottom - top;
        // The sign widens a little with the height so that a tall root does not become too steep:
        // at size 10 and a height of 14 it is 4.2 + 0.84 = 5.04 wide.
        const double sign = 0.42 * em + 0.06 * total;
        // The hook's height is held to 1.3 times the size, so it stays near the foot of a tall
        // root instead of growing with it.
        const double mid = bottom - 0.42 * std::min(total, 1.3 * em);
        QPolygonF p;
        p << QPointF(0.02 * em, mid + 0.04 * em) << QPointF(0.13 * em, mid - 0.04 * em) << QPointF(sign * 0.55, bottom)
          << QPointF(sign, top) << QPointF(sign + pad + body.width + pad, top);
        b.paths.emplace_back(p, rule);
        b.place(body, sign + pad, 0);
        b.width = sign + 2 * pad + body.width + 0.06 * em;
        b.ascent = std::max(b.ascent, -top + rule / 2);
        b.descent = std::max(b.descent, bottom + rule / 2);
        b.linear = QStringLiteral("√(%1)").arg(body.linear);
        b.structured = true;
        return b;
    }

    static Box barBox(const Box& body, double em) {
        Box b;
        const double rule = ruleWidth(em);
        const double gap = 0.1 * em;
        // The bar never lies lower than 0.6 of the size plus the gap, so bars over letters of low
        // height stand level with each other.
        const double y = -(std::max(body.ascent, 0.6 * em) + gap + rule / 2);
        b.place(body, 0, 0);
        b.lines.emplace_back(QLineF(0.06 * em, y, body.width - 0.02 * em, y), rule);
        b.width = body.width;
        b.ascent = std::max(b.ascent, -y + rule / 2);
        // The one-line form gets a combining overline after the body, which falls on its last
        // character.
        b.linear = body.linear + QChar(0x0305);
        b.structured = true;
        return b;
    }

    // args[0] is the base, args[1] the subscript and args[2] the superscript; either script may be
    // empty. Both start at the same x just after the base, and the wider one sets the width.
    Box scriptBox(const ContentNode& n, const QString& font, double scale, bool tight) {
        Box b;
        const double em = entry(font, scale).size;
        const Box base = box(n.args[0], font, scale, tight);
        const bool plainBase = !base.structured;
        b.place(base, 0, 0);
        double w = 0;
        // On plain text the shifts are fixed shares of the size, so scripts in a line stand level
        // whatever letter they follow. On a structured base, such as a fraction, they move out to
        // its upper and lower edges.
        double supShift = plainBase ? 0.4 * em : std::max(0.4 * em, base.ascent - 0.3 * em);
        double subShift = plainBase ? 0.18 * em : std::max(0.18 * em, base.descent);
        Box sub, sup;
        const bool hasSub = !n.args[1].empty(), hasSup = !n.args[2].empty();
        if (hasSub) sub = box(n.args[1], font, scale * kScriptScale, true);
        if (hasSup) sup = box(n.args[2], font, scale * kScriptScale, true);
        if (hasSub && hasSup) {
            subShift = std::max(subShift, 0.24 * em);
            // `clash` is the free height between the two scripts. At size 10 with shifts 4 and
            // 2.4, a superscript descent of 0.2 and a subscript ascent of 5.5 leave 3.8 - 3.1 =
            // 0.7; the wanted gap is 1.2, so the superscript rises by 0.5.
            const double clash = (supShift - sup.descent) - (sub.ascent - subShift);
            if (clash < 0.12 * em) supShift += 0.12 * em - clash;
        }
        const double x0 = base.width + 0.03 * em;
        if (hasSup) {
            b.place(sup, x0, -supShift);
            w = std::max(w, sup.width);
        }
        if (hasSub) {
            b.place(sub, x0, subShift);
            w = std::max(w, sub.width);
        }
        b.width = x0 + w + 0.03 * em;
        b.linear = base.linear + (hasSub ? QStringLiteral("_{%1}").arg(sub.linear) : QString()) +
                   (hasSup ? QStringLiteral("^{%1}").arg(sup.linear) : QString());
        b.structured = true;
        return b;
    }

    // Moves a finished box from its own coordinates to the page's and files its pieces in the
    // model under the block's name. `area` and `align` are only recorded; x and baseline must
    // already be worked out from them.
    void put(const Box& b, double x, double baseline, const QString& block, const QRectF& area, Qt::Alignment align,
             const QString& part = {}, int row = 0, int column = -1) {
        for (const Box::Run& r : b.runs) {
            // Blank runs are not stored, as they draw nothing; their width is already part of the
            // positions of the runs after them.
            if (r.text.trimmed().isEmpty()) continue;
            ReportText t;
            t.text = r.text;
            t.origin = QPointF(x + r.x, baseline + r.y);
            t.width = r.width;
            t.box = area;
            t.align = align;
            t.font = r.font;
            t.scale = r.scale;
            t.block = block;
            t.part = part;
            t.row = row;
            t.column = column;
            out_.texts.push_back(std::move(t));
        }
        for (const auto& [l, w] : b.lines) out_.lines.push_back({l.translated(x, baseline), w, block});
        for (const auto& [p, w] : b.paths) out_.paths.push_back({p.translated(x, baseline), w, block});
    }

    // Content wider than the room is not held back: right-aligned it sticks out on the left,
    // centred on both sides, otherwise on the right.
    static double alignedX(Qt::Alignment align, double left, double right, double width) {
        if (align & Qt::AlignRight) return right - width;
        if (align & Qt::AlignHCenter) return left + (right - left - width) / 2;
        return left;
    }

    QString fontOf(const Block& b) const {
        if (!b.font.isEmpty()) return b.font;
        return b.kind == Block::Formula ? QStringLiteral("math") : QStringLiteral("body");
    }

    // A line of plain text too wide for `width` points, broken at the places the text may
    // break, and inside a word that is wider than a whole line.
    std::vector<Box> wrapped(const QString& text, const QString& font, double width) {
        const double k = ReportFonts::kUnitsPerPoint;
        // The font is sized in layout units of 1/k point, so the width in points is multiplied by
        // k before it is handed to the text layout.
        QTextLayout tl(text, entry(font).font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        for (;;) {
            QTextLine l = tl.createLine();
            if (!l.isValid()) break;
            l.setLineWidth(width * k);
        }
        tl.endLayout();
        std::vector<Box> out;
        for (int i = 0; i < tl.lineCount(); ++i) {
            const QTextLine l = tl.lineAt(i);
            const QString part = text.mid(l.textStart(), l.textLength());
            // The run keeps the trailing blanks so that the pieces together still hold the whole
            // text, but its width is then set without them. Otherwise a right-aligned or centred
            // line would stand too far left by the blanks at its break.
            Box pb = textRun(part, font, 1.0, false);
            int trail = part.size();
            while (trail > 0 && part[trail - 1].isSpace()) --trail;
            // What shows: the blanks it ends in do not.
            pb.width = pb.runs[0].width = fonts_.advance(*use(font, 1.0).entry, part.left(trail));
            out.push_back(std::move(pb));
        }
        return out;
    }

    // A line of a cell wider than the room between the column's paddings (a total of
    // eleven digits, say) is set smaller until it fits, so that it prints whole.
    void fitCell(Box& bx, const QString& text, const QString& font, double room) {
        if (bx.width <= room || room <= 0) return;
        // The scale starts from the ratio, rounded down to a fortieth: room 50 for a width of 60
        // gives 33 / 40 = 0.825. Since widths need not shrink in exact proportion, it is measured
        // again and lowered step by step, but no further once it is down to about 0.3.
        double scale = std::floor(room / bx.width * 40) / 40;
        while (scale > 0.3 && fonts_.advance(font, scale, text) > room) scale -= 0.025;
        bx = textRun(text, font, scale, false);
    }

    // ---- text, formula, header and footer blocks ----

    double textHeight(const Block& b, const Content& c) {
        // Runs the real placement with writing switched off, from y = 0, so the measured height
        // includes the same line breaking the later placement will do.
        double y = 0;
        placeText(b, splitBreaks(c), y, false, /*measureOnly=*/true);
        return y;
    }

    // Places the lines one under another and moves `y` past them, also when only measuring. Text
    // lines are at least as high as the font; formula lines are as high as their ink, with 0.3 of
    // the size free above and below the block.
    void placeText(const Block& b, const std::vector<Content>& lines, double& y, bool formula,
                   bool measureOnly = false) {
        const QString font = fontOf(b);
        const ReportFonts::Entry& e = entry(font);
        const double k = ReportFonts::kUnitsPerPoint;
        const double fa = e.metrics.ascent() / k, fd = e.metrics.descent() / k, lead = e.metrics.leading() / k;
        const double left = left_ + b.indent * kMm;
        const double width = right_ - left;
        const double pad = formula ? 0.3 * e.size : 0;
        const double startY = y;
        y += pad;
        // Left and right start crossed over, so the first line sets both and later ones can only
        // widen the box.
        double boxLeft = right_, boxRight = left;
        QString linear;
        for (const Content& line : lines) {
            Box bx = box(line, font, 1.0, formula);
            // Only lines of pure text are broken, since wrapped() gets nothing but the text. A
            // line with a fraction or script stays whole even when it is too wide.
            if (!bx.structured && !formula && bx.width > width) {
                for (const Box& pb : wrapped(plainText(line), font, width)) {
                    if (!measureOnly) {
                        const double x = alignedX(b.align, left, right_, pb.width);
                        put(pb, x, y + fa, b.name, QRectF(left, y, width, fa + fd), b.align);
                    }
                    y += fa + fd + lead;
                }
                continue;
            }
            // A tall part such as a fraction makes its own text line higher; the other lines keep
            // the font's height.
            const double a = formula ? bx.ascent : std::max(fa, bx.ascent);
            const double d = formula ? bx.descent : std::max(fd, bx.descent);
            const double x = alignedX(b.align, left, right_, bx.width);
            if (!measureOnly) put(bx, x, y + a, b.name, QRectF(left, y, width, a + d), b.align);
            boxLeft = std::min(boxLeft, x);
            boxRight = std::max(boxRight, x + bx.width);
            if (!linear.isEmpty()) linear += QLatin1Char('\n');
            linear += bx.linear;
            y += a + d + (formula ? 0.15 * e.size : lead);
        }
        y += pad;
        if (formula && !measureOnly)
            out_.formulas.push_back({b.name, QRectF(boxLeft, startY, boxRight - boxLeft, y - startY), linear});
    }

    // ---- tables ----

    struct Cell {
        // A cell's content is in either `text` or `lines`: buffer lines use the first, which
        // spares building a box for each of hundreds of cells, while headings and fixed rows use
        // the second. `bottom` may still grow through a merge until the last row is done.
        int column = 0;
        double top = 0, bottom = 0;
        std::vector<Box> lines;
        // A buffer line's cell holds its text alone: one line, in the cell's font.
        std::optional<QString> text;
        double textWidth = 0;
        QString font;
        Qt::Alignment align;
        QString part;
        int row = 0;
        bool heading = false;
    };

    // A table being laid out: its columns' left edges and right edge, its cells, and the
    // cell each column holds last (the one a \merge below would join).
    struct TableRun {
        const Block& b;
        const TableFormat& def;
        QString font, headFont;
        double pad;
        // One entry more than there are columns: column i lies between colX[i] and colX[i + 1].
        std::vector<double> colX;
        std::vector<Cell> cells;
        // Positions in `cells`, not pointers, because that vector moves as it grows; -1 stands for
        // no cell yet.
        std::vector<int> open;
    };

    // The order matters: the headings fill `open` first, so a merge in the first row finds a cell
    // above it, and texts and frame come last, when no cell can grow any more. `y` ends 1.5 mm
    // below the table.
    void table(const Block& b, double& y) {
        const TableFormat& tableDef = b.table;
        const QString font = b.font.isEmpty() ? QStringLiteral("body") : b.font;
        const QString headFont = tableDef.headingFont.isEmpty() ? font : tableDef.headingFont;
        const size_t ncol = tableDef.columns.size();
        TableRun run{b,
                     tableDef,
                     font,
                     headFont,
                     tableDef.padding * kMm,
                     std::vector<double>(ncol + 1, 0),
                     {},
                     std::vector<int>(ncol, -1)};
        double total = 0;
        for (const TableColumn& c : tableDef.columns) total += c.width * kMm;
        run.colX[0] = alignedX(b.align, left_, right_, total);
        // Each left edge is the sum of the widths before it. Columns of 20 and 30 mm starting at
        // 100 points give 100, 156.7 and 241.7.
        for (size_t i = 0; i < ncol; ++i) run.colX[i + 1] = run.colX[i] + tableDef.columns[i].width * kMm;

        const double tableTop = y;
        headingCells(run, y);
        const double headingBottom = y;
        // Stays negative while no fixed row has been shown; tableFrame() reads it that way.
        double firstFixedTop = -1;
        std::map<QString, int> rowCounts;
        for (const TableRowFormat& r : tableDef.rows) {
            if (r.kind == TableRowFormat::Lines) {
                lineCells(run, r, y);
                continue;
            }
            // A row left out takes no height and no number, so the count among rows of one name
            // runs on without gaps.
            if (!holds(r.when)) continue;
            if (firstFixedTop < 0) firstFixedTop = y;
            fixedRowCells(run, r, ++rowCounts[r.name], y);
        }
        cellTexts(run);
        tableFrame(run, tableTop, headingBottom, firstFixedTop, y);
        y += 1.5 * kMm;
    }

    double rowHeightFor(const TableRun& run, const QString& f) {
        const ReportFonts::Entry& e = entry(f);
        // A height given in the template is used as it is; otherwise it is 1.3 times the font's
        // size plus the padding. Size 14 with padding 2 gives 18.2 + 4 = 22.2.
        return run.def.rowHeight > 0 ? run.def.rowHeight * kMm : e.size * 1.3 + 2 * run.pad;
    }

    // The headings: each a block of lines, centred.
    void headingCells(TableRun& run, double& y) {
        const TableFormat& tableDef = run.def;
        const size_t ncol = tableDef.columns.size();
        std::vector<Cell>& cells = run.cells;
        std::vector<int>& open = run.open;
        const QString& headFont = run.headFont;
        const double pad = run.pad;
        const double k = ReportFonts::kUnitsPerPoint;
        const ReportFonts::Entry& e = entry(headFont);
        const double fa = e.metrics.ascent() / k, fd = e.metrics.descent() / k;
        // All headings share the height of the tallest, so top and bottom can be set only after
        // every column has been laid out.
        double h = 0;
        size_t first = cells.size();
        for (size_t i = 0; i < ncol; ++i) {
            Cell cell;
            cell.column = static_cast<int>(i);
            cell.font = headFont;
            cell.align = Qt::AlignHCenter;
            cell.part = QStringLiteral("heading");
            cell.heading = true;
            const Content heading = resolve(tableDef.columns[i].heading);
            const double colW = tableDef.columns[i].width * kMm;
            double ch = 0;
            for (const Content& line : splitBreaks(heading)) {
                // A line that would cross the column's rules is broken to stand inside
                // its padding; one that only takes some of the padding stays whole.
                std::vector<Box> parts{box(line, headFont, 1.0, false)};
                if (!parts[0].structured && parts[0].width > colW)
                    parts = wrapped(plainText(line), headFont, colW - 2 * pad);
                for (Box& bx : parts) {
                    // Raised to the font's own heights so that an empty or low line still takes a
                    // full line, and the headings' lines agree between columns.
                    bx.ascent = std::max(bx.ascent, fa);
                    bx.descent = std::max(bx.descent, fd);
                    ch += bx.ascent + bx.descent;
                    cell.lines.push_back(std::move(bx));
                }
            }
            h = std::max(h, ch);
            cells.push_back(std::move(cell));
        }
        h += 2 * pad;
        for (size_t i = first; i < cells.size(); ++i) {
            cells[i].top = y;
            cells[i].bottom = y + h;
            open[static_cast<size_t>(cells[i].column)] = static_cast<int>(i);
        }
        y += h;
    }

    // A row for each buffer line of a range, down to its last line that holds a text.
    void lineCells(TableRun& run, const TableRowFormat& r, double& y) {
        const TableFormat& tableDef = run.def;
        const size_t ncol = tableDef.columns.size();
        std::vector<Cell>& cells = run.cells;
        std::vector<int>& open = run.open;
        const QString& font = run.font;
        int last = r.from - 1;
        for (int n = r.from; n <= r.to; ++n)
            if (!lineText(n).trimmed().isEmpty()) last = n;
        const double h = rowHeightFor(run, font);
        for (int n = r.from; n <= last; ++n) {
            const QString& text = lineText(n);
            for (size_t i = 0; i < ncol; ++i) {
                const TableColumn& col = tableDef.columns[i];
                Cell cell;
                cell.column = static_cast<int>(i);
                cell.font = font;
                cell.align = col.align;
                cell.part = QStringLiteral("line");
                cell.row = n;
                cell.top = y;
                cell.bottom = y + h;
                // A column without a character range stays empty in these rows, but its cell is
                // still made so that the frame and merges have it.
                cell.text = col.first ? charsOf(text, col.first, col.last).trimmed().toString() : QString();
                cell.textWidth = fonts_.advance(*use(font, 1.0).entry, *cell.text);
                open[i] = static_cast<int>(cells.size());
                cells.push_back(std::move(cell));
            }
            y += h;
        }
    }

    // A fixed row, the `count`th of its name: a cell of \merge joins the cell above it.
    void fixedRowCells(TableRun& run, const TableRowFormat& r, int count, double& y) {
        const TableFormat& tableDef = run.def;
        const size_t ncol = tableDef.columns.size();
        std::vector<Cell>& cells = run.cells;
        std::vector<int>& open = run.open;
        const double pad = run.pad;
        const double k = ReportFonts::kUnitsPerPoint;
        const QString& font = run.font;
        const QString rowFont = r.font.isEmpty() ? font : r.font;
        const ReportFonts::Entry& e = entry(rowFont);
        // Starts at the standard height and can only grow, for a formula part or a cell of several
        // lines.
        double h = rowHeightFor(run, rowFont);
        std::vector<Cell> row;
        std::vector<size_t> merged;
        for (size_t i = 0; i < ncol; ++i) {
            const Content c = i < r.cells.size() ? resolve(r.cells[i]) : Content{};
            // The merge is only noted here, since a later column may still raise the row's height.
            // `open` is left alone, so a merge in the next row lengthens the same cell again.
            if (c.size() == 1 && c[0].kind == ContentNode::Merge && open[i] >= 0) {
                merged.push_back(i);
                continue;
            }
            Cell cell;
            cell.column = static_cast<int>(i);
            cell.font = rowFont;
            cell.align = tableDef.columns[i].align;
            cell.part = r.name;
            cell.row = count;
            for (const Content& line : splitBreaks(c)) {
                Box bx = box(line, rowFont, 1.0, false);
                // A structured line makes the row taller; a line of text alone is set smaller to
                // fit the column. A line with other parts, such as a wide blank, is neither.
                if (bx.structured) h = std::max(h, bx.ascent + bx.descent + 2 * pad);
                else if (std::all_of(line.begin(), line.end(),
                                     [](const ContentNode& n) { return n.kind == ContentNode::Text; }))
                    fitCell(bx, plainText(line), rowFont, tableDef.columns[i].width * kMm - 2 * pad);
                cell.lines.push_back(std::move(bx));
            }
            if (cell.lines.size() > 1)
                h = std::max(h, static_cast<double>(cell.lines.size()) * (e.metrics.lineSpacing() / k) + 2 * pad);
            row.push_back(std::move(cell));
        }
        // The cell above now ends at this row's bottom. It may be a heading, a buffer line's cell
        // or a fixed one, and its text will be centred over the full height.
        for (size_t i : merged) cells[static_cast<size_t>(open[i])].bottom = y + h;
        for (Cell& cell : row) {
            cell.top = y;
            cell.bottom = y + h;
            open[static_cast<size_t>(cell.column)] = static_cast<int>(cells.size());
            cells.push_back(std::move(cell));
        }
        y += h;
    }

    void cellTexts(const TableRun& run) {
        const Block& b = run.b;
        const std::vector<double>& colX = run.colX;
        const double pad = run.pad;
        // Each cell's lines centred in its height.
        for (const Cell& cell : run.cells) {
            const double cl = colX[static_cast<size_t>(cell.column)], cr = colX[static_cast<size_t>(cell.column) + 1];
            const QRectF area(cl, cell.top, cr - cl, cell.bottom - cell.top);
            if (cell.text) {
                if (cell.text->isEmpty()) continue;
                // Centres the capitals, not the font's full height: a cell from 100 to 120 with
                // capitals 8 high gets its baseline at 100 + (20 + 8) / 2 = 114, so they stand
                // from 106 to 114.
                const double baseline = cell.top + (cell.bottom - cell.top + use(cell.font, 1.0).capHeight) / 2;
                ReportText t;
                t.text = *cell.text;
                t.origin = QPointF(alignedX(cell.align, cl + pad, cr - pad, cell.textWidth), baseline);
                t.width = cell.textWidth;
                t.box = area;
                t.align = cell.align;
                t.font = cell.font;
                t.block = b.name;
                t.part = cell.part;
                t.row = cell.row;
                t.column = cell.column;
                out_.texts.push_back(std::move(t));
                continue;
            }
            if (cell.lines.size() == 1 && !cell.lines[0].structured && !cell.heading) {
                // One line of text: the capitals centred.
                const double baseline = cell.top + (cell.bottom - cell.top + use(cell.font, 1.0).capHeight) / 2;
                const Box& bx = cell.lines[0];
                put(bx, alignedX(cell.align, cl + pad, cr - pad, bx.width), baseline, b.name, area, cell.align,
                    cell.part, cell.row, cell.column);
                continue;
            }
            // Several lines, formula parts and headings are centred as one block by their real
            // heights; each baseline lies one ascent below its line's top.
            double h = 0;
            for (const Box& bx : cell.lines) h += bx.ascent + bx.descent;
            double yy = cell.top + (cell.bottom - cell.top - h) / 2;
            int line = 1;
            for (const Box& bx : cell.lines) {
                put(bx, alignedX(cell.align, cl + pad, cr - pad, bx.width), yy + bx.ascent, b.name, area, cell.align,
                    cell.part, cell.heading ? line : cell.row, cell.column);
                yy += bx.ascent + bx.descent;
                ++line;
            }
        }
    }

    void tableFrame(const TableRun& run, double tableTop, double headingBottom, double firstFixedTop, double y) {
        const Block& b = run.b;
        const TableFormat& tableDef = run.def;
        const std::vector<double>& colX = run.colX;
        const std::vector<Cell>& cells = run.cells;
        const size_t ncol = tableDef.columns.size();
        const double thin = 0.6, thick = 0.9;
        if (tableDef.grid) {
            // Each cell's four sides; a side two cells share is drawn once.
            struct Side {
                long x1, y1, x2, y2;
                bool operator==(const Side&) const = default;
            };
            // The sides seen, in a table of their own (open addressing): hundreds a page.
            constexpr long kFree = std::numeric_limits<long>::min();
            // A power of two, so that a mask can take the place of a remainder. With at most four
            // sides a cell and eight places, the table stays at least half free and the search
            // below always meets an empty place: 30 cells get 256 places for at most 120 sides.
            size_t room = 16;
            while (room < cells.size() * 8) room *= 2;
            std::vector<Side> seen(room, Side{kFree, 0, 0, 0});
            auto firstTime = [&](const Side& side) {
                size_t h = static_cast<size_t>(side.x1);
                for (long v : {side.y1, side.x2, side.y2}) h = (h ^ static_cast<size_t>(v)) * 0x9E3779B97F4A7C15ull;
                // The search starts at the hashed place and goes on to the next, wrapping round at
                // the end, until it finds the same side or a free place.
                for (size_t i = (h >> 20) & (room - 1);; i = (i + 1) & (room - 1)) {
                    if (seen[i] == side) return false;
                    if (seen[i].x1 == kFree) {
                        seen[i] = side;
                        return true;
                    }
                }
            };
            out_.lines.reserve(out_.lines.size() + cells.size() * 2 + ncol + 1);
            // A side is known by its ends to a hundredth of a point.
            auto key = [](double v) { return std::lround(v * 100); };
            std::vector<long> colKey(colX.size());
            for (size_t i = 0; i < colX.size(); ++i) colKey[i] = key(colX[i]);
            auto add = [&](double x1, double y1, double x2, double y2, const Side& side) {
                if (firstTime(side)) out_.lines.push_back({QLineF(x1, y1, x2, y2), thin, b.name});
            };
            for (const Cell& c : cells) {
                const size_t i = static_cast<size_t>(c.column);
                const double cl = colX[i], cr = colX[i + 1];
                const long l = colKey[i], r = colKey[i + 1], t = key(c.top), bt = key(c.bottom);
                // Sides are given left to right and top to bottom, so a cell's bottom and the top
                // of the one below it have equal keys. All have the same width, which lets the
                // painter draw the grid in one stroke.
                add(cl, c.top, cr, c.top, {l, t, r, t});
                add(cl, c.bottom, cr, c.bottom, {l, bt, r, bt});
                add(cl, c.top, cl, c.bottom, {l, t, l, bt});
                add(cr, c.top, cr, c.bottom, {r, t, r, bt});
            }
        } else {
            const double l = colX.front(), r = colX.back();
            out_.lines.push_back({QLineF(l, tableTop, r, tableTop), thick, b.name});
            out_.lines.push_back({QLineF(l, headingBottom, r, headingBottom), thin, b.name});
            // Drawn only when buffer lines stand between the headings and the first fixed row.
            // Without fixed rows the value is -1, and with no rows between it equals the headings'
            // bottom, where a line is already drawn.
            if (firstFixedTop > headingBottom)
                out_.lines.push_back({QLineF(l, firstFixedTop, r, firstFixedTop), thin, b.name});
            out_.lines.push_back({QLineF(l, y, r, y), thick, b.name});
        }
    }
};

}  // namespace

PageModel layoutPage(const ReportTemplate& tmpl, const std::shared_ptr<ReportFonts>& fonts,
                     const std::vector<std::string>& lines, const ValueArray& dta, int pageNumber) {
    PageModel page;
    page.templateName = tmpl.name;
    // Set before run(), because the page number is read from the model while the content is
    // resolved. The model also keeps a share of `fonts`, which must not be null, so that it can be
    // drawn later.
    page.pageNumber = pageNumber;
    page.layout = tmpl.layout;
    page.fonts = fonts;
    Layout(tmpl, *fonts, lines, dta, page).run();
    return page;
}

}  // namespace quelt::ui
