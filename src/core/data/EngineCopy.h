#pragma once
// Moving a plant between engines: an encrypted data file copied into an empty PostgreSQL database,
// and any database (a server's, or a data file) copied into a new encrypted data file, the backup
// and the way back. Every table and row goes across with its entry order; afterwards the row
// counts and the sums of every number column (and the total length of every text column) are
// compared table by table, and a copy that differs is reported and not kept.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace gz {

class Database;

struct CopiedTable {
    QString name;
    qint64 rows = 0;
};

struct CopyReport {
    std::vector<CopiedTable> tables;
    qint64 rows() const {
        qint64 n = 0;
        for (const CopiedTable& t : tables)
            n += t.rows;
        return n;
    }
};

// Called after each block of rows: the table and the rows of it copied so far.
using CopyProgress = std::function<void(const QString& table, qint64 rows)>;

// Copies the data of `source` (either engine) into the PostgreSQL database `conninfo`, which must
// hold no tables: the tables, functions and indexes are made there, the rows copied, the counts
// and sums checked, all in one transaction (a failed copy leaves the database empty).
CopyReport copyToServer(Database& source, const QString& conninfo, const CopyProgress& progress = {});

// Copies the data of `source` (either engine) into a new encrypted data file at `path`, which must
// not exist; written under a temporary name and renamed when checked, so a failed copy leaves no
// file. The source is read in one consistent snapshot.
CopyReport copyToDataFile(Database& source, const QString& path, const CopyProgress& progress = {});

// Replaces all data of the server database `target` by that of `source` (a data file, when a
// backup is restored on the server engine), in one transaction that other programs wait for:
// every table emptied and refilled, counts and sums checked, nothing changed when they differ.
CopyReport replaceServerData(Database& target, Database& source, const CopyProgress& progress = {});

// The server engine's check of its data: our tables and columns are there and every table reads.
// Returns the problems found; empty when sound. (The server keeps its own files sound.)
QStringList checkServerData(Database& db);

// A copy of the database (either engine) as an encrypted data file at `target`, replacing what is
// there only once the copy is whole and checked: the server engine's backups and year copies.
CopyReport writeDataFileCopy(Database& source, const QString& target);

// Keeps other programs from writing `tables` until the caller's transaction ends, so that a copy
// made inside it is of one moment (the embedded engine's transaction holds the file's write lock
// already; the server locks the tables against writers, readers go on).
void holdAgainstWriters(Database& db, const QStringList& tables);

// The server engine's compaction: its own VACUUM (ANALYZE) over our tables (the server also does
// this by itself, autovacuum), with fresh statistics for its planner. Runs outside a transaction.
void maintainServer(Database& db);

// Compares row counts and sums of two databases holding our tables; empty when they agree,
// otherwise one line per difference ("gzb.jge: 1234.5 / 1234.25").
QStringList compareData(Database& a, Database& b);

} // namespace gz
