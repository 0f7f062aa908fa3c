/*
 * Turns a workbook (zipped XML) or a delimited text file into sheets of plain text rows.
 * readDataFile picks the reader by the file name's suffix; the reader checks that the contents fit
 * it, then builds rows that keep each cell's column and each row's place, writing gaps out as
 * empty. A failure, a passed limit or a cancel is thrown as a Stop and becomes the result's fault
 * there. Workbook members are opened one at a time, since an archive handle has one current
 * member, and are pulled through an XML reader. The cell count is shared by all sheets of a
 * reading, so it is reset before each one.
 */
#include "framework/sheet_reader.h"

#include <minizip/unzip.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <optional>

namespace quelt::ui {
namespace {

// The reading was stopped, or a sheet passed the rows a grid could take.
struct Stop {
    // Handed to the caller as the result's fault by readDataFile, which catches the Stop.
    ReadFault fault;
};

// Reports how far the reading has got; throws when the user stopped it.
class Progress {
public:
    // A null `p` means nobody is watching: nothing is reported and the reading can't be cancelled.
    // The total is at least 1 because at() divides by it.
    Progress(ReadProgress* p, qint64 total) : p_(p), total_(std::max<qint64>(total, 1)) {}
    void at(qint64 done) {
        if (!p_) return;
        if (p_->cancel.load()) throw Stop{ReadFault::Cancelled};
        // 500 done of 2000 gives 250. The cap keeps the value within 1000 should the count pass
        // the total.
        p_->permille.store(static_cast<int>(std::min<qint64>(1000, done * 1000 / total_)));
    }
    void add(qint64 done) { at(base_ += done); }
    qint64 base() const { return base_; }
    // Moves the starting point on when a member is finished, so that the next member's bytes count
    // on from there instead of from 0.
    void setBase(qint64 b) { base_ = b; }

private:
    ReadProgress* p_;
    qint64 total_;
    qint64 base_ = 0;
};

// A number as a spreadsheet shows it: 15 significant digits, so that a formula's
// 84.99999999999999 is 85 and 12.5 stays 12.5.
QString shownNumber(const QString& value) {
    // A whole number of up to 15 digits is shown as the file holds it.
    const qsizetype sign = value.startsWith('-') ? 1 : 0, digits = value.size() - sign;
    // A leading zero sends the text on to the conversion, so "007" becomes "7" while "0" alone is
    // kept. Sixteen digits are too many as well: "1234567890123456" becomes
    // "1.23456789012346e+15".
    if (digits > 0 && digits <= 15 && (digits == 1 || value[sign] != '0') &&
        std::all_of(value.begin() + sign, value.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return value;
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Text that is no number comes back unchanged. An empty value therefore stays empty, and the
    // callers treat it as an empty cell.
    return ok ? QString::number(v, 'g', 15) : value;
}

// Leaves out the empty cells at the end of a row and the empty rows at the end of a sheet.
void trimRow(QStringList& row) {
    while (!row.isEmpty() && row.back().isEmpty()) row.removeLast();
}
// Relies on trimRow having run on the rows: a row of nothing but empty cells is recognised here
// because it has become an empty list.
void trimSheet(QList<QStringList>& rows) {
    while (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
}

// The cells the reading on this thread has kept so far.
thread_local qsizetype cellsKept = 0;

// Adds up over all sheets of a file, not per sheet. Exactly kMostCells cells are still accepted.
void keepCells(qsizetype cells) {
    cellsKept += cells;
    if (cellsKept > kMostCells) throw Stop{ReadFault::TooLarge};
}

// Trimming comes before counting, so empty cells at the end of a row use up none of the allowance,
// while empty cells between values do. Rows that a worksheet skips are added through here too, so
// a huge row number ends in TooLarge at the limit instead of filling the memory.
void addRow(QList<QStringList>& rows, QStringList row) {
    trimRow(row);
    keepCells(row.size());
    rows.append(std::move(row));
    if (rows.size() > kMostSheetRows) throw Stop{ReadFault::TooLarge};
}

// ---- Workbooks ------------------------------------------------------------------------

// The first bytes of an OLE compound file: an Excel 97-2003 workbook, or a workbook of
// either kind saved with a password (its contents enciphered in such a file).
bool isCompoundFile(const QByteArray& head) { return head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }

// Tells the two kinds of compound file apart by searching for a stream name, which such a file
// stores as UTF-16. That puts a zero byte after each letter, so the length must be given: 14
// letters, 28 bytes.
ReadFault compoundFault(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return ReadFault::Missing;
    // An enciphered workbook keeps its key in a stream of this name.
    const QByteArray name = QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
    // Only the first 4 MB are searched; a file without the name there is reported as an old
    // workbook.
    return f.read(4 * 1024 * 1024).contains(name) ? ReadFault::Locked : ReadFault::OldWorkbook;
}

// A zip archive, read through minizip (the zip library the workbook writer links too).
class Zip {
public:
    // unzOpen64 gives null when the file can't be opened as a zip, so isOpen() has to be asked
    // before the other methods are used.
    explicit Zip(const QString& path) : z_(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Zip() {
        if (z_) unzClose(z_);
    }
    // A copy would close the same handle a second time.
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    bool isOpen() const { return z_ != nullptr; }
    // Makes the member of this name, in any case, the current one.
    bool locate(const QString& name) { return unzLocateFile(z_, name.toUtf8().constData(), 2) == UNZ_OK; }
    // Borrowed by Member, which reads and closes its entry through it; the Zip must outlive its
    // Members.
    unzFile handle() const { return z_; }
    // The bytes of every member unpacked.
    qint64 unpackedSize() {
        // Walks the archive's directory without unpacking anything, which moves the current
        // member. The sum serves as the total for the progress.
        qint64 total = 0;
        unz_file_info64 info;
        for (int rc = unzGoToFirstFile(z_); rc == UNZ_OK; rc = unzGoToNextFile(z_))
            if (unzGetCurrentFileInfo64(z_, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
                total += static_cast<qint64>(info.uncompressed_size);
        return total;
    }

private:
    unzFile z_;
};

// One member of the zip, opened for reading as a device.
class Member : public QIODevice {
public:
    // A missing name is no error here, because some members are optional: the device stays closed
    // and the caller asks found(). A member that is there but can't be entered throws.
    Member(Zip& zip, const QString& name) : z_(zip.handle()) {
        if (!zip.locate(name)) return;
        found_ = true;
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(z_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Stop{ReadFault::Damaged};
        // Bit 0 of a zip entry's flags marks it as encrypted. It is tested before the entry is
        // opened, so the user hears of a password and not of damage.
        if (info.flag & 1) throw Stop{ReadFault::Locked};
        if (unzOpenCurrentFile(z_) != UNZ_OK) throw Stop{ReadFault::Damaged};
        // From here on the entry must be closed again, by finish() or, when a Stop passes through,
        // by the destructor.
        entered_ = true;
        QIODevice::open(QIODevice::ReadOnly);
    }
    ~Member() override {
        // The result is ignored: this path is taken when the reading is given up or the contents
        // are not needed to the end.
        if (entered_) unzCloseCurrentFile(z_);
    }
    bool found() const { return found_; }
    QIODevice* device() { return this; }
    // After reading: a member whose bytes do not match its checksum is damaged.
    void finish() {
        // To be called once the member has been read through, as minizip compares the checksum on
        // closing only when all bytes were taken. Clearing entered_ first keeps the destructor
        // from closing the entry again.
        QIODevice::close();
        entered_ = false;
        if (unzCloseCurrentFile(z_) != UNZ_OK || failed_) throw Stop{ReadFault::Damaged};
    }
    // Unpacking runs forwards only, so the device can't seek. QIODevice answers 0 from pos() for
    // such a device, which is why pos() is overridden to count the bytes.
    bool isSequential() const override { return true; }
    // The bytes the member has given so far.
    qint64 pos() const override { return given_; }

protected:
    qint64 readData(char* data, qint64 most) override {
        // At most 1 MiB is taken at a time, so the length fits minizip's unsigned parameter; Qt
        // asks again for the rest. A result of 0 is the end of the member.
        const int n = unzReadCurrentFile(z_, data, static_cast<unsigned>(std::min<qint64>(most, 1 << 20)));
        if (n < 0) {
            // Remembered for finish(), so that a failed read counts as damage whatever the close
            // answers.
            failed_ = true;
            return -1;
        }
        given_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile z_;
    bool found_ = false, entered_ = false, failed_ = false;
    qint64 given_ = 0;
};

// Must follow each loop over a document: atEnd() is also true after an error, so a broken or
// cut-off document would otherwise pass for a short one.
void checkXml(const QXmlStreamReader& xml) {
    if (xml.hasError()) throw Stop{ReadFault::Damaged};
}

// Reports progress every so many elements, by the bytes the member has given.
class XmlSteps {
public:
    // Takes the base as it stands now, so it has to be made after the previous member's done() for
    // the progress to carry on from there.
    XmlSteps(Progress& progress, QIODevice* device) : progress_(progress), device_(device), base_(progress.base()) {}
    void step() {
        // The 4096th, 8192nd and so on report. A cancel is noticed at the same points, because
        // Progress::at() is what looks for it.
        if (++n_ % 4096 == 0) progress_.at(base_ + device_->pos());
    }
    void done() { progress_.setBase(base_ + device_->pos()); }

private:
    Progress& progress_;
    QIODevice* device_;
    qint64 base_;
    int n_ = 0;
};

// The column of a cell reference ("AB12" is column 27, from 0); -1 for none.
int columnOf(QStringView ref) {
    // Counts in letters from A = 1 to Z = 26, with no zero digit: for "AB12", A gives 1, B gives 1
    // * 26 + 2 = 28, the digit ends the loop, and 28 - 1 is 27.
    int c = 0;
    bool any = false;
    for (QChar ch : ref) {
        if (ch < 'A' || ch > 'Z') break;
        c = c * 26 + (ch.unicode() - 'A' + 1);
        any = true;
    }
    return any ? c - 1 : -1;
}

// All <t> texts inside the element the reader stands on, phonetic runs left out.
QString runsText(QXmlStreamReader& xml) {
    QString text;
    // Counts the open elements, starting with the one the reader stands on. Reading a <t> and
    // skipping an <rPh> both consume the end tag, so neither changes the depth. Two runs holding
    // "A" and "B" give "AB", and the end of the outer element brings the depth to 0.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"t") {
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return text;
}

// Cells refer to these texts by position, so empty ones are kept in the list as well. The member
// is optional: a workbook without it gives an empty list, and a cell that still points into it is
// then found damaged.
QStringList sharedStrings(Zip& zip, Progress& progress) {
    QStringList strings;
    Member m(zip, "xl/sharedStrings.xml");
    if (!m.found()) return strings;
    QXmlStreamReader xml(m.device());
    XmlSteps steps(progress, m.device());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
            strings << runsText(xml);
            steps.step();
        }
    }
    checkXml(xml);
    steps.done();
    m.finish();
    return strings;
}

// Turns the sparse storage of a sheet, where empty rows and cells may be absent, into rows whose
// list positions are the sheet's positions. A missing member is damage here, since the workbook
// lists it.
QList<QStringList> worksheetRows(Zip& zip, const QString& member, const QStringList& strings, Progress& progress) {
    Member m(zip, member);
    if (!m.found()) throw Stop{ReadFault::Damaged};
    QList<QStringList> rows;
    QXmlStreamReader xml(m.device());
    XmlSteps steps(progress, m.device());
    QStringList row;
    int rowNumber = -1;  // from 0
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            bool ok = false;
            // References count from 1, the list from 0. A row without a number, or with an
            // unreadable one, follows the row before it. With one row kept and r="4" next, `at` is
            // 3, so two empty rows go in first and the row lands at index 3.
            const int number = r.isEmpty() ? rowNumber + 1 : r.toInt(&ok) - 1;
            const int at = ok || r.isEmpty() ? number : rowNumber + 1;
            // Rows the file skips are empty rows.
            while (rows.size() < at) addRow(rows, {});
            rowNumber = at;
            int next = 0;
            // Consumes everything up to the row's end tag, so the outer loop meets nothing but
            // what lies between rows.
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == u"row") break;
                if (t != QXmlStreamReader::StartElement || xml.name() != u"c") continue;
                const QXmlStreamAttributes a = xml.attributes();
                int column = columnOf(a.value(QLatin1String("r")));
                // A cell without a reference stands right after the cell before it, even when that
                // one was empty: `next` moves on before the value is looked at.
                if (column < 0) column = next;
                next = column + 1;
                const QStringView type = a.value(QLatin1String("t"));
                QString value;
                bool inlineText = false;
                while (!xml.atEnd()) {
                    const auto ct = xml.readNext();
                    if (ct == QXmlStreamReader::EndElement && xml.name() == u"c") break;
                    if (ct != QXmlStreamReader::StartElement) continue;
                    if (xml.name() == u"v") {
                        value = xml.readElementText();
                    } else if (xml.name() == u"is") {
                        value = runsText(xml);
                        inlineText = true;
                    } else {
                        xml.skipCurrentElement();  // the formula: its cached value is <v>
                    }
                }
                QString shown;
                // Inline text, a formula's text result and an error such as #N/A are shown as
                // stored. They must not reach shownNumber, which would change a text like "007".
                if (inlineText || type == u"str" || type == u"e") {
                    shown = value;
                } else if (type == u"s") {
                    bool ok = false;
                    const qsizetype i = value.toLongLong(&ok);
                    // Also catches a missing or unreadable index, rather than showing the cell as
                    // empty.
                    if (!ok || i < 0 || i >= strings.size()) throw Stop{ReadFault::Damaged};
                    shown = strings[i];
                } else if (type == u"b") {
                    shown = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    // Cells of the remaining types, including those that name none. Cell formats
                    // are not read, so a date stored as a number appears as its serial number.
                    shown = shownNumber(value);
                }
                // Nothing is written for an empty cell; the padding below makes up for it if a
                // value follows. With a value in column C alone, two empty texts go in before it.
                if (shown.isEmpty()) continue;
                while (row.size() < column) row << QString();
                // The padding has brought the row up to `column` at least. If the row is already
                // longer, the place exists and the later cell replaces what is there.
                if (row.size() == column) row << shown;
                else row[column] = shown;
            }
            addRow(rows, std::move(row));
            // The row was moved from, so it is given a defined empty state before the next one is
            // filled.
            row = QStringList();
            steps.step();
        }
    }
    checkXml(xml);
    steps.done();
    m.finish();
    trimSheet(rows);
    return rows;
}

// The sheets of workbook.xml, in order, each with the member that holds it.
std::vector<std::pair<QString, QString>> workbookSheets(Zip& zip) {
    // workbook.xml names each sheet with a relationship id only; the relationships member says
    // which archive member the id stands for. That one is read first.
    QHash<QString, QString> targets;  // relationship id -> member
    {
        // The enclosing block ends this member before the next one is opened on the same handle.
        Member rels(zip, "xl/_rels/workbook.xml.rels");
        if (!rels.found()) throw Stop{ReadFault::Damaged};
        QXmlStreamReader xml(rels.device());
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship") {
                QString target = xml.attributes().value(QLatin1String("Target")).toString();
                // Targets are relative to xl/ unless they start with a slash:
                // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
                // "xl/worksheets/sheet1.xml".
                target = target.startsWith('/') ? target.mid(1) : QStringLiteral("xl/") + target;
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
            }
        checkXml(xml);
        rels.finish();
    }
    std::vector<std::pair<QString, QString>> sheets;
    // found() needs no check, because readXlsx has located this member before calling.
    Member book(zip, "xl/workbook.xml");
    QXmlStreamReader xml(book.device());
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == u"id") id = a.value().toString();  // r:id, whatever its prefix
            // A sheet whose id has no relationship is left out, and the others are still read.
            if (targets.contains(id))
                sheets.emplace_back(xml.attributes().value(QLatin1String("name")).toString(), targets.value(id));
        }
    checkXml(xml);
    book.finish();
    return sheets;
}

// The shared strings are read before any sheet, since cells hold mere indexes into them. The
// progress total covers all members of the archive, also those not read, so the permille may end
// below 1000.
std::vector<Sheet> readXlsx(Zip& zip, ReadProgress* p) {
    if (!zip.locate("xl/workbook.xml")) throw Stop{ReadFault::NotItsKind};
    Progress progress(p, zip.unpackedSize());
    // Starts the display at zero and lets a cancel take effect before any parsing.
    progress.at(0);
    const auto listed = workbookSheets(zip);
    const QStringList strings = sharedStrings(zip, progress);
    std::vector<Sheet> sheets;
    for (const auto& [name, member] : listed) sheets.push_back({name, worksheetRows(zip, member, strings, progress)});
    return sheets;
}

// The text of an ODF paragraph's element: its texts, spaces, tabs and line breaks.
void odfText(QXmlStreamReader& xml, QString& into) {
    // Nested elements such as spans just raise the depth, so their text is collected along with
    // the paragraph's own.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::Characters) {
            into += xml.text();
        } else if (t == QXmlStreamReader::StartElement) {
            if (xml.name() == u"s") {
                // ODF writes a run of spaces as one element with a count. Without the count
                // toInt() gives 0, which stands for a single space.
                const int c = xml.attributes().value(QLatin1String("text:c")).toInt();
                into += QString(std::max(1, c), ' ');
            } else if (xml.name() == u"tab") {
                into += '\t';
            } else if (xml.name() == u"line-break") {
                into += '\n';
            } else if (xml.name() == u"annotation") {
                // A comment's text is not part of what the cell shows. Skipping consumes its end
                // tag, so the depth must not be raised for it.
                xml.skipCurrentElement();
                continue;
            }
            ++depth;
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

// A missing, unreadable, zero or negative count means once.
int repeatOf(const QXmlStreamAttributes& a, QLatin1String name) {
    const int n = a.value(name).toInt();
    return n > 1 ? n : 1;
}

// The text a cell of content.xml shows, the reader on its start: its paragraphs, or a
// number's value as a spreadsheet shows it.
QString odsCell(QXmlStreamReader& xml, const QXmlStreamAttributes& a) {
    const QStringView type = a.value(QLatin1String("office:value-type"));
    // For these types the stored value is used, as the paragraph holds the formatted text: a
    // percentage shown as 85% has the value 0.85 and gives "0.85". The other types, dates among
    // them, give their paragraphs.
    const bool number = type == u"float" || type == u"percentage" || type == u"currency";
    QString text;
    // Runs for numbers too, though their text is dropped: the reader has to end up on the cell's
    // end tag for odsRow to go on.
    while (!xml.atEnd()) {
        const auto pt = xml.readNext();
        if (pt == QXmlStreamReader::EndElement && (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell"))
            break;
        if (pt != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"p") {
            // Several paragraphs in a cell become lines of one text.
            if (!text.isEmpty()) text += '\n';
            odfText(xml, text);
        } else {
            xml.skipCurrentElement();
        }
    }
    return number ? shownNumber(a.value(QLatin1String("office:value")).toString()) : text;
}

// The cells of a row of content.xml, the reader on its start, repeated cells written out;
// empty cells after the last value are left out.
QStringList odsRow(QXmlStreamReader& xml) {
    QStringList row;
    // A value, an empty cell repeated 3 times and another value give five cells. The long repeated
    // filler that often closes a row is counted but not written, as no value follows it.
    int emptyCells = 0;
    while (!xml.atEnd()) {
        const auto ct = xml.readNext();
        if (ct == QXmlStreamReader::EndElement && xml.name() == u"table-row") break;
        if (ct != QXmlStreamReader::StartElement) continue;
        // Copied before odsCell moves the reader on, after which the reader's own attributes are
        // gone. Cells covered by a merged one pass through here as well, which keeps later values
        // in their columns.
        const QXmlStreamAttributes a = xml.attributes();
        const int repeat = repeatOf(a, QLatin1String("table:number-columns-repeated"));
        const QString shown = odsCell(xml, a);
        if (shown.isEmpty()) {
            emptyCells += repeat;  // written only when a value comes after them
            continue;
        }
        // Checked before anything is written, because a few bytes of XML can ask for a huge number
        // of cells.
        if (row.size() + emptyCells + repeat > 16384) throw Stop{ReadFault::TooLarge};
        for (int i = 0; i < emptyCells; ++i) row << QString();
        emptyCells = 0;
        for (int i = 0; i < repeat; ++i) row << shown;
    }
    return row;
}

std::vector<Sheet> readOds(Zip& zip, ReadProgress* p) {
    {
        Member manifest(zip, "META-INF/manifest.xml");
        // The manifest describes the encryption of the members. It is looked at first, since an
        // enciphered content.xml would otherwise be reported as damaged. An archive without a
        // manifest is accepted.
        if (manifest.found() && manifest.device()->readAll().contains("encryption-data")) throw Stop{ReadFault::Locked};
    }
    Member content(zip, "content.xml");
    if (!content.found()) throw Stop{ReadFault::NotItsKind};
    Progress progress(p, zip.unpackedSize());
    progress.at(0);
    XmlSteps steps(progress, content.device());
    QXmlStreamReader xml(content.device());
    std::vector<Sheet> sheets;
    // Other OpenDocument files have a content.xml with tables too; this element tells a
    // spreadsheet from them.
    bool spreadsheet = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"spreadsheet") spreadsheet = true;
        // The namespace is compared as well, since elements of other vocabularies may share the
        // local name.
        if (xml.name() != u"table" || xml.namespaceUri() != u"urn:oasis:names:tc:opendocument:xmlns:table:1.0")
            continue;
        Sheet sheet{xml.attributes().value(QLatin1String("table:name")).toString(), {}};
        qsizetype emptyRows = 0;  // empty rows waiting for a row with values after them
        // Rows may lie inside groups or header sections, which only raise the depth. odsRow
        // consumes its row's end tag, so a row leaves the depth as it was.
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto t = xml.readNext();
            if (t == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (t != QXmlStreamReader::StartElement) continue;
            if (xml.name() != u"table-row") {
                if (xml.name() == u"shapes" || xml.name() == u"named-expressions") xml.skipCurrentElement();
                else ++depth;
                continue;
            }
            const int rowRepeat = repeatOf(xml.attributes(), QLatin1String("table:number-rows-repeated"));
            const QStringList row = odsRow(xml);
            steps.step();
            if (row.isEmpty()) {
                // Spreadsheets often fill the end of a sheet with one empty row repeated very many
                // times. Such rows are added only once a row with values follows.
                emptyRows += rowRepeat;
                continue;
            }
            // Tested before the rows are written out, because the repeat counts, not the size of
            // the file, decide how many there are.
            if (sheet.rows.size() + emptyRows + rowRepeat > kMostSheetRows) throw Stop{ReadFault::TooLarge};
            for (qsizetype i = 0; i < emptyRows; ++i) sheet.rows.append(QStringList{});
            emptyRows = 0;
            // Each repetition counts in full: 10 cells repeated 3 times use 30 of the allowance.
            keepCells(row.size() * rowRepeat);
            for (int i = 0; i < rowRepeat; ++i) sheet.rows.append(row);
        }
        sheets.push_back(std::move(sheet));
    }
    checkXml(xml);
    content.finish();
    if (!spreadsheet) throw Stop{ReadFault::NotItsKind};
    return sheets;
}

// Decides by the contents whether the file is what its suffix promised. The compound file test
// precedes the zip test so that a workbook with a password is reported as locked, not as the wrong
// kind.
std::vector<Sheet> readWorkbook(const QString& path, bool ods, ReadProgress* p) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Stop{ReadFault::Missing};
    const QByteArray head = f.read(8);
    f.close();
    if (isCompoundFile(head)) throw Stop{compoundFault(path)};
    if (!head.startsWith("PK")) throw Stop{ReadFault::NotItsKind};
    Zip zip(path);
    // The file starts like a zip but its directory can't be read, as when a copy was cut short.
    if (!zip.isOpen()) throw Stop{ReadFault::Damaged};
    // An archive with neither member counts as not ODS: it fails the next test under an .ods name,
    // and readXlsx refuses it otherwise.
    const bool isOds = zip.locate("content.xml") && !zip.locate("xl/workbook.xml");
    if (isOds != ods) throw Stop{ReadFault::NotItsKind};
    return ods ? readOds(zip, p) : readXlsx(zip, p);
}

// ---- Text files -----------------------------------------------------------------------

// Code page 874 above 0x7F: the Thai letters from 0xA1 follow Unicode's Thai block in
// order; 0 marks a byte the code page leaves undefined.
char16_t cp874(unsigned char b) {
    static const std::array<char16_t, 32> low = {
        0x20AC, 0,      0,      0,      0,      0x2026, 0,      0,      0, 0, 0, 0, 0, 0, 0, 0,
        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0, 0, 0, 0, 0, 0, 0, 0};
    if (b < 0x80) return b;
    if (b < 0xA0) return low[b - 0x80];
    if (b == 0xA0) return 0x00A0;
    if ((b >= 0xDB && b <= 0xDE) || b >= 0xFC) return 0;
    // Thai bytes keep their distance from 0xA1: 0xE0 is 0x3F further on, so it becomes 0x0E40.
    return static_cast<char16_t>(0x0E01 + (b - 0xA1));
}

// Thai in code page 874 as people write it: every vowel or tone mark written above or
// below stands on a consonant or on another such mark, never on a Latin letter (which
// code page 874 would turn a Latin-1 "é" into).
bool readsAsThai(const QByteArray& bytes) {
    // Stays false for plain ASCII, which gives no evidence of Thai; decodeText has already
    // accepted such text as UTF-8.
    bool any = false;
    unsigned char before = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            if (cp874(b) == 0) return false;
            const bool mark = b == 0xD1 || (b >= 0xD4 && b <= 0xDA) || (b >= 0xE7 && b <= 0xEE);
            // A Latin-1 "née" fails here: 0xE9 is in the range of the marks and follows "n", 0x6E.
            // A mark as the very first byte fails too, as `before` starts at 0.
            if (mark && (before < 0xA1 || before > 0xEE)) return false;
            any = true;
        }
        before = b;
    }
    return any;
}

}  // namespace

// Answers a null text when the encoding can't be told. The order matters: the byte order marks
// come before the test for zero bytes, since UTF-16 text is full of them, and UTF-8 comes before
// Thai because its errors are what rule it out.
QString decodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QString s = d(bytes.mid(2));
        return d.hasError() ? QString() : s;
    }
    if (bytes.contains('\0')) return {};  // a binary file
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString s = utf8(bytes);
    // Null is the sign of failure, so a text decoded without error, even an empty one, must not be
    // null.
    if (!utf8.hasError()) return s.isNull() ? QString("") : s;
    if (!readsAsThai(bytes)) return {};
    QString thai(bytes.size(), Qt::Uninitialized);
    // One byte makes one character. readsAsThai has ruled out the bytes that cp874 answers with 0.
    for (qsizetype i = 0; i < bytes.size(); ++i) thai[i] = QChar(cp874(static_cast<unsigned char>(bytes[i])));
    return thai;
}

namespace {

// Splits a text into records of fields by RFC 4180: a field in double quotes may hold the
// separator, line breaks and doubled quotes. At most `most` records (all when negative).
template <class Sink>
void splitRecords(QStringView text, QChar separator, Sink&& record, qsizetype most = -1, Progress* progress = nullptr) {
    QStringList fields;
    QString field;
    // `wasQuoted` stays set after the closing quote until the field ends. It stops a second quote
    // from opening the field again, and it lets a last field written as "" count although it is
    // empty.
    bool quoted = false, wasQuoted = false;
    qsizetype records = 0;
    const qsizetype n = text.size();
    auto endRecord = [&] {
        fields << field;
        field.clear();
        record(fields);
        fields.clear();
        ++records;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: "say ""hi""" gives say "hi". The second is
                // skipped so that it doesn't close the field.
                if (i + 1 < n && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a quoted field only at the field's start; inside other text, as in 5"
        // pipe, it is an ordinary character.
        if (c == '"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            // CR LF is one line break, and a lone CR or LF is one too. A blank line yields a
            // record with one empty field, which keeps its place as an empty row.
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            endRecord();
            wasQuoted = false;
            if (most >= 0 && records >= most) return;
            if (progress && records % 4096 == 0) progress->at(i);
        } else {
            field += c;
        }
    }
    // The last record may lack a line break. A text that ends in one gets no extra record, and a
    // quote left open takes in the rest of the text as its field.
    if (!field.isEmpty() || !fields.isEmpty() || wasQuoted) endRecord();
}

// The separator of a text file: of tab, semicolon and comma, the one that splits its
// first records into the same number of fields, more than one; the most fields wins.
QChar separatorOf(QStringView text) {
    // Comma is the answer when no candidate splits the first record.
    QChar best = ',';
    int bestScore = 0;
    for (const QChar sep : {QChar('\t'), QChar(';'), QChar(',')}) {
        std::vector<qsizetype> counts;
        splitRecords(
            text, sep, [&](const QStringList& f) { counts.push_back(f.size()); }, 50);
        if (counts.empty()) continue;
        const qsizetype first = counts.front();
        // Records of a single field, such as blank lines and titles, don't spoil the evenness.
        const bool even = std::all_of(counts.begin(), counts.end(), [&](qsizetype c) { return c == first || c == 1; });
        // Evenness outweighs the number of fields. With "a;b;c" and then "1,5;2;3", the semicolon
        // gives 3 and 3, scoring 100003; the comma gives 1 for the first record and scores 0. On
        // equal scores the earlier candidate stays.
        const int score = first > 1 ? static_cast<int>(first) + (even ? 100000 : 0) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = sep;
        }
    }
    return best;
}

QList<QStringList> delimitedRows(const QString& text, Progress* progress) {
    QList<QStringList> rows;
    // Excel may name the separator on a first line of its own: "sep=;".
    QStringView body(text);
    std::optional<QChar> named;
    // One character has to stand between the equals sign and the line's end or the text's end;
    // otherwise the line is data.
    if (body.startsWith(u"sep=") && body.size() > 4 && (body.size() == 5 || body[5] == '\n' || body[5] == '\r')) {
        named = body[4];
        body = body.mid(5);
        if (body.startsWith(u"\r\n")) body = body.mid(2);
        else if (!body.isEmpty()) body = body.mid(1);
    }
    splitRecords(
        body, named.value_or(separatorOf(body)), [&](QStringList f) { addRow(rows, std::move(f)); }, -1, progress);
    trimSheet(rows);
    return rows;
}

std::vector<Sheet> readText(const QString& path, ReadProgress* p) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Stop{ReadFault::Missing};
    const QByteArray bytes = f.readAll();
    // Recognises a workbook that was given a text file's name, before its bytes are tried as text.
    if (bytes.startsWith("PK\x03\x04") || isCompoundFile(bytes.left(8))) throw Stop{ReadFault::NotItsKind};
    const QString text = decodeText(bytes);
    if (text.isNull()) throw Stop{bytes.contains('\0') ? ReadFault::NotItsKind : ReadFault::UnknownEncoding};
    // Counted in characters of the decoded text, not bytes of the file, because splitRecords
    // reports its position in characters.
    Progress progress(p, text.size());
    progress.at(0);
    return {Sheet{QString(), delimitedRows(text, &progress)}};
}

}  // namespace

// Splits a text already in memory by the same rules as a file, with no progress and no cancelling.
QList<QStringList> parseDelimited(const QString& text) { return delimitedRows(text, nullptr); }

SheetFile readDataFile(const QString& path, ReadProgress* progress) {
    SheetFile out;
    // The counter belongs to the thread and would otherwise start with the cells of the previous
    // reading.
    cellsKept = 0;
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    try {
        if (!info.isFile()) throw Stop{ReadFault::Missing};
        // Comes before the file is opened, as text files are read into memory whole.
        if (info.size() > kLargestDataFile) throw Stop{ReadFault::TooLarge};
        if (suffix == u"xlsx" || suffix == u"xlsm") out.sheets = readWorkbook(path, false, progress);
        else if (suffix == u"ods") out.sheets = readWorkbook(path, true, progress);
        else if (suffix == u"csv" || suffix == u"txt" || suffix == u"tsv") out.sheets = readText(path, progress);
        else throw Stop{ReadFault::UnknownType};
        // Also true for a workbook that lists no sheets at all.
        if (std::all_of(out.sheets.begin(), out.sheets.end(), [](const Sheet& s) { return s.rows.isEmpty(); }))
            throw Stop{ReadFault::Empty};
    } catch (const Stop& stop) {
        // A result with a fault carries no sheets, not even the empty ones that led to Empty.
        out.sheets.clear();
        out.fault = stop.fault;
    }
    return out;
}

// Messages for the user, in Thai, most of them with advice on what to do next. None gives an empty
// text.
QString readFaultText(ReadFault fault) {
    switch (fault) {
    case ReadFault::None: return {};
    case ReadFault::Missing: return QStringLiteral("เปิดไฟล์นี้ไม่ได้ ไฟล์อาจถูกย้าย ถูกลบ หรือเปิดค้างอยู่ในโปรแกรมอื่น");
    case ReadFault::TooLarge: {
        // The English locale groups digits with commas whatever the system's settings, so 100000
        // is written 100,000.
        const QLocale english(QLocale::English);
        return QStringLiteral(
                   "ไฟล์นี้ใหญ่เกินกว่าที่โปรแกรมจะอ่านได้ (รับไฟล์ได้ไม่เกิน %1 MB แผ่นงานละไม่เกิน %2 แถว "
                   "และรวมไม่เกิน %3 ช่อง)\nโปรดคัดลอกเฉพาะตารางคะแนนไปไว้ในไฟล์ใหม่ แล้วเปิดไฟล์นั้นแทน")
            .arg(kLargestDataFile / (1024 * 1024))
            .arg(english.toString(static_cast<qlonglong>(kMostSheetRows)),
                 english.toString(static_cast<qlonglong>(kMostCells)));
    }
    case ReadFault::Damaged:
        return QStringLiteral("ไฟล์นี้เสียหาย อ่านข้อมูลไม่ได้\nโปรดเปิดไฟล์ในโปรแกรมตารางคำนวณ แล้วบันทึกเป็นไฟล์ใหม่");
    case ReadFault::Locked:
        return QStringLiteral(
            "ไฟล์นี้ถูกตั้งรหัสผ่านไว้ โปรแกรมจึงอ่านไม่ได้\nโปรดเปิดไฟล์ในโปรแกรมตารางคำนวณ เอารหัสผ่านออก แล้วบันทึกอีกครั้ง");
    case ReadFault::OldWorkbook:
        return QStringLiteral(
            "ไฟล์นี้เป็นไฟล์ Excel รุ่นเก่า (.xls) ซึ่งโปรแกรมอ่านไม่ได้\n"
            "โปรดเปิดไฟล์ในโปรแกรมตารางคำนวณ แล้วบันทึกเป็นแบบ .xlsx หรือ .csv");
    case ReadFault::NotItsKind:
        return QStringLiteral(
            "ข้อมูลในไฟล์นี้ไม่ใช่ชนิดที่ชื่อไฟล์บอก (นามสกุลของชื่อไฟล์ไม่ตรงกับเนื้อไฟล์)\n"
            "โปรดเปิดไฟล์ในโปรแกรมที่สร้างไฟล์นั้น แล้วบันทึกเป็นแบบ .xlsx .ods หรือ .csv");
    case ReadFault::UnknownEncoding:
        return QStringLiteral(
            "อ่านตัวอักษรในไฟล์นี้ไม่ได้ (ไม่ใช่รหัส UTF-8 หรือรหัสภาษาไทยของ Windows)\n"
            "โปรดบันทึกไฟล์ใหม่เป็นแบบ CSV UTF-8");
    case ReadFault::Empty: return QStringLiteral("ไฟล์นี้ไม่มีข้อมูล (ทุกแผ่นงานว่าง)");
    case ReadFault::Cancelled: return QStringLiteral("ยกเลิกการอ่านไฟล์แล้ว ข้อมูลในตารางยังเป็นค่าเดิม");
    case ReadFault::UnknownType: return QStringLiteral("โปรแกรมเปิดได้เฉพาะไฟล์ .xlsx .ods .csv และ .txt");
    }
    // Reached only for a value outside those listed; without a default label the compiler can warn
    // when a new fault has no case.
    return {};
}

}  // namespace quelt::ui
