/*
 * Lets the user choose two pictures, and separately packs the summary table. Each picture has a
 * box, a preview and a stored path; typing and picking both end in store, which writes a changed
 * path to the settings and then brings box and preview into line with it. Closing stores both
 * boxes once more before the background is set. The packing runs only after two confirmations,
 * with the toolbar off until it returns.
 */
#include "maintenance/pictures_screen.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>

#include "data/opendata.h"
#include "data/settings.h"
#include "framework/controls.h"
#include "maintenance/pack.h"
#include "maintenance/pickers.h"

namespace quelt::ui {

// Only a reference to the host is kept, so the host must outlive the screen.
PictureScreen::PictureScreen(const MaintenanceHost& host, QWidget* parent) : Screen(parent), host_(host) {
    setObjectName("flogo");
    setWindowTitle(QStringLiteral(" "));
    auto* heading = new lbtitle(QStringLiteral("กำหนดภาพพื้นจอภาพ"));
    heading->setObjectName("Lbtitle1");
    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 2);

    Settings settings(host_.database());
    // Builds one column: label, preview, box and button, in grid rows 1 to 4. The field name is
    // kept as a bare pointer, so callers must pass a string literal.
    auto build = [&](Picture& p, const char* field, int column, const QString& label, const QString& caption, int n) {
        p.field = field;
        auto* l = new lbitem(label);
        l->setObjectName(QStringLiteral("Lbitem%1").arg(n));
        p.preview = new QLabel;
        p.preview->setObjectName(QStringLiteral("Image%1").arg(n));
        p.preview->setFixedSize(320, 240);
        p.preview->setScaledContents(true);  // stretched to its frame
        p.preview->setFrameShape(QFrame::Box);
        p.box = new txtdata;
        p.box->setObjectName(QStringLiteral("T%1").arg(n));
        p.box->setMaxLength(100);
        auto* b = new cdprint(caption);
        b->setObjectName(QStringLiteral("Cdprint%1").arg(n));
        grid->addWidget(l, 1, column);
        grid->addWidget(p.preview, 2, column, Qt::AlignHCenter);
        grid->addWidget(p.box, 3, column);
        grid->addWidget(b, 4, column, Qt::AlignHCenter);
        p.stored = QString::fromStdString(settings.text(field)).trimmed();
        p.box->setText(p.stored);
        refresh(p);
        // p refers to a member of the screen, not to a local of build, so the handlers can still
        // use it after the constructor has returned.
        connect(p.box, &txtdata::left, this, [this, &p] { host_.guarded([&] { store(p, p.box->text()); }); });
        connect(b, &QPushButton::clicked, this, [this, &p] { host_.guarded([&] { pick(p); }); });
    };
    build(welcome_, "picture1", 0, QStringLiteral("ภาพก่อนเข้าโปรแกรม"), QStringLiteral("ภาพก่อนเข้าโปรแกรม"), 1);
    build(background_, "picture2", 1, QStringLiteral("ภาพพื้นจอ"), QStringLiteral("พื้นจอภาพ"), 2);

    auto* exit = new cdprint(QStringLiteral("จบ Esc"));
    exit->setObjectName("Cdexit");
    QPushButton* help = makeHelpButton(QStringLiteral("ฮ403"), true, this);
    help->setObjectName("Cdhelp");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(exit);
    row->addWidget(help);
    grid->addLayout(row, 5, 0, 1, 2);
    mapKey(Qt::Key_Escape, exit);
    connect(exit, &QPushButton::clicked, this, [this] { host_.guarded([this] { finish(); }); });
}

void PictureScreen::refresh(Picture& p) {
    // Blank or missing: an empty frame.
    const QString file = p.stored;
    // A folder fails isFile as well, and a file that Qt cannot decode gives a null pixmap, which
    // also leaves the frame empty.
    if (!file.isEmpty() && QFileInfo(file).isFile()) p.preview->setPixmap(QPixmap(file));
    else p.preview->clear();
}

void PictureScreen::store(Picture& p, const QString& path) {
    const QString value = path.trimmed();
    // Unchanged text costs no write, so storing the same box twice is harmless. The stored path is
    // updated after the write, so if set throws, the next call still sees a difference and tries
    // again. The path is not checked: a missing file is stored too and shows an empty frame.
    if (value != p.stored) Settings(host_.database()).set(p.field, value.toStdString());
    p.stored = value;
    p.box->setText(value);
    refresh(p);
}

void PictureScreen::pick(Picture& p) {
    const QString remembered = p.stored;
    // The dialog opens beside the current picture: "/home/u/pics/a.jpg" starts it in
    // "/home/u/pics".
    const QString start = remembered.isEmpty() ? QString() : QFileInfo(remembered).absolutePath();
    const QString chosen = pickPicture(this, start);
    // After a cancel the remembered path is stored again, which writes nothing and puts it back in
    // the box.
    store(p, chosen.isEmpty() ? remembered : chosen);
}

void PictureScreen::finish() {
    // A box being edited when the screen closes has been left.
    store(welcome_, welcome_.box->text());
    store(background_, background_.box->text());
    // Must follow the stores, since it uses the path that the second one has just settled.
    host_.setBackground(background_.stored);
    accept();
}

void runPictureScreen(const MaintenanceHost& host) {
    PictureScreen screen(host, host.mainWindow());
    screen.run();
}

// ---- delrein ------------------------------------------------------------------------

void delrein(const MaintenanceHost& host) {
    host.enatool(false);
    // The destructor turns the toolbar back on at every way out: either cancelled question, an
    // exception or the normal end.
    struct Restore {
        const MaintenanceHost& host;
        ~Restore() { host.enatool(true); }
    } restore{host};
    const QString title = QStringLiteral("กระชับข้อมูล/เรียงลำดับใหม่");
    // Any answer other than OK counts as a refusal.
    const auto ask = [&](const QString& text) {
        return host.message(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
    // Both questions come before the database is touched, so refusing either one leaves the data
    // as it was.
    if (!ask(QStringLiteral("         โปรแกรมจะลบข้อมูล ที่สั่งลบไว้ เพื่อกระชับข้อมูล กรุณาสำรองข้อมูลเดิมไว้ "
                            "หากเกิดข้อผิดพลาด เรียกข้อมูลสำรองกลับคืน กด Cancel ยกเลิกและออกไปสำรองข้อมูล")))
        return;
    if (!ask(QStringLiteral("      เพื่อความแน่ใจ กด OK อีก 1 ครั้ง ต้องการลบข้อมูลที่สั่งลบไว้ เพื่อกระชับข้อมูล "
                            "กรุณาสำรองข้อมูลเดิมไว้ หากเกิดข้อผิดพลาด เรียกข้อมูลสำรองกลับคืน "
                            "กด Cancel ยกเลิกและออกไปสำรองข้อมูล")))
        return;
    Database& db = host.database();
    opendata(db);
    host.waitpro();
    maintenance::packSummary(db);
    host.clearNotice();
    opendata(db);
    host.message(QMessageBox::Information, QStringLiteral("การกระชับข้อมูล/เรียงลำดับใหม่"),
                 QStringLiteral("การกระชับข้อมูล/เรียงลำดับใหม่เสร็จสมบูรณ์"), QMessageBox::Ok);
}

}  // namespace quelt::ui
