#include "core/maintenance/Backup.h"

#include "core/data/DataFile.h"
#include "core/data/DataFileCare.h"
#include "core/data/Database.h"
#include "core/data/EngineCopy.h"
#include "core/data/Errors.h"
#include "core/data/ProgramFolder.h"
#include "core/maintenance/Compact.h"
#include "core/maintenance/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <future>
#include <system_error>

namespace gz {

int weekdayDigit(const QDate& date) {
    return date.dayOfWeek() % 7; // Qt counts Monday 1 … Sunday 7
}

int annualBackupYear(const QDate& today) {
    return today.addDays(-60).year();
}

QString annualBackupFolder(const ProgramFolder& folder, const QDate& today) {
    return folder.path(QString::number(annualBackupYear(today)));
}

QString annualBackupDataFile(const ProgramFolder& folder, const QDate& today) {
    return annualBackupFolder(folder, today) + QStringLiteral("/works/shdb.mdb");
}

QString annualBackupProgramFile(const ProgramFolder& folder, const QDate& today, const QString& programFile) {
    return annualBackupFolder(folder, today) + u'/' + QFileInfo(programFile).fileName();
}

QStringList copyHeldDataFile(Database& db, QFile& in, PendingFile& out, const Progress& progress, qint64 base,
                             qint64 total) {
    // The engine checks the very state being copied, on the connection that holds it still, while
    // this thread copies the bytes (the connection is used by that one thread until it is done).
    auto check = [&db] { return checkIntegrity(db, CheckDepth::Quick); };
    std::future<QStringList> beside;
    try {
        beside = std::async(std::launch::async, check);
    } catch (const std::system_error&) {
        // No thread to be had: the check runs after the copy instead.
    }
    QStringList problems;
    try {
        const qint64 size = in.size();
        copyBytes(in, out.file(), progress, base, total > 0 ? total : size);
        out.sync();
        if (out.file().size() != size)
            throw fileError(QStringLiteral("%1 的复制不完整").arg(QDir::toNativeSeparators(out.target())));
    } catch (...) {
        if (beside.valid()) beside.wait();
        throw;
    }
    return beside.valid() ? beside.get() : check();
}

QStringList copyCheckedDataFile(const QString& source, PendingFile& out, const Progress& progress,
                                qint64 total) {
    // Opened before the hold and closed after it: closing a descriptor of the data file would
    // drop the engine's locks (see FileHold).
    QFile in(source);
    auto db = Database::open(source);
    FileHold hold(*db);
    if (!in.open(QIODevice::ReadOnly))
        throw fileError(
            QStringLiteral("无法打开 %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
    return copyHeldDataFile(*db, in, out, progress, 0, total);
}

void writeVerifiedBackup(const QString& dataFile, const QString& target, const Progress& progress) {
    if (!QFile::exists(dataFile))
        throw fileError(QStringLiteral("数据文件 %1 不存在").arg(QDir::toNativeSeparators(dataFile)));
    // A copy renamed over the data file itself would cut off every connection still open on it.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(dataFile).canonicalFilePath())
        throw fileError(
            QStringLiteral("备份位置不能是数据文件自己的文件夹: %1").arg(QDir::toNativeSeparators(target)));
    PendingFile out(target);
    const QStringList problems = copyCheckedDataFile(dataFile, out, progress);
    if (!problems.isEmpty())
        throw databaseError(QStringLiteral("数据文件 %1 检查未通过,没有备份:\n%2")
                                .arg(QDir::toNativeSeparators(dataFile), problems.mid(0, 10).join(u'\n')));
    // The copy itself opens with our key (this reads its schema).
    Database::open(out.tempPath());
    out.commit();
}

Outcome<> checkBackupFolder(const ProgramFolder& folder, const QString& targetFolder) {
    if (engineChoice(folder).server) return done(); // works/ holds no data file there
    const QString works = QFileInfo(folder.worksDir()).canonicalFilePath();
    if (!works.isEmpty() && QFileInfo(targetFolder).canonicalFilePath() == works)
        return refuse(QStringLiteral("备份位置不能是数据文件自己的文件夹: %1")
                          .arg(QDir::toNativeSeparators(QFileInfo(targetFolder).absoluteFilePath())));
    return done();
}

void backupDataTo(const ProgramFolder& folder, const QString& target, const Progress& progress) {
    if (engineChoice(folder).server) {
        auto db = openExisting(folder);
        QDir().mkpath(QFileInfo(target).absolutePath());
        writeDataFileCopy(*db, target);
        return;
    }
    writeVerifiedBackup(folder.dataFile(), target, progress);
}

QString backupToFolder(const ProgramFolder& folder, const QString& targetFolder, const Progress& progress) {
    const QString target = QDir(targetFolder).absoluteFilePath(QStringLiteral("shdb.mdb"));
    backupDataTo(folder, target, progress);
    return target;
}

namespace {

// The server engine's close-time backup: the server's own maintenance in place of the file
// compaction, and a checked copy as a data file in the weekday folder (restorable on either
// engine).
CloseBackupResult closeTimeServerBackup(const ProgramFolder& folder, const QDate& today) {
    CloseBackupResult r;
    r.target = folder.weekdayBackupDir(weekdayDigit(today)) + QStringLiteral("/shdb.mdb");
    std::unique_ptr<Database> db;
    try {
        db = openExisting(folder);
        maintainServer(*db);
        r.compacted = true;
    } catch (const Error& e) {
        r.compactError = e.message();
    }
    try {
        if (!db) db = openExisting(folder);
        QDir().mkpath(QFileInfo(r.target).absolutePath());
        writeDataFileCopy(*db, r.target);
        r.copied = true;
    } catch (const Error& e) {
        r.copyError = e.message();
    }
    return r;
}

} // namespace

CloseBackupResult closeTimeBackup(const ProgramFolder& folder, const QDate& today, const Progress& progress) {
    if (engineChoice(folder).server) return closeTimeServerBackup(folder, today);
    CloseBackupResult r;
    // A compaction that fails leaves the file as it was; the backup goes on all the same.
    try {
        compactDataFile(folder.dataFile());
        r.compacted = true;
    } catch (const Error& e) {
        r.compactError = e.message();
    }
    r.target = folder.weekdayBackupDir(weekdayDigit(today)) + QStringLiteral("/shdb.mdb");
    try {
        writeVerifiedBackup(folder.dataFile(), r.target, progress);
        r.copied = true;
    } catch (const Error& e) {
        r.copyError = e.message();
    }
    return r;
}

} // namespace gz
