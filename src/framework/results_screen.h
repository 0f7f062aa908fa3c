#pragma once
#include "framework/layer.h"
// The frame every results screen shares: the caption and title, value displays of fixed
// width, the row of buttons with their keys, the help button, and Ctrl+C copying the
// results as a table. Each method lays out its own statistics in `body()`.
#include <QLabel>
#include <functional>
#include <vector>

#include "framework/clipboard.h"
#include "framework/screen.h"

class QGridLayout;
class QVBoxLayout;
class QPushButton;

namespace quelt::ui {

class lbitem;

struct ResultsButton {
    QString name, caption;
    int key;
    std::function<void()> action;
};

class ResultsScreen : public Screen {
    Q_OBJECT
public:
    ResultsScreen(const QString& objectName, const QString& caption, const QString& helpTopic,
                  QWidget* parent);

    // The text of a value display or label, by object name.
    QString shown(const QString& name) const;
    virtual ResultsCopy resultsCopy() const = 0;

protected:
    QVBoxLayout* body() const { return body_; }
    // A right-aligned value display wide enough for `width` positions.
    lbitem* value(const QString& name, const QString& text, int width);
    lbitem* label(const QString& text, const QString& name = {});
    // A table of labels: headings in row 0.
    QGridLayout* table(const QStringList& headings);
    // The buttons, left to right, each pressed by its key; then the help button.
    std::vector<QPushButton*> addButtons(const std::vector<ResultsButton>& buttons);
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVBoxLayout* body_;
    QString helpTopic_;
};

}  // namespace quelt::ui
