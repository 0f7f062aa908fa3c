#include "framework/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace quelt::ui {

QMimeData* resultsMimeData(const ResultsCopy& copy) {
    QString html = QStringLiteral(
        "<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\" "
        "cellspacing=\"0\" cellpadding=\"4\">");
    QString text;
    for (size_t r = 0; r < copy.table.size(); ++r) {
        html += QStringLiteral("<tr>");
        const QString cell = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        for (const QString& c : copy.table[r])
            html += QStringLiteral("<%1>%2</%1>").arg(cell, c.trimmed().toHtmlEscaped());
        html += QStringLiteral("</tr>");
        QStringList cells;
        for (const QString& c : copy.table[r]) cells << c.trimmed();
        text += cells.join('\t') + '\n';
    }
    html += QStringLiteral("</table>");
    for (const QString& l : copy.lines) {
        html += QStringLiteral("<p>%1</p>").arg(l.toHtmlEscaped());
        text += l + '\n';
    }
    html += QStringLiteral("</body></html>");
    auto* mime = new QMimeData;
    mime->setHtml(html);
    mime->setText(text);
    return mime;
}

void copyResults(const ResultsCopy& copy) { QApplication::clipboard()->setMimeData(resultsMimeData(copy)); }

}  // namespace quelt::ui
