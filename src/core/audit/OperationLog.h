#pragma once
// The operation log: one row in `oplog` for every change to money and every maintenance step,
// written inside the transaction of the change it records, so that a change taken back leaves no
// entry and no change goes without one. The program only ever appends to it; the administrator's
// SQL console may read it but not change it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace gz {

class Database;

namespace oplog {

// The kinds of entries, as the log shows them and `gzgl log --kind` takes them.
namespace kind {
inline QString posting() {
    return QStringLiteral("过帐");
}
inline QString reversal() {
    return QStringLiteral("冲数");
}
inline QString discard() {
    return QStringLiteral("作废");
}
inline QString copy() {
    return QStringLiteral("转抄");
}
inline QString payrollEdit() {
    return QStringLiteral("工资修改");
}
inline QString paidMark() {
    return QStringLiteral("已发标记");
}
inline QString paidUnmark() {
    return QStringLiteral("去掉已发标记");
}
inline QString payrollClear() {
    return QStringLiteral("清除工资");
}
inline QString priceChange() {
    return QStringLiteral("加工价修改");
}
inline QString employeeNew() {
    return QStringLiteral("新增员工");
}
inline QString employeeDelete() {
    return QStringLiteral("删除员工");
}
inline QString restore() {
    return QStringLiteral("数据恢复");
}
inline QString yearEnd() {
    return QStringLiteral("年终处理");
}
inline QString initialise() {
    return QStringLiteral("系统初始化");
}
inline QString compaction() {
    return QStringLiteral("数据压缩");
}
inline QString login() {
    return QStringLiteral("登录");
}
inline QString failedLogin() {
    return QStringLiteral("登录失败");
}
// Bank accounts and the bank's payroll file.
inline QString bankAccount() {
    return QStringLiteral("银行账户");
}
inline QString bankFile() {
    return QStringLiteral("银行代发");
}
// Locked payroll months and the legal floor.
inline QString monthLock() {
    return QStringLiteral("锁定工资");
}
inline QString monthUnlock() {
    return QStringLiteral("解除锁定");
}
inline QString floorTopUp() {
    return QStringLiteral("补足最低工资");
}
} // namespace kind
// Every kind, in the order the window's kind filter offers them.
QStringList kinds();

// The table and the column names of the log, for the console's guard and the exports.
inline QString table() {
    return QStringLiteral("oplog");
}

// The operator the entries of this process name: set by a successful login (number and name).
void setOperator(const QString& number, const QString& name);
QString operatorNumber();

// The machine an entry names: this computer's host name. On the server engine every client
// writes its own, so the clerks' machines can be told apart.
QString machineName();

// Whether entries are written (always in the programs; a benchmark turns it off to measure what
// the log costs a posting).
void setWriting(bool on);

// Appends one entry in the caller's transaction (or on its own when there is none).
void write(Database& db, const QString& kind, const QString& what, const QString& before = QString(),
           const QString& after = QString());
// The same with an explicit operator (a failed login names the number that was typed).
void writeAs(Database& db, const QString& number, const QString& name, const QString& kind,
             const QString& what, const QString& before = QString(), const QString& after = QString());

struct Entry {
    qint64 id = 0;
    QString time; // yyyy-MM-dd HH:mm:ss
    QString operatorNumber;
    QString operatorName;
    QString machine;
    QString kind;
    QString what;
    QString before;
    QString after;
};

struct Filter {
    QDate from;         // invalid: no lower bound
    QDate to;           // invalid: no upper bound (the whole day `to` is included)
    QString operatorNo; // empty: every operator
    QString kind;       // empty: every kind
    QString search;     // empty: everything; else text found in the operator, machine, what, before or after
};

// One page of entries, newest first: those older than the entry `olderThan` (0: from the newest),
// at most `count`. The next page starts below the last id of this one. Reads only what it shows,
// so a log of millions of entries opens as fast as a short one.
std::vector<Entry> page(Database& db, const Filter& filter, qint64 olderThan, int count);

// The operators the window's filter offers: "number name" of every operator, by number.
QStringList operatorChoices(Database& db);

// Empties the log (initialisation, when the administrator does not keep it), in the caller's
// transaction.
void clear(Database& db);

} // namespace oplog
} // namespace gz
