#pragma once
// The global error handler `err_hnd` and the guard that every event handler of the
// program runs its work in.
#include <QString>
#include <functional>

#include "data/failure.h"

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

// Runs one event's work. A failure the handler abandoned ends the work here, so no
// exception crosses a frame of the toolkit; control goes back to the event loop.
void guarded(const std::function<void()>& work);

// Called by err_hnd to clear the main window's notice area.
void setNoticeClearer(std::function<void()> clear);

}  // namespace quelt::ui
