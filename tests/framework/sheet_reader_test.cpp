// Reading data files: real files written by LibreOffice and by a library of Excel's
// format, a CSV in the Thai Windows code page and one with a byte-order mark; and the
// files that cannot be read, each with its own reason.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "framework/sheet_reader.h"

using namespace quelt::ui;

// QTest::addColumn and QFETCH carry test values through Qt's meta-type system, so both column
// types are declared to it. Rows below is an alias of QList<QStringList>, so this one declaration
// serves it too.
Q_DECLARE_METATYPE(QList<QStringList>)
Q_DECLARE_METATYPE(quelt::ui::ReadFault)

namespace {

// QUELT_TEST_FILES must expand to a string literal: it is joined to "/" at compile time.
QString fixture(const char* name) { return QStringLiteral(QUELT_TEST_FILES "/") + name; }

using Rows = QList<QStringList>;

// The scores fixture as every program shows it: a name with a comma, one with quotes, one
// over two lines, a decimal, a score above any full score, an empty cell.
const Rows kScores = {
    {"ชื่อ", "ก่อนเรียน", "หลังเรียน"}, {"สมชาย, ใจดี", "12", "18"}, {"นิด \"น้อย\"", "7", "15"}, {"มานะ\nอดทน", "20", "25"},
    {"วิภา", "9.5", "14"},         {"สมศรี", "31", "16"},       {"ปรีชา", "", "19"}};
// The same five students in the CSVs of other encodings and in the Excel-written files.
const Rows kFive = {{"ชื่อ", "ก่อนเรียน", "หลังเรียน"}, {"สมชาย", "12", "18"}, {"นิด", "7", "15"},
                    {"มานะ", "20", "25"},         {"วิภา", "9", "14"},    {"สมศรี", "11", "16"}};

// mid() returns a row shorter than n as it is, without padding, so a cell the reader dropped still
// shows as a difference in the comparison.
Rows firstColumns(const Rows& rows, int n) {
    Rows out;
    for (const QStringList& r : rows) out << r.mid(0, n);
    return out;
}

// Returns the path, or an empty string if the file cannot be opened. The bytes are flushed when f
// is destroyed on return, so the reader finds them on disk. Opening truncates, so two rows sharing
// a name in one directory would overwrite each other.
QString write(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return f.fileName();
}

}  // namespace

// Qt Test runs each private slot as a test; one with a namesake ending in _data is run once for
// every row that the namesake adds.
class SheetReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readsEachKind_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<Rows>("rows");  // the first three columns
        QTest::addColumn<QStringList>("fourth");
        // Pre-test plus post-test under the header: 12 + 18 = 30, 9.5 + 14 = 23.5, and the empty
        // cell counts as nothing, so 19.
        const QStringList sums{"รวม", "30", "22", "45", "23.5", "47", "19"};
        // A CSV stores the formula itself, which is expected back as text, not worked out. The
        // header is row 1, so the first student's formula names row 2.
        QTest::newRow("csv by LibreOffice's source")
            << fixture("scores.csv") << 0 << kScores
            << QStringList{"รวม", "=B2+C2", "=B3+C3", "=B4+C4", "=B5+C5", "=B6+C6", "=B7+C7"};
        QTest::newRow("xlsx by LibreOffice, formulas' values") << fixture("scores.xlsx") << 0 << kScores << sums;
        QTest::newRow("ods by LibreOffice, formulas' values") << fixture("scores.ods") << 0 << kScores << sums;
        // These files have three columns; the empty list also checks that no row gains a fourth
        // cell.
        QTest::newRow("csv in code page 874, semicolons") << fixture("thai874.csv") << 0 << kFive << QStringList{};
        QTest::newRow("txt in UTF-8 with its mark, tabs") << fixture("bom.txt") << 0 << kFive << QStringList{};
        // Written by a library of Excel's format: the scores on the second of three sheets,
        // the post-test before the pre-test, the pre-test a formula.
        Rows swapped;
        // Columns two and three change places, header included: {"สมชาย", "12", "18"} becomes
        // {"สมชาย", "18", "12"}. The totals below are unaffected by the order.
        for (const QStringList& r : kFive) swapped << QStringList{r[0], r[2], r[1]};
        swapped[1][0] = "สมชาย ใจดี";
        swapped[2][0] = "นิด น้อย";
        swapped[3][0] = "มานะ อดทน";
        swapped[4][0] = "วิภา ดีงาม";
        swapped[5][0] = "สมศรี มีสุข";
        const QStringList totals{"รวม", "30", "22", "45", "23", "27"};
        QTest::newRow("xlsx by Excel's format, shared strings")
            << fixture("excel_sheets.xlsx") << 1 << swapped << totals;
        QTest::newRow("xlsx by Excel's format, inline strings")
            << fixture("excel_inline.xlsx") << 0 << swapped << totals;
    }
    void readsEachKind() {
        QFETCH(QString, file);
        QFETCH(int, sheet);
        QFETCH(Rows, rows);
        QFETCH(QStringList, fourth);
        const SheetFile read = readDataFile(file);
        QCOMPARE(read.fault, ReadFault::None);
        // A failed QVERIFY returns from the test, so the index below never runs past the sheets.
        QVERIFY(static_cast<int>(read.sheets.size()) > sheet);
        const Rows got = read.sheets[static_cast<size_t>(sheet)].rows;
        QCOMPARE(firstColumns(got, 3), rows);
        QStringList column4;
        // Shorter rows add nothing, so a missing total makes the list shorter than expected.
        for (const QStringList& r : got)
            if (r.size() > 3) column4 << r[3];
        QCOMPARE(column4, fourth);
    }

    // An empty sheet among others keeps its place in the list; a workbook with nothing but an
    // empty sheet is the Empty fault tested below.
    void keepsEverySheetByName() {
        const SheetFile read = readDataFile(fixture("excel_sheets.xlsx"));
        QCOMPARE(read.sheets.size(), size_t{3});
        QCOMPARE(read.sheets[0].name, QString("คำอธิบาย"));
        QCOMPARE(read.sheets[0].rows, Rows{{"คะแนนสอบ ม.1/2 ภาคเรียนที่ 1"}});
        QCOMPARE(read.sheets[1].name, QString("คะแนน"));
        QVERIFY(read.sheets[2].rows.isEmpty());
    }

    void refusesWhatItCannotRead_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ReadFault>("fault");
        // Static because the rows hold only paths: the files must still exist when the test body
        // opens them, after this function has returned.
        static QTemporaryDir dir;
        QTest::newRow("zip cut short") << fixture("damaged.xlsx") << ReadFault::Damaged;
        QTest::newRow("only an empty sheet") << fixture("empty.xlsx") << ReadFault::Empty;
        QTest::newRow("text named .xlsx") << write(dir, "scores.xlsx", "a,b\n1,2\n") << ReadFault::NotItsKind;
        QByteArray xlsx;
        if (QFile f(fixture("scores.xlsx")); f.open(QIODevice::ReadOnly)) xlsx = f.readAll();
        QTest::newRow("xlsx named .ods") << write(dir, "scores.ods", xlsx) << ReadFault::NotItsKind;
        QTest::newRow("xlsx named .csv") << write(dir, "scores.csv", xlsx) << ReadFault::NotItsKind;
        // A workbook saved with a password is an OLE compound file holding its key.
        const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        // The length is given because every second byte is zero; without it the array would end
        // after the "E".
        const QByteArray key = QByteArray("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
        // 8 signature bytes and 504 zeros put the key at offset 512, just past the compound file's
        // header.
        QTest::newRow("password") << write(dir, "locked.xlsx",
                                           compound + QByteArray(504, '\0') + key + QByteArray(64, '\0'))
                                  << ReadFault::Locked;
        // Same signature but no key: that alone separates OldWorkbook from Locked here.
        QTest::newRow("Excel 97-2003 named .xlsx")
            << write(dir, "old.xlsx", compound + QByteArray(1024, '\0')) << ReadFault::OldWorkbook;
        // Latin-1 "é" would read as a Thai tone mark over a Latin letter.
        QTest::newRow("Latin-1 text") << write(dir, "latin.csv", "nom,note\ncaf\xE9,12\n")
                                      << ReadFault::UnknownEncoding;
        QTest::newRow("binary named .csv")
            << write(dir, "binary.csv", QByteArray("\x01\x02\0\0\x03", 5)) << ReadFault::NotItsKind;
        QTest::newRow("not a data file") << write(dir, "scores.pdf", "%PDF-1.4") << ReadFault::UnknownType;
        QTest::newRow("no such file") << dir.filePath("missing.csv") << ReadFault::Missing;
        QFile big(dir.filePath("big.csv"));
        if (big.open(QIODevice::WriteOnly)) big.resize(100LL * 1024 * 1024);  // 100 MB, sparse
        QTest::newRow("100 MB") << big.fileName() << ReadFault::TooLarge;
        // 999 times "1," and a last "1" make 1,000 cells in 2,000 bytes. 2,001 such lines are
        // 2,001,000 cells in about 4 MB, so the cell count, not the file size, has to trigger the
        // refusal.
        QByteArray line = QByteArray("1,").repeated(999) + "1\n";
        QTest::newRow("more cells than memory should hold")
            << write(dir, "wide.csv", line.repeated(2001)) << ReadFault::TooLarge;
    }
    // A refused file must hand over no partial sheets, and its fault must have a text to show.
    void refusesWhatItCannotRead() {
        QFETCH(QString, file);
        QFETCH(ReadFault, fault);
        const SheetFile read = readDataFile(file);
        QCOMPARE(read.fault, fault);
        QVERIFY(read.sheets.empty());
        QVERIFY(!readFaultText(fault).isEmpty());
    }

    void stopsWhenCancelled_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("xlsx") << fixture("scores.xlsx");
        QTest::newRow("ods") << fixture("scores.ods");
        QTest::newRow("csv") << fixture("scores.csv");
    }
    void stopsWhenCancelled() {
        QFETCH(QString, file);
        ReadProgress progress;
        // Set before the read starts, so the result depends on no thread or timing; even a small
        // file must look at the flag.
        progress.cancel = true;
        QCOMPARE(readDataFile(file, &progress).fault, ReadFault::Cancelled);
    }

    void splitsTextByItsOwnSeparator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("rows");
        // A doubled quote becomes one, a line break inside quotes stays as \r\n, and two
        // separators in a row give an empty cell.
        QTest::newRow("quotes hold the separator, quotes and line breaks")
            << QString("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\r\n")
            << Rows{{"a", "b,c", "say \"hi\""}, {"two\r\nlines", "", "x"}};
        // The comma in "12,5" must not win over the semicolon, or the score would split into two
        // cells.
        QTest::newRow("semicolons with decimal commas")
            << QString("name;score\nA;12,5\nB;7\n") << Rows{{"name", "score"}, {"A", "12,5"}, {"B", "7"}};
        QTest::newRow("tabs, no line break at the end") << QString("a\tb\n1\t2") << Rows{{"a", "b"}, {"1", "2"}};
        // The blank line between values stays as a row without cells, so 7 remains the third row;
        // those at the end are dropped.
        QTest::newRow("one column, empty lines at the end") << QString("12\n\n7\n\n\n") << Rows{{"12"}, {}, {"7"}};
        QTest::newRow("an empty quoted field") << QString("\"\",1\n") << Rows{{"", "1"}};
        // The sep line picks the separator and is not returned as a row; the comma in "a,b" is
        // then plain text.
        QTest::newRow("the separator named on a line of its own")
            << QString("sep=;\r\na,b;c\r\n") << Rows{{"a,b", "c"}};
    }
    void splitsTextByItsOwnSeparator() {
        QFETCH(QString, text);
        QFETCH(Rows, rows);
        QCOMPARE(parseDelimited(text), rows);
    }
};

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SheetReaderTest)
#include "sheet_reader_test.moc"
