/*
 * Clears the error log: removes the log file, whether or not it exists, then deletes every
 * apperror row and returns the count.
 */
#include "core/maintenance/ErrorLogClear.h"

#include "core/data/Database.h"
#include "core/data/ProgramFolder.h"

#include <QFile>

namespace gz {

int clearErrorLog(Database& db, const ProgramFolder& folder) {
    QFile::remove(folder.errorLogFile());
    return db.exec(QStringLiteral("DELETE FROM apperror"));
}

} // namespace gz
