/*
 * Checks an operator's number and password against opcrl, makes a successful login the operator
 * that the operation log names, and answers the administrator and per-area rights questions. logIn
 * runs checkLogin first and sets the operator before it logs the login. guardAdministrator and
 * areaRights only compare the number with administratorNumber(); areaRights reads oprhto for
 * everyone else.
 */
#include "core/session/Session.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Password.h"

namespace gz {

bool checkLogin(Database& db, const QString& number, const QString& password) {
    Query q(db, QStringLiteral("SELECT pw FROM opcrl WHERE bh = :p1"), {number});
    if (!q.next()) return false;
    // No row for the number fails at the line above; otherwise the stored pw must equal the
    // encoded typed password exactly.
    return q.text(0) == encodePassword(password);
}

bool logIn(Database& db, const QString& number, const QString& password, bool logSuccess) {
    if (!checkLogin(db, number, password)) {
        // A failed login names the number that was typed.
        oplog::writeAs(db, number, QString(), oplog::kind::failedLogin(), QStringLiteral("密码错误"));
        return false;
    }
    const QString name =
        db.scalar(QStringLiteral("SELECT xm FROM opcrl WHERE bh = :p1"), {number}).toString();
    // Set before the success entry is written, so that entry already carries this operator.
    oplog::setOperator(number, name);
    if (logSuccess) oplog::write(db, oplog::kind::login(), QStringLiteral("登录"));
    return true;
}

Outcome<> guardAdministrator(const QString& operatorNumber, const QString& loginPassword,
                             const QString& typedPassword, const QString& wrongPasswordText) {
    if (!isAdministrator(operatorNumber)) return refuse(msg::noRight());
    // Only the typed text is trimmed; the login password is compared as given.
    if (typedPassword.trimmed() != loginPassword) return refuse(wrongPasswordText);
    return done();
}

AreaRights areaRights(Database& db, const QString& operatorNumber, const QString& area) {
    AreaRights r;
    // The administrator keeps the all-true defaults without a query.
    if (isAdministrator(operatorNumber)) return r;
    Query q(
        db,
        QStringLiteral("SELECT r, z, w FROM oprhto WHERE (rtrim(opno) = :p1) AND (rtrim(tablename) = :p2)"),
        {operatorNumber, area});
    if (!q.next()) return r;
    // A NULL flag or any nonzero value allows; only a stored 0 withholds. For example r=0, z=NULL,
    // w=1 gives open false, create true, reverse true.
    auto allowed = [&](int col) { return q.isNull(col) || q.real(col) != 0; };
    r.open = allowed(0);
    r.create = allowed(1);
    r.reverse = allowed(2);
    return r;
}

} // namespace gz
