// The server engine's connection layer: parameter names turned into $n, values converted both
// ways, errors typed, and transactions that the server asks to run again retried a bounded number
// of times. The parts that talk to a server run when GZ_TEST_PG names one (the _pg run of ctest).

#include "core/data/Errors.h"
#include "core/data/PgConnection.h"

#include <QtTest>
#include <thread>

using namespace gz;

namespace {

// The connection string comes only from this variable; empty means every server test skips.
QString serverConninfo() {
    return qEnvironmentVariable("GZ_TEST_PG");
}

// A macro rather than a function so that QSKIP leaves the calling test; it must be the first
// statement of each server test.
#define NEED_SERVER()                                                                                        \
    if (serverConninfo().isEmpty()) QSKIP("runs against a PostgreSQL server (the _pg run sets GZ_TEST_PG)")

} // namespace

class TestPgConnection : public QObject {
    Q_OBJECT
private slots:
    // Each distinct name becomes $n in the order it first appears, a repeated name reuses its
    // number, and names lists the distinct names in that order.
    void translatesNames_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("numbered") << "SELECT a FROM t WHERE b = :p1 AND c = :p2"
                                  << "SELECT a FROM t WHERE b = $1 AND c = $2" << QStringList{"p1", "p2"};
        // :p2 comes first and so becomes $1, :p1 becomes $2, and the second :p2 reuses $1.
        QTest::newRow("repeated name is one parameter")
            << "UPDATE t SET a = :p2 WHERE b = :p1 OR c = :p2"
            << "UPDATE t SET a = $1 WHERE b = $2 OR c = $1" << QStringList{"p2", "p1"};
        QTest::newRow("named") << "WHERE intno = :docNo"
                               << "WHERE intno = $1" << QStringList{"docNo"};
        // Colons inside single-quoted text, including after a doubled '' escape, and inside
        // double-quoted identifiers are not parameters.
        QTest::newRow("inside quotes untouched")
            << "SELECT ':p1', \"a:b\" FROM t WHERE x = 'it''s :p2' AND y = :p3"
            << "SELECT ':p1', \"a:b\" FROM t WHERE x = 'it''s :p2' AND y = $1" << QStringList{"p3"};
        // A "::" cast is left alone, even when it directly follows a parameter such as :p1.
        QTest::newRow("casts untouched") << "SELECT :p1::text, a::integer"
                                         << "SELECT $1::text, a::integer" << QStringList{"p1"};
        // A "--" comment is skipped up to the line end; translation resumes on the next line.
        QTest::newRow("comment untouched") << "SELECT 1 -- :p1\n, :p2"
                                           << "SELECT 1 -- :p1\n, $1" << QStringList{"p2"};
        QTest::newRow("time text untouched") << "SELECT '12:30:00'"
                                             << "SELECT '12:30:00'" << QStringList{};
    }
    void translatesNames() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QStringList, names);
        // The translated SQL is held as UTF-8 bytes, hence fromUtf8 before comparing.
        const pg::TranslatedSql t = pg::translateParameters(sql);
        QCOMPARE(QString::fromUtf8(t.sql), expected);
        QCOMPARE(t.names, names);
    }

    // Every value is sent as text; doubles use the shortest text that reads back to the same
    // double, so 0.1 stays "0.1".
    void convertsParameters_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("double shortest exact") << QVariant(0.1) << QByteArray("0.1");
        QTest::newRow("double whole") << QVariant(2500.0) << QByteArray("2500");
        QTest::newRow("double tiny") << QVariant(1.0 / 3) << QByteArray("0.3333333333333333");
        QTest::newRow("yes") << QVariant(true) << QByteArray("1");
        QTest::newRow("no") << QVariant(false) << QByteArray("0");
        // -9007199254740993 is one past 2^53 in magnitude and has no exact double, so this row
        // fails if the integer goes through a double.
        QTest::newRow("integer") << QVariant(qint64(-9007199254740993)) << QByteArray("-9007199254740993");
        QTest::newRow("date") << QVariant(QDate(2025, 3, 5)) << QByteArray("2025-03-05");
        QTest::newRow("date time") << QVariant(QDateTime(QDate(2025, 3, 5), QTime(8, 5, 9)))
                                   << QByteArray("2025-03-05 08:05:09");
        QTest::newRow("chinese text") << QVariant(QStringLiteral("张三")) << QStringLiteral("张三").toUtf8();
    }
    void convertsParameters() {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, sent);
        pg::Parameters p;
        p.resize(1);
        // Positions are 1-based like $1, while the arrays read back are 0-based.
        p.set(1, value);
        QCOMPARE(QByteArray(p.values()[0], p.lengths()[0]), sent);
        // Every value is sent with format 0, the text form.
        QCOMPARE(p.formats()[0], 0);
        // A null QVariant is sent as a null value pointer, which the server reads as SQL NULL.
        p.set(1, QVariant());
        QCOMPARE(p.values()[0], nullptr);
    }

    // retrying calls the function again while it throws RetryableError; with no bound given, at
    // least three attempts are allowed.
    void retriesBoundedThenSaysSo() {
        int calls = 0;
        const int v = pg::retrying([&] {
            // 40P01 is the SQLSTATE of a deadlock; the first two calls fail and the third returns
            // 42.
            if (++calls < 3) throw pg::RetryableError(QStringLiteral("deadlock detected"), "40P01");
            return 42;
        });
        QCOMPARE(v, 42);
        QCOMPARE(calls, 3);
        calls = 0;
        try {
            // A bound of 4 allows four attempts in all; after the last, the failure is rethrown as
            // a database Error naming the count.
            pg::retrying(
                [&]() -> int {
                    ++calls;
                    throw pg::RetryableError(QStringLiteral("could not serialize access"), "40001");
                },
                4);
            QFAIL("no error after the last attempt");
        } catch (const pg::RetryableError&) {
            QFAIL("the last failure must be reported as a plain database error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Database);
            QVERIFY2(e.message().contains(QStringLiteral("已重试 4 次")), qPrintable(e.message()));
        }
        QCOMPARE(calls, 4);
        // Other errors are not retried.
        calls = 0;
        // A plain database error is not retried: one call, then it propagates.
        QVERIFY_THROWS_EXCEPTION(Error, pg::retrying([&]() -> int {
                                     ++calls;
                                     throw databaseError(QStringLiteral("syntax error"));
                                 }));
        QCOMPARE(calls, 1);
    }

    void refusedConnectionHidesPassword() {
        NEED_SERVER();
        // The keywords appended after the server's connection string point at a missing database
        // and add a password, so the refusal message would contain that password if it were copied
        // in.
        const QString bad = serverConninfo() + QStringLiteral(" dbname=no_such_db password=s3cret-pw");
        try {
            pg::Connection c(bad);
            QFAIL("connected to a database that does not exist");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Database);
            QVERIFY(e.message().contains(QStringLiteral("no_such_db")));
            // The message names the database but must not repeat the password.
            QVERIFY(!e.message().contains(QStringLiteral("s3cret-pw")));
        }
    }

    void valuesRoundTrip() {
        NEED_SERVER();
        pg::Connection c(serverConninfo());
        // script runs SQL without parameters; exec binds the :pN values.
        c.script(QStringLiteral("CREATE TEMP TABLE rt (i bigint, d double precision, t varchar(10), b bytea, "
                                "y smallint)"));
        // The bytes include a NUL, 0xff, a quote and a backslash, and the length is given
        // explicitly because of the NUL.
        const QByteArray bytes("\x00\x01\xff\x7f'\\", 6);
        // The list binds :p1 to :p5 in order; true goes into the smallint column y.
        pg::Result ins = c.exec(QStringLiteral("INSERT INTO rt VALUES (:p1, :p2, :p3, :p4, :p5), "
                                               "(NULL, NULL, NULL, NULL, NULL)"),
                                {qint64(1) << 40, 0.1, QStringLiteral("张三 '; --"), bytes, true});
        QCOMPARE(ins.affected(), 2);
        pg::Result r = c.exec(QStringLiteral("SELECT i, d, t, b, y, sum(y) OVER () FROM rt ORDER BY i"));
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.value(0, 0), QVariant(qint64(1) << 40));
        QCOMPARE(r.value(0, 1), QVariant(0.1));
        QCOMPARE(r.value(0, 2), QVariant(QStringLiteral("张三 '; --")));
        QCOMPARE(r.value(0, 3).toByteArray(), bytes);
        // The smallint holding true reads back as the integer 1.
        QCOMPARE(r.value(0, 4), QVariant(qint64(1)));
        // A sum of whole numbers comes back as a whole number, as on the embedded engine.
        QCOMPARE(r.value(0, 5).typeId(), QMetaType::LongLong);
        // ORDER BY i sorts NULL last in ascending order, so row 1 is the all-NULL row.
        for (int col = 0; col < 5; ++col)
            QVERIFY(r.isNull(1, col));
        // Widths count characters, not bytes.
        c.exec(QStringLiteral("UPDATE rt SET t = :p1"), {QStringLiteral("一二三四五六七八九十")});
        QVERIFY_THROWS_EXCEPTION(Error, c.exec(QStringLiteral("UPDATE rt SET t = :p1"),
                                               {QStringLiteral("一二三四五六七八九十一")}));
    }

    // After an error the server refuses further statements in the transaction until it is rolled
    // back, so a failing compiles check must not leave the open transaction in that state, or the
    // INSERT and COMMIT below would fail.
    void compilesLeavesTransactionUsable() {
        NEED_SERVER();
        pg::Connection c(serverConninfo());
        c.script(QStringLiteral("BEGIN"));
        c.script(QStringLiteral("CREATE TEMP TABLE k (a integer)"));
        QString err;
        QVERIFY(!c.compiles(QStringLiteral("SELECT nosuchcolumn FROM k"), &err));
        QVERIFY(err.contains(QStringLiteral("nosuchcolumn")));
        // A statement with an unbound parameter still compiles.
        QVERIFY(c.compiles(QStringLiteral("SELECT a FROM k WHERE a = :p1")));
        c.exec(QStringLiteral("INSERT INTO k VALUES (:p1)"), {7});
        c.script(QStringLiteral("COMMIT"));
        QCOMPARE(c.exec(QStringLiteral("SELECT a FROM k")).integer(0, 0), 7);
    }

    void deadlockIsRetryable() {
        NEED_SERVER();
        // Two connections lock two rows in opposite order; the server breaks the cycle by failing
        // one of them with a deadlock, which must arrive as the retryable kind.
        pg::Connection setup(serverConninfo());
        setup.script(
            QStringLiteral("DROP TABLE IF EXISTS dl; CREATE TABLE dl (k integer PRIMARY KEY, v integer);"
                           "INSERT INTO dl VALUES (1, 0), (2, 0)"));
        // Three separate sessions: setup builds the table, and a and b each lock one row in their
        // own transaction.
        pg::Connection a(serverConninfo()), b(serverConninfo());
        a.script(QStringLiteral("BEGIN; UPDATE dl SET v = 1 WHERE k = 1"));
        b.script(QStringLiteral("BEGIN; UPDATE dl SET v = 2 WHERE k = 2"));
        bool retryable = false;
        // On this thread a waits for row 2, which b holds.
        std::thread other([&] {
            try {
                a.script(QStringLiteral("UPDATE dl SET v = 1 WHERE k = 2"));
            } catch (const pg::RetryableError&) {
                retryable = true;
                a.script(QStringLiteral("ROLLBACK"));
                return;
            }
            a.script(QStringLiteral("COMMIT"));
        });
        // The pause lets a block first, so b's request for row 1 closes the cycle.
        QTest::qWait(200);
        try {
            b.script(QStringLiteral("UPDATE dl SET v = 2 WHERE k = 1"));
            b.script(QStringLiteral("COMMIT"));
        } catch (const pg::RetryableError& e) {
            // Whichever session the server fails, the error carries the server's deadlock code.
            QCOMPARE(e.sqlState(), QByteArray("40P01"));
            retryable = true;
            b.script(QStringLiteral("ROLLBACK"));
        }
        // Join before checking, since the victim may be either session.
        other.join();
        QVERIFY(retryable);
        // dl is an ordinary table because both sessions must see it, so it is dropped here.
        setup.script(QStringLiteral("DROP TABLE dl"));
    }
};

QTEST_GUILESS_MAIN(TestPgConnection)
#include "tst_pgconnection.moc"
