#pragma once
// The grid of a document's lines: the kind's columns (hidden ones keep their place, so that the
// column shortcuts count as the kind gives them), display formats of the options, cells typed
// into directly, and the keys the entry window gives a meaning: Enter, Down on the last line and
// the double-click, each handed on with the cell it happened in.

#include "core/wages/DocumentKind.h"
#include "ui/common/DatasetModel.h"

#include <QTableView>
#include <functional>

namespace gz::ui {

class LineGridModel : public DatasetModel {
    Q_OBJECT
public:
    // Typing into a cell: the window stores the text; false when it was not stored.
    using Store = std::function<bool(int row, const QString& field, const QString& text)>;

    LineGridModel(const std::vector<gz::GridColumn>& columns, QObject* parent = nullptr);
    void setStore(Store store) { store_ = std::move(store); }
    const gz::GridColumn& column(int c) const { return columns_[c]; }

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    std::vector<gz::GridColumn> columns_;
    Store store_;
};

class LineGrid : public QTableView {
    Q_OBJECT
public:
    LineGrid(const std::vector<gz::GridColumn>& columns, bool editable, QWidget* parent = nullptr);
    LineGridModel* lineModel() const { return model_; }
    // Shows the dataset again after it was re-read; the cursor goes to `row` (kept in range).
    void showRows(const Dataset* lines, int row);
    // Writes a cell being typed into, if any.
    void finishEditing();

signals:
    void enterPressed(const QModelIndex& index);
    void downOnLastRow();
    void doubleClickedAt(const QModelIndex& index); // invalid where no cell is

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    LineGridModel* model_;
    std::vector<gz::GridColumn> columns_;
    bool widthsApplied_ = false;
};

} // namespace gz::ui
