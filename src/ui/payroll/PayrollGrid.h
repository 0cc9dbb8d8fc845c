#pragma once
// The payroll grid: the list's columns with their titles, widths and display formats; rows of
// employees who left in red, paid rows in blue (blue wins), gross and net pay in red under red
// titles, the paid mark as a check box; rows below the legal floor on an orange background. The typed columns
// take typing through a box that accepts what the edit window's box accepts.

#include "ui/common/DatasetModel.h"
#include "ui/common/GridDelegate.h"

#include <QStyledItemDelegate>
#include <functional>

class QTableView;

namespace gz::ui {

class PayrollModel : public DatasetModel {
    Q_OBJECT
public:
    // Saves a typed cell; false when it was not saved.
    using Save = std::function<bool(int row, const QString& field, const QString& text)>;

    explicit PayrollModel(QObject* parent = nullptr);
    void setSave(Save save) { save_ = std::move(save); }
    // The legal monthly floor the rows are measured against (0: none); rows below it get a
    // coloured background.
    void setFloor(double floor) { floor_ = floor; }
    bool rowBelowFloor(int row) const;
    QString field(int column) const;
    int columnOf(const QString& field) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::optional<QColor> rowColour(int row) const;
    QStringList fields_;
    Save save_;
    double floor_ = 0;
};

// The grids' widths are given for a font whose digits are 6 pixels wide; with a wider font they
// grow in proportion, so that "2025" still fits the 年 column. Returns the factor applied.
double fitColumnsToFont(QTableView* grid, const DatasetModel& model);

// The box of a typed cell: the edit window's accepted keys; Enter saves and moves down.
class PayrollCellDelegate : public GridDelegate {
    Q_OBJECT
public:
    using GridDelegate::GridDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Enter in a cell box (enterPressed): after the cell was saved, the same column of the next row.
};

} // namespace gz::ui
