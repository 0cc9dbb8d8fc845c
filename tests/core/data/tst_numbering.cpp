/*
 * Tests document and internal numbering against a fresh TempHome database for each test. A
 * document number is drawn from a table's nextno counter, can be given back, and is reset for a
 * month across the three document tables. An internal number is one above the highest intno
 * already in a table. Drawn numbers are zero-padded: ten digits, or six for employee. After a draw
 * the counter is stored as plain digits. Internal numbers can only be drawn inside a Transaction,
 * while proposedInternalNumber reads the same value without one.
 */
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Numbering.h"

#include <QtTest>

using namespace gz;
using gz::test::TempHome;

namespace {
// Writes the counter text straight into the nextno row, past the numbering code, so tests can
// start from stored forms the code must cope with, such as blanks or non-digits.
void setCounter(Database& db, const QString& table, const QString& value) {
    db.exec(QStringLiteral("UPDATE nextno SET intno = :p1 WHERE tablename = :p2"), {value, table});
}
} // namespace

class TestNumbering : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the stored counter, the number one draw returns and the counter text left
    // behind. For example, " 903000001" reads as 903000001, is drawn as "0903000001", and leaves
    // "903000002" with no padding or blanks.
    void draw_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<QString>("after");
        QTest::newRow("leading blank of a give-back") << " 903000001"
                                                      << "0903000001"
                                                      << "903000002";
        QTest::newRow("ten digits") << "2501000001"
                                    << "2501000001"
                                    << "2501000002";
        QTest::newRow("small") << "7"
                               << "0000000007"
                               << "8";
        QTest::newRow("blanks both sides") << " 12 "
                                           << "0000000012"
                                           << "13";
    }
    // Only jfgzlist's counter is set, so the check on jjgzlist's fresh value "2503000001" shows
    // that a draw moves one row only.
    void draw() {
        QFETCH(QString, stored);
        QFETCH(QString, drawn);
        QFETCH(QString, after);
        TempHome home;
        setCounter(home.db(), QStringLiteral("jfgzlist"), stored);
        QCOMPARE(drawDocumentNumber(home.db(), QStringLiteral("jfgzlist")), drawn);
        QCOMPARE(counterText(home.db(), QStringLiteral("jfgzlist")), after);
        // Other counters are untouched.
        QCOMPARE(counterText(home.db(), QStringLiteral("jjgzlist")), QStringLiteral("2503000001"));
    }

    // Giving back stores the number as " 903000001", with a blank where the padding zero was. The
    // next draw returns that same number and leaves "903000002".
    void giveBackThenDrawAgain() {
        TempHome home;
        Database& db = home.db();
        setCounter(db, QStringLiteral("jjgzlist"), QStringLiteral("0903000001"));
        QCOMPARE(drawDocumentNumber(db, QStringLiteral("jjgzlist")), QStringLiteral("0903000001"));
        giveBackDocumentNumber(db, QStringLiteral("jjgzlist"));
        QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), QStringLiteral(" 903000001"));
        QCOMPARE(drawDocumentNumber(db, QStringLiteral("jjgzlist")), QStringLiteral("0903000001"));
        QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), QStringLiteral("903000002"));
    }

    // A reset sets every counter to the date's yymm followed by 000001. So 17 March 2009 gives
    // "0903000001", and the day after 31 December 2025 gives "2601000001". The earlier draw on
    // jsgzlist shows that a counter already moved is overwritten too.
    void resetForAMonth() {
        TempHome home;
        Database& db = home.db();
        drawDocumentNumber(db, QStringLiteral("jsgzlist"));
        QCOMPARE(resetDocumentCounters(db, QDate(2009, 3, 17)).value(), QStringLiteral("0903000001"));
        for (const char* t : {"jjgzlist", "jfgzlist", "jsgzlist"})
            QCOMPARE(drawDocumentNumber(db, QString::fromLatin1(t)), QStringLiteral("0903000001"));
        QCOMPARE(resetDocumentCounters(db, QDate(2025, 12, 31).addDays(1)).value(),
                 QStringLiteral("2601000001"));
    }

    // A counter of "12a" makes the draw throw a Conversion error. The stored text is unchanged and
    // no transaction is left open.
    void counterThatIsNoNumber() {
        TempHome home;
        setCounter(home.db(), QStringLiteral("jjgzlist"), QStringLiteral("12a"));
        try {
            drawDocumentNumber(home.db(), QStringLiteral("jjgzlist"));
            QFAIL("drew from a broken counter");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
        QCOMPARE(counterText(home.db(), QStringLiteral("jjgzlist")), QStringLiteral("12a"));
        QVERIFY(!home.db().inTransaction());
    }

    // gzb has no document counter and opcrl is refused for internal numbers, so both calls throw
    // instead of returning a number.
    void unknownTableRefused() {
        TempHome home;
        QVERIFY_THROWS_EXCEPTION(Error, drawDocumentNumber(home.db(), QStringLiteral("gzb")));
        QVERIFY_THROWS_EXCEPTION(Error, nextInternalNumber(home.db(), QStringLiteral("opcrl")));
    }

    // Each row gives a table, the intno values put in and the expected next number. Only the
    // highest value counts, not the last inserted: 120 gives 121. Empty values are ignored. Past
    // the width only the last digits stay: 1234567 plus one is 1234568, which becomes "234568".
    void nextInternal_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty line table") << "jjgzdetail" << QStringList() << "0000000001";
        QTest::newRow("empty employee table") << "employee" << QStringList() << "000001";
        QTest::newRow("highest, not last inserted")
            << "jsgzdetail" << QStringList{"0000000009", "0000000120", "0000000010"} << "0000000121";
        QTest::newRow("empty and missing numbers ignored")
            << "branch" << QStringList{"", "0000000004"} << "0000000005";
        QTest::newRow("employee width 6") << "employee" << QStringList{"000099"} << "000100";
        QTest::newRow("wider than the column keeps the last digits")
            << "employee" << QStringList{"1234567"} << "234568";
        QTest::newRow("counter-sized line numbers")
            << "jfgzdetail" << QStringList{"2501000001"} << "2501000002";
    }
    void nextInternal() {
        QFETCH(QString, table);
        QFETCH(QStringList, present);
        QFETCH(QString, next);
        TempHome home;
        Database& db = home.db();
        // employee is replaced by a bare three-column text table before its rows are inserted.
        if (table == QLatin1String("employee"))
            db.execScript(QStringLiteral(
                "DROP TABLE employee; CREATE TABLE employee (intno text, id text, name text);"));
        for (const QString& n : present)
            db.exec(QStringLiteral("INSERT INTO %1 (intno) VALUES (:p1)").arg(table), {n});
        // The number proposed outside a transaction must equal the one drawn inside it.
        QCOMPARE(proposedInternalNumber(db, table), next);
        Transaction tx(db); // drawn only in the write that stores it
        QCOMPARE(nextInternalNumber(db, table), next);
    }

    void drawingOutsideAWriteIsRefused() {
        // Outside a transaction no lock could keep the number until its row is stored.
        TempHome home;
        QVERIFY_THROWS_EXCEPTION(Error, nextInternalNumber(home.db(), QStringLiteral("jjgzdetail")));
        // Inside the write, three numbers drawn together from an empty table run consecutively
        // from 1.
        Transaction tx(home.db());
        QCOMPARE(nextInternalNumbers(home.db(), QStringLiteral("jjgzdetail"), 3),
                 (QStringList{"0000000001", "0000000002", "0000000003"}));
    }

    void nextInternalAgreesWithReadingInOrder() {
        // The indexed maximum must equal the last row of the table read in intno order.
        TempHome home;
        Database& db = home.db();
        // Every intno is padded to ten digits, so text order matches numeric order, and the
        // highest, 7000, leads to 7001.
        for (int i : {5, 300, 42, 7000, 1})
            db.exec(QStringLiteral("INSERT INTO units (intno) VALUES (:p1)"), {padNumber(i, 10)});
        Query q(db, QStringLiteral("SELECT intno FROM units ORDER BY intno"));
        QString last;
        while (q.next())
            last = q.text(0);
        Transaction tx(db);
        QCOMPARE(nextInternalNumber(db, QStringLiteral("units")), padNumber(readInteger(last) + 1, 10));
    }

    // A highest intno of "ABC" cannot be read as a number and throws a Conversion error, like a
    // broken counter does.
    void nonNumericHighestIsAConversionError() {
        TempHome home;
        home.db().exec(QStringLiteral("INSERT INTO prowork (intno) VALUES ('ABC')"));
        try {
            Transaction tx(home.db());
            nextInternalNumber(home.db(), QStringLiteral("prowork"));
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
    }

    // Pads with zeros up to the width, and keeps only the last width digits when the number is
    // longer: 12345678901 becomes "2345678901".
    void padding() {
        QCOMPARE(padNumber(903000001, 10), QStringLiteral("0903000001"));
        QCOMPARE(padNumber(1, 6), QStringLiteral("000001"));
        QCOMPARE(padNumber(12345678901LL, 10), QStringLiteral("2345678901"));
    }
    // With the counter at 2503000001 and rows 1, 2 and 4 present, the first draw skips to 3 and
    // the next skips 4 to reach 5. The counter ends at 6. jfgzlist still starts at 000001 even
    // though jjgzlist holds those numbers.
    void drawSkipsNumbersInUse() {
        TempHome home;
        Database& db = home.db();
        setCounter(db, QStringLiteral("jjgzlist"), QStringLiteral("2503000001"));
        for (const char* no : {"2503000001", "2503000002", "2503000004"})
            db.exec(QStringLiteral("INSERT INTO jjgzlist (intno) VALUES (:p1)"), {QString::fromLatin1(no)});
        QCOMPARE(drawDocumentNumber(db, QStringLiteral("jjgzlist")), QStringLiteral("2503000003"));
        QCOMPARE(drawDocumentNumber(db, QStringLiteral("jjgzlist")), QStringLiteral("2503000005"));
        QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), QStringLiteral("2503000006"));
        // Only the kind's own table counts.
        QCOMPARE(drawDocumentNumber(db, QStringLiteral("jfgzlist")).right(6), QStringLiteral("000001"));
    }

    // A negative year, a five-digit year and an invalid date must each be refused.
    void resetRefusesDatesOutsideTheYears_data() {
        QTest::addColumn<QDate>("date");
        QTest::newRow("before Christ") << QDate(-2025, 1, 1);
        QTest::newRow("five-digit year") << QDate(12025, 1, 1);
        QTest::newRow("invalid") << QDate();
    }
    // A refused reset returns a refused Outcome and leaves the counter text exactly as it was.
    void resetRefusesDatesOutsideTheYears() {
        QFETCH(QDate, date);
        TempHome home;
        Database& db = home.db();
        const QString before = counterText(db, QStringLiteral("jjgzlist"));
        const Outcome<QString> r = resetDocumentCounters(db, date);
        QVERIFY(r.isRefused());
        QCOMPARE(counterText(db, QStringLiteral("jjgzlist")), before);
    }
};

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
