/*
 * Handles the unit-of-measure list and the editor's writes. The list passes no search columns.
 * Saving inserts or updates inside a retried transaction, and deleting is a single statement.
 */
#include "core/master/Units.h"

#include "core/data/Database.h"
#include "core/data/Numbering.h"

namespace gz {

UnitList::UnitList(Database& db) : MasterList(db, QStringLiteral("units"), {}) {}

Outcome<QString> saveUnit(Database& db, const EditorState& state, const QString& id, const QString& name) {
    return retryingTransaction(db, [&]() -> Outcome<QString> {
        Transaction tx(db);
        QString intno = state.intno;
        if (state.adding()) {
            intno = nextInternalNumber(db, QStringLiteral("units"));
            db.exec(QStringLiteral("INSERT INTO units (intno, id, name) VALUES (:p1, :p2, :p3)"),
                    {intno, id, name});
        } else if (intno.isEmpty() ||
                   db.exec(QStringLiteral("UPDATE units SET id = :p1, name = :p2 WHERE intno = :p3"),
                           {id, name, intno}) == 0) {
            // Reached in edit mode when no intno is remembered or when the update matched no row.
            // The empty check means the update is not run at all in the first case.
            return stopSilently();
        }
        tx.commit();
        return intno;
    });
}

void deleteUnit(Database& db, const QString& intno) {
    // An empty intno deletes nothing.
    if (!intno.isEmpty()) db.exec(QStringLiteral("DELETE FROM units WHERE intno = :p1"), {intno});
}

} // namespace gz
