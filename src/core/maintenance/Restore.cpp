#include "core/maintenance/Restore.h"

#include "core/audit/OperationLog.h"
#include "core/data/DataFile.h"
#include "core/data/DataFileCare.h"
#include "core/data/Database.h"
#include "core/data/EngineCopy.h"
#include "core/data/Errors.h"
#include "core/data/OwnSchema.h"
#include "core/data/ProgramFolder.h"
#include "core/data/Schema.h"
#include "core/data/Upgrade.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <optional>

namespace gz {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

Outcome<> ownSchema(Database& db, const QString& file) {
    const QStringList foreign = foreignSchemaObjects(db);
    if (foreign.isEmpty()) return done();
    return refuse(foreignDataFileText(QFileInfo(file).absoluteFilePath(), foreign) +
                  QStringLiteral(",不能使用。"));
}

// The checks that need no pass over the whole file; the integrity check runs during the copy.
Outcome<> openable(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists() || !info.isFile())
        return refuse(QStringLiteral("找不到数据文件 %1").arg(native(file)));
    if (info.size() == 0)
        return refuse(QStringLiteral("%1 是一个空文件,不是本系统的数据文件,不能使用。").arg(native(file)));
    QString why;
    switch (tryOpenDataFile(file, &why)) {
    case OpenVerdict::Opens:
        break;
    case OpenVerdict::NotOurs:
        return refuse(
            QStringLiteral("%1 不是本系统的数据文件,或者它的数据库密码不同,不能使用。").arg(native(file)));
    case OpenVerdict::Damaged:
        return refuse(QStringLiteral("%1 已经损坏,不能使用:\n%2").arg(native(file), why));
    }
    auto db = Database::open(file);
    try {
        const SchemaReport schema = checkSchema(*db);
        // Columns and tables that the start-up adds may be missing from files of older versions.
        QStringList missing;
        for (const QString& t : schema.missingTables)
            if (!findTable(t)->upgrade) missing << t;
        if (!missing.isEmpty())
            return refuse(QStringLiteral("%1 不是本系统的数据文件(没有数据表 %2),不能使用。")
                              .arg(native(file), missing.mid(0, 5).join(QStringLiteral(", "))));
        // Nothing but what the program makes: a trigger or a view would change every later posting.
        if (Outcome<> own = ownSchema(*db, file); !own) return own;
    } catch (const Error& e) {
        return refuse(QStringLiteral("%1 已经损坏,不能使用:\n%2").arg(native(file), e.message()));
    }
    return done();
}

QString damagedText(const QString& file, const QStringList& problems) {
    return QStringLiteral("%1 已经损坏,不能使用:\n%2").arg(native(file), problems.mid(0, 10).join(u'\n'));
}

// Keeps the data file as `hold` holds it now. A sound file is copied verified; one that is not
// (the reason to restore, often) is kept byte for byte with its journal, since it is all there is.
QString keepSafetyCopy(const ProgramFolder& folder, const QDateTime& now, WriteHold& hold,
                       const Progress& progress, qint64 base, qint64 total) {
    const QString data = folder.dataFile();
    QString dir = safetyCopyFolder(folder, now);
    for (int n = 2; QFileInfo::exists(dir); ++n)
        dir = safetyCopyFolder(folder, now) + QStringLiteral("-%1").arg(n);
    const QString target = dir + QStringLiteral("/shdb.mdb");
    if (Database* db = hold.db()) {
        try {
            PendingFile out(target);
            if (copyHeldDataFile(*db, hold.file(), out, progress, base, total).isEmpty()) {
                Database::open(out.tempPath()); // the copy opens with our key
                out.commit();
                return target;
            }
        } catch (const Error&) {
            // Kept as it lies, below.
        }
    }
    copyFileReplacing(hold.file(), target);
    const QString journal = data + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) copyFileReplacing(journal, target + QStringLiteral("-journal"));
    return target;
}

} // namespace

Outcome<> checkReplacement(const QString& file) {
    if (auto r = openable(file); !r) return r;
    const QStringList problems = checkFileIntegrity(file);
    if (!problems.isEmpty()) return refuse(damagedText(file, problems));
    return done();
}

QString safetyCopyFolder(const ProgramFolder& folder, const QDateTime& now) {
    return folder.backupDir() + QStringLiteral("/before-restore-") +
           now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

namespace {

// On the server engine the data file's place is the server's data: the file is checked as for
// the embedded engine, the server's data is first kept as a data file in the safety folder, then
// replaced by the file's rows in one transaction (counts and sums checked).
Outcome<Replacement> replaceServerData(const ProgramFolder& folder, const QString& source,
                                       const QDateTime& now) {
    if (Outcome<> ok = checkReplacement(source); !ok) return ok.refusal();
    auto db = openExisting(folder);
    Replacement result;
    result.safetyCopy = safetyCopyFolder(folder, now) + QStringLiteral("/shdb.mdb");
    QDir().mkpath(QFileInfo(result.safetyCopy).absolutePath());
    writeDataFileCopy(*db, result.safetyCopy);
    auto from = Database::open(source);
    gz::replaceServerData(*db, *from);
    // The log came with the data: the restored one goes on with the restore itself.
    addMissingTables(*db, {oplog::table()});
    oplog::write(*db, oplog::kind::restore(), QStringLiteral("恢复数据"), result.safetyCopy, native(source));
    result.dataFile = db->describe();
    return result;
}

} // namespace

Outcome<Replacement> replaceDataFile(const ProgramFolder& folder, const QString& source, const QDateTime& now,
                                     const Progress& progress) {
    if (engineChoice(folder).server) return replaceServerData(folder, source, now);
    if (auto r = openable(source); !r) return r.refusal();
    Replacement result;
    result.dataFile = folder.dataFile();
    const qint64 sourceSize = QFileInfo(source).size();
    const qint64 total = sourceSize + QFileInfo(result.dataFile).size();
    PendingFile out(result.dataFile);
    const QStringList problems = copyCheckedDataFile(source, out, progress, total);
    if (!problems.isEmpty()) return refuse(damagedText(source, problems));
    {
        // The copy is what was checked: it opens with our key and holds only our schema.
        auto copy = Database::open(out.tempPath());
        if (Outcome<> own = ownSchema(*copy, source); !own) return own.refusal();
        // The log comes with the data; the restored one goes on with the restore itself (the
        // replaced file's log stays in the safety copy). A file of an older version gets its log
        // table here (the other tables it lacks, as the reopen adds them).
        addMissingTables(*copy, {oplog::table()});
        oplog::write(*copy, oplog::kind::restore(), QStringLiteral("恢复数据"), native(result.dataFile),
                     native(source));
    }
    // From before the safety copy until the new file has the data file's name nobody writes to
    // the data file: a posting either is in the safety copy or, having waited, finds its file
    // replaced and stops (it would otherwise go into the old file, which nobody reads again).
    std::optional<WriteHold> hold;
    if (QFileInfo::exists(result.dataFile)) {
        hold.emplace(result.dataFile);
        result.safetyCopy = keepSafetyCopy(folder, now, *hold, progress, sourceSize, total);
    }
    // A journal beside the data file belongs to the file being replaced (it is kept with the
    // safety copy); left there it would be played back into the new file.
    const QString journal = result.dataFile + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal))
        throw fileError(QStringLiteral("无法删除 %1").arg(native(journal)));
    out.commit();
    return result;
}

void reopenDataFile(Database& db) {
    db.reopen();
    addMissingTables(db);
    ensureIndexes(db);
    upgradeAll(db);
}

Outcome<Replacement> restoreFromFolder(const ProgramFolder& folder, const QString& backupFolder,
                                       const QDateTime& now, const Progress& progress) {
    return replaceDataFile(folder, QDir(backupFolder).absoluteFilePath(QStringLiteral("shdb.mdb")), now,
                           progress);
}

QString frontEndDataFile(Database& db) {
    const QString top = db.scalar(QStringLiteral("SELECT toppath FROM config")).toString().trimmed();
    return top.isEmpty() ? QString() : top + QStringLiteral("shdb.mdb");
}

Outcome<Replacement> copyFrontEndData(const ProgramFolder& folder, const QString& frontEndFile,
                                      const QDateTime& now, const Progress& progress) {
    if (frontEndFile.isEmpty() || !QFileInfo(frontEndFile).isFile()) return refuse(msg::frontEndMissing());
    return replaceDataFile(folder, frontEndFile, now, progress);
}

Outcome<> startPictureCopy(const ProgramFolder& folder) {
    const QString script = folder.path(QStringLiteral("autob.bat"));
    if (!QFileInfo(script).isFile())
        return refuse(QStringLiteral("找不到复制图片的批处理文件 %1,图片没有复制。").arg(native(script)));
#ifdef Q_OS_WIN
    const bool started = QProcess::startDetached(
        QStringLiteral("cmd.exe"), {QStringLiteral("/c"), QDir::toNativeSeparators(script)}, folder.root());
#else
    const bool started = QProcess::startDetached(QStringLiteral("/bin/sh"), {script}, folder.root());
#endif
    if (!started)
        return refuse(QStringLiteral("复制图片的批处理文件 %1 无法运行,图片没有复制。").arg(native(script)));
    return done();
}

} // namespace gz
