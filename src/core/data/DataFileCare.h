#pragma once
// What the maintenance commands need from the engine about the data file as a whole: holding the
// file still while it is copied, the integrity check, a compacted copy, and reading what a damaged
// file still holds into a new one. How the engine does these is known only here.

#include "core/Progress.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace gz {

class Database;

// While a FileHold lives, the file of its connection stays as it is: no connection of this or
// another program can commit to it, and what a crashed program left half-written has been undone
// first. Its bytes are then one consistent state and can be copied as they lie.
//
// Caution: the engine's locks are the operating system's per-process file locks, which are all
// dropped when this process closes ANY descriptor of the file. Open the file for reading only
// while the hold lives and close it only after the hold has ended.
class FileHold {
public:
    // Raises a database error when the connection has a transaction of its own open (its pages
    // may already be in the file).
    explicit FileHold(Database& db);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

private:
    Database& db_;
};

// While a WriteHold lives, no program can write to the data file at its path (its write lock is
// held; reading goes on), and what a crashed program left half-written has been undone. Taken
// before another file replaces the data file (restore, front-end copy, repair, compaction) and
// kept until the new file has the data file's name: a program that waited for the lock then
// finds its file replaced and stops, rather than committing to the old file where nobody will
// ever read it.
//
// The file's bytes are copied through file(), a descriptor opened before the lock and closed after
// it (see FileHold: closing any other descriptor of the file would drop the lock).
class WriteHold {
public:
    // Waits for a writer of another program like any writer; raises the database error when the
    // file stays busy. A file the engine cannot open at all (damaged at its start, not ours) is
    // not held: nobody can write to it either.
    explicit WriteHold(const QString& path);
    ~WriteHold();
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    // The connection holding the lock, inside its transaction; nullptr when the file is not held.
    Database* db() { return db_.get(); }
    QFile& file() { return file_; }

private:
    QFile file_;
    std::unique_ptr<Database> db_;
};

// Whether a file opens as a data file under our key: NotOurs when the engine sees no database
// under our key in it (another program's file, another password, a plain file), Damaged when it
// is one but even its start cannot be read (a truncated copy, say). `why` gets the engine's words.
enum class OpenVerdict { Opens, NotOurs, Damaged };
OpenVerdict tryOpenDataFile(const QString& path, QString* why = nullptr);

enum class CheckDepth {
    Quick, // every page reads with the file's key and every record and tree is well formed
    Full,  // also: every index holds exactly the rows of its table
};

// The engine's integrity check of the connection's data. Returns the problems found (the
// engine's own descriptions, at most about a hundred); empty when the data is sound. A file so
// damaged that the check itself cannot run reports that failure as its problem.
QStringList checkIntegrity(Database& db, CheckDepth depth);

// checkIntegrity of the data file at `path` on a keyed connection of its own (which first plays
// back the journal of a write that a crash left unfinished, as every open does). A file that does
// not open under our key reports that, naming the file.
QStringList checkFileIntegrity(const QString& path, CheckDepth depth = CheckDepth::Quick);

// Whether the file gives its free pages back in place: files made by this version do; those of
// older versions need one rewrite (writeCompactedCopy), after which they do too.
bool reclaimsInPlace(Database& db);

// Moves pages from the end of the file into its free pages and shortens the file, in one
// journaled transaction (a crash part-way leaves the file as it was). Returns the pages given back.
qint64 reclaimFreePages(Database& db);

// Writes the data of `db` as a compacted file at `target` (an existing, empty file): the same
// tables, indexes and rows with their row order, without free space, under the same key, able to
// give back free pages in place from then on. The file is written without a journal; the caller
// checks and syncs it before relying on it. From this call on until `db` is closed nobody can
// commit to the data file, so that the copy can replace it without losing a change. Raises the
// database error on failure.
void writeCompactedCopy(Database& db, const QString& target);

// What a recovery read.
struct RecoveryReport {
    struct Table {
        QString name;
        qint64 rows = 0;      // rows read and written to the new file
        int damagedParts = 0; // places where reading failed and the rows there were passed over
        bool unreadable = false;
    };
    std::vector<Table> tables;
    qint64 rows() const;
    int damagedParts() const;
};

// Reads every row that can still be read from the damaged data file `damaged` into a new data
// file at `target` (which must not exist), table by table, passing over the parts that cannot be
// read. The new file has the full current set of tables, columns and indexes. Raises the
// database error when the damaged file cannot be opened at all (and removes the target then).
RecoveryReport recoverReadableData(const QString& damaged, const QString& target,
                                   const Progress& progress = {});

} // namespace gz
