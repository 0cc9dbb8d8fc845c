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
    QString rowKey() const override { return QStringLiteral("rowid"); }
};

} // namespace

const Dialect& sqliteDialect() {
    static const SqliteDialect dialect;
    return dialect;
}

} // namespace gz
