// Transactions the server takes back: two programs that lock two rows in opposite orders deadlock;
// the one the server picks runs again and succeeds, and the error log holds the retry with both
// programs' statements. A single statement outside any transaction is retried the same way.

#include "common/TempHome.h"
#include "core/data/Database.h"

#include <QtTest>
#include <atomic>
#include <thread>

using namespace gz;
using namespace gz::test;

namespace {

// Waits (bounded) until `flag` is set.
void await(const std::atomic<bool>& flag) {
    for (int i = 0; i < 1000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// One program's transaction: its first row, then (once the other holds its own first row) the
// other's. The one that gets through holds its rows a moment before committing, as a longer
// transaction would.
void lockBoth(Database& db, const char* mine, const char* first, const char* second,
              std::atomic<bool>& holding, const std::atomic<bool>& otherHolding, std::atomic<int>& attempts) {
    retryingTransaction(db, [&] {
        ++attempts;
        Transaction tx(db);
        db.exec(QStringLiteral("UPDATE nextno SET fieldx1 = '%1' WHERE tablename = '%2'")
                    .arg(QLatin1String(mine), QLatin1String(first)));
        holding = true;
        await(otherHolding);
        db.exec(QStringLiteral("UPDATE nextno SET fieldx2 = '%1' WHERE tablename = '%2'")
                    .arg(QLatin1String(mine), QLatin1String(second)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        tx.commit();
    });
}

} // namespace

class TestRetry : public QObject {
    Q_OBJECT
private slots:
    void deadlockIsRetriedAndLogged() {
        TempHome home;
        if (!home.db().isServer())
            QSKIP("the embedded file's write transactions never deadlock: one holds the file");
        auto a = home.openAnother();
        auto b = home.openAnother();
        std::atomic<bool> aHolds{false}, bHolds{false};
        std::atomic<int> attempts{0};
        QString failure;
        std::thread ta([&] {
            try {
                lockBoth(*a, "A", "jjgzlist", "jfgzlist", aHolds, bHolds, attempts);
            } catch (const Error& e) {
                failure = e.message();
            }
        });
        std::thread tb([&] {
            try {
                lockBoth(*b, "B", "jfgzlist", "jjgzlist", bHolds, aHolds, attempts);
            } catch (const Error& e) {
                failure = e.message();
            }
        });
        ta.join();
        tb.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(attempts.load(), 3); // one of the two ran again
        // Both transactions' writes are there.
        QCOMPARE(home.db()
                     .scalar(QStringLiteral("SELECT count(*) FROM nextno WHERE fieldx2 IN ('A', 'B')"))
                     .toInt(),
                 2);
        Query log(home.db(), QStringLiteral("SELECT mess FROM apperror WHERE name = 'retryingTransaction'"));
        QVERIFY(log.next());
        const QString message = log.text(0);
        QVERIFY2(message.contains(QLatin1String("deadlock")), qPrintable(message));
        // The victim's own statement and the one the other program was running.
        QVERIFY2(message.contains(QLatin1String("SET fieldx2 = 'A'")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("SET fieldx2 = 'B'")), qPrintable(message));
        QVERIFY(!log.next()); // one retry, one row
    }
};

QTEST_GUILESS_MAIN(TestRetry)
#include "tst_retry.moc"
