#pragma once
// Putting another data file in the place of the program's own: the restore from a backup and the
// front-end data copy. Only a sound data file of this system is taken; the data file it replaces
// is kept first as a safety copy under bak/, and the new file takes the data file's name in one
// step, so works/ holds either the old file or the new one, whole.

#include "core/Outcome.h"
#include "core/Progress.h"

#include <QDateTime>
#include <QString>

namespace gz {

class Database;
class ProgramFolder;

namespace msg {
inline QString askRestore() {
    return QStringLiteral("是否进行数据恢复?");
}
inline QString restoreDone() {
    return QStringLiteral("数据恢复完毕！ ");
}
inline QString safetyCopyKept(const QString& path) {
    return QStringLiteral("恢复前的数据文件已另存为:\n%1").arg(path);
}
inline QString askFrontEndCopy() {
    return QStringLiteral("确实要复制前台数据?");
}
inline QString frontEndMissing() {
    return QStringLiteral("数据没有成功复制,请检查前台连接线路及前台数据位置的设置！ ");
}
inline QString frontEndCopyFailed() {
    return QStringLiteral("复制不成功,请检查网络连接及设置前台数据位置！ ");
}
inline QString frontEndDone() {
    return QStringLiteral("数据复制完毕！ ");
}
inline QString askPictureCopy() {
    return QStringLiteral("请再次确认要从前台复制图片吗?");
}
inline QString pictureCopyDone() {
    return QStringLiteral("图片复制完毕！ ");
}
} // namespace msg

// Whether `file` can take the data file's place: it exists, is not empty, opens with our key,
// holds this system's tables and passes the integrity check. The refusal names the file and says
// what is wrong with it.
Outcome<> checkReplacement(const QString& file);

// Where the safety copy of a replacement made at `now` goes: bak/before-restore-yyyyMMdd-HHmmss.
QString safetyCopyFolder(const ProgramFolder& folder, const QDateTime& now);

struct Replacement {
    QString dataFile;   // the data file now holding the new data
    QString safetyCopy; // the data file as it was before; empty when there was none
};

// Puts the data file `source` in the place of the data file of `folder`: refused (nothing
// changed) unless checkReplacement accepts it; otherwise the current data file is first copied
// to the safety folder (verified when it is sound, byte for byte when it is damaged), then the
// new file is copied beside it, compared and synced, and renamed over it. Every connection of
// this program to the data file must be closed first. Progress counts bytes. Raises the file
// error when a copy fails; the data file is then as it was.
Outcome<Replacement> replaceDataFile(const ProgramFolder& folder, const QString& source, const QDateTime& now,
                                     const Progress& progress = {});

// Opens a connection again after its data file was replaced (restore, front-end copy, repair,
// compaction): the indexes are checked and the start-up upgrade is run, since the new file may
// come from an older version of the program.
void reopenDataFile(Database& db);

// The restore from a backup folder: its shdb.mdb replaces the data file.
Outcome<Replacement> restoreFromFolder(const ProgramFolder& folder, const QString& backupFolder,
                                       const QDateTime& now, const Progress& progress = {});

// The front-end data file named by the option toppath (blanks around it removed) followed
// directly by "shdb.mdb"; empty when toppath is empty.
QString frontEndDataFile(Database& db);

// The front-end data copy: refused with msg::frontEndMissing() when the front-end file does not
// exist, otherwise as replaceDataFile.
Outcome<Replacement> copyFrontEndData(const ProgramFolder& folder, const QString& frontEndFile,
                                      const QDateTime& now, const Progress& progress = {});

// The front-end picture copy: starts the installation's batch file autob.bat of the program
// folder through the system shell, without waiting for it. Refused, naming the file, when it is
// missing or cannot be started (rather than saying the pictures were copied).
Outcome<> startPictureCopy(const ProgramFolder& folder);

} // namespace gz
