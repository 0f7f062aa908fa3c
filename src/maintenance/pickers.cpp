/*
 * Asks the user for a folder or a picture file, through a replacement function if one is set and
 * otherwise through a Qt dialog. Each picker keeps its replacement in a function-local static,
 * which the setters and the pick functions share by reference.
 */
#include "maintenance/pickers.h"

#include <QDir>
#include <QFileDialog>

#include "framework/qt_texts.h"

namespace quelt::ui {
namespace {
Picker& folderPicker() {
    // Built on first use and empty until set, which makes the test in pickFolder fall through to
    // the dialog.
    static Picker p;
    return p;
}
Picker& picturePicker() {
    static Picker p;
    return p;
}
}  // namespace

QString pickFolder(QWidget* parent, const QString& start) {
    if (folderPicker()) return folderPicker()(start);
    QFileDialog dialog(parent, QStringLiteral("เลือกไดร์ฟ:โฟลเดอร์"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    thaiFileDialog(dialog);
    // Cancelling and accepting without a selection both give an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString pickPicture(QWidget* parent, const QString& start) {
    if (picturePicker()) return picturePicker()(start);
    QFileDialog dialog(parent, QStringLiteral("เลือกไฟล์ภาพ"), start, QStringLiteral("ไฟล์ภาพ (*.jpg *.jpeg *.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    thaiFileDialog(dialog);
    // Pictures from cameras and phones are often named .JPG.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setFolderPicker(Picker picker) { folderPicker() = std::move(picker); }
void setPicturePicker(Picker picker) { picturePicker() = std::move(picker); }

}  // namespace quelt::ui
