#pragma once
// The operator who works with the program, the login check and the rights checks.

#include "core/Outcome.h"

#include <QString>

namespace gz {

class Database;

namespace msg {
inline const QString wrongLogin() {
    return QStringLiteral("密码错误,非法用户！");
}
inline const QString noRight() {
    return QStringLiteral("该用户无权使用此功能！");
}
} // namespace msg

inline const QString administratorNumber() {
    return QStringLiteral("813");
}

// True when the number and password (blanks around it removed, then encoded) match an operator.
bool checkLogin(Database& db, const QString& number, const QString& password);
// The login: checkLogin, then the operator becomes the one the operation log names; the login and
// a failed login are both logged. The command line, which logs in for every command, logs only the
// failures (`logSuccess` false): its commands log what they change.
bool logIn(Database& db, const QString& number, const QString& password, bool logSuccess = true);
inline bool isAdministrator(const QString& operatorNumber) {
    return operatorNumber == administratorNumber();
}

// The guard of the commands that only the administrator may run and that ask for the login
// password again (paid marks, clearing, year-end, initialisation): refused with msg::noRight()
// for anybody else, with `wrongPasswordText` when the typed password (blanks around it removed;
// a cancelled prompt is an empty entry) is not the login password.
Outcome<> guardAdministrator(const QString& operatorNumber, const QString& loginPassword,
                             const QString& typedPassword, const QString& wrongPasswordText);

// The rights of an operator in a function area ("in_blist" document lists, "in_bdetail" posted
// views). A missing row or an empty flag withholds nothing; the administrator has every right.
struct AreaRights {
    bool open = true;    // r
    bool create = true;  // z
    bool reverse = true; // w
};
AreaRights areaRights(Database& db, const QString& operatorNumber, const QString& area);

} // namespace gz
