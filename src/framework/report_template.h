#pragma once
#include "framework/layer.h"
// A report template as read from its file (the format is described in report.h), and the
// fonts it names. Internal to the report engine.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quelt::ui {

// Rich content: literal text and commands, as read from the template. Values (slots,
// buffer lines, the page number) are looked up when a page is laid out and enter as
// literal text then.
struct ContentNode;
using Content = std::vector<ContentNode>;

struct CalcTerm {
    int sign = 1;
    int slot = 0;  // 0: a whole number
    long long value = 0;
};

struct ContentNode {
    enum Kind { Text, Slot, Line, Page, Calc, Group, Frac, Sqrt, Bar, Script, Phantom, Space, Break, Merge };
    Kind kind = Text;
    QString text;                // Text
    int number = 0;              // Slot, Line
    std::vector<CalcTerm> calc;  // Calc
    std::vector<Content> args;   // Frac: numerator, denominator; Group, Sqrt, Bar, Phantom: body;
                                 // Script: base, subscript, superscript (either empty)
};

struct Condition {
    enum Op { Always, Equal, NotEqual, Blank, NonBlank };
    Op op = Always;
    int slot = 0;
    QString value;
};

struct FontStyle {
    QStringList families;
    double size = 12;  // points
    bool bold = false;
    bool italic = false;
};

struct TableColumn {
    double width = 20;        // mm
    int first = 0, last = 0;  // character columns of a buffer line, 1-based; 0: none
    Qt::Alignment align = Qt::AlignRight;
    Content heading;
};

struct TableRowFormat {
    enum Kind { Lines, Fixed };
    Kind kind = Fixed;
    int from = 1, to = 25;  // Lines
    QString name;           // Fixed
    QString font;           // empty: the table's
    Condition when;
    std::vector<Content> cells;  // Fixed
};

struct TableFormat {
    std::vector<TableColumn> columns;
    std::vector<TableRowFormat> rows;
    QString headingFont;
    double padding = 1.2;  // mm
    double rowHeight = 0;  // mm; 0: from the font
    bool grid = true;      // false: horizontal rules only
};

struct Block {
    enum Kind { Text, Formula, Space, Rule, Header, Footer, Table };
    Kind kind = Text;
    QString name;
    QString font;
    Qt::Alignment align = Qt::AlignLeft;
    double indent = 0;  // mm
    double amount = 0;  // Space: mm; Rule: line width in points
    Condition when;
    Content content;
    TableFormat table;
    int sourceLine = 0;
};

struct ReportTemplate {
    QString name;
    QPageLayout layout;  // paper and orientation (margins kept apart, in mm)
    QMarginsF margins{20, 15, 15, 15};
    std::map<QString, FontStyle> fonts;
    std::vector<Block> blocks;
};

// Reads a template from its text. On a fault answers nothing and sets `error` to a Thai
// text naming the line.
std::optional<ReportTemplate> parseTemplate(const QString& source, const QString& name, QString* error);

}  // namespace quelt::ui

namespace quelt::ui {

// The fonts of one template, made once and kept: each as a QFont sized in pixels at
// kUnitsPerPoint pixels a point, so that text measured here and text drawn through a
// painter scaled to the device come out the same.
class ReportFonts {
public:
    static constexpr double kUnitsPerPoint = 10.0;

    explicit ReportFonts(std::map<QString, FontStyle> styles);

    struct Entry {
        QFont font;
        QFontMetricsF metrics;
        double size;                                   // points
        mutable QHash<QString, double> widths{};       // advances measured, by text
        mutable QHash<QString, QRectF> tightBounds{};  // ink boxes measured, by text
        // Numbers, once a job has measured many: each character's advance and each pair's
        // kerning, used only where they are found to give exactly what the font gives.
        mutable std::vector<double> numberUnits{};
        mutable int numbersMeasured = 0;
        mutable int numberModel = 0;  // 0 not yet known, 1 exact, -1 not to be used
    };
    // The font of that name at that scale (an unknown name is the `body` font).
    const Entry& get(const QString& name, double scale = 1.0);
    double advance(const QString& name, double scale, const QString& text);
    // The advance of a text in points in a font got from here; a job measures each text
    // once (up to a bound).
    double advance(const Entry& font, const QString& text);

private:
    std::map<QString, FontStyle> styles_;
    std::map<std::pair<QString, int>, std::unique_ptr<Entry>> made_;
};

}  // namespace quelt::ui
