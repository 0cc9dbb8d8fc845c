// The data's own rules, on both engines: payroll rows equal their posted, unreversed lines (within
// what the older builds' rounding of each addition to the cent leaves), every line has its document,
// no internal number stands twice; each broken one is named. And `gzgl check` prints them.

#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/maintenance/Invariants.h"
#include "core/wages/WagesFixture.h"

#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

// A posted piece-rate document for 0007 with the given line amounts (quantity 1, price = amount).
QString postedDocument(Factory& f, const std::vector<double>& amounts) {
    std::vector<std::tuple<QString, double, double>> lines;
    for (double a : amounts)
        lines.emplace_back(QStringLiteral("0007"), 1, a);
    const QString no = f.document(documentKind(KindId::Piece), lines);
    DocumentSession s = DocumentSession::open(f.db(), documentKind(KindId::Piece), no, kToday);
    expectDone(s.post());
    return no;
}

} // namespace

class TestInvariants : public QObject {
    Q_OBJECT
private slots:
    void soundDataBreaksNothing() {
        Factory f;
        postedDocument(f, {12.5, 3.25});
        const QString reversed = postedDocument(f, {7});
        expectDone(DocumentSession::reverse(f.db(), documentKind(KindId::Piece), reversed));
        QCOMPARE(brokenInvariants(f.db()), QStringList());
    }

    void brokenOnesAreNamed_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("named");
        QTest::newRow("payroll row off by a cent and a half")
            << "UPDATE gzb SET jge = jge + 0.015 WHERE gh = '0007'"
            << "gzb: 工号 0007 2025年3月 jge";
        QTest::newRow("line without its document") << "DELETE FROM jjgzlist"
                                                   << "jjgzdetail: 2 条明细没有单据";
        QTest::newRow("posted line changed afterwards") << "UPDATE jjgzdetail SET jge = 99 WHERE jge = 12.5"
                                                        << "已过帐明细合计 102.250000";
    }
    void brokenOnesAreNamed() {
        QFETCH(QString, damage);
        QFETCH(QString, named);
        Factory f;
        postedDocument(f, {12.5, 3.25});
        f.db().exec(damage);
        const QStringList broken = brokenInvariants(f.db());
        QVERIFY2(broken.join(u'\n').contains(named), qPrintable(broken.join(u'\n')));
    }

    void duplicateNumbersAreNamed() {
        // An older file may already hold two lines under one number: it keeps a plain index, opens,
        // and the check names the number.
        Factory f;
        postedDocument(f, {1, 2});
        for (const QString& name : f.db().indexNames())
            if (name.startsWith(QLatin1String("ux_jjgzdetail")))
                f.db().execScript(QStringLiteral("DROP INDEX %1").arg(name));
        f.db().exec(QStringLiteral("UPDATE jjgzdetail SET intno = '0000000777'"));
        QCOMPARE(ensureIndexes(f.db()), 1); // a plain index in place of the unique one
        QVERIFY(f.db().indexNames().contains(QStringLiteral("ix_jjgzdetail_intno")));
        QVERIFY(
            brokenInvariants(f.db()).contains(QStringLiteral("jjgzdetail: 内部编号 0000000777 重复 2 次")));
        // A new line still gets a number of its own, and a line is still changed alone.
        Transaction tx(f.db());
        QCOMPARE(nextInternalNumber(f.db(), QStringLiteral("jjgzdetail")), QStringLiteral("0000000778"));
        tx.commit();
    }

    void olderBuildsRoundingIsNoFault() {
        // Lines of 8.785 each, added by a build that rounded the row to the cent after each
        // addition: 8.79, then 17.58, where the lines sum to 17.57. That is the older rule, not a
        // broken row; a row off by more than half a cent per addition is.
        Factory f;
        postedDocument(f, {8.785, 8.785});
        f.db().exec(QStringLiteral("UPDATE gzb SET jge = 17.58 WHERE gh = '0007'"));
        QCOMPARE(brokenInvariants(f.db()), QStringList());
        f.db().exec(QStringLiteral("UPDATE gzb SET jge = 17.59 WHERE gh = '0007'"));
        QCOMPARE(brokenInvariants(f.db()).size(), 1);
    }

    void serverIndexesAreChecked() {
        Factory f;
        bool available = true;
        const QStringList problems = serverIndexProblems(f.db(), &available);
        if (!f.db().isServer()) {
            QVERIFY(!available);
            QSKIP("amcheck is the server's; the embedded file is checked by its engine");
        }
        QVERIFY(available); // the test server is ours, amcheck comes with it
        QCOMPARE(problems, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestInvariants)
#include "tst_invariants.moc"
