#pragma once
#include "framework/layer.h"
// The four shared controls every screen is built from. They carry the common font and
// look; each instance sets its own caption and tooltip.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <string>

namespace quelt::ui {

// A typed or pasted whole number judged against its range: a number in the range, a
// number outside it (negative where the range has none, too many digits, too large), or
// no whole number at all (blank, letters, a decimal point).
struct Entry {
    enum Kind { Number, OutOfRange, NotANumber };
    Kind kind = NotANumber;
    std::int64_t value = 0;  // for Number
};
Entry judgeEntry(const QString& text, std::int64_t low, std::int64_t high);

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
    // A box for a whole number of up to `digits` digits, with a minus sign only when
    // negatives are allowed. A key or a paste the box cannot take is refused and changes
    // nothing shown: the entry is always the text the box shows. Enter leaves the box, as
    // Tab does.
    void setWholeNumber(int digits, bool negatives);
    // The text the box shows, judged against a range.
    Entry entry(std::int64_t low, std::int64_t high) const;
    bool wholeNumber() const { return digits_ > 0; }

signals:
    void entered();  // the box received the focus
    void left();     // the box lost the focus

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int digits_ = 0;  // 0: any text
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
