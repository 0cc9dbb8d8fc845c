/*
 * Applies the operators window's rules to the opcrl table. The check functions decide rights from
 * the current operator's number and check the password's form. addOperator, deleteOperator and
 * changeOwnPassword run these checks first and only then touch the database; adding and deleting
 * run inside a retried transaction.
 */
#include "core/session/Operators.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Numbering.h"
#include "core/data/Password.h"
#include "core/session/Session.h"

namespace gz {

namespace {

// Only ASCII 0 to 9 pass. An empty string also passes, so emptiness is checked by the caller.
bool digitsOnly(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

} // namespace

QStringList operatorNumbers(Database& db) {
    QStringList out;
    Query q(db, QStringLiteral("SELECT bh FROM opcrl ORDER BY %1").arg(db.dialect().entryOrder()));
    while (q.next())
        out << q.text(0);
    return out;
}

void openOperatorList(Database& db, Dataset& list) {
    list.openTable(db, QStringLiteral("opcrl"), QStringLiteral("ORDER BY %1").arg(db.dialect().entryOrder()));
}

Outcome<> checkNewPassword(const QString& password, const QString& confirmation) {
    const QString p = password.trimmed();
    const QString c = confirmation.trimmed();
    // Example: " 1234 " with confirmation "1234" passes after trimming, while "1234567" (seven
    // digits) or "12a4" is refused.
    if (p.isEmpty() || c.isEmpty() || p != c || p.size() > 6 || !digitsOnly(p))
        return refuse(msg::invalidPassword());
    return done();
}

Outcome<> checkAddOperator(const QString& currentOperator) {
    if (!isAdministrator(currentOperator)) return refuse(msg::noRightToAdd());
    return done();
}

Outcome<> checkDeleteOperator(const QString& currentOperator, const QString& number) {
    if (!isAdministrator(currentOperator)) return refuse(msg::noRightToDelete());
    // The administrator's row can never be deleted, not even by the administrator.
    if (number == administratorNumber()) return refuse(msg::cannotDeleteAdministrator());
    return done();
}

Outcome<> checkChangePassword(const QString& currentOperator, const QString& number) {
    // Only one's own number may be changed; there is no exception for the administrator here.
    if (number != currentOperator) return refuse(msg::cannotChangeOthers());
    return done();
}

Outcome<> addOperator(Database& db, const QString& currentOperator, const NewOperator& op) {
    if (auto r = checkAddOperator(currentOperator); !r) return r;
    const QString number = op.number.trimmed();
    // A number made only of blanks becomes empty after trimming and is refused.
    if (number.isEmpty()) return refuse(msg::operatorNumberEmpty());
    if (auto r = checkNewPassword(op.password, op.confirmation); !r) return r;
    return retryingTransaction(db, [&]() -> Outcome<> {
        Transaction tx(db);
        // Checked with the operators' numbers held: no other program adds the same one meanwhile.
        lockNumbering(db, QStringLiteral("opcrl"));
        // The count is taken while the numbering lock is held. A number that is already used
        // refuses, and the transaction ends without a commit.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM opcrl WHERE bh = :p1"), {number}).toInt() > 0)
            return refuse(msg::operatorNumberTaken());
        // The password is stored encoded, and the rights text is stored as given.
        db.exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh) VALUES (:p1, :p2, :p3, :p4)"),
                {number, op.name, encodePassword(op.password), op.rights});
        tx.commit();
        return done();
    });
}

Outcome<> deleteOperator(Database& db, const QString& currentOperator, const QString& number) {
    if (auto r = checkDeleteOperator(currentOperator, number); !r) return r;
    retryingTransaction(db, [&] {
        Transaction tx(db);
        // The configo rows go first and the opcrl row second, in one transaction, so both are
        // removed together.
        db.exec(QStringLiteral("DELETE FROM configo WHERE bh = :p1"), {number});
        db.exec(QStringLiteral("DELETE FROM opcrl WHERE bh = :p1"), {number});
        tx.commit();
    });
    return done();
}

Outcome<> changeOwnPassword(Database& db, const QString& currentOperator, const QString& number,
                            const QString& name, const QString& password, const QString& confirmation,
                            bool passwordEdited) {
    if (auto r = checkChangePassword(currentOperator, number); !r) return r;
    const QString stored =
        db.scalar(QStringLiteral("SELECT pw FROM opcrl WHERE bh = :p1"), {number}).toString();
    const QString p = password.trimmed();
    // When the box is unedited, still holds the stored encoded password and matches its
    // confirmation, only the name is written. This keeps the encoded value from being encoded a
    // second time.
    if (!passwordEdited && !p.isEmpty() && p == confirmation.trimmed() && p == stored) {
        db.exec(QStringLiteral("UPDATE opcrl SET xm = :p1 WHERE bh = :p2"), {name, number});
        return done();
    }
    // Any other case is treated as a new password and must pass the full check.
    if (auto r = checkNewPassword(password, confirmation); !r) return r;
    db.exec(QStringLiteral("UPDATE opcrl SET xm = :p1, pw = :p2 WHERE bh = :p3"),
            {name, encodePassword(password), number});
    return done();
}

} // namespace gz
