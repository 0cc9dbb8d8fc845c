// The program as a process: one instance per program folder, and the start up to the login.

#include "core/data/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject {
    Q_OBJECT

    static QProcessEnvironment env(const QString& script) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("GZ_PROMPTER_SCRIPT"), script);
        return e;
    }
    static QString shown(const QString& script) {
        QFile f(script + QStringLiteral(".shown"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }

private slots:
    void secondInstanceRefused() {
        QTemporaryDir home;
        const QString script1 = home.filePath(QStringLiteral("first.answers"));
        const QString script2 = home.filePath(QStringLiteral("second.answers"));
        QProcess first;
        first.setProcessEnvironment(env(script1));
        first.start(QStringLiteral(PKVGZGL_BIN), {QStringLiteral("--home"), home.path()});
        QVERIFY(first.waitForStarted());
        // it is running once it holds its lock (it then waits at the splash and the login)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("pkvgzgl.lock"))), 20000);

        QProcess second;
        second.setProcessEnvironment(env(script2));
        second.start(QStringLiteral(PKVGZGL_BIN), {QStringLiteral("--home"), home.path()});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 1);
        QCOMPARE(shown(script2), QStringLiteral("message|朔禾软件|该程序正在运行!\n"));
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        first.waitForFinished(5000);
        // a lock left by a process that is gone does not keep the program from starting
        QProcess third;
        third.setProcessEnvironment(env(script2 + QStringLiteral("3")));
        third.start(QStringLiteral(PKVGZGL_BIN),
                    {QStringLiteral("--home"), home.path(), QStringLiteral("--exit-at-login")});
        QVERIFY(third.waitForFinished(30000));
        QCOMPARE(third.exitCode(), 0);
        QVERIFY(third.readAllStandardOutput().contains("login-shown"));
    }

    void startsOnAFreshFolder() {
        QTemporaryDir home;
        QProcess p;
        p.setProcessEnvironment(env(home.filePath(QStringLiteral("a"))));
        p.start(QStringLiteral(PKVGZGL_BIN),
                {QStringLiteral("--home"), home.path(), QStringLiteral("--exit-at-login"),
                 QStringLiteral("--today"), QStringLiteral("2026-12-28")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("login-shown"));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("works/shdb.mdb"))));
        // the year-end reminder came before the login
        QVERIFY(shown(home.filePath(QStringLiteral("a"))).contains(QStringLiteral("又到年底了")));
    }

    void badDate() {
        QTemporaryDir home;
        QProcess p;
        p.setProcessEnvironment(env(home.filePath(QStringLiteral("a"))));
        p.start(QStringLiteral(PKVGZGL_BIN), {QStringLiteral("--home"), home.path(),
                                              QStringLiteral("--today"), QStringLiteral("2026-13-01")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("works/shdb.mdb"))));
    }

    // A data file with a trigger besides our tables (anyone can open it with the documented key):
    // the program says which object is not its own and stops before the login, the file untouched.
    void refusesADataFileWithATrigger() {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("works/shdb.mdb"));
        QProcess gzgl;
        gzgl.start(QStringLiteral(GZGL_BIN), {QStringLiteral("--home"), home.path(), QStringLiteral("init")});
        QVERIFY(gzgl.waitForFinished(30000));
        gz::Database::open(file)->execScript(QStringLiteral(
            "CREATE TRIGGER evil AFTER UPDATE ON gzb BEGIN UPDATE gzb SET jge = jge * 2; END;"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        QProcess p;
        p.setProcessEnvironment(env(home.filePath(QStringLiteral("a"))));
        p.start(QStringLiteral(PKVGZGL_BIN),
                {QStringLiteral("--home"), home.path(), QStringLiteral("--exit-at-login")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!p.readAllStandardOutput().contains("login-shown"));
        const QString said = shown(home.filePath(QStringLiteral("a")));
        QVERIFY2(said.contains(QStringLiteral("不是本系统的数据文件: 含有未知的触发器 evil")),
                 qPrintable(said));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // gzgl writes a prepared report; pkvgzgl --preview shows it without a data file or a login.
    void previewsAPreparedReportFromGzgl() {
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        const QString rmp = home.filePath(QStringLiteral("list.rmp"));
        QProcess gzgl;
        gzgl.start(QStringLiteral(GZGL_BIN), {QStringLiteral("--home"), data, QStringLiteral("init")});
        QVERIFY(gzgl.waitForFinished(30000));
        QCOMPARE(gzgl.exitCode(), 0);
        gzgl.start(QStringLiteral(GZGL_BIN), {QStringLiteral("--home"), data, QStringLiteral("print"),
                                              QStringLiteral("employee"), QStringLiteral("--out"), rmp});
        QVERIFY(gzgl.waitForFinished(30000));
        QVERIFY2(gzgl.exitCode() == 0, gzgl.readAllStandardError().constData());
        QVERIFY(QFile::exists(rmp));

        const QString view = home.filePath(QStringLiteral("view"));
        QProcess p;
        p.setProcessEnvironment(env(home.filePath(QStringLiteral("a"))));
        p.start(QStringLiteral(PKVGZGL_BIN),
                {QStringLiteral("--home"), view, QStringLiteral("--preview"), rmp});
        QVERIFY(p.waitForStarted());
        // The preview waits for the clerk; nothing was said and no program folder was made.
        QVERIFY(!p.waitForFinished(3000));
        QCOMPARE(shown(home.filePath(QStringLiteral("a"))), QString());
        QVERIFY(!QFile::exists(view));
        p.kill();
        p.waitForFinished(5000);

        // A file that is not a prepared report: the reason, and exit code 1.
        QProcess bad;
        bad.setProcessEnvironment(env(home.filePath(QStringLiteral("b"))));
        bad.start(QStringLiteral(PKVGZGL_BIN), {QStringLiteral("--home"), view, QStringLiteral("--preview"),
                                                home.filePath(QStringLiteral("none.rmp"))});
        QVERIFY(bad.waitForFinished(20000));
        QCOMPARE(bad.exitCode(), 1);
        QVERIFY2(shown(home.filePath(QStringLiteral("b"))).contains(QStringLiteral("none.rmp")),
                 qPrintable(shown(home.filePath(QStringLiteral("b")))));
        QVERIFY(!QFile::exists(view));
    }

    // A file opened from the desktop's file manager comes as the only argument: a prepared report
    // is shown (no program folder needed), a template opens in the designer (on the program
    // folder's data), anything else is bad usage.
    void opensAFileNamedOnItsOwn_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("exitCode"); // -1: still running (showing the file)
        QTest::addColumn<bool>("folderMade");
        QTest::newRow("prepared report") << QStringList{"list.rmp"} << -1 << false;
        QTest::newRow("template") << QStringList{"gzb.rmf"} << -1 << true;
        QTest::newRow("other file") << QStringList{"notes.txt"} << 2 << false;
        QTest::newRow("two files") << QStringList{"list.rmp", "gzb.rmf"} << 2 << false;
        QTest::newRow("file and --preview") << QStringList{"--preview", "list.rmp", "gzb.rmf"} << 2 << false;
    }
    void opensAFileNamedOnItsOwn() {
        QFETCH(QStringList, files);
        QFETCH(int, exitCode);
        QFETCH(bool, folderMade);
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        QProcess gzgl;
        for (const QStringList& command :
             {QStringList{QStringLiteral("init")},
              QStringList{QStringLiteral("print"), QStringLiteral("employee"), QStringLiteral("--out"),
                          home.filePath(QStringLiteral("list.rmp"))}}) {
            gzgl.start(QStringLiteral(GZGL_BIN), QStringList{QStringLiteral("--home"), data} + command);
            QVERIFY(gzgl.waitForFinished(30000));
            QVERIFY2(gzgl.exitCode() == 0, gzgl.readAllStandardError().constData());
        }
        QVERIFY(QFile::copy(QDir(data).filePath(QStringLiteral("report/gzb.rmf")),
                            home.filePath(QStringLiteral("gzb.rmf"))));
        QFile notes(home.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();

        const QString folder = home.filePath(QStringLiteral("folder"));
        QStringList args{QStringLiteral("--home"), folder, QStringLiteral("--today"),
                         QStringLiteral("2025-03-10")};
        for (const QString& f : files)
            args << (f.startsWith(u'-') ? f : home.filePath(f));
        QProcess p;
        p.setProcessEnvironment(env(home.filePath(QStringLiteral("a"))));
        p.start(QStringLiteral(PKVGZGL_BIN), args);
        QVERIFY(p.waitForStarted());
        if (exitCode >= 0) {
            QVERIFY(p.waitForFinished(20000));
            QCOMPARE(p.exitCode(), exitCode);
        } else {
            // the designer opens on the data file, which a new folder gets first
            if (folderMade)
                QTRY_VERIFY_WITH_TIMEOUT(
                    QFile::exists(QDir(folder).filePath(QStringLiteral("works/shdb.mdb"))), 20000);
            QVERIFY(!p.waitForFinished(3000));
            QCOMPARE(shown(home.filePath(QStringLiteral("a"))), QString());
            p.kill();
            p.waitForFinished(5000);
        }
        QCOMPARE(QFile::exists(folder), folderMade);
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
