#include "ui/common/AppStyle.h"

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
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1),
                          option->palette.window().color().darker(118));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void useProgramStyle() {
    QApplication::setStyle(new AppStyle); // the application owns it
}

} // namespace gz::ui
