// gzgl payroll lock|unlock and the legal floor's commands; and two programs at the same moment, one
// posting a March document and the other locking March: the posting lands wholly before the lock
// or is refused after it, never half.

#include "cli/CliRunner.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"
#include "core/wages/WagesFixture.h"

#include <QProcess>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

// Rounds alternate which process starts first, so 12 rounds give 6 of each order.
constexpr int kRounds = 12;

const payroll::PayMonth kMarch{2025, 3};

// Builds "payroll <verb> --year 2025 --month 3", the month held in kMarch.
QStringList lockArgs(const QString& verb) {
    return {QStringLiteral("payroll"), verb,
            QStringLiteral("--year"),  QStringLiteral("2025"),
            QStringLiteral("--month"), QStringLiteral("3")};
}

// A process that crashed or was killed yields -1, so it can never pass as exit 0 or 1.
int code(QProcess& p) {
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestMonthLockCli : public QObject {
    Q_OBJECT
private slots:
    // A line for 0008 (4 at 1) is posted first, so March is locked while it already holds a posted
    // document.
    void lockAndUnlock() {
        Factory f;
        const QString home = f.home.path();
        // March holds a posted document before it is locked.
        const QString first = f.document(documentKind(KindId::Piece), {{QStringLiteral("0008"), 4, 1}});
        QCOMPARE(
            runGzgl(home, {QStringLiteral("doc"), QStringLiteral("post"), QStringLiteral("jj"), first}).code,
            0);
        // The administrator's command.
        CliResult r = runGzgl(home, lockArgs(QStringLiteral("lock")));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), QStringLiteral("该用户无权使用此功能！"));
        r = runAdmin(home, lockArgs(QStringLiteral("lock")));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), payroll::msg::lockedDone(kMarch));
        QVERIFY(payroll::isLocked(f.db(), kMarch));
        r = runAdmin(home, lockArgs(QStringLiteral("lock")));
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), payroll::msg::alreadyLocked(kMarch));
        // A posting into March is refused with the month named.
        const QString doc = f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 10, 2.5}});
        r = runGzgl(home, {QStringLiteral("doc"), QStringLiteral("post"), QStringLiteral("jj"), doc});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), payroll::msg::monthLocked(kMarch));
        r = runAdmin(home,
                     {QStringLiteral("payroll"), QStringLiteral("paid"), QStringLiteral("--from"),
                      QStringLiteral("2025-03-01"), QStringLiteral("--to"), QStringLiteral("2025-03-31")});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.trimmed(), payroll::msg::monthLocked(kMarch));
        // Logged with who.
        r = runAdmin(home, {QStringLiteral("log"), QStringLiteral("--kind"), QStringLiteral("锁定工资")});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.contains(QStringLiteral("813")) && r.out.contains(QStringLiteral("2025年3月")),
                 qPrintable(r.out));
        r = runAdmin(home, lockArgs(QStringLiteral("unlock")));
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), payroll::msg::unlockedDone(kMarch));
        r = runGzgl(home, {QStringLiteral("doc"), QStringLiteral("post"), QStringLiteral("jj"), doc});
        QCOMPARE(r.code, 0);
        // Once March is unlocked the same document posts, and jge reads 25.0, the 10 × 2.5 of its
        // line.
        QCOMPARE(f.gzb(QStringLiteral("jge")), 25.0);
        // Bad usage.
        r = runAdmin(home, {QStringLiteral("payroll"), QStringLiteral("lock"), QStringLiteral("--year"),
                            QStringLiteral("2025"), QStringLiteral("--month"), QStringLiteral("13")});
        // Month 13 is out of range, so it is bad usage (exit 2).
        QCOMPARE(r.code, 2);
    }

    void floorCommands() {
        Factory f;
        const QString home = f.home.path();
        const QString doc = f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 10, 2.5}});
        QCOMPARE(
            runGzgl(home, {QStringLiteral("doc"), QStringLiteral("post"), QStringLiteral("jj"), doc}).code,
            0);
        const QStringList period{QStringLiteral("--from"), QStringLiteral("2025-03-01"),
                                 QStringLiteral("--to"), QStringLiteral("2025-03-31")};
        // Floor exits 1 before any minimum wage is set. Setting the minimum is for the
        // administrator only, and the set value is echoed with two decimals.
        CliResult r = runGzgl(home, QStringList{QStringLiteral("payroll"), QStringLiteral("floor")} + period);
        QCOMPARE(r.code, 1);
        r = runGzgl(home, {QStringLiteral("payroll"), QStringLiteral("minwage"), QStringLiteral("--set"),
                           QStringLiteral("200")});
        QCOMPARE(r.code, 1); // administrator only
        r = runAdmin(home, {QStringLiteral("payroll"), QStringLiteral("minwage"), QStringLiteral("--set"),
                            QStringLiteral("200")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("200.00"));
        // 0007: base 100 + 25 = 125, 75 short.
        r = runGzgl(home, QStringList{QStringLiteral("payroll"), QStringLiteral("floor")} + period);
        QCOMPARE(r.code, 0);
        // Pay of 125 plus an existing top-up of 0 is 75 short of the minimum of 200, so topup is
        // 75.
        QCOMPARE(r.out, QStringLiteral("gh,xm,nf,yf,yfgz,appje,topup\r\n0007,张三,2025,3,125,0,75\r\n"));
        // Topup writes the shortfall into appje (75). Running it again over the same period is
        // refused with exit 1.
        r = runAdmin(home, QStringList{QStringLiteral("payroll"), QStringLiteral("topup")} + period);
        QCOMPARE(r.code, 0);
        QCOMPARE(f.gzb(QStringLiteral("appje")), 75.0);
        r = runAdmin(home, QStringList{QStringLiteral("payroll"), QStringLiteral("topup")} + period);
        QCOMPARE(r.code, 1);
    }

    // Post and lock at once, in either order of starting: the document is posted with its payroll
    // (and the lock comes after), or it is refused and neither it nor the payroll changed.
    void postAgainstLock() {
        Factory f;
        const QString home = f.home.path();
        QStringList wrong;
        int landed = 0, refused = 0;
        for (int i = 0; i < kRounds; ++i) {
            // Each round posts a fresh document, 0007 at 10 × 2.5 = 25, and notes jge first so the
            // change can be measured.
            const QString doc = f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 10, 2.5}});
            const double before = f.gzb(QStringLiteral("jge"));
            QProcess post, lock;
            // The posting runs without a login, as in the other tests; only the lock carries the
            // administrator's credentials.
            const QStringList postArgs{QStringLiteral("--home"), home,
                                       QStringLiteral("doc"),    QStringLiteral("post"),
                                       QStringLiteral("jj"),     doc};
            const QStringList lockAll = QStringList{QStringLiteral("--home"),     home,
                                                    QStringLiteral("--user"),     QStringLiteral("813"),
                                                    QStringLiteral("--password"), QStringLiteral("813")} +
                                        lockArgs(QStringLiteral("lock"));
            if (i % 2 == 0) {
                post.start(gzglProgram(), postArgs);
                lock.start(gzglProgram(), lockAll);
            } else {
                lock.start(gzglProgram(), lockAll);
                post.start(gzglProgram(), postArgs);
            }
            // Results are read only after both processes have ended, up to 60 seconds each.
            post.waitForFinished(60000);
            lock.waitForFinished(60000);
            const QString postErr = QString::fromUtf8(post.readAllStandardError()).trimmed();
            // Posted means the document's own list row carries pass = 1.
            const bool posted =
                f.count(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE intno = :p1 AND pass = 1"),
                        {doc}) == 1;
            const double after = f.gzb(QStringLiteral("jge"));
            // Whole means exit 0, the document posted, and jge up by exactly 25. Refused whole
            // means exit 1 with the locked-month message, nothing posted, and jge unchanged.
            const bool whole = code(post) == 0 && posted && after == before + 25.0;
            const bool refusedWhole =
                code(post) == 1 && postErr == payroll::msg::monthLocked(kMarch) && !posted && after == before;
            // A round fails if the lock itself failed or the posting ended in neither whole state;
            // each failure is recorded with its codes and amounts.
            if (code(lock) != 0 || !(whole || refusedWhole))
                wrong << QStringLiteral("%1: post %2 [%3] posted %4, payroll %5 → %6; lock %7")
                             .arg(doc)
                             .arg(code(post))
                             .arg(postErr)
                             .arg(posted)
                             .arg(before)
                             .arg(after)
                             .arg(code(lock));
            landed += whole ? 1 : 0;
            refused += refusedWhole ? 1 : 0;
            // March is unlocked in-process so the next round starts from an open month; expectDone
            // fails the test if the unlock does not succeed.
            expectDone(payroll::unlockMonth(f.db(), kMarch));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // Prints how the rounds split between landed and refused; either split passes.
        qInfo("%d postings landed before the lock, %d were refused after it", landed, refused);
    }
};

QTEST_GUILESS_MAIN(TestMonthLockCli)
#include "tst_monthlock_cli.moc"
