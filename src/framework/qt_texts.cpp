/*
 * Puts Thai into Qt's own dialogs by two routes. ThaiTexts, a translator installed once for the
 * application, answers Qt's text lookups from the fixed table in texts(). thaiFileDialog adjusts
 * one file dialog at a time for the rest: the cancel button, file types named by suffix through
 * ThaiFileTypes, and the columns left out. It works on Qt's widget dialog, not the desktop's
 * native one, so it switches to that first.
 */
#include "framework/qt_texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHash>
#include <QTranslator>
#include <QTreeView>

namespace quelt::ui {
namespace {

// Qt's source texts by context, and the Thai the program shows for them.
const QHash<QString, QHash<QString, QString>>& texts() {
    // The outer key is Qt's translation context, the inner key the source text. A lookup matches
    // exactly, so & marks, line breaks and the trailing space of "Show " belong to the key, and
    // "Delete" and "&Delete" are two entries. Where the source has %1, the Thai text must keep it,
    // as Qt puts the file or folder name there. A source text that differs by one character finds
    // no entry here.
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
          {QStringLiteral("Files"), QStringLiteral("ไฟล์")},
          {QStringLiteral("Go back"), QStringLiteral("ย้อนกลับ")},
          {QStringLiteral("Go forward"), QStringLiteral("ไปข้างหน้า")},
          {QStringLiteral("Go to the parent directory"), QStringLiteral("ไปที่โฟลเดอร์ระดับบน")},
          {QStringLiteral("Create a New Folder"), QStringLiteral("สร้างโฟลเดอร์ใหม่")},
          {QStringLiteral("Change to list view mode"), QStringLiteral("แสดงเป็นรายการ")},
          {QStringLiteral("Change to detail view mode"), QStringLiteral("แสดงรายละเอียด")},
          {QStringLiteral("Sidebar"), QStringLiteral("แถบด้านข้าง")},
          {QStringLiteral("List of places and bookmarks"), QStringLiteral("รายการที่เก็บและที่คั่นไว้")},
          {QStringLiteral("Show "), QStringLiteral("แสดง ")},
          {QStringLiteral("Delete"), QStringLiteral("ลบ")},
          {QStringLiteral("Are you sure you want to delete '%1'?"), QStringLiteral("ต้องการลบ '%1' ใช่หรือไม่")},
          {QStringLiteral("'%1' is write protected.\nDo you want to delete it anyway?"),
           QStringLiteral("'%1' ถูกป้องกันไม่ให้แก้ไข\nต้องการลบหรือไม่")},
          {QStringLiteral("Could not delete directory."), QStringLiteral("ลบโฟลเดอร์ไม่ได้")},
          {QStringLiteral("%1\nDirectory not found.\nPlease verify the correct directory name was given."),
           QStringLiteral("%1\nไม่พบโฟลเดอร์นี้\nกรุณาตรวจสอบว่าพิมพ์ชื่อโฟลเดอร์ถูกต้อง")},
          {QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given."),
           QStringLiteral("%1\nไม่พบไฟล์นี้\nกรุณาตรวจสอบว่าพิมพ์ชื่อไฟล์ถูกต้อง")},
          {QStringLiteral("%1 already exists.\nDo you want to replace it?"),
           QStringLiteral("มีไฟล์ %1 อยู่แล้ว\nต้องการบันทึกทับหรือไม่")}}},
        // The type column of the pickers: what a folder or a drive is.
        {QStringLiteral("QAbstractFileIconProvider"),
         {{QStringLiteral("Folder"), QStringLiteral("โฟลเดอร์")},
          {QStringLiteral("Drive"), QStringLiteral("ไดร์ฟ")},
          {QStringLiteral("File"), QStringLiteral("ไฟล์")},
          {QStringLiteral("Shortcut"), QStringLiteral("ทางลัด")},
          {QStringLiteral("Unknown"), QStringLiteral("ไม่ทราบชนิด")}}},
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
    // The table is built on the first call and stays for the rest of the run, so translate can
    // hold an iterator into it.
    return t;
}

class ThaiTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // A QTranslator counts as empty until a translation file is loaded, and this one loads none.
    // If it answered true, installTranslator would return false and send no LanguageChange event.
    bool isEmpty() const override { return false; }
    // Looks up the context first and then the source text within it, so the same word in a context
    // not listed in the table stays untouched. The disambiguation and the plural count are
    // ignored.
    QString translate(const char* context, const char* source, const char*, int) const override {
        const auto c = texts().constFind(QString::fromLatin1(context));
        // A null string tells Qt that this translator has no answer; Qt then asks the next
        // translator and in the end shows the source text.
        if (c == texts().constEnd()) return {};
        // When the context is known but the text is not, value returns a null string too, with the
        // same effect.
        return c->value(QString::fromUtf8(source));
    }
};

// The pickers' type column: a folder, or a file by its suffix ("ไฟล์ JPG"); the toolkit
// names file types by the system's English descriptions.
class ThaiFileTypes : public QFileIconProvider {
public:
    // Folders are settled first, so a folder with a dot in its name is not taken for a file type.
    // The suffix is what follows the last dot: photo.jpg gives "ไฟล์ JPG", data.tar.gz gives "ไฟล์
    // GZ", and a name without a dot just "ไฟล์".
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("โฟลเดอร์");
        const QString suffix = info.suffix().toUpper();
        return suffix.isEmpty() ? QStringLiteral("ไฟล์") : QStringLiteral("ไฟล์ %1").arg(suffix);
    }
};

}  // namespace

void installQtThaiTexts() {
    static ThaiTexts* installed = nullptr;
    // The pointer is set by the first call, so later calls return here and no second translator
    // with the same table is stacked on the first.
    if (installed) return;
    // The application object is the parent, so the translator is deleted together with it.
    installed = new ThaiTexts(qApp);
    QCoreApplication::installTranslator(installed);
}

void thaiFileDialog(QFileDialog& dialog) {
    // This comes first: the tree view looked up below exists only in Qt's widget dialog, and an
    // icon provider has no effect on a native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The cancel button has no entry in texts(), so its label is set on the dialog itself.
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("ยกเลิก"));
    // The dialog does not take ownership of the provider. A plain local object would be gone while
    // the dialog still uses it; the static one serves one dialog after another.
    static ThaiFileTypes types;
    // The view's columns 0 to 3 are name, size, type and date, so the loop below hides 1 and 3. If
    // no view of that name is found, nothing is hidden.
    dialog.setIconProvider(&types);
    // The toolkit writes sizes and dates in English ("0 bytes", "26 Dec 2026"): the detail
    // view shows names and types only.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (const int column : {1, 3}) view->setColumnHidden(column, true);
}

}  // namespace quelt::ui
