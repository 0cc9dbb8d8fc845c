#pragma once
// Compaction of the data file: rows left without an internal number by interrupted entries are
// removed, then the file is rewritten without its free space.

#include "core/Progress.h"

#include <QString>

namespace gz {

class Database;
class ProgramFolder;

namespace msg {
inline QString compactFailed() {
    return QStringLiteral("压缩数据库失败\r原因：可能此数据库正在被其他程序打开。");
}
inline QString compactReady() {
    return QStringLiteral("准备数据整理……");
}
inline QString compactRunning() {
    return QStringLiteral("正在整理数据...");
}
inline QString compactDone() {
    return QStringLiteral("数据的压缩整理完毕！");
}
inline QString askCompactWithWindowsOpen() {
    return QStringLiteral("还有程序未退出,是否整理数据?");
}
} // namespace msg

// Deletes the rows whose intno is the empty text (a row whose intno has no value at all stays)
// from the document, product, provider and employee tables, in one transaction. Returns the
// number of rows deleted.
int removeRowsWithoutNumber(Database& db);

// Gives the free space of the data file at `path` back to the file system. A file made by this
// version moves pages from its end into its free pages and is shortened, in one journaled
// transaction. A file of an older version is rewritten once: the compacted file is written beside
// it under a temporary name, checked, synced and renamed over the original in one step, while
// nobody can commit to it. Either way a failure at any point leaves the original as it was. Every
// other connection of this program to the file must be closed first. Raises the file or database
// error that stopped it.
void compactDataFile(const QString& path, const Progress& progress = {});

// The compaction of the folder's data on its engine: the data file as above, or on the server
// engine the server's own VACUUM (ANALYZE) of our tables (the server reuses freed space by itself).
void compactData(const ProgramFolder& folder, const Progress& progress = {});

} // namespace gz
