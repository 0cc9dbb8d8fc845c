#pragma once
// 计件工资汇总表, 计分工资汇总表, 计时工资汇总表: the posted, not reversed lines of a period, narrowed by
// workshop number, employee and product, with their totals; one window for the three kinds, each
// kind's captions, grid, totals and template coming from its descriptor.

#include "core/payroll/Summary.h"
#include "core/wages/DocumentKind.h"
#include "ui/payroll/SheetWindow.h"

namespace gz::ui {

class DatasetModel;

class SummaryWindow : public SheetWindow {
    Q_OBJECT
public:
    SummaryWindow(const MasterContext& ctx, const DocumentKind& kind, QWidget* parent = nullptr);
    ~SummaryWindow() override;

    // Opening: the remembered period, then the refresh.
    void start();
    // 刷新.
    void refresh();
    // 打印: the refresh, then the print.
    void print();

    const DocumentKind& kind() const { return kind_; }
    // The grid's lines, read a page at a time.
    payroll::SummaryPages& pages() { return pages_; }
    payroll::SummaryTotals totals() const { return totals_; }
    DatasetModel* model() const { return model_; }

private:
    payroll::SummaryFilter filterFromBoxes() const;
    void showTotals(const payroll::SummaryTotals& t);
    void showPages(const payroll::SummaryFilter& f);

    const DocumentKind& kind_;
    payroll::SummaryPages pages_;
    payroll::SummaryTotals totals_;
    payroll::SummaryFilter lastRefresh_;
    DatasetModel* model_ = nullptr;
};

} // namespace gz::ui
