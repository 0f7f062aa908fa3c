#pragma once
// Which slots a template prints: every slot holds a marker of its own; the markers found
// on the page name the slots printed.
#include <QList>
#include <QString>

#include "framework/report.h"

namespace quelt::test {

inline ValueArray slotMarkers() {
    ValueArray d;
    for (int n = 1; n <= ValueArray::kSlots; ++n) d[n] = "§" + std::to_string(n) + "§";
    return d;
}

inline QList<int> slotsPrinted(const ui::PageModel& page) {
    QString all;
    for (const ui::ReportText& t : page.texts) all += t.text;
    QList<int> seen;
    for (int n = 1; n <= ValueArray::kSlots; ++n)
        if (all.contains(QStringLiteral("§%1§").arg(n))) seen << n;
    return seen;
}

}  // namespace quelt::test
