// Backups, restores and the front-end copy on real data files: what is written, what is refused,
// and that a refusal or a failure part-way never changes the data file or an older backup.

#include "common/DataFiles.h"
#include "common/Outcomes.h"
#include "core/data/Errors.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/Restore.h"
#include "core/maintenance/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <optional>
#include <sqlcipher/sqlite3.h>
#include <thread>

using namespace gz;
using namespace gz::test;

namespace {

// The rows of a restored data file without the one entry the restore adds to its log (a
// line that says so instead when there is not exactly one).
QStringList withoutRestoreEntry(const QString& file) {
    // The restore adds exactly one log row marked by that text; every other row must match the
    // dump taken beforehand.
    QStringList rows = gz::test::dumpFile(file);
    const qsizetype n = rows.size();
    rows.removeIf([](const QString& r) {
        return r.startsWith(QLatin1String("oplog|")) && r.contains(QStringLiteral("|数据恢复|"));
    });
    // For example, if 100 rows lose two, 98 remain and "restore entries: 2" is appended, so the
    // comparison fails and shows how many entries there were.
    if (rows.size() != n - 1) rows << QStringLiteral("restore entries: %1").arg(n - rows.size());
    return rows;
}

// A fixed time makes the safety copy folder name predictable, so tests can compare it exactly or
// check through safetyCopyFolder that it was never made.
const QDateTime kNow(QDate(2026, 5, 6), QTime(7, 8, 9));

// A keyed file that is not ours: same engine, another password.
void writeOtherKeyFile(const QString& path) {
    sqlite3* db = nullptr;
    // The table has the same name as one of ours, so only the wrong key can cause the refusal.
    QVERIFY(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "PRAGMA key = 'another password'; PRAGMA cipher_page_size = 4096;"
                          "CREATE TABLE jjgzlist (intno text); INSERT INTO jjgzlist VALUES ('1');",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
}

// A plain, unencrypted database file.
void writePlainFile(const QString& path) {
    sqlite3* db = nullptr;
    QVERIFY(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK);
    // This file is unencrypted but has a table we use, so the refusal must come from the missing
    // encryption and not from the schema.
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE jjgzlist (intno text);", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

int countIn(const QString& file, const QString& sql) {
    // Each call opens its own connection, which lasts only for this statement, so it sees only
    // committed data and holds no lock afterwards.
    return Database::open(file)->scalar(sql).toInt();
}

// A progress callback that fails once `after` bytes have gone by: a full disk or a pulled cable.
Progress failAfter(qint64 after) {
    // The throw leaves the progress callback, and the tests expect it to reach their call as an
    // Error, with the operation stopped part way.
    return [after](qint64 done, qint64) {
        if (done >= after) throw fileError(QStringLiteral("injected failure"));
    };
}

} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Bytes, journals, damage and file sizes are the encrypted data file's; the server engine's
        // backup, restore, check and compaction are tested in cli_tst_enginecopy.
        if (gz::test::onServer()) QSKIP("maintenance of the embedded engine's data file");
    }
    void backupThenRestoreKeepsEveryRow() {
        WageHome h;
        const QStringList before = dumpFile(h.dataFile());
        // A large file, so that the copy runs long enough to report progress several times.
        QVERIFY(before.size() > 20000);
        QList<qint64> ticks;
        const QString written = backupToFolder(h.folder(), h.folder().path(QStringLiteral("bak/monday")),
                                               [&ticks](qint64 done, qint64) { ticks << done; });
        // The backup keeps the data file's own name inside the chosen folder, which is created if
        // needed.
        QCOMPARE(written, h.folder().path(QStringLiteral("bak/monday/shdb.mdb")));
        QVERIFY2(ticks.size() >= 3, "progress is reported while copying");
        QCOMPARE(dumpFile(written), before);
        // Hidden files are listed too, because unfinished parts are dot-named; only the finished
        // copy may be left.
        QCOMPARE(QDir(h.folder().path(QStringLiteral("bak/monday"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shdb.mdb")});

        // The year goes on, then the backup is taken back.
        {
            auto db = Database::open(h.dataFile());
            db->exec(QStringLiteral("DELETE FROM jjgzdetail WHERE gh < '0100'"));
            db->exec(QStringLiteral("UPDATE jjgzlist SET remark = 'changed'"));
        }
        // Taken before the restore, so the safety copy can be checked against the data as it was
        // at that moment.
        const QByteArray changed = bytesOf(h.dataFile());
        Outcome<Replacement> r =
            restoreFromFolder(h.folder(), h.folder().path(QStringLiteral("bak/monday")), kNow);
        QCOMPARE(said(r), kDone);
        QCOMPARE(r->dataFile, h.dataFile());
        QCOMPARE(withoutRestoreEntry(h.dataFile()), before);
        // The data as it was before the restore is kept, whole, and the caller is told where.
        QCOMPARE(r->safetyCopy,
                 h.folder().path(QStringLiteral("bak/before-restore-20260506-070809/shdb.mdb")));
        // The UPDATE touched every jjgzlist row, so all 200 rows in the safety copy must carry the
        // change, and the new data file must not.
        QCOMPARE(bytesOf(r->safetyCopy).size(), changed.size());
        auto kept = Database::open(r->safetyCopy);
        QCOMPARE(
            kept->scalar(QStringLiteral("SELECT count(*) FROM jjgzlist WHERE remark = 'changed'")).toInt(),
            200);
        // No journal, part or other file may be left beside the restored data file.
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
    }

    void restoreRefusesWhatIsNotASoundDataFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        // In each row, "kind" picks how the chosen file is built, and "says" is text the refusal
        // message must contain.
        QTest::newRow("missing") << "missing" << QStringLiteral("找不到数据文件");
        QTest::newRow("foreign") << "foreign" << QStringLiteral("不是本系统的数据文件");
        QTest::newRow("empty") << "empty" << QStringLiteral("空文件");
        QTest::newRow("truncated") << "truncated" << QStringLiteral("已经损坏");
        QTest::newRow("other key") << "other key" << QStringLiteral("不是本系统的数据文件");
        QTest::newRow("plain file") << "plain" << QStringLiteral("不是本系统的数据文件");
        QTest::newRow("keyed, not ours") << "not ours" << QStringLiteral("没有数据表");
        QTest::newRow("damaged page") << "damaged" << QStringLiteral("已经损坏");
        // Our key and our tables, and something the program does not make besides: every later
        // posting would be doubled, or every line refused.
        QTest::newRow("trigger on the payroll")
            << "CREATE TRIGGER evil AFTER UPDATE ON gzb BEGIN UPDATE gzb SET jge = jge * 2 WHERE rowid = "
               "new.rowid; END;"
            << QStringLiteral("不是本系统的数据文件: 含有未知的触发器 evil");
        QTest::newRow("trigger on the lines")
            << "CREATE TRIGGER wipe AFTER INSERT ON jjgzdetail BEGIN DELETE FROM employee; END;"
            << QStringLiteral("含有未知的触发器 wipe");
        QTest::newRow("view") << "CREATE VIEW pay AS SELECT gh, jge FROM gzb;"
                              << QStringLiteral("含有未知的视图 pay");
        QTest::newRow("table of another program")
            << "CREATE TABLE notes (a text);" << QStringLiteral("含有未知的表 notes");
        QTest::newRow("column added") << "ALTER TABLE gzb ADD COLUMN bonus2 double;"
                                      << QStringLiteral("数据表 gzb 的结构与本系统的不同");
        QTest::newRow("index on an expression")
            << "CREATE INDEX ix_gzb_x ON gzb(jge * 2);" << QStringLiteral("含有未知的索引 ix_gzb_x");
        // Its name matches one of our indexes but its definition does not, so the check must
        // compare definitions and not only names.
        QTest::newRow("unique index named like ours, partial")
            << "CREATE UNIQUE INDEX ux_gzb_gh ON gzb(gh) WHERE jge > 0;"
            << QStringLiteral("含有未知的索引 ux_gzb_gh");
    }
    void restoreRefusesWhatIsNotASoundDataFile() {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        WageHome h(3000);
        const QString folder = h.folder().path(QStringLiteral("bak/chosen"));
        const QString file = folder + QStringLiteral("/shdb.mdb");
        QDir().mkpath(folder);
        if (kind == QLatin1String("foreign"))
            writeBytes(file, QByteArray("PK\x03\x04 a spreadsheet, say").repeated(500));
        if (kind == QLatin1String("empty")) writeBytes(file, QByteArray());
        if (kind == QLatin1String("truncated"))
            writeBytes(file, bytesOf(h.dataFile()).left(bytesOf(h.dataFile()).size() / 2));
        if (kind == QLatin1String("other key")) writeOtherKeyFile(file);
        if (kind == QLatin1String("plain")) writePlainFile(file);
        if (kind == QLatin1String("not ours")) {
            auto db = Database::create(file);
            db->execScript(QStringLiteral("CREATE TABLE notes (a text); INSERT INTO notes VALUES ('x');"));
        }
        if (kind == QLatin1String("damaged")) {
            QFile::copy(h.dataFile(), file);
            damageMiddlePage(file);
        }
        // Schema changes are run against a good copy of our own file, so only the extra object can
        // cause the refusal.
        if (kind.startsWith(QLatin1String("CREATE")) || kind.startsWith(QLatin1String("ALTER"))) {
            QFile::copy(h.dataFile(), file);
            Database::open(file)->execScript(kind);
        }
        const QByteArray before = bytesOf(h.dataFile());

        Outcome<Replacement> r = restoreFromFolder(h.folder(), folder, kNow);
        QVERIFY(r.isRefused());
        QVERIFY2(r.message().contains(says), qPrintable(r.message()));
        // The message must name the chosen file in the platform's own separators, so the user sees
        // which file was refused.
        QVERIFY2(r.message().contains(QDir::toNativeSeparators(file)), qPrintable(r.message()));
        QCOMPARE(bytesOf(h.dataFile()), before);
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
        // Refusal comes before any safety copy: no folder for kNow may exist.
        QVERIFY(!QFileInfo::exists(safetyCopyFolder(h.folder(), kNow)));
    }

    void frontEndCopyTakesOnlyOurSchema() {
        WageHome h(500);
        QTemporaryDir front;
        const QString file = front.filePath(QStringLiteral("shdb.mdb"));
        QVERIFY(QFile::copy(h.dataFile(), file));
        // Copying the front end's file is held to the same schema check as a restore.
        Database::open(file)->execScript(QStringLiteral(
            "CREATE TRIGGER evil AFTER UPDATE ON gzb BEGIN UPDATE gzb SET jge = jge * 2; END;"));
        const QByteArray before = bytesOf(h.dataFile());
        const Outcome<Replacement> r = copyFrontEndData(h.folder(), file, kNow);
        QVERIFY(r.isRefused());
        QVERIFY2(r.message().contains(QStringLiteral("不是本系统的数据文件: 含有未知的触发器 evil")),
                 qPrintable(r.message()));
        QCOMPARE(bytesOf(h.dataFile()), before);
        QVERIFY(!QFileInfo::exists(safetyCopyFolder(h.folder(), kNow)));
    }

    // Another program's posting that is under way when the restore starts: the restore waits for
    // it, so it is in the safety copy. (Had the restore gone on, it would have removed the
    // posting's journal and renamed the new file in, and the posting would have gone into the
    // replaced file, lost, or failed with a disk error.)
    void postingUnderWayWhenTheRestoreStartsIsKept() {
        WageHome h(2000);
        const QString folder = h.folder().path(QStringLiteral("bak/r"));
        backupToFolder(h.folder(), folder);
        // BEGIN IMMEDIATE takes the write lock and keeps it until the COMMIT below.
        auto poster = Database::open(h.dataFile());
        poster->execScript(QStringLiteral("BEGIN IMMEDIATE; UPDATE jjgzlist SET remark = 'posted';"));
        std::optional<Outcome<Replacement>> r;
        // The restore runs on its own thread because it has to block on the lock while this thread
        // still holds it.
        std::thread restore([&] { r.emplace(restoreFromFolder(h.folder(), folder, kNow)); });
        // Gives the restore time to start and reach the lock before the posting commits.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        QString committed = QStringLiteral("committed");
        try {
            poster->execScript(QStringLiteral("COMMIT"));
        } catch (const Error& e) {
            // A failed commit keeps its message, so the comparison below shows why it failed.
            committed = e.message();
        }
        restore.join();
        QCOMPARE(committed, QStringLiteral("committed"));
        QVERIFY(r.has_value());
        QCOMPARE(said(*r), kDone);
        // The backup was taken before the posting, so the posted rows must appear only in the
        // safety copy: 20 rows there and none in the restored file.
        QCOMPARE(countIn((*r)->safetyCopy,
                         QStringLiteral("SELECT count(*) FROM jjgzlist WHERE remark = 'posted'")),
                 20);
        QCOMPARE(
            countIn(h.dataFile(), QStringLiteral("SELECT count(*) FROM jjgzlist WHERE remark = 'posted'")),
            0);
    }

    // A program that waits for the lock while the restore holds it finds its file replaced once it
    // gets the lock, and is told so; nothing it did is written anywhere.
    void programThatWaitedFindsItsFileReplaced() {
        WageHome h(2000);
        const QString folder = h.folder().path(QStringLiteral("bak/w"));
        backupToFolder(h.folder(), folder);
        // Once the progress count passes this size, the new file has been copied and the restore
        // is copying the old data file under the lock.
        const qint64 sourceSize = QFileInfo(folder + QStringLiteral("/shdb.mdb")).size();
        auto poster = Database::open(h.dataFile());
        QString told;
        std::thread waiting;
        const Outcome<Replacement> r = restoreFromFolder(h.folder(), folder, kNow, [&](qint64 done, qint64) {
            // Past the new file's copy: the safety copy of the data file, under the lock.
            if (waiting.joinable() || done <= sourceSize) return;
            waiting = std::thread([&] {
                try {
                    // This connection was opened before the restore, so it still points at the
                    // file that is about to be replaced.
                    Transaction tx(*poster);
                    poster->exec(QStringLiteral("UPDATE jjgzlist SET remark = 'posted'"));
                    tx.commit();
                    told = QStringLiteral("committed");
                } catch (const RefusedData& e) {
                    told = e.message();
                } catch (const Error& e) {
                    told = QStringLiteral("error: ") + e.message();
                }
            });
            // Holding up the restore lets the writer reach its lock wait before the restore lets
            // go of the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
        QVERIFY(waiting.joinable());
        // The writer thread must be finished before told is read.
        waiting.join();
        QCOMPARE(said(r), kDone);
        // The waiting writer must get the replaced-file refusal, and its update must be in neither
        // the new file nor the safety copy.
        QCOMPARE(told, msg::dataFileReplaced());
        for (const QString& file : {h.dataFile(), r->safetyCopy})
            QCOMPARE(countIn(file, QStringLiteral("SELECT count(*) FROM jjgzlist WHERE remark = 'posted'")),
                     0);
        // A write outside a transaction is told the same, not "attempt to write a readonly database".
        try {
            poster->exec(QStringLiteral("UPDATE jjgzlist SET remark = 'later'"));
            QFAIL("wrote into the replaced file");
        } catch (const RefusedData& e) {
            QCOMPARE(e.message(), msg::dataFileReplaced());
        }
    }

    void interruptedRestoreLeavesDataFileWhole() {
        WageHome h;
        const QString folder = h.folder().path(QStringLiteral("bak/a"));
        backupToFolder(h.folder(), folder);
        {
            auto db = Database::open(h.dataFile());
            db->exec(QStringLiteral("DELETE FROM jjgzdetail WHERE gh < '0050'"));
        }
        const QByteArray before = bytesOf(h.dataFile());
        // failAfter(2 << 20) throws at 2,097,152 bytes; a file above 3 MiB (3,145,728 bytes)
        // ensures the throw lands mid-copy and not after it.
        QVERIFY(before.size() > 3 * (1 << 20));
        QVERIFY_THROWS_EXCEPTION(Error, restoreFromFolder(h.folder(), folder, kNow, failAfter(2 << 20)));
        QCOMPARE(bytesOf(h.dataFile()), before);
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
    }

    void interruptedBackupLeavesOlderBackupWhole() {
        WageHome h;
        const QString folder = h.folder().path(QStringLiteral("bak/b"));
        const QString target = backupToFolder(h.folder(), folder);
        const QByteArray older = bytesOf(target);
        {
            auto db = Database::open(h.dataFile());
            // The data file now differs from the older backup, so if the older backup's bytes are
            // still the same, it was not rewritten.
            test::addWageData(*db, 5000, QStringLiteral("later"));
        }
        QVERIFY_THROWS_EXCEPTION(Error, backupToFolder(h.folder(), folder, failAfter(2 << 20)));
        QCOMPARE(bytesOf(target), older);
        // No unfinished part may be left beside the older backup.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("shdb.mdb")});
    }

    void backupOntoTheDataFileItselfIsRefused() {
        WageHome h(500);
        auto open = Database::open(h.dataFile()); // the program's connection stays open
        const QByteArray before = bytesOf(h.dataFile());
        // Both the works folder and a path that resolves to it through ".." must be refused, so
        // the comparison must work on resolved paths.
        QVERIFY_THROWS_EXCEPTION(Error, backupToFolder(h.folder(), h.folder().worksDir()));
        QVERIFY_THROWS_EXCEPTION(
            Error, backupToFolder(h.folder(), h.folder().path(QStringLiteral("works/../works"))));
        QCOMPARE(bytesOf(h.dataFile()), before);
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
        // The program's open connection must still be able to write after the refused backups.
        open->exec(QStringLiteral("DELETE FROM jjgzdetail"));
        QCOMPARE(dumpFile(h.dataFile()).filter(QStringLiteral("jjgzdetail|")).size(), 0);
    }

    void backupOfDamagedDataFileFailsAndKeepsOlderBackup() {
        WageHome h;
        const QString target = backupToFolder(h.folder(), h.folder().path(QStringLiteral("BAK3")));
        const QByteArray older = bytesOf(target);
        damageMiddlePage(h.dataFile());
        try {
            backupToFolder(h.folder(), h.folder().path(QStringLiteral("BAK3")));
            QFAIL("a damaged data file was backed up");
        } catch (const Error& e) {
            // The backup checks the data file first and fails on damage before it touches the
            // older copy.
            QVERIFY2(e.message().contains(QStringLiteral("检查未通过")), qPrintable(e.message()));
        }
        QCOMPARE(bytesOf(target), older);
        QCOMPARE(QDir(h.folder().path(QStringLiteral("BAK3"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shdb.mdb")});
    }

    void backupWhileAnotherConnectionWritesIsOneState() {
        // A writer that waits for the copy must not end up half in it: the copy holds either all
        // of its transaction or none.
        WageHome h(5000);
        auto writer = Database::open(h.dataFile());
        bool wrote = false;
        const QString target = h.folder().path(QStringLiteral("bak/c/shdb.mdb"));
        writeVerifiedBackup(h.dataFile(), target, [&](qint64 done, qint64) {
            // done == 0 is skipped so the write is tried only after copying has begun; wrote makes
            // it happen once.
            if (wrote || done == 0) return;
            wrote = true;
            // The file is held: the writer cannot commit while the copy runs.
            QVERIFY_THROWS_EXCEPTION(Error, writer->execScript(QStringLiteral(
                                                "PRAGMA busy_timeout = 50; DELETE FROM jjgzdetail;")));
        });
        QVERIFY(wrote);
        auto copy = Database::open(target);
        // The WageHome(5000) lines are all in the copy, so none of the failed delete reached it.
        QCOMPARE(copy->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt(), 5000);
    }

    void restoreOverDamagedDataFileKeepsItByteForByte() {
        WageHome h;
        const QString folder = h.folder().path(QStringLiteral("bak/good"));
        backupToFolder(h.folder(), folder);
        damageMiddlePage(h.dataFile());
        const QByteArray damaged = bytesOf(h.dataFile());
        Outcome<Replacement> r = restoreFromFolder(h.folder(), folder, kNow);
        QCOMPARE(said(r), kDone);
        // The damaged file must be kept exactly as it was, byte for byte, even though it cannot
        // pass a check.
        QCOMPARE(bytesOf(r->safetyCopy), damaged);
        QCOMPARE(withoutRestoreEntry(h.dataFile()), dumpFile(folder + QStringLiteral("/shdb.mdb")));
    }

    void restoreRemovesJournalOfReplacedFile() {
        WageHome h(2000);
        const QString folder = h.folder().path(QStringLiteral("bak/j"));
        backupToFolder(h.folder(), folder);
        // A journal that does not belong to the restored file must not be played back into it.
        writeBytes(h.dataFile() + QStringLiteral("-journal"), QByteArray(4096, '\x01'));
        Outcome<Replacement> r = restoreFromFolder(h.folder(), folder, kNow);
        QCOMPARE(said(r), kDone);
        // The old journal must be gone after the restore.
        QCOMPARE(h.worksFiles(), QStringList{QStringLiteral("shdb.mdb")});
        QCOMPARE(withoutRestoreEntry(h.dataFile()), dumpFile(folder + QStringLiteral("/shdb.mdb")));
    }

    void annualBackupYear_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("year");
        // The rows expect the year of the day 60 days before today, so the cut falls at the start
        // of March, one day earlier in a leap year.
        QTest::newRow("15 Feb 2010") << QDate(2010, 2, 15) << 2009;
        QTest::newRow("15 Mar 2010") << QDate(2010, 3, 15) << 2010;
        QTest::newRow("1 Mar 2010, 60 days back is 31 Dec") << QDate(2010, 3, 1) << 2009;
        QTest::newRow("2 Mar 2010, 60 days back is 1 Jan") << QDate(2010, 3, 2) << 2010;
        QTest::newRow("leap year: 1 Mar 2012 is 1 Jan") << QDate(2012, 3, 1) << 2012;
        QTest::newRow("31 Dec 2009") << QDate(2009, 12, 31) << 2009;
    }
    void annualBackupYear() {
        QFETCH(QDate, today);
        QFETCH(int, year);
        QCOMPARE(gz::annualBackupYear(today), year);
        const ProgramFolder folder(QStringLiteral("/prog"));
        // The folder and data file path are built from that year under the program folder.
        QCOMPARE(annualBackupFolder(folder, today), QStringLiteral("/prog/%1").arg(year));
        QCOMPARE(annualBackupDataFile(folder, today), QStringLiteral("/prog/%1/works/shdb.mdb").arg(year));
    }

    void frontEndCopy_data() {
        QTest::addColumn<bool>("trailingSeparator");
        QTest::addColumn<bool>("takesIt");
        QTest::newRow("toppath ends with a separator") << true << true;
        // The front end's file is named by appending "shdb.mdb" to toppath, with no separator
        // added; without a trailing separator, "/x/front" gives "/x/frontshdb.mdb", which does not
        // exist.
        QTest::newRow("toppath without separator names no file") << false << false;
    }
    void frontEndCopy() {
        QFETCH(bool, trailingSeparator);
        QFETCH(bool, takesIt);
        WageHome h(1000);
        // The front end keeps its own data file in a shared folder.
        QTemporaryDir front;
        {
            TempHome frontHome;
            addWageData(frontHome.db(), 300, QStringLiteral("front"));
            // The front end's connection is closed before copying, so the copied file holds all
            // its data.
            frontHome.closeDb();
            QVERIFY(QFile::copy(frontHome.folder().dataFile(), front.filePath(QStringLiteral("shdb.mdb"))));
        }
        const QString top = front.path() + (trailingSeparator ? QStringLiteral("/") : QString());
        {
            auto db = Database::open(h.dataFile());
            // Spaces around the stored toppath must be trimmed; the check on the next line shows
            // they are.
            db->exec(QStringLiteral("UPDATE config SET toppath = :p1"),
                     {QStringLiteral("  ") + top + QStringLiteral(" ")});
            QCOMPARE(frontEndDataFile(*db), top + QStringLiteral("shdb.mdb"));
        }
        const QByteArray before = bytesOf(h.dataFile());
        Outcome<Replacement> r = copyFrontEndData(h.folder(), top + QStringLiteral("shdb.mdb"), kNow);
        if (!takesIt) {
            // A missing front-end file ends with its own outcome and leaves the data file
            // untouched.
            QCOMPARE(said(r), msg::frontEndMissing());
            QCOMPARE(bytesOf(h.dataFile()), before);
            return;
        }
        QCOMPARE(said(r), kDone);
        QCOMPARE(withoutRestoreEntry(h.dataFile()), dumpFile(front.filePath(QStringLiteral("shdb.mdb"))));
        // The safety copy holds the data file as it was before the copy was taken in.
        QCOMPARE(bytesOf(r->safetyCopy).size(), before.size());
    }

    void partsLeftByACrashAreRemoved() {
        QTemporaryDir dir;
        // Unfinished parts are named as a dot, the target's name, a hex tag and ".part".
        const QString old = dir.filePath(QStringLiteral(".shdb.mdb.0badf00d.part"));
        const QString recent = dir.filePath(QStringLiteral(".shdb.mdb.12345678.part"));
        const QString other = dir.filePath(QStringLiteral(".notes.txt.0badf00d.part"));
        for (const QString& f : {old, recent, other})
            writeBytes(f, "half");
        for (const QString& f : {old, other}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // A modification time two hours back (7200 s) marks these files as left over from a
            // crash.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                     QFileDevice::FileModificationTime));
        }
        {
            // Just making a PendingFile for shdb.mdb clears old parts of that name in its folder.
            PendingFile out(dir.filePath(QStringLiteral("shdb.mdb")));
            QVERIFY(!QFileInfo::exists(old));
            QVERIFY(QFileInfo::exists(recent)); // perhaps a copy under way
            QVERIFY(QFileInfo::exists(other));  // not a part of this file
        }
    }

    void pendingFileNeverShowsUnderTheRealName() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("sub/file.bin"));
        writeBytes(target, "old");
        {
            PendingFile out(target);
            out.file().write("new, but never committed");
            // Writing goes to a hidden part file; the target keeps its old bytes until commit.
            QCOMPARE(bytesOf(target), QByteArray("old"));
        }
        // Destroying a PendingFile without calling commit discards the written data.
        QCOMPARE(bytesOf(target), QByteArray("old"));
        // No part file is left behind after a PendingFile is discarded.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("file.bin")});
        {
            PendingFile out(target);
            out.file().write("new");
            // commit puts the new bytes under the real name.
            out.commit();
        }
        QCOMPARE(bytesOf(target), QByteArray("new"));
    }
};

QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
