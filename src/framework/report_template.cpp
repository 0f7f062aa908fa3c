/*
 * Turns the text of a report template into a ReportTemplate and supplies the measured fonts used
 * with it. parseTemplate goes line by line: splitDirective cuts a line into keyword, attributes,
 * words and content, and pageLine, fontLine, blockLine or tableLine turns that into settings,
 * fonts, blocks or table parts. Printed content goes through ContentParser, which builds a tree of
 * ContentNode. The helpers report a fault by throwing ParseError, which parseTemplate catches and
 * turns into a message with the line number. ReportFonts is separate from the parsing: it builds a
 * QFont per name and scale on first use and remembers the widths it has measured.
 */
#include "framework/report_template.h"

#include <QMap>
#include <QPageSize>
#include <QSet>
#include <cmath>

namespace quelt::ui {
namespace {

// Carries the message only; the line number is added where parseTemplate catches it, so the
// helpers need not know which line they work on.
struct ParseError {
    QString text;
};

// Being noreturn, it lets functions such as alignment and pageSize end in a call to it without a
// return value.
[[noreturn]] void error(const QString& text) { throw ParseError{text}; }

// One directive: keyword, attributes, bare words, content after the first `:`.
struct Directive {
    QString keyword;
    QMap<QString, QString> attrs;
    QStringList words;
    bool hasContent = false;
    QString content;
    // Names that were asked for, whether or not the line gave them. Words are stored with a
    // leading `!` so that a word `bold` and an attribute `bold=` are told apart.
    QSet<QString> used;

    bool has(const QString& key) const { return attrs.contains(key); }
    // Asking is what marks a key as known, so each attribute a directive supports must be read on
    // every path that reaches finish, even when its value is not needed there.
    QString attr(const QString& key, const QString& fallback = {}) {
        used.insert(key);
        return attrs.value(key, fallback);
    }
    bool flag(const QString& word) {
        used.insert(QLatin1Char('!') + word);
        return words.contains(word);
    }
    // Every attribute and word the directive gave must have been asked for.
    void finish() const {
        for (auto it = attrs.begin(); it != attrs.end(); ++it)
            if (!used.contains(it.key())) error(QStringLiteral("คำสั่ง %1 ไม่รู้จักค่า %2").arg(keyword, it.key()));
        for (const QString& w : words)
            if (!used.contains(QLatin1Char('!') + w)) error(QStringLiteral("คำสั่ง %1 ไม่รู้จักคำว่า %2").arg(keyword, w));
    }
};

// Splits `text font=big: Total` into keyword `text`, attribute font=`big` and content `Total`. The
// first `:` outside quotes ends the attributes, and what follows it is left unparsed for content
// or cells.
Directive splitDirective(const QString& line) {
    Directive d;
    int i = 0;
    const int n = line.size();
    auto skipBlanks = [&] {
        while (i < n && line[i].isSpace()) ++i;
    };
    skipBlanks();
    while (i < n && !line[i].isSpace() && line[i] != QLatin1Char(':')) d.keyword += line[i++];
    for (;;) {
        skipBlanks();
        if (i >= n) break;
        if (line[i] == QLatin1Char(':')) {
            d.hasContent = true;
            // Blanks at both ends of the content are dropped, while hasContent stays true even if
            // nothing remains; this is how `text:` differs from `text`.
            d.content = line.mid(i + 1).trimmed();
            break;
        }
        QString token;
        // A word or key stops at a blank, `:` or `=`, so an `=` must follow its key directly,
        // without a blank between.
        while (i < n && !line[i].isSpace() && line[i] != QLatin1Char(':') && line[i] != QLatin1Char('='))
            token += line[i++];
        if (i < n && line[i] == QLatin1Char('=')) {
            ++i;
            QString value;
            // Quotes let a value hold blanks and colons, as in when="slot 5 = A". There is no
            // escape inside them: the next quote ends the value.
            if (i < n && line[i] == QLatin1Char('"')) {
                ++i;
                while (i < n && line[i] != QLatin1Char('"')) value += line[i++];
                if (i >= n) error(QStringLiteral("เครื่องหมาย \" ไม่ครบคู่"));
                ++i;
            } else {
                while (i < n && !line[i].isSpace() && line[i] != QLatin1Char(':')) value += line[i++];
            }
            if (token.isEmpty()) error(QStringLiteral("มีค่าที่ไม่มีชื่อ"));
            // A key given twice on one line keeps its last value, because insert replaces the
            // earlier one.
            d.attrs.insert(token, value);
        } else if (!token.isEmpty()) {
            d.words << token;
        } else {
            error(QStringLiteral("อ่านไม่ได้ที่ตำแหน่ง %1").arg(i + 1));
        }
    }
    return d;
}

// Both bounds are inclusive. An empty text fails the conversion, so an attribute read without a
// fallback, such as a column's width, is thereby mandatory.
double number(const QString& text, double low, double high) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < low || v > high) error(QStringLiteral("ตัวเลขไม่ถูกต้อง: %1").arg(text));
    return v;
}

// Blanks around the digits are accepted, so `\slot{ 5 }` reads as 5. Both bounds are inclusive.
int wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high) error(QStringLiteral("ตัวเลขไม่ถูกต้อง: %1").arg(text));
    return v;
}

// Reads `1-25` as {1, 25}. Both ends are included and may be equal, as in `7-7`; a lone `7` is
// refused because the split must give exactly two parts.
std::pair<int, int> range(const QString& text, int low, int high) {
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() != 2) error(QStringLiteral("ช่วงไม่ถูกต้อง: %1 (เขียนแบบ 1-25)").arg(text));
    const int a = wholeNumber(parts[0], low, high);
    const int b = wholeNumber(parts[1], low, high);
    if (b < a) error(QStringLiteral("ช่วงไม่ถูกต้อง: %1").arg(text));
    return {a, b};
}

// Only a missing or empty value takes the fallback, which differs by caller: left for text, right
// for table columns, centre for a table itself.
Qt::Alignment alignment(const QString& text, Qt::Alignment fallback) {
    if (text.isEmpty()) return fallback;
    if (text == QLatin1String("left")) return Qt::AlignLeft;
    if (text == QLatin1String("center")) return Qt::AlignHCenter;
    if (text == QLatin1String("right")) return Qt::AlignRight;
    error(QStringLiteral("การจัดวางไม่ถูกต้อง: %1 (left, center หรือ right)").arg(text));
}

// Accepts `slot N blank`, `slot N nonblank`, `slot N = value` and `slot N != value`. An empty text
// gives the default condition, whose op is Always.
Condition condition(const QString& text) {
    Condition c;
    if (text.isEmpty()) return c;
    // simplified() reduces each run of blanks to one, so the split yields no empty words. The
    // compared value is affected too: `slot 3 = A   B` compares with `A B`.
    const QStringList w = text.simplified().split(QLatin1Char(' '));
    if (w.size() < 3 || w[0] != QLatin1String("slot")) error(QStringLiteral("เงื่อนไขไม่ถูกต้อง: %1").arg(text));
    c.slot = wholeNumber(w[1], 1, 60);
    if (w.size() == 3 && w[2] == QLatin1String("blank")) {
        c.op = Condition::Blank;
    } else if (w.size() == 3 && w[2] == QLatin1String("nonblank")) {
        c.op = Condition::NonBlank;
    } else if (w.size() >= 4 && (w[2] == QLatin1String("=") || w[2] == QLatin1String("!="))) {
        c.op = w[2] == QLatin1String("=") ? Condition::Equal : Condition::NotEqual;
        c.value = w.mid(3).join(QLatin1Char(' '));
    } else {
        error(QStringLiteral("เงื่อนไขไม่ถูกต้อง: %1").arg(text));
    }
    return c;
}

// ---- content ----

class ContentParser {
public:
    // Keeps a reference to the string, not a copy, so the string must outlive the parser.
    explicit ContentParser(const QString& s) : s_(s) {}

    Content parseAll() {
        Content c = parse(false);
        return c;
    }

private:
    const QString& s_;
    // Position of the next unread character. The methods that read input share it, and each leaves
    // it just past what it consumed.
    int i_ = 0;

    bool atEnd() const { return i_ >= s_.size(); }

    // Joins text to a preceding Text node, so a run of plain characters becomes one node. script
    // relies on this when it takes the last character of that node as its base.
    static void addText(Content& c, const QString& t) {
        if (t.isEmpty()) return;
        if (!c.empty() && c.back().kind == ContentNode::Text) {
            c.back().text += t;
        } else {
            ContentNode n;
            n.kind = ContentNode::Text;
            n.text = t;
            c.push_back(std::move(n));
        }
    }

    // Reads nodes up to the end of the text or, with inGroup, up to the matching `}`, which it
    // consumes. The caller has already consumed the `{`. Nested groups recurse, so a `}` at the
    // outermost level has no partner and is an error.
    Content parse(bool inGroup) {
        Content c;
        while (!atEnd()) {
            const QChar ch = s_[i_];
            if (ch == QLatin1Char('}')) {
                if (!inGroup) error(QStringLiteral("วงเล็บปีกกา } เกินมา"));
                ++i_;
                return c;
            }
            if (ch == QLatin1Char('{')) {
                // A plain `{...}` stays one node, so a following `^` or `_` applies to the whole
                // group: `{ab}^2` raises ab, while `ab^2` raises only b.
                ++i_;
                ContentNode g;
                g.kind = ContentNode::Group;
                g.args.push_back(parse(true));
                c.push_back(std::move(g));
                continue;
            }
            if (ch == QLatin1Char('^') || ch == QLatin1Char('_')) {
                ++i_;
                script(c, ch == QLatin1Char('^'));
                continue;
            }
            if (ch == QLatin1Char('\\')) {
                ++i_;
                command(c);
                continue;
            }
            addText(c, QString(ch));
            ++i_;
        }
        if (inGroup) error(QStringLiteral("วงเล็บปีกกา { ไม่มี } ปิด"));
        return c;
    }

    // `{...}` or one character or one command.
    Content argument() {
        if (atEnd()) error(QStringLiteral("คำสั่งขาดค่าที่ต้องตามมา"));
        if (s_[i_] == QLatin1Char('{')) {
            ++i_;
            return parse(true);
        }
        Content c;
        if (s_[i_] == QLatin1Char('\\')) {
            ++i_;
            command(c);
            return c;
        }
        // One character, with the marks that sit on it.
        int j = i_ + 1;
        // A character outside the 16-bit range takes two QChars, and both have to stay together.
        // The marks after it, such as Thai vowels and tone marks, go with it too.
        if (s_[i_].isHighSurrogate() && j < s_.size()) ++j;
        while (j < s_.size() && s_[j].isMark()) ++j;
        addText(c, s_.mid(i_, j - i_));
        i_ = j;
        return c;
    }

    // Unlike argument, insists on braces, so `\frac12` is refused and `\frac{1}{2}` is required.
    Content group() {
        if (atEnd() || s_[i_] != QLatin1Char('{')) error(QStringLiteral("คำสั่งต้องตามด้วย {...}"));
        ++i_;
        return parse(true);
    }

    // Returns the text between matching braces without parsing it, for commands whose body is a
    // number or a sum rather than content.
    QString rawGroup() {
        if (atEnd() || s_[i_] != QLatin1Char('{')) error(QStringLiteral("คำสั่งต้องตามด้วย {...}"));
        int close = -1;
        for (int j = i_ + 1, depth = 0; j < s_.size() && close < 0; ++j) {
            if (s_[j] == QLatin1Char('{')) ++depth;
            // The depth is compared before it is lowered, so the group's own `}` is the one met at
            // depth 0. In `{\slot{3}+1}` the first `}` is met at depth 1 and only brings it back
            // to 0; the second one closes.
            if (s_[j] == QLatin1Char('}') && depth-- == 0) close = j;
        }
        if (close < 0) error(QStringLiteral("วงเล็บปีกกา { ไม่มี } ปิด"));
        QString raw = s_.mid(i_ + 1, close - i_ - 1);
        i_ = close + 1;
        return raw;
    }

    // Builds a Script node from what was parsed just before the `^` or `_`, taking that base out
    // of c. In `ab^2` the text is cut to `a`, and `b` becomes the base. With nothing before it,
    // the base stays empty.
    void script(Content& c, bool sup) {
        ContentNode base;
        if (!c.empty()) {
            ContentNode& last = c.back();
            // Lets `x_1^2` and `x^2_1` fill one node, so both scripts share the base x. In `x^2^3`
            // the superscript is already taken, so the whole first Script becomes the base of a
            // second one.
            if (last.kind == ContentNode::Script && (sup ? last.args[2].empty() : last.args[1].empty())) {
                last.args[sup ? 2 : 1] = argument();
                if (last.args[sup ? 2 : 1].empty()) error(QStringLiteral("ตัวยกหรือตัวห้อยว่าง"));
                return;
            }
            if (last.kind == ContentNode::Text) {
                // The base is the last character (with its marks) of the text.
                int k = last.text.size() - 1;
                while (k > 0 && last.text[k].isMark()) --k;
                // Steps back from the second half of a surrogate pair, so that the cut does not
                // split one character in two.
                if (k > 0 && last.text[k].isLowSurrogate()) --k;
                base.kind = ContentNode::Text;
                base.text = last.text.mid(k);
                last.text.truncate(k);
                // Without this an empty Text node would stay in front of the Script when the base
                // was the only character.
                if (last.text.isEmpty()) c.pop_back();
            } else {
                // A node other than text, such as a slot, group or fraction, is taken whole as the
                // base.
                base = std::move(last);
                c.pop_back();
            }
        }
        ContentNode n;
        n.kind = ContentNode::Script;
        // The three places exist from the start, as args is indexed directly: 0 base, 1 subscript,
        // 2 superscript.
        n.args.resize(3);
        // An untouched base is an empty Text node, which means that nothing stood before the
        // script; args[0] is then left empty.
        if (base.kind != ContentNode::Text || !base.text.isEmpty()) n.args[0].push_back(std::move(base));
        n.args[sup ? 2 : 1] = argument();
        if (n.args[sup ? 2 : 1].empty()) error(QStringLiteral("ตัวยกหรือตัวห้อยว่าง"));
        c.push_back(std::move(n));
    }

    // Runs with i_ just past the backslash and appends the result to c. A command is either one
    // escaped character or a name followed by whatever groups it needs.
    void command(Content& c) {
        if (atEnd()) error(QStringLiteral("\\ อยู่ท้ายบรรทัด"));
        const QChar ch = s_[i_];
        // These characters lose their special meaning after a backslash and join the surrounding
        // text. `\|` arrives here with its backslash because cells keeps it.
        if (QStringLiteral("\\{}^_|#").contains(ch)) {
            addText(c, QString(ch));
            ++i_;
            return;
        }
        QString name;
        while (!atEnd() && s_[i_].isLetter() && s_[i_].unicode() < 128) name += s_[i_++];
        // Command names are ASCII letters only, so Thai text may follow directly: `\page` ends
        // where a Thai letter begins. A Latin letter there would be read as part of the name.
        if (name.isEmpty()) error(QStringLiteral("คำสั่ง \\%1 ไม่ถูกต้อง").arg(ch));
        ContentNode n;
        if (name == QLatin1String("slot")) {
            n.kind = ContentNode::Slot;
            // The number is checked while parsing, so a Slot node holds 1 to 60, the range that
            // condition and calc also require.
            n.number = wholeNumber(rawGroup(), 1, 60);
        } else if (name == QLatin1String("line")) {
            n.kind = ContentNode::Line;
            n.number = wholeNumber(rawGroup(), 1, 80);
        } else if (name == QLatin1String("page")) {
            n.kind = ContentNode::Page;
        } else if (name == QLatin1String("calc")) {
            n.kind = ContentNode::Calc;
            n.calc = calc(rawGroup());
        } else if (name == QLatin1String("frac")) {
            n.kind = ContentNode::Frac;
            n.args.push_back(group());
            n.args.push_back(group());
        } else if (name == QLatin1String("sqrt")) {
            n.kind = ContentNode::Sqrt;
            n.args.push_back(group());
        } else if (name == QLatin1String("bar")) {
            n.kind = ContentNode::Bar;
            n.args.push_back(argument());
        } else if (name == QLatin1String("phantom")) {
            n.kind = ContentNode::Phantom;
            n.args.push_back(group());
        } else if (name == QLatin1String("sum")) {
            // Added as text rather than as a node of its own, so that `\sum_{i}` finds Σ as the
            // last character and uses it as the base. Blanks after it are dropped: `\sum x` gives
            // Σx.
            addText(c, QStringLiteral("Σ"));
            while (!atEnd() && s_[i_] == QLatin1Char(' ')) ++i_;
            return;
        } else if (name == QLatin1String("quad")) {
            n.kind = ContentNode::Space;
        } else if (name == QLatin1String("newline")) {
            n.kind = ContentNode::Break;
        } else if (name == QLatin1String("merge")) {
            n.kind = ContentNode::Merge;
        } else {
            error(QStringLiteral("ไม่รู้จักคำสั่ง \\%1").arg(name));
        }
        c.push_back(std::move(n));
    }

    // Reads a sum of slots and whole numbers into signed terms: `\slot{3} - 2` gives {1, 3, 0} and
    // {-1, 0, 2}. Terms and operators must alternate, though a term may have signs of its own in
    // front.
    static std::vector<CalcTerm> calc(const QString& raw) {
        std::vector<CalcTerm> terms;
        int sign = 1;
        // True at the start and after an operator. It decides whether a `-` negates the coming
        // term or joins two terms, and it is still true at the end if the last operator has no
        // term.
        bool expectTerm = true;
        int i = 0;
        const int n = raw.size();
        while (i < n) {
            const QChar ch = raw[i];
            if (ch.isSpace()) {
                ++i;
            } else if (expectTerm && (ch == QLatin1Char('-') || ch == QChar(0x2212))) {
                // Signs in front of a term multiply up: in `5--2` the first minus is the operator
                // and sets -1, the second flips it back to 1, so 2 is added.
                sign = -sign;
                ++i;
            } else if (expectTerm && ch == QLatin1Char('+')) {
                ++i;
            } else if (!expectTerm && (ch == QLatin1Char('+') || ch == QLatin1Char('-') || ch == QChar(0x2212))) {
                sign = ch == QLatin1Char('+') ? 1 : -1;
                expectTerm = true;
                ++i;
            } else if (expectTerm && raw.mid(i, 6) == QLatin1String("\\slot{")) {
                const int close = raw.indexOf(QLatin1Char('}'), i);
                if (close < 0) error(QStringLiteral("\\calc เขียนไม่ถูกต้อง: %1").arg(raw));
                // Skips the six characters of `\slot{` and reads up to the brace. The slot is at
                // least 1, which keeps 0 free to mark a term that is a plain number.
                terms.push_back({sign, wholeNumber(raw.mid(i + 6, close - i - 6), 1, 60), 0});
                i = close + 1;
                sign = 1;
                expectTerm = false;
            } else if (expectTerm && ch.isDigit()) {
                int j = i;
                while (j < n && raw[j].isDigit()) ++j;
                terms.push_back({sign, 0, raw.mid(i, j - i).toLongLong()});
                i = j;
                sign = 1;
                expectTerm = false;
            } else {
                error(QStringLiteral("\\calc เขียนไม่ถูกต้อง: %1").arg(raw));
            }
        }
        // Refuses an empty sum as well as one that ends in an operator, such as `\slot{3} +`.
        if (terms.empty() || expectTerm) error(QStringLiteral("\\calc เขียนไม่ถูกต้อง: %1").arg(raw));
        return terms;
    }
};

Content content(const QString& text) { return ContentParser(text).parseAll(); }

// Splits a row's content into cells at `|` outside braces and not escaped.
QStringList cells(const QString& text) {
    QStringList out;
    QString cur;
    int depth = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\\') && i + 1 < text.size()) {
            cur += ch;
            // Copies the escaped character without looking at it, so `\|` does not split and `\{`
            // does not count as a brace. The backslash is kept for ContentParser: `a\|b|c` gives
            // the cells `a\|b` and `c`.
            cur += text[++i];
            continue;
        }
        if (ch == QLatin1Char('{')) ++depth;
        if (ch == QLatin1Char('}')) --depth;
        if (ch == QLatin1Char('|') && depth == 0) {
            out << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += ch;
    }
    // The last cell has no `|` after it. Empty text therefore still yields one empty cell, and a
    // trailing `|` adds an empty one.
    out << cur.trimmed();
    return out;
}

// Names are matched exactly, including case; a missing size means A4.
QPageSize pageSize(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("A4")) return QPageSize(QPageSize::A4);
    if (name == QLatin1String("A5")) return QPageSize(QPageSize::A5);
    if (name == QLatin1String("Letter")) return QPageSize(QPageSize::Letter);
    if (name == QLatin1String("Legal")) return QPageSize(QPageSize::Legal);
    error(QStringLiteral("ไม่รู้จักขนาดกระดาษ %1").arg(name));
}

void textAttributes(Directive& d, Block& b) {
    b.font = d.attr(QStringLiteral("font"));
    b.align = alignment(d.attr(QStringLiteral("align")), Qt::AlignLeft);
    b.indent = number(d.attr(QStringLiteral("indent"), QStringLiteral("0")), 0, 500);
}

// Read before the kind of block is known, so name and when are accepted on each kind that
// blockLine handles.
void commonAttributes(Directive& d, Block& b) {
    b.name = d.attr(QStringLiteral("name"));
    b.when = condition(d.attr(QStringLiteral("when")));
}

// Searches the arguments of each node as well, so a command nested in a group, fraction or script
// is also found.
bool containsKind(const Content& c, ContentNode::Kind kind) {
    for (const ContentNode& n : c) {
        if (n.kind == kind) return true;
        for (const Content& a : n.args)
            if (containsKind(a, kind)) return true;
    }
    return false;
}

// A line inside a table: a column, a range of lines or a fixed row; answers whether it
// was the table's end.
bool tableLine(Directive& d, TableFormat& tableDef) {
    const QString& k = d.keyword;
    if (k == QLatin1String("end")) {
        // A table may have no rows, but it needs at least one column before it can be closed.
        if (tableDef.columns.empty()) error(QStringLiteral("ตารางไม่มีคอลัมน์"));
        return true;
    }
    if (k == QLatin1String("column")) {
        // Fixed rows are checked against the number of columns as they are read, so the columns
        // have to be complete before the first row.
        if (!tableDef.rows.empty()) error(QStringLiteral("column ต้องมาก่อน lines และ row"));
        TableColumn col;
        col.width = number(d.attr(QStringLiteral("width")), 1, 1000);
        const QString chars = d.attr(QStringLiteral("chars"));
        // Without chars, first and last stay 0, meaning that the column takes nothing from the
        // buffer lines.
        if (!chars.isEmpty()) std::tie(col.first, col.last) = range(chars, 1, 250);
        col.align = alignment(d.attr(QStringLiteral("align")), Qt::AlignRight);
        col.heading = content(d.content);
        tableDef.columns.push_back(std::move(col));
    } else if (k == QLatin1String("lines")) {
        if (d.words.size() != 1) error(QStringLiteral("lines ต้องบอกช่วงบรรทัด เช่น lines 1-25"));
        d.flag(d.words[0]);
        TableRowFormat r;
        r.kind = TableRowFormat::Lines;
        std::tie(r.from, r.to) = range(d.words[0], 1, 80);
        tableDef.rows.push_back(std::move(r));
    } else if (k == QLatin1String("row")) {
        TableRowFormat r;
        r.kind = TableRowFormat::Fixed;
        r.name = d.attr(QStringLiteral("name"), QStringLiteral("row"));
        r.font = d.attr(QStringLiteral("font"));
        r.when = condition(d.attr(QStringLiteral("when")));
        const QStringList cs = cells(d.content);
        // A row may have fewer cells than the table has columns, but not more.
        if (cs.size() > static_cast<int>(tableDef.columns.size()))
            error(QStringLiteral("แถวมี %1 ช่อง แต่ตารางมี %2 คอลัมน์").arg(cs.size()).arg(tableDef.columns.size()));
        for (const QString& c : cs) r.cells.push_back(content(c));
        tableDef.rows.push_back(std::move(r));
    } else {
        error(QStringLiteral("ในตารางใช้ได้เฉพาะ column, lines, row และ end (พบ %1)").arg(k));
    }
    return false;
}

// Sets paper, orientation and margins. The layout itself gets zero margins, since the template
// keeps its own in millimetres; without a margins attribute those keep their earlier value.
void pageLine(Directive& d, ReportTemplate& t) {
    const QPageSize size = pageSize(d.attr(QStringLiteral("size")));
    const QString o = d.attr(QStringLiteral("orientation"), QStringLiteral("portrait"));
    if (o != QLatin1String("portrait") && o != QLatin1String("landscape"))
        error(QStringLiteral("ไม่รู้จักการวางกระดาษ %1").arg(o));
    t.layout =
        QPageLayout(size, o == QLatin1String("portrait") ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF());
    const QString m = d.attr(QStringLiteral("margins"));
    if (!m.isEmpty()) {
        const QStringList ms = m.split(QLatin1Char(','));
        if (ms.size() == 1) {
            const double v = number(ms[0], 0, 100);
            t.margins = QMarginsF(v, v, v, v);
        } else if (ms.size() == 4) {
            // The order is left, top, right, bottom, as the QMarginsF constructor takes them.
            // `20,15,10,5` gives 20 at the left and 5 at the bottom.
            t.margins =
                QMarginsF(number(ms[0], 0, 100), number(ms[1], 0, 100), number(ms[2], 0, 100), number(ms[3], 0, 100));
        } else {
            error(QStringLiteral("margins ต้องมี 1 หรือ 4 ค่า (ซ้าย,บน,ขวา,ล่าง)"));
        }
    }
}

// The first bare word is the font's name. A later font line of the same name replaces the earlier
// style entirely, including attributes it does not repeat.
void fontLine(Directive& d, ReportTemplate& t) {
    if (d.words.isEmpty()) error(QStringLiteral("font ต้องมีชื่อ"));
    const QString fontName = d.words[0];
    d.flag(fontName);
    FontStyle f;
    // Families are separated by commas and kept in the order given, which is the order Qt tries
    // them in. A family name with blanks needs the whole list in quotes.
    for (const QString& fam : d.attr(QStringLiteral("family")).split(QLatin1Char(',')))
        if (!fam.trimmed().isEmpty()) f.families << fam.trimmed();
    if (f.families.isEmpty()) error(QStringLiteral("font %1 ไม่มี family").arg(fontName));
    f.size = number(d.attr(QStringLiteral("size"), QStringLiteral("12")), 4, 96);
    f.bold = d.flag(QStringLiteral("bold"));
    f.italic = d.flag(QStringLiteral("italic"));
    t.fonts[fontName] = f;
}

// A block of the page: text, formula, header, footer, space, rule or the start of a table.
Block blockLine(Directive& d, int lineNo) {
    const QString& k = d.keyword;
    Block b;
    // Kept so that checkFonts, which runs after the last line has been read, can still name the
    // block's line.
    b.sourceLine = lineNo;
    commonAttributes(d, b);
    if (k == QLatin1String("text") || k == QLatin1String("formula") || k == QLatin1String("header") ||
        k == QLatin1String("footer")) {
        b.kind = k == QLatin1String("text")      ? Block::Text
                 : k == QLatin1String("formula") ? Block::Formula
                 : k == QLatin1String("header")  ? Block::Header
                                                 : Block::Footer;
        textAttributes(d, b);
        if (!d.hasContent) error(QStringLiteral("%1 ต้องมีข้อความหลังเครื่องหมาย :").arg(k));
        // Content is parsed here, so a fault in a command is reported for the line it stands on
        // and not when a page is laid out.
        b.content = content(d.content);
        if (containsKind(b.content, ContentNode::Merge)) error(QStringLiteral("\\merge ใช้ได้เฉพาะในช่องของตาราง"));
    } else if (k == QLatin1String("space")) {
        b.kind = Block::Space;
        if (d.words.size() != 1) error(QStringLiteral("space ต้องบอกระยะเป็นมิลลิเมตร"));
        d.flag(d.words[0]);
        b.amount = number(d.words[0], 0, 300);
    } else if (k == QLatin1String("rule")) {
        b.kind = Block::Rule;
        b.amount = number(d.attr(QStringLiteral("width"), QStringLiteral("0.6")), 0.1, 10);
    } else if (k == QLatin1String("table")) {
        // Only the table's own attributes are read here. Its columns and rows come from the
        // following lines through tableLine.
        b.kind = Block::Table;
        b.font = d.attr(QStringLiteral("font"));
        b.table.headingFont = d.attr(QStringLiteral("heading-font"));
        b.align = alignment(d.attr(QStringLiteral("align")), Qt::AlignHCenter);
        b.table.padding = number(d.attr(QStringLiteral("padding"), QStringLiteral("1.2")), 0, 20);
        b.table.rowHeight = number(d.attr(QStringLiteral("row-height"), QStringLiteral("0")), 0, 100);
        const QString frame = d.attr(QStringLiteral("frame"), QStringLiteral("grid"));
        if (frame != QLatin1String("grid") && frame != QLatin1String("rules"))
            error(QStringLiteral("frame ต้องเป็น grid หรือ rules"));
        b.table.grid = frame == QLatin1String("grid");
    } else {
        error(QStringLiteral("ไม่รู้จักคำสั่ง %1").arg(k));
    }
    d.finish();
    return b;
}

// The fonts every block names must exist; body and math have defaults.
void checkFonts(ReportTemplate& t, int& lineNo) {
    // The defaults are filled in before the checks, so a block may name `body` or `math` without a
    // font line for them.
    if (!t.fonts.count(QStringLiteral("body")))
        t.fonts[QStringLiteral("body")] =
            FontStyle{{QStringLiteral("Norasi"), QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")},
                      14,
                      false,
                      false};
    // Must come after body is settled: a template that defines only body gets the same style for
    // math.
    if (!t.fonts.count(QStringLiteral("math"))) t.fonts[QStringLiteral("math")] = t.fonts[QStringLiteral("body")];
    for (const Block& b : t.blocks) {
        // lineNo is the caller's variable, and setting it makes the error message point at the
        // block. For a fault in a table row it is the line where the table starts.
        lineNo = b.sourceLine;
        for (const QString& f : {b.font, b.table.headingFont})
            if (!f.isEmpty() && !t.fonts.count(f)) error(QStringLiteral("ไม่มีแบบอักษรชื่อ %1").arg(f));
        for (const TableRowFormat& r : b.table.rows)
            if (!r.font.isEmpty() && !t.fonts.count(r.font)) error(QStringLiteral("ไม่มีแบบอักษรชื่อ %1").arg(r.font));
    }
}

}  // namespace

// Reads the source in one pass and stops at the first fault. Fonts are checked at the end, so a
// font line may come after the blocks that use it. errorText may be null, and it is written only
// on failure.
std::optional<ReportTemplate> parseTemplate(const QString& source, const QString& name, QString* errorText) {
    ReportTemplate t;
    t.name = name;
    t.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const QStringList lines = source.split(QLatin1Char('\n'));
    // Declared outside the try block so that the handler can still read it. It counts blank and
    // comment lines too, and so matches the line numbers of the source.
    int lineNo = 0;
    bool sawFormat = false;
    bool sawBlock = false;
    // Points at the open table inside t.blocks, or is null outside a table. It stays valid because
    // no block is added while it is set; code that pushes a block during a table could move the
    // vector's elements and leave it dangling.
    Block* table = nullptr;
    try {
        for (const QString& raw : lines) {
            ++lineNo;
            QString line = raw;
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            const QString trimmedLine = line.trimmed();
            if (trimmedLine.isEmpty() || trimmedLine.startsWith(QLatin1Char('#'))) continue;
            Directive d = splitDirective(line);
            const QString& k = d.keyword;
            if (!sawFormat) {
                // The first line that is neither blank nor a comment must be `quelt-report 1`, so
                // any other version number is refused before anything else is read.
                if (k != QLatin1String("quelt-report") || d.words != QStringList{QStringLiteral("1")} || d.hasContent)
                    error(QStringLiteral("ไม่ใช่แฟ้มรายงานของโปรแกรม (บรรทัดแรกต้องเป็น quelt-report 1)"));
                sawFormat = true;
                continue;
            }
            // While a table is open every line belongs to it, so page, font and block directives
            // are refused by tableLine until `end`.
            if (table) {
                if (tableLine(d, table->table)) table = nullptr;
                d.finish();
                continue;
            }
            if (k == QLatin1String("page")) {
                // Font lines do not set sawBlock, so they may stand before the page line.
                if (sawBlock) error(QStringLiteral("page ต้องมาก่อนส่วนของหน้า"));
                pageLine(d, t);
            } else if (k == QLatin1String("font")) {
                fontLine(d, t);
            } else {
                sawBlock = true;
                t.blocks.push_back(blockLine(d, lineNo));
                if (t.blocks.back().kind == Block::Table) table = &t.blocks.back();
                // blockLine has already called finish, so the shared call below is skipped.
                continue;
            }
            d.finish();
        }
        if (!sawFormat) error(QStringLiteral("ไม่ใช่แฟ้มรายงานของโปรแกรม (แฟ้มว่าง)"));
        if (table) {
            // Points the message at the line that opened the table instead of the last line of the
            // source.
            lineNo = table->sourceLine;
            error(QStringLiteral("ตารางไม่มี end ปิดท้าย"));
        }
        checkFonts(t, lineNo);
    } catch (const ParseError& e) {
        if (errorText) *errorText = QStringLiteral("บรรทัดที่ %1: %2").arg(lineNo).arg(e.text);
        return std::nullopt;
    }
    return t;
}

// ---- fonts ----

ReportFonts::ReportFonts(std::map<QString, FontStyle> styles) : styles_(std::move(styles)) {}

// Returns the same Entry for the same name and scale, along with the widths stored in it. Entries
// are held by pointer and not removed here, so a returned reference stays valid while later fonts
// are made.
const ReportFonts::Entry& ReportFonts::get(const QString& name, double scale) {
    // The scale is rounded to thousandths, so 0.7 becomes 700 and doubles that differ only by
    // rounding error find the same entry.
    const auto key = std::make_pair(name, static_cast<int>(std::lround(scale * 1000)));
    auto it = made_.find(key);
    if (it != made_.end()) return *it->second;
    auto found = styles_.find(name);
    // An unknown name uses the style of body but is stored under its own key. If body is missing
    // as well, a built-in style is used.
    if (found == styles_.end()) found = styles_.find(QStringLiteral("body"));
    FontStyle fs = found != styles_.end() ? found->second : FontStyle{{QStringLiteral("Norasi")}, 14, false, false};
    QFont f;
    f.setFamilies(fs.families);
    // Pixel size is points times scale times 10: 14 points at scale 0.7 give 98 pixels. At least 1
    // is kept because QFont does not accept a pixel size of zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(fs.size * scale * kUnitsPerPoint))));
    f.setBold(fs.bold);
    f.setItalic(fs.italic);
    // Hinting would fit the glyphs to the pixel grid at this size, and the widths would then not
    // scale evenly to the output device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    auto entry = std::make_unique<Entry>(Entry{f, QFontMetricsF(f), fs.size * scale});
    return *made_.emplace(key, std::move(entry)).first->second;
}

double ReportFonts::advance(const QString& name, double scale, const QString& text) {
    return advance(get(name, scale), text);
}

namespace {

// The characters numbers are printed with.
constexpr char16_t kNumberChars[] = u"0123456789.-+,";
// Must equal the length of kNumberChars without its terminator; it also fixes the layout of the
// units table.
constexpr int kNumberCharCount = 14;

// Gives the character's index in kNumberChars: `7` is 7, `.` is 10 and `,` is 13. Any other
// character gives -1.
int numberChar(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    for (int i = 10; i < kNumberCharCount; ++i)
        if (kNumberChars[i] == u) return i;
    return -1;
}

// Tests only which characters occur, not whether they form a valid number, so `1-2` passes as
// well. This is the precondition of modelAdvance, which uses numberChar as an index without
// checking it.
bool isNumber(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (numberChar(c) < 0) return false;
    return true;
}

// A number's advance in pixels from its characters' advances and its pairs' kerning.
double modelAdvance(const std::vector<double>& units, const QString& number) {
    double sum = 0;
    int before = -1;
    for (const QChar c : number) {
        const int i = numberChar(c);
        sum += units[static_cast<size_t>(i)];
        // The table holds 14 single advances, then 14 rows of 14 pair corrections. For `12` the
        // sum is units[1] + units[2] + units[30], as 14 + 1 * 14 + 2 = 30.
        if (before >= 0) sum += units[static_cast<size_t>(kNumberCharCount + before * kNumberCharCount + i)];
        before = i;
    }
    return sum;
}

// Measures the characters and pairs, then checks the sums against the font over texts
// of three to eight characters: exact, or not to be used.
int makeNumberModel(const QFontMetricsF& m, std::vector<double>& units) {
    units.assign(static_cast<size_t>(kNumberCharCount * (kNumberCharCount + 1)), 0);
    for (int i = 0; i < kNumberCharCount; ++i)
        units[static_cast<size_t>(i)] = m.horizontalAdvance(QString(QChar(kNumberChars[i])));
    for (int i = 0; i < kNumberCharCount; ++i)
        for (int j = 0; j < kNumberCharCount; ++j) {
            const QString pair = QString(QChar(kNumberChars[i])) + QChar(kNumberChars[j]);
            // Kerning is what the pair measures beyond its two characters on their own; it is
            // negative where the font draws them closer together.
            units[static_cast<size_t>(kNumberCharCount + i * kNumberCharCount + j)] =
                m.horizontalAdvance(pair) - units[static_cast<size_t>(i)] - units[static_cast<size_t>(j)];
        }
    // A fixed seed gives the same 96 probes on each run, so the same metrics always lead to the
    // same verdict.
    unsigned seed = 12345;
    for (int n = 0; n < 96; ++n) {
        QString probe;
        for (int len = 3 + n % 6; len > 0; --len) {
            seed = seed * 1103515245u + 12345u;
            probe += QChar(kNumberChars[(seed >> 16) % kNumberCharCount]);
        }
        // Compared without tolerance on purpose: a single differing probe rejects the model, so
        // using it does not shift a number's position.
        if (modelAdvance(units, probe) != m.horizontalAdvance(probe)) return -1;
    }
    return 1;
}

}  // namespace

// Looks in the cache first, then tries the number model, and otherwise measures with the font. The
// result is in points. The entry is const, but its cache, counter and model are mutable and change
// here.
double ReportFonts::advance(const Entry& font, const QString& text) {
    QHash<QString, double>& cache = font.widths;
    auto it = cache.constFind(text);
    if (it != cache.constEnd()) return *it;
    // A long table prints thousands of different numbers: once a job has measured many,
    // they are summed from their characters where that is exact for this font.
    const bool number = isNumber(text);
    // Counts only numbers that were not in the cache. The 513th one triggers the test, and since
    // its result is 1 or -1, never 0, the test runs once per entry.
    if (number && font.numberModel == 0 && ++font.numbersMeasured > 512)
        font.numberModel = makeNumberModel(font.metrics, font.numberUnits);
    // Widths from the model are not cached, which leaves the bounded cache to texts that have to
    // be measured.
    if (number && font.numberModel == 1) return modelAdvance(font.numberUnits, text) / kUnitsPerPoint;
    const double w = font.metrics.horizontalAdvance(text) / kUnitsPerPoint;
    // Once the cache is full, new texts are still measured correctly, but again on each call; the
    // stored ones are kept.
    if (cache.size() < 32768) cache.insert(text, w);
    return w;
}

}  // namespace quelt::ui
