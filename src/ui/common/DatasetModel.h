#pragma once
// A grid's view of a core Dataset: column titles, widths, display formats and colours of its
// window. Values are read from the dataset when the grid paints them (no copy, no per-row
// object), so it stays fast with a million rows.

#include "core/GridColumn.h"
#include "core/data/Dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTableView;

namespace gz::ui {

using GridColumn = gz::GridColumn;

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Colours per cell: return nullopt for the grid's default.
    using Colour = std::function<std::optional<QColor>(int row, int column, bool background)>;

    explicit DatasetModel(QObject* parent = nullptr);

    // The dataset is not owned; it must outlive the model or be detached with setDataset(nullptr).
    void setDataset(const Dataset* ds);
    const Dataset* dataset() const { return ds_; }
    // A list read in pages: `rows` rows, each found by `page` as the page dataset holding it and its
    // row there (valid until the next call); `shape` is a page that gives the columns and stays
    // open while the pages are shown. setDataset() leaves the paged mode.
    using PageOf = std::function<std::pair<const Dataset*, int>(int row)>;
    void setPages(const Dataset* shape, int rows, PageOf page);
    // Columns shown, in order; empty shows every dataset column.
    void setColumns(std::vector<GridColumn> columns);
    void setColour(Colour c) { colour_ = std::move(c); }
    // Call after the dataset was re-opened, refreshed or changed in size.
    void reload();
    // Call after values of existing rows changed.
    void rowsChanged(int first, int last);

    int datasetColumn(int column) const;
    // Applies the widths, the hidden columns, a fixed row height and the grids' cell painter to a
    // view showing this model.
    void applyTo(QTableView* view) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void resolve();

    const Dataset* ds_ = nullptr;
    PageOf pageOf_;
    int pagedRows_ = 0;
    std::vector<GridColumn> columns_;
    std::vector<GridColumn> shown_;
    std::vector<int> index_; // dataset column of each shown column, -1 when missing
    Colour colour_;
};

} // namespace gz::ui
