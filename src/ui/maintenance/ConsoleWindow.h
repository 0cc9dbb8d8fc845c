#pragma once
// 成批数据转换、删除、合并: the administrator's window for free SQL against the data file and a
// few bulk changes of whole tables.

#include "core/data/Dataset.h"

#include <QWidget>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace gz {
class Database;
}

namespace gz::ui {

class DatasetModel;

class ConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleWindow(Database& db, QWidget* parent = nullptr);

    QPlainTextEdit* sqlBox() const { return sql_; }
    QComboBox* sourceBox() const { return source_; }
    QComboBox* targetBox() const { return target_; }
    QTableView* grid() const { return grid_; }
    const Dataset& rows() const { return rows_; }
    // A button by its caption (合并, 处理, package, SQlexe, 查表, and those without action).
    QPushButton* button(const QString& caption) const;

    void merge();
    void padNumbers();
    void clearPackages();
    void runStatement();
    void runQuery();

private:
    void showTarget();

    Database& db_;
    Dataset rows_; // what the grid shows: the target table, or the last query's result
    DatasetModel* model_;
    QPlainTextEdit* sql_;
    QComboBox* source_;
    QComboBox* target_;
    QTableView* grid_;
    QList<QPushButton*> buttons_;
};

} // namespace gz::ui
