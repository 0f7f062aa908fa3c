/*
 * Turns a numbered failure into a message box and an answer for the code that failed. err_hnd
 * clears the notice, looks the number up through errorRow, and shows either the table's text with
 * OK alone or a generic box with Retry and Cancel. For a few numbers it also closes a named
 * dialog. It takes effect once installErrHnd has run, and the notice step needs a callback stored
 * by setNoticeClearer.
 */
#include "app/errhnd.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include "framework/platform.h"

namespace quelt::ui {
namespace {

std::function<void()>& noticeClearer() {
    static std::function<void()> f;
    return f;
}

struct Row {
    int number;
    const char* text;
    const char* title;
};

const char* const kCannotOpen = "ไม่สามารถดำเนินการได้ เพราะเปิดแฟ้มฐานข้อมูลไม่ได้";

const Row kRows[] = {
    {52, kCannotOpen, " "},
    {108, "ไม่สามารถจัดการเขียนแฟ้มข้อมูลได้ เนื่องจากมีผู้ใช้กำลังใช้แฟ้มข้อมูลอยู่", " "},
    {109, "ไม่สามารถจัดการเขียนรายการได้ เนื่องจากมีผู้ใช้กำลังใช้รายการอยู่", " "},
    {111, "ไม่สามารถจัดการเขียนรายการได้ เนื่องจาก Server ไม่ได้ Share Drive แบบ Full", "เครือข่ายผิดพลาด"},
    {202, "ไม่สามารถดำเนินการได้ เพราะไดร์ฟ สารบบ หรือ ชื่อไฟล์มีปัญหา", " "},
    {1002, "ไม่สามารถดำเนินการได้ เพราะ INPUT/OUTPUT มีปัญหา", " "},
    {1104, "ไม่สามารถดำเนินการได้ เพราะอ่าน CD-ROM ไม่ได้", " "},
    {1705, "ไม่สามารถดำเนินการได้ เพราะมีผู้ใช้ท่านอี่นกำลังใช้แฟ้มข้อมูลอยู่ กด OK กลับไปเมนูเริมต้น", " "},
    {1881, kCannotOpen, " "},
    {1923, "โปรแกรมผิดพลาด ขาดฟอร์มหรือรายงาน บางส่วน", "โปรแกรมผิดพลาด"},
    {1961, "สารบบที่กำหนด ไม่สามารถสร้างได้ เพราะมีอยู่แล้ว", " "},
    {2005, "ไม่สามารถดำเนินการได้ เพราะมีผู้ใช้ท่านอี่นกำลังใช้แฟ้มข้อมูลอยู่ กด OK กลับไปเมนูเริ่มต้น", " "},
    {failno::ReadOnly,
     "ไม่สามารถบันทึกข้อมูลได้ เพราะแฟ้มฐานข้อมูลหรือโฟลเดอร์ของโปรแกรมเปลี่ยนเป็นแบบอ่านได้อย่างเดียว "
     "การเปลี่ยนแปลงล่าสุดจึงยังไม่ได้บันทึก กรุณาทำให้โฟลเดอร์ของโปรแกรมเขียนได้ "
     "หรือคัดลอกโฟลเดอร์ของโปรแกรมทั้งโฟลเดอร์ไปไว้ในที่ที่เขียนได้ แล้วเริ่มโปรแกรมใหม่",
     "บันทึกข้อมูลไม่ได้"},
    {failno::NotSaved, kNotSavedText, "บันทึกข้อมูลไม่ได้"},
};

// Rejecting a dialog ends its running exec() as a cancel would; with no visible match nothing
// happens.
void closeScreen(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
}

}  // namespace

ErrorRow errorRow(const Failure& f) {
    for (const Row& r : kRows)
        if (r.number == f.number) return {QString::fromUtf8(r.text), QString::fromUtf8(r.title), false};
    // Number 7 with text "x", absent from the table, gives "7 x" and sets generic, which makes
    // err_hnd offer Retry.
    return {QString::number(f.number) + " " + QString::fromStdString(f.text), " ", true};
}

FailureReply err_hnd(const Failure& f) {
    // The clearer is empty without a main window, and calling an empty std::function throws.
    if (noticeClearer()) noticeClearer()();
    const ErrorRow row = errorRow(f);
    // Closed before the message appears, whereas fusepas below closes only after it is answered.
    if (f.number == failno::BadName || f.number == failno::FolderExists) closeScreen("fbackup");
    if (row.generic) {
        const auto b =
            showMessage({QMessageBox::Question, row.title, row.text, QMessageBox::Retry | QMessageBox::Cancel});
        return b == QMessageBox::Retry ? FailureReply::Continue : FailureReply::Abandon;
    }
    showMessage({QMessageBox::Critical, row.title, row.text, QMessageBox::Ok});
    if (f.number == failno::ReadFailure) closeScreen("fusepas");
    return FailureReply::Abandon;
}

void installErrHnd() { setFailureHandler(&err_hnd); }

void setNoticeClearer(std::function<void()> clear) { noticeClearer() = std::move(clear); }

}  // namespace quelt::ui
