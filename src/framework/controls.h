#pragma once
#include "framework/layer.h"
// The four shared controls every screen is built from. They carry the common font and
// look; each instance sets its own caption and tooltip.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace quelt::ui {

class lbitem : public QLabel {
    Q_OBJECT
public:
    explicit lbitem(const QString& text = {}, QWidget* parent = nullptr);
};

class lbtitle : public QLabel {
    Q_OBJECT
public:
    explicit lbtitle(const QString& text = {}, QWidget* parent = nullptr);
};

class txtdata : public QLineEdit {
    Q_OBJECT
public:
    explicit txtdata(QWidget* parent = nullptr);
    // A box whose mask is full passes the focus on by itself.
    void setAutoSkip(bool on) { autoSkip_ = on; }

signals:
    void entered();  // the box received the focus
    void left();     // the box lost the focus

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool autoSkip_ = false;
};

class cdprint : public QPushButton {
    Q_OBJECT
public:
    explicit cdprint(const QString& text = {}, QWidget* parent = nullptr);
};

// The key of a key name in a chain's description ("F6", "Esc"); 0 for none.
int keyOf(const std::string& name);

// The picture button that opens help at a topic.
QPushButton* makeHelpButton(const QString& topic, bool withTooltip, QWidget* parent);

// The program folder (the executable's folder unless set), and a file in it.
void setProgramFolder(const QString& folder);
QString programFolder();
QString picturePath(const QString& fileName);

}  // namespace quelt::ui
