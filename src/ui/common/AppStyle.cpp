/*
 * Draws tool bars as a flat face in the palette's window brush with a one-pixel darker rule along
 * their bottom row. A focused push button, check box, radio button or tool button is marked as
 * focused from the keyboard, so the proxied style draws its focus frame. Every other element goes
 * to the proxied style unchanged. useProgramStyle installs the style, then the window rules and
 * the accessible names.
 */
#include "ui/common/AppStyle.h"

#include "ui/common/Accessibility.h"
#include "ui/common/WindowRules.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace gz::ui {

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    if (element == CE_ToolBar) {
        // The bar's face and one rule under it, in opaque colours.
        const QRect r = option->rect;
        painter->fillRect(r, option->palette.window());
        // darker(118) divides the colour's brightness by 1.18, so a window colour of value 240
        // gives a rule of about 203.
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1),
                          option->palette.window().color().darker(118));
        return;
    }
    if ((element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton) &&
        (option->state & State_HasFocus)) {
        if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // A copy, so the caller's option keeps its state; an option that is not a button
            // option falls through undrawn by this branch.
            QStyleOptionButton framed = *b;
            framed.state |= State_KeyboardFocusChange;
            QProxyStyle::drawControl(element, &framed, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (control == CC_ToolButton && (option->state & State_HasFocus)) {
        if (const auto* b = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
            QStyleOptionToolButton framed = *b;
            framed.state |= State_KeyboardFocusChange;
            QProxyStyle::drawComplexControl(control, &framed, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void useProgramStyle() {
    // Only a style that is not already an AppStyle is replaced, so calling this again leaves the
    // style as it is.
    if (!qobject_cast<AppStyle*>(QApplication::style()))
        QApplication::setStyle(new AppStyle); // the application owns it
    useWindowRules();
    useAccessibleNames();
}

} // namespace gz::ui
