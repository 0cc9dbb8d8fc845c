// 工资表 and 修改工资表: opening from the main window, the period and 上月, the views after marks and
// clearing, the guards, the edit window's keys and save, typing down a column of the grid, the
// prints of the shown rows, and design and restore of the sheets.

#include "PayrollFixture.h"
#include "core/payroll/BankFile.h"
#include "ui/common/DatasetModel.h"
#include "ui/master/MasterListWindow.h"

#include "core/data/Password.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"
#include "core/payroll/WageFloor.h"
#include "ui/app/LoginWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/Navigation.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/payroll/FilterBoxes.h"
#include "ui/payroll/PayrollEditWindow.h"
#include "ui/payroll/PayrollGrid.h"
#include "ui/payroll/PayrollWindow.h"
#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace gz;
using namespace gz::ui;
using test::enter;
using test::PayrollFixture;

namespace {

// Shows the window, calls start(), then activates it, in that order. The callers read the period
// boxes and the list as soon as this returns, so start() must already have filled them. If the
// window never becomes active, only a warning is logged, and a later key-driven step fails instead
// of this helper. The window has no parent; cleanup() closes it.
PayrollWindow* openPayroll(PayrollFixture& f) {
    auto* w = new PayrollWindow(f.ctx);
    w->show();
    w->start();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w)) qWarning("window not active");
    return w;
}

// Reads the employee numbers (column gh) of the rows the list shows now, from top to bottom. The
// order follows the department order, so 0004 comes before 0002 even though its number is higher.
QStringList shownNumbers(PayrollWindow* w) {
    return test::columnTexts(w->list(), "gh");
}

// A dialog hook that keeps the texts of a previewed report in `printed` and closes every dialog.
std::function<int(QDialog*)> recordPreview(QStringList& printed) {
    // The lambda holds `printed` by reference, so the list must outlive the UiFixture that keeps
    // this hook. Both users declare the list before the fixture for that reason. Any dialog that
    // is not a preview leaves `printed` unchanged.
    return [&printed](QDialog* d) {
        // Each preview replaces the whole list, so after several prints it holds only the texts of
        // the last report.
        if (auto* p = qobject_cast<PreviewWindow*>(d)) printed = test::reportTexts(p->report());
        // Every dialog is rejected and reported as Rejected, so no exec() waits for a click.
        d->reject();
        return int(QDialog::Rejected);
    };
}

// Returns the widget that has focus anywhere in the application. It can be in another top-level
// window, such as the edit window, and not only in the payroll window.
QWidget* focused() {
    return QApplication::focusWidget();
}

} // namespace

// Each private slot is a Qt Test function, and a slot ending in _data supplies the rows of the
// function with the same name. cleanup() runs after every function, so no window or dialog carries
// over from one function to the next. Most functions build a fresh PayrollFixture and open the
// window on it. The fixture's period is March 2025, and its March rows are, in department order,
// 0001, 0004 and 0002, with 0003 as an employee who has left. It also holds a February row for
// 0001, which makes five gzb rows in all.
class TestPayrollWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { test::closeAll(); }

    // ---- opening ----------------------------------------------------------------------------

    void commandsOpenTheWindows_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("工资报表输出") << "payroll"
                                      << "工资表";
        QTest::newRow("计件工资汇总") << "pieceSummary"
                                      << "计件工资汇总表";
        QTest::newRow("计分工资汇总") << "pointsSummary"
                                      << "计分工资汇总表";
        QTest::newRow("计时工资汇总") << "timeSummary"
                                      << "计时工资汇总表";
    }
    void commandsOpenTheWindows() {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        PayrollFixture f;
        // The config change goes through the fixture's own connection, which is then closed. After
        // that, the main window is built on the same folder, with 2025-03-15 as today.
        f.db().exec(QStringLiteral("UPDATE config SET flashbj = 0, startbj = 1"));
        f.home.closeDb();
        // The dialog hook of this fixture logs in as the administrator, so startUp() gets past the
        // login and the commands are enabled.
        test::UiFixture ui(test::loginAsAdministrator);
        MainWindow w(f.home.folder(), QDate(2025, 3, 15));
        w.show();
        w.startUp();
        QVERIFY(w.commandEnabled(command));
        // The menu item, and for the payroll the tool button 工资报表 too, run the same command.
        const QList<QAction*> actions = w.commandActions(command);
        // The payroll command has two actions, the menu item and the tool button, while each
        // summary has one. The loop below triggers every action and runs the same checks on each.
        QCOMPARE(actions.size(), command == QLatin1String("payroll") ? 2 : 1);
        for (QAction* a : actions) {
            a->trigger();
            QWidget* win = nullptr;
            // The opened window is found by its visible title, not by its type, because the three
            // summaries are separate windows. The title is the caption from the data row.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == caption) win = t;
            QVERIFY2(win, qPrintable(caption));
            // While a report window is open, the main window stays disabled. It is enabled again
            // only after that window has been destroyed.
            QVERIFY(!w.isEnabled());
            // One window of a kind: the command again brings the open one forward.
            w.runCommand(command);
            int open = 0;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == caption) ++open;
            QCOMPARE(open, 1);
            // The window opened on the remembered period and refreshed.
            auto* boxes = win->findChild<PeriodDateBox*>();
            QVERIFY(boxes);
            // The window opens on the period remembered in dateconfig, whose start is 2025-03-01
            // in this fixture.
            QCOMPARE(boxes->text(), QStringLiteral("2025-03-01"));
            // The QPointer turns null only when the widget is deleted. So QTRY_VERIFY waits for
            // the deletion that close() leads to, not merely for the window to be hidden.
            QPointer<QWidget> gone(win);
            win->close();
            QTRY_VERIFY(!gone);
            QVERIFY(w.isEnabled());
        }
        // Only the payroll window has a navigation picture, so the summaries stop here.
        if (command != QLatin1String("payroll")) return;
        // The navigation picture ☆工资单 of the 工资统计报表 group opens it as well.
        w.selectGroup(1);
        // The picture is taken by position: index 3 of group 1. It is highlighted before the
        // click, as it would be under the mouse.
        HoverPicture* p = w.groupPictures(1)[3];
        p->setHighlighted(true);
        QTest::mouseClick(p, Qt::LeftButton);
        PayrollWindow* win = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* pw = qobject_cast<PayrollWindow*>(t); pw && pw->isVisible()) win = pw;
        QVERIFY(win);
        // Opened this way, the window lists the same three current employees in department order
        // as it does from the menu.
        QCOMPARE(shownNumbers(win), QStringList({"0001", "0004", "0002"}));
        win->close();
    }

    void layoutAndGrid() {
        PayrollFixture f;
        {
            // As laid out; shown on a screen smaller than that, it is made to fit (WindowRules.h).
            PayrollWindow unshown(f.ctx);
            // The size is checked on a window that is never shown, because showing it on a small
            // screen can shrink it.
            QCOMPARE(unshown.size(), QSize(1018, 697));
        }
        PayrollWindow* w = openPayroll(f);
        QCOMPARE(w->windowTitle(), QStringLiteral("工资表"));
        // Each named button must exist. The button's text is passed as the failure message, so a
        // missing one is named.
        for (const char* b : {"刷新", "工资条", "修改工资条", "打印总表", "打印计时表", "打印计分表", "返回"})
            QVERIFY2(w->button(QString::fromUtf8(b)), b);
        QStringList menu;
        for (QAction* a : w->gridMenu()->actions())
            menu << a->text();
        // These are the grid's context-menu entries in order. The empty text is the separator
        // between the minimum-wage entries and the wage-slip entries.
        QCOMPARE(menu, QStringList({"设计总工资表格式",
                                    "设计计时工资表格式",
                                    "设计计分工资表格式",
                                    "恢复总工资表默认样式",
                                    "恢复计时工资表默认样式",
                                    "恢复计分工资表默认样式",
                                    "显示全部职工工资(含离厂)",
                                    "将显示工资加上已发标记",
                                    "将显示工资去掉已发标记",
                                    "显示已发工资",
                                    "显示未发工资",
                                    "清除当前工资",
                                    "锁定本月工资",
                                    "解除锁定",
                                    "低于最低工资",
                                    "补足最低工资",
                                    "",
                                    "打印工资明细条",
                                    "设计工资明细条格式",
                                    "恢复工资明细条默认样式",
                                    "导出银行代发文件"}));
        QAbstractItemModel* m = w->grid()->model();
        // There are 28 columns, with the paid mark 发 first and the remark 备注 last.
        QCOMPARE(m->columnCount(), 28);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("发"));
        QCOMPARE(m->headerData(27, Qt::Horizontal).toString(), QStringLiteral("备注"));
        // Widths as given for digits 6 pixels wide, in proportion to the font shown.
        const double scale = w->grid()->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) / 60.0;
        QCOMPARE(w->grid()->columnWidth(3), qRound(67 * std::max(1.0, scale)));
        // Column 1 must be wide enough for a four-digit year in the font actually shown.
        QVERIFY(w->grid()->columnWidth(1) >=
                w->grid()->fontMetrics().horizontalAdvance(QStringLiteral("2025")));
        // Gross and net pay in red, under red titles; the paid mark as a check box.
        const int yfgz = w->model()->columnOf(QStringLiteral("yfgz"));
        QCOMPARE(m->headerData(yfgz, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(m->index(0, yfgz).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        // The paid mark is shown as a check box through CheckStateRole. No fixture row is paid
        // yet, so row 0 is unchecked.
        QCOMPARE(m->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Amounts in the amount format; 李四 of 包装部 comes after 一车间 (ordered by department).
        QCOMPARE(m->index(2, w->model()->columnOf(QStringLiteral("spellje"))).data().toString(),
                 QStringLiteral("600.00"));
        // The totals of the current view (王五 has left).
        QCOMPARE(w->totalBox(QStringLiteral("合计人数"))->text(), QStringLiteral("3"));
        // The totals cover only the three current rows. Gross pay equals net pay, 4971.25, because
        // the fixture's rows have no deductions. The points total is 0.00, since no row has points
        // pay.
        QCOMPARE(w->totalBox(QStringLiteral("计件合计"))->text(), QStringLiteral("2171.25"));
        QCOMPARE(w->totalBox(QStringLiteral("应发合计"))->text(), QStringLiteral("4971.25"));
        QCOMPARE(w->totalBox(QStringLiteral("实发合计"))->text(), QStringLiteral("4971.25"));
        QCOMPARE(w->totalBox(QStringLiteral("计分合计"))->text(), QStringLiteral("0.00"));
        // Saves a picture of the laid-out window under the name given.
        test::screenshot(w, QStringLiteral("payroll_window"));
    }

    // ---- the period ---------------------------------------------------------------------------

    void periodAndPreviousMonthRoundTrip() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        FilterBoxes& b = w->boxes();
        // The period comes from dateconfig: March 1 to 31. Focus starts in the from box.
        QCOMPARE(b.fromBox()->text(), QStringLiteral("2025-03-01"));
        QCOMPARE(b.toBox()->text(), QStringLiteral("2025-03-31"));
        QCOMPARE(focused(), b.fromBox());
        // 上月 (today 2025-03-15: February) fills the boxes only.
        QTest::mouseClick(b.lastMonthButton(), Qt::LeftButton);
        QCOMPARE(b.fromBox()->text(), QStringLiteral("2025-02-01"));
        QCOMPARE(b.toBox()->text(), QStringLiteral("2025-02-28"));
        QCOMPARE(shownNumbers(w).size(), 3);
        QCOMPARE(f.text(QStringLiteral("SELECT ksdate FROM dateconfig")), QStringLiteral("2025-03-01"));
        // The refresh both lists February, where only 0001 has a row, and writes the new period
        // back to dateconfig.
        QTest::mouseClick(w->button(QStringLiteral("刷新")), Qt::LeftButton);
        QCOMPARE(shownNumbers(w), QStringList({"0001"}));
        QCOMPARE(f.text(QStringLiteral("SELECT ksdate || ' ' || jsdate FROM dateconfig")),
                 QStringLiteral("2025-02-01 2025-02-28"));
        w->close();
        // The next window opens on February.
        w = openPayroll(f);
        QCOMPARE(w->boxes().fromBox()->text(), QStringLiteral("2025-02-01"));
        QCOMPARE(w->boxes().toBox()->text(), QStringLiteral("2025-02-28"));
        QCOMPARE(shownNumbers(w), QStringList({"0001"}));
    }

    void nothingRememberedOpensOnThePreviousMonth() {
        PayrollFixture f;
        // With no remembered period, the window falls back on the month before today, February. It
        // reports no error and saves one dateconfig row back.
        f.db().exec(QStringLiteral("DELETE FROM dateconfig"));
        PayrollWindow* w = openPayroll(f);
        QCOMPARE(w->boxes().fromBox()->text(), QStringLiteral("2025-02-01"));
        QCOMPARE(shownNumbers(w), QStringList({"0001"}));
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM dateconfig")), 1);
    }

    void twoDigitYearBoxesAreCut() {
        PayrollFixture f;
        // appDateFormat() is global, so it is set back to four-digit years at the end; the
        // functions that follow would otherwise see yy-mm-dd. The box shows 25-03-01, yet all
        // three March rows are listed, so the cut year is still read as 2025.
        appDateFormat() = DateFormat(QStringLiteral("yy-mm-dd"), QStringLiteral("-"));
        PayrollWindow* w = openPayroll(f);
        QCOMPARE(w->boxes().fromBox()->text(), QStringLiteral("25-03-01"));
        QCOMPARE(shownNumbers(w).size(), 3);
        appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
    }

    void invalidDateStopsTheRefresh() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        // February has no 30th. The refresh reports exactly one conversion error, keeps the saved
        // end date 2025-03-31, and leaves the previous three rows listed.
        w->boxes().toBox()->setText(QStringLiteral("2025-02-30"));
        QTest::mouseClick(w->button(QStringLiteral("刷新")), Qt::LeftButton);
        QCOMPARE(f.ui.errors.size(), 1);
        QCOMPARE(f.ui.errors[0].kind, ErrorKind::Conversion);
        QCOMPARE(f.text(QStringLiteral("SELECT jsdate FROM dateconfig")), QStringLiteral("2025-03-31"));
        QCOMPARE(shownNumbers(w).size(), 3);
    }

    void datePicker() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        // The prompter's queued answer is the date the picker returns. The picker is opened as a
        // date prompt seeded with the box's current text.
        f.ui.prompter.answer(QStringLiteral("2025-01-10"));
        QTest::mouseDClick(w->boxes().toBox(), Qt::LeftButton);
        QCOMPARE(f.ui.prompter.shown().last().kind, QStringLiteral("date"));
        QCOMPARE(f.ui.prompter.shown().last().text, QStringLiteral("2025-03-31"));
        QCOMPARE(w->boxes().toBox()->text(), QStringLiteral("2025-01-10"));
        QCOMPARE(w->boxes().toBox()->toolTip(), QStringLiteral("双击选取日期"));
    }

    // ---- keys and filters ----------------------------------------------------------------------

    void enterAndArrowsMoveAlongTheBoxes() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        FilterBoxes& b = w->boxes();
        // Pressing Enter in each control moves focus to the next one in this chain, ending on 刷新.
        // A known workshop number (0001) is filled in first, so leaving the number box does not
        // stop on the not-found message.
        const QList<QWidget*> chain = {b.fromBox(),           b.toBox(),
                                       b.workshopNumberBox(), b.workshopNameBox(),
                                       b.employeeBox(),       w->button(QStringLiteral("刷新"))};
        b.fromBox()->setFocus();
        b.workshopNumberBox()->setText(QStringLiteral("0001"));
        for (int i = 0; i + 1 < chain.size(); ++i) {
            QCOMPARE(focused(), chain[i]);
            enter(chain[i]);
        }
        QCOMPARE(focused(), chain.last());
        // Up and Down move to the previous and next control.
        b.workshopNameBox()->setFocus();
        // Up and Down step backwards and forwards along the same chain of boxes.
        QTest::keyClick(b.workshopNameBox(), Qt::Key_Up);
        QCOMPARE(focused(), b.workshopNumberBox());
        QTest::keyClick(b.workshopNumberBox(), Qt::Key_Down);
        QCOMPARE(focused(), b.workshopNameBox());
    }

    void workshopNumberLookup() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        FilterBoxes& b = w->boxes();
        b.workshopNumberBox()->setFocus();
        // Pressing Enter in the number box looks up the name (0002 gives 包装部). The refresh then
        // lists only that department and stores its name in gzbtotal.
        b.workshopNumberBox()->setText(QStringLiteral("0002"));
        enter(b.workshopNumberBox());
        QCOMPARE(b.workshopNameBox()->text(), QStringLiteral("包装部"));
        QTest::mouseClick(w->button(QStringLiteral("刷新")), Qt::LeftButton);
        QCOMPARE(shownNumbers(w), QStringList({"0002"}));
        QCOMPARE(w->totalBox(QStringLiteral("合计人数"))->text(), QStringLiteral("1"));
        QCOMPARE(f.text(QStringLiteral("SELECT branchname FROM gzbtotal")), QStringLiteral("包装部"));
        // An unknown number is answered, selected and keeps the focus.
        b.workshopNumberBox()->setFocus();
        // For an unknown number, a message is shown, the text is selected and the focus stays put.
        // The name box keeps the name from the last successful lookup.
        b.workshopNumberBox()->setText(QStringLiteral("99"));
        enter(b.workshopNumberBox());
        QVERIFY(f.ui.prompter.sawText(QStringLiteral("查无此车间号！")));
        QTRY_COMPARE(focused(), b.workshopNumberBox());
        // The selection and the focus are set back after the message, possibly in a later event,
        // so the checks use QTRY.
        QTRY_COMPARE(b.workshopNumberBox()->selectedText(), QStringLiteral("99"));
        QCOMPARE(b.workshopNameBox()->text(), QStringLiteral("包装部"));
        // An emptied box may be left: no workshop number, and the name box is the filter.
        f.ui.prompter.clear();
        // When both boxes are empty, Enter passes with no message, and focus goes on to the name
        // box.
        b.workshopNumberBox()->clear();
        b.workshopNameBox()->clear();
        enter(b.workshopNumberBox());
        QVERIFY(f.ui.prompter.shown().isEmpty());
        QCOMPARE(focused(), b.workshopNameBox());
    }

    void employeeNumberPadded_data() {
        // Each row gives the text typed, the text shown after Enter, and the number of rows the
        // refresh lists. A number is left-padded with zeros to four digits ("7" becomes "0007"),
        // or cut to its last four ("12345" becomes "2345"). An emptied box shows "0000", which
        // filters nothing, so all three rows are listed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<int>("rows");
        QTest::newRow("7") << "7"
                           << "0007" << 0;
        QTest::newRow("4") << "4"
                           << "0004" << 1;
        QTest::newRow("12345") << "12345"
                               << "2345" << 0;
        QTest::newRow("emptied means all") << ""
                                           << "0000" << 3;
    }
    void employeeNumberPadded() {
        QFETCH(QString, typed);
        QFETCH(QString, padded);
        QFETCH(int, rows);
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        QLineEdit* box = w->boxes().employeeBox();
        box->setFocus();
        box->setText(typed);
        enter(box);
        QCOMPARE(box->text(), padded);
        // Space on the focused 刷新 button presses it, as the keyboard would.
        QTest::keyClick(w->button(QStringLiteral("刷新")), Qt::Key_Space);
        QCOMPARE(shownNumbers(w).size(), rows);
    }

    void pickersFillTheBoxes() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        FilterBoxes& b = w->boxes();
        // Double-clicking the number box opens the department list in PayrollFilter mode. The
        // payroll window stays disabled until a choice is made.
        QTest::mouseDClick(b.workshopNumberBox(), Qt::LeftButton);
        MasterListWindow* list = openListOf(PickerList::Departments);
        QVERIFY(list);
        QCOMPARE(list->mode(), PickerMode::PayrollFilter);
        QVERIFY(!w->isEnabled());
        // The row is located by its id, not its position, so the list's sort order does not
        // matter.
        const int row = list->list().rows().locate(QStringLiteral("id"), QStringLiteral("0003"));
        list->setCurrentRow(row);
        list->choose();
        // Choosing closes the list and fills both workshop boxes. The window may be enabled again
        // only after further events, hence QTRY.
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(b.workshopNumberBox()->text(), QStringLiteral("0003"));
        QCOMPARE(b.workshopNameBox()->text(), QStringLiteral("绣花车间"));
        QTest::mouseDClick(b.employeeBox(), Qt::LeftButton);
        // Double-clicking the employee box opens the employee list in the same mode; choosing
        // fills the employee box alone.
        list = openListOf(PickerList::Employees);
        QVERIFY(list);
        QCOMPARE(list->mode(), PickerMode::PayrollFilter);
        list->setCurrentRow(list->list().rows().locate(QStringLiteral("id"), QStringLiteral("0002")));
        list->choose();
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(b.employeeBox()->text(), QStringLiteral("0002"));
    }

    // ---- views, marks and clearing -------------------------------------------------------------

    void viewsAfterMarksAndClearing() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        QCOMPARE(shownNumbers(w), QStringList({"0001", "0004", "0002"}));
        // This view adds 0003, who has left, at the end, and the head count becomes 4.
        w->menuAction(QStringLiteral("显示全部职工工资(含离厂)"))->trigger();
        QCOMPARE(shownNumbers(w), QStringList({"0001", "0004", "0002", "0003"}));
        QCOMPARE(w->totalBox(QStringLiteral("合计人数"))->text(), QStringLiteral("4"));
        // The row of the employee who left is drawn red.
        const int col = w->model()->columnOf(QStringLiteral("xm"));
        // The departed employee's row has a red foreground. Current employees' rows have no
        // foreground value at all.
        QCOMPARE(w->model()->index(3, col).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!w->model()->index(0, col).data(Qt::ForegroundRole).isValid());

        // Marked paid: every row of the period, the one who left included; the view stays.
        f.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        w->menuAction(QStringLiteral("将显示工资加上已发标记"))->trigger();
        const auto& shown = f.ui.prompter.shown();
        // Prompt texts are compared character for character, trailing spaces included. Marking
        // asks with a plain input prompt, while clearing below asks with a masked one whose text
        // has one more trailing space.
        QCOMPARE(shown[0].kind, QStringLiteral("input"));
        QCOMPARE(shown[0].caption, QStringLiteral("提示信息"));
        QCOMPARE(shown[0].text, QStringLiteral("为防止误操作,请输入操作员密码:         "));
        QCOMPARE(shown[1].text, QStringLiteral("确实要对这些工资加上已发标记?"));
        QCOMPARE(shown[1].caption, QStringLiteral("提示！"));
        // Marking reaches all four March rows, including 0003, who appears only in this view.
        // 0001's February row stays unpaid, the view stays as it is, and the departed row turns
        // from red to blue.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE payoff = 1")), 4);
        QCOMPARE(f.payroll("0001", "payoff", "2"), 0.0);
        QCOMPARE(shownNumbers(w).size(), 4);
        QCOMPARE(w->model()->index(3, col).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
        QCOMPARE(w->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The totals are not recomputed by marking.
        QCOMPARE(w->totalBox(QStringLiteral("合计人数"))->text(), QStringLiteral("4"));

        // The unpaid view is now empty, and its totals are recomputed to zero.
        w->menuAction(QStringLiteral("显示未发工资"))->trigger();
        QVERIFY(shownNumbers(w).isEmpty());
        QCOMPARE(w->totalBox(QStringLiteral("合计人数"))->text(), QStringLiteral("0"));
        QCOMPARE(w->totalBox(QStringLiteral("实发合计"))->text(), QStringLiteral("0.00"));
        // The paid view leaves out 0003, who has left, so it lists three rows even though four are
        // marked.
        w->menuAction(QStringLiteral("显示已发工资"))->trigger();
        QCOMPARE(shownNumbers(w), QStringList({"0001", "0004", "0002"}));

        // Unmarked again for 赵六 alone (the employee filter narrows the mark too).
        w->boxes().employeeBox()->setText(QStringLiteral("0004"));
        f.ui.prompter.answer({QStringLiteral(" 813 "), QStringLiteral("ok")});
        w->menuAction(QStringLiteral("将显示工资去掉已发标记"))->trigger();
        QVERIFY(f.ui.prompter.sawText(QStringLiteral("确实要对这些工资去掉已发标记?")));
        QCOMPARE(f.payroll("0004", "payoff"), 0.0);
        QCOMPARE(f.payroll("0001", "payoff"), 1.0);
        // After unmarking, the window shows the paid view narrowed to 0004, which is now empty.
        QCOMPARE(shownNumbers(w), QStringList()); // the paid view of 赵六
        w->boxes().employeeBox()->clear();
        // With the box cleared, the unpaid view finds only 0004.
        w->menuAction(QStringLiteral("显示未发工资"))->trigger();
        QCOMPARE(shownNumbers(w), QStringList({"0004"}));

        // Clearing: masked password, question, then the rows of those who have not left.
        f.ui.prompter.clear();
        f.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        // The clear command asks for the password in a masked prompt, then asks the question.
        w->menuAction(QStringLiteral("清除当前工资"))->trigger();
        QCOMPARE(f.ui.prompter.shown()[0].kind, QStringLiteral("masked"));
        QCOMPARE(f.ui.prompter.shown()[0].text, QStringLiteral("为防止误操作,请输入操作员密码:          "));
        QCOMPARE(f.ui.prompter.shown()[1].text, QStringLiteral("确实要清除工资数据吗?"));
        // Clearing deletes the March rows of the current employees: 0001, 0004 and 0002. 0003's
        // March row and 0001's February row remain, so five rows become two.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE yf = '3'")), 1);
        QCOMPARE(f.text(QStringLiteral("SELECT gh FROM gzb WHERE yf = '3'")), QStringLiteral("0003"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE yf = '2'")), 1);
        QVERIFY(shownNumbers(w).isEmpty());
        w->menuAction(QStringLiteral("显示全部职工工资(含离厂)"))->trigger();
        QCOMPARE(shownNumbers(w), QStringList({"0003"}));
    }

    void guardsRefuse_data() {
        // Each row gives the operator set before opening, the menu command, the prompter answers
        // in order, and the expected last message. "<cancel>" cancels the password prompt itself.
        // An empty message means the last prompt was the okCancel question that was declined.
        QTest::addColumn<QString>("operatorNumber");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("message");
        QTest::newRow("mark, not the administrator")
            << "001"
            << "将显示工资加上已发标记" << QStringList() << "该用户无权使用此功能！";
        QTest::newRow("mark, wrong password")
            << "813"
            << "将显示工资加上已发标记" << QStringList({"812"}) << "输入操作号错误,请重新操作！";
        QTest::newRow("mark, prompt cancelled")
            << "813"
            << "将显示工资去掉已发标记" << QStringList({"<cancel>"}) << "输入操作号错误,请重新操作！";
        QTest::newRow("mark, question cancelled")
            << "813"
            << "将显示工资加上已发标记" << QStringList({"813", "cancel"}) << "";
        QTest::newRow("clear, not the administrator")
            << "002"
            << "清除当前工资" << QStringList() << "该用户无权使用此功能！";
        QTest::newRow("clear, wrong password")
            << "813"
            << "清除当前工资" << QStringList({"8130"}) << "输入操作员密码错误,请重新操作！";
        QTest::newRow("clear, question cancelled") << "813"
                                                   << "清除当前工资" << QStringList({"813", "no"}) << "";
        QTest::newRow("lock, not the administrator")
            << "001"
            << "锁定本月工资" << QStringList() << "该用户无权使用此功能！";
        QTest::newRow("lock, wrong password")
            << "813"
            << "锁定本月工资" << QStringList({"812"}) << "输入操作号错误,请重新操作！";
        QTest::newRow("lock, question cancelled") << "813"
                                                  << "锁定本月工资" << QStringList({"813", "cancel"}) << "";
        QTest::newRow("unlock, wrong password")
            << "813"
            << "解除锁定" << QStringList({"<cancel>"}) << "输入操作号错误,请重新操作！";
        QTest::newRow("top-up, not the administrator")
            << "001"
            << "补足最低工资" << QStringList() << "该用户无权使用此功能！";
    }
    void guardsRefuse() {
        QFETCH(QString, operatorNumber);
        QFETCH(QString, command);
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        PayrollFixture f;
        // runValues() is global and must be set before the window opens. An operator other than
        // 813 is refused before any password prompt, since those rows answer nothing.
        runValues().operatorNumber = operatorNumber;
        PayrollWindow* w = openPayroll(f);
        f.ui.prompter.answer(answers);
        w->menuAction(command)->trigger();
        // The wording of the refusal differs by command: clearing asks for 操作员密码, while marking,
        // locking and unlocking say 操作号.
        if (!message.isEmpty()) {
            QCOMPARE(f.ui.prompter.shown().last().kind, QStringLiteral("message"));
            QCOMPARE(f.ui.prompter.shown().last().text, message);
        } else {
            QCOMPARE(f.ui.prompter.shown().last().kind, QStringLiteral("okCancel"));
        }
        // After any refusal, nothing has changed: there are no paid marks, all five rows remain,
        // no month is locked, and every appje value is zero.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE payoff = 1")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb")), 5);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM paylock")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE appje <> 0")), 0);
    }

    // ---- closing a month: the lock and the legal floor ------------------------------------------

    void lockedMonthRefusesTheWindowsChanges() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        // Locking shows three prompts in turn: the password, a question naming March 2025, and a
        // done message.
        f.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        w->menuAction(QStringLiteral("锁定本月工资"))->trigger();
        const auto& shown = f.ui.prompter.shown();
        QCOMPARE(shown[0].kind, QStringLiteral("input"));
        QCOMPARE(shown[0].text, QStringLiteral("为防止误操作,请输入操作员密码:         "));
        QCOMPARE(shown[1].text, payroll::msg::confirmLock({2025, 3}));
        QCOMPARE(shown[2].text, payroll::msg::lockedDone({2025, 3}));
        // The lock is one paylock row per year and month, stored as text.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM paylock WHERE nf = '2025' AND yf = '3'")), 1);

        // A typed cell and the paid marks are refused naming the month; nothing changes.
        const QString locked = payroll::msg::monthLocked({2025, 3});
        // saveCell returns false for a locked month and shows the message naming that month;
        // nothing is written.
        QVERIFY(!w->saveCell(0, QStringLiteral("water"), QStringLiteral("5")));
        QCOMPARE(f.ui.prompter.shown().last().text, locked);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE water <> 0")), 0);
        f.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        // Marking paid is refused the same way, after the password and the question have been
        // answered.
        w->menuAction(QStringLiteral("将显示工资加上已发标记"))->trigger();
        QCOMPARE(f.ui.prompter.shown().last().text, locked);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE payoff = 1")), 0);
        // The refresh still lists the month.
        w->refresh(payroll::Mode::Current);
        QCOMPARE(shownNumbers(w), QStringList({"0001", "0004", "0002"}));

        // Unlocked, the cell is saved.
        f.ui.prompter.answer({QStringLiteral("813"), QStringLiteral("ok")});
        // Unlocking follows the same password-and-question sequence and removes the paylock row,
        // after which the same cell is saved.
        w->menuAction(QStringLiteral("解除锁定"))->trigger();
        QCOMPARE(f.ui.prompter.shown().last().text, payroll::msg::unlockedDone({2025, 3}));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM paylock")), 0);
        QVERIFY(w->saveCell(0, QStringLiteral("water"), QStringLiteral("5")));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE water = 5")), 1);

        // A period of more than one month names no month to lock.
        w->boxes().toBox()->setText(QStringLiteral("2025-04-30"));
        f.ui.prompter.clear();
        w->menuAction(QStringLiteral("锁定本月工资"))->trigger();
        QCOMPARE(f.ui.prompter.shown().size(), 1);
        QCOMPARE(f.ui.prompter.shown().last().text, payroll::msg::oneMonthOnly());
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM paylock")), 0);
    }

    void rowsBelowTheFloorShownAndToppedUp() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        // Without a floor the filter says so.
        w->menuAction(QStringLiteral("低于最低工资"))->trigger();
        QCOMPARE(f.ui.prompter.shown().last().text, payroll::msg::noFloor());
        // The floor of 1500 is saved directly to the database, and a refresh is needed for the
        // rows to be coloured against it.
        QVERIFY(saveMinimumWage(f.db(), QStringLiteral("1500")));
        w->refresh(payroll::Mode::Current);
        // 赵六 (0004) has 1320.75: below 1500, on the floor's colour; 张三 and 李四 above it.
        const int col = w->model()->columnOf(QStringLiteral("xm"));
        QCOMPARE(shownNumbers(w), QStringList({"0001", "0004", "0002"}));
        QVERIFY(!w->model()->index(0, col).data(Qt::BackgroundRole).isValid());
        QVERIFY(w->model()->index(1, col).data(Qt::BackgroundRole).isValid());
        QVERIFY(!w->model()->index(2, col).data(Qt::BackgroundRole).isValid());
        // The filter then lists only the rows below the floor.
        w->menuAction(QStringLiteral("低于最低工资"))->trigger();
        QCOMPARE(shownNumbers(w), QStringList({"0004"}));

        // One queued answer is enough: the OK to the question that lists the rows below the floor.
        f.ui.prompter.answer({QStringLiteral("ok")});
        w->menuAction(QStringLiteral("补足最低工资"))->trigger();
        // The question is built from the one row below the floor: its key (number, year, month),
        // its name, its net pay of 1320.75, and the gap 1500 − 1320.75 = 179.25.
        QVERIFY(f.ui.prompter.sawText(
            payroll::floorQuestion({{{QStringLiteral("0004"), QStringLiteral("2025"), QStringLiteral("3")},
                                     QStringLiteral("赵六"),
                                     1320.75,
                                     0,
                                     179.25}},
                                   1500)));
        // The gap is written into 0004's appje and no other row's. 0004 then reaches the floor, so
        // the filtered list is empty.
        QCOMPARE(f.payroll("0004", "appje"), 179.25);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM gzb WHERE appje <> 0")), 1);
        QVERIFY(shownNumbers(w).isEmpty()); // nobody below the floor any more
    }

    // ---- the edit window -----------------------------------------------------------------------

    void editWindowSavesThatRowAndTheTotals() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        QCOMPARE(w->currentRow(), 0);
        w->setCurrentRow(0); // 张三: base 1200, piece 850.50
        // Joins gross pay, net pay and bonus into one string, so the rows of other employees can
        // be compared before and after the save.
        const auto before = [&f](const char* gh) {
            return f.db()
                .scalar(
                    QStringLiteral("SELECT yfgz || '/' || sfgz || '/' || allbonus FROM gzb WHERE gh = :p1"),
                    {QString::fromLatin1(gh)})
                .toString();
        };
        const QString lisi = before("0002"), zhaoliu = before("0004");
        // The button opens the editor on the current row. The editor may be a child of the payroll
        // window or a top-level window, so both places are searched.
        QTest::mouseClick(w->button(QStringLiteral("修改工资条")), Qt::LeftButton);
        auto* e = w->findChild<PayrollEditWindow*>();
        if (!e)
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* pe = qobject_cast<PayrollEditWindow*>(t)) e = pe;
        QVERIFY(e);
        QCOMPARE(e->windowTitle(), QStringLiteral("修改工资表"));
        QVERIFY(!w->isEnabled());
        // The editor stays on top of other windows, and the payroll window is disabled until it
        // closes.
        QVERIFY(e->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(e->box(QStringLiteral("xm"))->text(), QStringLiteral("张三"));
        QCOMPARE(e->box(QStringLiteral("etdate"))->text(), QStringLiteral("2025-03-05"));
        QCOMPARE(e->box(QStringLiteral("jge"))->text(), QStringLiteral("850.50"));
        // Base pay is shown but cannot be typed into; the bonus can. Loan's caption and gross pay
        // are red, and piece pay is blue.
        QVERIFY(e->box(QStringLiteral("basegz"))->isReadOnly());
        QVERIFY(!e->box(QStringLiteral("allbonus"))->isReadOnly());
        QCOMPARE(e->caption(QStringLiteral("loan"))->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(e->box(QStringLiteral("yfgz"))->palette().color(QPalette::Text), QColor(Qt::red));
        QCOMPARE(e->box(QStringLiteral("jge"))->palette().color(QPalette::Text), QColor(Qt::blue));
        QTRY_COMPARE(focused(), e->box(QStringLiteral("allbonus")));

        // 全勤奖 100: the gross pay follows when the box is left with Enter.
        QLineEdit* bonus = e->box(QStringLiteral("allbonus"));
        bonus->selectAll();
        // The box refuses the x, so typing "1x00" leaves 100.
        test::type(bonus, QStringLiteral("1x00")); // the x is dropped
        enter(bonus);
        QCOMPARE(focused(), e->box(QStringLiteral("allowance")));
        QCOMPARE(bonus->text(), QStringLiteral("100"));
        // Leaving the box with Enter recomputes gross pay: 1200 + 850.50 + 100 = 2150.50. Focus
        // then moves to the next typed box.
        QCOMPARE(e->box(QStringLiteral("yfgz"))->text(), QStringLiteral("2150.50"));
        // 迟到扣款 is shown, not typed: the net pay leaves it out, as the refresh does. 押金 -20:
        QVERIFY(e->box(QStringLiteral("lateje"))->isReadOnly());
        QLineEdit* deposit = e->box(QStringLiteral("deposit"));
        deposit->setFocus();
        deposit->selectAll();
        test::type(deposit, QStringLiteral("-20"));
        // An emptied typed box becomes 0 when left.
        e->box(QStringLiteral("water"))->clear();
        enter(deposit);
        QCOMPARE(e->box(QStringLiteral("water"))->text(), QStringLiteral("0"));
        // The deposit is added, so net pay is 2150.50 + (−20) = 2130.50.
        QCOMPARE(e->box(QStringLiteral("sfgz"))->text(), QStringLiteral("2130.50"));
        // The Enter order runs on to 确定.
        QLineEdit* remark = e->box(QStringLiteral("remark"));
        // Focus is set on the remark box directly, skipping the boxes between.
        remark->setFocus();
        test::type(remark, QStringLiteral("三月"));
        enter(remark);
        QCOMPARE(focused(), e->okButton());

        QPointer<PayrollEditWindow> gone(e);
        // Pressing Space on 确定 saves the row and destroys the editor, and the payroll window is
        // enabled again.
        QTest::keyClick(e->okButton(), Qt::Key_Space);
        QTRY_VERIFY(!gone);
        QVERIFY(w->isEnabled());
        // That row, and only that row, changed.
        QCOMPARE(f.payroll("0001", "allbonus"), 100.0);
        QCOMPARE(f.payroll("0001", "yfgz"), 2150.5);
        QCOMPARE(f.payroll("0001", "sfgz"), 2130.5);
        QCOMPARE(f.payroll("0001", "deposit"), -20.0);
        // The lateness value shown in the editor is not written back, so the stored value stays 0.
        QCOMPARE(f.payroll("0001", "lateje"), 0.0); // the lateness is not written back
        // 0001's February row is untouched, and so are the rows of 0002 and 0004.
        QCOMPARE(f.payroll("0001", "allbonus", "2"), 0.0);
        QCOMPARE(f.text(QStringLiteral("SELECT remark FROM gzb WHERE gh = '0001' AND yf = '3'")),
                 QStringLiteral("三月"));
        QCOMPARE(before("0002"), lisi);
        QCOMPARE(before("0004"), zhaoliu);
        // The grid row and the totals show it at once.
        const int sfgz = w->model()->columnOf(QStringLiteral("sfgz"));
        QCOMPARE(w->model()->index(0, sfgz).data().toString(), QStringLiteral("2130.50"));
        // The grid row and the totals follow the save without a refresh. Gross pay becomes 4971.25
        // + 100 = 5071.25 and net pay 4971.25 + 100 − 20 = 5051.25; gzbtotal stores the new net
        // total too.
        QCOMPARE(w->totalBox(QStringLiteral("应发合计"))->text(), QStringLiteral("5071.25"));
        QCOMPARE(w->totalBox(QStringLiteral("实发合计"))->text(), QStringLiteral("5051.25"));
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT sfgz FROM gzbtotal")).toDouble(), 5051.25);
    }

    // A clerk's hands on 修改工资表: the window opens with the focus in 全勤奖 and its "0.00"
    // selected, so typing replaces it; Enter goes on to the next box that takes typing (over
    // 应发工资, 借款, 迟到扣款 and 实发工资) and from 备注 to 确定, where Enter saves. What was typed
    // is what is stored, and a later refresh keeps the net pay saved.
    void clerkTypesAMonthsFiguresWithEnter() {
        PayrollFixture f;
        // 0001's March row is given a lateness of 12.5 and a loan of 40 before the window opens,
        // so both are shown in the editor.
        f.db().exec(QStringLiteral("UPDATE gzb SET lateje = 12.5, loan = 40 WHERE gh = '0001' AND yf = '3'"));
        PayrollWindow* w = openPayroll(f);
        w->setCurrentRow(0); // 张三: base 1200, piece 850.50
        PayrollEditWindow* e = w->openEditor();
        QVERIFY(e);
        // The editor is made the active window so that key events reach the box that has focus in
        // it.
        QApplication::setActiveWindow(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        QLineEdit* bonus = e->box(QStringLiteral("allbonus"));
        QTRY_COMPARE(focused(), bonus);
        QCOMPARE(bonus->selectedText(), QStringLiteral("0.00"));
        // Sends each character as a key event with its text to whatever widget has focus, then
        // presses Return. This is how a clerk types, with no setText.
        const auto typed = [](const QString& text) {
            for (QChar c : text)
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        };
        // 全勤奖 津贴 伙食 被褥 卫生 罚款 水费 电费 押金 扣款 其它 备注, in the Enter order.
        const QStringList figures = {"100", "20", "30", "4", "5", "6", "7", "8", "-50", "9", "3", "三月"};
        const QStringList fields = {"allbonus", "allowance", "boardwages", "bedding", "sanitation", "amerce",
                                    "water",    "electric",  "deposit",    "deduce",  "appje",      "remark"};
        for (int i = 0; i < figures.size(); ++i) {
            QCOMPARE(focused(), e->box(fields[i]));
            // On arriving, every box has its whole text selected, so the first key typed replaces
            // the old value.
            QCOMPARE(e->box(fields[i])->selectedText(), e->box(fields[i])->text());
            typed(figures[i]);
        }
        QCOMPARE(focused(), e->okButton());
        QPointer<PayrollEditWindow> gone(e);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!gone);
        // All fields except the remark, the last one, are compared as numbers.
        for (int i = 0; i + 1 < fields.size(); ++i)
            QCOMPARE(f.payroll("0001", fields[i].toLatin1().constData()), figures[i].toDouble());
        QCOMPARE(f.text(QStringLiteral("SELECT remark FROM gzb WHERE gh = '0001' AND yf = '3'")),
                 QStringLiteral("三月"));
        // Gross pay is 1200 + 850.5 + 100 + 20 = 2170.5. The net pay deducts 30 + 4 + 5 + 40 + 6 +
        // 7 + 8 + 9 = 109, adds the deposit −50 and the other item 3, and leaves out the lateness
        // of 12.5: 2170.5 − 109 − 50 + 3 = 2014.5.
        const double gross = 1200 + 850.5 + 100 + 20;
        QCOMPARE(f.payroll("0001", "yfgz"), gross);
        QCOMPARE(f.payroll("0001", "sfgz"), gross - 30 - 4 - 5 - 40 - 6 - 7 - 8 - 50 - 9 + 3);
        // Marked paid, refreshed again: the net pay stays what was saved.
        f.db().exec(QStringLiteral("UPDATE gzb SET payoff = 1 WHERE gh = '0001'"));
        QTest::mouseClick(w->button(QStringLiteral("刷新")), Qt::LeftButton);
        QCOMPARE(f.payroll("0001", "sfgz"), gross - 30 - 4 - 5 - 40 - 6 - 7 - 8 - 50 - 9 + 3);
    }

    // A box that cannot hold what was typed: refused naming the box, in Chinese, the old value back
    // in it and the focus with it; no error dialog, nothing stored.
    void notANumberKeepsTheOldValue() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        w->setCurrentRow(0);
        PayrollEditWindow* e = w->openEditor();
        QApplication::setActiveWindow(e);
        QVERIFY(QTest::qWaitForWindowActive(e));
        QLineEdit* bonus = e->box(QStringLiteral("allbonus"));
        QTRY_COMPARE(focused(), bonus);
        // "1..5" is sent one key at a time. The second dot is accepted by the box, so the value is
        // refused only on Enter.
        for (QChar c : QStringLiteral("1..5"))
            QTest::sendKeyEvent(QTest::Click, bonus, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(bonus, Qt::Key_Return);
        // The first message names the box (全勤奖). The box gets its old 0.00 back, the focus returns
        // to it, and no error is logged.
        QCOMPARE(f.ui.prompter.texts().value(0), QStringLiteral("全勤奖不是有效的数字！"));
        QCOMPARE(bonus->text(), QStringLiteral("0.00"));
        QTRY_COMPARE(focused(), bonus);
        QVERIFY(f.ui.errors.isEmpty());
        QCOMPARE(f.payroll("0001", "allbonus"), 0.0);
    }

    void editWindowCancelAndBadText() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        PayrollEditWindow* e = w->openEditor();
        QVERIFY(e);
        // Text that is not a number: refused with the box's name, nothing written, the window stays.
        e->box(QStringLiteral("deduce"))->setText(QStringLiteral("1.2.3"));
        QTest::keyClick(e->okButton(), Qt::Key_Space);
        QCOMPARE(f.ui.prompter.shown().last().text, QStringLiteral("扣款不是有效的数字！"));
        QVERIFY(e->isVisible());
        QCOMPARE(f.payroll("0002", "deduce"), 0.0);
        // The close box does not close it; 取消 closes without a write.
        e->close();
        QVERIFY(e->isVisible());
        e->box(QStringLiteral("allbonus"))->setText(QStringLiteral("77"));
        QPointer<PayrollEditWindow> gone(e);
        QTest::keyClick(e->cancelButton(), Qt::Key_Space);
        QTRY_VERIFY(!gone);
        QCOMPARE(f.payroll("0002", "allbonus"), 0.0);
        QVERIFY(w->isEnabled());
    }

    void emptyListOpensNoEditWindow() {
        PayrollFixture f;
        // With no rows, neither the button nor a double-click opens an editor, and the payroll
        // window stays enabled.
        f.db().exec(QStringLiteral("DELETE FROM gzb"));
        PayrollWindow* w = openPayroll(f);
        QTest::mouseClick(w->button(QStringLiteral("修改工资条")), Qt::LeftButton);
        test::doubleClickRow(w->grid(), 0);
        QVERIFY(w->isEnabled());
        for (QWidget* t : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<PayrollEditWindow*>(t));
    }

    void doubleClickOpensTheEditWindow() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        // Double-clicking row 1, column 5, opens the editor on that row's employee, 0004, the
        // second in department order.
        test::doubleClickRow(w->grid(), 1, 5);
        PayrollEditWindow* e = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* pe = qobject_cast<PayrollEditWindow*>(t); pe && pe->isVisible()) e = pe;
        QVERIFY(e);
        QCOMPARE(e->box(QStringLiteral("gh"))->text(), QStringLiteral("0004"));
        test::screenshot(e, QStringLiteral("payroll_edit_window"));
    }

    // ---- typing down a column ------------------------------------------------------------------

    void typingAColumnDownTheGrid() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        QTableView* grid = w->grid();
        const int allowance = w->model()->columnOf(QStringLiteral("allowance"));
        grid->setFocus();
        // The grid has focus, and its current cell is row 0 in the allowance column.
        grid->setCurrentIndex(w->model()->index(0, allowance));
        const char* typed[] = {"50", "60.5", "7"};
        const char* people[] = {"0001", "0004", "0002"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(grid->currentIndex().row(), i);
            // The first character sent to the grid opens a line editor that already holds it. The
            // rest is typed into that editor, and Return saves the value and moves one row down.
            QTest::keyClicks(grid, QString::fromLatin1(typed[i]).left(1));
            QWidget* box = QApplication::focusWidget();
            QVERIFY(qobject_cast<QLineEdit*>(box));
            QTest::keyClicks(box, QString::fromLatin1(typed[i]).mid(1));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(f.payroll(people[i], "allowance"), QString::fromLatin1(typed[i]).toDouble());
        }
        // On the last row, Return keeps the cursor where it is.
        QCOMPARE(grid->currentIndex().row(), 2); // the last row keeps the cursor
        QCOMPARE(grid->currentIndex().column(), allowance);
        // Saved as the edit window saves: gross and net pay of the row follow, the totals too.
        QCOMPARE(f.payroll("0001", "yfgz"), 1200 + 850.5 + 50);
        QCOMPARE(f.payroll("0002", "sfgz"), 1607.0);
        QCOMPARE(w->model()->index(0, w->model()->columnOf(QStringLiteral("yfgz"))).data().toString(),
                 QStringLiteral("2100.50"));
        QCOMPARE(w->totalBox(QStringLiteral("应发合计"))->text(), QStringLiteral("5088.75"));
        // Shown-only columns take no typing.
        const int basegz = w->model()->columnOf(QStringLiteral("basegz"));
        // Typing into the base-pay column opens no editor and leaves the stored value unchanged.
        grid->setCurrentIndex(w->model()->index(0, basegz));
        QTest::keyClicks(grid, QStringLiteral("9"));
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QCOMPARE(f.payroll("0001", "basegz"), 1200.0);
    }

    // ---- prints, design and restore ------------------------------------------------------------

    void printTotalAfterPaidViewPrintsThePaidRows() {
        PayrollFixture f;
        // 0002 and 0004 are marked paid before the window opens, so the paid view lists just those
        // two.
        f.db().exec(QStringLiteral("UPDATE gzb SET payoff = 1 WHERE gh IN ('0002', '0004')"));
        QStringList printed;
        test::UiFixture ui(recordPreview(printed));
        PayrollWindow* w = openPayroll(f);
        w->menuAction(QStringLiteral("显示已发工资"))->trigger();
        QTest::mouseClick(w->button(QStringLiteral("打印总表")), Qt::LeftButton);
        // ui.count tallies the previews shown through the dialog hook.
        QCOMPARE(ui.count(QStringLiteral("gz::ui::PreviewWindow")), 1);
        QVERIFY(printed.contains(QStringLiteral("李四")));
        QVERIFY(printed.contains(QStringLiteral("赵六")));
        QVERIFY(!printed.contains(QStringLiteral("张三")));
        QVERIFY(!printed.contains(QStringLiteral("王五")));
        // The totals printed are those of the paid rows: 1600.00 + 1320.75.
        QVERIFY2(printed.contains(QStringLiteral("2920.75")), qPrintable(printed.join(u'|')));
        QVERIFY(!printed.contains(QStringLiteral("4971.25")));
        // The print does not refresh: the list of the last refresh is printed whatever the boxes say.
        w->boxes().employeeBox()->setText(QStringLiteral("0002"));
        QTest::mouseClick(w->button(QStringLiteral("打印总表")), Qt::LeftButton);
        QVERIFY(printed.contains(QStringLiteral("赵六")));
        // The other three print commands preview their templates.
        for (const char* b : {"打印计时表", "打印计分表", "工资条"})
            QTest::mouseClick(w->button(QString::fromUtf8(b)), Qt::LeftButton);
        QCOMPARE(ui.count(QStringLiteral("gz::ui::PreviewWindow")), 5);
        QVERIFY(ui.errors.isEmpty());
    }

    void designThenRestore_data() {
        // Each row gives the design menu entry, the restore menu entry, and the template's file
        // name, which is the same in the working and the factory report folders.
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("restore");
        QTest::addColumn<QString>("file");
        QTest::newRow("总表") << "设计总工资表格式"
                              << "恢复总工资表默认样式"
                              << "gzb.rmf";
        QTest::newRow("计时") << "设计计时工资表格式"
                              << "恢复计时工资表默认样式"
                              << "gzbs.rmf";
        QTest::newRow("计分") << "设计计分工资表格式"
                              << "恢复计分工资表默认样式"
                              << "gzbf.rmf";
        QTest::newRow("明细条") << "设计工资明细条格式"
                                << "恢复工资明细条默认样式"
                                << "gzbmx.rmf";
    }
    void designThenRestore() {
        QFETCH(QString, design);
        QFETCH(QString, restore);
        QFETCH(QString, file);
        PayrollFixture f;
        // The hook stands for the designer's user: it retitles the report, saves it and accepts.
        // Every other dialog is rejected.
        test::UiFixture ui([](QDialog* d) {
            if (auto* dw = qobject_cast<DesignerWindow*>(d)) {
                dw->document().setReportTitle(QStringLiteral("本厂自定工资表"));
                dw->save();
                return int(QDialog::Accepted);
            }
            d->reject();
            return int(QDialog::Rejected);
        });
        PayrollWindow* w = openPayroll(f);
        const QString working = f.home.folder().reportDir() + QStringLiteral("/") + file;
        const QString factory = f.home.folder().factoryReportDir() + QStringLiteral("/") + file;
        // A file that cannot be opened reads as an empty array.
        auto bytes = [](const QString& p) {
            QFile fl(p);
            return fl.open(QIODevice::ReadOnly) ? fl.readAll() : QByteArray();
        };
        // Before any design, the working template has the same bytes as the factory copy.
        QCOMPARE(bytes(working), bytes(factory));
        w->menuAction(design)->trigger();
        QCOMPARE(ui.count(QStringLiteral("gz::ui::DesignerWindow")), 1);
        QVERIFY(bytes(working).contains("本厂自定工资表"));
        // Cancelling the question keeps the designed layout.
        ui.prompter.answer(QStringLiteral("cancel"));
        w->menuAction(restore)->trigger();
        QCOMPARE(ui.prompter.shown().last().text, QStringLiteral("是否恢复默认报表?"));
        QVERIFY(bytes(working).contains("本厂自定工资表"));
        // Confirmed, the factory file comes back.
        ui.prompter.answer(QStringLiteral("ok"));
        w->menuAction(restore)->trigger();
        QCOMPARE(ui.prompter.shown().last().text, QStringLiteral("默认报表恢复完毕！ "));
        QCOMPARE(bytes(working), bytes(factory));
        // Without the factory copy the working template stays and the clerk is told.
        QFile::remove(factory);
        w->menuAction(design)->trigger();
        ui.prompter.answer(QStringLiteral("ok"));
        w->menuAction(restore)->trigger();
        QCOMPARE(ui.prompter.shown().last().text, QStringLiteral("请检查本系统的默认报表是否存在！ "));
        QVERIFY(bytes(working).contains("本厂自定工资表"));
    }

    // 打印工资明细条 previews a slip per listed row with the rows of its arithmetic: the piece
    // lines at their prices, the totals they add up to, 应发 and 实发.
    void detailSlipsPreviewTheListedRows() {
        PayrollFixture f;
        // Two piece-work detail lines for 0001 in March, with their unit prices in dj. Their
        // amounts, 750 and 100.5, add up to the 850.50 piece pay already on 0001's row.
        f.addLine(QStringLiteral("jjgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-03-05"),
                  QStringLiteral("0001"), QStringLiteral("毛绒熊"), 300, 750, true, false,
                  test::values({{"dj", 2.5}}));
        f.addLine(QStringLiteral("jjgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-03-20"),
                  QStringLiteral("0001"), QStringLiteral("毛绒熊"), 40, 100.5, true, false,
                  test::values({{"dj", 2.5125}}));
        QStringList printed;
        test::UiFixture ui(recordPreview(printed));
        PayrollWindow* w = openPayroll(f);
        w->menuAction(QStringLiteral("打印工资明细条"))->trigger();
        QCOMPARE(ui.count(QStringLiteral("gz::ui::PreviewWindow")), 1);
        QVERIFY(ui.errors.isEmpty());
        // The report's cell texts are joined with '|', and runs of '|' left by empty cells are
        // collapsed. This lets neighbouring filled cells be matched as "a|b|c".
        QString all = printed.join(u'|');
        all.replace(QRegularExpression(QStringLiteral("\\|+")), QStringLiteral("|")); // the empty cells
        // A slip each for 张三, 李四 and 赵六 (王五 has left): 实发工资 as section and as total.
        QCOMPARE(printed.count(QStringLiteral("实发工资")), 6);
        // 张三: 300 × 2.50 = 750.00 and 40 × 2.5125 = 100.50, summing to his piece wage 850.50.
        QVERIFY2(all.contains(QStringLiteral("300|2.50|750.00")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("40|2.5125|100.50")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("计件工资合计|850.50")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("应发工资|2050.50")), qPrintable(all));
    }

    // 导出银行代发文件: with employees of the list lacking an account, the clerk is told who, no file
    // is asked for or written; with every account in, the file holds a transfer per listed row and
    // the control row's total is the window's 实发合计.
    void bankFileOfTheListedRows() {
        PayrollFixture f;
        // Board of 120.35 is deducted and appje of 0.2 added, so 0001's net pay is 2050.50 −
        // 120.35 + 0.2 = 1930.35.
        f.db().exec(QStringLiteral("UPDATE gzb SET boardwages = 120.35, appje = 0.2 WHERE gh = '0001'"));
        PayrollWindow* w = openPayroll(f);
        const QString csv = f.home.path() + QStringLiteral("/三月代发.csv");
        // The file name is queued in advance. The first export stops before asking for it, so the
        // queue is cleared before the second try.
        f.ui.prompter.answer(csv);
        // Only employee 000002 has an account at first.
        f.db().exec(QStringLiteral("INSERT INTO bankacct (empintno, bank, account, holder) VALUES "
                                   "('000002', '农业银行', '6228480000000000022', '李四')"));
        w->menuAction(QStringLiteral("导出银行代发文件"))->trigger();
        // The only prompt is the list of employees without an account, 0001 and 0004, in list
        // order; no file is written.
        QCOMPARE(f.ui.prompter.texts(), QStringList{payroll::msg::employeesWithoutAccount() +
                                                    QStringLiteral("\n0001 张三\n0004 赵六")});
        QVERIFY(!QFile::exists(csv));

        f.db().exec(QStringLiteral("INSERT INTO bankacct (empintno, bank, account, holder) VALUES "
                                   "('000001', '工商银行', '6222020000000000011', '张三'), "
                                   "('000004', '建设银行', '6217000000000000044', '赵六')"));
        f.ui.prompter.clear();
        f.ui.prompter.answer(csv);
        w->menuAction(QStringLiteral("导出银行代发文件"))->trigger();
        QVERIFY(QFile::exists(csv));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file's lines end in CRLF. There are five: one line before the three transfers, the
        // three transfers, and the control row.
        const QStringList lines =
            QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        // A transfer line holds the serial number, employee number, name, account holder, bank,
        // account and the net pay of 1930.35.
        QCOMPARE(lines[1], QStringLiteral("1,0001,张三,张三,工商银行,6222020000000000011,1930.35"));
        const QStringList control = lines.last().split(u',');
        QCOMPARE(control.value(0), QStringLiteral("合计"));
        QCOMPARE(control.value(1), QStringLiteral("3"));
        // The control row's count is 3, and its amount in field 6 matches the window's net total:
        // 4971.25 − 120.35 + 0.2 = 4851.10.
        QCOMPARE(QString::number(control.value(6).toDouble(), 'f', 2),
                 payroll::totalText(w->totals().netPay, 2));
        QCOMPARE(payroll::totalText(w->totals().netPay, 2), QStringLiteral("4851.10"));
        QVERIFY(f.ui.prompter.texts().last().startsWith(
            QStringLiteral("已导出银行代发文件: 3 笔, 合计 4851.10 元")));
        // The export leaves one row of kind 银行代发 in oplog.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM oplog WHERE kind = '银行代发'")), 1);
    }

    void exportWritesWhatIsShown() {
        PayrollFixture f;
        PayrollWindow* w = openPayroll(f);
        const QString pdf = f.home.path() + QStringLiteral("/三月工资.pdf");
        // Answered first with a .pdf name and then with a .xlsx name, the same button writes each
        // file, and no error is logged.
        f.ui.prompter.answer(pdf);
        QTest::mouseClick(w->button(QStringLiteral("导出")), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        QVERIFY(f.ui.errors.isEmpty());
        const QString xlsx = f.home.path() + QStringLiteral("/三月工资.xlsx");
        f.ui.prompter.answer(xlsx);
        QTest::mouseClick(w->button(QStringLiteral("导出")), Qt::LeftButton);
        QVERIFY(QFile::exists(xlsx));
    }
};

// QTEST_MAIN builds the QApplication and runs every slot. The .moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestPayrollWindow)
#include "tst_payroll_window.moc"
