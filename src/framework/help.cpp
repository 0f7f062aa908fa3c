/*
 * Shows the topics of an HTML help file in one window that is created when needed. locateHelpFile
 * finds the file and setHelpFilePath keeps its path; showHelp then creates the window if there is
 * none, has it load the file and opens the topic. The path and the pointer to the window are
 * shared by these functions, and until a path is set showHelp only gives a message. Picking a
 * title in the list and following a topic link both end in showTopic.
 */
#include "framework/help.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QFileInfo>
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
        // Each title whole: a long one wraps at its blanks, none is cut.
        list_->setWordWrap(true);
        list_->setTextElideMode(Qt::ElideNone);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list_->setResizeMode(QListView::Adjust);
        list_->setSpacing(3);
        list_->setAlternatingRowColors(true);
        text_ = new QTextBrowser;
        text_->setObjectName("text");
        // The browser must not follow links itself: a topic link names a section of the loaded
        // file, so the handler of anchorClicked opens it.
        text_->setOpenLinks(false);
        lay->addWidget(list_, 2);
        lay->addWidget(text_, 5);
        resize(960, 620);
        connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
            if (item) showTopic(item->data(Qt::UserRole).toString());
        });
        connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            // Decoded, so that a topic written with percent codes matches the names in the file.
            // "#topic:abc" is cut after the key's 7 characters and opens "abc"; a link without the
            // key does nothing.
            const QString s = url.toString(QUrl::FullyDecoded);
            const QString key = QStringLiteral("#topic:");
            const int at = s.indexOf(key);
            if (at >= 0) open(s.mid(at + key.size()));
        });
    }

    bool load(const QString& path) {
        if (!file_.load(path)) return false;
        // Pictures are named from the help file's folder ("help/chart301.png").
        text_->setSearchPaths({QFileInfo(path).absolutePath()});
        list_->clear();
        for (const QString& topic : file_.topics()) {
            auto* item = new QListWidgetItem(file_.title(topic), list_);
            item->setData(Qt::UserRole, topic);
        }
        return true;
    }

    // Selecting the row shows the topic through the list's signal, but no signal comes when that
    // row is already current, so showTopic is called as well. If the contents topic is missing
    // too, the text stays as it was.
    void open(const QString& topic) {
        const QString t = file_.contains(topic) ? topic : kContents;
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->data(Qt::UserRole).toString() == t) list_->setCurrentRow(i);
        showTopic(t);
    }

    QString shownTopic() const { return shown_; }

protected:
    // Esc closes the help, wherever in it the focus is (the list and the text leave the
    // key to their window); the screen beside it stays as it was.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            e->accept();
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }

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

// The window deletes itself on closing or goes with its parent; the QPointer then turns null,
// which tells showHelp to build a new one.
QPointer<HelpViewer>& viewer() {
    static QPointer<HelpViewer> v;
    return v;
}

}  // namespace

// The old topics are cleared only once the file is open, so a file that cannot be opened leaves
// them in place. A section is recognised only with data-topic as its single attribute, in double
// quotes, and ends at the first closing tag. A topic that occurs twice keeps its first place in
// the order and takes the later text. A file without a topic counts as not loaded.
bool HelpFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString html = QString::fromUtf8(f.readAll());
    static const QRegularExpression section(QStringLiteral("<section\\s+data-topic=\"([^\"]*)\"\\s*>(.*?)</section>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression heading(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    sections_.clear();
    titles_.clear();
    order_.clear();
    for (auto it = section.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QString topic = m.captured(1);
        if (!sections_.contains(topic)) order_ << topic;
        sections_.insert(topic, m.captured(2));
        if (const auto h = heading.match(m.captured(2)); h.hasMatch())
            titles_.insert(topic, QTextDocumentFragment::fromHtml(h.captured(1)).toPlainText().simplified());
    }
    return !sections_.isEmpty();
}

QString locateHelpFile(const std::filesystem::path& programFolder) {
    const std::filesystem::path places[] = {programFolder / "quelthelp.hlp", paths::helpSecondPlace(),
                                            paths::helpThirdPlace()};
    for (const auto& p : places) {
        // With an error code, a place that cannot be read counts as not holding the file instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return toQ(std::filesystem::absolute(p, ec));
    }
    return {};
}

// An open viewer still holds the topics of the former file, so it is discarded. deleteLater leaves
// the deletion to the event loop, and the viewer created after that reads the new path.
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
    // An open modal dialog blocks other windows but not its own children, so the viewer is moved
    // under it. The flags are passed along because setParent would otherwise reset them and the
    // viewer would no longer be a window; setParent also hides it, so show has to follow.
    if (v->parentWidget() != owner) {
        v->setParent(owner, v->windowFlags() | Qt::Window);
    }
    v->open(topic);
    v->show();
    v->raise();
    v->activateWindow();
}

}  // namespace quelt::ui
