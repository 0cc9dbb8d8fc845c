#pragma once
// Writing files so that a real name only ever holds a whole file: everything is written under a
// temporary name beside the target, synced to the disk and then renamed over the target in one
// step. A failure, a full disk or a crash part-way leaves the old target as it was.

#include "core/Progress.h"

#include <QFile>
#include <QString>

namespace gz {

class PendingFile {
public:
    // Creates the target's folder (with missing parents) and an empty temporary file beside the
    // target; raises the file error naming the folder when it cannot.
    explicit PendingFile(const QString& target);
    // Removes the temporary file unless it was committed.
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    QFile& file() { return file_; }
    QString tempPath() const { return file_.fileName(); }
    const QString& target() const { return target_; }

    // For a file that another writer (the database engine) made anew under the temporary name:
    // opens that file, so that sync() and commit() act on it. Raises the file error.
    void reopen();
    // Flushes what was written and waits until the disk has it; raises the file error.
    void sync();
    // Syncs, closes and renames the file over the target, then syncs the folder so that the
    // rename itself survives a power cut; raises the file error (the target then is unchanged).
    void commit();

private:
    QString target_;
    QFile file_;
    bool committed_ = false;
};

// Copies the whole of `in` (from its start) to the end of `out`. Progress is reported as
// `base` + bytes copied out of `total`. Raises the file error naming the file that failed.
void copyBytes(QFile& in, QFile& out, const Progress& progress = {}, qint64 base = 0, qint64 total = 0);

// Copies a file over `target` through a PendingFile. Raises the file error.
void copyFileReplacing(const QString& source, const QString& target, const Progress& progress = {});
// The same from a file open for reading (one whose descriptor must stay open, see WriteHold).
void copyFileReplacing(QFile& in, const QString& target, const Progress& progress = {});

} // namespace gz
