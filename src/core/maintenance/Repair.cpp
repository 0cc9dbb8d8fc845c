/*
 * Checks the data file or the server's data, and repairs a damaged data file by reading what can
 * still be read into a pending file beside it. The repair checks that file, keeps the damaged file
 * and its journal under works/, and renames the new file into place. checkData chooses by engine
 * and otherwise uses checkDataFile. repairDataFile holds writes on the data file for the whole
 * repair, and repairReport turns its result into text for the user.
 */
#include "core/maintenance/Repair.h"

#include "core/data/DataFile.h"
#include "core/data/DataFileCare.h"
#include "core/data/Database.h"
#include "core/data/EngineCopy.h"
#include "core/data/Errors.h"
#include "core/data/OwnSchema.h"
#include "core/data/ProgramFolder.h"
#include "core/maintenance/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace gz {

QStringList checkDataFile(const QString& path) {
    // Only a file that passes its integrity check is opened to look for foreign objects, so a
    // damaged file reports just its damage.
    QStringList problems = checkFileIntegrity(path, CheckDepth::Full);
    if (!problems.isEmpty()) return problems;
    try {
        auto db = Database::open(path);
        if (const QStringList foreign = foreignSchemaObjects(*db); !foreign.isEmpty())
            problems << foreignDataFileText(path, foreign);
    } catch (const Error& e) {
        // A failure to open or read the file is reported as its problem instead of propagating.
        problems << e.message();
    }
    return problems;
}

QStringList checkData(const ProgramFolder& folder) {
    if (engineChoice(folder).server) {
        try {
            return checkServerData(*openExisting(folder));
        } catch (const Error& e) {
            return {e.message()};
        }
    }
    const QString file = folder.dataFile();
    if (!QFileInfo::exists(file))
        return {QStringLiteral("数据文件 %1 不存在").arg(QDir::toNativeSeparators(file))};
    return checkDataFile(file);
}

RepairResult repairDataFile(const ProgramFolder& folder, const QDateTime& now, const Progress& progress) {
    RepairResult r;
    const QString data = folder.dataFile();
    // Nobody writes to the damaged file from before it is read until the new file has its name
    // (a program that waited then finds its file replaced and stops).
    WriteHold hold(data);
    PendingFile out(data);
    // The engine makes the new file itself under the temporary name.
    QFile::remove(out.tempPath());
    r.recovered = recoverReadableData(data, out.tempPath(), progress);
    // The handle PendingFile opened belonged to the removed file; reopening by name makes commit
    // sync and rename the file the engine wrote.
    out.reopen();
    {
        const QStringList problems = checkFileIntegrity(out.tempPath());
        // Throwing here leaves the pending file to its destructor, which deletes it, so the data
        // file stays untouched.
        if (!problems.isEmpty())
            throw databaseError(
                QStringLiteral("恢复出的数据文件检查未通过:\n%1").arg(problems.mid(0, 10).join(u'\n')));
    }
    QString kept = folder.path(
        QStringLiteral("works/shdb-damaged-%1.mdb").arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // When the timestamped name is taken, -2, then -3 and so on are tried, so an earlier kept file
    // is never overwritten.
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = folder.path(QStringLiteral("works/shdb-damaged-%1-%2.mdb")
                               .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")))
                               .arg(n));
    copyFileReplacing(hold.file(), kept);
    const QString journal = data + QStringLiteral("-journal");
    if (QFileInfo::exists(journal)) {
        copyFileReplacing(journal, kept + QStringLiteral("-journal"));
        // Left in place, the damaged file's journal would be played back into the recovered file
        // once that takes the name; a failed delete stops before the commit.
        if (!QFile::remove(journal))
            throw fileError(QStringLiteral("无法删除 %1").arg(QDir::toNativeSeparators(journal)));
    }
    out.commit();
    r.damagedKept = kept;
    return r;
}

QString repairReport(const RepairResult& r) {
    QStringList lines;
    lines << QStringLiteral("数据已恢复到新的数据文件,共读出 %1 行。").arg(r.recovered.rows());
    QStringList hurt;
    // Tables read whole are not listed; only unreadable ones and those with damaged parts are.
    for (const RecoveryReport::Table& t : r.recovered.tables) {
        if (t.unreadable)
            hurt << QStringLiteral("%1: 整个表无法读出").arg(t.name);
        else if (t.damagedParts > 0)
            hurt << QStringLiteral("%1: 读出 %2 行,有 %3 处损坏的数据无法读出")
                        .arg(t.name)
                        .arg(t.rows)
                        .arg(t.damagedParts);
    }
    if (!hurt.isEmpty()) lines << QStringLiteral("损坏的部分:") << hurt;
    lines << QStringLiteral("损坏的数据文件已另存为:\n%1").arg(QDir::toNativeSeparators(r.damagedKept));
    return lines.join(u'\n');
}

} // namespace gz
