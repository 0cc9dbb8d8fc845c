/*
 * Builds, writes and logs the bank payroll file. bankFile matches each payroll row to an account
 * by its trimmed employee number and turns net pay into cents. writeBankFile sends the transfers
 * and a control row to a TableSink, and logBankFile records the count and total in one
 * transaction. Amounts stay in integer cents from conversion to output, so the control total
 * equals the sum of the printed amounts.
 */
#include "core/payroll/BankFile.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/payroll/TableOutput.h"

#include <QHash>
#include <cmath>

namespace gz::payroll {

qint64 toCents(double amount) {
    // The tiny nudge keeps 0.125 stored as 0.12499999… rounding as the printed 0.13 does.
    const double c = amount * 100.0;
    // For example, 1.005 is stored slightly below itself, so c is about 100.4999999999999. Adding
    // 0.5 and 1e-7 passes 101, and floor gives 101 cents where plain rounding would give 100.
    // Negative amounts mirror this through ceil, so -1.005 gives -101.
    return static_cast<qint64>(c < 0 ? std::ceil(c - 0.5 - 1e-7) : std::floor(c + 0.5 + 1e-7));
}

namespace {

struct Account {
    QString bank, account, holder;
};

// Every employee's account by employee number; an employee number given twice keeps the account of
// the first employee in entry order.
QHash<QString, Account> accountsByNumber(Database& db) {
    QHash<QString, Account> out;
    Query q(db, QStringLiteral("SELECT e.id, b.bank, b.account, b.holder FROM bankacct b "
                               "JOIN employee e ON e.intno = b.empintno ORDER BY e.intno"));
    while (q.next()) {
        // Trimmed so that it matches the trimmed gh of the payroll rows.
        const QString id = q.text(0).trimmed();
        // A later employee with the same number is skipped; ordering by intno lets the earliest
        // entered one win.
        if (!out.contains(id)) out.insert(id, {q.text(1), q.text(2), q.text(3)});
    }
    return out;
}

QVariant yuan(qint64 cents) {
    // Goes back to yuan only for output, after all sums are done in cents.
    return QVariant(static_cast<double>(cents) / 100.0);
}

} // namespace

Outcome<BankFile> bankFile(Database& db, const Dataset& list) {
    // An empty list is refused before the accounts are queried.
    if (list.rowCount() == 0) return refuse(msg::nothingToPay());
    const QHash<QString, Account> accounts = accountsByNumber(db);
    const int gh = list.columnIndex(QStringLiteral("gh"));
    const int xm = list.columnIndex(QStringLiteral("xm"));
    const int sfgz = list.columnIndex(QStringLiteral("sfgz"));
    BankFile file;
    QStringList missing, negative;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString no = list.text(r, gh).trimmed();
        const QString who = QStringLiteral("%1 %2").arg(no, list.text(r, xm).trimmed());
        const qint64 cents = toCents(list.real(r, sfgz));
        const auto a = accounts.constFind(no);
        if (a == accounts.constEnd()) {
            // An employee without an account is named once, even when several payroll rows share
            // the number and name; negative pay is listed per row.
            if (!missing.contains(who)) missing << who;
            continue;
        }
        // Zero pay is still transferred; only an amount below zero is refused.
        if (cents < 0) {
            negative << who;
            continue;
        }
        file.transfers.push_back({no, list.text(r, xm).trimmed(), a->holder, a->bank, a->account, cents});
        file.totalCents += cents;
    }
    // Missing accounts are reported first: when both faults occur, the refusal lists only the
    // employees without an account.
    if (!missing.isEmpty()) return refuse(msg::employeesWithoutAccount() + u'\n' + missing.join(u'\n'));
    if (!negative.isEmpty()) return refuse(msg::negativeNetPay() + u'\n' + negative.join(u'\n'));
    return file;
}

void writeBankFile(const BankFile& file, TableSink& sink) {
    sink.begin({QStringLiteral("序号"), QStringLiteral("工号"), QStringLiteral("姓名"),
                QStringLiteral("户名"), QStringLiteral("开户银行"), QStringLiteral("银行账号"),
                QStringLiteral("实发金额")},
               {CellKind::Number, CellKind::Text, CellKind::Text, CellKind::Text, CellKind::Text,
                CellKind::Text, CellKind::Number});
    // The sequence numbers in 序号 start at 1.
    qint64 n = 0;
    for (const BankTransfer& t : file.transfers)
        sink.row({QVariant(++n), t.employee, t.name, t.holder, t.bank, t.account, yuan(t.cents)});
    // The transfer count goes under 工号, the second column, and the total under 实发金额.
    sink.row({QStringLiteral("合计"), QVariant(static_cast<qint64>(file.transfers.size())), QVariant(),
              QVariant(), QVariant(), QVariant(), yuan(file.totalCents)});
}

void logBankFile(Database& db, const BankFile& file, const QString& target) {
    // The log entry is written in its own transaction, committed at the end.
    Transaction tx(db);
    oplog::write(db, oplog::kind::bankFile(), target, QString(),
                 QStringLiteral("%1 笔, 合计 %2")
                     .arg(file.transfers.size())
                     .arg(QString::number(static_cast<double>(file.totalCents) / 100.0, 'f', 2)));
    tx.commit();
}

} // namespace gz::payroll
