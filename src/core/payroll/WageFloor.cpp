/*
 * Finds the payroll rows whose gross pay plus 其它 falls short of the monthly minimum wage, and tops
 * each one up. readBelow lists the filter's rows in BelowFloor mode and works out each shortfall.
 * rowsBelowFloor, rowsToTopUp and floorQuestion build the list and the question shown before the
 * top-up. topUpToFloor then reads the rows again inside a retried transaction and, for each row,
 * writes 其它, the remark, the recomputed gross and net pay, and one log entry.
 */
#include "core/payroll/WageFloor.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Schema.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"

#include <cmath>

namespace gz::payroll {

bool belowFloor(double gross, double other, double floor) {
    // A floor of zero or below means the check is off, so no row is below it. The tolerance keeps
    // binary noise from counting as a shortfall: a total of 299.9999999 against a floor of 300 is
    // not below, since the threshold is 299.999999.
    return floor > 0 && gross + other < floor - kFloorTolerance;
}

double floorShortfall(double gross, double other, double floor) {
    if (!belowFloor(gross, other, floor)) return 0;
    // Up to the cent, so that the worker gets at least the floor; the noise below a cent's
    // millionth is cut first, or 300.00 would become 300.01.
    const double cents = std::ceil((floor - gross - other) * 100.0 - 1e-6);
    // Example: floor 300 and gross plus other 287.345 give a shortfall of 12.655. Times 100 that
    // is 1265.5, and ceil gives 1266, so the top-up is 12.66.
    return cents / 100.0;
}

namespace {

std::vector<FloorRow> readBelow(Database& db, const Filter& filter, double floor) {
    // Works on a copy so the caller's filter keeps its mode. The exact shortfall below still
    // decides which rows are kept.
    Filter f = filter;
    f.mode = Mode::BelowFloor;
    Dataset rows;
    openList(db, f, rows);
    auto col = [&](const char* name) { return rows.columnIndex(QString::fromLatin1(name)); };
    const int gh = col("gh"), nf = col("nf"), yf = col("yf"), xm = col("xm"), appje = col("appje");
    // Gross pay is the sum of these seven columns. 其它 (appje) is kept apart because the top-up
    // goes into it.
    static const char* const grossTerms[] = {"basegz", "jge",      "spellje",  "pointje",
                                             "overje", "allbonus", "allowance"};
    std::vector<FloorRow> out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        FloorRow row;
        row.key = {rows.text(r, gh), rows.text(r, nf), rows.text(r, yf)};
        row.name = rows.text(r, xm).trimmed();
        for (const char* t : grossTerms)
            row.gross += rows.real(r, col(t));
        row.other = rows.real(r, appje);
        row.topUp = floorShortfall(row.gross, row.other, floor);
        // Only a positive shortfall after rounding is kept, so rows within the tolerance are
        // dropped.
        if (row.topUp > 0) out.push_back(row);
    }
    return out;
}

// The remark of a topped-up row: the tag added to what the clerk wrote when it fits the column,
// else the clerk's remark kept (the log says what was added).
QString remarkWithTag(const QString& remark) {
    const QString tag = msg::floorRemark();
    // A remark that already has the tag is returned as it is, so a repeated top-up never adds the
    // tag twice.
    if (remark.contains(tag)) return remark;
    const QString joined = remark.trimmed().isEmpty() ? tag : remark.trimmed() + u' ' + tag;
    // The joined text is tested against the gzb remark column. When it would not fit, the clerk's
    // remark is kept unchanged.
    if (checkTextFits(QStringLiteral("gzb"), QStringLiteral("remark"), joined)) return joined;
    return remark;
}

} // namespace

Outcome<std::vector<FloorRow>> rowsBelowFloor(Database& db, const Filter& filter) {
    const double floor = minimumWage(db);
    // With no floor set, the call is refused before any row is read.
    if (floor <= 0) return refuse(msg::noFloor());
    return readBelow(db, filter, floor);
}

namespace {

Outcome<> refuseTopUp(Database& db, const std::vector<FloorRow>& rows) {
    if (rows.empty()) return refuse(msg::nothingBelowFloor());
    std::vector<PayMonth> months;
    for (const FloorRow& r : rows)
        months.push_back({r.key.year.trimmed().toInt(), r.key.month.trimmed().toInt()});
    return refuseLocked(db, months);
}

} // namespace

Outcome<std::vector<FloorRow>> rowsToTopUp(Database& db, const Filter& filter) {
    Outcome<std::vector<FloorRow>> rows = rowsBelowFloor(db, filter);
    if (!rows) return rows;
    // Any refusal from the empty or locked check replaces the list. Otherwise the rows pass
    // through unchanged.
    if (Outcome<> open = refuseTopUp(db, rows.value()); !open) return open.refusal();
    return rows;
}

QString floorQuestion(const std::vector<FloorRow>& rows, double floor) {
    QString text = QStringLiteral("下列职工的应发工资(含其它)低于最低工资标准(月)%1,差额将补入“其它”:\n")
                       .arg(minimumWageText(floor));
    for (const FloorRow& r : rows)
        text += QStringLiteral("%1 %2 %3年%4月 应发%5 补%6\n")
                    .arg(r.key.employee.trimmed(), r.name, r.key.year.trimmed(), r.key.month.trimmed(),
                         QString::number(r.gross + r.other, 'f', 2), QString::number(r.topUp, 'f', 2));
    return text + QStringLiteral("确实要补足最低工资吗?");
}

Outcome<std::vector<FloorRow>> topUpToFloor(Database& db, const Filter& filter) {
    const double floor = minimumWage(db);
    if (floor <= 0) return refuse(msg::noFloor());
    // The whole read, check and write runs inside the lambda given to retryingTransaction, so each
    // run reads the rows afresh.
    return retryingTransaction(db, [&]() -> Outcome<std::vector<FloorRow>> {
        Transaction tx(db);
        waitForLocks(db);
        // Read again under the write lock: what the question listed may have changed since.
        const std::vector<FloorRow> rows = readBelow(db, filter, floor);
        // An empty list or a locked month returns here, before any update; the transaction is then
        // never committed.
        if (Outcome<> open = refuseTopUp(db, rows); !open) return open.refusal();
        // Each COALESCE(appje,0) in the shared gross and net pay expressions is replaced by :p4.
        // This way yfgz and sfgz are computed from the new 其它, not from the value stored before
        // this statement.
        const QString update =
            QStringLiteral("UPDATE gzb SET appje = :p4, remark = :p5, yfgz = %1, sfgz = %2 WHERE gh = "
                           ":p1 AND nf = :p2 AND yf = :p3")
                .arg(grossPayExpression(), netPayExpression())
                .replace(QStringLiteral("COALESCE(appje,0)"), QStringLiteral(":p4"));
        for (const FloorRow& r : rows) {
            // The current remark is read for each row, so the tag is added to what the file holds
            // now.
            const QString remark =
                db.scalar(QStringLiteral("SELECT remark FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3"),
                          {r.key.employee, r.key.year, r.key.month})
                    .toString();
            // Example: other 20 with a top-up of 12.66 writes 32.66 into appje.
            const double other = r.other + r.topUp;
            db.exec(update, {r.key.employee, r.key.year, r.key.month, other, remarkWithTag(remark)});
            oplog::write(db, oplog::kind::floorTopUp(),
                         QStringLiteral("%1 %2 %3年%4月 其它 (最低工资标准%5)")
                             .arg(r.key.employee.trimmed(), r.name, r.key.year.trimmed(),
                                  r.key.month.trimmed(), minimumWageText(floor)),
                         QStringLiteral("其它=%1").arg(QString::number(r.other, 'g', 15)),
                         QStringLiteral("其它=%1").arg(QString::number(other, 'g', 15)));
        }
        // The commit comes only after every row and log entry is written, so either all rows are
        // topped up or none are.
        tx.commit();
        return rows;
    });
}

} // namespace gz::payroll
