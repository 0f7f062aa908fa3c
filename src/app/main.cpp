#include <QApplication>

#include "app/startup.h"
#include "framework/qt_texts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelt"));
    quelt::ui::installQtThaiTexts();
    return quelt::ui::runProgram();
}
