// Saving the results as a workbook: F11 on the results screen of every chain, on the
// delivered example data, writes a file that a spreadsheet reader (openpyxl) reads back
// with the entry grids' Thai headings and the stored scores as numbers, and the results as
// the screen copies them (numbers as numeric cells with the decimals shown, spanning
// headings merged); and the steps of saving: the name offered, ".xlsx" added, an existing
// file asked about, a failure told, a cancel doing nothing.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <set>

#include "app/menu.h"
#include "data/table.h"
#include "framework/entry_screen.h"
#include "framework/results_screen.h"
#include "framework/workbook_output.h"
#include "methods/chains.h"
#include "methods/registry.h"
#include "support/ui.h"

using namespace quelt;
using namespace quelt::ui;

namespace {

// The sheets of a workbook as openpyxl reads them.
QJsonArray readBack(const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral(QUELT_PYTHON), {QStringLiteral(QUELT_READ_WORKBOOK), file});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        qWarning("%s", reader.readAllStandardError().constData());
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value("sheets").toArray();
}

QJsonArray rowsOf(const QJsonValue& sheet) { return sheet.toObject().value("rows").toArray(); }

QString textOf(const QJsonValue& cell) { return cell.toObject().value("s").toString(); }

// A row's cells as texts, a number as its format shows it ("0.00"), trailing empties dropped.
QStringList shownRow(const QJsonArray& row) {
    QStringList out;
    for (const QJsonValue& v : row) {
        const QJsonObject c = v.toObject();
        if (c.contains("n")) {
            const QString format = c.value("f").toString();
            const int decimals = format.contains('.') ? static_cast<int>(format.size() - format.indexOf('.') - 1) : 0;
            out << QString::number(c.value("n").toDouble(), 'f', decimals);
        } else {
            out << c.value("s").toString();
        }
    }
    while (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

// Shown texts a spreadsheet must hold as numbers.
bool readsAsNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// Runs `step` on the results screen once it shows.
void whenResultsShown(std::function<void(ResultsScreen&)> step) {
    QTimer::singleShot(0, [step] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<ResultsScreen*>(w); r && r->isVisible()) {
                step(*r);
                if (r->isVisible()) r->reject();
                return;
            }
        QFAIL("no results screen shown");
    });
}

}  // namespace

class WorkbookOutputTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FreshProgram> ctx_;
    std::unique_ptr<test::Messages> messages_;
    QTemporaryDir saved_;
    QString chosen_, offered_;

    // Opens chain `code`, F4, and `step` on its results screen.
    void onResults(int code, std::function<void(EntryScreen&, ResultsScreen&)> step) {
        const RegisteredChain* r = registeredChain(code);
        QVERIFY(r);
        test::whenShown(QString::fromStdString(r->entry.objectName), [&](QWidget* w) {
            auto* entry = qobject_cast<EntryScreen*>(w);
            whenResultsShown([&](ResultsScreen& results) { step(*entry, results); });
            QTest::keyClick(entry, Qt::Key_F4);
        });
        openChain(code);
    }

private slots:
    void initTestCase() {
        setProgramFolder(QStringLiteral(QUELT_PROGRAM_DIR));
        registerChains(methodChains());
        setWorkbookPicker([this](const QString& offered) {
            offered_ = offered;
            return chosen_;
        });
        setWorkbookClock([] { return QDate(2026, 12, 26); });
    }
    void cleanupTestCase() {
        setWorkbookPicker({});
        setWorkbookClock({});
    }
    void init() {
        ctx_ = std::make_unique<test::FreshProgram>();
        messages_ = std::make_unique<test::Messages>();
        chosen_ = saved_.filePath(QStringLiteral("ผล.xlsx"));
        QFile::remove(chosen_);
    }
    void cleanup() {
        messages_.reset();
        ctx_.reset();
    }

    void everyChainsWorkbookReadsBack_data() {
        QTest::addColumn<int>("code");
        for (const RegisteredChain& r : registeredChains()) QTest::newRow(std::to_string(r.code).c_str()) << r.code;
    }

    // The data sheet holds each grid's shown headings and the stored rows, numbers as
    // numbers; the results sheet the method's name and the copy of the screen, cell by cell.
    void everyChainsWorkbookReadsBack() {
        QFETCH(int, code);
        struct Grid {
            QString label;
            std::multiset<QString> headings;
            std::vector<std::vector<Value>> stored;
            std::vector<bool> text;
        };
        std::vector<Grid> grids;
        results::Document copied;
        QString copy;
        onResults(code, [&](EntryScreen& entry, ResultsScreen& results) {
            for (size_t i = 0; i < entry.config().grids.size(); ++i) {
                const chain::Grid& g = entry.config().grids[i];
                const GridView* view = entry.grid(static_cast<int>(i));
                QVERIFY2(view, "an entry grid that is typed");
                Grid expected{QString::fromStdString(g.label), {}, {}, {}};
                std::vector<std::string> fields;
                std::set<QString> groups;
                for (int c = 0; c < view->model()->columnCount(); ++c) {
                    if (view->isColumnHidden(c)) continue;
                    const GridColumn& column = view->gridModel()->column(c);
                    fields.push_back(column.field);
                    expected.text.push_back(column.text);
                    expected.headings.insert(column.header);
                    if (!column.group.isEmpty()) groups.insert(column.group);
                }
                expected.headings.insert(groups.begin(), groups.end());
                expected.stored = Table(ctx_->db, g.table).readAll(fields);
                grids.push_back(std::move(expected));
            }
            copied = results.copied();
            copy = resultsText(copied);
            QVERIFY(results.findChild<QPushButton*>("Cdxlsx")->isEnabled());
            QTest::keyClick(&results, Qt::Key_F11);
        });
        QCOMPARE(messages_->texts(),
                 QStringList{"บันทึกข้อมูลและผลการวิเคราะห์เป็นไฟล์ Excel แล้ว ที่\n" + QDir::toNativeSeparators(chosen_)});
        const QJsonArray sheets = readBack(chosen_);
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets[0].toObject().value("name").toString(), QStringLiteral("ข้อมูล"));
        QCOMPARE(sheets[1].toObject().value("name").toString(), QStringLiteral("ผลการวิเคราะห์"));

        // The data: label, one or two rows of headings, then every stored row.
        const QJsonArray data = rowsOf(sheets[0]);
        int at = 0;
        for (size_t g = 0; g < grids.size(); ++g) {
            const Grid& grid = grids[g];
            if (g > 0) QVERIFY(shownRow(data[at++].toArray()).isEmpty());
            if (!grid.label.isEmpty()) QCOMPARE(shownRow(data[at++].toArray()), QStringList{grid.label});
            std::multiset<QString> headings;
            const size_t headingRows = grid.headings.size() > grid.text.size() ? 2 : 1;
            for (size_t r = 0; r < headingRows; ++r)
                for (const QString& h : shownRow(data[at++].toArray()))
                    if (!h.isEmpty()) headings.insert(h);
            QVERIFY(headings == grid.headings);
            for (const auto& stored : grid.stored) {
                const QJsonArray row = data[at++].toArray();
                for (size_t c = 0; c < stored.size(); ++c) {
                    const QJsonObject cell = row[static_cast<int>(c)].toObject();
                    if (grid.text[c]) {
                        const auto* typed = std::get_if<std::string>(&stored[c]);
                        QCOMPARE(cell.value("s").toString(), QString::fromStdString(typed ? *typed : std::string()));
                    } else {
                        QVERIFY2(cell.contains("n"), "a score is a number");
                        QCOMPARE(cell.value("n").toDouble(), static_cast<double>(std::get<std::int64_t>(stored[c])));
                    }
                }
            }
        }
        QCOMPARE(at, data.size());

        // The results: the method's name, then the copy line by line, empty rows apart.
        const QJsonArray shown = rowsOf(sheets[1]);
        QCOMPARE(textOf(shown[0].toArray()[0]), QString::fromStdString(copied.caption));
        QStringList lines;
        for (int r = 1; r < shown.size(); ++r) {
            const QStringList cells = shownRow(shown[r].toArray());
            if (!cells.isEmpty()) lines << cells.join('\t');
            for (int c = 0; c < cells.size(); ++c) {
                const QJsonObject cell = shown[r].toArray()[c].toObject();
                if (readsAsNumber(cells[c]) && !cell.value("b").toBool())  // a heading "5" stays a heading
                    QVERIFY2(cell.contains("n"), qPrintable(cells[c] + " is a number"));
            }
        }
        QStringList expected;
        for (QString line : copy.split('\n', Qt::SkipEmptyParts)) {
            while (line.endsWith('\t')) line.chop(1);
            if (!line.isEmpty()) expected << line;
        }
        QCOMPARE(lines, expected);

        // Each heading over several columns is merged over them, on one row.
        int spanning = 0;
        for (const results::Block& b : copied.blocks)
            if (const auto* t = std::get_if<results::Table>(&b))
                for (const auto& row : t->headings)
                    for (const results::Heading& h : row) spanning += h.span > 1;
        const QJsonArray merged = sheets[1].toObject().value("merged").toArray();
        QCOMPARE(merged.size(), spanning);
        for (const QJsonValue& m : merged) {
            static const QRegularExpression range(QStringLiteral("^[A-Z]+([0-9]+):[A-Z]+([0-9]+)$"));
            const auto match = range.match(m.toString());
            QVERIFY(match.hasMatch() && match.captured(1) == match.captured(2));
        }
    }

    void saving_data() {
        QTest::addColumn<QString>("chosen");    // relative to the folder; empty: cancelled
        QTest::addColumn<QByteArray>("there");  // the file there before; empty: none
        QTest::addColumn<int>("answer");        // to the question whether to replace it
        QTest::addColumn<QString>("written");   // empty: nothing written
        QTest::addColumn<QStringList>("told");  // the messages, the folder as %1
        const QString done = QStringLiteral("บันทึกข้อมูลและผลการวิเคราะห์เป็นไฟล์ Excel แล้ว ที่\n%1/");
        QTest::newRow("the suffix added")
            << "ผลกลุ่มเดียว" << QByteArray() << 0 << "ผลกลุ่มเดียว.xlsx" << QStringList{done + "ผลกลุ่มเดียว.xlsx"};
        QTest::newRow("a suffix in capitals kept")
            << "ผล.XLSX" << QByteArray() << 0 << "ผล.XLSX" << QStringList{done + "ผล.XLSX"};
        QTest::newRow("cancelled") << "" << QByteArray() << 0 << "" << QStringList{};
        const QString asked = QStringLiteral("มีไฟล์ %1/ผล.xlsx อยู่แล้ว\nต้องการบันทึกทับหรือไม่");
        QTest::newRow("an existing file kept")
            << "ผล" << QByteArray("earlier") << int(QMessageBox::No) << "" << QStringList{asked};
        QTest::newRow("an existing file replaced") << "ผล" << QByteArray("earlier") << int(QMessageBox::Yes)
                                                   << "ผล.xlsx" << QStringList{asked, done + "ผล.xlsx"};
        QTest::newRow("a folder that is not there")
            << "ไม่มี/ผล.xlsx" << QByteArray() << 0 << ""
            << QStringList{
                   "บันทึกไฟล์ %1/ไม่มี/ผล.xlsx ไม่ได้ เพราะไม่พบโฟลเดอร์ที่เลือก\nกรุณาเลือกโฟลเดอร์อื่น "
                   "หรือตรวจดูพื้นที่ว่างในดิสก์ แล้วกด F11 บันทึกใหม่"};
    }

    // The name offered is the method's and the day's; what is chosen is written whole or not at all.
    void saving() {
        QFETCH(QString, chosen);
        QFETCH(QByteArray, there);
        QFETCH(int, answer);
        QFETCH(QString, written);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        chosen_ = chosen.isEmpty() ? QString() : dir.filePath(chosen);
        if (!there.isEmpty()) {
            QFile f(dir.filePath("ผล.xlsx"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(there);
        }
        messages_->answer = static_cast<QMessageBox::StandardButton>(answer);
        onResults(301, [](EntryScreen&, ResultsScreen& results) { QTest::keyClick(&results, Qt::Key_F11); });
        QCOMPARE(offered_, QDir::home().filePath("วิจัยเชิงทดลอง - โดยใช้กลุ่มเดียว 26-12-2569.xlsx"));
        for (QString& t : told) t = t.arg(QDir::toNativeSeparators(dir.path()));
        QCOMPARE(messages_->texts(), told);
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        if (!written.isEmpty()) {
            QCOMPARE(files, QStringList{written});
            QCOMPARE(rowsOf(readBack(dir.filePath(written))[1]).size() > 2, true);
        } else {
            QCOMPARE(files, there.isEmpty() ? QStringList{} : QStringList{"ผล.xlsx"});
            if (!there.isEmpty()) {
                QFile f(dir.filePath("ผล.xlsx"));
                QVERIFY(f.open(QIODevice::ReadOnly));
                QCOMPARE(f.readAll(), there);
            }
        }
    }
};

QTEST_MAIN(WorkbookOutputTest)
#include "workbook_output_test.moc"
