#pragma once
#include "app/layer.h"
// The global error handler `err_hnd`, the failure handler of the data layer and the
// computations once start-up has installed it.
#include <QString>
#include <functional>

#include "data/failure.h"
#include "framework/guarded.h"

namespace quelt::ui {

// Shows the failure's message and answers whether the operation is abandoned.
FailureReply err_hnd(const Failure& failure);
// Installs err_hnd as the failure handler of the data layer and the computations.
void installErrHnd();

// The message err_hnd shows for a failure number, for tests and for start-up.
struct ErrorRow {
    QString text;
    QString title;
    bool generic;  // number, blank, text; Retry and Cancel
};
ErrorRow errorRow(const Failure& failure);

// Called by err_hnd to clear the main window's notice area.
void setNoticeClearer(std::function<void()> clear);

}  // namespace quelt::ui
