#pragma once
// Year-end processing and initialisation: both empty the year's wage data (documents, lines,
// payroll rows) and restart the document numbers; year-end processing first keeps a copy of the
// data folder in LASTBAK. Master data, operators and options stay.

#include "core/Outcome.h"

#include <QDate>
#include <QString>

namespace gz {

class Database;
class ProgramFolder;

namespace yearend {

inline QString passwordCaption() {
    return QStringLiteral("提示信息");
}
inline QString passwordPrompt() {
    return QStringLiteral("为防止误操作,请输入操作员密码:          ");
}
inline QString wrongPassword() {
    return QStringLiteral("输入操作员密码错误,请重新操作！");
}
inline QString confirmInitialise() {
    return QStringLiteral("确实要初始化吗?");
}
inline QString confirmYearEnd() {
    return QStringLiteral("确实要年终数据处理?");
}
inline QString initialised() {
    return QStringLiteral("初始化完成，请到数据维护中进行数据整理。");
}
inline QString yearEndDone() {
    return QStringLiteral("已做完年终数据处理!");
}

// Both commands are guarded by gz::guardAdministrator (core/session/Session.h) with
// wrongPassword().

// Initialisation: deletes the wage data in one transaction and resets the counters for today's
// month; returns the new counter text. On a failure nothing is deleted and the counters stay.
// The operation log is emptied too unless `keepLog`.
Outcome<QString> initialise(Database& db, const QDate& today, bool keepLog = true);
inline QString askKeepLog() {
    return QStringLiteral("是否保留操作日志?");
}

// Year-end processing: copies the data folder (works) into LASTBAK, then deletes the wage data and
// resets the counters for tomorrow's month, all under one write lock; returns the new counter
// text. A failed copy raises the file error before anything is deleted. Refused when the wage
// tables are already empty: LASTBAK then holds the closed year, and a second run would replace it
// with the emptied data.
Outcome<QString> yearEnd(Database& db, const ProgramFolder& folder, const QDate& today);
QString nothingToClose();

} // namespace yearend
} // namespace gz
