#pragma once
// Copies of the data file: the backup to a folder of the user's choice, the rolling backup made
// when the program closes (one folder per weekday) and the annual backup. Every copy is verified
// before it takes the target's name: it holds exactly the bytes of one consistent state of the
// data file, that state passes the integrity check, and the copy opens with our key.

#include "core/Outcome.h"
#include "core/Progress.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

namespace gz {

class Database;
class PendingFile;
class ProgramFolder;

namespace msg {
inline QString askBackup() {
    return QStringLiteral("是否进行备份数据?");
}
inline QString backupLocation() {
    return QStringLiteral("你选择的数据备份位置是:");
}
inline QString backupDone() {
    return QStringLiteral("数据备份完毕！ ");
}
// The failure message of the backup and restore window (both directions).
inline QString backupMissing() {
    return QStringLiteral("请检查本系统的数据备份是否存在！ ");
}
inline QString closeBackupFailed() {
    return QStringLiteral("数据备份不成功,请检查数据是否存在！ ");
}
inline QString askAnnualBackup() {
    return QStringLiteral("确实要年度数据备份?");
}
inline QString annualBackupTo() {
    return QStringLiteral("年度数据将备份到:");
}
inline QString annualProgramCopied() {
    return QStringLiteral("继续进行年度数据备份！ ");
}
inline QString annualProgramFailed() {
    return QStringLiteral("年度程序备份失败,请通过手工备份！ ");
}
inline QString annualDataDone() {
    return QStringLiteral("年度数据备份完毕！ ");
}
inline QString annualDataFailed() {
    return QStringLiteral("年度数据备份失败,请通过手工备份！ ");
}
inline QString copyDone() {
    return QStringLiteral("数据复制完毕！ ");
}
} // namespace msg

// 0 for Sunday up to 6 for Saturday.
int weekdayDigit(const QDate& date);

// The year an annual backup made on `today` is filed under: the year of the day 60 days earlier,
// so that a backup made in January or February goes to the year just ended.
int annualBackupYear(const QDate& today);
// The folder of that year under the program folder, and the data file's place in it.
QString annualBackupFolder(const ProgramFolder& folder, const QDate& today);
QString annualBackupDataFile(const ProgramFolder& folder, const QDate& today);
// Where the annual backup keeps the running program file: the year folder + its file name.
QString annualBackupProgramFile(const ProgramFolder& folder, const QDate& today, const QString& programFile);

// The heart of every copy of a data file: copies `source` byte for byte into `out` while nobody
// can commit to it, and runs the engine's quick integrity check of that same state beside the copy
// (the copy holds exactly those bytes, so it passes or fails with them). Returns what the check
// found wrong (empty when the state is sound). Progress counts bytes copied (out of `total` when
// given). Raises file and database errors (a source that does not open with our key among them).
QStringList copyCheckedDataFile(const QString& source, PendingFile& out, const Progress& progress = {},
                                qint64 total = 0);
// The same for a data file that the caller holds still on `db` (FileHold or WriteHold), copied
// through `in`, a descriptor of it opened before the hold. Progress is `base` + bytes copied out
// of `total` (the file's size when 0).
QStringList copyHeldDataFile(Database& db, QFile& in, PendingFile& out, const Progress& progress = {},
                             qint64 base = 0, qint64 total = 0);

// Copies the data file at `dataFile` to `target`, verified: the bytes are copied while nobody can
// commit, that state passes the integrity check (run beside the copy), the copy has all of them
// and opens with our key, and it is synced before it is renamed over the target.
// Progress counts bytes. Raises the error that stopped it; the target is then as it was and no
// part of the copy is left behind.
void writeVerifiedBackup(const QString& dataFile, const QString& target, const Progress& progress = {});

// The folder's data as a verified data file at `target`: writeVerifiedBackup of the data file, or
// on the server engine a copy of the server's data checked against its counts and sums.
void backupDataTo(const ProgramFolder& folder, const QString& target, const Progress& progress = {});

// Refuses a backup folder whose shdb.mdb would be the data file itself (works/ of the program
// folder, however it is spelled).
Outcome<> checkBackupFolder(const ProgramFolder& folder, const QString& targetFolder);

// As writeVerifiedBackup into `folder` + "/shdb.mdb"; returns that file's path.
QString backupToFolder(const ProgramFolder& folder, const QString& targetFolder,
                       const Progress& progress = {});

struct CloseBackupResult {
    bool compacted = false;
    QString compactError; // why the compaction failed (the backup went on all the same)
    bool copied = false;
    QString copyError; // why the copy failed
    QString target;    // BAKd/shdb.mdb
};

// The backup made when the program closes (the caller has closed its connection): compacts the
// data file, then copies it, verified, to BAKd/shdb.mdb with d the weekday digit of `today`.
CloseBackupResult closeTimeBackup(const ProgramFolder& folder, const QDate& today,
                                  const Progress& progress = {});

} // namespace gz
