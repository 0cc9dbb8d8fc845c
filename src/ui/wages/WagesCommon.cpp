/*
 * Helpers shared by the wage document windows for showing refusals and building tool bar commands
 * and the print menu.
 */
#include "ui/wages/WagesCommon.h"

#include "ui/common/Accessibility.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace gz::ui {

bool carriedOut(QWidget* parent, const Outcome<>& outcome) {
    if (outcome) return true;
    // A refusal that is silent or has an empty message shows nothing but still returns false.
    if (!outcome.isSilent() && !outcome.message().isEmpty()) prompter().message(parent, outcome.message());
    return false;
}

QAction* addCommand(QToolBar* bar, QWidget* owner, const QString& caption, const QString& hint,
                    std::function<void()> fn) {
    QAction* a = bar->addAction(caption);
    if (!hint.isEmpty()) a->setToolTip(hint);
    // Only a caption with "&" gets a shortcut: QKeySequence::mnemonic gives Alt plus the letter
    // after it, active anywhere in the window.
    if (caption.contains(u'&')) {
        a->setShortcut(QKeySequence::mnemonic(caption));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(a, &QAction::triggered, owner, [owner, fn] { guarded(owner, fn); });
    if (QWidget* b = bar->widgetForAction(a)) {
        b->setAccessibleName(withoutAccelerator(caption));
        // The button never takes the focus, so a click leaves the focus in the box being typed
        // into.
        b->setFocusPolicy(Qt::NoFocus);
    }
    return a;
}

QList<QAction*> addPrintMenu(QToolBar* bar, QAction* print, QWidget* owner, std::function<void()> preview,
                             std::function<void()> design, std::function<void()> restore) {
    auto* menu = new QMenu(owner);
    auto item = [menu, owner](const QString& caption, std::function<void()> fn) {
        QAction* a = menu->addAction(caption);
        QObject::connect(a, &QAction::triggered, owner, [owner, fn] { guarded(owner, fn); });
        return a;
    };
    // This first entry is not returned; callers get only the two template actions.
    item(QStringLiteral("打印"), std::move(preview));
    QList<QAction*> out{item(QStringLiteral("设计打印格式"), std::move(design)),
                        item(QStringLiteral("恢复默认格式"), std::move(restore))};
    // The menu is attached only when the print action's widget is a tool button; MenuButtonPopup
    // keeps a click on the button itself running print while the arrow opens the menu.
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(print))) {
        b->setMenu(menu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return out;
}

void selectBox(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

} // namespace gz::ui
