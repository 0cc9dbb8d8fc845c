// gzgl payroll refresh|paid|unpaid|clear|edit.

#include "cli/CliRunner.h"
#include "common/March.h"
#include "common/TempHome.h"
#include "core/payroll/Payroll.h"

#include <QtTest>

using namespace gz;
using gz::test::CliResult;
using gz::test::runAdmin;
using gz::test::runGzgl;

namespace {

// Builds the expected CSV header by joining the field of each payroll grid column with commas, in
// the order gridColumns gives them, so the test follows the column list instead of spelling it
// out.
QString gridHeader() {
    QStringList h;
    for (const auto& c : payroll::gridColumns())
        h << c.field;
    return h.join(u',');
}

} // namespace

// Each test makes its own TempHome and fills it with the March data, so no test sees what another
// one wrote; gzgl runs as a child process each time.
class TestPayrollCli : public QObject {
    Q_OBJECT
private slots:
    void refreshPrintsRowsAndTotals();
    void refreshModesAndFilters_data();
    void refreshModesAndFilters();
    void badUsage_data();
    void badUsage();
    void marksNeedTheAdministrator();
    void markAndClear();
    void editSavesTheRow();
    void editRefusals_data();
    void editRefusals();
};

// The output is the grid header, one line per row, an empty line, the totals header and the totals
// line: 1 + 3 + 1 + 1 + 1 = 7 lines.
void TestPayrollCli::refreshPrintsRowsAndTotals() {
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), QStringList{"payroll", "refresh"} + test::kMarch);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QStringList l = test::csvLines(r.out);
    // Ordered by workshop and employee: the current employees of March.
    QCOMPARE(l.size(), 7);
    QCOMPARE(l[0], gridHeader());
    // The gross of this row, 1300, is 1000 plus 300; the 20 further along is its water, which
    // leaves the net 1280.
    QCOMPARE(l[1],
             QStringLiteral(
                 "1,2025,3,一车间,0001,职工0001,1000,300,0,0,0,0,0,0,0,0,0,0,1300,0,0,0,0,20,0,0,1280,"));
    QCOMPARE(l[2],
             QStringLiteral(
                 "1,2025,3,一车间,0003,职工0003,600,0,0,0,0,100,2,200,10,50,0,0,850,0,0,0,0,0,0,0,850,"));
    // The first field is 0 here and 1 in the two rows above; the remark holds a comma, so it is
    // quoted in the CSV. Gross 900 is 500 plus 400.
    QCOMPARE(
        l[3],
        QStringLiteral(
            "0,2025,3,二车间,0002,职工0002,500,0,20,20,400,0,0,0,0,0,0,0,900,0,0,0,0,0,0,0,900,\"a,b\""));
    // An empty line separates the rows from the totals.
    QCOMPARE(l[4], QString());
    QCOMPARE(l[5], QStringLiteral("totalqty,jge,spellje,pointje,overje,yfgz,sfgz,branchname"));
    // The sums of the three rows: gross 1300 + 850 + 900 = 3050, net 1280 + 850 + 900 = 3030, and
    // 3 is the row count; the branch name is empty because no workshop was chosen.
    QCOMPARE(l[6], QStringLiteral("3,300,400,200,50,3050,3030,"));
}

// Each row adds its own arguments to the March refresh and gives the totals line expected. "all"
// also takes the row of the employee who left, adding 700 to the gross and the net. "--gh 2"
// matches 0002 alone, and an empty --gh filters nothing. "paid" keeps 0001 and 0003: 1300 + 850 =
// 2150 gross and 1280 + 850 = 2130 net. With no row left the count is 0 and the sums are empty,
// not zero.
void TestPayrollCli::refreshModesAndFilters_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("totals");
    QTest::newRow("all") << QStringList{"--mode", "all"} << "4,300,400,200,50,3750,3730,";
    QTest::newRow("employee padded") << QStringList{"--gh", "2"} << "1,0,400,0,0,900,900,";
    QTest::newRow("emptied employee box") << QStringList{"--gh", ""} << "3,300,400,200,50,3050,3030,";
    QTest::newRow("workshop") << QStringList{"--workshop", "一车间", "--mode", "all"}
                              << "3,300,0,200,50,2850,2830,一车间";
    QTest::newRow("paid") << QStringList{"--mode", "paid"} << "2,300,0,200,50,2150,2130,";
    QTest::newRow("unpaid") << QStringList{"--mode", "unpaid"} << "1,0,400,0,0,900,900,";
    QTest::newRow("paid: none") << QStringList{"--mode", "paid", "--gh", "2"} << "0,,,,,,,";
}

// Only the last line, the totals, is compared; the rows are checked in refreshPrintsRowsAndTotals.
void TestPayrollCli::refreshModesAndFilters() {
    QFETCH(QStringList, args);
    QFETCH(QString, totals);
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), QStringList{"payroll", "refresh"} + test::kMarch + args);
    QCOMPARE(r.code, 0);
    QCOMPARE(test::csvLines(r.out).last(), totals);
}

// Each of these is a usage error: a missing --to, February 30, a mode the refresh does not accept,
// and a verb payroll does not have.
void TestPayrollCli::badUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no end date") << QStringList{"payroll", "refresh", "--from", "2025-03-01"};
    QTest::newRow("bad date") << QStringList{"payroll",    "refresh", "--from",
                                             "2025-03-01", "--to",    "2025-02-30"};
    QTest::newRow("bad mode") << (QStringList{"payroll", "refresh", "--mode", "left"} + test::kMarch);
    QTest::newRow("unknown verb") << QStringList{"payroll", "print"};
}

void TestPayrollCli::badUsage() {
    QFETCH(QStringList, args);
    test::TempHome home;
    test::fillMarch(home);
    // Exit code 2 stands for bad usage; the database is filled so the refusal cannot come from an
    // empty home.
    QCOMPARE(runGzgl(home.path(), args).code, 2);
}

// Without credentials the mark is refused; with a user and a wrong password the clear is refused
// too. Both exit with 1, and the counts show nothing changed: 3 paid rows of 5.
void TestPayrollCli::marksNeedTheAdministrator() {
    test::TempHome home;
    test::fillMarch(home);
    auto r = runGzgl(home.path(), QStringList{"payroll", "paid"} + test::kMarch);
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("该用户无权使用此功能！"));
    r = runGzgl(home.path(), QStringList{"payroll", "clear"} + test::kMarch, QStringLiteral("813"),
                QStringLiteral("x"));
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("密码错误,非法用户！"));
    // The database is opened again so the checks read what the child processes left in the file.
    home.reopenDb();
    QCOMPARE(home.db().scalar(QStringLiteral("SELECT count(*) FROM gzb WHERE payoff = 1")).toInt(), 3);
    QCOMPARE(home.db().scalar(QStringLiteral("SELECT count(*) FROM gzb")).toInt(), 5);
}

void TestPayrollCli::markAndClear() {
    test::TempHome home;
    test::fillMarch(home);
    // The mark covers every March row, the row of 0004 who left included, and prints how many it
    // marked.
    auto r = runAdmin(home.path(), QStringList{"payroll", "paid"} + test::kMarch);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("4")); // the row of the employee who left too
    // The unpaid mark narrowed to 0002 touches one row, leaving 0001, 0003 and 0004 paid.
    r = runAdmin(home.path(), QStringList{"payroll", "unpaid", "--gh", "0002"} + test::kMarch);
    QCOMPARE(r.out.trimmed(), QStringLiteral("1"));
    r = runGzgl(home.path(), QStringList{"payroll", "refresh", "--mode", "paid"} + test::kMarch);
    // Header, two rows, empty line, totals header and totals: 6 lines.
    QCOMPARE(test::csvLines(r.out).size(), 6); // 0001 and 0003
    r = runAdmin(home.path(), QStringList{"payroll", "clear"} + test::kMarch);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("3"));
    home.reopenDb();
    QStringList left;
    // Each remaining row is read as "gh/yf", ordered by gh, so all of them compare as one string.
    Query q(home.db(), QStringLiteral("SELECT gh || '/' || yf FROM gzb ORDER BY gh"));
    while (q.next())
        left << q.text(0);
    // Of the five rows only the April row of 0001 and the March row of 0004 are left after the
    // clear.
    QCOMPARE(left.join(u','), QStringLiteral("0001/4,0004/3"));
}

void TestPayrollCli::editSavesTheRow() {
    test::TempHome home;
    test::fillMarch(home);
    // The row is found with gh "1" and month "03", unpadded and padded forms of the stored 0001
    // and 3. The edit prints the header and the saved row.
    const auto r = runGzgl(home.path(), {"payroll", "edit", "--gh", "1", "--year", "2025", "--month", "03",
                                         "--allbonus", "100", "--deposit", "-10", "--remark", "已核对"});
    QCOMPARE(r.code, 0);
    const QStringList l = test::csvLines(r.out);
    QCOMPARE(l.size(), 2);
    const QStringList header = l[0].split(u',');
    const QStringList row = l[1].split(u',');
    // Cells are looked up by header name, so the check does not depend on the column order; a
    // missing field gives an empty string.
    auto cell = [&](const char* f) { return row.value(header.indexOf(QString::fromLatin1(f))); };
    // 1300 plus the 100 of --allbonus.
    QCOMPARE(cell("yfgz"), QStringLiteral("1400"));
    QCOMPARE(cell("sfgz"), QStringLiteral("1370")); // 1400 - water 20 - 10, as the refresh computes it
    QCOMPARE(cell("remark"), QStringLiteral("已核对"));
    QCOMPARE(cell("lateje"), QStringLiteral("0"));
    QCOMPARE(cell("etdate"), QStringLiteral("2025-03-10"));
}

// Code 2 marks options or values the edit does not take at all; code 1 marks values refused with a
// message on stderr. An empty "says" is contained in any stderr, so those rows only check the
// code.
void TestPayrollCli::editRefusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says"); // part of the message on stderr
    const QStringList row{"--gh", "0001", "--year", "2025", "--month", "3"};
    QTest::newRow("no such row") << QStringList{"--gh", "0009", "--year", "2025", "--month", "3"} << 1
                                 << QString();
    QTest::newRow("shown-only box") << row + QStringList{"--jge", "1"} << 2 << QString();
    // The posted lateness is shown, not typed: it is not part of the net pay.
    QTest::newRow("lateness") << row + QStringList{"--lateje", "50"} << 2 << QString();
    QTest::newRow("month 13") << QStringList{"--gh", "0001", "--year", "2025", "--month", "13"} << 2
                              << QString();
    // What the boxes could not have taken is the user's to put right: a refusal naming the box.
    QTest::newRow("not a number") << row + QStringList{"--water", "1.2.3"} << 1 << QStringLiteral("水费");
    // 21 characters, one more than the 20 the message names.
    QTest::newRow("remark too long") << row + QStringList{"--remark", QString(21, u'字')} << 1
                                     << QStringLiteral("备注超过20个字符");
    QTest::newRow("minus in a box without it")
        << row + QStringList{"--allbonus", "-5"} << 1 << QStringLiteral("全勤奖只能输入数字和小数点");
    QTest::newRow("exponent") << row + QStringList{"--water", "1e2"} << 1 << QStringLiteral("水费只能输入");
    // Thirteen digits, too many for the amount format.
    QTest::newRow("beyond the amount format")
        << row + QStringList{"--water", "1234567890123"} << 1 << QStringLiteral("水费的数值超出范围");
}

// After each refusal the database is reread: the sums stay at the 20 that fillMarch leaves and the
// remark of 0001's March row stays null, so the refused edit wrote nothing.
void TestPayrollCli::editRefusals() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, says);
    test::TempHome home;
    test::fillMarch(home);
    const CliResult r = runGzgl(home.path(), QStringList{"payroll", "edit"} + args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(says), qPrintable(r.err));
    home.reopenDb();
    QCOMPARE(home.db().scalar(QStringLiteral("SELECT sum(water) + sum(yfgz) FROM gzb")).toDouble(), 20.0);
    QVERIFY(
        home.db().scalar(QStringLiteral("SELECT remark FROM gzb WHERE gh = '0001' AND yf = '3'")).isNull());
}

// A main without a GUI application; gzgl itself is started as a child process.
QTEST_GUILESS_MAIN(TestPayrollCli)
#include "tst_payroll_cli.moc"
