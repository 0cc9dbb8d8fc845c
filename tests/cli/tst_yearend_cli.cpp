// gzgl yearend and initialise.

#include "cli/CliRunner.h"
#include "common/March.h"
#include "common/TempHome.h"

#include <QtTest>

using namespace gz;
using gz::test::runAdmin;
using gz::test::runGzgl;

namespace {

// Opens the data file only for the count and closes it again so the next gzgl run can open it; the
// table name is spliced in, so only the test's fixed names are passed.
int rows(test::TempHome& home, const char* table) {
    home.reopenDb();
    const int n =
        home.db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    home.closeDb();
    return n;
}

} // namespace

class TestYearEndCli : public QObject {
    Q_OBJECT
private slots:
    void administratorOnly_data();
    void administratorOnly();
    void yearEnd();
    void initialise();
};

void TestYearEndCli::administratorOnly_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("yearend") << "yearend";
    QTest::newRow("initialise") << "initialise";
}

// Run without the administrator, both commands refuse with exit 1, and fillMarch's five payroll
// rows and the absence of a last-year folder show that nothing ran.
void TestYearEndCli::administratorOnly() {
    QFETCH(QString, command);
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), {command, "--date", "2009-12-31"});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("该用户无权使用此功能！"));
    QCOMPARE(rows(home, "gzb"), 5);
    QVERIFY(!QDir(home.folder().lastYearDir()).exists());
}

// Payroll and lines are emptied while branch master data stays and a copy goes to LASTBAK. The
// number the year-end prints for the date 2009-12-31 is the same one a later draw for jjgzlist
// returns.
void TestYearEndCli::yearEnd() {
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runAdmin(home.path(), {"yearend", "--date", "2009-12-31"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("1001000001"));
    QCOMPARE(rows(home, "gzb"), 0);
    QCOMPARE(rows(home, "jjgzdetail"), 0);
    QCOMPARE(rows(home, "branch"), 1); // master data stays
    QVERIFY(QFile::exists(home.folder().path(QStringLiteral("LASTBAK/shdb.mdb"))));
    const auto draw = runGzgl(home.path(), {"number", "draw", "jjgzlist"});
    QCOMPARE(draw.out.trimmed(), QStringLiteral("1001000001"));
}

// Initialise empties the payroll like the year-end but keeps no last-year folder; it prints the
// first number for the given date's month, and an impossible date such as 02-30 is a usage error
// (exit 2).
void TestYearEndCli::initialise() {
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runAdmin(home.path(), {"initialise", "--date", "2009-03-15"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out.trimmed(), QStringLiteral("0903000001"));
    QCOMPARE(rows(home, "gzb"), 0);
    QCOMPARE(rows(home, "opcrl"), 1);
    QVERIFY(!QDir(home.folder().lastYearDir()).exists());
    QCOMPARE(runAdmin(home.path(), {"initialise", "--date", "2009-02-30"}).code, 2);
}

QTEST_GUILESS_MAIN(TestYearEndCli)
#include "tst_yearend_cli.moc"
