// The payroll refresh, its modes and filters, the totals row, the remembered period, the paid
// marks, clearing, and the leaving rule that keeps gzb.lcbj in step.

#include "common/Outcomes.h"
#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/maintenance/YearEnd.h"
#include "core/master/Leaving.h"
#include "core/master/Lookup.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/Period.h"
#include "core/payroll/TableOutput.h"
#include "core/session/Session.h"

#include <QtTest>

using namespace gz;
using namespace gz::payroll;

namespace {

// Builds a filter over the whole March period in the given mode, with workshop and employee left
// empty. The test rows are dated inside or around this period.
Filter march(Mode mode = Mode::Current) {
    Filter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    f.mode = mode;
    return f;
}

double real(Database& db, const QString& sql, const Params& p = {}) {
    return db.scalar(sql, p).toDouble();
}

// Collects the gh column in dataset order, so comparing the result checks the listing order as
// well as its members.
QStringList listed(const Dataset& ds) {
    QStringList out;
    const int c = ds.columnIndex(QStringLiteral("gh"));
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.text(r, c);
    return out;
}

} // namespace

class TestPayroll : public QObject {
    Q_OBJECT
private slots:
    void netPayFromNewGross();
    void emptyFieldsCountAsZero();
    void modes_data();
    void modes();
    void filters_data();
    void filters();
    void totalsRowRewritten();
    void emptyPeriodTotals();
    void totalsCountRowsNotEmployees();
    void longWorkshopNameDoesNotBreakRefresh();
    void periodRememberedAndCreated();
    void invalidDateWritesNothing();
    void listOrder();
    void previousMonth_data();
    void previousMonth();
    void padEmployee_data();
    void padEmployee();
    void periodBoxText();
    void markPaidIncludesLeftRows();
    void unmarkPaid();
    void clearKeepsLeftRowsAndOtherPeriods();
    void guard_data();
    void guard();
    void csvRecords_data();
    void csvRecords();
    void leavingRule_data();
    void leavingRule();
    void setEmployeeLeaving();
};

void TestPayroll::netPayFromNewGross() {
    test::TempHome home;
    Database& db = home.db();
    // Stale gross and net pay from an earlier refresh: the new net must not start from them.
    test::addPayrollRow(
        db, QStringLiteral("0001"), QStringLiteral("2025-03-05"), QStringLiteral("一车间"),
        test::values({{"basegz", 1000}, {"jge", 200.5},    {"spellje", 10},   {"pointje", 20},
                      {"overje", 30},   {"allbonus", 100}, {"allowance", 40}, {"boardwages", 50},
                      {"bedding", 1},   {"sanitation", 2}, {"loan", 3},       {"amerce", 4},
                      {"water", 5},     {"electric", 6},   {"deposit", -20},  {"deduce", 7},
                      {"appje", 8},     {"lateje", 30},    {"yfgz", 999},     {"sfgz", 1}}));
    // The stale yfgz of 999 and sfgz of 1 must be ignored, because the refresh rebuilds both from
    // their parts.
    refresh(db, march());
    // Gross is basegz, jge, spellje, pointje, overje, allbonus and allowance, which gives 1400.5.
    // Net takes off boardwages through electric (71 together) and deduce, and adds appje. The
    // deposit of -20 lowers it by 20: 1400.5 - 71 - 20 - 7 + 8 = 1310.5.
    const double gross = 1000 + 200.5 + 10 + 20 + 30 + 100 + 40;
    QCOMPARE(real(db, QStringLiteral("SELECT yfgz FROM gzb")), gross);
    // The refresh's net pay leaves the lateness deduction out.
    QCOMPARE(real(db, QStringLiteral("SELECT sfgz FROM gzb")),
             gross - 50 - 1 - 2 - 3 - 4 - 5 - 6 - 20 - 7 + 8);
}

// Parts stored as NULL count as zero, so a basegz of 500 alone gives gross and net pay of 500.
// Neither result may be left NULL.
void TestPayroll::emptyFieldsCountAsZero() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-05"), QStringLiteral("一车间"),
                        test::values({{"basegz", 500},
                                      {"allbonus", QVariant()},
                                      {"jge", QVariant()},
                                      {"water", QVariant()},
                                      {"appje", QVariant()}}));
    const Totals t = refresh(db, march());
    Query q(db, QStringLiteral("SELECT yfgz, sfgz FROM gzb"));
    QVERIFY(q.next());
    QVERIFY(!q.isNull(0));
    QVERIFY(!q.isNull(1));
    QCOMPARE(q.real(0), 500.0);
    QCOMPARE(q.real(1), 500.0);
    QCOMPARE(t.grossPay, 500.0);
    // Only the net pay out of date: it is still recomputed.
    db.exec(QStringLiteral("UPDATE gzb SET sfgz = NULL"));
    refresh(db, march());
    QCOMPARE(real(db, QStringLiteral("SELECT sfgz FROM gzb")), 500.0);
    // A nonzero but wrong sfgz is overwritten as well, so the refresh recomputes net pay whatever
    // value is already stored.
    db.exec(QStringLiteral("UPDATE gzb SET sfgz = 3"));
    refresh(db, march());
    QCOMPARE(real(db, QStringLiteral("SELECT sfgz FROM gzb")), 500.0);
}

// There are four rows: 0001 neither paid nor left, 0002 paid, 0003 left, and 0004 left and paid.
// The expected lists show that Current, Paid and Unpaid all leave out rows with lcbj set; only All
// lists them.
void TestPayroll::modes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("current") << int(Mode::Current) << QStringList{"0001", "0002"};
    QTest::newRow("all") << int(Mode::All) << QStringList{"0001", "0002", "0003", "0004"};
    QTest::newRow("paid") << int(Mode::Paid) << QStringList{"0002"};
    QTest::newRow("unpaid") << int(Mode::Unpaid) << QStringList{"0001"};
}

void TestPayroll::modes() {
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    test::TempHome home;
    Database& db = home.db();
    const QString w = QStringLiteral("一车间");
    // basegz doubles from row to row (100, 200, 400, 800), so each listed set has its own sum:
    // Current gives 300 and All gives 1500.
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-02"), w,
                        test::values({{"basegz", 100}}));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-02"), w,
                        test::values({{"basegz", 200}, {"payoff", 1}}));
    test::addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-03-02"), w,
                        test::values({{"basegz", 400}, {"lcbj", 1}}));
    test::addPayrollRow(db, QStringLiteral("0004"), QStringLiteral("2025-03-02"), w,
                        test::values({{"basegz", 800}, {"lcbj", 1}, {"payoff", 1}}));
    Dataset list;
    const Totals t = refresh(db, march(Mode(mode)), &list);
    QCOMPARE(listed(list), expected);
    // The totals count and sum only the rows the mode lists, while the recompute check below
    // covers all four rows.
    QCOMPARE(t.count, double(expected.size()));
    double sum = 0;
    for (const QString& gh : expected)
        sum += real(db, QStringLiteral("SELECT basegz FROM gzb WHERE gh = :p1"), {gh});
    QCOMPARE(t.grossPay, sum);
    // Every row of the period is recomputed, whatever the mode lists.
    QCOMPARE(real(db, QStringLiteral("SELECT count(*) FROM gzb WHERE yfgz = basegz AND yfgz > 0")), 4.0);
}

// A workshop is matched whole after trimming, so 一车 finds nothing. Employee 0000 means no employee
// filter. The two filters combine, so a workshop plus an employee from another workshop lists
// nothing.
void TestPayroll::filters_data() {
    QTest::addColumn<QString>("workshop");
    QTest::addColumn<QString>("gh");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("none") << QString() << QString() << QStringList{"0001", "0002", "0003"};
    QTest::newRow("0000 means all") << QString() << QStringLiteral("0000")
                                    << QStringList{"0001", "0002", "0003"};
    QTest::newRow("employee") << QString() << QStringLiteral("0002") << QStringList{"0002"};
    QTest::newRow("workshop") << QStringLiteral("二车间") << QString() << QStringList{"0003"};
    QTest::newRow("workshop trimmed")
        << QStringLiteral(" 一车间 ") << QString() << QStringList{"0001", "0002"};
    QTest::newRow("both") << QStringLiteral("一车间") << QStringLiteral("0003") << QStringList{};
    QTest::newRow("unknown workshop") << QStringLiteral("一车") << QString() << QStringList{};
}

void TestPayroll::filters() {
    QFETCH(QString, workshop);
    QFETCH(QString, gh);
    QFETCH(QStringList, expected);
    test::TempHome home;
    Database& db = home.db();
    // 0001 falls on the period's first day and 0002 on its last, so both bounds are inclusive.
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-01"), QStringLiteral("一车间"),
                        test::values({{"basegz", 1}}));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-31"), QStringLiteral("一车间"),
                        test::values({{"basegz", 2}}));
    test::addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-03-15"), QStringLiteral("二车间"),
                        test::values({{"basegz", 4}}));
    // Outside the period on both sides: neither listed nor recomputed.
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-02-28"), QStringLiteral("一车间"),
                        test::values({{"basegz", 8}}));
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-04-01"), QStringLiteral("一车间"),
                        test::values({{"basegz", 16}}));
    Filter f = march();
    f.workshop = workshop;
    f.employee = gh;
    Dataset list;
    const Totals t = refresh(db, f, &list);
    QCOMPARE(listed(list), expected);
    QCOMPARE(t.count, double(expected.size()));
    // Any row dated outside March with a nonzero yfgz would mean the refresh touched a row beyond
    // the period.
    QCOMPARE(
        real(db, QStringLiteral("SELECT count(*) FROM gzb WHERE etdate NOT LIKE '2025-03%' AND yfgz <> 0")),
        0.0);
    // Rows the filters leave out are not recomputed either.
    QCOMPARE(real(db, QStringLiteral("SELECT count(*) FROM gzb WHERE yfgz <> 0")), double(expected.size()));
    // The totals keep the workshop as filtered, trimmed of blanks.
    QCOMPARE(t.workshop, workshop.trimmed());
}

void TestPayroll::totalsRowRewritten() {
    test::TempHome home;
    Database& db = home.db();
    // Both rows are in one workshop, so the filtered refresh sums them as jge 30, spellje 11,
    // pointje 22 and overje 33. Gross is 96, and net is 92 after the water of 4.
    test::addPayrollRow(
        db, QStringLiteral("0001"), QStringLiteral("2025-03-02"), QStringLiteral("一车间"),
        test::values({{"jge", 10}, {"spellje", 1}, {"pointje", 2}, {"overje", 3}, {"water", 4}}));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-03"), QStringLiteral("一车间"),
                        test::values({{"jge", 20}, {"spellje", 10}, {"pointje", 20}, {"overje", 30}}));
    // An unfiltered refresh runs first, so the workshop refresh after it must replace that totals
    // row rather than add a second one.
    refresh(db, march());
    Filter f = march();
    f.workshop = QStringLiteral("一车间");
    const Totals t = refresh(db, f);
    QCOMPARE(real(db, QStringLiteral("SELECT count(*) FROM gzbtotal")), 1.0);
    const Totals stored = readTotals(db);
    QCOMPARE(stored.count, 2.0);
    QCOMPARE(stored.pieceWages, 30.0);
    QCOMPARE(stored.shiftWages, 11.0);
    QCOMPARE(stored.pointWages, 22.0);
    QCOMPARE(stored.overtimePay, 33.0);
    QCOMPARE(stored.grossPay, 10.0 + 1 + 2 + 3 + 20 + 10 + 20 + 30);
    QCOMPARE(stored.netPay, stored.grossPay - 4);
    QCOMPARE(stored.workshop, QStringLiteral("一车间"));
    QCOMPARE(t.netPay, stored.netPay);
    // The same refresh again puts right a totals row that was changed in between.
    for (const char* tamper : {"UPDATE gzbtotal SET jge = 1", "INSERT INTO gzbtotal (totalqty) VALUES (2)"}) {
        db.exec(QString::fromLatin1(tamper));
        refresh(db, f);
        QCOMPARE(real(db, QStringLiteral("SELECT count(*) FROM gzbtotal")), 1.0);
        QCOMPARE(readTotals(db).pieceWages, 30.0);
    }
}

// No row falls in the period, so the totals count 0 and hasSums is false. gzbtotal holds NULL sums
// rather than zeros.
void TestPayroll::emptyPeriodTotals() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-01-02"), QStringLiteral("一车间"),
                        test::values({{"jge", 10}}));
    Dataset list;
    const Totals t = refresh(db, march(), &list);
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(t.count, 0.0);
    QVERIFY(!t.hasSums);
    QVERIFY(db.scalar(QStringLiteral("SELECT jge FROM gzbtotal")).isNull());
    // totalText writes the given number of decimals with no thousands separator. 0 with none gives
    // "0", 0 with two gives "0.00", and 1234.565 with two gives "1234.57".
    QCOMPARE(totalText(t.count, 0), QStringLiteral("0"));
    QCOMPARE(totalText(t.pieceWages, 2), QStringLiteral("0.00"));
    QCOMPARE(totalText(1234.565, 2), QStringLiteral("1234.57"));
}

// One employee has a row in each of two months, and the period is widened to take both. The count
// is 2, so it counts rows, not distinct gh values.
void TestPayroll::totalsCountRowsNotEmployees() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-02-10"), QStringLiteral("一车间"));
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"));
    Filter f = march();
    f.from = QDate(2025, 2, 1);
    QCOMPARE(refresh(db, f).count, 2.0);
}

// A 30-character workshop name matches no row, so the count is 0. The totals keep only its first
// 20 characters instead of the refresh failing.
void TestPayroll::longWorkshopNameDoesNotBreakRefresh() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                        test::values({{"basegz", 5}}));
    Filter f = march();
    f.workshop = QString(30, u'车'); // department names may be longer than the totals column
    const Totals t = refresh(db, f);
    QCOMPARE(t.count, 0.0);
    QCOMPARE(t.workshop, QString(20, u'车'));
}

// With dateconfig emptied there is no remembered period. The first refresh creates its row and
// each later one overwrites it. The table therefore keeps a single row holding the last period,
// with jsdate as yyyy-mm-dd text.
void TestPayroll::periodRememberedAndCreated() {
    test::TempHome home;
    Database& db = home.db();
    db.exec(QStringLiteral("DELETE FROM dateconfig"));
    QVERIFY(!rememberedPeriod(db));
    refresh(db, march());
    auto p = rememberedPeriod(db);
    QVERIFY(p);
    QCOMPARE(p->from, QDate(2025, 3, 1));
    QCOMPARE(p->to, QDate(2025, 3, 31));
    Filter f = march();
    f.from = QDate(2025, 1, 1);
    f.to = QDate(2025, 1, 31);
    refresh(db, f);
    QCOMPARE(real(db, QStringLiteral("SELECT count(*) FROM dateconfig")), 1.0);
    QCOMPARE(rememberedPeriod(db)->from, QDate(2025, 1, 1));
    QCOMPARE(db.scalar(QStringLiteral("SELECT jsdate FROM dateconfig")).toString(),
             QStringLiteral("2025-01-31"));
}

// An invalid end date must throw a conversion error before anything is written. yfgz keeps the 5
// from the earlier refresh although basegz is now 7, and the remembered period still ends on the
// last day of March.
void TestPayroll::invalidDateWritesNothing() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                        test::values({{"basegz", 5}}));
    refresh(db, march());
    db.exec(QStringLiteral("UPDATE gzb SET basegz = 7"));
    Filter f = march();
    f.to = QDate();
    try {
        refresh(db, f);
        QFAIL("an invalid date must stop the refresh");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Conversion);
    }
    QCOMPARE(real(db, QStringLiteral("SELECT yfgz FROM gzb")), 5.0);
    QCOMPARE(rememberedPeriod(db)->to, QDate(2025, 3, 31));
}

// Rows inserted out of order come back sorted by workshop, then gh: A/0002, B/0001, B/0003. The
// listing is also left editable.
void TestPayroll::listOrder() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-03-10"), QStringLiteral("B"));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-10"), QStringLiteral("A"));
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("B"));
    Dataset list;
    refresh(db, march(), &list);
    QCOMPARE(listed(list), (QStringList{"0002", "0001", "0003"}));
    QVERIFY(list.editable());
}

// previousMonth gives the first and last day of the month before the given day. It wraps from
// January into the previous December and ends February on the 29th in a leap year. On the 31st of
// March it gives March itself.
void TestPayroll::previousMonth_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("mid March") << QDate(2009, 3, 15) << QDate(2009, 2, 1) << QDate(2009, 2, 28);
    QTest::newRow("January") << QDate(2010, 1, 20) << QDate(2009, 12, 1) << QDate(2009, 12, 31);
    QTest::newRow("31 March") << QDate(2010, 3, 31) << QDate(2010, 3, 1) << QDate(2010, 3, 31);
    QTest::newRow("leap February") << QDate(2024, 3, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
}

void TestPayroll::previousMonth() {
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    const Period p = payroll::previousMonth(today);
    QCOMPARE(p.from, from);
    QCOMPARE(p.to, to);
}

// Typed numbers are trimmed and padded to four digits with leading zeros. Longer text keeps its
// last four digits, so 12345 gives 2345. Empty text gives 0000, which filtersEmployee treats as no
// filter.
void TestPayroll::padEmployee_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("padded");
    QTest::addColumn<bool>("filters");
    QTest::newRow("7") << "7"
                       << "0007" << true;
    QTest::newRow("empty") << ""
                           << "0000" << false;
    QTest::newRow("blanks") << " 12 "
                            << "0012" << true;
    QTest::newRow("too long") << "12345"
                              << "2345" << true;
}

void TestPayroll::padEmployee() {
    QFETCH(QString, typed);
    QFETCH(QString, padded);
    QFETCH(bool, filters);
    QCOMPARE(padEmployeeNumber(typed), padded);
    QCOMPARE(filtersEmployee(padEmployeeNumber(typed)), filters);
}

// The date is written in the pattern with the format's own separator, so yy-mm-dd with '.' gives
// 09.02.28. A null date gives an empty string.
void TestPayroll::periodBoxText() {
    const QDate d(2009, 2, 28);
    QCOMPARE(payroll::periodBoxText(d, DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"))),
             QStringLiteral("2009-02-28"));
    QCOMPARE(payroll::periodBoxText(d, DateFormat(QStringLiteral("yy-mm-dd"), QStringLiteral("."))),
             QStringLiteral("09.02.28"));
    QCOMPARE(payroll::periodBoxText(QDate(), DateFormat()), QString());
}

// Marking paid covers every row of the period, including the left row 0002, so it returns 2. The
// out-of-period 0003 stays unpaid, and the reopened list still shows only the row that is not
// left.
void TestPayroll::markPaidIncludesLeftRows() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                        test::values({{"lcbj", 1}}));
    test::addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-04-10"), QStringLiteral("一车间"));
    Dataset list;
    QCOMPARE(markPaid(db, march(), true, &list).value(), 2);
    QCOMPARE(real(db, QStringLiteral("SELECT payoff FROM gzb WHERE gh = '0002'")), 1.0);
    QCOMPARE(real(db, QStringLiteral("SELECT payoff FROM gzb WHERE gh = '0003'")), 0.0);
    QCOMPARE(listed(list), QStringList{"0001"});
    // Marked rows stay listed among the paid ones; the unpaid view lists none of them.
    Dataset unpaid;
    refresh(db, march(Mode::Unpaid), &unpaid);
    QCOMPARE(unpaid.rowCount(), 0);
    Dataset paid;
    refresh(db, march(Mode::Paid), &paid);
    QCOMPARE(listed(paid), QStringList{"0001"});
}

// Passing false clears payoff, and the workshop filter limits it to 0002 in 二车间, so the count is
// 1. The list pointer may be left out.
void TestPayroll::unmarkPaid() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                        test::values({{"payoff", 1}}));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-10"), QStringLiteral("二车间"),
                        test::values({{"payoff", 1}}));
    Filter f = march();
    f.workshop = QStringLiteral("二车间");
    QCOMPARE(markPaid(db, f, false).value(), 1);
    QCOMPARE(real(db, QStringLiteral("SELECT payoff FROM gzb WHERE gh = '0001'")), 1.0);
    QCOMPARE(real(db, QStringLiteral("SELECT payoff FROM gzb WHERE gh = '0002'")), 0.0);
}

// Clearing in All mode for 一车间 deletes only 0001's March row, so the count is 1. The left 0002,
// the 0003 of another workshop and 0001's April row all survive.
void TestPayroll::clearKeepsLeftRowsAndOtherPeriods() {
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                        test::values({{"lcbj", 1}}));
    test::addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-03-10"), QStringLiteral("二车间"));
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-04-10"), QStringLiteral("一车间"));
    Filter f = march(Mode::All);
    f.workshop = QStringLiteral("一车间");
    Dataset list;
    QCOMPARE(clearPeriod(db, f, &list).value(), 1);
    QCOMPARE(list.rowCount(), 0); // reopened in the current mode: the left row is not shown
    Query q(db, QStringLiteral("SELECT gh, etdate FROM gzb ORDER BY gh, etdate"));
    QStringList left;
    while (q.next())
        left << q.text(0) + u'/' + q.text(1);
    QCOMPARE(left, (QStringList{"0001/2025-04-10", "0002/2025-03-10", "0003/2025-03-10"}));
}

// The guard of the paid marks, the clearing and the year-end commands, each with its own text
// for a wrong password.
void TestPayroll::guard_data() {
    // An operator other than the administrator 813 gets the no-rights text even when typing the
    // right number. Typed text is trimmed, so blanks around 813 still pass, and empty input counts
    // as wrong. On success, test::said gives "done".
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("wrongPassword");
    QTest::addColumn<QString>("expected");
    // The wrong-password text is passed in, so the paid marks and the year-end commands each show
    // their own, while the no-rights text is shared.
    const QString mark = payroll::msg::wrongMarkPassword();
    const QString yearEnd = yearend::wrongPassword();
    QTest::newRow("not administrator") << "001"
                                       << "813" << mark << "该用户无权使用此功能！";
    QTest::newRow("wrong password") << "813"
                                    << "81" << mark << "输入操作号错误,请重新操作！";
    QTest::newRow("cancelled") << "813"
                               << "" << mark << "输入操作号错误,请重新操作！";
    QTest::newRow("blanks around") << "813"
                                   << " 813 " << mark << "done";
    QTest::newRow("year-end, wrong password") << "813"
                                              << "x" << yearEnd << "输入操作员密码错误,请重新操作！";
    QTest::newRow("year-end, not administrator") << "101"
                                                 << "813" << yearEnd << "该用户无权使用此功能！";
}

void TestPayroll::guard() {
    QFETCH(QString, op);
    QFETCH(QString, typed);
    QFETCH(QString, wrongPassword);
    QFETCH(QString, expected);
    QCOMPARE(test::said(guardAdministrator(op, QStringLiteral("813"), typed, wrongPassword)), expected);
}

// CSV as RFC 4180 readers take it back: a record of one empty field must not be an empty line,
// which readers drop.
void TestPayroll::csvRecords_data() {
    // Fields holding a comma, quote or line break are quoted, with inner quotes doubled, and each
    // record ends in CRLF. A lone empty field is written as "", while two empty fields need only
    // the comma between them.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("record");
    QTest::newRow("plain") << QStringList{"a", "1.5"} << "a,1.5\r\n";
    QTest::newRow("comma, quote, line break")
        << QStringList{"a,b", "say \"hi\"", "x\ny"} << "\"a,b\",\"say \"\"hi\"\"\",\"x\ny\"\r\n";
    QTest::newRow("one empty field") << QStringList{""} << "\"\"\r\n";
    QTest::newRow("two empty fields") << QStringList{"", ""} << ",\r\n";
    QTest::newRow("empty first field") << QStringList{"", "a"} << ",a\r\n";
}

void TestPayroll::csvRecords() {
    QFETCH(QStringList, fields);
    QFETCH(QString, record);
    QCOMPARE(csvLine(fields), record);
    // csvLine and CsvSink::row must write the same record. The stream is flushed before comparing
    // because QTextStream buffers what it writes into the string.
    QString out;
    QTextStream stream(&out);
    CsvSink sink(stream);
    // The QStringList elements become QVariants holding QString, which is the form the sink takes.
    sink.row(std::vector<QVariant>(fields.cbegin(), fields.cend()));
    stream.flush();
    QCOMPARE(out, record);
}

// 0007 has two rows, the earlier one with lcbj 1, so the sum starts at 1. Leaving with a date sets
// both rows to 1 (sum 2). Not leaving clears both and drops the date. Leaving without a date keeps
// the empty date and leaves lcbj as it was.
void TestPayroll::leavingRule_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("leftAfter");
    QTest::addColumn<QString>("dateAfter");
    QTest::addColumn<int>("payrollFlag"); // gzb.lcbj afterwards; it starts as 1 on one row and 0 on the other
    QTest::newRow("left with a date") << true << "2025-03-20" << true << "2025-03-20" << 2;
    QTest::newRow("not left drops the date") << false << "2025-03-20" << false << "" << 0;
    QTest::newRow("left without a date") << true << "" << true << "" << 1;
}

void TestPayroll::leavingRule() {
    QFETCH(bool, left);
    QFETCH(QString, date);
    QFETCH(bool, leftAfter);
    QFETCH(QString, dateAfter);
    QFETCH(int, payrollFlag);
    test::TempHome home;
    Database& db = home.db();
    test::addPayrollRow(db, QStringLiteral("0007"), QStringLiteral("2025-02-10"), QStringLiteral("一车间"),
                        test::values({{"lcbj", 1}}));
    test::addPayrollRow(db, QStringLiteral("0007"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"));
    test::addPayrollRow(db, QStringLiteral("0008"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"));
    // applyLeavingRule may change the flag and the date it is given, so copies go in and are
    // compared afterwards.
    bool l = left;
    QString d = date;
    applyLeavingRule(db, QStringLiteral("0007"), l, d);
    QCOMPARE(l, leftAfter);
    QCOMPARE(d, dateAfter);
    QCOMPARE(real(db, QStringLiteral("SELECT sum(lcbj) FROM gzb WHERE gh = '0007'")), double(payrollFlag));
    // Another employee's rows are never touched.
    QCOMPARE(real(db, QStringLiteral("SELECT lcbj FROM gzb WHERE gh = '0008'")), 0.0);
}

// setEmployeeLeaving is keyed by intno 000001 and reaches the payroll rows through the employee's
// id 0007, setting lcbj and lcrq together. Clearing sets lcrq to NULL, and an unknown intno
// returns false.
void TestPayroll::setEmployeeLeaving() {
    test::TempHome home;
    Database& db = home.db();
    test::insertRow(
        db, QStringLiteral("employee"),
        test::values({{"intno", "000001"}, {"id", "0007"}, {"name", "张三"}, {"szbm", "一车间"}}));
    test::addPayrollRow(db, QStringLiteral("0007"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"));
    // This is qualified with gz:: because the slot of the same name would otherwise hide the free
    // function inside this member. previousMonth and periodBoxText are qualified for the same
    // reason.
    QVERIFY(gz::setEmployeeLeaving(db, QStringLiteral("000001"), true, QDate(2025, 3, 20)));
    QCOMPARE(real(db, QStringLiteral("SELECT lcbj FROM gzb")), 1.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT lcrq FROM employee")).toString(), QStringLiteral("2025-03-20"));
    Dataset list;
    refresh(db, march(), &list);
    // Once marked as left, the row drops out of the current-mode listing.
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(gz::setEmployeeLeaving(db, QStringLiteral("000001"), false));
    QCOMPARE(real(db, QStringLiteral("SELECT lcbj FROM gzb")), 0.0);
    QVERIFY(db.scalar(QStringLiteral("SELECT lcrq FROM employee")).isNull());
    QVERIFY(!gz::setEmployeeLeaving(db, QStringLiteral("000099"), true, QDate(2025, 3, 20)));
}

QTEST_GUILESS_MAIN(TestPayroll)
#include "tst_payroll.moc"
