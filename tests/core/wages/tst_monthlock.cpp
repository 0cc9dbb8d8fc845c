// Locked payroll months: every change to a locked month's figures is refused naming the month and
// leaves the data file as it was; the same change goes through once the month is unlocked. The
// refresh still lists a locked month's rows but leaves their figures alone. Lock and unlock are
// logged with who and when.

#include "WagesFixture.h"
#include "common/Rows.h"
#include "core/audit/OperationLog.h"
#include "core/data/Dataset.h"
#include "core/maintenance/YearEnd.h"
#include "core/payroll/MonthLock.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/PayrollEdit.h"

#include <QtTest>
#include <functional>

using namespace gz;
using namespace gz::test;

namespace {

const DocumentKind& pieceRate() {
    return *documentKindByCode(QStringLiteral("jj"));
}

const payroll::PayMonth kMarch{2025, 3};

payroll::Filter march(payroll::Mode mode = payroll::Mode::Current) {
    return {QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), QString(), mode};
}

// A factory with a posted March document (A) and an unposted one (B), both worked in March.
struct LockedMarch {
    Factory f;
    QString posted, open;
    LockedMarch() {
        oplog::setOperator(QStringLiteral("813"), QStringLiteral("管理员"));
        posted = f.document(pieceRate(), {{QStringLiteral("0007"), 10, 2.5}, {QStringLiteral("0008"), 4, 1}});
        expectDone(DocumentSession::open(f.db(), pieceRate(), posted, kToday).post());
        open = f.document(pieceRate(), {{QStringLiteral("0007"), 2, 2.5}});
    }
    // Everything the actions may touch, the locks and the log included.
    QStringList digest() {
        QStringList d = f.snapshot();
        Query q(f.db(), QStringLiteral("SELECT nf, yf FROM paylock ORDER BY nf, yf"));
        while (q.next())
            d << QStringLiteral("paylock:%1|%2").arg(q.text(0), q.text(1));
        d << QStringLiteral("oplog:%1").arg(f.count(QStringLiteral("SELECT count(*) FROM oplog")));
        return d;
    }
};

using Action = std::function<QString(LockedMarch&)>;

} // namespace

Q_DECLARE_METATYPE(Action)

class TestMonthLock : public QObject {
    Q_OBJECT
private slots:
    void refusedWhileLocked_data();
    void refusedWhileLocked();
    void refreshListsButKeepsLockedRows();
    void lockAndUnlockAreLogged();
    void lockRefusals();
    void paidLockedMonthAllowsYearEnd();
};

void TestMonthLock::refusedWhileLocked_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("refusal");
    const QString locked = payroll::msg::monthLocked(kMarch);
    const QString unpaid = payroll::msg::lockedUnpaid(kMarch);
    QTest::newRow("post") << Action([](LockedMarch& m) {
        return said(DocumentSession::open(m.f.db(), pieceRate(), m.open, kToday).post());
    }) << locked;
    QTest::newRow("reverse") << Action([](LockedMarch& m) {
        return said(DocumentSession::reverse(m.f.db(), pieceRate(), m.posted));
    }) << locked;
    QTest::newRow("discard") << Action([](LockedMarch& m) {
        return said(DocumentSession::open(m.f.db(), pieceRate(), m.open, kToday).discard());
    }) << locked;
    QTest::newRow("copy in the entry window") << Action([](LockedMarch& m) {
        return said(DocumentSession::open(m.f.db(), pieceRate(), m.open, kToday).copy());
    }) << locked;
    // 30 days before 20 April is in March: the copy's lines would fall into it.
    QTest::newRow("copy of a posted document") << Action([](LockedMarch& m) {
        return said(DocumentSession::copyPosted(m.f.db(), pieceRate(), m.posted, QDate(2025, 4, 20)));
    }) << locked;
    QTest::newRow("payroll edit") << Action([](LockedMarch& m) {
        payroll::EditForm form;
        form.load(m.f.db(), {QStringLiteral("0007"), QStringLiteral("2025"), QStringLiteral("3")});
        expectDone(form.typeBox(QStringLiteral("allbonus"), QStringLiteral("50")));
        return said(form.save(m.f.db()));
    }) << locked;
    QTest::newRow("typed cell") << Action([](LockedMarch& m) {
        Dataset list;
        payroll::openList(m.f.db(), march(), list);
        return said(payroll::saveTypedCell(m.f.db(), list, 0, QStringLiteral("water"), QStringLiteral("5"),
                                           QString()));
    }) << locked;
    QTest::newRow("mark paid") << Action([](LockedMarch& m) {
        return said(payroll::markPaid(m.f.db(), march(), true));
    }) << locked;
    QTest::newRow("unmark paid") << Action([](LockedMarch& m) {
        return said(payroll::markPaid(m.f.db(), march(), false));
    }) << locked;
    // A period that only starts in the locked month still touches it.
    QTest::newRow("clear") << Action([](LockedMarch& m) {
        return said(payroll::clearPeriod(
            m.f.db(), {QDate(2025, 3, 5), QDate(2025, 4, 30), QString(), QString(), payroll::Mode::Current}));
    }) << locked;
    QTest::newRow("initialise") << Action([](LockedMarch& m) {
        return said(yearend::initialise(m.f.db(), kToday));
    }) << unpaid;
    QTest::newRow("year-end") << Action([](LockedMarch& m) {
        return said(yearend::yearEnd(m.f.db(), m.f.home.folder(), QDate(2025, 12, 31)));
    }) << unpaid;
}

void TestMonthLock::refusedWhileLocked() {
    QFETCH(Action, action);
    QFETCH(QString, refusal);
    LockedMarch m;
    expectDone(payroll::lockMonth(m.f.db(), kMarch));
    const QStringList before = m.digest();
    QCOMPARE(action(m), refusal);
    QCOMPARE(m.digest(), before);
    // Unlocked, the same action goes through.
    expectDone(payroll::unlockMonth(m.f.db(), kMarch));
    const QStringList unlocked = m.digest();
    QCOMPARE(action(m), QStringLiteral("done"));
    QVERIFY(m.digest() != unlocked);
}

void TestMonthLock::refreshListsButKeepsLockedRows() {
    LockedMarch m;
    Database& db = m.f.db();
    // A row of April, not locked, beside the locked March.
    const QString april = m.f.document(pieceRate(), {{QStringLiteral("0007"), 4, 1}}, QDate(2025, 4, 2));
    expectDone(DocumentSession::open(db, pieceRate(), april, kToday).post());
    const payroll::Filter both{QDate(2025, 3, 1), QDate(2025, 4, 30), QString(), QString(),
                               payroll::Mode::Current};
    payroll::refresh(db, both);
    QCOMPARE(m.f.gzb(QStringLiteral("yfgz")), 125.0); // base 100 + 10 × 2.5
    expectDone(payroll::lockMonth(db, kMarch));
    // Figures changed behind the program's back (an import, the console) stay unrecomputed in
    // the locked month, and are recomputed in the open one.
    db.exec(QStringLiteral("UPDATE gzb SET allbonus = 10 WHERE gh = '0007'"));
    Dataset list;
    const payroll::Totals t = payroll::refresh(db, both, &list);
    QCOMPARE(list.rowCount(), 3); // March 0007, 0008 and April 0007: still listed
    QCOMPARE(m.f.gzb(QStringLiteral("yfgz")), 125.0);
    QCOMPARE(m.f.gzb(QStringLiteral("yfgz"), QStringLiteral("0007"), QStringLiteral("4")), 114.0);
    QCOMPARE(t.grossPay, 125.0 + 54.0 + 114.0);
    expectDone(payroll::unlockMonth(db, kMarch));
    payroll::refresh(db, both);
    QCOMPARE(m.f.gzb(QStringLiteral("yfgz")), 135.0);
}

void TestMonthLock::lockAndUnlockAreLogged() {
    LockedMarch m;
    Database& db = m.f.db();
    // Never refreshed before: the lock freezes the month's pay as the refresh would show it.
    QCOMPARE(m.f.gzb(QStringLiteral("yfgz")), 0.0);
    expectDone(payroll::lockMonth(db, kMarch));
    QCOMPARE(m.f.gzb(QStringLiteral("yfgz")), 125.0);
    QCOMPARE(m.f.gzb(QStringLiteral("sfgz"), QStringLiteral("0008")), 54.0);
    QVERIFY(payroll::isLocked(db, kMarch));
    QVERIFY(!payroll::isLocked(db, {2025, 4}));
    const std::vector<payroll::MonthLockEntry> locks = payroll::lockedMonths(db);
    QCOMPARE(int(locks.size()), 1);
    QCOMPARE(locks[0].operatorNumber, QStringLiteral("813"));
    QCOMPARE(locks[0].time.left(10), QDate::currentDate().toString(Qt::ISODate));
    oplog::Entry e = oplog::page(db, {}, 0, 1).front();
    QCOMPARE(e.kind, oplog::kind::monthLock());
    QCOMPARE(e.what, QStringLiteral("2025年3月"));
    QCOMPARE(e.operatorNumber, QStringLiteral("813"));
    QCOMPARE(e.before + u'>' + e.after, QStringLiteral("未锁定>已锁定"));
    expectDone(payroll::unlockMonth(db, kMarch));
    e = oplog::page(db, {}, 0, 1).front();
    QCOMPARE(e.kind, oplog::kind::monthUnlock());
    QCOMPARE(e.before + u'>' + e.after, QStringLiteral("已锁定>未锁定"));
    QVERIFY(!payroll::isLocked(db, kMarch));
}

void TestMonthLock::lockRefusals() {
    LockedMarch m;
    Database& db = m.f.db();
    QCOMPARE(said(payroll::unlockMonth(db, kMarch)), payroll::msg::notLocked(kMarch));
    expectDone(payroll::lockMonth(db, kMarch));
    const int entries = m.f.count(QStringLiteral("SELECT count(*) FROM oplog"));
    QCOMPARE(said(payroll::lockMonth(db, kMarch)), payroll::msg::alreadyLocked(kMarch));
    QCOMPARE(m.f.count(QStringLiteral("SELECT count(*) FROM oplog")), entries);
    QVERIFY(!payroll::lockMonth(db, {2025, 13}));
    // The window locks the month its period names, and only one.
    QCOMPARE(payroll::periodMonth(QDate(2025, 3, 1), QDate(2025, 3, 31)).value(), kMarch);
    QVERIFY(!payroll::periodMonth(QDate(2025, 3, 1), QDate(2025, 4, 1)));
    // Another month is not touched by March's lock.
    const QString april = m.f.document(pieceRate(), {{QStringLiteral("0007"), 4, 1}}, QDate(2025, 4, 2));
    expectDone(DocumentSession::open(db, pieceRate(), april, kToday).post());
}

void TestMonthLock::paidLockedMonthAllowsYearEnd() {
    LockedMarch m;
    Database& db = m.f.db();
    QCOMPARE(payroll::markPaid(db, march(), true).value(), 2);
    expectDone(payroll::lockMonth(db, kMarch));
    // Every row of the locked month paid: nothing is owed, the year may close.
    QVERIFY(yearend::yearEnd(db, m.f.home.folder(), QDate(2025, 12, 31)));
    QCOMPARE(m.f.count(QStringLiteral("SELECT count(*) FROM gzb")), 0);
}

QTEST_GUILESS_MAIN(TestMonthLock)
#include "tst_monthlock.moc"
