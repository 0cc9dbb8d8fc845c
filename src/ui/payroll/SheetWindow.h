#pragma once
// The frame the payroll window and the summary windows share: the filter boxes and the buttons in
// the top row, the grid with its pop-up menu, the total boxes and 导出 in the bottom row, where
// they stay in view however far the grid is scrolled.

#include "core/master/Pickers.h"
#include "ui/master/MasterContext.h"

#include <QList>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace gz::ui {

class DatasetModel;
class FilterBoxes;

class SheetWindow : public QWidget {
    Q_OBJECT
public:
    FilterBoxes& boxes() const { return *boxes_; }
    QTableView* grid() const { return grid_; }
    QMenu* gridMenu() const { return menu_; }
    QPushButton* button(const QString& caption) const;
    QAction* menuAction(const QString& caption) const;
    // The total boxes by caption, and their captions in order.
    QLineEdit* totalBox(const QString& caption) const;
    QStringList totalCaptions() const;

protected:
    SheetWindow(const MasterContext& ctx, const QString& caption, PickerMode mode, bool withProduct,
                QWidget* parent);

    // A button of the top row, as wide as its caption; what it runs is reported when it throws.
    QPushButton* addButton(const QString& caption, std::function<void()> fn);
    // After the buttons: Enter in the last box presses `refresh`.
    void finishTopRow(QPushButton* refresh);
    // The read-only grid over `model`, widths fitted to the font, the pop-up menu on a right click.
    void setGrid(DatasetModel* model, const QString& name);
    QAction* addMenuAction(const QString& caption, std::function<void()> fn);
    QLineEdit* addTotal(const QString& caption, int width);
    // 导出 at the end of the totals, then the layout at the size given.
    void finish(const QString& exportHint, std::function<void()> exportFn, QSize size);
    // Fills the total boxes in order.
    void showTotalTexts(const QStringList& texts);

    MasterContext ctx_;
    FilterBoxes* boxes_ = nullptr;
    QTableView* grid_ = nullptr;
    QMenu* menu_ = nullptr;

private:
    QHBoxLayout* top_ = nullptr;
    QHBoxLayout* bottom_ = nullptr;
    QList<QPushButton*> buttons_;
    QList<QLineEdit*> totalBoxes_;
};

} // namespace gz::ui
