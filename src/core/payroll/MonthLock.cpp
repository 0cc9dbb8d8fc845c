/*
 * Keeps the paylock table, with one row per locked year and month, and the checks that writers
 * make against it. lockMonth and unlockMonth each run in a retrying transaction: they take the
 * order lock exclusively, change paylock and write the operation log. Writers call waitForLocks
 * for the shared lock and then a refuse function, which reports the earliest locked month it
 * finds. A process-wide flag, on by default, skips the shared lock and every check except
 * refuseLockedUnpaid.
 */
#include "core/payroll/MonthLock.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/payroll/Payroll.h"

#include <QDateTime>
#include <algorithm>

namespace gz::payroll {

namespace {

// The server's transaction lock that orders lock and unlock against the writers (its own class,
// apart from the numbering's).
constexpr int kMonthLockClass = 0x676C;

// A function-local static, so one flag serves every connection in the process.
bool& checking() {
    static bool on = true;
    return on;
}

// An advisory transaction lock is released at commit or rollback, so it orders nothing outside a
// transaction. That is why a missing transaction throws. The two-part key pairs the class with a
// hash of the current schema's paylock name, so each schema is ordered on its own. Shared holders
// run alongside each other, while an exclusive request waits for all of them.
void takeLockOrder(Database& db, bool exclusive) {
    if (!db.inTransaction()) throw databaseError(QStringLiteral("工资锁定只能在写入的事务中检查"));
    // The embedded engine's write transaction already holds the whole file.
    if (!db.isServer()) return;
    db.scalar(QStringLiteral("SELECT %1(%2, hashtext(current_schema() || '.paylock'))")
                  .arg(exclusive ? QStringLiteral("pg_advisory_xact_lock")
                                 : QStringLiteral("pg_advisory_xact_lock_shared"))
                  .arg(kMonthLockClass));
}

// Both values are bound as unpadded text: {2025, 3} binds "2025" and "3".
Params monthParams(const PayMonth& m) {
    return {QString::number(m.year), QString::number(m.month)};
}

QString loggedMonth(const PayMonth& m) {
    return QStringLiteral("%1年%2月").arg(m.year).arg(m.month);
}

// The month range is checked before a QDate is built, so a month such as 13 never reaches
// isStorableDate.
bool validMonth(const PayMonth& m) {
    return m.month >= 1 && m.month <= 12 && isStorableDate(QDate(m.year, m.month, 1));
}

// Months read from text columns (year, month); rows that are no month are passed over.
std::vector<PayMonth> monthsOf(Query& q) {
    std::vector<PayMonth> out;
    while (q.next()) {
        bool okYear = false, okMonth = false;
        // A blank or non-numeric cell clears its ok flag, and that row is dropped.
        const PayMonth m{q.text(0).trimmed().toInt(&okYear), q.text(1).trimmed().toInt(&okMonth)};
        if (okYear && okMonth) out.push_back(m);
    }
    // Sorting puts the earliest month first, and that is the one firstLocked names.
    std::sort(out.begin(), out.end());
    return out;
}

Outcome<> firstLocked(const std::vector<PayMonth>& months) {
    if (months.empty()) return done();
    return refuse(msg::monthLocked(months.front()));
}

} // namespace

// Example: 2025-03-01 to 2025-03-31 gives {2025, 3}, while 2025-03-31 to 2025-04-01 spans two
// months and gives nullopt.
std::optional<PayMonth> periodMonth(const QDate& from, const QDate& to) {
    if (!from.isValid() || !to.isValid()) return std::nullopt;
    if (from.year() != to.year() || from.month() != to.month()) return std::nullopt;
    return payMonthOf(from);
}

// Any matching row yields a valid scalar; no row yields an invalid QVariant, which reads as not
// locked.
bool isLocked(Database& db, const PayMonth& month) {
    return db.scalar(QStringLiteral("SELECT 1 FROM paylock WHERE nf = :p1 AND yf = :p2"), monthParams(month))
        .isValid();
}

// Rows whose year or month is not a number are left out, and the rest are sorted by PayMonth's
// operator<.
std::vector<MonthLockEntry> lockedMonths(Database& db) {
    std::vector<MonthLockEntry> out;
    Query q(db, QStringLiteral("SELECT nf, yf, opno, locktime FROM paylock"), {});
    while (q.next()) {
        bool okYear = false, okMonth = false;
        MonthLockEntry e{{q.text(0).trimmed().toInt(&okYear), q.text(1).trimmed().toInt(&okMonth)},
                         q.text(2).trimmed(),
                         q.text(3)};
        if (okYear && okMonth) out.push_back(e);
    }
    std::sort(out.begin(), out.end(),
              [](const MonthLockEntry& a, const MonthLockEntry& b) { return a.month < b.month; });
    return out;
}

Outcome<> lockMonth(Database& db, const PayMonth& month) {
    if (!validMonth(month)) return refuse(invalidDateMessage());
    return retryingTransaction(db, [&]() -> Outcome<> {
        Transaction tx(db);
        // Waits for every posting or edit in progress; those that come later wait for this one
        // and then find the lock.
        takeLockOrder(db, true);
        // This check runs after the exclusive lock is held, so of two simultaneous lock requests,
        // the second sees the first's row and is refused.
        if (isLocked(db, month)) return refuse(msg::alreadyLocked(month));
        // The month is frozen as the refresh shows it: gross and net pay brought up to date first,
        // since the refresh leaves a locked month alone from now on.
        db.exec(QStringLiteral("UPDATE gzb SET yfgz = %1, sfgz = %2 WHERE nf = :p1 AND yf = :p2")
                    .arg(grossPayExpression(), netPayExpression()),
                monthParams(month));
        // Local time, in the same text form that MonthLockEntry::time expects.
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        db.exec(QStringLiteral("INSERT INTO paylock (nf, yf, opno, locktime) VALUES (:p1, :p2, :p3, :p4)"),
                {QString::number(month.year), QString::number(month.month), oplog::operatorNumber(), now});
        oplog::write(db, oplog::kind::monthLock(), loggedMonth(month), QStringLiteral("未锁定"),
                     QStringLiteral("已锁定"));
        tx.commit();
        return done();
    });
}

Outcome<> unlockMonth(Database& db, const PayMonth& month) {
    if (!validMonth(month)) return refuse(invalidDateMessage());
    return retryingTransaction(db, [&]() -> Outcome<> {
        Transaction tx(db);
        takeLockOrder(db, true);
        // exec returns the number of rows deleted. Zero rows means the month was not locked, and
        // the refusal returns before commit.
        if (db.exec(QStringLiteral("DELETE FROM paylock WHERE nf = :p1 AND yf = :p2"), monthParams(month)) ==
            0)
            return refuse(msg::notLocked(month));
        oplog::write(db, oplog::kind::monthUnlock(), loggedMonth(month), QStringLiteral("已锁定"),
                     QStringLiteral("未锁定"));
        tx.commit();
        return done();
    });
}

void setCheckingLocks(bool on) {
    checking() = on;
}

void waitForLocks(Database& db) {
    if (checking()) takeLockOrder(db, false);
}

// Each month costs one query, and an empty list passes at once.
Outcome<> refuseLocked(Database& db, const std::vector<PayMonth>& months) {
    if (!checking()) return done();
    std::vector<PayMonth> locked;
    for (const PayMonth& m : months)
        if (isLocked(db, m)) locked.push_back(m);
    std::sort(locked.begin(), locked.end());
    return firstLocked(locked);
}

Outcome<> refuseLockedLines(Database& db, const QString& lineTable, const QString& docNo) {
    if (!checking()) return done();
    // The table name is one of the kinds' own; the number is bound.
    Query q(db,
            QStringLiteral("SELECT k.nf, k.yf FROM paylock k WHERE EXISTS (SELECT 1 FROM %1 l WHERE "
                           "l.mainintno = :p1 AND l.nf = k.nf AND l.yf = k.yf)")
                .arg(lineTable),
            {docNo});
    // The query returns only locked months that hold a line of the document, and the earliest of
    // them is reported.
    return firstLocked(monthsOf(q));
}

// The conditions must name gzb's own columns, because the subquery refers to the table as gzb.
Outcome<> refuseLockedRows(Database& db, const QString& conditions, const std::vector<QVariant>& params) {
    if (!checking()) return done();
    // The conditions are the filter's fixed text; its values are bound.
    Query q(db,
            QStringLiteral("SELECT k.nf, k.yf FROM paylock k WHERE EXISTS (SELECT 1 FROM gzb WHERE %1 AND "
                           "gzb.nf = k.nf AND gzb.yf = k.yf)")
                .arg(conditions),
            params);
    return firstLocked(monthsOf(q));
}

// Only valid in a statement where gzb is in scope under that name.
QString unlockedRowsCondition() {
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM paylock k WHERE k.nf = gzb.nf AND k.yf = gzb.yf)");
}

// This check ignores the checking flag, so it runs even when the writers' checks are off. Rows
// with payoff = 0 are the unpaid ones.
Outcome<> refuseLockedUnpaid(Database& db) {
    Query q(db,
            QStringLiteral("SELECT k.nf, k.yf FROM paylock k WHERE EXISTS (SELECT 1 FROM gzb WHERE gzb.nf = "
                           "k.nf AND gzb.yf = k.yf AND gzb.payoff = 0)"),
            {});
    const std::vector<PayMonth> months = monthsOf(q);
    if (months.empty()) return done();
    return refuse(msg::lockedUnpaid(months.front()));
}

} // namespace gz::payroll
