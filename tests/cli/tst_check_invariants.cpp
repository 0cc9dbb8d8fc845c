// gzgl check reads the data's own rules too: a payroll row that no longer equals its posted lines,
// a line without its document and a number standing twice are each printed, exit 1.

#include "cli/CliRunner.h"
#include "common/TempHome.h"
#include "core/wages/WagesFixture.h"

#include <QtTest>

using namespace gz;
using gz::test::runGzgl;

class TestCheckInvariants : public QObject {
    Q_OBJECT
private slots:
    void soundDataIsOk() {
        test::Factory f;
        const QString no = f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 3, 1.25}});
        DocumentSession s = DocumentSession::open(f.db(), documentKind(KindId::Piece), no, test::kToday);
        test::expectDone(s.post());
        f.home.closeDb();
        const auto r = runGzgl(f.home.path(), {"check"});
        QCOMPARE(r.out, QStringLiteral("ok\n"));
        QCOMPARE(r.code, 0);
    }

    void brokenRulesArePrinted() {
        test::TempHome home;
        home.db().exec(
            QStringLiteral("INSERT INTO jjgzdetail (intno, mainintno, gh, nf, yf, jge, pass, cancel) "
                           "VALUES ('0000000001', '2503000001', '0001', '2025', '3', 10, 1, 0)"));
        home.db().exec(QStringLiteral("INSERT INTO gzb (gh, nf, yf, jge) VALUES ('0001', '2025', '3', 12)"));
        const auto r = runGzgl(home.path(), {"check"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.out.contains(QStringLiteral("jjgzdetail: 1 条明细没有单据 2503000001")),
                 qPrintable(r.out));
        QVERIFY2(r.out.contains(
                     QStringLiteral("gzb: 工号 0001 2025年3月 jge = 12.000000，已过帐明细合计 10.000000")),
                 qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestCheckInvariants)
#include "tst_check_invariants.moc"
