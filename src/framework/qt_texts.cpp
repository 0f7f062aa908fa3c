#include "framework/qt_texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QTranslator>

namespace quelt::ui {
namespace {

// Qt's source texts by context, and the Thai the program shows for them.
const QHash<QString, QHash<QString, QString>>& texts() {
    static const QHash<QString, QHash<QString, QString>> t{
        {QStringLiteral("QFileDialog"),
         {{QStringLiteral("Look in:"), QStringLiteral("ค้นหาใน:")},
          {QStringLiteral("File &name:"), QStringLiteral("ชื่อไฟล์:")},
          {QStringLiteral("Files of type:"), QStringLiteral("ชนิดไฟล์:")},
          {QStringLiteral("Directory:"), QStringLiteral("โฟลเดอร์:")},
          {QStringLiteral("Directories"), QStringLiteral("โฟลเดอร์")},
          {QStringLiteral("&Choose"), QStringLiteral("เลือก")},
          {QStringLiteral("&Open"), QStringLiteral("เปิด")},
          {QStringLiteral("&Save"), QStringLiteral("บันทึก")},
          {QStringLiteral("Back"), QStringLiteral("ย้อนกลับ")},
          {QStringLiteral("Forward"), QStringLiteral("ไปข้างหน้า")},
          {QStringLiteral("Parent Directory"), QStringLiteral("โฟลเดอร์ระดับบน")},
          {QStringLiteral("Create New Folder"), QStringLiteral("สร้างโฟลเดอร์ใหม่")},
          {QStringLiteral("New Folder"), QStringLiteral("โฟลเดอร์ใหม่")},
          {QStringLiteral("&New Folder"), QStringLiteral("โฟลเดอร์ใหม่")},
          {QStringLiteral("List View"), QStringLiteral("แสดงเป็นรายการ")},
          {QStringLiteral("Detail View"), QStringLiteral("แสดงรายละเอียด")},
          {QStringLiteral("&Rename"), QStringLiteral("เปลี่ยนชื่อ")},
          {QStringLiteral("&Delete"), QStringLiteral("ลบ")},
          {QStringLiteral("Show &hidden files"), QStringLiteral("แสดงไฟล์ที่ซ่อนไว้")},
          {QStringLiteral("All Files (*)"), QStringLiteral("ทุกไฟล์ (*)")},
          {QStringLiteral("Recent Places"), QStringLiteral("ที่ใช้ล่าสุด")},
          {QStringLiteral("Save As"), QStringLiteral("บันทึกเป็น")},
          {QStringLiteral("Open"), QStringLiteral("เปิด")},
          {QStringLiteral("Find Directory"), QStringLiteral("เลือกโฟลเดอร์")},
          {QStringLiteral("%1 already exists.\nDo you want to replace it?"),
           QStringLiteral("มีไฟล์ %1 อยู่แล้ว\nต้องการบันทึกทับหรือไม่")}}},
        {QStringLiteral("QFileSystemModel"),
         {{QStringLiteral("Name"), QStringLiteral("ชื่อ")},
          {QStringLiteral("Size"), QStringLiteral("ขนาด")},
          {QStringLiteral("Type"), QStringLiteral("ชนิด")},
          {QStringLiteral("Kind"), QStringLiteral("ชนิด")},
          {QStringLiteral("Date Modified"), QStringLiteral("วันที่แก้ไข")},
          {QStringLiteral("Computer"), QStringLiteral("เครื่องคอมพิวเตอร์")},
          {QStringLiteral("My Computer"), QStringLiteral("เครื่องคอมพิวเตอร์")}}},
        {QStringLiteral("QPrintPreviewDialog"),
         {{QStringLiteral("Next page"), QStringLiteral("หน้าถัดไป")},
          {QStringLiteral("Previous page"), QStringLiteral("หน้าก่อน")},
          {QStringLiteral("First page"), QStringLiteral("หน้าแรก")},
          {QStringLiteral("Last page"), QStringLiteral("หน้าสุดท้าย")},
          {QStringLiteral("Fit width"), QStringLiteral("พอดีความกว้าง")},
          {QStringLiteral("Fit page"), QStringLiteral("พอดีหน้า")},
          {QStringLiteral("Zoom in"), QStringLiteral("ขยาย")},
          {QStringLiteral("Zoom out"), QStringLiteral("ย่อ")},
          {QStringLiteral("Portrait"), QStringLiteral("แนวตั้ง")},
          {QStringLiteral("Landscape"), QStringLiteral("แนวนอน")},
          {QStringLiteral("Show single page"), QStringLiteral("แสดงทีละหน้า")},
          {QStringLiteral("Show facing pages"), QStringLiteral("แสดงสองหน้าคู่")},
          {QStringLiteral("Show overview of all pages"), QStringLiteral("แสดงทุกหน้า")},
          {QStringLiteral("Print"), QStringLiteral("พิมพ์")},
          {QStringLiteral("Page setup"), QStringLiteral("ตั้งค่าหน้ากระดาษ")},
          {QStringLiteral("Print Preview"), QStringLiteral("ภาพก่อนพิมพ์")}}},
    };
    return t;
}

class ThaiTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        const auto c = texts().constFind(QString::fromLatin1(context));
        if (c == texts().constEnd()) return {};
        return c->value(QString::fromUtf8(source));
    }
};

}  // namespace

void installQtThaiTexts() {
    static ThaiTexts* installed = nullptr;
    if (installed) return;
    installed = new ThaiTexts(qApp);
    QCoreApplication::installTranslator(installed);
}

void thaiFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("ยกเลิก"));
}

}  // namespace quelt::ui
