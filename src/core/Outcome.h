#pragma once
// What a command of the system came to: done (with its value), refused with the message the user
// is shown, or refused silently (the command stops without a word, as a window does when there is
// nothing to act on). Only a rule of the system refuses; a conversion, database or file failure is
// an error and is thrown as gz::Error.
//
//   Outcome<QString> addLine();          // done: the new line's number
//   Outcome<> post();                    // done: nothing to hand back
//
//   if (auto r = session.post(); !r) return r.refusal();   // pass a refusal on, any value type
//   return refuse(QStringLiteral("单号不存在！"));
//   return done();  /  return number;   // a value converts to a done outcome

#include <QString>
#include <optional>
#include <utility>

namespace gz {

// Why a command did not go through. An empty message with silent() means "say nothing".
class Refusal {
public:
    Refusal() = default;
    // A refusal with its message (the command line throws these to end a command).
    explicit Refusal(QString message) : message_(std::move(message)), silent_(false) {}
    static Refusal withMessage(QString message) { return Refusal(std::move(message)); }
    static Refusal silently() { return Refusal(QString(), true); }

    const QString& message() const { return message_; }
    bool silent() const { return silent_; }

private:
    Refusal(QString message, bool silent) : message_(std::move(message)), silent_(silent) {}
    QString message_;
    bool silent_ = true;
};

inline Refusal refuse(QString message) {
    return Refusal::withMessage(std::move(message));
}
inline Refusal stopSilently() {
    return Refusal::silently();
}

template <class T = void> class [[nodiscard]] Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}             // NOLINT: a value is a done outcome
    Outcome(Refusal refusal) : refusal_(std::move(refusal)) {} // NOLINT: so is a refusal, refused

    bool isDone() const { return value_.has_value(); }
    bool isRefused() const { return !isDone(); }
    explicit operator bool() const { return isDone(); }

    // The value of a done outcome (calling it on a refusal is a programming error).
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }

    const Refusal& refusal() const { return refusal_; }
    // The message to show; empty for a done outcome and for a silent refusal.
    const QString& message() const { return refusal_.message(); }
    bool isSilent() const { return isRefused() && refusal_.silent(); }

private:
    std::optional<T> value_;
    Refusal refusal_;
};

template <> class [[nodiscard]] Outcome<void> {
public:
    Outcome() = default;                                                       // done
    Outcome(Refusal refusal) : refused_(true), refusal_(std::move(refusal)) {} // NOLINT

    bool isDone() const { return !refused_; }
    bool isRefused() const { return refused_; }
    explicit operator bool() const { return isDone(); }

    const Refusal& refusal() const { return refusal_; }
    const QString& message() const { return refusal_.message(); }
    bool isSilent() const { return refused_ && refusal_.silent(); }

private:
    bool refused_ = false;
    Refusal refusal_;
};

inline Outcome<> done() {
    return Outcome<>();
}

} // namespace gz
