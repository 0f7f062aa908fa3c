#pragma once
#include "framework/layer.h"
// What the program asks of the desktop, each behind a small replaceable function so
// that tests can stand in for it: the screen's size, message boxes, the desktop's own
// calculator and calendar.
#include <QMessageBox>
#include <QSize>
#include <QString>
#include <functional>

namespace quelt::ui {

// The screen's pixel size (the primary screen unless replaced).
QSize screenSize();
void setScreenSizeSource(std::function<QSize()> source);  // empty: the real screen

// A message box: icon, title, text, buttons. Answers the button pressed.
struct MessageRequest {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    // The button Enter presses; none: the toolkit's choice (the first, OK).
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};
QMessageBox::StandardButton showMessage(const MessageRequest& request);
// Tests answer message boxes themselves; empty: real message boxes.
void setMessageResponder(std::function<QMessageBox::StandardButton(const MessageRequest&)> responder);

// Starts the desktop's calculator or calendar; says in Thai when none is installed.
void startCalculator();
void startCalendar();

}  // namespace quelt::ui
