#pragma once
// Whether a data file holds exactly the schema this program makes. The key is no secret (any
// plant can open its file with the sqlcipher shell), so a file that opens with it and holds our
// tables may still carry a trigger that changes every posting, or a view. What the program makes
// is taken from its own schema code, run on an empty database in memory: the tables as a fresh
// file has them and as files of older versions have them before and after each start-up upgrade,
// and the indexes as the index upkeep names and makes them (one it no longer wants included: the
// start-up drops it). Anything else makes the file not ours.

#include <QString>
#include <QStringList>

namespace gz {

class Database;

// What the data file of `db` holds that the program does not make (or lacks of what it makes),
// one item a line in words: "含有未知的触发器 evil", "数据表 gzb 的结构与本系统的不同", "缺少数据表
// units". Empty when the file is ours; always empty on the server engine.
QStringList foreignSchemaObjects(Database& db);

// "<file> 不是本系统的数据文件: 含有未知的触发器 evil" for a file holding `objects`.
QString foreignDataFileText(const QString& path, const QStringList& objects);

// Raises RefusedData with that text (nothing changed) unless the file holds exactly our schema.
void requireOwnSchema(Database& db);

} // namespace gz
