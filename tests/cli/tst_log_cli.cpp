// gzgl log: the operation log as CSV with its filters; gzgl sql reads it but cannot change it.

#include "CliRunner.h"
#include "common/March.h"
#include "common/TempHome.h"

#include <QtTest>

using namespace gz;
using gz::test::runAdmin;
using gz::test::runGzgl;

class TestLogCli : public QObject {
    Q_OBJECT
private slots:
    // The filled March data plus one failed login and one paid-marking give exactly two log
    // entries below the header.
    void logListsLoginsAndPostings() {
        test::TempHome home;
        test::fillMarch(home);
        // A wrong password exits 1 and leaves a login-failure entry in the log.
        QCOMPARE(runGzgl(home.path(), {"info"}, "813", "wrong").code, 1);
        const auto paid =
            runAdmin(home.path(), {"payroll", "paid", "--from", "2025-03-01", "--to", "2025-03-31"});
        QCOMPARE(paid.code, 0);
        const auto all = runAdmin(home.path(), {"log"});
        QCOMPARE(all.code, 0);
        const QStringList lines = test::csvLines(all.out);
        QCOMPARE(lines.value(0), QStringLiteral("time,operator,machine,kind,what,before,after"));
        // Newest first: the marking, the failed login (a command line's own logins are not logged,
        // what its commands change is).
        QCOMPARE(lines.size(), 3);
        // The paid-marking entry records the period and its 4 rows, with the before value 未发 and
        // the after value 已发.
        QVERIFY2(lines[1].contains(QStringLiteral(",已发标记,2025-03-01 至 2025-03-31 4 行,未发,已发")),
                 qPrintable(lines[1]));
        // The operator column carries both the user number and the user's name.
        QVERIFY(lines[1].contains(QStringLiteral(",813 系统管理员,")));
        QVERIFY2(lines[2].contains(QStringLiteral(",登录失败,")), qPrintable(lines[2]));

        // Each filter result is the header plus its matches. One failed login gives 2 lines, while
        // user 101 and a future start date match nothing, giving 1 line each.
        const auto failed = runAdmin(home.path(), {"log", "--kind", "登录失败"});
        QCOMPARE(test::csvLines(failed.out).size(), 2);
        const auto nobody = runAdmin(home.path(), {"log", "--operator", "101"});
        QCOMPARE(test::csvLines(nobody.out).size(), 1);
        const auto future = runAdmin(home.path(), {"log", "--from", "2999-01-01"});
        QCOMPARE(test::csvLines(future.out).size(), 1);
        // An unknown kind or a date that does not parse is bad usage (exit 2), not an empty
        // result.
        QCOMPARE(runAdmin(home.path(), {"log", "--kind", "nonsense"}).code, 2);
        QCOMPARE(runAdmin(home.path(), {"log", "--from", "yesterday"}).code, 2);
    }

    // Three statements that would delete, rewrite or drop the log; each row runs the slot below
    // once.
    void sqlReadsTheLogButCannotChangeIt_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "delete from oplog";
        QTest::newRow("update") << "update oplog set kind = '登录'";
        QTest::newRow("drop") << "drop table oplog";
    }
    void sqlReadsTheLogButCannotChangeIt() {
        QFETCH(QString, sql);
        test::TempHome home;
        // The fixture's own handle is closed before the command-line processes open the data file.
        home.closeDb();
        QCOMPARE(runGzgl(home.path(), {"info"}, "813", "x").code, 1); // one entry to keep
        const auto before = runAdmin(home.path(), {"sql", "select count(*) from oplog"});
        const auto r = runAdmin(home.path(), {"sql", sql});
        // A refusal is exit 1, with nothing on standard output.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("操作日志只能查看,不能修改,这条语句没有执行。"));
        QCOMPARE(r.out, QString());
        const auto after = runAdmin(home.path(), {"sql", "select count(*) from oplog"});
        // The entry count read through sql is unchanged, so the statement had no effect at all.
        QCOMPARE(test::csvLines(after.out).value(1), test::csvLines(before.out).value(1));
    }
};

QTEST_GUILESS_MAIN(TestLogCli)
#include "tst_log_cli.moc"
