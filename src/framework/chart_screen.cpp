#include "framework/chart_screen.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPageSize>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "framework/guarded.h"
#include "framework/platform.h"
#include "framework/qt_texts.h"
#include "framework/report_template.h"

namespace quelt::ui {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

cdprint* button(Screen* screen, const chain::Button& b, QHBoxLayout* row, std::function<void()> action) {
    auto* c = new cdprint(q(b.caption));
    c->setObjectName(q(b.name));
    screen->mapKey(keyOf(b.key), c);
    QObject::connect(c, &QPushButton::clicked, screen, [action = std::move(action)] { guarded(action); });
    if (keyOf(b.key) == Qt::Key_Escape) row->addStretch();
    row->addWidget(c);
    return c;
}

// A typed line of a print screen, under its label.
txtdata* typedLine(QGridLayout* form, int row, const QString& label, const QString& name, const QString& text) {
    auto* box = new txtdata;
    box->setObjectName(name);
    box->setMaxLength(120);
    box->setText(text);
    box->setCursorPosition(0);
    box->setMinimumWidth(std::min(560, screenSize().width() - 280));
    form->addWidget(new lbitem(label), row, 0);
    form->addWidget(box, row, 1);
    return box;
}

}  // namespace

FurtherOutput chartOutput() {
    FurtherOutput o;
    o.button = {"Cdchart", "กราฟ F10", "F10"};
    o.run = [](ResultsScreen& results) { openCharts(results, *results.document()); };
    o.applies = [](const results::Document& d) { return !d.charts.empty(); };
    o.enabled = [](const results::Document& d) {
        for (const chart::Chart& c : d.charts)
            if (c.hasValues()) return true;
        return false;
    };
    return o;
}

void openCharts(Screen& host, const results::Document& doc) {
    ChartScreen charts(doc, &host);
    host.openChild(charts);
}

void FigureView::resizeEvent(QResizeEvent* e) {
    QGraphicsView::resizeEvent(e);
    if (scene()) fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

void FigureView::showEvent(QShowEvent* e) {
    QGraphicsView::showEvent(e);
    if (scene()) fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
}

// ---- The chart screen ------------------------------------------------------------------

ChartScreen::ChartScreen(const results::Document& doc, QWidget* parent)
    : Screen(parent), charts_(doc.charts), caption_(q(doc.caption)), helpTopic_(QStringLiteral("กราฟ")) {
    setObjectName(QStringLiteral("fchart"));
    setWindowTitle(caption_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new lbtitle(QStringLiteral("กราฟ")));

    auto* choiceRow = new QHBoxLayout;
    choice_ = new QComboBox;
    choice_->setObjectName(QStringLiteral("Combo1"));
    for (const chart::Chart& c : charts_) choice_->addItem(q(c.title));
    choiceRow->addWidget(new lbitem(QStringLiteral("เลือกกราฟ")));
    choiceRow->addWidget(choice_, 1);
    lay->addLayout(choiceRow);
    connect(choice_, &QComboBox::currentIndexChanged, this, [this](int i) { guarded([&] { choose(i); }); });

    view_ = new FigureView;
    view_->setObjectName(QStringLiteral("Chart1"));
    view_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setFocusPolicy(Qt::NoFocus);
    // As large as the display lets it be beside the rest of the screen, in the figure's proportions.
    const QSize room = screenSize();
    const int width = std::min(1000, room.width() - 80);
    const int height = std::min(static_cast<int>(width * ChartFigure::size().height() / ChartFigure::size().width()),
                                room.height() - 230);
    view_->setMinimumSize(std::min(width, 560), std::min(height, 360));
    view_->resize(width, height);
    lay->addWidget(view_, 1);

    auto* row = new QHBoxLayout;
    button(this, {"Cd1", "คัดลอกกราฟ F3", "F3"}, row, [this] { copyPicture(); });
    button(this, {"Cd2", "พิมพ์กราฟ F8", "F8"}, row, [this] { print(); });
    button(this, {"Cd3", "บันทึกเป็นไฟล์ PNG F9", "F9"}, row, [this] { savePng(); });
    button(this, {"Cd4", "บันทึกเป็นไฟล์ SVG F11", "F11"}, row, [this] { saveSvg(); });
    button(this, {"Cd5", "จบ Esc", "Esc"}, row, [this] { reject(); });
    row->addWidget(makeHelpButton(helpTopic_, false, this));
    lay->addLayout(row);
    choose(0);
    resize(width + 40, height + 200);
}

void ChartScreen::choose(int index) {
    if (index < 0 || index >= static_cast<int>(charts_.size())) return;
    index_ = index;
    if (choice_->currentIndex() != index) choice_->setCurrentIndex(index);
    figure_ = std::make_unique<ChartFigure>(chosen());
    view_->setScene(figure_->scene());
    view_->fitInView(figure_->scene()->sceneRect(), Qt::KeepAspectRatio);
}

void ChartScreen::copyPicture() {
    auto* data = new QMimeData;
    data->setImageData(figure_->image());
    QGuiApplication::clipboard()->setMimeData(data);
}

QString ChartScreen::offeredName(const QString& suffix) const {
    QString name = caption_.trimmed() + QStringLiteral(" - ") + q(chosen().title);
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('-');
    return name.simplified() + QLatin1Char('.') + suffix;
}

void ChartScreen::saveAs(const QString& kind, const QString& suffix, const std::function<bool(const QString&)>& write) {
    QFileDialog picker(this, QStringLiteral("บันทึกเป็นไฟล์ %1").arg(kind), QDir::home().filePath(offeredName(suffix)),
                       QStringLiteral("ไฟล์ %1 (*.%2)").arg(kind, suffix));
    picker.setAcceptMode(QFileDialog::AcceptSave);
    picker.setDefaultSuffix(suffix);
    thaiFileDialog(picker);
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) return;
    const QString file = picker.selectedFiles().first();
    if (!write(file) || QFileInfo(file).size() == 0)
        showMessage({QMessageBox::Warning, QStringLiteral(" "),
                     QStringLiteral("บันทึกไฟล์ %1 ไม่ได้ กรุณาเลือกที่เก็บอื่น").arg(QDir::toNativeSeparators(file)),
                     QMessageBox::Ok});
}

void ChartScreen::savePng() {
    saveAs(QStringLiteral("PNG"), QStringLiteral("png"), [this](const QString& f) { return figure_->savePng(f); });
}

void ChartScreen::saveSvg() {
    saveAs(QStringLiteral("SVG"), QStringLiteral("svg"),
           [this](const QString& f) { return figure_->saveSvg(f, q(chosen().title)); });
}

void ChartScreen::print() {
    ChartPrintScreen screen(chosen(), caption_, helpTopic_, this);
    openChild(screen);
}

// ---- The chart's page ------------------------------------------------------------------

PageModel chartPage(const chart::Chart& c, const QString& header1, const QString& header2) {
    constexpr double kMm = 72.0 / 25.4;
    PageModel page;
    page.templateName = QStringLiteral("chart");
    page.layout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    const QRectF paper = page.layout.fullRect(QPageLayout::Point);
    page.area = paper.adjusted(20 * kMm, 15 * kMm, -15 * kMm, -15 * kMm);
    const QStringList families{QStringLiteral("Norasi"), QStringLiteral("Nimbus Roman"),
                               QStringLiteral("DejaVu Serif")};
    page.fonts = std::make_shared<ReportFonts>(
        std::map<QString, FontStyle>{{QStringLiteral("title"), {families, 16, true, false}},
                                     {QStringLiteral("body"), {families, 14, false, false}}});
    double y = page.area.top();
    auto centred = [&](const QString& text, const QString& font, const QString& block) {
        if (text.trimmed().isEmpty()) return;
        const ReportFonts::Entry& f = page.fonts->get(font);
        const double height = f.metrics.height() / ReportFonts::kUnitsPerPoint;
        const double width = page.fonts->advance(f, text);
        ReportText t;
        t.text = text;
        t.width = width;
        t.box = QRectF(page.area.left(), y, page.area.width(), height);
        t.origin = QPointF(page.area.center().x() - width / 2, y + f.metrics.ascent() / ReportFonts::kUnitsPerPoint);
        t.align = Qt::AlignHCenter;
        t.font = font;
        t.block = block;
        page.texts.push_back(t);
        y += height;
    };
    centred(header1.trimmed(), QStringLiteral("title"), QStringLiteral("header1"));
    centred(header2.trimmed(), QStringLiteral("body"), QStringLiteral("header2"));
    y += 6 * kMm;
    const QSizeF figure = ChartFigure::size();
    const double height = page.area.width() * figure.height() / figure.width();
    auto drawn = std::make_shared<ChartFigure>(c);
    page.pictures.push_back({QStringLiteral("chart"), QRectF(page.area.left(), y, page.area.width(), height),
                             [drawn](QPainter& p, const QRectF& box) { drawn->render(p, box); }});
    return page;
}

ChartPrintScreen::ChartPrintScreen(const chart::Chart& c, const QString& caption, const QString& helpTopic,
                                   QWidget* parent)
    : Screen(parent), chart_(c), caption_(caption) {
    setObjectName(QStringLiteral("fchart_p"));
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    auto* title = new lbtitle(QStringLiteral("พิมพ์กราฟ"));
    title->setObjectName(QStringLiteral("Lbitem1"));
    lay->addWidget(title);
    auto* group = new QGroupBox(QStringLiteral("รายละเอียดเพิ่มเติม"));
    auto* form = new QGridLayout(group);
    header1_ = typedLine(form, 0, QStringLiteral("ข้อความบรรทัดที่ 1"), QStringLiteral("Txtdata1"), caption.trimmed());
    header2_ = typedLine(form, 1, QStringLiteral("ข้อความบรรทัดที่ 2"), QStringLiteral("Txtdata3"), {});
    lay->addWidget(group);

    auto* row = new QHBoxLayout;
    for (const chain::PrintButton& b : chain::defaultPrintButtons(chain::PrintKind::Formulas)) {
        const chain::PrintRun run = b.run;
        cdprint* c = button(this, b.button, row, [this, run] {
            if (run == chain::PrintRun::End) {
                reject();
                return;
            }
            ReportJob job;
            fill(job);
            if (run == chain::PrintRun::Print) {
                job.print();
                return;
            }
            job.previewHiding(this);
        });
        if (!b.tooltip.empty()) c->setToolTip(q(b.tooltip));
    }
    row->addWidget(makeHelpButton(helpTopic, false, this));
    lay->addLayout(row);
}

void ChartPrintScreen::fill(ReportJob& job) const {
    job.setPrintout({caption_.trimmed() + QStringLiteral(" - ") + q(chart_.title), {}});
    job.addPage(chartPage(chart_, header1_->text(), header2_->text()));
}

}  // namespace quelt::ui
