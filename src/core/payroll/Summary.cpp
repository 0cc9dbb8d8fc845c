#include "core/payroll/Summary.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"
#include "core/payroll/Period.h"
#include "core/payroll/TotalsRow.h"

namespace gz::payroll {

namespace {

// Posted and not reversed lines of the period; :p1, :p2 the dates. The work-date index carries
// every column the totals read, so totals without other conditions never visit the table itself.
const QString kPeriod = QStringLiteral("etdate >= :p1 AND etdate <= :p2");
const QString kPostedLines = QStringLiteral(" AND pass = 1 AND (cancel IS NULL OR cancel = 0)");

// About what a busy month of lines takes in the page cache.
constexpr qint64 kMonthOfLines = 32LL * 1024 * 1024;

// :p3 workshop number, :p4 employee number, :p5 product name (all trimmed).
Params filterParams(const SummaryFilter& f) {
    return {dateToStored(f.from), dateToStored(f.to), f.branchId.trimmed(), f.employee.trimmed(),
            f.product.trimmed()};
}

QString filterConditions(const SummaryFilter& f) {
    QString s;
    if (!f.branchId.trimmed().isEmpty()) s += QStringLiteral(" AND branchid = :p3");
    if (filtersEmployee(f.employee)) s += QStringLiteral(" AND gh = :p4");
    if (!f.product.trimmed().isEmpty()) s += QStringLiteral(" AND prowork = :p5");
    return s;
}

const QString kTotals = QStringLiteral("totallist");

QStringList totalsColumns() {
    return {QStringLiteral("hjsl"), QStringLiteral("amount"), QStringLiteral("hjovertime"),
            QStringLiteral("hjoverje"), QStringLiteral("branchname")};
}

} // namespace

SummaryTotals refreshSummary(Database& db, const DocumentKind& kind, const SummaryFilter& f, Dataset* list,
                             const QStringList& columns) {
    requirePeriod(f.from, f.to);
    const bool overtime = kind.summary.totalsOvertime;
    // The totals table is shared: another program's refresh may hold its rows; on the server the
    // loser runs again.
    retryingTransaction(db, [&] {
        Transaction tx(db);
        rememberPeriod(db, f.from, f.to);
        if (list) {
            // The totals take the same lines as the list, so they are summed from it.
            openSummaryList(db, kind, f, *list, columns);
            const QVariant none;
            writeTotalsRow(db, kTotals, totalsColumns(),
                           {columnSum(*list, "sl"), columnSum(*list, "jge"),
                            overtime ? columnSum(*list, "overtime") : none,
                            overtime ? columnSum(*list, "overje") : none,
                            totalsCaption(kTotals, f.workshopName)},
                           {QStringLiteral("intno"), QStringLiteral("billdate"), QStringLiteral("gh")});
        } else {
            // The table name comes from the kind; every value is bound.
            Query q(db,
                    QStringLiteral("SELECT sum(sl), sum(jge), %1 FROM %2 WHERE %3%4")
                        .arg(overtime ? QStringLiteral("sum(overtime), sum(overje)")
                                      : QStringLiteral("NULL, NULL"),
                             kind.lineTable,
                             filterConditions(f).isEmpty()
                                 ? kPeriod + kPostedLines
                                 : db.rowsInStorageOrder(kind.lineTable, kPeriod) + kPostedLines,
                             filterConditions(f)),
                    filterParams(f));
            Params sums;
            q.next();
            for (int c = 0; c < 4; ++c)
                sums.push_back(roundedSum(q.value(c)));
            sums.push_back(totalsCaption(kTotals, f.workshopName));
            writeTotalsRow(db, kTotals, totalsColumns(), sums,
                           {QStringLiteral("intno"), QStringLiteral("billdate"), QStringLiteral("gh")});
        }
        tx.commit();
        return true;
    });
    return readSummaryTotals(db);
}

namespace {

// The select list: every column, or the ones asked for and those the totals read, each checked
// against the line table (only our own column names reach the statement).
QString selectList(const DocumentKind& kind, const QStringList& asked) {
    if (asked.isEmpty()) return QStringLiteral("*");
    QStringList cols = asked;
    QStringList totals = {QStringLiteral("sl"), QStringLiteral("jge")};
    if (kind.summary.totalsOvertime) totals << QStringLiteral("overtime") << QStringLiteral("overje");
    for (const QString& t : totals)
        if (!cols.contains(t)) cols << t;
    const TableDef* table = findTable(kind.lineTable);
    for (const QString& c : cols)
        if (!table || !table->column(c))
            throw databaseError(QStringLiteral("%1 没有字段 %2").arg(kind.lineTable, c));
    return cols.join(QStringLiteral(", "));
}

} // namespace

void openSummaryList(Database& db, const DocumentKind& kind, const SummaryFilter& f, Dataset& list,
                     const QStringList& columns) {
    requirePeriod(f.from, f.to);
    const QString lines = db.manyRowsWhere(kind.lineTable, kPeriod, kMonthOfLines) + kPostedLines;
    list.open(db,
              QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 ORDER BY etdate, mainintno, intno")
                  .arg(selectList(kind, columns), kind.lineTable, lines, filterConditions(f)),
              filterParams(f));
}

QStringList summaryShownColumns(const DocumentKind& kind) {
    // The work date the lines are ordered by, then the grid's columns.
    QStringList cols{QStringLiteral("etdate")};
    for (const GridColumn& c : kind.summary.columns)
        cols << c.field;
    return cols;
}

SummaryTotals readSummaryTotals(Database& db) {
    SummaryTotals t;
    Query q(db, QStringLiteral("SELECT hjsl, amount, hjovertime, hjoverje, branchname FROM totallist"));
    if (!q.next()) return t;
    t.hasSums = !q.isNull(1) || !q.isNull(0);
    t.quantity = q.real(0);
    t.amount = q.real(1);
    t.overtimeHours = q.real(2);
    t.overtimePay = q.real(3);
    t.workshop = q.text(4);
    return t;
}

std::optional<QString> workshopName(Database& db, const QString& branchId) {
    Query q(db, QStringLiteral("SELECT name FROM branch WHERE id = :p1"), {branchId});
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

} // namespace gz::payroll
