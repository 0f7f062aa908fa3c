#pragma once
#include "framework/layer.h"
// Thai texts for the parts of Qt's own dialogs that the program shows: the folder and
// file pickers (their labels, buttons, column headings, file types and messages) and the
// print preview's toolbar. Message boxes keep their OK / Cancel / Retry buttons as they
// are. The preview leaves out the toolkit's printer and page-setup dialogs
// (framework/report.h), so they need no texts.
class QFileDialog;

namespace quelt::ui {

// Installs the Thai texts into the application; call once after QApplication exists.
void installQtThaiTexts();

// A non-native file dialog whose own buttons, labels and file types are Thai; call it
// after the dialog's file and accept modes are set, which reset the buttons.
void thaiFileDialog(QFileDialog& dialog);

}  // namespace quelt::ui
