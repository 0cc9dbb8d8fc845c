// The one-row totals table: rewritten only when what it holds differs from the new figures, so
// a repeated refresh leaves the file alone, and never left with other rows.

#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/payroll/TotalsRow.h"

#include <QtTest>

using namespace gz;
using namespace gz::payroll;
using gz::test::TempHome;

namespace {

// Column names passed to writeTotalsRow, matching each case's values list in order. remark is left
// out, so its content afterwards shows whether the stored row was kept or replaced.
const QStringList kTotals{QStringLiteral("totalqty"), QStringLiteral("jge"), QStringLiteral("branchname")};

} // namespace

class TestTotalsRow : public QObject {
    Q_OBJECT
private slots:
    void totalsRow_data() {
        QTest::addColumn<QString>("before"); // statements run first, ';'-separated
        QTest::addColumn<QVariantList>("values");
        // True where the stored row already matches the new figures, so its remark 'old' survives
        // the call.
        QTest::addColumn<bool>("kept");
        const QString one = QStringLiteral(
            "INSERT INTO gzbtotal (totalqty, jge, branchname, remark) VALUES (2, 10.5, '一车间', 'old')");
        const QVariantList values{2, 10.5, QStringLiteral("一车间")};
        QTest::newRow("empty table") << QString() << values << false;
        QTest::newRow("same row kept") << one << values << true;
        // The stored count is 2 and the new one is 2.0. The case expects the row kept, so the
        // comparison must treat the integer and the real as equal.
        QTest::newRow("integer count equals stored real") << one << QVariantList{2.0, 10.5, "一车间"} << true;
        QTest::newRow("changed sum") << one << QVariantList{2, 11.0, "一车间"} << false;
        QTest::newRow("changed caption") << one << QVariantList{2, 10.5, "二车间"} << false;
        // jge is emptied after the insert. A new 0.0 must then count as a change, so the row is
        // rewritten and loses its remark.
        QTest::newRow("zero is not empty") << one + QStringLiteral(";UPDATE gzbtotal SET jge = NULL")
                                           << QVariantList{2, 0.0, "一车间"} << false;
        QTest::newRow("empty is not zero") << one + QStringLiteral(";UPDATE gzbtotal SET jge = 0")
                                           << QVariantList{2, QVariant(), "一车间"} << false;
        QTest::newRow("empty equals empty") << one + QStringLiteral(";UPDATE gzbtotal SET jge = NULL")
                                            << QVariantList{2, QVariant(), "一车间"} << true;
        // Two identical inserts leave two rows. The call must end with exactly one row, and its
        // empty remark shows it was written fresh.
        QTest::newRow("two rows become one") << one + QLatin1Char(';') + one << values << false;
    }
    void totalsRow() {
        QFETCH(QString, before);
        QFETCH(QVariantList, values);
        QFETCH(bool, kept);
        TempHome home;
        Database& db = home.db();
        if (!before.isEmpty()) db.execScript(before);
        writeTotalsRow(db, QStringLiteral("gzbtotal"), kTotals, Params(values.begin(), values.end()), {});
        // Whatever the starting table held, exactly one row must remain.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gzbtotal")).toInt(), 1);
        Query q(db, QStringLiteral("SELECT totalqty, jge, branchname, remark FROM gzbtotal"));
        QVERIFY(q.next());
        QCOMPARE(q.real(0), values[0].toDouble());
        // A null QVariant converts to 0.0, so the comparison on the next line alone could not tell
        // an empty jge from zero. Null-ness is checked here first.
        QCOMPARE(q.isNull(1), values[1].isNull());
        QCOMPARE(q.real(1), values[1].toDouble());
        QCOMPARE(q.text(2), values[2].toString());
        // A kept row keeps what the other columns held; a new row has them empty.
        QCOMPARE(q.text(3), kept ? QStringLiteral("old") : QString());
    }
};

QTEST_GUILESS_MAIN(TestTotalsRow)
#include "tst_totalsrow.moc"
