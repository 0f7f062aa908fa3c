#pragma once
#include "framework/layer.h"
// Reading a teacher's data file: a workbook (.xlsx, .ods) or a text file of values
// (.csv, .txt). Each sheet comes back as rows of cell texts, as the file shows them:
// a number as its value (to 15 digits, as a spreadsheet shows it), a formula as the value
// it last had, a text as it stands; empty cells and rows at the end of a row or sheet are
// left out. A text file's encoding (UTF-8 with or without its mark, UTF-16 with its mark,
// the Thai Windows code page 874) and its separator (comma, semicolon or tab) are found
// from its bytes. Reading touches nothing but the file, so it may run on a thread of its
// own.
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace quelt::ui {

struct Sheet {
    QString name;  // empty for a text file
    QList<QStringList> rows;
};

// Why a file could not be read.
enum class ReadFault {
    None,
    Missing,          // no such file, or it cannot be opened
    TooLarge,         // above kLargestDataFile, or more rows than a grid could ever take
    Damaged,          // a workbook whose zip or XML is broken
    Locked,           // a workbook saved with a password
    OldWorkbook,      // an Excel 97-2003 workbook (.xls)
    NotItsKind,       // not what its name says
    UnknownEncoding,  // a text file in none of the encodings above
    Empty,            // no sheet holds a value
    Cancelled,        // the user stopped the reading
    UnknownType,      // a name ending in none of the kinds read
};

struct SheetFile {
    ReadFault fault = ReadFault::None;
    std::vector<Sheet> sheets;
};

// Where a reading on another thread has got to (0..1000), and the user's wish to stop.
struct ReadProgress {
    std::atomic<int> permille{0};
    std::atomic<bool> cancel{false};
};

// Files larger than this are refused before they are read.
constexpr qint64 kLargestDataFile = 50LL * 1024 * 1024;
// Rows a sheet may hold before it is refused as too large.
constexpr qsizetype kMostSheetRows = 200000;
// Cells a file may hold in all: far more than the largest grid takes (10,000 rows of a
// hundred answers), little enough to keep in memory.
constexpr qsizetype kMostCells = 2000000;

// Reads a file by the kind its name ends in (any letter case).
SheetFile readDataFile(const QString& path, ReadProgress* progress = nullptr);

// Rows of a text file of values whose encoding is already known.
QList<QStringList> parseDelimited(const QString& text);
// The text of a text file's bytes, or a null string when its encoding is unknown.
QString decodeText(const QByteArray& bytes);

// The Thai message for a file that could not be read.
QString readFaultText(ReadFault fault);

}  // namespace quelt::ui
