// The one-program-per-folder lock: a second holder is refused while the first lives, and nothing
// left on disk (a lock file of a program that crashed) keeps the next one out.

#include "core/session/InstanceLock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using gz::InstanceLock;

class TestInstanceLock : public QObject {
    Q_OBJECT
private slots:
    void secondHolderRefusedUntilFirstEnds() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pkvgzgl.lock"));
        {
            InstanceLock first(file);
            QVERIFY(first.tryLock());
            QVERIFY(first.isLocked());
            InstanceLock second(file);
            QVERIFY(!second.tryLock());
            QVERIFY(!second.isLocked());
        }
        InstanceLock third(file);
        QVERIFY(third.tryLock());
        third.unlock();
        QVERIFY(!third.isLocked());
        InstanceLock fourth(file);
        QVERIFY(fourth.tryLock());
    }

    void fileLeftByAnEndedProgramDoesNotBlock() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pkvgzgl.lock"));
        QFile stale(file);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("4242\npkvgzgl\n");
        stale.close();
        InstanceLock lock(file);
        QVERIFY(lock.tryLock());
    }

    void heldByAnotherProcess() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("pkvgzgl.lock"));
        // flock(1) holds the same kind of lock until cat ends with its input
        QProcess holder;
        holder.start(QStringLiteral("flock"), {QStringLiteral("-o"), file, QStringLiteral("cat")});
        if (!holder.waitForStarted()) QSKIP("flock(1) is not installed");
        QTRY_VERIFY(QFile::exists(file));
        InstanceLock lock(file);
        QTRY_VERIFY(!InstanceLock(file).tryLock());
        QVERIFY(!lock.tryLock());
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        QVERIFY(lock.tryLock());
    }

    void unopenableFileRefused() {
        InstanceLock lock(QStringLiteral("/nonexistent-folder/pkvgzgl.lock"));
        QVERIFY(!lock.tryLock());
    }
};

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "tst_instancelock.moc"
