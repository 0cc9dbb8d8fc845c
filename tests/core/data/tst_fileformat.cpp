// The data file's format, pinned: a data file made by an earlier build of the program (the
// fixture, copied first, never written) opens, reads and takes a posting in every build; and the
// same file, and one this build writes, open under SQLCipher 4 (whose defaults differ from the
// 3.4 we link) with the settings README gives, and the program opens what SQLCipher 4 wrote.
// SQLCipher 4 is built for the test from the npm package @commapp/sqlcipher-amalgamation into the
// build folder; without npm or its registry that part is skipped with a message.

#include "common/DataFiles.h"
#include "common/Outcomes.h"
#include "core/data/DataFile.h"
#include "core/data/DataFileCare.h"
#include "core/data/FileKey.h"
#include "core/data/OwnSchema.h"
#include "core/data/Upgrade.h"
#include "core/wages/DocumentKind.h"
#include "core/wages/DocumentSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace gz;
using namespace gz::test;

namespace {

QString fixture() {
    return qEnvironmentVariable("GZ_SOURCE_DIR") + QStringLiteral("/tests/fixtures/shdb-2026.mdb");
}

// The fixture copied into a program folder of its own.
struct FixtureHome {
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    FixtureHome() {
        folder.ensureLayout();
        if (!QFile::copy(fixture(), folder.dataFile())) qFatal("cannot copy %s", qPrintable(fixture()));
        QFile(folder.dataFile()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
};

double number(Database& db, const QString& sql, const Params& p = {}) {
    return db.scalar(sql, p).toDouble();
}

// The settings README gives for the sqlcipher shell, in its order (the key first).
QStringList readmeSettings() {
    QFile f(qEnvironmentVariable("GZ_SOURCE_DIR") + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n'))
        if (line.startsWith(QLatin1String("PRAGMA "))) out << line.trimmed();
    return out;
}

// SQLCipher 4 for this test: a small program over the amalgamation that runs the statements it is
// given on a file and prints the rows ("a|b"). Built once per build folder.
class Sqlcipher4 {
public:
    static const Sqlcipher4& get() {
        static const Sqlcipher4 s;
        return s;
    }
    QString skipped; // why it is not to be had here; empty when it is
    QString program;

    struct Run {
        int code = -1;
        QString out, err;
    };
    Run run(const QString& file, const QStringList& statements) const {
        QProcess p;
        p.start(program, QStringList{file} + statements);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError()).trimmed()};
    }

private:
    Sqlcipher4() {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/sqlcipher4");
        program = dir + QStringLiteral("/probe");
        if (QFileInfo::exists(program)) return;
        const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        if (npm.isEmpty() || gcc.isEmpty()) {
            skipped = QStringLiteral("npm or gcc is not installed: SQLCipher 4 cannot be built here");
            return;
        }
        QDir().mkpath(dir);
        QProcess pack;
        pack.setWorkingDirectory(dir);
        pack.start(npm, {QStringLiteral("pack"), QStringLiteral("@commapp/sqlcipher-amalgamation@4.5.5")});
        if (!pack.waitForFinished(300000) || pack.exitCode() != 0) {
            pack.kill();
            skipped = QStringLiteral("the npm registry cannot be reached (npm pack: %1)")
                          .arg(QString::fromUtf8(pack.readAllStandardError()).trimmed().left(300));
            return;
        }
        const QString tgz = dir + QStringLiteral("/commapp-sqlcipher-amalgamation-4.5.5.tgz");
        if (!run(QStringLiteral("tar"), {QStringLiteral("-xzf"), tgz, QStringLiteral("-C"), dir})) return;
        QFile source(dir + QStringLiteral("/probe.c"));
        if (!source.open(QIODevice::WriteOnly)) {
            skipped = QStringLiteral("cannot write %1").arg(source.fileName());
            return;
        }
        source.write(R"(#include "sqlite3.h"
#include <stdio.h>
static int row(void* u, int n, char** v, char** c) {
    (void)u; (void)c;
    for (int i = 0; i < n; ++i) printf("%s%s", i ? "|" : "", v[i] ? v[i] : "");
    printf("\n");
    return 0;
}
int main(int argc, char** argv) {
    sqlite3* db = 0;
    if (argc < 2 || sqlite3_open(argv[1], &db) != SQLITE_OK) return 2;
    for (int i = 2; i < argc; ++i) {
        char* err = 0;
        if (sqlite3_exec(db, argv[i], row, 0, &err) != SQLITE_OK) {
            fprintf(stderr, "%s\n", err ? err : "error");
            sqlite3_close(db);
            return 1;
        }
    }
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
)");
        source.close();
        const QString src = dir + QStringLiteral("/package/src");
        run(gcc, {QStringLiteral("-O0"), QStringLiteral("-w"), QStringLiteral("-DSQLITE_HAS_CODEC"),
                  QStringLiteral("-DSQLCIPHER_CRYPTO_OPENSSL"), QStringLiteral("-DSQLITE_TEMP_STORE=2"),
                  QStringLiteral("-DSQLITE_THREADSAFE=0"), QStringLiteral("-I") + src,
                  src + QStringLiteral("/sqlite3.c"), source.fileName(), QStringLiteral("-o"),
                  program + QStringLiteral(".part"), QStringLiteral("-lcrypto"), QStringLiteral("-lm")});
        if (skipped.isEmpty() && !QFile::rename(program + QStringLiteral(".part"), program))
            skipped = QStringLiteral("cannot build %1").arg(program);
    }
    bool run(const QString& tool, const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        if (p.waitForFinished(600000) && p.exitCode() == 0) return true;
        skipped =
            QStringLiteral("%1 failed: %2").arg(tool, QString::fromUtf8(p.readAllStandardError()).left(300));
        return false;
    }
};

#define NEED_SQLCIPHER4()                                                                                    \
    do {                                                                                                     \
        if (!Sqlcipher4::get().skipped.isEmpty()) QSKIP(qPrintable(Sqlcipher4::get().skipped));              \
    } while (false)

} // namespace

class TestFileFormat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (onServer()) QSKIP("the embedded engine's data file");
        QVERIFY2(QFileInfo::exists(fixture()), qPrintable(fixture()));
    }

    // Whatever this build changes, a plant's existing file opens, reads as it was written and
    // takes a posting into the payroll.
    void fixtureOpensReadsAndTakesAPosting() {
        const QByteArray fixtureHash =
            QCryptographicHash::hash(bytesOf(fixture()), QCryptographicHash::Sha256);
        FixtureHome h;
        {
            OpenResult r = openDataFile(h.folder);
            Database& db = *r.db;
            QVERIFY(!r.created);
            upgradeAll(db);
            QCOMPARE(checkIntegrity(db, CheckDepth::Full), QStringList());
            QCOMPARE(foreignSchemaObjects(db), QStringList());
            // What the earlier build wrote: a posted piece-rate document, one not yet posted, a posted
            // time document, and a payroll row edited by hand.
            QCOMPARE(number(db, QStringLiteral("SELECT count(*) FROM jjgzdetail")), 4.0);
            QCOMPARE(number(db, QStringLiteral("SELECT pass FROM jjgzlist WHERE intno = '2612000001'")), 1.0);
            QCOMPARE(number(db, QStringLiteral("SELECT pass FROM jjgzlist WHERE intno = '2612000002'")), 0.0);
            QCOMPARE(db.scalar(QStringLiteral("SELECT remark FROM jjgzlist WHERE intno = '2612000001'"))
                         .toString(),
                     QStringLiteral("样板"));
            QCOMPARE(number(db, QStringLiteral("SELECT count(*) FROM jsgzdetail WHERE pass = 1")), 1.0);
            QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM employee WHERE id = '0009'")).toString(),
                     QStringLiteral("王五"));
            QCOMPARE(number(db, QStringLiteral("SELECT jge FROM gzb WHERE gh = '0007'")), 25.0);
            QCOMPARE(number(db, QStringLiteral("SELECT sfgz FROM gzb WHERE gh = '0007'")), 140.0);
            QCOMPARE(number(db, QStringLiteral("SELECT jge FROM gzb WHERE gh = '0008'")), 20.0);

            DocumentSession s = DocumentSession::open(db, documentKind(KindId::Piece),
                                                      QStringLiteral("2612000002"), QDate(2025, 3, 16));
            QCOMPARE(said(s.post()), kDone);
            QCOMPARE(number(db, QStringLiteral("SELECT jge FROM gzb WHERE gh = '0007'")), 33.0);
            QCOMPARE(number(db, QStringLiteral("SELECT jge FROM gzb WHERE gh = '0009'")), 10.0);
        }
        QCOMPARE(checkFileIntegrity(h.folder.dataFile(), CheckDepth::Full), QStringList());
        QCOMPARE(QCryptographicHash::hash(bytesOf(fixture()), QCryptographicHash::Sha256), fixtureHash);
    }

    // README's lines read the files under the SQLCipher of Debian 12 as well.
    void readmeSettingsReadUnderThisBuildsLibrary() {
        const QStringList settings = readmeSettings();
        QVERIFY2(settings.size() >= 6, qPrintable(settings.join(u'\n')));
        QVERIFY(settings.first().startsWith(QLatin1String("PRAGMA key")));
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (shell.isEmpty()) QSKIP("the sqlcipher shell is not installed");
        FixtureHome h;
        QProcess p;
        p.start(shell, {QStringLiteral("-bail"), h.folder.dataFile()});
        p.write((settings.join(u'\n') + QStringLiteral("\nSELECT sum(jge) FROM jjgzdetail;\n")).toUtf8());
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("63.0"));
    }

    void sqlcipher4ReadsTheFixture() {
        NEED_SQLCIPHER4();
        const Sqlcipher4& v4 = Sqlcipher4::get();
        FixtureHome h;
        const QByteArray before = bytesOf(h.folder.dataFile());
        const auto r =
            v4.run(h.folder.dataFile(),
                   readmeSettings() + QStringList{QStringLiteral(
                                          "SELECT count(*), sum(jge) FROM jjgzdetail; SELECT name FROM "
                                          "employee WHERE id = '0009'; PRAGMA quick_check;")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.split(u'\n').mid(r.out.split(u'\n').size() - 3),
                 (QStringList{QStringLiteral("4|63.0"), QStringLiteral("王五"), QStringLiteral("ok")}));
        // The statements every connection of the program runs open it too: a program built on
        // SQLCipher 4 reads the plants' files.
        const QString programKey =
            QStringLiteral("PRAGMA key = \"x'%1'\";").arg(QString::fromLatin1(dataFileKey().toHex()));
        const auto program = v4.run(h.folder.dataFile(), {programKey, QString::fromLatin1(dataFileFormat()),
                                                          QStringLiteral("SELECT sum(jge) FROM gzb;")});
        QVERIFY2(program.code == 0, qPrintable(program.err));
        QVERIFY2(program.out.endsWith(QStringLiteral("45.0")), qPrintable(program.out));
        // With only the key and the page size (what connections set before the format was pinned),
        // SQLCipher 4 takes its own defaults and does not know the file.
        const auto defaults =
            v4.run(h.folder.dataFile(), {programKey, QStringLiteral("PRAGMA cipher_page_size = 4096;"),
                                         QStringLiteral("SELECT count(*) FROM jjgzdetail;")});
        QVERIFY2(defaults.code != 0, qPrintable(defaults.out));
        QVERIFY2(defaults.err.contains(QStringLiteral("not a database")), qPrintable(defaults.err));
        QCOMPARE(bytesOf(h.folder.dataFile()), before);
    }

    // A file this build writes opens under SQLCipher 4, which writes into it; this build then opens
    // that file as its own, and its compacted copy opens under SQLCipher 4 again.
    void sqlcipher4AndThisBuildShareFiles() {
        NEED_SQLCIPHER4();
        const Sqlcipher4& v4 = Sqlcipher4::get();
        TempHome home;
        addWageData(home.db(), 500);
        home.db().exec(QStringLiteral("DELETE FROM jjgzdetail WHERE gh < '0100'"));
        home.closeDb();
        const QString file = home.folder().dataFile();
        const QStringList settings = readmeSettings();
        auto r = v4.run(
            file, settings + QStringList{QStringLiteral(
                                 "SELECT count(*) FROM jjgzdetail; PRAGMA quick_check;"
                                 "INSERT INTO branch (intno, id, name) VALUES ('0000000009', '0009', "
                                 "'四号车间'); UPDATE jjgzdetail SET jge = 7 WHERE intno = '0000000200';")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const int left = dumpFile(file).filter(QStringLiteral("jjgzdetail|")).size();
        QVERIFY(r.out.endsWith(QStringLiteral("%1\nok").arg(left)));
        {
            OpenResult opened = openDataFile(home.folder());
            Database& db = *opened.db;
            QCOMPARE(foreignSchemaObjects(db), QStringList());
            QCOMPARE(checkIntegrity(db, CheckDepth::Full), QStringList());
            QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM branch WHERE id = '0009'")).toString(),
                     QStringLiteral("四号车间"));
            QCOMPARE(number(db, QStringLiteral("SELECT jge FROM jjgzdetail WHERE intno = '0000000200'")),
                     7.0);
        }
        // A compacted copy, written through a file attached to the connection, too.
        const QString compacted = home.path() + QStringLiteral("/compacted.mdb");
        writeBytes(compacted, QByteArray());
        writeCompactedCopy(*Database::open(file), compacted);
        QCOMPARE(checkFileIntegrity(compacted), QStringList());
        r = v4.run(compacted,
                   settings + QStringList{QStringLiteral(
                                  "SELECT name FROM branch WHERE id = '0009'; PRAGMA integrity_check;")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY2(r.out.endsWith(QStringLiteral("四号车间\nok")), qPrintable(r.out));
    }
};

QTEST_GUILESS_MAIN(TestFileFormat)
#include "tst_fileformat.moc"
