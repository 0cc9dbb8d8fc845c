// gzgl backup, restore, compact, check and repair: outputs, exit codes, rights, and the data file
// left as it was by every refusal.

#include "CliRunner.h"
#include "common/DataFiles.h"
#include "core/data/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gz;
using namespace gz::test;

namespace {

// Opens a data file directly and counts its wage lines. It is used on the live file, on backups
// and on set-aside copies alike.
int lines(const QString& dataFile) {
    auto db = Database::open(dataFile);
    return db->scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt();
}

// A program folder with some lines in a closed data file.
struct Home {
    TempHome home;
    // Adds n wage lines (3000 by default), then closes the fixture's handle so the data file is
    // closed when the commands run.
    explicit Home(int n = 3000) {
        addWageData(home.db(), n);
        home.closeDb();
    }
    QString path() const { return home.path(); }
    QString dataFile() const { return home.folder().dataFile(); }
    // Resolves a path relative to the program folder; the data file sits at works/shdb.mdb inside
    // it.
    QString at(const QString& rel) const { return home.folder().path(rel); }
};

} // namespace

class TestMaintenanceCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Bytes, journals, damage and file sizes are the encrypted data file's; the server engine's
        // backup, restore, check and compaction are tested in cli_tst_enginecopy.
        if (gz::test::onServer()) QSKIP("maintenance of the embedded engine's data file");
    }
    // With no user given, backup is refused and creates no copy. The administrator's backup prints
    // the copy's native path, and the copy holds all 3000 lines.
    void backupIsForTheAdministrator() {
        Home h;
        const CliResult anon = runGzgl(h.path(), {QStringLiteral("backup"), h.at(QStringLiteral("bak/x"))});
        QCOMPARE(anon.code, 1);
        QCOMPARE(anon.err.trimmed(), QStringLiteral("该用户无权使用此功能！"));
        QVERIFY(!QFileInfo::exists(h.at(QStringLiteral("bak/x/shdb.mdb"))));

        const CliResult r = runAdmin(h.path(), {QStringLiteral("backup"), h.at(QStringLiteral("bak/x"))});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QDir::toNativeSeparators(h.at(QStringLiteral("bak/x/shdb.mdb"))));
        QCOMPARE(lines(h.at(QStringLiteral("bak/x/shdb.mdb"))), 3000);
    }

    // The backup is taken while the data file still holds all 3000 lines.
    void backupThenRestoreRoundTrip() {
        Home h;
        QCOMPARE(runAdmin(h.path(), {QStringLiteral("backup"), h.at(QStringLiteral("bak/y"))}).code, 0);
        const CliResult del =
            runAdmin(h.path(), {QStringLiteral("sql"), QStringLiteral("DELETE FROM jjgzdetail")});
        QCOMPARE(del.code, 0);
        QCOMPARE(lines(h.dataFile()), 0);

        const CliResult anon = runGzgl(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/y"))});
        QCOMPARE(anon.code, 1);
        QCOMPARE(anon.err.trimmed(), QStringLiteral("该用户无权使用此功能！"));
        QCOMPARE(lines(h.dataFile()), 0);

        // Restore prints two lines: the data file's path, then a before-restore- copy of the file
        // it replaced. That copy holds the 0 lines left after the delete.
        const CliResult r = runAdmin(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/y"))});
        QCOMPARE(r.code, 0);
        const QStringList out = r.out.trimmed().split(u'\n');
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0], QDir::toNativeSeparators(h.dataFile()));
        QVERIFY2(out[1].contains(QStringLiteral("before-restore-")), qPrintable(out[1]));
        QCOMPARE(lines(h.dataFile()), 3000);
        QCOMPARE(lines(out[1]), 0); // the data as it was before the restore
    }

    // A refusal by a rule is exit 1 with the system's message, and nothing changes; an empty
    // folder is bad usage (it would mean the current folder).
    void backupRefusalsAndBadUsage() {
        Home h(500);
        const QByteArray before = bytesOf(h.dataFile());
        // Both spellings reach the data file's own folder once normalised (works/../works is
        // works), and each is refused by rule with exit 1.
        for (const QString& works : {h.at(QStringLiteral("works")), h.at(QStringLiteral("works/../works"))}) {
            const CliResult r = runAdmin(h.path(), {QStringLiteral("backup"), works});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.startsWith(QStringLiteral("备份位置不能是数据文件自己的文件夹")),
                     qPrintable(r.err));
        }
        QCOMPARE(bytesOf(h.dataFile()), before);
        // The works folder holds only shdb.mdb, so no copy or journal was left beside the data
        // file.
        QCOMPARE(QDir(h.at(QStringLiteral("works"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shdb.mdb")});
        // An empty folder argument is run from a fresh working directory. That folder must stay
        // empty after exit 2, showing nothing was written to the current folder.
        QTemporaryDir cwd;
        for (const QString& command : {QStringLiteral("backup"), QStringLiteral("restore")}) {
            QProcess p;
            p.setWorkingDirectory(cwd.path());
            // The working directory has to be set, so the process is started directly here,
            // passing the administrator's login by hand.
            p.start(gzglProgram(),
                    {QStringLiteral("--home"), h.path(), QStringLiteral("--user"), QStringLiteral("813"),
                     QStringLiteral("--password"), QStringLiteral("813"), command, QString()});
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 2);
            QVERIFY(QDir(cwd.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
        QCOMPARE(bytesOf(h.dataFile()), before);
    }

    // Our key and our tables and a trigger besides: no command works on the file, each names the
    // trigger (exit 1), the check finds it, and the file is left as it was. A sound backup can
    // still be restored over it.
    void dataFileWithTriggerIsRefused() {
        // A sound backup is taken before the trigger is added, so there is a good copy to restore
        // at the end.
        Home h(500);
        QCOMPARE(runAdmin(h.path(), {QStringLiteral("backup"), h.at(QStringLiteral("bak/sound"))}).code, 0);
        // The trigger goes in through a direct database handle, not through any command, so the
        // tables and key stay the system's own.
        Database::open(h.dataFile())
            ->execScript(QStringLiteral(
                "CREATE TRIGGER evil AFTER UPDATE ON gzb BEGIN UPDATE gzb SET jge = jge * 2; END;"));
        const QByteArray before = bytesOf(h.dataFile());
        const QList<QStringList> commands{
            {QStringLiteral("info")},
            {QStringLiteral("doc"), QStringLiteral("new"), QStringLiteral("jj")},
            {QStringLiteral("check")},
            {QStringLiteral("backup"), h.at(QStringLiteral("bak/doctored"))}};
        // The message may be on either stream: check, for one, reports on standard output.
        for (const QStringList& args : commands) {
            const CliResult r = runAdmin(h.path(), args);
            QCOMPARE(r.code, 1);
            QVERIFY2((r.err + r.out).contains(QStringLiteral("不是本系统的数据文件: 含有未知的触发器 evil")),
                     qPrintable(args.join(u' ') + QStringLiteral(": ") + r.err + r.out));
        }
        QCOMPARE(bytesOf(h.dataFile()), before);
        QVERIFY(!QFileInfo::exists(h.at(QStringLiteral("bak/doctored/shdb.mdb"))));
        // The doctored file is refused as a backup too.
        writeBytes(h.at(QStringLiteral("bak/evil/shdb.mdb")), before);
        const CliResult evil =
            runAdmin(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/evil"))});
        QCOMPARE(evil.code, 1);
        QVERIFY2(evil.err.contains(QStringLiteral("含有未知的触发器 evil")), qPrintable(evil.err));
        QCOMPARE(bytesOf(h.dataFile()), before);
        const CliResult r =
            runAdmin(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/sound"))});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // After the sound restore, check prints exactly ok, so the trigger is gone.
        QCOMPARE(runAdmin(h.path(), {QStringLiteral("check")}).out.trimmed(), QStringLiteral("ok"));
    }

    void restoreRefusesForeignFile_data() {
        QTest::addColumn<QByteArray>("content");
        // Plain text of 2200 bytes and a zero-byte file; each must be refused.
        QTest::newRow("text") << QByteArray("hello, not a data file").repeated(100);
        QTest::newRow("empty") << QByteArray();
    }
    void restoreRefusesForeignFile() {
        QFETCH(QByteArray, content);
        Home h;
        writeBytes(h.at(QStringLiteral("bak/z/shdb.mdb")), content);
        const QByteArray before = bytesOf(h.dataFile());
        const CliResult r = runAdmin(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/z"))});
        QCOMPARE(r.code, 1);
        // The refusal names the backup file that was rejected and prints nothing on standard
        // output.
        QVERIFY2(r.err.contains(QDir::toNativeSeparators(h.at(QStringLiteral("bak/z/shdb.mdb")))),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(bytesOf(h.dataFile()), before);
        // No before-restore copy or other file appears in works when the restore is refused.
        QCOMPARE(QDir(h.at(QStringLiteral("works"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("shdb.mdb")});
    }

    void restoreOverDataFileThatDoesNotOpen() {
        Home h;
        QCOMPARE(runAdmin(h.path(), {QStringLiteral("backup"), h.at(QStringLiteral("bak/w"))}).code, 0);
        // The live file is overwritten with 9000 bytes of text, so it cannot be opened.
        writeBytes(h.dataFile(), QByteArray("destroyed").repeated(1000));
        // The login is proved on the backup, since the data file cannot be read.
        const CliResult wrong = runGzgl(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/w"))},
                                        QStringLiteral("813"), QStringLiteral("nope"));
        QCOMPARE(wrong.code, 1);
        QCOMPARE(wrong.err.trimmed(), QStringLiteral("密码错误,非法用户！"));
        const CliResult r = runAdmin(h.path(), {QStringLiteral("restore"), h.at(QStringLiteral("bak/w"))});
        QCOMPARE(r.code, 0);
        QCOMPARE(lines(h.dataFile()), 3000);
        // The second output line is the set-aside copy, which keeps exactly the 9000 destroyed
        // bytes.
        QCOMPARE(bytesOf(r.out.trimmed().split(u'\n').value(1)), QByteArray("destroyed").repeated(1000));
    }

    void compactShrinksAndKeepsRows() {
        // Of 6000 lines, those with an internal number above '0000001000' are deleted, leaving
        // 1000. This is a text comparison on zero-padded numbers.
        Home h(6000);
        QCOMPARE(runAdmin(h.path(), {QStringLiteral("sql"),
                                     QStringLiteral("DELETE FROM jjgzdetail WHERE intno > '0000001000'")})
                     .code,
                 0);
        {
            auto db = Database::open(h.dataFile());
            db->exec(QStringLiteral("INSERT INTO jjgzdetail (intno, xm) VALUES ('', 'half')"));
        }
        const qint64 before = QFileInfo(h.dataFile()).size();
        const CliResult r = runGzgl(h.path(), {QStringLiteral("compact")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QDir::toNativeSeparators(h.dataFile()));
        // Compact runs without the administrator's login, must shrink the file, and afterwards
        // leaves 1000 lines. The row inserted with an empty internal number is not among them.
        QVERIFY(QFileInfo(h.dataFile()).size() < before);
        QCOMPARE(lines(h.dataFile()), 1000);
    }

    void checkAndRepair() {
        // 20000 lines make the file large enough to have a middle page to damage.
        Home h(20000);
        const CliResult ok = runGzgl(h.path(), {QStringLiteral("check")});
        QCOMPARE(ok.code, 0);
        // A sound check prints exactly "ok" and a newline, with exit 0.
        QCOMPARE(ok.out, QStringLiteral("ok\n"));

        damageMiddlePage(h.dataFile());
        const CliResult bad = runGzgl(h.path(), {QStringLiteral("check")});
        QCOMPARE(bad.code, 1);
        QVERIFY(!bad.out.trimmed().isEmpty());
        QVERIFY(bad.out.trimmed() != QStringLiteral("ok"));

        // Repair by user 101 is refused (exit 1). Only the administrator's repair runs, naming a
        // shdb-damaged- copy in its output.
        QCOMPARE(
            runGzgl(h.path(), {QStringLiteral("repair")}, QStringLiteral("101"), QStringLiteral("x")).code,
            1);
        const CliResult fixed = runAdmin(h.path(), {QStringLiteral("repair")});
        QCOMPARE(fixed.code, 0);
        QVERIFY2(fixed.out.contains(QStringLiteral("shdb-damaged-")), qPrintable(fixed.out));
        QCOMPARE(runGzgl(h.path(), {QStringLiteral("check")}).out, QStringLiteral("ok\n"));
    }

    // A check in an empty folder exits 1, says the file does not exist, and must not create
    // works/shdb.mdb.
    void checkOfMissingDataFileCreatesNothing() {
        QTemporaryDir dir;
        const CliResult r = runGzgl(dir.path(), {QStringLiteral("check")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.out.contains(QStringLiteral("不存在")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("works/shdb.mdb"))));
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCli)
#include "tst_maintenance_cli.moc"
