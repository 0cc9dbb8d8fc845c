// Compaction and the close-time backup on real data files.

#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/Compact.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace gz;

class TestCompactBackup : public QObject {
    Q_OBJECT

    static void addLines(Database& db, int count, const QString& intnoPrefix) {
        // All lines go in one transaction; a null prefix stores NULL as intno instead of a
        // numbered string.
        Transaction tx(db);
        for (int i = 0; i < count; ++i)
            db.exec(QStringLiteral("INSERT INTO jjgzdetail (intno, mainintno, gh, xm, sl, dj, je) "
                                   "VALUES (:p1, '0000000001', '0001', :p2, 1, 2, 2)"),
                    {intnoPrefix.isNull() ? QVariant() : QVariant(intnoPrefix + QString::number(i)),
                     QStringLiteral("张三%1").arg(i)});
        tx.commit();
    }
    static int count(Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

private slots:
    void removesOnlyEmptyNumbers() {
        test::TempHome home;
        Database& db = home.db();
        addLines(db, 3, QStringLiteral("1"));
        db.exec(QStringLiteral("INSERT INTO jjgzdetail (intno, xm) VALUES ('', 'empty')"));
        db.exec(QStringLiteral("INSERT INTO jjgzdetail (intno, xm) VALUES (NULL, 'null')"));
        db.exec(QStringLiteral("INSERT INTO employee (intno, id, name) VALUES ('', '0009', 'x')"));
        db.exec(QStringLiteral("INSERT INTO jsgzlist (intno) VALUES ('')"));
        // Only the three empty-string rows are removed, one in each table; the NULL intno row is
        // kept, leaving 3 lines plus it.
        QCOMPARE(removeRowsWithoutNumber(db), 3);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM jjgzdetail")), 4);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM jjgzdetail WHERE intno IS NULL")), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM employee")), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM jsgzlist")), 0);
    }

    void compactedFileKeepsRowsAndKey() {
        if (test::onServer()) QSKIP("compacts the encrypted data file, the embedded engine's");
        test::TempHome home;
        addLines(home.db(), 3000, QStringLiteral("L"));
        // Removes two of every three lines, which leaves free pages for compaction to reclaim.
        home.db().exec(QStringLiteral("DELETE FROM jjgzdetail WHERE rowid % 3 <> 0"));
        const int kept = count(home.db(), QStringLiteral("SELECT COUNT(*) FROM jjgzdetail"));
        const double sum = home.db().scalar(QStringLiteral("SELECT SUM(je) FROM jjgzdetail")).toDouble();
        home.closeDb();
        const QString file = home.folder().dataFile();
        const qint64 before = QFileInfo(file).size();

        compactDataFile(file);
        QVERIFY(QFileInfo(file).size() < before);
        // Compaction must keep every remaining row and their exact sum.
        home.reopenDb(); // opens with the key, so the file is still encrypted with it
        QCOMPARE(count(home.db(), QStringLiteral("SELECT COUNT(*) FROM jjgzdetail")), kept);
        QCOMPARE(home.db().scalar(QStringLiteral("SELECT SUM(je) FROM jjgzdetail")).toDouble(), sum);
        // The row seeded with the home must survive compaction.
        QCOMPARE(count(home.db(), QStringLiteral("SELECT COUNT(*) FROM opcrl WHERE bh='813'")), 1);
        // nothing left behind beside the data file
        QCOMPARE(QDir(home.folder().worksDir()).entryList(QDir::Files),
                 QStringList{QStringLiteral("shdb.mdb")});
        // the file holds no readable text: still encrypted
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A plain SQLite file begins with this header text; its absence shows the compacted file
        // is still encrypted.
        QVERIFY(!f.readAll().contains("SQLite format 3"));
    }

    void foreignFileIsLeftAlone() {
        if (test::onServer()) QSKIP("compacts the encrypted data file, the embedded engine's");
        test::TempHome home;
        home.closeDb();
        const QString file = home.folder().dataFile();
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a data file of ours");
        f.close();
        // Compaction fails and leaves the bytes and the folder exactly as they were.
        QVERIFY_THROWS_EXCEPTION(gz::Error, compactDataFile(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a data file of ours"));
        QCOMPARE(QDir(home.folder().worksDir()).entryList(QDir::Files),
                 QStringList{QStringLiteral("shdb.mdb")});
    }

    void missingFileFails() {
        try {
            compactDataFile(QStringLiteral("/nonexistent/works/shdb.mdb"));
            QFAIL("a missing file was compacted");
        } catch (const gz::Error& e) {
            // A missing file is reported as a FileOpen error that names the path.
            QCOMPARE(e.kind(), ErrorKind::FileOpen);
            QVERIFY(e.message().contains(QStringLiteral("/nonexistent/works/shdb.mdb")));
        }
    }

    void weekdayDigits_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("digit");
        // Sunday gives 0 and the other days count up to 6 for Saturday; this digit names the BAKn
        // folder.
        QTest::newRow("sunday") << QDate(2026, 12, 13) << 0;
        QTest::newRow("monday") << QDate(2026, 12, 14) << 1;
        QTest::newRow("wednesday") << QDate(2026, 12, 9) << 3;
        QTest::newRow("saturday") << QDate(2026, 12, 12) << 6;
    }
    void weekdayDigits() {
        QFETCH(QDate, date);
        QFETCH(int, digit);
        QCOMPARE(weekdayDigit(date), digit);
    }

    void closeBackupWritesWeekdayFolder() {
        test::TempHome home;
        addLines(home.db(), 10, QStringLiteral("B"));
        home.db().exec(QStringLiteral("INSERT INTO jjgzdetail (intno, xm) VALUES ('', 'kept')"));
        home.closeDb();
        const CloseBackupResult r = closeTimeBackup(home.folder(), QDate(2026, 12, 13)); // a Sunday
        // Compaction here keeps the empty-intno row: the copy counts 11 lines, the 10 added plus
        // that row.
        QVERIFY(r.compacted);
        QVERIFY(r.copied);
        QCOMPARE(r.target, home.folder().path(QStringLiteral("BAK0/shdb.mdb")));
        auto copy = Database::open(r.target);
        QCOMPARE(copy->scalar(QStringLiteral("SELECT COUNT(*) FROM jjgzdetail")).toInt(), 11);
        // Only the folder for that day is written.
        QVERIFY(!QFileInfo::exists(home.folder().path(QStringLiteral("BAK6"))));
    }

    void closeBackupReplacesOlderCopy() {
        test::TempHome home;
        home.closeDb();
        const QString target = home.folder().path(QStringLiteral("BAK6/shdb.mdb"));
        QDir().mkpath(home.folder().path(QStringLiteral("BAK6")));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("last week");
        old.close();
        // A Saturday, so the "last week" file in BAK6 must be replaced by a full copy.
        QVERIFY(closeTimeBackup(home.folder(), QDate(2026, 12, 12)).copied);
        // On the server engine the copy is a data file written from the server's data.
        if (!test::onServer()) QCOMPARE(QFileInfo(target).size(), QFileInfo(home.folder().dataFile()).size());
        auto copy = Database::open(target);
        QCOMPARE(copy->scalar(QStringLiteral("SELECT bh FROM opcrl")).toString(), QStringLiteral("813"));
    }

    void closeBackupWithoutDataFileFails() {
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        // With no data file, both steps are reported as not done and no backup file appears.
        const CloseBackupResult r = closeTimeBackup(folder, QDate(2026, 12, 12));
        QVERIFY(!r.compacted);
        QVERIFY(!r.copied);
        QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("BAK6/shdb.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TestCompactBackup)
#include "tst_compact_backup.moc"
