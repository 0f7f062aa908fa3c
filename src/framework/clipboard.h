#pragma once
#include "framework/layer.h"
// Results put on the clipboard twice over, written from one results document: an HTML
// table with its captions, headings and sentences (a word processor pastes a real table)
// and tab-separated text (a spreadsheet takes each value in a cell of its own).
#include <QString>
#include <QStringList>
#include <vector>

#include "core/results.h"

class QMimeData;

namespace quelt::ui {

// A table as a screen shows it, row by row: the first row holds the headings.
struct ResultsCopy {
    std::vector<QStringList> table;  // first row: the headings
};

// The same table as a block of a results document (the first cell of a row is its
// label).
results::Table resultsTable(const ResultsCopy& copy);

// The tab-separated form: the table's caption, its headings (a heading over several
// columns followed by as many empty places), its rows, then the lines, one to a line.
QString resultsText(const results::Document& doc);
// The HTML form, in UTF-8: a table with its caption and headings, the lines as paragraphs.
QString resultsHtml(const results::Document& doc);
QMimeData* resultsMimeData(const results::Document& doc);
void copyResults(const results::Document& doc);

}  // namespace quelt::ui
