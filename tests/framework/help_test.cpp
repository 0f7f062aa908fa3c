// The help window over the delivered help file: its list names each topic by its title,
// whole, and Esc closes it, wherever its focus is, without touching the screen beside it.
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

#include "framework/help.h"
#include "methods/registry.h"
#include "framework/screen.h"

using namespace quelt::ui;

namespace {

const QString kHelpFile = QStringLiteral(QUELT_PROGRAM_DIR "/quelthelp.hlp");

QWidget* shownViewer() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "helpviewer" && w->isVisible()) return w;
    return nullptr;
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void init() { setHelpFilePath(kHelpFile); }
    void cleanup() {
        if (QWidget* v = shownViewer()) v->close();
        setHelpFilePath({});
    }

    // Each topic is listed by the heading a reader sees over it, not by the key the
    // screens send, and no title is cut.
    void theListShowsEachTitleWhole() {
        HelpFile file;
        QVERIFY(file.load(kHelpFile));
        const struct {
            QString topic, title;
        } cases[] = {
            {"ฮ401", "หน้าจอต้อนรับ"},
            {"ฮ403", "กำหนดภาพพื้นจอภาพ"},
            {"เมนู ประสิทธิภาพ แผน/สื่อ/ชุดฝึก", "ประสิทธิภาพ แผน/สื่อ/ชุดฝึก ฯลฯ (E1/E2)"},
            {"เมนู วิเคราะห์ข้อสอบรายข้อ (KR-20)", "วิเคราะห์ข้อสอบรายข้อ: ความยากง่าย อำนาจจำแนก และความเชื่อมั่น KR-20"},
        };
        for (const auto& c : cases) QCOMPARE(file.title(c.topic), c.title);

        showHelp(QStringLiteral("เมนู ดัชนี IOC,IOA"));
        QWidget* viewer = shownViewer();
        QVERIFY(viewer);
        QApplication::processEvents();
        auto* list = viewer->findChild<QListWidget*>("topics");
        QCOMPARE(list->count(), file.topics().size());
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const QString topic = item->data(Qt::UserRole).toString();
            QCOMPARE(item->text(), file.title(topic));
            QVERIFY2(!item->text().startsWith(QStringLiteral("ฮ")) && !item->text().startsWith(QStringLiteral("เมนู")),
                     qPrintable(item->text()));
            const QRect shown = list->visualItemRect(item);
            const QRect need =
                list->fontMetrics().boundingRect(QRect(0, 0, shown.width(), 10000), Qt::TextWordWrap, item->text());
            QVERIFY2(need.width() <= shown.width() && need.height() <= shown.height(),
                     qPrintable(QStringLiteral("%1 needs %2x%3, has %4x%5")
                                    .arg(item->text())
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(shown.width())
                                    .arg(shown.height())));
        }
        // It opens at the topic asked for, and a title chosen shows its topic.
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("เมนู ดัชนี IOC,IOA"));
        auto* text = viewer->findChild<QTextBrowser*>("text");
        QVERIFY(text->toPlainText().startsWith(QStringLiteral("ความตรง: ดัชนี IOC และ ดัชนี IOA")));
        list->setCurrentRow(static_cast<int>(file.topics().indexOf(QStringLiteral("ฮ401"))));
        QVERIFY(text->toPlainText().startsWith(QStringLiteral("หน้าจอต้อนรับ")));
    }

    // Every chain's topic shows a chart of it, and every picture of the help is drawn by
    // the viewer from the file beside the help file.
    void everyChainsTopicShowsItsChart() {
        HelpFile file;
        QVERIFY(file.load(kHelpFile));
        static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
        for (const quelt::RegisteredChain& c : quelt::registeredChains()) {
            const QString topic = QString::fromStdString(c.entry.helpTopic);
            QVERIFY2(image.match(file.section(topic)).hasMatch(), qPrintable(topic));
        }
        int pictures = 0;
        for (const QString& topic : file.topics()) {
            if (!image.match(file.section(topic)).hasMatch()) continue;
            showHelp(topic);
            auto* text = shownViewer()->findChild<QTextBrowser*>("text");
            for (auto it = image.globalMatch(file.section(topic)); it.hasNext();) {
                const QString src = it.next().captured(1);
                const QVariant data = text->loadResource(QTextDocument::ImageResource, QUrl(src));
                QVERIFY2(!QImage::fromData(data.toByteArray()).isNull(), qPrintable(topic + ": " + src));
                ++pictures;
            }
        }
        QVERIFY(pictures > 0);
    }

    void escClosesTheHelpBesideAScreen_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the list") << "topics";
        QTest::newRow("in the text") << "text";
    }
    // Esc in the help closes the help only: the screen it was opened from stays open and
    // its Esc button is not pressed.
    void escClosesTheHelpBesideAScreen() {
        QFETCH(QString, focus);
        Screen screen;
        screen.setObjectName("fscreen");
        auto* end = new QPushButton(QStringLiteral("จบ Esc"), &screen);
        int ended = 0;
        connect(end, &QPushButton::clicked, &screen, [&] {
            ++ended;
            screen.reject();
        });
        screen.mapKey(Qt::Key_Escape, end);
        bool checked = false;
        QTimer::singleShot(0, &screen, [&] {
            // A check that fails half way closes the screen, so the test reports it.
            const std::unique_ptr<Screen, void (*)(Screen*)> closer(&screen, [](Screen* s) {
                if (s->isVisible()) s->reject();
            });
            showHelp(QStringLiteral("เมนู ดัชนี IOC,IOA"));
            QWidget* viewer = shownViewer();
            QVERIFY(viewer);
            QWidget* target = viewer->findChild<QWidget*>(focus);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(!shownViewer());
            QVERIFY(screen.isVisible());
            QCOMPARE(ended, 0);
            checked = true;
            QTest::keyClick(&screen, Qt::Key_Escape);  // the screen's own Esc still closes it
        });
        screen.run();
        QVERIFY(checked);
        QCOMPARE(ended, 1);
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
