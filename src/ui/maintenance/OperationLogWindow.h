#pragma once
// 操作日志: the operation log for the administrator, newest first, with date range, operator and
// kind filters and a search that follows the typing; exported to a spreadsheet. The grid reads a
// page at a time as it is scrolled, so a log of millions of entries opens at once.

#include "core/audit/OperationLog.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace gz {
class Database;
}

namespace gz::ui {

// The log's entries for a filter, fetched page by page as the view asks for more rows.
class OperationLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 200;
    explicit OperationLogModel(Database& db, QObject* parent = nullptr);
    void setFilter(const oplog::Filter& filter);
    const oplog::Filter& filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    Database& db_;
    oplog::Filter filter_;
    std::vector<oplog::Entry> rows_;
    bool complete_ = false;
};

class OperationLogWindow : public QWidget {
    Q_OBJECT
public:
    explicit OperationLogWindow(Database& db, QWidget* parent = nullptr);

    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QComboBox* operatorBox() const { return operator_; }
    QComboBox* kindBox() const { return kind_; }
    QLineEdit* searchBox() const { return search_; }
    QTableView* grid() const { return grid_; }
    OperationLogModel* model() const { return model_; }
    QPushButton* exportButton() const { return export_; }

    // Reads the boxes and shows the first page of what they choose.
    void applyFilters();
    // 导出: every entry the filters choose, into a spreadsheet the clerk names.
    void exportToFile();

private:
    oplog::Filter filterOfBoxes() const;

    Database& db_;
    OperationLogModel* model_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* operator_;
    QComboBox* kind_;
    QLineEdit* search_;
    QTableView* grid_;
    QPushButton* export_;
    QLabel* shown_;
    QTimer* typing_;
};

} // namespace gz::ui
