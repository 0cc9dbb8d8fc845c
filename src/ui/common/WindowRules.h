#pragma once
// The rules every window follows, in one place. Put on the running application once
// (`useWindowRules()`, part of `useProgramStyle()`):
// - a box, an editable drop-down or a grid cell's editor that gets the focus from a key (Enter,
//   Tab, the arrows, a shortcut), from code, or because its window opens or comes back selects its
//   whole text, so that what the clerk types replaces the value instead of joining it; a mouse
//   click places the caret as usual;
// - Enter on a focused button presses it, whatever window it is in;
// - a number box (`refuseNonNumbers`) that is left holding text that is not a number says so,
//   naming the box, and gets back the value it held, before the window's own handlers of the
//   leaving run;
// - no window opens larger than the screen's free area or reaching beyond it.
// And the moves a window gives its boxes: `KeyFlow` (Enter along a fixed chain, the arrows to the
// neighbours), which pass over whatever cannot be typed into.

#include <QList>
#include <QObject>
#include <QPair>

class QLineEdit;
class QWidget;

namespace gz::ui {

void useWindowRules();

// Marks a box that holds a number: text that is not one ("0.6000.65", a lone "-") is refused when
// the box is left, with "<caption>不是有效的数字！" (the caption is the box's accessible name), and
// the box shows again what it held when the focus came, selected, with the focus back in it.
void refuseNonNumbers(QLineEdit* box);

// Whether the focus may stop at w when a key moves it: shown, enabled, taking the focus, and for a
// box not read-only (buttons and grids count).
bool takesFocusByKey(const QWidget* w);

// Enter moves along a fixed chain of controls (the last one is usually the save button); the Up
// and Down arrows move to the previous and next control of the window from the boxes given. Both
// pass over controls that cannot be typed into (read-only, disabled or hidden).
class KeyFlow : public QObject {
    Q_OBJECT
public:
    explicit KeyFlow(QWidget* window);
    void setEnterChain(const QList<QWidget*>& chain);
    // Enter in `from` moves to `to` (a box outside the chain that passes Enter on).
    void passEnter(QWidget* from, QWidget* to);
    void addArrows(const QList<QWidget*>& boxes);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* w);
    // Where Enter in w goes: the next control of the chain or of its passes that takes the focus.
    QWidget* enterTarget(QWidget* w) const;
    QWidget* window_;
    QList<QWidget*> chain_;
    QList<QPair<QWidget*, QWidget*>> passes_;
    QList<QWidget*> arrows_;
};

// Moves the focus to the next (or previous) control of the window's tab order that takes it by a
// key (see takesFocusByKey).
void focusNeighbour(QWidget* from, bool next);

} // namespace gz::ui
