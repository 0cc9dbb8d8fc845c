/*
 * Keeps each employee's bank account in bankacct, keyed by empintno, loaded either in full or
 * masked for the window. A number sent back still containing '*' means "keep the stored one", and
 * writeBankAccount accepts it only when it equals the mask of the stored number.
 * saveEmployeeWithAccount checks the boxes first. Then, inside one retried transaction, it saves
 * the employee, replaces the account row and logs the change, and a refusal at any step returns
 * before the commit.
 */
#include "core/master/BankAccounts.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"

namespace gz {

// The number is trimmed first, and four or fewer characters come back unmasked. For example,
// "622200001234" becomes "********1234".
QString maskAccount(const QString& account) {
    const QString a = account.trimmed();
    if (a.size() <= 4) return a;
    return QString(a.size() - 4, u'*') + a.right(4);
}

// Only spaces are removed, and the length is checked before the digit scan. "6222 0212 3456 7890"
// gives the 16 digits "6222021234567890". Only ASCII digits pass the scan.
std::optional<QString> cleanAccount(const QString& typed) {
    QString digits = typed;
    digits.remove(u' ');
    if (digits.size() < kAccountMinDigits || digits.size() > kAccountMaxDigits) return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    return digits;
}

BankAccountBoxes bankAccount(Database& db, const QString& employeeIntno) {
    BankAccountBoxes b;
    Query q(db, QStringLiteral("SELECT bank, account, holder FROM bankacct WHERE empintno = :p1"),
            {employeeIntno});
    // Only the first matching row is used. With no row, all three boxes stay empty.
    if (q.next()) b = {q.text(0), q.text(1), q.text(2)};
    return b;
}

BankAccountBoxes bankAccountShown(Database& db, const QString& employeeIntno) {
    BankAccountBoxes b = bankAccount(db, employeeIntno);
    b.account = maskAccount(b.account);
    return b;
}

namespace {

// A number left as the page showed it (masked) stands for the stored one.
bool keptMasked(const QString& typed) {
    // A '*' anywhere in the text counts, and such a number is then never parsed as digits.
    return typed.contains(u'*');
}

} // namespace

// An empty number passes without a bank, since it means the account is removed. A masked number is
// not checked here; writeBankAccount compares it with the stored mask.
Outcome<> checkBankAccount(const BankAccountBoxes& b) {
    if (b.account.trimmed().isEmpty()) return done();
    if (!keptMasked(b.account) && !cleanAccount(b.account)) return refuse(msg::accountNotDigits());
    if (b.bank.trimmed().isEmpty()) return refuse(msg::bankMissing());
    return done();
}

namespace {

QString described(const BankAccountBoxes& b) {
    // Gives an empty text when there is no account. The logged number is always masked.
    if (b.account.isEmpty()) return QString();
    return QStringLiteral("%1 %2 %3").arg(b.bank.trimmed(), maskAccount(b.account), b.holder.trimmed());
}

// Writes the page for the employee inside the caller's transaction.
Outcome<> writeBankAccount(Database& db, const QString& intno, const BankAccountBoxes& typed,
                           const EmployeeBoxes& employee) {
    const BankAccountBoxes stored = bankAccount(db, intno);
    BankAccountBoxes next;
    if (!typed.account.trimmed().isEmpty()) {
        if (keptMasked(typed.account)) {
            // Only a number the page showed for this very employee can be kept.
            if (stored.account.isEmpty() || maskAccount(stored.account) != typed.account.trimmed())
                return refuse(msg::accountNotDigits());
            next.account = stored.account;
        } else {
            // The dereference holds because saveEmployeeWithAccount has already passed this number
            // through checkBankAccount.
            next.account = *cleanAccount(typed.account);
        }
        next.bank = typed.bank.trimmed();
        next.holder = typed.holder.trimmed().isEmpty() ? employee.name.trimmed() : typed.holder.trimmed();
    }
    // An unchanged page writes nothing and logs nothing. An empty number when none is stored ends
    // here too.
    if (next.account == stored.account && next.bank == stored.bank && next.holder == stored.holder)
        return done();
    // The row is replaced by a delete and then an insert. An emptied number stops after the
    // delete.
    db.exec(QStringLiteral("DELETE FROM bankacct WHERE empintno = :p1"), {intno});
    if (!next.account.isEmpty())
        db.exec(QStringLiteral(
                    "INSERT INTO bankacct (empintno, bank, account, holder) VALUES (:p1, :p2, :p3, :p4)"),
                {intno, next.bank, next.account, next.holder});
    oplog::write(db, oplog::kind::bankAccount(),
                 QStringLiteral("员工 %1 %2").arg(employee.id.trimmed(), employee.name.trimmed()),
                 described(stored), next.account.isEmpty() ? QStringLiteral("已删除") : described(next));
    return done();
}

} // namespace

Outcome<QString> saveEmployeeWithAccount(Database& db, const EditorState& state, const EmployeeBoxes& boxes,
                                         const BankAccountBoxes& account, const Confirm& confirm,
                                         const QDate& today) {
    // The page is checked before the transaction, so a malformed page costs no database work.
    if (auto r = checkBankAccount(account); !r) return r.refusal();
    return retryingTransaction(db, [&]() -> Outcome<QString> {
        Transaction tx(db);
        // A refusal from saveEmployee ends the attempt before the account is touched. Its internal
        // number, which is new when adding, keys the account row.
        const Outcome<QString> saved = saveEmployee(db, state, boxes, confirm, today);
        if (!saved) return saved;
        if (auto r = writeBankAccount(db, saved.value(), account, boxes); !r) return r.refusal();
        tx.commit();
        return saved;
    });
}

// There is no transaction or log entry here: the delete joins whatever transaction the caller
// holds.
void removeBankAccount(Database& db, const QString& employeeIntno) {
    db.exec(QStringLiteral("DELETE FROM bankacct WHERE empintno = :p1"), {employeeIntno});
}

} // namespace gz
