#include "framework/results_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "framework/guarded.h"
#include "framework/controls.h"
#include "framework/print_screens.h"

namespace quelt::ui {

ResultsScreen::ResultsScreen(const std::string& objectName, const std::string& caption, const std::string& helpTopic,
                             const std::string& title, QWidget* parent)
    : Screen(parent), helpTopic_(QString::fromStdString(helpTopic)) {
    setObjectName(QString::fromStdString(objectName));
    setWindowTitle(QString::fromStdString(caption));
    body_ = new QVBoxLayout(this);
    body_->addWidget(new lbtitle(QString::fromStdString(title)));
}

void ResultsScreen::openPrint(const chain::PrintScreen& screen) {
    PrintScreen print(screen, this);
    openChild(print);
}

QString ResultsScreen::shown(const QString& name) const {
    const auto* l = findChild<QLabel*>(name);
    return l ? l->text() : QString();
}

lbitem* ResultsScreen::value(const QString& name, const QString& text, int width) {
    auto* l = new lbitem(text);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(width + 1, '0')));
    return l;
}

lbitem* ResultsScreen::label(const QString& text, const QString& name) {
    auto* l = new lbitem(text);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QGridLayout* ResultsScreen::table(const QStringList& headings) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    for (int c = 0; c < headings.size(); ++c) {
        auto* h = new lbitem;
        h->setAlignment(Qt::AlignCenter);
        if (headings[c] == QLatin1String("X")) {
            h->setText(QStringLiteral("<span style=\"text-decoration: overline\">X</span>"));
        } else {
            h->setTextFormat(Qt::PlainText);
            h->setText(headings[c]);
        }
        grid->addWidget(h, 0, c);
    }
    body_->addLayout(grid);
    return grid;
}

std::vector<QPushButton*> ResultsScreen::addButtons(const std::vector<ResultsButton>& buttons) {
    auto* row = new QHBoxLayout;
    std::vector<QPushButton*> out;
    for (const ResultsButton& b : buttons) {
        auto* button = new cdprint(QString::fromStdString(b.button.caption));
        button->setObjectName(QString::fromStdString(b.button.name));
        const int key = keyOf(b.button.key);
        mapKey(key, button);
        button->setEnabled(b.enabled);
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this, [action] { guarded(action); });
        if (key == Qt::Key_Escape) row->addStretch();
        row->addWidget(button);
        out.push_back(button);
    }
    row->addWidget(makeHelpButton(helpTopic_, false, this));
    body_->addLayout(row);
    return out;
}

void ResultsScreen::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        guarded([this] { copyResults(resultsCopy()); });
        e->accept();
        return;
    }
    Screen::keyPressEvent(e);
}

}  // namespace quelt::ui
