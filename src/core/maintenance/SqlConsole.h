#pragma once
// The administrator's maintenance window ("成批数据转换、删除、合并"): free SQL against the data
// file, the merge of one table into another, the padding of internal numbers, and the emptying of
// the package and unit tables.

#include "core/Outcome.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace gz {

class Database;
class Dataset;

namespace msg {
inline QString consoleNotice() {
    return QStringLiteral("这是系统管理员对数据的处理维护，若没有管理员授权，请不要使用此功能！");
}
inline QString consoleCodeCaption() {
    return QStringLiteral("提示信息");
}
inline QString consoleCodePrompt() {
    return QStringLiteral("请输入操作密码:          ");
}
inline QString consoleWrongCode() {
    return QStringLiteral("输入密码错误,请重新操作！");
}
inline QString statementDone() {
    return QStringLiteral("处理完毕！");
}
inline QString queryReady() {
    return QStringLiteral("可查看数据表了.");
}
inline QString noStatement() {
    return QStringLiteral("请先输入SQL语句。");
}
inline QString logReadOnly() {
    return QStringLiteral("操作日志只能查看,不能修改,这条语句没有执行。");
}
inline QString chooseTables() {
    return QStringLiteral("请先选择源表(Table1)和目标表(Table2)。");
}
} // namespace msg

// The guard of the window, in its order: the access code (blanks around the entry removed; a
// cancelled prompt is an empty entry), then the administrator.
Outcome<> checkConsoleAccess(const QString& typedCode, const QString& operatorNumber);

// The text the SQL box opens with: a harmless query the administrator can run at once.
inline QString consoleStartingText() {
    return QStringLiteral("select * from units");
}

// The statement a SQL text stands for: its lines, leaving out those that are blank once
// surrounding blanks are removed (the others as they stand), joined into one statement.
QString consoleStatement(const QString& text);

// Runs `statement` (SQL the administrator typed, however it is run) so that it cannot change the
// operation log: refused with msg::logReadOnly(), nothing changed, when it would. On the embedded
// engine the engine refuses such a statement as it is prepared; on the server the statement runs
// in a transaction that is taken back when the log was touched.
Outcome<> runKeepingTheLog(Database& db, const std::function<Outcome<>()>& statement);

// Runs the SQL text as one statement without result; returns the rows it changed. Refused when
// the text is blank. More than one statement, or a statement the database rejects, is a
// database error.
Outcome<int> runConsoleStatement(Database& db, const QString& text);

// Runs the SQL text as one query into `ds` (for the grid). Refused when the text is blank.
Outcome<> openConsoleQuery(Dataset& ds, Database& db, const QString& text);

// The tables the window offers as Table1 (source) and Table2 (target): the data file's own.
QStringList consoleTables();

// The rows of one of the offered tables, for the grid (the target table when the window opens).
Outcome<> openTableRows(Dataset& ds, Database& db, const QString& table);

// 合并: empties the target table and appends every row of the source to it (the columns both
// have), in one transaction. Returns the rows appended.
Outcome<int> mergeTables(Database& db, const QString& source, const QString& target);

// 处理: sets INTNO of every row of the table to its value with surrounding blanks removed,
// left-padded with "0" to 10 characters, in one transaction. Returns the rows changed.
Outcome<int> padInternalNumbers(Database& db, const QString& table);

// package: empties the package table, then the units table, in one transaction.
void clearPackagesAndUnits(Database& db);

} // namespace gz
