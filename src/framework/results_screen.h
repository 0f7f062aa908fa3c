#pragma once
#include "framework/layer.h"
// The frame every results screen shares: the caption and title, value displays of fixed
// width, the row of buttons with their keys, the help button, Ctrl+C copying the results
// as a table, and opening a print screen of the chain. Each method lays out its own
// statistics in `body()`, from the results its computation answered.
#include <QLabel>
#include <functional>
#include <vector>

#include "core/chain.h"
#include "framework/clipboard.h"
#include "framework/screen.h"

class QGridLayout;
class QVBoxLayout;
class QPushButton;

namespace quelt::ui {

class lbitem;

// A button of the chain's description with the action this screen gives it.
struct ResultsButton {
    chain::Button button;
    std::function<void()> action;
    bool enabled = true;
};


class ResultsScreen : public Screen {
    Q_OBJECT
public:
    ResultsScreen(const std::string& objectName, const std::string& caption, const std::string& helpTopic,
                  const std::string& title, QWidget* parent);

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
    // Opens a print screen of the chain as this screen's child.
    void openPrint(const chain::PrintScreen& screen);
    void keyPressEvent(QKeyEvent* e) override;

private:
    QVBoxLayout* body_;
    QString helpTopic_;
};

}  // namespace quelt::ui
