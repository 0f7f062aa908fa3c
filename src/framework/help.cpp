#include "framework/help.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include "framework/platform.h"
#include "data/fixed_paths.h"

namespace quelt::ui {
namespace {

const QString kContents = QStringLiteral("เนื้อหา");

QString& currentPath() {
    static QString p;
    return p;
}

QString toQ(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The viewer: a list of topics beside the text of the chosen one.
class HelpViewer : public QWidget {
public:
    HelpViewer() {
        setObjectName("helpviewer");
        setWindowTitle(QStringLiteral("วิธีใช้โปรแกรม Quelt"));
        setWindowFlag(Qt::Window);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        auto* lay = new QHBoxLayout(this);
        list_ = new QListWidget;
        list_->setObjectName("topics");
        text_ = new QTextBrowser;
        text_->setObjectName("text");
        text_->setOpenLinks(false);
        lay->addWidget(list_, 1);
        lay->addWidget(text_, 3);
        resize(900, 600);
        connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& t) { showTopic(t); });
        connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            const QString s = url.toString(QUrl::FullyDecoded);
            const QString key = QStringLiteral("#topic:");
            const int at = s.indexOf(key);
            if (at >= 0) open(s.mid(at + key.size()));
        });
    }

    bool load(const QString& path) {
        if (!file_.load(path)) return false;
        list_->clear();
        list_->addItems(file_.topics());
        return true;
    }

    void open(const QString& topic) {
        const QString t = file_.contains(topic) ? topic : kContents;
        const auto items = list_->findItems(t, Qt::MatchExactly);
        if (!items.isEmpty()) list_->setCurrentItem(items.first());
        showTopic(t);
    }

    QString shownTopic() const { return shown_; }

private:
    void showTopic(const QString& t) {
        if (!file_.contains(t)) return;
        shown_ = t;
        text_->setHtml(file_.section(t));
    }

    HelpFile file_;
    QListWidget* list_;
    QTextBrowser* text_;
    QString shown_;
};

QPointer<HelpViewer>& viewer() {
    static QPointer<HelpViewer> v;
    return v;
}

}  // namespace

bool HelpFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(f.readAll());
    static const QRegularExpression section(QStringLiteral("<section\\s+data-topic=\"([^\"]*)\"\\s*>(.*?)</section>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    sections_.clear();
    order_.clear();
    for (auto it = section.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString topic = m.captured(1);
        if (!sections_.contains(topic)) order_ << topic;
        sections_.insert(topic, m.captured(2));
    }
    return !sections_.isEmpty();
}

QString locateHelpFile(const std::filesystem::path& programFolder) {
    const std::filesystem::path places[] = {programFolder / "quelthelp.hlp", paths::helpSecondPlace(),
                                            paths::helpThirdPlace()};
    for (const auto& p : places) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return toQ(std::filesystem::absolute(p, ec));
    }
    return {};
}

void setHelpFilePath(const QString& path) {
    currentPath() = path;
    if (viewer()) viewer()->deleteLater();
}

void showHelp(const QString& topic) {
    if (currentPath().isEmpty()) {
        showMessage({QMessageBox::Information, QStringLiteral("วิธีใช้"),
                     QStringLiteral("ไม่มีไฟล์ช่วยเหลือ (quelthelp.hlp) ในเครื่องนี้ จึงแสดงวิธีใช้ไม่ได้ "
                                    "กรุณาคัดลอกไฟล์นี้ไว้ในโฟลเดอร์ของโปรแกรม"),
                     QMessageBox::Ok});
        return;
    }
    if (!viewer()) {
        auto* v = new HelpViewer;
        v->setAttribute(Qt::WA_DeleteOnClose);
        if (!v->load(currentPath())) {
            delete v;
            showMessage({QMessageBox::Warning, QStringLiteral("วิธีใช้"),
                         QStringLiteral("อ่านไฟล์ช่วยเหลือ %1 ไม่ได้ กรุณาคัดลอกไฟล์นี้จากชุดติดตั้งมาใหม่").arg(currentPath()),
                         QMessageBox::Ok});
            return;
        }
        viewer() = v;
    }
    // A window that belongs to the open screen stays usable beside it.
    HelpViewer* v = viewer();
    QWidget* owner = QApplication::activeModalWidget();
    if (v->parentWidget() != owner) {
        v->setParent(owner, v->windowFlags() | Qt::Window);
    }
    v->open(topic);
    v->show();
    v->raise();
    v->activateWindow();
}

}  // namespace quelt::ui
