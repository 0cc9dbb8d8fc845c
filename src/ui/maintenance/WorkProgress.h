#pragma once
// Long work (copies, compaction, restore, year-end, integrity checks) runs on a thread of its own
// while a progress dialog shows how far it has come, or a busy indicator while the work reports no
// total. The program's windows take no input meanwhile, but they are painted and the dialog moves.

#include "core/Progress.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace gz::ui {

// Runs `work` and returns when it has finished; rethrows on this thread what it threw. The
// window of `parent` is disabled while the work runs. `work` must not touch widgets, and it must
// use a database connection of its own (or one that nothing else uses meanwhile).
void runWithProgress(QWidget* parent, const QString& text, const std::function<void(const Progress&)>& work);

// The same for work with a result.
template <class T>
T runWithProgress(QWidget* parent, const QString& text, const std::function<T(const Progress&)>& work) {
    std::optional<T> result;
    runWithProgress(parent, text, std::function<void(const Progress&)>([&](const Progress& p) {
                        result.emplace(work(p));
                    }));
    return std::move(*result);
}

// Tests see the dialog's texts and the progress values it was given.
struct ProgressTrace {
    QString text;
    bool sawTotal = false; // a real progress bar (not only a busy indicator) was shown
};
const ProgressTrace& lastProgressTrace();

} // namespace gz::ui
