#pragma once
// What the wage-document windows share: how a refusal of core is shown, the tool bar commands,
// and labelled read-only boxes (the busy cursor is ui/common/BusyCursor.h).

#include "core/Outcome.h"

#include <QString>
#include <functional>

class QAction;
class QLineEdit;
class QToolBar;
class QWidget;

namespace gz::ui {

// Shows the refusal's message (a silent refusal shows nothing); true when the command went
// through.
bool carriedOut(QWidget* parent, const Outcome<>& outcome);
template <class T> bool carriedOut(QWidget* parent, const Outcome<T>& outcome) {
    return outcome ? true : carriedOut(parent, Outcome<>(outcome.refusal()));
}

// A tool bar command of a document window: text only, never takes the focus from the boxes, the
// caption as accessible name, and the letter after "&" as Alt accelerator. Errors of fn are
// reported.
QAction* addCommand(QToolBar* bar, QWidget* owner, const QString& caption, const QString& hint,
                    std::function<void()> fn);
// The 打印 button's menu: 打印 again, 设计打印格式 and 恢复默认格式. Returns the two template actions.
QList<QAction*> addPrintMenu(QToolBar* bar, QAction* print, QWidget* owner, std::function<void()> preview,
                             std::function<void()> design, std::function<void()> restore);

// Selects a box's text and puts the focus there (after a refusal about it).
void selectBox(QLineEdit* box);

} // namespace gz::ui
