#include "core/data/Dialect.h"

namespace gz {

namespace {

// Both engines keep entry order in an integer key named rowid (SQLite's own; on the server a
// last identity column of every table, which the data layer hides from "SELECT *").
class RowidDialect : public Dialect {
public:
    using Dialect::firstRows;
    QString entryOrder() const override { return QStringLiteral("rowid"); }
    // SQLite 3.15 knows no FETCH FIRST.
    QString firstRows(const QString& count) const override { return QStringLiteral(" LIMIT ") + count; }
    QString rowsFrom(const QString& offset, const QString& count) const override {
        return QStringLiteral(" LIMIT %1 OFFSET %2").arg(count, offset);
    }
    QString firstAddedRow(const QString& table) const override {
        return QStringLiteral("(rowid = (SELECT min(rowid) FROM %1))").arg(table);
    }
    QString rowKey() const override { return QStringLiteral("rowid"); }
};

class SqliteDialect final : public RowidDialect {
public:
    QString same(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1 IS %2)").arg(a, b);
    }
    QString differs(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1 IS NOT %2)").arg(a, b);
    }
    // SQLite's LIKE ignores the case of ASCII letters, as the searches expect; Chinese has none.
    QString like(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1 LIKE %2)").arg(a, b);
    }
    // BEGIN IMMEDIATE holds the file's write lock for the whole transaction.
    QString lockRows() const override { return QString(); }
    QString unlessPresent(const QString&) const override { return QString(); }
};

class PostgresDialect final : public RowidDialect {
public:
    QString same(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1 IS NOT DISTINCT FROM %2)").arg(a, b);
    }
    QString differs(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1 IS DISTINCT FROM %2)").arg(a, b);
    }
    QString like(const QString& a, const QString& b) const override {
        return QStringLiteral("(%1 ILIKE %2)").arg(a, b);
    }
    QString lockRows() const override { return QStringLiteral(" FOR UPDATE"); }
    QString unlessPresent(const QString& columns) const override {
        return QStringLiteral(" ON CONFLICT (%1) DO NOTHING").arg(columns);
    }
};

} // namespace

const Dialect& postgresDialect() {
    static const PostgresDialect dialect;
    return dialect;
}

const Dialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace gz
