#include "core/data/DataFileCare.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/FileKey.h"
#include "core/data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <limits>
#include <sqlcipher/sqlite3.h>

namespace gz {

// ---- holding the file still -----------------------------------------------------------------

FileHold::FileHold(Database& db) : db_(db) {
    if (db.inTransaction())
        throw databaseError(
            QStringLiteral("数据文件 %1 有未完成的事务,不能复制").arg(QDir::toNativeSeparators(db.path())));
    // A read transaction takes the shared lock at its first read: from then on nobody can commit,
    // and a journal left by a crash has been rolled back before the read was allowed.
    db.execScript(QStringLiteral("BEGIN"));
    try {
        db.execScript(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        db.execScript(QStringLiteral("ROLLBACK"));
        throw;
    }
}

FileHold::~FileHold() {
    try {
        db_.execScript(QStringLiteral("COMMIT"));
    } catch (const Error&) {
        // Nothing was written; the connection gives up its lock when it closes.
    }
}

WriteHold::WriteHold(const QString& path) : file_(path) {
    // Opened before the lock and closed after it.
    if (!file_.open(QIODevice::ReadOnly))
        throw fileError(
            QStringLiteral("无法打开 %1: %2").arg(QDir::toNativeSeparators(path), file_.errorString()));
    try {
        db_ = Database::open(path);
    } catch (const Error& e) {
        // Busy beyond the wait is the one failure after which others could still write.
        if (e.message().contains(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)))) throw;
        return;
    }
    try {
        // The write lock, taken after the shared lock of its first read: nobody else writes from
        // here on, and a journal left by a crash has been played back.
        db_->execScript(QStringLiteral("BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master;"));
    } catch (const Error& e) {
        if (e.message().contains(QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY))))
            throw databaseError(QStringLiteral("数据文件 %1 正被其他程序写入,请稍后再试。")
                                    .arg(QDir::toNativeSeparators(path)));
        db_.reset();
    }
}

WriteHold::~WriteHold() {
    if (db_) {
        try {
            db_->execScript(QStringLiteral("ROLLBACK"));
        } catch (const Error&) {
            // The lock goes with the connection.
        }
        db_.reset();
    }
    file_.close();
}

OpenVerdict tryOpenDataFile(const QString& path, QString* why) {
    try {
        Database::open(path);
        return OpenVerdict::Opens;
    } catch (const Error& e) {
        if (why) *why = e.message();
        // The engine's own words for a damaged database, as this library spells them.
        const QString corrupt = QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
        return e.message().contains(corrupt) ? OpenVerdict::Damaged : OpenVerdict::NotOurs;
    }
}

// ---- integrity check ------------------------------------------------------------------------

QStringList checkIntegrity(Database& db, CheckDepth depth) {
    QStringList problems;
    // The quick check reads every page once: a small page cache serves it as well as a large one,
    // and each page buffer the library hands out costs it a locked, wiped allocation (a third of
    // the check's time with the connection's 64 MB). The full check looks rows up in their indexes
    // again and again and keeps the large one.
    const qint64 cache = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    if (depth == CheckDepth::Quick) db.execScript(QStringLiteral("PRAGMA cache_size = -2048;"));
    try {
        Query q(db, depth == CheckDepth::Quick ? QStringLiteral("PRAGMA quick_check")
                                               : QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            problems << q.text(0);
    } catch (const Error& e) {
        problems = {e.message()};
    }
    db.execScript(QStringLiteral("PRAGMA cache_size = %1;").arg(cache));
    if (problems == QStringList{QStringLiteral("ok")}) return {};
    if (problems.isEmpty()) problems << QStringLiteral("检查没有结果");
    return problems;
}

QStringList checkFileIntegrity(const QString& path, CheckDepth depth) {
    const QString native = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists()) return {QStringLiteral("%1: 文件不存在").arg(native)};
    // The engine takes a file of no pages for an empty database; ours always has its first page.
    if (info.size() < kDataFilePageSize) return {QStringLiteral("%1: 不是本系统的数据文件").arg(native)};
    try {
        auto db = Database::open(path);
        return checkIntegrity(*db, depth);
    } catch (const Error& e) {
        return {e.message()}; // names the file
    }
}

// ---- compacted copy -------------------------------------------------------------------------

bool reclaimsInPlace(Database& db) {
    return db.scalar(QStringLiteral("PRAGMA auto_vacuum")).toInt() == 2; // incremental
}

qint64 reclaimFreePages(Database& db) {
    const qint64 before = db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
    Transaction tx(db);
    db.execScript(QStringLiteral("PRAGMA incremental_vacuum;"));
    tx.commit();
    return before - db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong();
}

void writeCompactedCopy(Database& db, const QString& target) {
    if (QFileInfo(target).size() > 0)
        throw fileError(QStringLiteral("文件 %1 已存在").arg(QDir::toNativeSeparators(target)));
    if (db.inTransaction()) throw databaseError(QStringLiteral("数据文件有未完成的事务,不能整理"));
    // The connection keeps the shared lock of its first read until it closes: nobody can commit a
    // change that the compacted copy would then lose when it replaces the file.
    db.execScript(QStringLiteral("PRAGMA main.locking_mode = EXCLUSIVE;"
                                 "SELECT count(*) FROM main.sqlite_master;"));
    // The attached file takes the key of the main one. It is private to us until renamed, so it
    // is written without a journal and without waiting for the disk; the caller syncs it.
    db.exec(QStringLiteral("ATTACH DATABASE :p1 AS compacted"), {target});
    try {
        db.execScript(QString::fromLatin1(dataFileFormat(QByteArrayLiteral("compacted"))) +
                      QStringLiteral("PRAGMA compacted.auto_vacuum = INCREMENTAL;"
                                     "PRAGMA compacted.journal_mode = OFF;"
                                     "PRAGMA compacted.synchronous = OFF;"
                                     "PRAGMA compacted.cache_size = -65536;"
                                     "SELECT sqlcipher_export('compacted');"));
        // The export copies tables, indexes and rows; the schema's own number is copied here.
        const qint64 userVersion = db.scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
        db.execScript(QStringLiteral("PRAGMA compacted.user_version = %1;").arg(userVersion));
    } catch (...) {
        try {
            db.execScript(QStringLiteral("DETACH DATABASE compacted"));
        } catch (const Error&) {
        }
        throw;
    }
    db.execScript(QStringLiteral("DETACH DATABASE compacted"));
}

// ---- recovery -------------------------------------------------------------------------------

qint64 RecoveryReport::rows() const {
    qint64 n = 0;
    for (const Table& t : tables)
        n += t.rows;
    return n;
}

int RecoveryReport::damagedParts() const {
    int n = 0;
    for (const Table& t : tables)
        n += t.damagedParts + (t.unreadable ? 1 : 0);
    return n;
}

namespace {

// The columns of `table` that the damaged file has and we know; empty when the table cannot be
// read at all.
QStringList readableColumns(Database& src, const TableDef& table) {
    QStringList cols;
    for (const ColumnDef& c : table.columns)
        if (src.compiles(QStringLiteral("SELECT %1 FROM %2").arg(c.name, table.name))) cols << c.name;
    return cols;
}

// The first row key above `after` that can be reached, skipping forward in growing steps past a
// damaged part of the table. False when no further row can be reached.
bool nextReachableKey(Database& src, const QString& table, qint64 after, qint64* key) {
    const QString sql =
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid > :p1 ORDER BY rowid LIMIT 1").arg(table);
    for (qint64 step = 1; step > 0 && step < (qint64(1) << 62); step *= 4) {
        if (after > std::numeric_limits<qint64>::max() - step) return false;
        try {
            Query q(src, sql, {after + step});
            if (!q.next()) return false;
            *key = q.integer(0);
            return true;
        } catch (const Error&) {
            // Still inside the damaged part; look further on.
        }
    }
    return false;
}

} // namespace

RecoveryReport recoverReadableData(const QString& damaged, const QString& target, const Progress& progress) {
    if (QFileInfo::exists(target))
        throw fileError(QStringLiteral("文件 %1 已存在").arg(QDir::toNativeSeparators(target)));
    RecoveryReport result;
    auto src = Database::open(damaged);
    try {
        auto dst = Database::create(target);
        dst->execScript(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL; PRAGMA journal_mode = OFF; "
                                       "PRAGMA synchronous = OFF;"));
        createSchema(*dst);
        Transaction tx(*dst);
        qint64 done = 0;
        for (const TableDef& t : schemaTables()) {
            RecoveryReport::Table tr;
            tr.name = t.name;
            const QStringList cols = readableColumns(*src, t);
            if (cols.isEmpty()) {
                tr.unreadable = true;
                result.tables.push_back(tr);
                continue;
            }
            QStringList marks;
            for (int i = 0; i < cols.size() + 1; ++i)
                marks << QStringLiteral(":p%1").arg(i + 1);
            const QString insert = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                       .arg(t.name, cols.join(u','), marks.join(u','));
            const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > :p1 ORDER BY rowid")
                                       .arg(cols.join(u','), t.name);
            qint64 last = std::numeric_limits<qint64>::min();
            for (;;) {
                try {
                    Query q(*src, select, {last});
                    while (q.next()) {
                        Params values;
                        values.reserve(cols.size() + 1);
                        for (int i = 0; i <= cols.size(); ++i)
                            values.push_back(q.value(i));
                        last = q.integer(0);
                        dst->exec(insert, values);
                        ++tr.rows;
                        if ((++done & 0xfff) == 0) report(progress, done, 0);
                    }
                    break;
                } catch (const Error&) {
                    // A part of the table cannot be read (or a row cannot be written): pass over
                    // it and go on with the first row that can be reached after it.
                    ++tr.damagedParts;
                    qint64 key = 0;
                    if (!nextReachableKey(*src, t.name, last, &key)) break;
                    last = key - 1;
                }
            }
            result.tables.push_back(tr);
        }
        tx.commit();
        dst->close();
    } catch (...) {
        QFile::remove(target);
        throw;
    }
    return result;
}

} // namespace gz
