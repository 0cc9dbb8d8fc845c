/*
 * Tests Dataset, a row cache that `openTable` fills from a whole table and that can be edited and
 * written back, or that `open` fills from a free SELECT and that is then read-only. Each slot gets
 * a fresh database from TempHome and fills `jjgzdetail` through `addLines`, so the expected
 * numbers follow from that helper's formulas. Edits wait in the cache, marked as modified, until
 * `post` or a move of the current row writes them. `cancel`, `reread` and `refresh` bring the
 * cache back in line with the table. The last slots check typed and displayed values and texts
 * stored shared between equal neighbours.
 */
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"

#include <QtTest>

using namespace gz;
using gz::test::TempHome;

namespace {

// Inserts rows i = 1..n with gh = i%7 as four digits, xm = "王小" plus i%3, sl = i, jge = i*0.5 and
// intno = i as ten digits; for i = 2 that gives gh "0002", xm "王小2", sl 2, jge 1.0 and intno
// "0000000002".
void addLines(Database& db, int n) {
    // All n inserts run in one Transaction and are committed together at the end.
    Transaction tx(db);
    for (int i = 1; i <= n; ++i)
        db.exec(QStringLiteral(
                    "INSERT INTO jjgzdetail (nf, yf, gh, xm, etdate, dj, sl, jge, intno, mainintno, pass) "
                    "VALUES ('2025', '3', :p1, :p2, '2025-03-05', 0.5, :p3, :p4, :p5, '2503000001', 1)"),
                {QStringLiteral("%1").arg(i % 7, 4, 10, QChar(u'0')), QStringLiteral("王小%1").arg(i % 3),
                 double(i), i * 0.5, QStringLiteral("%1").arg(i, 10, 10, QChar(u'0'))});
    tx.commit();
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void readsTypedColumns() {
        TempHome home;
        addLines(home.db(), 5);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"), QStringLiteral("ORDER BY intno"));
        // The five rows from addLines, ordered by intno so that row r holds i = r+1.
        QCOMPARE(ds.rowCount(), 5);
        QCOMPARE(ds.columnName(0), QStringLiteral("nf")); // the hidden rowid is not a column
        // The upper-case "SL" still finds column sl, so column lookup here ignores letter case.
        const int sl = ds.columnIndex(QStringLiteral("SL"));
        QCOMPARE(ds.columnType(sl), Dataset::Type::Real);
        QCOMPARE(ds.columnType(ds.columnIndex(QStringLiteral("pass"))), Dataset::Type::Bool);
        QCOMPARE(ds.columnType(ds.columnIndex(QStringLiteral("etdate"))), Dataset::Type::Date);
        // Row 4 is i = 5, so sl is 5.0.
        QCOMPARE(ds.real(4, sl), 5.0);
        // Row 1 is i = 2 and 2 % 3 = 2, giving "王小2".
        QCOMPARE(ds.value(1, ds.columnIndex(QStringLiteral("xm"))).toString(), QStringLiteral("王小2"));
        // textView gives the same characters as value, without building a QVariant.
        QCOMPARE(ds.textView(1, ds.columnIndex(QStringLiteral("xm"))), QStringView(u"王小2"));
        QCOMPARE(ds.value(0, ds.columnIndex(QStringLiteral("etdate"))).toDate(), QDate(2025, 3, 5));
        QCOMPARE(ds.value(0, ds.columnIndex(QStringLiteral("pass"))).toBool(), true);
        // addLines never fills remark, so it reads as null.
        QVERIFY(ds.isNull(0, ds.columnIndex(QStringLiteral("remark"))));
        // addLines never fills overje either, yet real gives 0.0 for it.
        QCOMPARE(ds.real(0, ds.columnIndex(QStringLiteral("overje"))), 0.0);
    }

    void cursorAndFields() {
        TempHome home;
        addLines(home.db(), 3);
        Dataset ds;
        // :p1 = 2.0 keeps the rows with sl 2 and 3 (intno 2 and 3) of the three inserted.
        ds.open(home.db(), QStringLiteral("SELECT intno, sl FROM jjgzdetail WHERE sl >= :p1 ORDER BY intno"),
                {2.0});
        QCOMPARE(ds.rowCount(), 2);
        // first puts the cursor on row 0 and reports whether a row is there.
        QVERIFY(ds.first());
        QCOMPARE(ds.textField(QStringLiteral("intno")), QStringLiteral("0000000002"));
        QVERIFY(ds.next());
        QCOMPARE(ds.realField(QStringLiteral("sl")), 3.0);
        // next on the last row returns false and leaves the cursor at eof.
        QVERIFY(!ds.next());
        QVERIFY(ds.eof());
        // locate returns the row index of the match, or -1 when no row matches.
        QCOMPARE(ds.locate(QStringLiteral("intno"), QStringLiteral("0000000003")), 1);
        QCOMPARE(ds.locate(QStringLiteral("intno"), QStringLiteral("nope")), -1);
        // sum over sl is 2 + 3 = 5.
        QCOMPARE(ds.sum(ds.columnIndex(QStringLiteral("sl"))).toDouble(), 5.0);
        try {
            // The cursor goes back to row 0 so that the failure below comes from the field name
            // and not from the eof position.
            ds.setCurrent(0);
            ds.field(QStringLiteral("nosuchfield"));
            QFAIL("unknown field accepted");
        } catch (const Error& e) {
            // An unknown field is a Database error that names the field in its message.
            QCOMPARE(e.kind(), ErrorKind::Database);
            QVERIFY(e.message().contains(QStringLiteral("nosuchfield")));
        }
        // A dataset from open has no table behind it, so setField throws.
        QVERIFY_THROWS_EXCEPTION(Error, ds.setField(QStringLiteral("sl"), 1.0)); // read-only
    }

    void editPostsAtOnce() {
        TempHome home;
        addLines(home.db(), 3);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"), QStringLiteral("ORDER BY intno"));
        // Row 1 is intno "0000000002".
        ds.setCurrent(1);
        // The text, blanks and all, is converted to 12.5 for the Real column.
        ds.setField(QStringLiteral("sl"), QStringLiteral(" 12.5 "));
        ds.setField(QStringLiteral("remark"), QStringLiteral("返工"));
        QVERIFY(ds.modified(1));
        ds.setCurrent(2); // moving on writes the row, as a data-aware form does
        // Writing the row clears its modified flag.
        QVERIFY(!ds.modified(1));
        QCOMPARE(home.db()
                     .scalar(QStringLiteral("SELECT sl FROM jjgzdetail WHERE intno = '0000000002'"))
                     .toDouble(),
                 12.5);
        QCOMPARE(home.db()
                     .scalar(QStringLiteral("SELECT remark FROM jjgzdetail WHERE intno = '0000000002'"))
                     .toString(),
                 QStringLiteral("返工"));
        // The current row is now row 2 (intno 3), and post writes it without moving.
        ds.setField(QStringLiteral("etdate"), QStringLiteral("2025-04-30"));
        ds.post();
        QCOMPARE(home.db()
                     .scalar(QStringLiteral("SELECT etdate FROM jjgzdetail WHERE intno = '0000000003'"))
                     .toString(),
                 QStringLiteral("2025-04-30"));
    }

    // A row written by another statement is read back into the list alone; a row deleted since
    // stays as the list had it.
    void rereadOneRow() {
        TempHome home;
        addLines(home.db(), 3);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"), QStringLiteral("ORDER BY intno"));
        const int sl = ds.columnIndex(QStringLiteral("sl"));
        // The update bypasses the dataset, so the table now holds sl 101, 102 and 103 while the
        // cache still holds 1, 2 and 3.
        home.db().exec(QStringLiteral("UPDATE jjgzdetail SET sl = sl + 100"));
        // reread returns true when the row is still in the table.
        QVERIFY(ds.reread(1));
        QCOMPARE(ds.real(1, sl), 102.0);
        QCOMPARE(ds.real(0, sl), 1.0); // the other rows are not read again
        QCOMPARE(ds.real(2, sl), 3.0);
        ds.setValue(2, sl, 7.0); // a pending change is dropped
        // The pending 7.0 is thrown away and the table's 103 comes in its place.
        QVERIFY(ds.reread(2));
        QCOMPARE(ds.real(2, sl), 103.0);
        QVERIFY(!ds.modified(2));
        home.db().exec(QStringLiteral("DELETE FROM jjgzdetail WHERE intno = '0000000001'"));
        // The row is gone from the table: reread returns false and the cache keeps the old values.
        QVERIFY(!ds.reread(0));
        QCOMPARE(ds.real(0, sl), 1.0);
        // Row 5 is past the end: reread returns false and does not throw.
        QVERIFY(!ds.reread(5));
        Dataset ro;
        ro.open(home.db(), QStringLiteral("SELECT sl FROM jjgzdetail"));
        // A dataset from a free SELECT cannot reread a row; that is an Error.
        QVERIFY_THROWS_EXCEPTION(Error, ro.reread(0));
    }

    void typedTextThatIsNoNumber() {
        TempHome home;
        addLines(home.db(), 1);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"));
        const int sl = ds.columnIndex(QStringLiteral("sl"));
        try {
            // Text that is no number, put into a Real column, fails as a Conversion error.
            ds.setValue(0, sl, QStringLiteral("十二"));
            QFAIL("accepted");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
        // The failed set leaves both the value and the modified flag as they were.
        QCOMPARE(ds.real(0, sl), 1.0);
        QVERIFY(!ds.modified(0));
        ds.setValue(0, sl, QString()); // empty text empties the field
        ds.post();
        QVERIFY(ds.sum(sl).isNull()); // no value at all: no sum, as in SQL
        // The empty text is stored in the table as NULL.
        QVERIFY(home.db().scalar(QStringLiteral("SELECT sl FROM jjgzdetail")).isNull());
    }

    void tooLongTextNotStored() {
        TempHome home;
        addLines(home.db(), 1);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"));
        ds.setField(QStringLiteral("remark"), QString(21, u'x')); // remark is text(20)
        // A text longer than the column allows makes post throw, and nothing is written.
        QVERIFY_THROWS_EXCEPTION(Error, ds.post());
        QVERIFY(home.db().scalar(QStringLiteral("SELECT remark FROM jjgzdetail")).isNull());
        // cancel drops the pending text, so the cache again holds null.
        ds.cancel(0);
        QVERIFY(ds.isNull(0, ds.columnIndex(QStringLiteral("remark"))));
    }

    void appendTakesTableDefaults() {
        TempHome home;
        Dataset ds;
        // gzb has no rows at first, so the filter for gh "0001" returns none.
        ds.openTable(home.db(), QStringLiteral("gzb"), QStringLiteral("WHERE gh = :p1"),
                     {QStringLiteral("0001")});
        QCOMPARE(ds.rowCount(), 0);
        QVERIFY(ds.columnIndex(QStringLiteral("sfgz")) >= 0); // columns known without rows
        // append adds an unsaved row and returns its index.
        const int row = ds.append();
        ds.setField(QStringLiteral("gh"), QStringLiteral("0001"));
        ds.setField(QStringLiteral("nf"), QStringLiteral("2025"));
        ds.setField(QStringLiteral("jge"), 88.5);
        ds.post();
        // After post the row holds the key that the insert gave it.
        QVERIFY(ds.rowKey(row) > 0);
        // yfgz and payoff were never set, yet after post they hold non-null values, read back from
        // the table's defaults.
        QCOMPARE(ds.real(row, ds.columnIndex(QStringLiteral("yfgz"))), 0.0);
        QVERIFY(!ds.isNull(row, ds.columnIndex(QStringLiteral("payoff"))));
        // refresh runs the same clause and parameter again and now finds the inserted row.
        ds.refresh();
        QCOMPARE(ds.rowCount(), 1);
        QCOMPARE(ds.realField(QStringLiteral("jge")), 88.5);
    }

    void cancelAppendAndRemove() {
        TempHome home;
        addLines(home.db(), 3);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"), QStringLiteral("ORDER BY intno"));
        ds.append();
        QCOMPARE(ds.rowCount(), 4);
        // Cancelling an appended row that was never posted takes it out of the list.
        ds.cancel(3);
        QCOMPARE(ds.rowCount(), 3);
        // remove deletes the row from the table at once, as the count below shows.
        ds.remove(0);
        QCOMPARE(ds.rowCount(), 2);
        // After the removal, row 0 is the former row 1, intno 2.
        QCOMPARE(ds.text(0, ds.columnIndex(QStringLiteral("intno"))), QStringLiteral("0000000002"));
        QCOMPARE(home.db().scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 2);
        ds.setValue(0, ds.columnIndex(QStringLiteral("sl")), 9.0);
        // cancel restores the stored sl of 2.0 (row 0 is i = 2).
        ds.cancel(0);
        QCOMPARE(ds.real(0, ds.columnIndex(QStringLiteral("sl"))), 2.0);
    }

    void displayFormats() {
        TempHome home;
        addLines(home.db(), 2);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"), QStringLiteral("ORDER BY intno"));
        ds.setDisplayFormat(QStringLiteral("jge"), QStringLiteral("0,.00"));
        ds.setDisplayFormat(QStringLiteral("sl"), QStringLiteral("0"));
        // Row 1 has jge = 2 * 0.5 = 1.0, shown as "1.00".
        QCOMPARE(ds.displayText(1, ds.columnIndex(QStringLiteral("jge"))), QStringLiteral("1.00"));
        QCOMPARE(ds.displayText(1, ds.columnIndex(QStringLiteral("sl"))), QStringLiteral("2"));
        // appDateFormat is shared by the whole program, so it is saved here and restored below to
        // keep later tests from seeing the change.
        const DateFormat saved = appDateFormat();
        // yy-mm-dd with "." as the separator turns 2025-03-05 into "25.03.05".
        appDateFormat() = DateFormat(QStringLiteral("yy-mm-dd"), QStringLiteral("."));
        QCOMPARE(ds.displayText(0, ds.columnIndex(QStringLiteral("etdate"))), QStringLiteral("25.03.05"));
        appDateFormat() = saved;
        ds.refresh(); // formats survive a refresh
        QCOMPARE(ds.displayFormat(ds.columnIndex(QStringLiteral("jge"))), QStringLiteral("0,.00"));
    }

    // Texts are decoded from the engine's bytes; equal neighbours share storage, so neighbours
    // of the same length but other characters must still read back as themselves.
    void textsReadBackExactly_data() {
        // Each row mixes equal neighbours, neighbours of the same length with other characters,
        // empty text and characters outside the basic plane.
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("ASCII") << QStringList{"abc", "abc", "abd", "", "x"};
        QTest::newRow("Chinese") << QStringList{"王小一", "王小一", "王小二", "一车间", "王小二"};
        QTest::newRow("mixed") << QStringList{"a王b", "a王c", "王", "a", "é", "ü"};
        QTest::newRow("outside the basic plane") << QStringList{"😀x", "😀y", "𠀀", "x😀"};
    }
    void textsReadBackExactly() {
        QFETCH(QStringList, texts);
        TempHome home;
        for (const QString& t : texts)
            home.db().exec(QStringLiteral("INSERT INTO branch (name) VALUES (:p1)"), {t});
        Dataset editable, readOnly;
        editable.openTable(home.db(), QStringLiteral("branch"));
        readOnly.open(
            home.db(),
            QStringLiteral("SELECT name FROM branch ORDER BY %1").arg(home.db().dialect().entryOrder()));
        QCOMPARE(editable.rowCount(), int(texts.size()));
        QCOMPARE(readOnly.rowCount(), int(texts.size()));
        const int col = editable.columnIndex(QStringLiteral("name"));
        for (int r = 0; r < texts.size(); ++r) {
            // Each text must read back exactly, both through the editable dataset and through the
            // read-only one.
            QCOMPARE(editable.text(r, col), texts[r]);
            QCOMPARE(readOnly.textView(r, 0).toString(), texts[r]);
        }
    }

    void manyRowsShareRepeatedTexts() {
        TempHome home;
        addLines(home.db(), 3000);
        Dataset ds;
        ds.openTable(home.db(), QStringLiteral("jjgzdetail"), QStringLiteral("ORDER BY intno"));
        QCOMPARE(ds.rowCount(), 3000);
        // The last row is i = 3000.
        QCOMPARE(ds.text(2999, ds.columnIndex(QStringLiteral("intno"))), QStringLiteral("0000003000"));
        // Row 2998 is i = 2999, and 2999 % 3 = 2, giving "王小2".
        QCOMPARE(ds.text(2998, ds.columnIndex(QStringLiteral("xm"))), QStringLiteral("王小2"));
        // Equal neighbours share storage: 3000 rows of "2025" cost far less than 3000 copies.
        QVERIFY(ds.memoryUsage() < 3000 * 33 * 40);
        // Long memo texts go to blocks of their own and read back whole.
        home.db().exec(QStringLiteral("UPDATE branch SET remark = :p1"));
        // The 100000-character remark is inserted as a new row of branch.
        home.db().exec(QStringLiteral("INSERT INTO branch (intno, remark) VALUES ('0000000001', :p1)"),
                       {QString(100000, u'备')});
        Dataset b;
        b.openTable(home.db(), QStringLiteral("branch"));
        // The whole 100000 characters come back.
        QCOMPARE(b.text(0, b.columnIndex(QStringLiteral("remark"))).size(), 100000);
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
