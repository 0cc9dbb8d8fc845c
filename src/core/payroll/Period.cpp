/*
 * Keeps the payroll period in the first dateconfig row by id, derives the previous-month shortcut,
 * shortens date text for the period boxes and decides when an employee number narrows rows.
 * rememberPeriod and rememberedPeriod both use the query firstPeriodRow builds, so they read and
 * write the same row.
 */
#include "core/payroll/Period.h"

#include "core/data/Database.h"
#include "core/data/Formats.h"

namespace gz::payroll {

namespace {

// The remembered period is the first dateconfig row.
QString firstPeriodRow(Database& db, const char* columns) {
    return QStringLiteral("SELECT %1 FROM dateconfig ORDER BY id%2")
        .arg(QLatin1String(columns), db.dialect().firstRows(1));
}

} // namespace

void rememberPeriod(Database& db, const QDate& from, const QDate& to) {
    const QVariant id = db.scalar(firstPeriodRow(db, "id"));
    // An invalid or null id means the table has no row, so one is inserted with bz 0.
    if (!id.isValid() || id.isNull()) {
        db.exec(QStringLiteral("INSERT INTO dateconfig (ksdate, jsdate, bz) VALUES (:p1, :p2, 0)"),
                {dateToStored(from), dateToStored(to)});
    } else {
        // Unchanged, the row is not written again (a refresh repeated on the same period then
        // writes nothing to the file).
        const Dialect& d = db.dialect();
        db.exec(
            QStringLiteral("UPDATE dateconfig SET ksdate = :p1, jsdate = :p2 WHERE id = :p3 AND (%1 OR %2)")
                .arg(d.differs(QStringLiteral("ksdate"), QStringLiteral(":p1")),
                     d.differs(QStringLiteral("jsdate"), QStringLiteral(":p2"))),
            {dateToStored(from), dateToStored(to), id});
    }
}

std::optional<Period> rememberedPeriod(Database& db) {
    Query q(db, firstPeriodRow(db, "ksdate, jsdate"));
    if (!q.next()) return std::nullopt;
    return Period{dateFromStored(q.text(0)), dateFromStored(q.text(1))};
}

Period previousMonth(const QDate& today) {
    // From the 31st of a 31-day month, 30 days back is the 1st of that month, so that month is
    // returned; from the 15th it lands in the month before.
    const QDate back = today.addDays(-30);
    const QDate first(back.year(), back.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

QString periodBoxText(const QDate& date, const DateFormat& format) {
    if (!date.isValid()) return QString();
    const QString text = format.format(date);
    return text.size() == 10 ? text : text.left(8);
}

bool filtersEmployee(const QString& gh) {
    const QString t = gh.trimmed();
    // Trimming first makes a box of blanks count as empty.
    return !t.isEmpty() && t != QLatin1String("0000");
}

} // namespace gz::payroll
