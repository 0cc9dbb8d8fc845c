#pragma once
// The grids' cell painter. Qt's own item painting lays every cell's text out in a QTextLayout
// and asks the model for a dozen roles; a list window of 25 rows then takes milliseconds to
// paint, and it is painted again after every posting. Plain text cells are drawn here directly
// (same margins, colours, selection and elision), each distinct text shaped once; cells with a
// check box or a picture are left to Qt. Editing delegates derive from it: Enter in a cell's editor
// writes the text and closes the editor at once, then says so (enterPressed) for the grid to act
// on; Qt's own delegate would write it only later, after the grid had closed the editor already.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace gz::ui {

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

signals:
    // Enter in a cell's editor, after the cell was written and the editor closed.
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QStaticText& laidOut(const QString& text, const QFont& font) const;

    mutable QHash<QString, QStaticText> texts_;
    mutable QFont textFont_;
};

} // namespace gz::ui
