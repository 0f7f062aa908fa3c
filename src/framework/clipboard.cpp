#include "framework/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s).trimmed(); }

// The columns of a table: its widest heading row or row.
int columnsOf(const results::Table& t) {
    int n = 0;
    for (const auto& row : t.headings) {
        int w = 0;
        for (const results::Heading& h : row) w += std::max(h.span, 1);
        n = std::max(n, w);
    }
    for (const results::Row& r : t.rows) n = std::max(n, 1 + static_cast<int>(r.cells.size()));
    return n;
}

}  // namespace

results::Table resultsTable(const ResultsCopy& copy) {
    results::Table t;
    if (copy.table.empty()) return t;
    std::vector<results::Heading> heads;
    for (const QString& h : copy.table.front()) heads.push_back({h.toStdString()});
    t.headings = {heads};
    for (size_t r = 1; r < copy.table.size(); ++r) {
        results::Row row;
        const QStringList& cells = copy.table[r];
        for (int c = 0; c < cells.size(); ++c) {
            if (c == 0) row.label = cells[c].toStdString();
            else row.cells.push_back(results::value("", cells[c].toStdString(), 0));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

QString resultsText(const results::Document& doc) {
    QString text;
    for (const results::Block& b : doc.blocks) {
        if (const auto* l = std::get_if<results::Line>(&b)) {
            if (!q(l->text).isEmpty()) text += q(l->text) + '\n';
            continue;
        }
        const auto& t = std::get<results::Table>(b);
        if (!t.caption.empty()) text += q(t.caption) + '\n';
        for (const auto& row : t.headings) {
            QStringList cells;
            for (const results::Heading& h : row) {
                cells << q(h.text);
                for (int i = 1; i < h.span; ++i) cells << QString();
            }
            text += cells.join('\t') + '\n';
        }
        for (const results::Row& r : t.rows) {
            QStringList cells{q(r.label)};
            for (const results::Cell& c : r.cells) cells << q(c.text);
            text += cells.join('\t') + '\n';
        }
    }
    return text;
}

QString resultsHtml(const results::Document& doc) {
    // Escaped, with the blanks between the parts of a sentence kept as the screen shows them.
    auto esc = [](const std::string& s) {
        QString out;
        for (const QChar c : q(s).toHtmlEscaped())
            out += c == ' ' && out.endsWith(' ') ? QStringLiteral("&nbsp;") : QString(c);
        return out;
    };
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>");
    for (const results::Block& b : doc.blocks) {
        if (const auto* l = std::get_if<results::Line>(&b)) {
            if (q(l->text).isEmpty()) continue;
            html += l->kind == results::LineKind::Caption ? QStringLiteral("<p><b>%1</b></p>").arg(esc(l->text))
                                                          : QStringLiteral("<p>%1</p>").arg(esc(l->text));
            continue;
        }
        const auto& t = std::get<results::Table>(b);
        const int columns = columnsOf(t);
        html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">");
        if (!t.caption.empty()) html += QStringLiteral("<caption>%1</caption>").arg(esc(t.caption));
        for (const auto& row : t.headings) {
            html += QStringLiteral("<tr>");
            for (const results::Heading& h : row)
                html += h.span > 1 ? QStringLiteral("<th colspan=\"%1\">%2</th>").arg(h.span).arg(esc(h.text))
                                   : QStringLiteral("<th>%1</th>").arg(esc(h.text));
            html += QStringLiteral("</tr>");
        }
        for (const results::Row& r : t.rows) {
            html += QStringLiteral("<tr><td>%1</td>").arg(esc(r.label));
            for (const results::Cell& c : r.cells)
                html += c.kind == results::CellKind::Value && !c.name.empty()
                            ? QStringLiteral("<td align=\"right\">%1</td>").arg(esc(c.text))
                            : QStringLiteral("<td>%1</td>").arg(esc(c.text));
            for (int c = 1 + static_cast<int>(r.cells.size()); c < columns; ++c) html += QStringLiteral("<td></td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

QMimeData* resultsMimeData(const results::Document& doc) {
    auto* mime = new QMimeData;
    mime->setHtml(resultsHtml(doc));
    mime->setText(resultsText(doc));
    return mime;
}

void copyResults(const results::Document& doc) { QApplication::clipboard()->setMimeData(resultsMimeData(doc)); }

}  // namespace quelt::ui
