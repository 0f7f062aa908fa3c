#include "maintenance/pickers.h"

#include <QDir>
#include <QFileDialog>

namespace quelt::ui {
namespace {
Picker& folderPicker() {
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
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("เลือกไดร์ฟ:โฟลเดอร์"), start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QString pickPicture(QWidget* parent, const QString& start) {
    if (picturePicker()) return picturePicker()(start);
    QFileDialog dialog(parent, QStringLiteral("เลือกไฟล์ภาพ"), start,
                       QStringLiteral("ไฟล์ภาพ (*.jpg *.jpeg *.bmp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Pictures from cameras and phones are often named .JPG.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

void setFolderPicker(Picker picker) { folderPicker() = std::move(picker); }
void setPicturePicker(Picker picker) { picturePicker() = std::move(picker); }

}  // namespace quelt::ui
