#include "core/payroll/Payroll.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"
#include "core/payroll/TotalsRow.h"
#include "core/payroll/WageFloor.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace gz::payroll {

namespace {

// Empty fields count as 0, so that a row written by an older program or an import, with some
// amounts left empty, still gets a gross and net pay.
const QString kGross = QStringLiteral(
    "COALESCE(basegz,0)+COALESCE(jge,0)+COALESCE(spellje,0)+COALESCE(pointje,0)+COALESCE(overje,0)"
    "+COALESCE(allbonus,0)+COALESCE(allowance,0)");
const QString kNetDeductions = QStringLiteral(
    "-COALESCE(boardwages,0)-COALESCE(bedding,0)-COALESCE(sanitation,0)-COALESCE(loan,0)"
    "-COALESCE(amerce,0)-COALESCE(water,0)-COALESCE(electric,0)+COALESCE(deposit,0)-COALESCE(deduce,0)"
    "+COALESCE(appje,0)");

const QString kPeriod = QStringLiteral("etdate >= :p1 AND etdate <= :p2");

// :p1, :p2 the dates, :p3 the workshop name, :p4 the employee number (both trimmed).
Params filterParams(const Filter& f) {
    return {dateToStored(f.from), dateToStored(f.to), f.workshop.trimmed(), f.employee.trimmed()};
}

// The workshop and employee conditions; only fixed text, the values are bound.
QString filterConditions(const Filter& f) {
    QString s;
    if (!f.workshop.trimmed().isEmpty()) s += QStringLiteral(" AND branchname = :p3");
    if (filtersEmployee(f.employee)) s += QStringLiteral(" AND gh = :p4");
    return s;
}

QString modeConditions(Mode m) {
    switch (m) {
    case Mode::Current:
        return QStringLiteral(" AND lcbj = 0");
    case Mode::All:
        return QString();
    case Mode::Paid:
        return QStringLiteral(" AND lcbj = 0 AND payoff = 1");
    case Mode::Unpaid:
        return QStringLiteral(" AND lcbj = 0 AND payoff = 0");
    case Mode::BelowFloor:
        // :p5 the floor (see openList).
        return QStringLiteral(" AND lcbj = 0 AND (%1)+COALESCE(appje,0) < :p5").arg(kGross);
    }
    return QString();
}

} // namespace

std::optional<Mode> modeFromName(const QString& name) {
    if (name == QLatin1String("current")) return Mode::Current;
    if (name == QLatin1String("all")) return Mode::All;
    if (name == QLatin1String("paid")) return Mode::Paid;
    if (name == QLatin1String("unpaid")) return Mode::Unpaid;
    if (name == QLatin1String("belowfloor")) return Mode::BelowFloor;
    return std::nullopt;
}

namespace {

// The totals row from the rows of a list.
void writeTotals(Database& db, const Dataset& rows, const QString& workshop) {
    const QString table = QStringLiteral("gzbtotal");
    writeTotalsRow(db, table,
                   {QStringLiteral("totalqty"), QStringLiteral("jge"), QStringLiteral("spellje"),
                    QStringLiteral("pointje"), QStringLiteral("overje"), QStringLiteral("yfgz"),
                    QStringLiteral("sfgz"), QStringLiteral("branchname")},
                   {rows.rowCount(), columnSum(rows, "jge"), columnSum(rows, "spellje"),
                    columnSum(rows, "pointje"), columnSum(rows, "overje"), columnSum(rows, "yfgz"),
                    columnSum(rows, "sfgz"), totalsCaption(table, workshop)},
                   {QStringLiteral("gh")});
}

} // namespace

Totals retotal(Database& db, const Dataset& list, const QString& workshop) {
    retryingTransaction(db, [&] {
        Transaction tx(db);
        writeTotals(db, list, workshop);
        tx.commit();
    });
    return readTotals(db);
}

// One attempt of the refresh's writes and list, inside the caller's transaction.
static void refreshOnce(Database& db, const Filter& f, const Params& p, const QString& filters,
                        Dataset& rows) {
    rememberPeriod(db, f.from, f.to);
    // SQL evaluates every assignment against the old row, so the net pay spells the new gross
    // out instead of reading yfgz. Rows whose pay is already right are left alone, so a repeated
    // refresh writes nothing.
    const QString gross = QLatin1Char('(') + kGross + QLatin1Char(')');
    const QString net = QLatin1Char('(') + kGross + kNetDeductions + QLatin1Char(')');
    const Dialect& d = db.dialect();
    // A locked month keeps its figures as they were when it was locked.
    waitForLocks(db);
    db.exec(QStringLiteral("UPDATE gzb SET yfgz = %1, sfgz = %2 WHERE %3%4 AND (%5 OR %6) AND %7")
                .arg(gross, net, kPeriod, filters, d.differs(QStringLiteral("yfgz"), gross),
                     d.differs(QStringLiteral("sfgz"), net), unlockedRowsCondition()),
            p);
    // The totals take the same rows as the list, so they are summed from it rather than read again.
    openList(db, f, rows);
    writeTotals(db, rows, f.workshop);
}

Totals refresh(Database& db, const Filter& f, Dataset* list) {
    requirePeriod(f.from, f.to);
    const Params p = filterParams(f);
    const QString filters = filterConditions(f);
    Dataset local;
    Dataset& rows = list ? *list : local;
    // A posting of another program may hold rows this statement wants, and the other way round:
    // the server then takes one back, and the refresh runs again.
    retryingTransaction(db, [&] {
        Transaction tx(db);
        refreshOnce(db, f, p, filters, rows);
        tx.commit();
        return true;
    });
    return readTotals(db);
}

void openList(Database& db, const Filter& f, Dataset& list) {
    requirePeriod(f.from, f.to);
    Params p = filterParams(f);
    QString mode = modeConditions(f.mode);
    if (f.mode == Mode::BelowFloor) {
        const double floor = minimumWage(db);
        // Without a floor no row is below it; a cent's noise below the floor is no shortfall.
        if (floor <= 0) mode = QStringLiteral(" AND 1 = 0");
        p.push_back(floor - kFloorTolerance);
    }
    list.openTable(db, QStringLiteral("gzb"),
                   QStringLiteral("WHERE %1%2%3 ORDER BY branchname, gh, val(nf), val(yf)")
                       .arg(kPeriod, mode, filterConditions(f)),
                   p);
}

QString grossPayExpression() {
    return kGross;
}

QString netPayExpression() {
    return kGross + kNetDeductions;
}

Totals readTotals(Database& db) {
    // gzbtotal's columns and the members that hold them.
    static const std::pair<const char*, double Totals::*> sums[] = {
        {"totalqty", &Totals::count},     {"jge", &Totals::pieceWages},     {"spellje", &Totals::shiftWages},
        {"pointje", &Totals::pointWages}, {"overje", &Totals::overtimePay}, {"yfgz", &Totals::grossPay},
        {"sfgz", &Totals::netPay}};
    const int grossColumn = 5, workshopColumn = 7;
    QStringList columns;
    for (const auto& [column, member] : sums)
        columns << QString::fromLatin1(column);
    columns << QStringLiteral("branchname");
    Totals t;
    Query q(db, QStringLiteral("SELECT %1 FROM gzbtotal").arg(columns.join(QStringLiteral(", "))));
    if (!q.next()) return t;
    for (int i = 0; i < int(std::size(sums)); ++i)
        t.*sums[i].second = q.real(i);
    t.hasSums = !q.isNull(grossColumn);
    t.workshop = q.text(workshopColumn);
    return t;
}

// What the operation log says of the rows a filter chooses.
static QString loggedRows(const Filter& f, int rows) {
    QString what = QStringLiteral("%1 至 %2").arg(dateToStored(f.from), dateToStored(f.to));
    if (!f.workshop.trimmed().isEmpty()) what += QStringLiteral(" 车间 ") + f.workshop.trimmed();
    if (!f.employee.trimmed().isEmpty() && f.employee.trimmed() != QLatin1String("0000"))
        what += QStringLiteral(" 工号 ") + f.employee.trimmed();
    return what + QStringLiteral(" %1 行").arg(rows);
}

Outcome<int> markPaid(Database& db, const Filter& f, bool paid, Dataset* list) {
    requirePeriod(f.from, f.to);
    Params p = filterParams(f);
    p.push_back(paid ? 1 : 0);
    // One statement decides which rows it marks, under the write lock; the list shown afterwards
    // is read in the same transaction, so it shows what was marked and nothing posted since. On the
    // server a posting may hold some of these rows while wanting others: it runs again then.
    return retryingTransaction(db, [&]() -> Outcome<int> {
        Transaction tx(db);
        waitForLocks(db);
        if (Outcome<> open = refuseLockedRows(db, kPeriod + filterConditions(f), filterParams(f)); !open)
            return open.refusal();
        const int n = db.exec(
            QStringLiteral("UPDATE gzb SET payoff = :p5 WHERE %1%2").arg(kPeriod, filterConditions(f)), p);
        oplog::write(db, paid ? oplog::kind::paidMark() : oplog::kind::paidUnmark(), loggedRows(f, n),
                     paid ? QStringLiteral("未发") : QStringLiteral("已发"),
                     paid ? QStringLiteral("已发") : QStringLiteral("未发"));
        if (list) openList(db, f, *list);
        tx.commit();
        return n;
    });
}

Outcome<int> clearPeriod(Database& db, const Filter& f, Dataset* list) {
    requirePeriod(f.from, f.to);
    return retryingTransaction(db, [&]() -> Outcome<int> {
        Transaction tx(db);
        waitForLocks(db);
        if (Outcome<> open = refuseLockedRows(
                db, kPeriod + QStringLiteral(" AND lcbj = 0") + filterConditions(f), filterParams(f));
            !open)
            return open.refusal();
        const QVariant net = db.scalar(QStringLiteral("SELECT sum(sfgz) FROM gzb WHERE %1 AND lcbj = 0%2")
                                           .arg(kPeriod, filterConditions(f)),
                                       filterParams(f));
        const int n = db.exec(
            QStringLiteral("DELETE FROM gzb WHERE %1 AND lcbj = 0%2").arg(kPeriod, filterConditions(f)),
            filterParams(f));
        oplog::write(db, oplog::kind::payrollClear(), loggedRows(f, n),
                     QStringLiteral("实发工资合计 %1").arg(QString::number(net.toDouble(), 'g', 15)),
                     QStringLiteral("已清除"));
        if (list) {
            Filter current = f;
            current.mode = Mode::Current;
            openList(db, current, *list);
        }
        tx.commit();
        return n;
    });
}

const std::vector<GridColumn>& gridColumns() {
    static const std::vector<GridColumn> cols = {
        {QStringLiteral("payoff"), QStringLiteral("发"), 22},
        {QStringLiteral("nf"), QStringLiteral("年"), 33},
        {QStringLiteral("yf"), QStringLiteral("月"), 17},
        {QStringLiteral("branchname"), QStringLiteral("车间部门"), 67},
        {QStringLiteral("gh"), QStringLiteral("工号"), 49},
        {QStringLiteral("xm"), QStringLiteral("姓名"), 50},
        {QStringLiteral("basegz"), QStringLiteral("固定工资"), 54},
        {QStringLiteral("jge"), QStringLiteral("计件工资"), 57},
        {QStringLiteral("spellqty"), QStringLiteral("班数"), 36},
        {QStringLiteral("spelldj"), QStringLiteral("元/班"), 42},
        {QStringLiteral("spellje"), QStringLiteral("班工资"), 49},
        {QStringLiteral("pointqty"), QStringLiteral("月分数"), 43},
        {QStringLiteral("pointdj"), QStringLiteral("元/分"), 35},
        {QStringLiteral("pointje"), QStringLiteral("计分工资"), 55},
        {QStringLiteral("overtime"), QStringLiteral("加班时间"), 54},
        {QStringLiteral("overje"), QStringLiteral("加班工资"), 52},
        {QStringLiteral("allbonus"), QStringLiteral("全勤奖"), 41},
        {QStringLiteral("allowance"), QStringLiteral("津贴"), 37},
        {QStringLiteral("yfgz"), QStringLiteral("应发工资"), 57},
        {QStringLiteral("bedding"), QStringLiteral("被褥"), 36},
        {QStringLiteral("sanitation"), QStringLiteral("卫生"), 38},
        {QStringLiteral("loan"), QStringLiteral("借款"), 37},
        {QStringLiteral("amerce"), QStringLiteral("罚款"), 38},
        {QStringLiteral("water"), QStringLiteral("水费"), 37},
        {QStringLiteral("electric"), QStringLiteral("电费"), 37},
        {QStringLiteral("appje"), QStringLiteral("其它"), 37},
        {QStringLiteral("sfgz"), QStringLiteral("实发工资"), 59},
        {QStringLiteral("remark"), QStringLiteral("备注"), 64},
    };
    return cols;
}

QString totalText(double value, int decimals) {
    if (std::fabs(value) >= 1e10) return QString::number(value, 'E', 9);
    QString picture = QStringLiteral("0");
    if (decimals > 0) picture += u'.' + QString(decimals, u'0');
    return formatNumber(value, picture);
}

} // namespace gz::payroll
