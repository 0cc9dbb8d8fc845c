#pragma once
// What a command's outcome said, as text a test compares: "done", "silent", or the refusal's
// message.

#include "core/Outcome.h"

#include <QString>
#include <stdexcept>
#include <utility>

namespace gz::test {

inline const QString kDone = QStringLiteral("done");
inline const QString kSilent = QStringLiteral("silent");

template <class T> QString said(const Outcome<T>& outcome) {
    if (outcome) return kDone;
    return outcome.isSilent() ? kSilent : outcome.message();
}

// For fixtures, where a refusal means the fixture itself is wrong: the value of a done outcome;
// a refusal is thrown, which fails the test that uses the fixture.
template <class T> T expectDone(Outcome<T> outcome) {
    if (!outcome) throw std::logic_error("refused: " + said(outcome).toStdString());
    return std::move(outcome).value();
}
inline void expectDone(const Outcome<>& outcome) {
    if (!outcome) throw std::logic_error("refused: " + said(outcome).toStdString());
}

} // namespace gz::test
