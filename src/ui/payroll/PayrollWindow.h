#pragma once
// 工资表: the payroll rows of a period with their totals, filtered by workshop and employee, in four
// views (current, all, paid, unpaid); paid marks, clearing, the prints and the edit window. The
// typed columns of the grid also take typing: Enter saves the cell as the edit window saves the row
// and moves to the same column of the next row.

#include "core/payroll/Payroll.h"
#include "ui/payroll/SheetWindow.h"

#include <QPointer>
#include <memory>

namespace gz {
class Dataset;
}

namespace gz::ui {

class PayrollEditWindow;
class PayrollModel;

class PayrollWindow : public SheetWindow {
    Q_OBJECT
public:
    explicit PayrollWindow(const MasterContext& ctx, QWidget* parent = nullptr);
    ~PayrollWindow() override;

    // Opening: the remembered period, then the refresh in the current view.
    void start();

    // The refresh in a view (刷新: current; the pop-up menu's 显示… entries the others).
    void refresh(payroll::Mode mode);
    // 将显示工资加上已发标记 / 将显示工资去掉已发标记.
    void markPaid(bool paid);
    // 清除当前工资.
    void clearPeriod();
    // 锁定本月工资 / 解除锁定: the month of the period (one month only), after the administrator's
    // password as the paid marks ask it and a question.
    void lockMonth(bool lock);
    // 低于最低工资: the refresh showing only the rows below the legal floor.
    void showBelowFloor();
    // 补足最低工资: the administrator, after a question listing the rows, tops them up.
    void topUpToFloor();
    // 修改工资条 and the grid's double-click: the edit window on the current row (nothing when the
    // list is empty).
    PayrollEditWindow* openEditor();

    // The list shown, its view and the filter of its last refresh.
    const Dataset& list() const { return *list_; }
    payroll::Mode mode() const { return mode_; }
    const payroll::Filter& lastRefresh() const { return lastRefresh_; }
    payroll::Totals totals() const { return totals_; }

    PayrollModel* model() const { return model_; }
    int currentRow() const;
    void setCurrentRow(int row);

    // A typed cell of the grid: saved as the edit window saves its row.
    bool saveCell(int row, const QString& field, const QString& text);
    // After the edit window saved the current row: the grid row and the totals again.
    void showSaved(int row, const payroll::Totals& totals);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    payroll::Filter filterFromBoxes(payroll::Mode mode) const;
    bool guard(bool clearing);
    void showTotals(const payroll::Totals& t);
    void reloadGrid();
    void buildMenu();
    // 打印工资明细条, 设计工资明细条格式, 恢复工资明细条默认样式, 导出银行代发文件.
    void buildSlipAndBankMenu();

    std::shared_ptr<Dataset> list_;
    payroll::Mode mode_ = payroll::Mode::Current;
    payroll::Filter lastRefresh_;
    payroll::Totals totals_;
    PayrollModel* model_ = nullptr;
    QPointer<PayrollEditWindow> editor_;
};

} // namespace gz::ui
