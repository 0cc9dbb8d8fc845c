/*
 * Maps the shown grid columns to dataset columns and answers each view query by reading the
 * dataset, or in paged mode the page the callback returns, at the moment it is asked. Every setter
 * resets the model around resolve(), which rebuilds the shown columns and their dataset indexes
 * from the configured columns and the schema. data() formats numeric columns with their picture,
 * right-aligns numbers, centres check columns and takes colours from the colour callback.
 */
#include "ui/common/DatasetModel.h"

#include "core/data/Formats.h"
#include "core/data/Schema.h"
#include "ui/common/GridDelegate.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

namespace gz::ui {

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataset(const Dataset* ds) {
    beginResetModel();
    ds_ = ds;
    // Leaving paged mode here means a plain dataset is never read through a stale page callback.
    pageOf_ = nullptr;
    pagedRows_ = 0;
    resolve();
    endResetModel();
}

void DatasetModel::setPages(const Dataset* shape, int rows, PageOf page) {
    beginResetModel();
    ds_ = shape;
    pageOf_ = std::move(page);
    pagedRows_ = rows;
    resolve();
    endResetModel();
}

void DatasetModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    resolve();
    endResetModel();
}

void DatasetModel::reload() {
    beginResetModel();
    resolve();
    endResetModel();
}

void DatasetModel::rowsChanged(int first, int last) {
    // With no columns, index(first, -1) would be invalid, so nothing is signalled.
    if (first > last || columnCount() == 0) return;
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void DatasetModel::resolve() {
    shown_.clear();
    index_.clear();
    // With no open dataset the configured columns still give the header its titles; every index is
    // -1, so data() answers nothing.
    if (!ds_ || !ds_->isOpen()) {
        shown_ = columns_;
        index_.assign(shown_.size(), -1);
        return;
    }
    if (columns_.empty()) {
        // No configured columns: every dataset column is shown under its own name, 80 pixels wide.
        for (int c = 0; c < ds_->columnCount(); ++c)
            shown_.push_back({ds_->columnName(c), {}, 80, {}});
    } else {
        shown_ = columns_;
    }
    // Titles left empty are looked up in the schema: field "qty" with an empty title shows the
    // table column's label, say "数量", or "qty" itself when there is no table, no such column or no
    // label.
    const TableDef* table = ds_->table().isEmpty() ? nullptr : findTable(ds_->table());
    for (GridColumn& g : shown_) {
        index_.push_back(ds_->columnIndex(g.field));
        if (g.title.isEmpty()) {
            const ColumnDef* def = table ? table->column(g.field) : nullptr;
            g.title = def && !def->label.isEmpty() ? def->label : g.field;
        }
    }
}

int DatasetModel::datasetColumn(int column) const {
    return column >= 0 && column < int(index_.size()) ? index_[column] : -1;
}

void DatasetModel::applyTo(QTableView* view) const {
    // A window's own delegate (an editing one) stays; its painting should derive from GridDelegate.
    if (!qobject_cast<GridDelegate*>(view->itemDelegate()) &&
        view->itemDelegate()->metaObject() == &QStyledItemDelegate::staticMetaObject)
        view->setItemDelegate(new GridDelegate(view));
    for (int c = 0; c < int(shown_.size()); ++c) {
        if (shown_[c].width > 0) view->setColumnWidth(c, shown_[c].width);
        view->setColumnHidden(c, shown_[c].hidden);
    }
    QHeaderView* rows = view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed height is the font height plus 6, so a 17-pixel font gives 23-pixel rows, and the
    // view never measures rows one by one.
    rows->setDefaultSectionSize(view->fontMetrics().height() + 6);
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !ds_ || !ds_->isOpen()) return 0;
    // In paged mode the count is the one given to setPages, whatever the shape dataset holds.
    return pageOf_ ? pagedRows_ : ds_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !ds_) return {};
    const int col = datasetColumn(index.column());
    if (col < 0 || index.row() >= rowCount()) return {};
    // The row's page, or the whole dataset.
    const auto [ds, row] = pageOf_ && (role == Qt::DisplayRole || role == Qt::CheckStateRole)
                               ? pageOf_(index.row())
                               : std::pair<const Dataset*, int>(ds_, index.row());
    if (!ds || row < 0) return {};
    const bool check = shown_[index.column()].check;
    switch (role) {
    case Qt::CheckStateRole:
        if (!check) return {};
        // Any non-zero value checks the box, 0 or 0.5 included only as zero and non-zero
        // respectively.
        return ds->real(row, col) != 0 ? Qt::Checked : Qt::Unchecked;
    case Qt::DisplayRole: {
        if (check) return {};
        const QString& picture = shown_[index.column()].format;
        const Dataset::Type t = ds_->columnType(col);
        if (!picture.isEmpty() && (t == Dataset::Type::Real || t == Dataset::Type::Integer)) {
            // A null number shows as an empty cell, not as a formatted zero.
            if (ds->isNull(row, col)) return QString();
            return formatNumber(ds->real(row, col), picture);
        }
        return ds->displayText(row, col);
    }
    case Qt::TextAlignmentRole: {
        if (check) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        const Dataset::Type t = ds_->columnType(col);
        if (t == Dataset::Type::Real || t == Dataset::Type::Integer)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (colour_) {
            // The callback is given the view's row and column, not the dataset's.
            if (auto c = colour_(index.row(), index.column(), role == Qt::BackgroundRole)) return *c;
        }
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < int(shown_.size()) ? QVariant(shown_[section].title) : QVariant();
    return QVariant();
}

} // namespace gz::ui
