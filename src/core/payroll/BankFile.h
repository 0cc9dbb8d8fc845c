#pragma once
// The bank's payroll file (银行代发文件): one transfer per payroll row listed, to the employee's
// bank account, for its net pay (实发) in cents, and a last control row with the number of
// transfers and their total, which is the list's net pay total. Nothing is written when an employee
// of the list has no account or would be paid a negative amount: the refusal names them all.

#include "core/Outcome.h"

#include <QString>
#include <vector>

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::payroll {

class TableSink;

namespace msg {
// The heading of the refusal; the employees follow, one a line: "0001 张三".
inline QString employeesWithoutAccount() {
    return QStringLiteral("以下员工没有银行账户,请先在员工资料的“银行账户”页输入,银行代发文件未生成:");
}
inline QString negativeNetPay() {
    return QStringLiteral("以下员工实发工资为负数,银行不能代发,银行代发文件未生成:");
}
inline QString nothingToPay() {
    return QStringLiteral("没有可以代发的工资记录！");
}
} // namespace msg

struct BankTransfer {
    QString employee; // 工号
    QString name;     // 姓名 on the payroll row
    QString holder;   // 户名
    QString bank;     // 开户银行
    QString account;  // 银行账号, in full
    qint64 cents = 0; // 实发 rounded to the cent
};

struct BankFile {
    std::vector<BankTransfer> transfers; // in the order of the list
    qint64 totalCents = 0;               // the sum of the transfers
};

// An amount in cents, rounded half away from zero as the printouts show it.
qint64 toCents(double amount);

// The transfers of a payroll list as the payroll window lists it (its rows of gzb: gh, xm, sfgz).
// Refusals: msg::nothingToPay() for an empty list; msg::employeesWithoutAccount() and
// msg::negativeNetPay() followed by the employees concerned, one a line.
Outcome<BankFile> bankFile(Database& db, const Dataset& payrollList);

// The file's table: 序号, 工号, 姓名, 户名, 开户银行, 银行账号, 实发金额 (yuan, two decimals), then the
// control row: 合计, the number of transfers under 工号, the total under 实发金额.
void writeBankFile(const BankFile& file, TableSink& sink);

// Notes the file in the operation log (transfers and total; the accounts are not repeated there).
void logBankFile(Database& db, const BankFile& file, const QString& target);

} // namespace gz::payroll
