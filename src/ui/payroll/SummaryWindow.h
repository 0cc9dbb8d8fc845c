#pragma once
// 计件工资汇总表, 计分工资汇总表, 计时工资汇总表: the posted, not reversed lines of a period, narrowed by
// workshop number, employee and product, with their totals; one window for the three kinds, each
// kind's captions, grid, totals and template coming from its descriptor.

#include "core/payroll/Summary.h"
#include "ui/master/MasterContext.h"

#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace gz {
class Dataset;
}

namespace gz::ui {

class DatasetModel;
class FilterBoxes;

class SummaryWindow : public QWidget {
    Q_OBJECT
public:
    SummaryWindow(const MasterContext& ctx, payroll::SummaryKind kind, QWidget* parent = nullptr);
    ~SummaryWindow() override;

    // Opening: the remembered period, then the refresh.
    void start();
    // 刷新.
    void refresh();
    // 打印: the refresh, then the print.
    void print();

    payroll::SummaryKind kind() const { return kind_; }
    const Dataset& list() const { return *list_; }
    payroll::SummaryTotals totals() const { return totals_; }
    FilterBoxes& boxes() const { return *boxes_; }
    QTableView* grid() const { return grid_; }
    DatasetModel* model() const { return model_; }
    QPushButton* button(const QString& caption) const;
    QAction* menuAction(const QString& caption) const;
    QMenu* gridMenu() const { return menu_; }
    // The total boxes by caption (合计加工量, 合计加工额, …).
    QLineEdit* totalBox(const QString& caption) const;
    QStringList totalCaptions() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    payroll::SummaryFilter filterFromBoxes() const;
    void showTotals(const payroll::SummaryTotals& t);

    MasterContext ctx_;
    payroll::SummaryKind kind_;
    std::shared_ptr<Dataset> list_;
    payroll::SummaryTotals totals_;
    payroll::SummaryFilter lastRefresh_;
    FilterBoxes* boxes_ = nullptr;
    QTableView* grid_ = nullptr;
    DatasetModel* model_ = nullptr;
    QMenu* menu_ = nullptr;
    QList<QPushButton*> buttons_;
    QList<QLineEdit*> totalBoxes_;
};

} // namespace gz::ui
