#include "core/data/TableGuard.h"

#include "core/data/Database.h"

#include <sqlcipher/sqlite3.h>

namespace gz {

int guardAuthorizer(void* data, int action, const char* a, const char* b, const char*, const char*) {
    auto* guard = static_cast<TableGuard*>(data);
    auto guarded = [&](const char* name) {
        return name && guard->tables_.contains(QString::fromUtf8(name), Qt::CaseInsensitive);
    };
    bool deny = false;
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
        deny = guarded(a);
        break;
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TRIGGER:
        deny = guarded(b);
        break;
    case SQLITE_PRAGMA:
        // Writing the schema table by hand would get round everything above.
        deny = a && QString::fromUtf8(a).compare(QLatin1String("writable_schema"), Qt::CaseInsensitive) == 0;
        break;
    default:
        break;
    }
    if (deny) guard->refused_ = true;
    return deny ? SQLITE_DENY : SQLITE_OK;
}

TableGuard::TableGuard(Database& db, const QStringList& tables) : db_(db), tables_(tables) {
    if (db_.isServer()) {
        tx_ = std::make_unique<Transaction>(db_);
        before_ = fingerprints();
        return;
    }
    // Cached statements were prepared without the guard; the engine asks only at preparation.
    db_.clearCache();
    sqlite3_set_authorizer(db_.handle(), guardAuthorizer, this);
}

TableGuard::~TableGuard() {
    if (!db_.isServer() && db_.handle()) {
        sqlite3_set_authorizer(db_.handle(), nullptr, nullptr);
        db_.clearCache();
    }
}

QStringList TableGuard::fingerprints() {
    QStringList out;
    for (const QString& t : tables_) {
        // The catalog row changes (a new xmin) with every drop, rename, truncate, column change
        // or first trigger or rule; the transaction's own counters show each row it changed.
        Query q(
            db_,
            QStringLiteral(
                "SELECT c.oid::text || ' ' || c.relfilenode::text || ' ' || c.xmin::text || ' ' || "
                "(SELECT count(*) FROM pg_trigger g WHERE g.tgrelid = c.oid)::text || ' ' || "
                "(SELECT count(*) FROM pg_rewrite r WHERE r.ev_class = c.oid)::text || ' ' || "
                "coalesce((SELECT s.n_tup_ins + s.n_tup_upd + s.n_tup_del FROM pg_stat_xact_user_tables s "
                "WHERE s.relid = c.oid), 0)::text FROM pg_class c WHERE c.oid = to_regclass(:p1)"),
            {t});
        out << (q.next() ? q.text(0) : QStringLiteral("missing"));
    }
    return out;
}

bool TableGuard::finish() {
    if (finished_) return !refused_;
    finished_ = true;
    if (db_.isServer()) {
        if (fingerprints() != before_) {
            refused_ = true;
            tx_.reset(); // taken back
            return false;
        }
        tx_->commit();
        tx_.reset();
    }
    return !refused_;
}

} // namespace gz
