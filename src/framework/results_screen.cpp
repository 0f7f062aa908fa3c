#include "framework/results_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/entry_screen.h"
#include "framework/guarded.h"
#include "framework/print_screens.h"

namespace quelt::ui {

CheckedScores checkedScores(EntryScreen& entry, const std::string& table, const std::vector<std::string>& fields) {
    chain::Grid none;
    const chain::Grid* grid = &none;
    for (const chain::Grid& g : entry.config().grids)
        if (g.table == table) grid = &g;
    return readCheckedScores(entry.table(table),
                             gridRanges(*grid, fields, [&entry](int index) { return entry.fullScore(index); }));
}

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
    computed_ << name;
    return l;
}

lbitem* ResultsScreen::caption(const QString& text, const QString& name) {
    auto* l = new lbitem(text);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

lbitem* ResultsScreen::marker(const QString& text, const QString& name) {
    computed_ << name;
    return caption(text, name);
}

lbitem* ResultsScreen::sentence(const QString& text, const QString& name) {
    auto* l = caption(text, name);
    l->setWordWrap(true);
    computed_ << name;
    return l;
}

void ResultsScreen::showNotComputed(const QString& why, const QString& reasonLabel, const QStringList& cleared,
                                    const QStringList& printouts) {
    for (const QString& name : cleared)
        if (auto* l = findChild<QLabel*>(name)) l->clear();
    if (auto* l = findChild<QLabel*>(reasonLabel)) l->setText(why);
    for (const QString& name : printouts)
        if (auto* b = findChild<QPushButton*>(name)) b->setEnabled(false);
}

void ResultsScreen::showNothingComputed(const QString& why, const QString& reasonLabel) {
    showNotComputed(why, reasonLabel, computed_, prints_);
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
        const QString name = QString::fromStdString(b.button.name);
        button->setObjectName(name);
        const int key = keyOf(b.button.key);
        mapKey(key, button);
        button->setEnabled(b.enabled);
        const auto action = b.action;
        connect(button, &QPushButton::clicked, this, [action] { guarded(action); });
        if (key == Qt::Key_Escape) row->addStretch();
        else prints_ << name;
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
