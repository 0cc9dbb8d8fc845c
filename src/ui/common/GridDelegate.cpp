#include "ui/common/GridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <array>

namespace gz::ui {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    std::array<QModelRoleData, 5> roles{
        {QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::TextAlignmentRole),
         QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::BackgroundRole),
         QModelRoleData(Qt::CheckStateRole)}};
    index.model()->multiData(index, roles);
    const QVariant& display = roles[0].data();
    if (roles[4].data().isValid() || (display.isValid() && display.typeId() != QMetaType::QString)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool enabled = option.state & QStyle::State_Enabled;
    const QPalette::ColorGroup group =
        !enabled ? QPalette::Disabled
                 : (option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    else if (roles[3].data().isValid())
        painter->fillRect(option.rect, qvariant_cast<QBrush>(roles[3].data()));

    const QString text = display.toString();
    if (!text.isEmpty()) {
        QStyle* style = styleOf(option);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
        QColor colour;
        if (selected)
            colour = option.palette.color(group, QPalette::HighlightedText);
        else if (roles[2].data().isValid())
            colour = qvariant_cast<QBrush>(roles[2].data()).color();
        else
            colour = option.palette.color(group, QPalette::Text);
        const Qt::Alignment align = roles[1].data().isValid()
                                        ? Qt::Alignment(roles[1].data().toInt())
                                        : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
        const QFontMetrics& fm = option.fontMetrics;
        const QString shown = fm.horizontalAdvance(text) > box.width()
                                  ? fm.elidedText(text, option.textElideMode, box.width())
                                  : text;
        painter->save();
        painter->setPen(colour);
        painter->setFont(option.font);
        painter->drawText(box, int(QStyle::visualAlignment(option.direction, align)) | Qt::TextSingleLine,
                          shown);
        painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        styleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

} // namespace gz::ui
