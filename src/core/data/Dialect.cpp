#include "core/data/Dialect.h"

namespace gz {

namespace {

class SqliteDialect final : public Dialect {
public:
    using Dialect::firstRows;
    QString entryOrder() const override { return QStringLiteral("rowid"); }
    // SQLite 3.15 knows no FETCH FIRST.
    QString firstRows(const QString& count) const override { return QStringLiteral(" LIMIT ") + count; }
    QString firstAddedRow(const QString& table) const override {
        return QStringLiteral("(rowid = (SELECT min(rowid) FROM %1))").arg(table);
    }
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
    QString rowKey() const override { return QStringLiteral("rowid"); }
};

// Every table carries a "rowid" column of its own here (an identity, in entry order), which the
// data layer hides from "SELECT *".
class PostgresDialect final : public Dialect {
public:
    using Dialect::firstRows;
    QString entryOrder() const override { return QStringLiteral("rowid"); }
    QString firstRows(const QString& count) const override { return QStringLiteral(" LIMIT ") + count; }
    QString firstAddedRow(const QString& table) const override {
        return QStringLiteral("(rowid = (SELECT min(rowid) FROM %1))").arg(table);
    }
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
    QString rowKey() const override { return QStringLiteral("rowid"); }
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
