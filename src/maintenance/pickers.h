#pragma once
#include "maintenance/layer.h"
// The folder picker and the picture-file picker: Qt's dialogs, replaceable so that tests
// answer them (no dialog opens in a test). An empty answer means the user cancelled.
#include <QString>
#include <functional>

class QWidget;

namespace quelt::ui {

QString pickFolder(QWidget* parent, const QString& start);
// jpg, jpeg and bmp files, in any letter case.
QString pickPicture(QWidget* parent, const QString& start);

using Picker = std::function<QString(const QString& start)>;
void setFolderPicker(Picker picker);   // empty: Qt's dialog
void setPicturePicker(Picker picker);  // empty: Qt's dialog

}  // namespace quelt::ui
