#include "core/maintenance/YearEnd.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/EngineCopy.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Numbering.h"
#include "core/data/ProgramFolder.h"
#include "core/maintenance/FolderCopy.h"
#include "core/maintenance/SafeFile.h"
#include "core/payroll/MonthLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gz::yearend {

namespace {

// The wage tables, in the order the data is removed.
const char* const kInitialiseOrder[] = {"jjgzlist",   "jjgzdetail", "jfgzlist",    "jfgzdetail", "jsgzlist",
                                        "jsgzdetail", "jfjgelist",  "jfjgedetail", "gzb"};
const char* const kYearEndOrder[] = {"jjgzlist", "jjgzdetail", "jfgzlist",    "jfgzdetail", "jfjgelist",
                                     "jsgzlist", "jsgzdetail", "jfjgedetail", "gzb"};

// Deletes the wage data and resets the counters, inside the caller's transaction.
template <std::size_t N>
Outcome<QString> emptyWageData(Database& db, const char* const (&tables)[N], const QDate& counterDate) {
    for (const char* t : tables)
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    return resetDocumentCounters(db, counterDate);
}

bool wageDataEmpty(Database& db) {
    for (const char* t : kYearEndOrder)
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1").arg(QLatin1String(t))).isValid()) return false;
    return true;
}

} // namespace

QString nothingToClose() {
    return QStringLiteral("单据和工资表都已是空的,不能再做年终数据处理(LASTBAK中保存的年度数据不会被覆盖)！");
}

Outcome<QString> initialise(Database& db, const QDate& today, bool keepLog) {
    // All or nothing: a half-emptied year (documents gone, payroll rows kept) is worse than none.
    Transaction tx(db);
    // A locked month's unpaid wages are owed still: they are not thrown away.
    payroll::waitForLocks(db);
    if (Outcome<> owed = payroll::refuseLockedUnpaid(db); !owed) return owed.refusal();
    Outcome<QString> counter = emptyWageData(db, kInitialiseOrder, today);
    if (!counter) return counter;
    // A log emptied here still starts with who emptied it.
    if (!keepLog) oplog::clear(db);
    oplog::write(db, oplog::kind::initialise(),
                 keepLog ? QStringLiteral("工资数据已清空,操作日志保留")
                         : QStringLiteral("工资数据和操作日志已清空"),
                 QString(), counter.value().trimmed());
    tx.commit();
    return counter;
}

Outcome<QString> yearEnd(Database& db, const ProgramFolder& folder, const QDate& today) {
    // The file on disk is consistent only between transactions; inside one, changed pages may
    // already be written, and the copy would hold half of them.
    if (db.inTransaction()) throw databaseError(QStringLiteral("年终数据处理不能在未完成的事务中进行"));
    if (!isStorableDate(today.addDays(1))) return refuse(invalidDateMessage());
    // The data file is read through a descriptor that is closed only after the transaction has
    // ended: closing any descriptor of the file drops this process's locks on it, the write lock
    // below with them.
    QFile data(folder.dataFile());
    // The write lock is taken before the copy and kept until the deletions are done: a document
    // posted by another program in between would be neither in the copy nor in the new year.
    // Nothing is written before the copy, so the file on disk is whole while it is copied.
    Transaction tx(db);
    QStringList wageTables;
    for (const char* t : kYearEndOrder)
        wageTables << QLatin1String(t);
    holdAgainstWriters(db, wageTables);
    // A second run on an emptied year would replace the closed year's only copy with empty data.
    if (wageDataEmpty(db)) return refuse(nothingToClose());
    payroll::waitForLocks(db);
    if (Outcome<> owed = payroll::refuseLockedUnpaid(db); !owed) return owed.refusal();
    const QString name = QFileInfo(folder.dataFile()).fileName();
    copyFolderTreeOrThrow(folder.worksDir(), folder.lastYearDir(), {name, name + QStringLiteral("-journal")});
    if (db.isServer()) {
        // On the server the data is not in works/: the closed year is kept as a data file of its
        // own, which either engine can open, and the connection file stays behind (the closed
        // year is that file, not the live server).
        writeDataFileCopy(db, folder.lastYearDir() + u'/' + name);
        QFile::remove(folder.lastYearDir() + QStringLiteral("/database.ini"));
    } else {
        if (!data.open(QIODevice::ReadOnly))
            throw fileError(QStringLiteral("无法打开 %1: %2")
                                .arg(QDir::toNativeSeparators(data.fileName()), data.errorString()));
        PendingFile copy(folder.lastYearDir() + u'/' + name);
        copyBytes(data, copy.file());
        copy.commit();
    }
    Outcome<QString> counter = emptyWageData(db, kYearEndOrder, today.addDays(1));
    if (!counter) return counter;
    // The log is no wage data: it stays, and says that the year was closed.
    oplog::write(db, oplog::kind::yearEnd(), QStringLiteral("年度数据已存入 LASTBAK,工资数据已清空"),
                 QString(), counter.value().trimmed());
    tx.commit();
    return counter;
}

} // namespace gz::yearend
