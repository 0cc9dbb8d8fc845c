#pragma once
// Locked payroll months: once a month is paid and approved, the administrator locks it, and nothing
// may change its figures until he unlocks it — no posting or reversal of lines in it, no discard
// or copy into it, no payroll edit or typed cell, no paid marks or clearing, no recomputation by
// the refresh (which still lists its rows), no year-end or initialisation while it holds unpaid
// rows. The locks live in a table of our own (paylock), one row per month.
//
// Every writer checks the locks inside its own write transaction, after waitForLocks(): on the
// embedded engine the write lock already orders it against a lock or unlock; on the server a
// shared transaction lock does, which lock and unlock take exclusively. A posting therefore lands
// wholly before a lock, or sees the lock and is refused.

#include "core/Outcome.h"

#include <QDate>
#include <QString>
#include <vector>

namespace gz {
class Database;
}

namespace gz::payroll {

struct Filter;

// A payroll month as payroll rows and lines store it: the year, the month 1 to 12.
struct PayMonth {
    int year = 0;
    int month = 0;
    bool operator==(const PayMonth& o) const { return year == o.year && month == o.month; }
    bool operator<(const PayMonth& o) const { return year != o.year ? year < o.year : month < o.month; }
};
inline PayMonth payMonthOf(const QDate& d) {
    return {d.year(), d.month()};
}

namespace msg {
inline QString lockCommand() {
    return QStringLiteral("锁定本月工资");
}
inline QString unlockCommand() {
    return QStringLiteral("解除锁定");
}
// The refusal of every change to a locked month.
inline QString monthLocked(const PayMonth& m) {
    return QStringLiteral("%1年%2月的工资已锁定,不能更改！如需更改,请先解除锁定。").arg(m.year).arg(m.month);
}
inline QString alreadyLocked(const PayMonth& m) {
    return QStringLiteral("%1年%2月的工资已经锁定！").arg(m.year).arg(m.month);
}
inline QString notLocked(const PayMonth& m) {
    return QStringLiteral("%1年%2月的工资没有锁定！").arg(m.year).arg(m.month);
}
inline QString confirmLock(const PayMonth& m) {
    return QStringLiteral("确实要锁定%1年%2月的工资吗?锁定后不能再过帐、冲数或修改这个月的工资。")
        .arg(m.year)
        .arg(m.month);
}
inline QString confirmUnlock(const PayMonth& m) {
    return QStringLiteral("确实要解除%1年%2月工资的锁定吗?").arg(m.year).arg(m.month);
}
inline QString lockedDone(const PayMonth& m) {
    return QStringLiteral("%1年%2月的工资已锁定。").arg(m.year).arg(m.month);
}
inline QString unlockedDone(const PayMonth& m) {
    return QStringLiteral("%1年%2月工资的锁定已解除。").arg(m.year).arg(m.month);
}
inline QString oneMonthOnly() {
    return QStringLiteral("锁定或解除锁定时,日期从和到必须在同一个月内！");
}
// Year-end and initialisation while a locked month still holds unpaid rows.
inline QString lockedUnpaid(const PayMonth& m) {
    return QStringLiteral("%1年%2月的工资已锁定,但还有未发工资,不能清空工资数据！").arg(m.year).arg(m.month);
}
} // namespace msg

// The month a period names: both dates in one calendar month; nullopt otherwise.
std::optional<PayMonth> periodMonth(const QDate& from, const QDate& to);

// The table of the locks.
inline QString lockTable() {
    return QStringLiteral("paylock");
}

struct MonthLockEntry {
    PayMonth month;
    QString operatorNumber; // who locked it
    QString time;           // when: yyyy-MM-dd HH:mm:ss
};

bool isLocked(Database& db, const PayMonth& month);
// Every lock, oldest month first.
std::vector<MonthLockEntry> lockedMonths(Database& db);

// 锁定本月工资 / 解除锁定: in one transaction with its log entry (who and when); locking first
// brings the month's gross and net pay up to date as a refresh would. Refused when the
// month is locked already (lock) or is not (unlock), or is no month of the years 1 to 9999.
// The administrator's check is the caller's (the window asks his password, gzgl logs him in).
Outcome<> lockMonth(Database& db, const PayMonth& month);
Outcome<> unlockMonth(Database& db, const PayMonth& month);

// ---- the checks inside the writers' transactions --------------------------------------------

// Whether the writers check the locks (always in the programs; a benchmark turns it off to measure
// what the checks cost a posting).
void setCheckingLocks(bool on);

// Makes the caller's write transaction wait for a lock or unlock in progress and keeps both out
// until it ends (see above). Needs a transaction.
void waitForLocks(Database& db);
// Refused with msg::monthLocked() of the first locked month among `months`.
Outcome<> refuseLocked(Database& db, const std::vector<PayMonth>& months);
// Refused when a line of the document (its stored year and month) falls in a locked month.
Outcome<> refuseLockedLines(Database& db, const QString& lineTable, const QString& docNo);
// Refused when one of the payroll rows a filter's period and workshop and employee conditions
// choose (every mode) lies in a locked month. `conditions` and `params` are the filter's own
// (gzb's columns, :p1…).
Outcome<> refuseLockedRows(Database& db, const QString& conditions, const std::vector<QVariant>& params);
// The condition that keeps a statement on gzb away from the rows of locked months.
QString unlockedRowsCondition();
// Refused with msg::lockedUnpaid() when a locked month holds unpaid payroll rows.
Outcome<> refuseLockedUnpaid(Database& db);

} // namespace gz::payroll
