// The integrity check, the repair of a damaged data file, and what compaction keeps.

#include "common/DataFiles.h"
#include "core/data/DataFileCare.h"
#include "core/data/Errors.h"
#include "core/data/Numbering.h"
#include "core/maintenance/Compact.h"
#include "core/maintenance/Repair.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace gz;
using namespace gz::test;

namespace {

// This collects the first column of every row as text, in the order the query returns them.
QStringList column(Database& db, const QString& sql) {
    QStringList out;
    Query q(db, sql);
    while (q.next())
        out << q.text(0);
    return out;
}

} // namespace

// Most tests build a WageHome or TempHome of their own and act on its data file directly.
class TestIntegrity : public QObject {
    Q_OBJECT
private slots:
    // A QSKIP in initTestCase skips every test of the class, not just this slot.
    void initTestCase() {
        // Bytes, journals, damage and file sizes are the encrypted data file's; the server engine's
        // backup, restore, check and compaction are tested in cli_tst_enginecopy.
        if (gz::test::onServer()) QSKIP("maintenance of the embedded engine's data file");
    }
    // An empty list from checkDataFile is the answer for a file with no problems found.
    void soundFileHasNoProblems() {
        WageHome h(2000);
        QCOMPARE(checkDataFile(h.dataFile()), QStringList());
    }

    // The value is a fraction of the file's length at which damageMiddlePage damages a page, so
    // early, middle and late pages are each covered.
    void damagedFileIsFound_data() {
        QTest::addColumn<double>("where");
        QTest::newRow("early page") << 0.2;
        QTest::newRow("middle page") << 0.5;
        QTest::newRow("late page") << 0.9;
    }
    void damagedFileIsFound() {
        QFETCH(double, where);
        WageHome h;
        damageMiddlePage(h.dataFile(), where);
        QVERIFY(!checkDataFile(h.dataFile()).isEmpty());
    }

    // Text repeated 300 times is not a database. The check gives exactly one problem, naming the
    // path in native separators, instead of a list of page errors.
    void foreignFileReportsThatItDoesNotOpen() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.mdb"));
        writeBytes(file, QByteArray("not a database at all").repeated(300));
        const QStringList problems = checkDataFile(file);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems[0].contains(QDir::toNativeSeparators(file)));
    }

    void repairRecoversWhatCanBeReadAndKeepsTheDamagedFile() {
        WageHome h;
        // Pages spread over the file's first third: some hold rows of the lines table, some its
        // indexes (which, many of them, fill most of the rest). Checked again whenever tables or
        // indexes are added before the lines' rows.
        for (double where : {0.1, 0.15, 0.2, 0.25, 0.3})
            damageMiddlePage(h.dataFile(), where);
        const QByteArray damaged = bytesOf(h.dataFile());
        QVERIFY(!checkDataFile(h.dataFile()).isEmpty());

        // The progress callback's first argument is collected; at least one call must arrive while
        // the repair runs.
        QList<qint64> ticks;
        // The given timestamp reappears in the kept file's name as yyyyMMdd-hhmmss.
        const RepairResult r = repairDataFile(h.folder(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                              [&ticks](qint64 done, qint64) { ticks << done; });
        QVERIFY(!ticks.isEmpty());
        QCOMPARE(r.damagedKept, h.folder().path(QStringLiteral("works/shdb-damaged-20260102-030405.mdb")));
        // The kept file is byte for byte the damaged file, not a partly repaired copy.
        QCOMPARE(bytesOf(r.damagedKept), damaged);
        QCOMPARE(checkDataFile(h.dataFile()), QStringList());
        // Nothing else is left in works/ than the new data file and the damaged one.
        QCOMPARE(h.worksFiles(), (QStringList{QStringLiteral("shdb-damaged-20260102-030405.mdb"),
                                              QStringLiteral("shdb.mdb")}));

        auto db = Database::open(h.dataFile());
        const int lines = db->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt();
        // Some lines are lost with the damaged pages, so only a range is expected, between 18000
        // and under 20000. All 200 documents and operator 813 must come through.
        QVERIFY2(lines >= 18000 && lines < 20000, qPrintable(QString::number(lines)));
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM jjgzlist")).toInt(), 200);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM opcrl WHERE bh = '813'")).toInt(), 1);
        // Rows keep their entry order and the program carries on with the file.
        const QStringList numbers =
            column(*db, QStringLiteral("SELECT intno FROM jjgzdetail ORDER BY rowid"));
        // Comparing with a sorted copy shows that the rowid order still follows the ascending
        // internal numbers.
        QStringList sorted = numbers;
        sorted.sort();
        QCOMPARE(numbers, sorted);
        QVERIFY(!drawDocumentNumber(*db, QStringLiteral("jjgzlist")).isEmpty());
        QVERIFY(repairReport(r).contains(QDir::toNativeSeparators(r.damagedKept)));
        // The count of recovered rows reported equals the rows dumpAll finds in the new file.
        QCOMPARE(r.recovered.rows(), qint64(dumpAll(*db).size()));
    }

    // A file that cannot be opened stops the repair with an Error before anything is moved or
    // written, so the bytes and the works folder are unchanged.
    void repairOfFileThatCannotOpenChangesNothing() {
        WageHome h(500);
        writeBytes(h.dataFile(), QByteArray("garbage").repeated(1000));
        const QByteArray before = bytesOf(h.dataFile());
        QVERIFY_THROWS_EXCEPTION(Error, repairDataFile(h.folder(), QDateTime::currentDateTime()));
        QCOMPARE(bytesOf(h.dataFile()), before);
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
    }

    void compactionKeepsEntryOrderAndShrinks_data() {
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("file of this version: pages moved in place") << false;
        QTest::newRow("file of an older version: rewritten once") << true;
    }
    void compactionKeepsEntryOrderAndShrinks() {
        QFETCH(bool, olderFile);
        TempHome home;
        // Turning auto_vacuum off takes effect only through the VACUUM that follows; the file then
        // behaves like an older one, and reclaimsInPlace must be false.
        if (olderFile) home.db().execScript(QStringLiteral("PRAGMA auto_vacuum = NONE; VACUUM;"));
        QCOMPARE(reclaimsInPlace(home.db()), !olderFile);
        addWageData(home.db(), 6000);
        // Deleting every third line and then updating one row leaves free pages and a changed row,
        // so the dump compares more than entry order alone.
        home.db().exec(QStringLiteral("DELETE FROM jjgzdetail WHERE sl % 3 = 0"));
        home.db().exec(QStringLiteral("UPDATE jjgzdetail SET remark = 'late' WHERE intno = '0000000002'"));
        const QStringList before = dumpAll(home.db());
        // user_version is set after the dump and checked after compaction, which shows that the
        // file's header value is carried over.
        home.db().execScript(QStringLiteral("PRAGMA user_version = 7;"));
        const int indexes =
            home.db()
                .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'"))
                .toInt();
        // Many indexes make the equal index count after compaction a real check that they were all
        // rebuilt or kept.
        QVERIFY(indexes > 10);
        // The connection is closed first because compactDataFile works on the file by its path.
        home.closeDb();
        const qint64 size = QFileInfo(home.folder().dataFile()).size();
        compactDataFile(home.folder().dataFile());
        QVERIFY(QFileInfo(home.folder().dataFile()).size() < size);
        home.reopenDb();
        QCOMPARE(dumpAll(home.db()), before);
        QCOMPARE(home.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), 7);
        QCOMPARE(home.db()
                     .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'"))
                     .toInt(),
                 indexes);
        QCOMPARE(checkIntegrity(home.db(), CheckDepth::Full), QStringList());
        // From now on the file gives its free pages back in place.
        QVERIFY(reclaimsInPlace(home.db()));
        // A freelist_count of 0 shows that the deleted rows' pages were given back.
        QCOMPARE(home.db().scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        // Hidden files are listed too, so a journal or temporary file left behind would fail this
        // comparison.
        QCOMPARE(QDir(home.folder().worksDir()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shdb.mdb")});
    }

    void rewriteOfDamagedOlderFileChangesNothing() {
        WageHome h(5000);
        {
            // The connection lives only in this block, so it is gone before damageMiddlePage
            // touches the file.
            auto db = Database::open(h.dataFile());
            db->execScript(QStringLiteral("PRAGMA auto_vacuum = NONE; VACUUM;"));
        }
        damageMiddlePage(h.dataFile());
        const QByteArray before = bytesOf(h.dataFile());
        // The damaged older file needs a full rewrite, which throws; the original bytes must be
        // left untouched and no extra file left in works/.
        QVERIFY_THROWS_EXCEPTION(Error, compactDataFile(h.dataFile()));
        QCOMPARE(bytesOf(h.dataFile()), before);
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
    }
};

// This runs the tests without a GUI application object. The moc include supplies the meta-object
// code for the Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestIntegrity)
#include "tst_integrity.moc"
