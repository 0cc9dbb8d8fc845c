#pragma once
// The monthly payroll table gzb as the payroll window works on it: the refresh that recomputes
// gross and net pay of a period and rebuilds the totals row, the four selection modes, the paid
// marks and the clearing of a period.

#include "core/GridColumn.h"
#include "core/Outcome.h"
#include "core/payroll/Period.h"

#include <QString>
#include <optional>
#include <vector>

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::payroll {

namespace msg {
inline QString wrongMarkPassword() {
    return QStringLiteral("输入操作号错误,请重新操作！");
}
inline QString wrongClearPassword() {
    return QStringLiteral("输入操作员密码错误,请重新操作！");
}
inline QString markPasswordPrompt() {
    return QStringLiteral("为防止误操作,请输入操作员密码:         ");
}
inline QString clearPasswordPrompt() {
    return QStringLiteral("为防止误操作,请输入操作员密码:          ");
}
inline QString passwordCaption() {
    return QStringLiteral("提示信息");
}
inline QString confirmMarkPaid() {
    return QStringLiteral("确实要对这些工资加上已发标记?");
}
inline QString confirmUnmarkPaid() {
    return QStringLiteral("确实要对这些工资去掉已发标记?");
}
inline QString confirmClear() {
    return QStringLiteral("确实要清除工资数据吗?");
}
inline QString unknownWorkshop() {
    return QStringLiteral("查无此车间号！");
}
} // namespace msg

// Which rows the totals and the list take (the refresh recomputes every row of the period).
enum class Mode {
    Current, // employees who have not left
    All,     // everybody, those who left included
    Paid,    // not left, marked paid
    Unpaid,  // not left, not marked paid
    // not left, 应发 with 其它 below the legal monthly floor (WageFloor.h); none when there is no floor
    BelowFloor,
};
// "current", "all", "paid", "unpaid", "belowfloor"; nullopt for anything else.
std::optional<Mode> modeFromName(const QString& name);

struct Filter {
    QDate from;
    QDate to;
    QString workshop; // workshop (department) name, compared with gzb.branchname; empty: all
    QString employee; // employee number (gzb.gh); empty or "0000": all
    Mode mode = Mode::Current;
};

// The totals row of gzbtotal. Sums are absent (hasSums false) when no row was selected. Its
// columns are named in Payroll.cpp (readTotals).
struct Totals {
    double count = 0; // rows summed
    bool hasSums = false;
    double pieceWages = 0;  // 计件工资
    double shiftWages = 0;  // 班工资
    double pointWages = 0;  // 计分工资
    double overtimePay = 0; // 加班工资
    double grossPay = 0;    // 应发工资
    double netPay = 0;      // 实发工资
    QString workshop;       // 车间部门: the workshop filter, empty for all
};

// The payroll refresh: remembers the period, recomputes gross and net pay of every row of the period
// (whatever the mode), rewrites the totals row and, when `list` is given, reopens it on the
// selected rows ordered by department and employee. An invalid date raises the conversion error
// before anything is written. All writes happen in one transaction. Rows of locked months
// (MonthLock.h) are listed and counted as stored, never recomputed.
Totals refresh(Database& db, const Filter& filter, Dataset* list = nullptr);
// The totals row summed again from a list as it stands, e.g. after one of its rows was saved, so
// that the totals shown and printed stay those of the rows shown; `workshop` is the workshop
// filter of the refresh that opened the list.
Totals retotal(Database& db, const Dataset& list, const QString& workshop);
// Reopens the list alone (editable, all columns of gzb, ordered by branchname, gh).
void openList(Database& db, const Filter& filter, Dataset& list);
// The totals row as stored (an empty Totals when gzbtotal has no row).
Totals readTotals(Database& db);

// Sets (paid) or clears the paid mark of every row of the period that the workshop and employee
// filters select, rows of employees who left included; returns the rows changed. Reopens `list`
// in the filter's mode when given. Refused, nothing changed, when one of those rows lies in a
// locked month.
Outcome<int> markPaid(Database& db, const Filter& filter, bool paid, Dataset* list = nullptr);
// Deletes the rows of the period that the filters select, except those of employees who left;
// returns the rows deleted. Reopens `list` in the current mode when given. Refused like the marks
// when a row of a locked month would go.
Outcome<int> clearPeriod(Database& db, const Filter& filter, Dataset* list = nullptr);

// Gross and net pay of a payroll row as the refresh computes them, as SQL over gzb's columns.
QString grossPayExpression();
QString netPayExpression();

// The mark and clear commands are guarded by gz::guardAdministrator (core/session/Session.h)
// with msg::wrongMarkPassword() and msg::wrongClearPassword().

// The payroll grid's columns, in order.
const std::vector<GridColumn>& gridColumns();

// A total as the total boxes show it: fixed notation with `decimals` decimals (at most 10
// significant digits; larger numbers in scientific notation).
QString totalText(double value, int decimals);

} // namespace gz::payroll
