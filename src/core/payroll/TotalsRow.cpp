#include "core/payroll/TotalsRow.h"

#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Schema.h"

#include <cmath>

namespace gz::payroll {

namespace {

// Whether a stored cell holds the value about to be written (an empty value matches only an
// empty cell; numbers compare as numbers).
bool holds(const Query& q, int col, const QVariant& value) {
    if (q.isNull(col) || value.isNull()) return q.isNull(col) && value.isNull();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return q.real(col) == value.toDouble();
    default:
        return q.text(col) == value.toString();
    }
}

bool holdsOnly(Database& db, const QString& table, const QStringList& columns, const Params& values,
               const QStringList& emptyColumns) {
    // Names come from the callers' fixed lists.
    Query q(db, QStringLiteral("SELECT %1 FROM %2").arg((columns + emptyColumns).join(u','), table));
    if (!q.next()) return false;
    for (int c = 0; c < columns.size(); ++c)
        if (!holds(q, c, values[static_cast<std::size_t>(c)])) return false;
    for (int c = columns.size(); c < q.columnCount(); ++c)
        if (!q.isNull(c)) return false;
    return !q.next();
}

} // namespace

void requirePeriod(const QDate& from, const QDate& to) {
    if (!from.isValid()) throw conversionError(QStringLiteral("开始日期不是有效日期"));
    if (!to.isValid()) throw conversionError(QStringLiteral("结束日期不是有效日期"));
}

QString totalsCaption(const QString& table, const QString& name) {
    return name.trimmed().left(findTable(table)->column(QStringLiteral("branchname"))->width);
}

QVariant roundedSum(const QVariant& sum) {
    if (sum.isNull() || !sum.isValid() || sum.typeId() != QMetaType::Double) return sum;
    // Far below a cent, far above the last bits in which two orders of adding differ; beyond a
    // thousand million six decimals are more than a double holds, and cents are kept.
    const double v = sum.toDouble();
    if (!std::isfinite(v)) return sum;
    const double scale = std::fabs(v) < 1e9 ? 1e6 : 1e2;
    return QVariant(std::round(v * scale) / scale);
}

QVariant columnSum(const Dataset& list, const char* field) {
    return roundedSum(list.sum(list.columnIndex(QString::fromLatin1(field))));
}

void writeTotalsRow(Database& db, const QString& table, const QStringList& columns, const Params& values,
                    const QStringList& emptyColumns) {
    if (holdsOnly(db, table, columns, values, emptyColumns)) return;
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    db.exec(QStringLiteral("DELETE FROM %1").arg(table));
    db.exec(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
        values);
}

} // namespace gz::payroll
