#include "core/maintenance/Compact.h"

#include "core/audit/OperationLog.h"
#include "core/data/DataFile.h"
#include "core/data/DataFileCare.h"
#include "core/data/Database.h"
#include "core/data/EngineCopy.h"
#include "core/data/Errors.h"
#include "core/data/ProgramFolder.h"
#include "core/maintenance/SafeFile.h"

#include <QDir>
#include <QFileInfo>

namespace gz {

int removeRowsWithoutNumber(Database& db) {
    static const char* const tables[] = {"jfgzdetail", "jjgzdetail", "jsgzdetail", "jfgzlist",
                                         "jjgzlist",   "jsgzlist",   "product",    "cproduct",
                                         "provider",   "prowork",    "employee"};
    Transaction tx(db);
    int removed = 0;
    for (const char* t : tables) {
        // Table names are our own constants; the condition compares with a bound empty text.
        removed += db.exec(QStringLiteral("DELETE FROM %1 WHERE intno = :p1").arg(QLatin1String(t)),
                           {QString(QLatin1String(""))});
    }
    oplog::write(db, oplog::kind::compaction(), QStringLiteral("数据压缩整理,删除无内部编号的行"), QString(),
                 QString::number(removed));
    tx.commit();
    return removed;
}

void compactDataFile(const QString& path, const Progress& progress) {
    if (!QFileInfo::exists(path))
        throw fileError(QStringLiteral("数据文件不存在: %1").arg(QDir::toNativeSeparators(path)));
    report(progress, 0, 0);
    {
        auto db = Database::open(path);
        if (reclaimsInPlace(*db)) {
            reclaimFreePages(*db);
            return;
        }
    }
    // A file of an older version is rewritten once, into a new file that can do the above. Nobody
    // writes to it from before it is read until the new file has its name.
    WriteHold hold(path);
    auto db = Database::open(path);
    PendingFile out(path);
    writeCompactedCopy(*db, out.tempPath());
    {
        const QStringList problems = checkFileIntegrity(out.tempPath());
        if (!problems.isEmpty())
            throw databaseError(
                QStringLiteral("压缩后的数据文件检查未通过: %1").arg(problems.mid(0, 10).join(u'\n')));
    }
    out.commit();
}

void compactData(const ProgramFolder& folder, const Progress& progress) {
    if (engineChoice(folder).server) {
        maintainServer(*openExisting(folder));
        return;
    }
    compactDataFile(folder.dataFile(), progress);
}

} // namespace gz
