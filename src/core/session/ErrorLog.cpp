/*
 * Writes error rows through writeErrorRow and opens the apperror table for the error dialog, in
 * entry order.
 */
#include "core/session/ErrorLog.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"

namespace gz {

bool logError(Database& db, ErrorKind kind, const QString& caption, const QString& component,
              const QString& message, const QDateTime& when) {
    return writeErrorRow(db, kind, caption, component, message, when);
}

void openErrorLog(Database& db, Dataset& log) {
    // The dialect's entryOrder gives the ORDER BY expression that follows insertion order.
    log.openTable(db, QStringLiteral("apperror"),
                  QStringLiteral("ORDER BY %1").arg(db.dialect().entryOrder()));
}

} // namespace gz
