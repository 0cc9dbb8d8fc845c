#pragma once
// Employees' bank accounts (银行账户 page of the employee editor): bank, account number and account
// holder, kept in a table of their own (bankacct, by the employee's internal number) so the
// employee table stays as every version's files have it. The window shows a stored number masked
// except its last four digits; the full number leaves the program only in the bank's payroll file.

#include "core/Outcome.h"
#include "core/master/Employees.h"

#include <QString>

namespace gz {

class Database;

namespace msg {
inline QString accountNotDigits() {
    return QStringLiteral("银行账号只能由12到30位数字组成,请重新输入！");
}
inline QString bankMissing() {
    return QStringLiteral("请输入开户银行！");
}
} // namespace msg

// The page's boxes as typed. An empty account number means the employee has no account.
struct BankAccountBoxes {
    QString bank;    // 开户银行
    QString account; // 银行账号: as shown (masked when it was loaded) or as typed
    QString holder;  // 户名: empty means the employee's own name
};

constexpr int kAccountMinDigits = 12;
constexpr int kAccountMaxDigits = 30;

// "*************1234": every digit but the last four hidden; empty for an empty number.
QString maskAccount(const QString& account);
// The account number as typed with the blanks a clerk groups it by removed; nullopt unless the rest
// is 12 to 30 digits (Chinese bank cards have 16 to 19, company accounts and passbooks up to 30).
std::optional<QString> cleanAccount(const QString& typed);

// The stored account of an employee (by internal number); empty boxes when none. The number is the
// full one: a window shows it through maskAccount().
BankAccountBoxes bankAccount(Database& db, const QString& employeeIntno);
// The page's boxes for the window: the stored account with its number masked.
BankAccountBoxes bankAccountShown(Database& db, const QString& employeeIntno);

// The checks of the page, made before anything is written: an account given must be digits of the
// right length (msg::accountNotDigits()) at a named bank (msg::bankMissing()). A number shown
// masked and left as it was keeps the stored one.
Outcome<> checkBankAccount(const BankAccountBoxes& boxes);

// 保存 with the bank page: the page is checked first, then the employee saved as saveEmployee()
// saves it and the account written (or removed, when the number was emptied) in the same
// transaction, with an entry in the operation log when the account changed. Returns the employee's
// internal number.
Outcome<QString> saveEmployeeWithAccount(Database& db, const EditorState& state, const EmployeeBoxes& boxes,
                                         const BankAccountBoxes& account, const Confirm& confirm,
                                         const QDate& today);

// Removes an employee's account (the employee is deleted; a later employee may get the number).
void removeBankAccount(Database& db, const QString& employeeIntno);

} // namespace gz
