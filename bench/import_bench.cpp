// Opening a workbook of 10,000 students' two scores into the grid: the file read (zip,
// shared strings, the sheet's XML) and its rows written through the paste rule in one
// transaction, against its anchor: minizip and QXmlStreamReader alone reading the same
// cells into texts. The program's time has a goal of its own as well: under 300 ms.
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QFile>

#include <QStringList>
#include <QXmlStreamReader>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "anchor.h"
#include "data/dataset.h"
#include "data/table.h"
#include "framework/file_import.h"
#include "framework/grid.h"
#include "framework/sheet_reader.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

constexpr int kRows = 10000;
constexpr double kGoalMs = 300;

void put(zipFile zip, const char* name, const QByteArray& bytes) {
    if (zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              1) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.constData(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
        throw std::runtime_error("cannot write the workbook");
}

// A workbook as a spreadsheet writes it: a heading row of shared strings over 10,000
// rows of two numbers; `turn` gives every score another value.
void writeWorkbook(const QString& path, int turn) {
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) throw std::runtime_error("cannot create the workbook");
    put(zip, "[Content_Types].xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
    put(zip, "xl/workbook.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    put(zip, "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    put(zip, "xl/sharedStrings.xml",
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"2\" "
                       "uniqueCount=\"2\"><si><t>คะแนนก่อนเรียน</t></si><si><t>คะแนนหลังเรียน</t></si></sst>")
            .toUtf8());
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>";
    for (int i = 0; i < kRows; ++i) {
        const QByteArray r = QByteArray::number(i + 2);
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\" s=\"0\" t=\"n\"><v>" +
                 QByteArray::number((i * (3 + turn)) % 1000) + "</v></c><c r=\"B" + r + "\" s=\"0\" t=\"n\"><v>" +
                 QByteArray::number((i * (7 + turn)) % 1000) + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    put(zip, "xl/worksheets/sheet1.xml", sheet);
    zipClose(zip, nullptr);
}

// A member of the zip, unpacked whole.
QByteArray unpacked(unzFile zip, const char* name) {
    QByteArray bytes;
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) return bytes;
    char buffer[1 << 16];
    for (int n; (n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    unzCloseCurrentFile(zip);
    return bytes;
}

// The bare libraries: every cell's text, shared strings looked up.
QList<QStringList> bareRead(const QString& path) {
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    QStringList strings;
    {
        QXmlStreamReader xml(unpacked(zip, "xl/sharedStrings.xml"));
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"t")
                strings << xml.readElementText();
    }
    QXmlStreamReader xml(unpacked(zip, "xl/worksheets/sheet1.xml"));
    unzClose(zip);
    QList<QStringList> rows;
    bool shared = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") rows.append(QStringList{});
        else if (xml.name() == u"c") shared = xml.attributes().value(QLatin1String("t")) == u"s";
        else if (xml.name() == u"v") {
            const QString v = xml.readElementText();
            rows.back() << (shared ? strings.value(v.toInt()) : v);
        }
    }
    return rows;
}

double importAgainstAnchor(const std::filesystem::path& dir) {
    Database db;
    db.tryOpen(dir / "quelt.db");
    Table table(db, "stat1gr");
    table.resize(kRows, "idno");
    auto full = [] { return std::int64_t{1000}; };
    auto zero = [] { return std::int64_t{0}; };
    GridModel model(table, {{"คนที่", "idno", zero, zero, 0, true},
                            {"คะแนนก่อนเรียน", "pre", zero, full, 0, false},
                            {"คะแนนหลังเรียน", "pos", zero, full, 0, false}});
    // Two workbooks, opened in turn, so that every cell changes every time.
    const QString files[2] = {QString::fromStdString((dir / "a.xlsx").string()),
                              QString::fromStdString((dir / "b.xlsx").string())};
    writeWorkbook(files[0], 0);
    writeWorkbook(files[1], 1);
    const std::vector<int> columns{-1, 0, 1};
    int turn = 0;
    auto program = [&] {
        const SheetFile file = readDataFile(files[turn++ % 2]);
        const PasteResult r = importRows(model, file.sheets.at(0).rows.mid(1), columns);
        if (r.stored != 2 * kRows) throw std::runtime_error("the workbook was not taken whole");
    };
    int anchorTurn = 0;
    auto anchor = [&] {
        if (bareRead(files[anchorTurn++ % 2]).size() != kRows + 1) throw std::runtime_error("bare reading failed");
    };
    bench::measureAnchor({"import-xlsx", 1.5, program, anchor, {}, 9});
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        program();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double took = bench::median(ms);
    std::printf("# import-xlsx: %d rows opened into the grid in %.1f ms (goal under %.0f ms)\n", kRows, took, kGoalMs);
    return took;
}

}  // namespace

// Run by the grid's benchmark, over its data set: whether the program kept its own goal.
bool importWithinGoal(const std::filesystem::path& dir) { return importAgainstAnchor(dir) < kGoalMs; }
