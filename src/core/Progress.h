#pragma once
// How long work tells its caller how far it has come: `done` out of `total` units (bytes, rows);
// a total of 0 means the amount is not known in advance (show a busy indicator). The callback is
// called on the thread doing the work. Throwing from it stops the work as a failure would.

#include <QtGlobal>
#include <functional>

namespace gz {

using Progress = std::function<void(qint64 done, qint64 total)>;

inline void report(const Progress& p, qint64 done, qint64 total) {
    if (p) p(done, total);
}

} // namespace gz
