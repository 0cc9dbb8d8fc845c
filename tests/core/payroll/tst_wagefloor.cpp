// The legal floor: rows whose gross pay with 其它 is below the monthly minimum are found (those
// above and at it are not, nor employees who left), topped up into 其它 to the cent with a remark
// and a log entry each, never in a locked month, never without a floor.

#include "common/Outcomes.h"
#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/audit/OperationLog.h"
#include "core/data/Dataset.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/WageFloor.h"

#include <QtTest>

using namespace gz;
using namespace gz::payroll;
using namespace gz::test;

namespace {

// Period filter for 1 to 31 March 2025. The two strings are left empty, and the mode defaults to
// Current.
Filter march(Mode mode = Mode::Current) {
    return {QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), QString(), mode};
}

// Payroll date shared by all the March rows in fillMarch.
const QString kMarch = QStringLiteral("2025-03-10");

// March: 0001 above the floor of 1800, 0002 at it, 0003, 0004 and 0006 below, 0005 below but
// left; April: 0003 below, outside the period.
void fillMarch(Database& db) {
    const QString one = QStringLiteral("一车间");
    addPayrollRow(db, QStringLiteral("0001"), kMarch, one, values({{"basegz", 2000}}));
    // Gross pay is basegz 1500 plus jge 300, which is exactly 1800: at the floor, so not listed.
    addPayrollRow(db, QStringLiteral("0002"), kMarch, one, values({{"basegz", 1500}, {"jge", 300}}));
    addPayrollRow(db, QStringLiteral("0003"), kMarch, one,
                  values({{"basegz", 1500}, {"jge", 123.456}, {"remark", "夜班"}}));
    addPayrollRow(db, QStringLiteral("0004"), kMarch, one,
                  values({{"basegz", 1000}, {"appje", 100}, {"water", 20}}));
    // lcbj marks an employee who left, so this row is skipped despite its gross pay of 100.
    addPayrollRow(db, QStringLiteral("0005"), kMarch, one, values({{"basegz", 100}, {"lcbj", 1}}));
    addPayrollRow(db, QStringLiteral("0006"), kMarch, one,
                  values({{"pointje", 1799.994}, {"remark", "abcdefghijklmnopqrst"}}));
    addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-04-10"), one, values({{"basegz", 100}}));
}

// Reads one numeric field for employee gh in 2025, month yf (default March). The field name is
// spliced into the SQL, while gh and yf are bound to :p1 and :p2.
double cell(Database& db, const char* field, const char* gh, const char* yf = "3") {
    return db
        .scalar(QStringLiteral("SELECT %1 FROM gzb WHERE gh = :p1 AND nf = '2025' AND yf = :p2")
                    .arg(QLatin1String(field)),
                {QLatin1String(gh), QLatin1String(yf)})
        .toDouble();
}

// Same lookup as cell, but for March only and returning the field as text.
QString text(Database& db, const char* field, const char* gh) {
    return db
        .scalar(QStringLiteral("SELECT %1 FROM gzb WHERE gh = :p1 AND nf = '2025' AND yf = '3'")
                    .arg(QLatin1String(field)),
                {QLatin1String(gh)})
        .toString();
}

// Formats each row as employee, year/month and top-up with two decimals, for example "0004 2025/3
// 700.00".
QStringList rowsOf(const std::vector<FloorRow>& rows) {
    QStringList out;
    for (const FloorRow& r : rows)
        out << QStringLiteral("%1 %2/%3 %4")
                   .arg(r.key.employee, r.key.year, r.key.month)
                   .arg(r.topUp, 0, 'f', 2);
    return out;
}

} // namespace

class TestWageFloor : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, setting the operator that the log entries record.
    void init() { oplog::setOperator(QStringLiteral("813"), QStringLiteral("管理员")); }

    void shortfallToTheCent_data() {
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("other");
        QTest::addColumn<double>("shortfall");
        QTest::newRow("above") << 1900.0 << 0.0 << 0.0;
        QTest::newRow("at") << 1800.0 << 0.0 << 0.0;
        QTest::newRow("at with 其它") << 1700.0 << 100.0 << 0.0;
        QTest::newRow("below") << 1500.0 << 0.0 << 300.0;
        // 1800 - 1623.456 = 176.544 is rounded up, never down, so gross plus top-up reaches the
        // floor, as checked below.
        QTest::newRow("a fraction below: up to the cent") << 1623.456 << 0.0 << 176.55;
        // A gap of 1e-9 counts as no shortfall.
        QTest::newRow("noise below") << 1800.0 - 1e-9 << 0.0 << 0.0;
        // Negative 其它 brings 1800 down to 1750, so 50 is missing.
        QTest::newRow("negative 其它") << 1800.0 << -50.0 << 50.0;
    }
    void shortfallToTheCent() {
        QFETCH(double, gross);
        QFETCH(double, other);
        QFETCH(double, shortfall);
        QCOMPARE(floorShortfall(gross, other, 1800), shortfall);
        QCOMPARE(belowFloor(gross, other, 1800), shortfall > 0);
        // A floor of 0 means none is set.
        QVERIFY(!belowFloor(gross, other, 0)); // no floor: nobody below it
        if (shortfall > 0) QVERIFY(gross + other + shortfall >= 1800);
    }

    void minimumWageOption() {
        TempHome home;
        Database& db = home.db();
        // With no floor saved, it reads as 0.
        QCOMPARE(minimumWage(db), 0.0);
        expectDone(saveMinimumWage(db, QStringLiteral("1800")));
        QCOMPARE(minimumWage(db), 1800.0);
        expectDone(saveMinimumWage(db, QStringLiteral("2100.5")));
        QCOMPARE(minimumWage(db), 2100.5);
        QCOMPARE(minimumWageText(minimumWage(db)), QStringLiteral("2100.50"));
        // Refused, the stored floor kept.
        QCOMPARE(said(saveMinimumWage(db, QStringLiteral("abc"))),
                 QStringLiteral("最低工资标准(月)不是有效的数字！"));
        QCOMPARE(said(saveMinimumWage(db, QStringLiteral("-5"))),
                 QStringLiteral("最低工资标准(月)不能小于0！"));
        QCOMPARE(minimumWage(db), 2100.5);
        // Saving empty text clears the floor back to 0.
        expectDone(saveMinimumWage(db, QString()));
        QCOMPARE(minimumWage(db), 0.0);
        // Repeated saves update a single option row rather than adding rows.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM payoption")).toInt(), 1);
    }

    void rowsFoundAndToppedUp() {
        TempHome home;
        Database& db = home.db();
        fillMarch(db);
        expectDone(saveMinimumWage(db, QStringLiteral("1800")));
        // The top-ups of 0003, 0004 and 0006 are worked out in fillMarch.
        const QStringList below = {QStringLiteral("0003 2025/3 176.55"), QStringLiteral("0004 2025/3 700.00"),
                                   QStringLiteral("0006 2025/3 0.01")};
        QCOMPARE(rowsOf(rowsBelowFloor(db, march()).value()), below);
        // The window's filter shows the same rows.
        Dataset list;
        refresh(db, march(Mode::BelowFloor), &list);
        QCOMPARE(list.rowCount(), 3);
        const QString question = floorQuestion(rowsBelowFloor(db, march()).value(), 1800);
        // The question shows gross pay 1100.00 (basegz 1000 plus 其它 100) and the top-up of 700.00
        // for 0004.
        QVERIFY(question.contains(QStringLiteral("0004 职工0004 2025年3月 应发1100.00 补700.00")));

        // Log size before the top-up, so the three new entries can be counted.
        const int entries = db.scalar(QStringLiteral("SELECT count(*) FROM oplog")).toInt();
        QCOMPARE(rowsOf(topUpToFloor(db, march()).value()), below);
        QCOMPARE(cell(db, "appje", "0003"), 176.55);
        QCOMPARE(cell(db, "appje", "0004"), 800.0);
        QCOMPARE(cell(db, "appje", "0006"), 0.01);
        // Gross pay stays; net pay takes the top-up.
        QCOMPARE(cell(db, "yfgz", "0004"), 1000.0);
        // Net pay is 1000 + 800 - 20 (water) = 1780.
        QCOMPARE(cell(db, "sfgz", "0004"), 1780.0);
        // An existing remark gets the note appended after a space. An empty one (0004) gets the
        // note alone.
        QCOMPARE(text(db, "remark", "0003"), QStringLiteral("夜班 补足最低工资"));
        QCOMPARE(text(db, "remark", "0004"), payroll::msg::floorRemark());
        QCOMPARE(text(db, "remark", "0006"), QStringLiteral("abcdefghijklmnopqrst")); // full: kept
        // Above, at, left and outside the period: untouched.
        QCOMPARE(cell(db, "appje", "0001"), 0.0);
        QCOMPARE(cell(db, "appje", "0002"), 0.0);
        QCOMPARE(cell(db, "appje", "0005"), 0.0);
        // The April row of 0003 is below the floor but outside the March filter.
        QCOMPARE(cell(db, "appje", "0003", "4"), 0.0);
        // One entry per row, with what 其它 was and became.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM oplog")).toInt(), entries + 3);
        const oplog::Entry e =
            oplog::page(db, {QDate(), QDate(), QString(), oplog::kind::floorTopUp(), QStringLiteral("0004")},
                        0, 1)
                .front();
        QCOMPARE(e.what, QStringLiteral("0004 职工0004 2025年3月 其它 (最低工资标准1800.00)"));
        // before and after, joined by '>', show 其它 going from 100 to 800.
        QCOMPARE(e.before + u'>' + e.after, QStringLiteral("其它=100>其它=800"));
        // Nobody is below any more: a second run changes nothing.
        QCOMPARE(said(topUpToFloor(db, march())), payroll::msg::nothingBelowFloor());
        refresh(db, march(Mode::BelowFloor), &list);
        QCOMPARE(list.rowCount(), 0);
    }

    void neverForALockedMonthNorWithoutAFloor() {
        TempHome home;
        Database& db = home.db();
        fillMarch(db);
        // No floor has been saved yet, so both the top-up and the listing are refused.
        QCOMPARE(said(topUpToFloor(db, march())), payroll::msg::noFloor());
        QCOMPARE(said(rowsBelowFloor(db, march())), payroll::msg::noFloor());
        Dataset list;
        refresh(db, march(Mode::BelowFloor), &list);
        QCOMPARE(list.rowCount(), 0);
        expectDone(saveMinimumWage(db, QStringLiteral("1800")));
        expectDone(lockMonth(db, {2025, 3}));
        // Net pay plus 其它 across all rows, taken before the refused top-up to show nothing moved.
        const double net = db.scalar(QStringLiteral("SELECT sum(sfgz) + sum(appje) FROM gzb")).toDouble();
        QCOMPARE(said(topUpToFloor(db, march())), payroll::msg::monthLocked({2025, 3}));
        // rowsToTopUp is refused for a locked month, while rowsBelowFloor below still lists the
        // rows.
        QCOMPARE(said(rowsToTopUp(db, march())), payroll::msg::monthLocked({2025, 3}));
        QCOMPARE(rowsBelowFloor(db, march()).value().size(), std::size_t(3)); // listing is no change
        QCOMPARE(db.scalar(QStringLiteral("SELECT sum(sfgz) + sum(appje) FROM gzb")).toDouble(), net);
        // No remark received the top-up note.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gzb WHERE remark LIKE '%补足%'")).toInt(), 0);
        expectDone(unlockMonth(db, {2025, 3}));
        // Once unlocked, the same three rows are topped up.
        QCOMPARE(topUpToFloor(db, march()).value().size(), std::size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestWageFloor)
#include "tst_wagefloor.moc"
