/*
 * Drives the payroll window. The constructor adds the top-row buttons, the grid's pop-up menu and
 * the bottom total boxes to the SheetWindow frame, and each of them runs through guarded. Every
 * refresh builds a payroll::Filter from the filter boxes, refills the shared list_ through
 * payroll::refresh, records the view in mode_ and the filter in lastRefresh_, then reloads the
 * grid and the totals. The prints, designs and exports are given lastRefresh_ and list_, so they
 * work on what is shown. Writes (paid marks, clearing, locking, topping up) pass an administrator
 * check first and then a question.
 */
#include "ui/payroll/PayrollWindow.h"

#include "core/data/Dataset.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"
#include "core/payroll/PayrollEdit.h"
#include "core/payroll/WageFloor.h"
#include "core/session/RunValues.h"
#include "core/session/Session.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/payroll/FilterBoxes.h"
#include "ui/payroll/PayrollEditWindow.h"
#include "ui/payroll/PayrollGrid.h"
#include "ui/payroll/PayrollPrinting.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace gz::ui {

// The buttons are added in the order they appear in the top row; 刷新 is handed to finishTopRow so
// that Enter in the last filter box presses it.
PayrollWindow::PayrollWindow(const MasterContext& ctx, QWidget* parent)
    : SheetWindow(ctx, QStringLiteral("工资表"), PickerMode::PayrollFilter, false, parent),
      list_(std::make_shared<Dataset>()) {
    QPushButton* refreshButton =
        addButton(QStringLiteral("刷新"), [this] { refresh(payroll::Mode::Current); });
    addButton(QStringLiteral("工资条"),
              [this] { printPayroll(this, ctx_.db, ctx_.folder, PayrollSheet::Slips, lastRefresh_, list_); });
    addButton(QStringLiteral("修改工资条"), [this] { openEditor(); });
    addButton(QStringLiteral("打印总表"),
              [this] { printPayroll(this, ctx_.db, ctx_.folder, PayrollSheet::Total, lastRefresh_, list_); });
    addButton(QStringLiteral("打印计时表"),
              [this] { printPayroll(this, ctx_.db, ctx_.folder, PayrollSheet::Time, lastRefresh_, list_); });
    addButton(QStringLiteral("打印计分表"), [this] {
        printPayroll(this, ctx_.db, ctx_.folder, PayrollSheet::Points, lastRefresh_, list_);
    });
    addButton(QStringLiteral("返回"), [this] { close(); });
    finishTopRow(refreshButton);

    // The model reads list_ itself, so each refresh that refills list_ only needs
    // model_->reload(); typed cells go back through saveCell.
    model_ = new PayrollModel(this);
    model_->setDataset(list_.get());
    model_->setSave(
        [this](int row, const QString& field, const QString& text) { return saveCell(row, field, text); });
    setGrid(model_, QStringLiteral("工资表"));
    // Replaces the NoEditTriggers that setGrid set: a key press or the edit key opens a cell, but
    // a double-click does not, because a double-click opens the edit window instead.
    grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    auto* delegate = new PayrollCellDelegate(grid_);
    grid_->setItemDelegate(delegate);
    connect(delegate, &PayrollCellDelegate::enterPressed, this, [this] {
        // Down the same column, so a column of allowances is typed without the mouse.
        const QModelIndex at = grid_->currentIndex();
        // On the last row Enter leaves the cursor where it is; no row is added.
        if (at.isValid() && at.row() + 1 < model_->rowCount())
            grid_->setCurrentIndex(model_->index(at.row() + 1, at.column()));
    });
    connect(grid_, &QTableView::doubleClicked, this, [this] { guarded(this, [this] { openEditor(); }); });
    buildMenu();
    buildSlipAndBankMenu();

    // Seven total boxes, in the order showTotals fills them; the head count gets a narrower box
    // (48) than the money totals (76).
    for (const char* caption :
         {"合计人数", "计件合计", "计时合计", "计分合计", "加班合计", "应发合计", "实发合计"})
        addTotal(QString::fromUtf8(caption),
                 QString::fromUtf8(caption) == QLatin1String("合计人数") ? 48 : 76);
    // finish must come last: it adds 导出 after the totals and lays out the top row, the grid and
    // the bottom row built above.
    finish(
        QStringLiteral("把显示的工资表导出为Excel或PDF文件"),
        [this] { exportPayroll(this, ctx_.db, ctx_.folder, lastRefresh_, list_); }, QSize(1018, 697));
}

PayrollWindow::~PayrollWindow() {
    // The grid lets go of the list before it goes.
    model_->setDataset(nullptr);
}

void PayrollWindow::buildMenu() {
    auto add = [this](const QString& caption, std::function<void()> fn) {
        addMenuAction(caption, std::move(fn));
    };
    // One design command per printable sheet; `sheet = sheet` copies the structured binding
    // because a C++17 lambda cannot capture a binding directly.
    const std::pair<const char*, PayrollSheet> designs[] = {{"设计总工资表格式", PayrollSheet::Total},
                                                            {"设计计时工资表格式", PayrollSheet::Time},
                                                            {"设计计分工资表格式", PayrollSheet::Points}};
    for (const auto& [caption, sheet] : designs)
        add(QString::fromUtf8(caption),
            [this, sheet = sheet] { designPayroll(this, ctx_.db, ctx_.folder, sheet, lastRefresh_, list_); });
    // Each restore overwrites the working template that print::templateName names for that sheet;
    // the list is not refreshed.
    const std::pair<const char*, PayrollSheet> restores[] = {
        {"恢复总工资表默认样式", PayrollSheet::Total},
        {"恢复计时工资表默认样式", PayrollSheet::Time},
        {"恢复计分工资表默认样式", PayrollSheet::Points}};
    for (const auto& [caption, sheet] : restores)
        add(QString::fromUtf8(caption),
            [this, sheet = sheet] { restoreTemplate(this, ctx_.folder, print::templateName(sheet)); });
    // The 显示… entries refresh in another view, and mode_ then holds that view for markPaid and
    // topUpToFloor.
    add(QStringLiteral("显示全部职工工资(含离厂)"), [this] { refresh(payroll::Mode::All); });
    add(QStringLiteral("将显示工资加上已发标记"), [this] { markPaid(true); });
    add(QStringLiteral("将显示工资去掉已发标记"), [this] { markPaid(false); });
    add(QStringLiteral("显示已发工资"), [this] { refresh(payroll::Mode::Paid); });
    add(QStringLiteral("显示未发工资"), [this] { refresh(payroll::Mode::Unpaid); });
    add(QStringLiteral("清除当前工资"), [this] { clearPeriod(); });
    // Closing a month: its lock and the legal floor.
    add(payroll::msg::lockCommand(), [this] { lockMonth(true); });
    add(payroll::msg::unlockCommand(), [this] { lockMonth(false); });
    add(payroll::msg::floorFilter(), [this] { showBelowFloor(); });
    add(payroll::msg::floorTopUpCommand(), [this] { topUpToFloor(); });
}

void PayrollWindow::buildSlipAndBankMenu() {
    menu_->addSeparator();
    addMenuAction(QStringLiteral("打印工资明细条"),
                  [this] { printDetailSlips(this, ctx_.db, ctx_.folder, lastRefresh_, list_); });
    addMenuAction(QStringLiteral("设计工资明细条格式"),
                  [this] { designDetailSlips(this, ctx_.db, ctx_.folder, lastRefresh_, list_); });
    addMenuAction(QStringLiteral("恢复工资明细条默认样式"),
                  [this] { restoreTemplate(this, ctx_.folder, print::detailSlipsTemplateName()); });
    addMenuAction(QStringLiteral("导出银行代发文件"), [this] { exportBankFile(this, ctx_.db, *list_); });
}

// The period is filled before the focus and the refresh, so the first refresh uses the remembered
// dates; a throw from it is reported by guarded rather than escaping start.
void PayrollWindow::start() {
    boxes_->fillFromRememberedPeriod();
    boxes_->fromBox()->setFocus(Qt::OtherFocusReason);
    guarded(this, [this] { refresh(payroll::Mode::Current); });
}

// Reads the boxes as they are now, which can differ from lastRefresh_ if the clerk changed them
// after the last refresh.
payroll::Filter PayrollWindow::filterFromBoxes(payroll::Mode mode) const {
    payroll::Filter f;
    f.from = boxes_->from();
    f.to = boxes_->to();
    f.workshop = boxes_->workshopName();
    f.employee = boxes_->employee();
    f.mode = mode;
    return f;
}

// payroll::refresh refills list_ in place and returns its totals. mode_ and lastRefresh_ are set
// only after it returns, so a throw leaves the previous view recorded. The floor is read again on
// every refresh for the model.
void PayrollWindow::refresh(payroll::Mode mode) {
    const payroll::Filter f = filterFromBoxes(mode);
    const payroll::Totals t = payroll::refresh(ctx_.db, f, list_.get());
    mode_ = mode;
    lastRefresh_ = f;
    model_->setFloor(minimumWage(ctx_.db));
    reloadGrid();
    showTotals(t);
}

// Returns true only for an administrator who types the right password. Clearing asks through a
// masked input; the paid marks and locks ask through a plain input, where a cancel becomes an
// empty string. guardAdministrator then checks the typed text against the run's operator, with the
// message chosen by `clearing`.
bool PayrollWindow::guard(bool clearing) {
    const QString caption = payroll::msg::passwordCaption();
    if (!isAdministrator(runValues().operatorNumber)) {
        prompter().message(this, gz::msg::noRight());
        return false;
    }
    QString typed;
    if (clearing) {
        typed = prompter().maskedInput(this, caption, payroll::msg::clearPasswordPrompt());
    } else {
        typed = prompter().input(this, caption, payroll::msg::markPasswordPrompt()).value_or(QString());
    }
    const RunValues& run = runValues();
    const Outcome<> ok =
        guardAdministrator(run.operatorNumber, run.operatorPassword, typed,
                           clearing ? payroll::msg::wrongClearPassword() : payroll::msg::wrongMarkPassword());
    if (!ok) {
        prompter().message(this, ok.message(), Prompter::Icon::Warning);
        return false;
    }
    return true;
}

// The marks go on the rows the boxes select in the view mode_, and payroll::markPaid is handed
// list_, so only reloadGrid follows; the count it returns is not shown.
void PayrollWindow::markPaid(bool paid) {
    if (!guard(false)) return;
    if (!prompter().okCancel(this, paid ? payroll::msg::confirmMarkPaid() : payroll::msg::confirmUnmarkPaid(),
                             QStringLiteral("提示！")))
        return;
    if (const Outcome<int> marked = payroll::markPaid(ctx_.db, filterFromBoxes(mode_), paid, list_.get());
        !marked) {
        prompter().message(this, marked.message(), Prompter::Icon::Warning);
        return;
    }
    reloadGrid();
}

// Clears in the Current view whatever view is shown, then records Current as the view; the grid
// reloads from list_ as payroll::clearPeriod left it.
void PayrollWindow::clearPeriod() {
    if (!guard(true)) return;
    if (!prompter().okCancel(this, payroll::msg::confirmClear(), QStringLiteral("提示！"))) return;
    if (const Outcome<int> cleared =
            payroll::clearPeriod(ctx_.db, filterFromBoxes(payroll::Mode::Current), list_.get());
        !cleared) {
        prompter().message(this, cleared.message(), Prompter::Icon::Warning);
        return;
    }
    mode_ = payroll::Mode::Current;
    reloadGrid();
}

// The month check comes before the password, so a period that is not one month is refused without
// asking for it.
void PayrollWindow::lockMonth(bool lock) {
    const auto month = payroll::periodMonth(boxes_->from(), boxes_->to());
    if (!month) {
        prompter().message(this, payroll::msg::oneMonthOnly(), Prompter::Icon::Warning);
        return;
    }
    if (!guard(false)) return;
    if (!prompter().okCancel(this,
                             lock ? payroll::msg::confirmLock(*month) : payroll::msg::confirmUnlock(*month),
                             QStringLiteral("提示！")))
        return;
    // Locking and unlocking change no row of list_, so the grid is not reloaded.
    const Outcome<> done = lock ? payroll::lockMonth(ctx_.db, *month) : payroll::unlockMonth(ctx_.db, *month);
    if (!done) {
        prompter().message(this, done.message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(this, lock ? payroll::msg::lockedDone(*month) : payroll::msg::unlockedDone(*month));
}

// With no floor set (zero or less) there is nothing to be below, so the view is refused instead of
// refreshed.
void PayrollWindow::showBelowFloor() {
    if (minimumWage(ctx_.db) <= 0) {
        prompter().message(this, payroll::msg::noFloor(), Prompter::Icon::Warning);
        return;
    }
    refresh(payroll::Mode::BelowFloor);
}

// Checks the administrator as guard does but asks no password. The rows are read first only to
// build the question; topUpToFloor then works with the same filter, and refresh(mode_) shows the
// result in the view already shown.
void PayrollWindow::topUpToFloor() {
    if (!isAdministrator(runValues().operatorNumber)) {
        prompter().message(this, gz::msg::noRight());
        return;
    }
    const payroll::Filter f = filterFromBoxes(payroll::Mode::Current);
    const Outcome<std::vector<payroll::FloorRow>> rows = payroll::rowsToTopUp(ctx_.db, f);
    if (!rows) {
        prompter().message(this, rows.message(), Prompter::Icon::Warning);
        return;
    }
    if (!prompter().okCancel(this, payroll::floorQuestion(rows.value(), minimumWage(ctx_.db)),
                             QStringLiteral("提示！")))
        return;
    const Outcome<std::vector<payroll::FloorRow>> done = payroll::topUpToFloor(ctx_.db, f);
    if (!done) {
        prompter().message(this, done.message(), Prompter::Icon::Warning);
        return;
    }
    refresh(mode_);
}

// Opens on the current row, or on row 0 when none is current. The window is given list_ itself and
// is held in editor_, so that closeEvent can remove it.
PayrollEditWindow* PayrollWindow::openEditor() {
    if (list_->rowCount() == 0) return nullptr;
    int row = currentRow();
    if (row < 0) row = 0;
    auto* w = new PayrollEditWindow(ctx_.db, this, list_, row);
    editor_ = w;
    openChildWindow(this, w, true);
    centreOver(w, this);
    return w;
}

// Called by the model for a typed cell. It returns false on any failure or throw; a silent failure
// shows no message. The workshop of the last refresh is passed, not the one now in the box.
bool PayrollWindow::saveCell(int row, const QString& field, const QString& text) {
    bool saved = false;
    guarded(this, [&] {
        const Outcome<payroll::Totals> t =
            payroll::saveTypedCell(ctx_.db, *list_, row, field, text, lastRefresh_.workshop);
        if (!t) {
            if (!t.isSilent()) prompter().message(this, t.message(), Prompter::Icon::Warning);
            return;
        }
        showTotals(t.value());
        saved = true;
    });
    return saved;
}

void PayrollWindow::showSaved(int row, const payroll::Totals& totals) {
    model_->rowsChanged(row, row);
    showTotals(totals);
}

// Keeps the totals for totals() and writes the seven boxes in order: the count with no decimals,
// the money with two.
void PayrollWindow::showTotals(const payroll::Totals& t) {
    totals_ = t;
    const double values[] = {t.count,       t.pieceWages, t.shiftWages, t.pointWages,
                             t.overtimePay, t.grossPay,   t.netPay};
    QStringList texts;
    for (int i = 0; i < 7; ++i)
        texts << payroll::totalText(values[i], i == 0 ? 0 : 2);
    showTotalTexts(texts);
}

// Keeps the cursor's row and column across the reload, with the row clamped to the new range. With
// 10 rows and row 12 current before, row 9 is selected; with no current row (-1), row 0 is
// selected; an empty list selects nothing.
void PayrollWindow::reloadGrid() {
    const int row = currentRow();
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
    model_->reload();
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(qBound(0, row, model_->rowCount() - 1), column));
}

int PayrollWindow::currentRow() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void PayrollWindow::setCurrentRow(int row) {
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : 0;
    grid_->setCurrentIndex(model_->index(row, column));
}

// editor_ is a QPointer, so the test is false if the edit window is already gone; otherwise
// deleteLater removes it together with this window.
void PayrollWindow::closeEvent(QCloseEvent* e) {
    if (editor_) editor_->deleteLater();
    QWidget::closeEvent(e);
}

} // namespace gz::ui
