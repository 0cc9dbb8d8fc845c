/*
 * Paints text cells itself, fetching five roles per cell in one multiData call and drawing strings
 * through a cache of pre-shaped QStaticText. Check-box cells and values that are not strings are
 * left to QStyledItemDelegate. The event filter turns Enter in an editor into commit, close and
 * the enterPressed signal, so the window decides where the focus goes next. The cache lives in
 * members changed from the const painting methods.
 */
#include "ui/common/GridDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <array>

namespace gz::ui {

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

bool GridDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // NoHint closes the editor without moving to another cell; returning true keeps the key
        // from the editor and the view.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            emit enterPressed();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

const QStaticText& GridDelegate::laidOut(const QString& text, const QFont& font) const {
    // A list repeats its texts (dates, workshops, the same amounts): each is shaped once. The cache
    // is bounded and forgets everything when the font changes.
    if (font != textFont_ || texts_.size() > 4096) {
        texts_.clear();
        textFont_ = font;
    }
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        // Prepared for the font with no transform, so drawing it needs no new layout.
        laid.prepare(QTransform(), font);
        it = texts_.insert(text, laid);
    }
    return it.value();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    std::array<QModelRoleData, 5> roles{
        {QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::TextAlignmentRole),
         QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::BackgroundRole),
         QModelRoleData(Qt::CheckStateRole)}};
    index.model()->multiData(index, roles);
    const QVariant& display = roles[0].data();
    // A check state, or a number or date that the model did not turn into a string, is painted by
    // Qt's delegate.
    if (roles[4].data().isValid() || (display.isValid() && display.typeId() != QMetaType::QString)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool enabled = option.state & QStyle::State_Enabled;
    // Disabled cells use the disabled colours, cells of an inactive window the inactive ones.
    const QPalette::ColorGroup group =
        !enabled ? QPalette::Disabled
                 : (option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive);
    const bool selected = option.state & QStyle::State_Selected;
    // The selection highlight replaces the model's background colour.
    if (selected)
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    else if (roles[3].data().isValid())
        painter->fillRect(option.rect, qvariant_cast<QBrush>(roles[3].data()));

    const QString text = display.toString();
    if (!text.isEmpty()) {
        QStyle* style = styleOf(option);
        // The text is inset by the style's focus-frame margin plus one on each side: a margin of 2
        // gives 3 pixels each side.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
        const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
        QColor colour;
        if (selected)
            colour = option.palette.color(group, QPalette::HighlightedText);
        else if (roles[2].data().isValid())
            colour = qvariant_cast<QBrush>(roles[2].data()).color();
        else
            colour = option.palette.color(group, QPalette::Text);
        const Qt::Alignment align = QStyle::visualAlignment(
            option.direction, roles[1].data().isValid() ? Qt::Alignment(roles[1].data().toInt())
                                                        : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        painter->save();
        painter->setPen(colour);
        painter->setFont(option.font);
        const QStaticText& laid = laidOut(text, option.font);
        const QSizeF size = laid.size();
        // Text too wide is elided and drawn with drawText, outside the cache, since the elided
        // text depends on the cell width.
        if (size.width() > box.width()) {
            // Cut off with an ellipsis, as Qt's own cells are.
            painter->drawText(box, int(align) | Qt::TextSingleLine,
                              option.fontMetrics.elidedText(text, option.textElideMode, box.width()));
        } else {
            qreal x = box.left();
            // With a 100-pixel box and a 40-pixel text, right alignment starts at left + 60 and
            // centring at left + 30.
            if (align & Qt::AlignRight)
                x = box.left() + box.width() - size.width();
            else if (align & Qt::AlignHCenter)
                x = box.left() + (box.width() - size.width()) / 2;
            // Vertically centred unless top or bottom alignment was asked for.
            qreal y = box.top() + (box.height() - size.height()) / 2;
            if (align & Qt::AlignTop)
                y = box.top();
            else if (align & Qt::AlignBottom)
                y = box.top() + box.height() - size.height();
            painter->drawStaticText(QPointF(x, y), laid);
        }
        painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        // Marked as a keyboard focus change so the style draws the frame for a focused cell
        // whatever moved the focus.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        styleOf(option)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
}

} // namespace gz::ui
