#pragma once
// What the screen tests share: answering message boxes, acting on a screen that a nested
// run() shows, and a fresh data set behind the screens.
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "framework/context.h"
#include "app/errhnd.h"
#include "framework/platform.h"
#include "data/dataset.h"
#include "data/table.h"

namespace quelt::test {

// Records every message box and answers it with the first of `next`, else `answer`.
struct Messages {
    Messages() {
        ui::setMessageResponder([this](const ui::MessageRequest& r) {
            seen.push_back(r);
            if (next.empty()) return answer;
            const auto a = next.front();
            next.erase(next.begin());
            return a;
        });
    }
    ~Messages() { ui::setMessageResponder({}); }
    QStringList texts() const {
        QStringList t;
        for (const auto& r : seen) t << r.text;
        return t;
    }
    std::vector<ui::MessageRequest> seen;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::vector<QMessageBox::StandardButton> next;
};

// Runs `step` on the screen named `name` once a nested run() has shown it. A step that
// fails half way leaves its screen open: it is closed, so the test reports the failure
// instead of waiting.
inline void whenShown(const QString& name, std::function<void(QWidget*)> step) {
    QTimer::singleShot(0, [name, step] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible()) {
                step(w);
                if (w->isVisible()) static_cast<QDialog*>(w)->reject();
                return;
            }
        QFAIL(qPrintable("screen not shown: " + name));
    });
}

// A fresh delivered data set, open as the program's database, with err_hnd installed.
struct FreshProgram : ui::Context {
    FreshProgram() {
        const auto file = std::filesystem::path(dir.filePath("quelt.db").toStdU16String());
        createDataset(file);
        if (db.tryOpen(file) != Database::OpenStatus::Ok) qFatal("fresh data set does not open");
        folder = file.parent_path();
        ui::setContext(this);
        ui::installErrHnd();
    }
    ~FreshProgram() {
        setFailureHandler({});
        ui::setContext(nullptr);
        db.close();
    }
    QTemporaryDir dir;
};

// Table `table` resized to the pairs given, each row's `pre` and `pos` set to one of them.
inline void setPrePost(Database& db, const std::string& table, const std::vector<std::pair<int, int>>& scores) {
    Table t(db, table);
    t.resize(static_cast<int>(scores.size()), "idno");
    for (size_t i = 0; i < scores.size(); ++i) {
        t.set(static_cast<int>(i + 1), "pre", Value{std::int64_t{scores[i].first}});
        t.set(static_cast<int>(i + 1), "pos", Value{std::int64_t{scores[i].second}});
    }
}

}  // namespace quelt::test
