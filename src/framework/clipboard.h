#pragma once
#include "framework/layer.h"
// Results put on the clipboard so that they paste into a word processor as a table:
// an HTML table, with tab-separated plain text beside it for programs without HTML.
#include <QString>
#include <QStringList>
#include <vector>

class QMimeData;

namespace quelt::ui {

struct ResultsCopy {
    std::vector<QStringList> table;  // first row: the headings
    QStringList lines;               // lines under the table: critical values, note, conclusion
};

QMimeData* resultsMimeData(const ResultsCopy& copy);
void copyResults(const ResultsCopy& copy);

}  // namespace quelt::ui
