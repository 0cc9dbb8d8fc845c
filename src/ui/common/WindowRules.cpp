#include "ui/common/WindowRules.h"

#include "core/data/NumberLimits.h"
#include "ui/common/Prompter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace gz::ui {

namespace {

const char* const kNumberBox = "gzNumberBox";
const char* const kTextOnEntry = "gzTextOnEntry";

bool isEnter(const QKeyEvent* k) {
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A focus that comes from the keys, from the window's own code or with the window: not from the
// mouse, a pop-up or a menu, which leave the caret where they put it.
bool selectsText(Qt::FocusReason r) {
    switch (r) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
    case Qt::ActiveWindowFocusReason:
        return true;
    default:
        return false;
    }
}

class Rules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            if (watched->property(kNumberBox).isValid() && watched != delivering_)
                watched->setProperty(kTextOnEntry, static_cast<QLineEdit*>(watched)->text());
            return focusIn(watched, static_cast<QFocusEvent*>(event));
        }
        if (event->type() == QEvent::FocusOut && watched->property(kNumberBox).isValid())
            leaveNumberBox(static_cast<QLineEdit*>(watched), static_cast<QFocusEvent*>(event)->reason());
        if (event->type() == QEvent::KeyPress) return enterOnButton(watched, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::Show && watched->isWidgetType())
            fitOnScreen(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // The box takes the focus as usual (its own handlers and filters first: a masked box that
    // comes by Tab puts its caret on the first blank), and then its whole text is selected.
    bool focusIn(QObject* watched, QFocusEvent* e) {
        if (watched == delivering_ || !selectsText(e->reason())) return false;
        auto* line = qobject_cast<QLineEdit*>(watched);
        auto* combo = qobject_cast<QComboBox*>(watched);
        auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
        if (combo && !combo->isEditable()) combo = nullptr;
        if (!line && !combo && !spin) return false;
        QPointer<QObject> box(watched);
        QObject* outer = delivering_;
        delivering_ = watched;
        QCoreApplication::sendEvent(watched, e);
        delivering_ = outer;
        if (!box || QApplication::focusWidget() != box) return true;
        if (line) line->selectAll();
        if (combo) combo->lineEdit()->selectAll();
        if (spin) spin->selectAll();
        return true;
    }

    // Enter that no control took reaches the window: a focused push or tool button is pressed.
    // (A push button that is a dialog's default takes Enter itself and never gets here.)
    static bool enterOnButton(QObject* watched, QKeyEvent* k) {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || !isEnter(k) || k->isAutoRepeat()) return false;
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (!button || button->window() != window || !button->isEnabled()) return false;
        if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) return false;
        button->click();
        return true;
    }

    // Leaving a number box for another control (not for a message box or a menu): text that is not
    // a number is refused and the box gets its value back, before anything reads it.
    void leaveNumberBox(QLineEdit* box, Qt::FocusReason reason) {
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::MenuBarFocusReason || refusing_ || !box->isVisible())
            return;
        const Outcome<> ok = checkNumberText(box->text(), box->accessibleName());
        if (ok) return;
        refusing_ = true;
        prompter().message(box->window(), ok.message(), Prompter::Icon::Warning);
        refusing_ = false;
        box->setText(box->property(kTextOnEntry).toString());
        // The focus is on its way elsewhere: it comes back once that move is through.
        QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
    }

    // A window about to appear is made to fit the free area of its screen (the window system's
    // frame included) and, when placed by the program, moved inside it; a maximised or
    // full-screen one is the window system's.
    static void fitOnScreen(QWidget* w) {
        if (!w->isWindow() || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
            w->windowType() == Qt::Desktop ||
            (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        const QRect free = screen->availableGeometry();
        const QRect inner = w->geometry(), outer = w->frameGeometry();
        QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                       outer.bottom() - inner.bottom());
        // Before its first appearance the frame is not known yet: a title bar and thin borders.
        if (frame.isNull() && !(w->windowFlags() & Qt::FramelessWindowHint))
            frame = QMargins(4, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w) + 4, 4, 4);
        const QSize room(free.width() - frame.left() - frame.right(),
                         free.height() - frame.top() - frame.bottom());
        if (w->width() > room.width() || w->height() > room.height())
            w->resize(w->size().boundedTo(room).expandedTo(w->minimumSize()));
        if (!w->testAttribute(Qt::WA_Moved)) return;
        // pos() is where the frame's top left corner goes.
        const QSize whole = w->size().grownBy(frame);
        const QPoint at(
            std::clamp(w->x(), free.left(), std::max(free.left(), free.right() + 1 - whole.width())),
            std::clamp(w->y(), free.top(), std::max(free.top(), free.bottom() + 1 - whole.height())));
        if (at != w->pos()) w->move(at);
    }

    QObject* delivering_ = nullptr;
    bool refusing_ = false;
};

} // namespace

void useWindowRules() {
    static QPointer<Rules> keys;
    if (keys || !qApp) return;
    keys = new Rules(qApp);
    qApp->installEventFilter(keys);
}

void refuseNonNumbers(QLineEdit* box) {
    box->setProperty(kNumberBox, true);
    box->setProperty(kTextOnEntry, box->text());
}

bool takesFocusByKey(const QWidget* w) {
    if (!w || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(w->window()))
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    return true;
}

// ---- KeyFlow --------------------------------------------------------------------------------

KeyFlow::KeyFlow(QWidget* window) : QObject(window), window_(window) {}

void KeyFlow::watch(QWidget* w) {
    w->removeEventFilter(this);
    w->installEventFilter(this);
}

void KeyFlow::setEnterChain(const QList<QWidget*>& chain) {
    chain_ = chain;
    for (QWidget* w : chain_)
        watch(w);
}

void KeyFlow::passEnter(QWidget* from, QWidget* to) {
    passes_.append(qMakePair(from, to));
    watch(from);
}

void KeyFlow::addArrows(const QList<QWidget*>& boxes) {
    arrows_ += boxes;
    for (QWidget* w : boxes)
        watch(w);
}

QWidget* KeyFlow::enterTarget(QWidget* from) const {
    QWidget* at = from;
    for (int guard = 0; guard <= chain_.size() + passes_.size(); ++guard) {
        QWidget* next = nullptr;
        for (const auto& p : passes_)
            if (p.first == at) {
                next = p.second;
                break;
            }
        if (!next) {
            const int i = chain_.indexOf(at);
            if (i < 0 || i + 1 >= chain_.size()) return nullptr;
            next = chain_[i + 1];
        }
        if (next == from) return nullptr;
        if (takesFocusByKey(next)) return next;
        at = next;
    }
    return nullptr;
}

bool KeyFlow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    // A button in the chain takes Enter itself (it is pressed).
    if (isEnter(k) && !qobject_cast<QAbstractButton*>(w)) {
        if (QWidget* next = enterTarget(w)) {
            next->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && k->modifiers() == Qt::NoModifier &&
        arrows_.contains(w)) {
        focusNeighbour(w, k->key() == Qt::Key_Down);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void focusNeighbour(QWidget* from, bool next) {
    QWidget* w = from;
    for (int guard = 0; guard < 1000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return;
        if (w->window() == from->window() && !w->focusProxy() && takesFocusByKey(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace gz::ui
