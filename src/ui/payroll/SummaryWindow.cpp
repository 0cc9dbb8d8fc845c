/*
 * Drives a summary window for one DocumentKind, whose caption, filter mode, grid columns, total
 * boxes and template come from kind.summary. The grid does not hold the lines: pages_ refreshes
 * the aggregates, then serves rows page by page through the locate callback given to the model.
 * lastRefresh_ keeps the filter of the last refresh for the design and export commands, while
 * print reads the boxes as they are and refreshes the grid with the same filter.
 */
#include "ui/payroll/SummaryWindow.h"

#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/payroll/FilterBoxes.h"
#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/payroll/FilterBoxes.h"
#include "ui/payroll/PayrollGrid.h"
#include "ui/payroll/PayrollPrinting.h"

#include <QMenu>
#include <QPushButton>

namespace gz::ui {

namespace {

// Copies the kind's columns and replaces each one's format with the format
// payroll::lineColumnFormat gives for its field.
std::vector<GridColumn> gridColumnsOf(const DocumentKind& kind) {
    std::vector<GridColumn> cols = kind.summary.columns;
    for (GridColumn& c : cols)
        c.format = payroll::lineColumnFormat(c.field);
    return cols;
}

} // namespace

SummaryWindow::SummaryWindow(const MasterContext& ctx, const DocumentKind& kind, QWidget* parent)
    : SheetWindow(ctx, kind.summary.caption, kind.summary.pickerMode, true, parent), kind_(kind),
      pages_(ctx.db, kind, payroll::summaryShownColumns(kind)) {
    QPushButton* refreshButton = addButton(QStringLiteral("刷新"), [this] { refresh(); });
    addButton(QStringLiteral("打印"), [this] { print(); });
    addButton(QStringLiteral("返回"), [this] { close(); });
    finishTopRow(refreshButton);

    model_ = new DatasetModel(this);
    model_->setColumns(gridColumnsOf(kind_));
    setGrid(model_, kind_.summary.caption);

    addMenuAction(QStringLiteral("设计汇总表格式"),
                  [this] { designSummary(this, ctx_.db, ctx_.folder, kind_, lastRefresh_); });
    menu_->addSeparator();
    addMenuAction(QStringLiteral("恢复汇总表默认样式"),
                  [this] { restoreTemplate(this, ctx_.folder, kind_.summary.templateName); });

    // Two boxes always, plus two more only when the kind totals overtime; showTotals still passes
    // four texts, and showTotalTexts drops the ones that have no box.
    addTotal(kind_.summary.quantityTotalLabel, 110);
    addTotal(QStringLiteral("合计加工额"), 110);
    if (kind_.summary.totalsOvertime) {
        addTotal(QStringLiteral("加班时间合计"), 110);
        addTotal(QStringLiteral("加班工资合计"), 110);
    }
    finish(
        QStringLiteral("把显示的汇总表导出为Excel或PDF文件"),
        [this] { exportSummary(this, ctx_.db, ctx_.folder, kind_, lastRefresh_); }, QSize(845, 609));
}

// The model lets go of the pages before pages_ is destroyed.
SummaryWindow::~SummaryWindow() {
    model_->setDataset(nullptr);
}

void SummaryWindow::start() {
    boxes_->fillFromRememberedPeriod();
    boxes_->fromBox()->setFocus(Qt::OtherFocusReason);
    guarded(this, [this] { refresh(); });
}

payroll::SummaryFilter SummaryWindow::filterFromBoxes() const {
    payroll::SummaryFilter f;
    f.from = boxes_->from();
    f.to = boxes_->to();
    f.branchId = boxes_->workshopNumber();
    f.employee = boxes_->employee();
    f.product = boxes_->product();
    f.workshopName = boxes_->workshopName();
    return f;
}

void SummaryWindow::refresh() {
    showPages(filterFromBoxes());
}

void SummaryWindow::showPages(const payroll::SummaryFilter& f) {
    // The count and the totals from the aggregates, then only the pages the grid shows.
    const payroll::SummaryTotals t = pages_.refresh(f);
    lastRefresh_ = f;
    // The model gets the first page and the total row count. Any other row is found on demand
    // through locate, which gives the page and the row within it.
    model_->setPages(&pages_.firstPage(), int(pages_.rowCount()),
                     [this](int row) -> std::pair<const Dataset*, int> {
                         // A page that cannot be read shows empty rather than ending the program
                         // inside a paint.
                         try {
                             return pages_.locate(row);
                         } catch (const Error&) {
                             return {nullptr, -1};
                         }
                     });
    showTotals(t);
}

void SummaryWindow::print() {
    // The print reads the lines whole on a list of its own; the grid shows the same refresh.
    const payroll::SummaryFilter f = filterFromBoxes();
    // No list is passed, so printSummary reads the lines into a list of its own. The callback
    // ignores the totals it is given and refreshes the grid with the same f, so lastRefresh_
    // becomes f.
    printSummary(this, ctx_.db, ctx_.folder, kind_, f, nullptr,
                 [this, f](const payroll::SummaryTotals&) { showPages(f); });
}

void SummaryWindow::showTotals(const payroll::SummaryTotals& t) {
    totals_ = t;
    // The overtime hours with one decimal.
    showTotalTexts({payroll::totalText(t.quantity, 0), payroll::totalText(t.amount, 2),
                    payroll::totalText(t.overtimeHours, 1), payroll::totalText(t.overtimePay, 2)});
}

} // namespace gz::ui
