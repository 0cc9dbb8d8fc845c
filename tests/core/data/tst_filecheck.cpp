// The check of a data file by its path (the engine's own check on a keyed connection of its own)
// on sound, damaged and foreign files, and what it must leave alone: the file's bytes, the journal
// of an unfinished write (played back first, as every open does) and another connection's hold.

#include "common/DataFiles.h"
#include "core/data/DataFileCare.h"
#include "core/data/Errors.h"
#include "core/data/FileKey.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sqlcipher/sqlite3.h>

using namespace gz;
using namespace gz::test;

namespace {

constexpr qint64 kPage = kDataFilePageSize;

// The verdict of the engine's check on a connection keyed as the program keys it.
bool soundOnKeyedConnection(const QString& path, CheckDepth depth) {
    try {
        auto db = Database::open(path);
        return checkIntegrity(*db, depth).isEmpty();
    } catch (const Error&) {
        return false;
    }
}

void overwritePage(const QString& path, qint64 page, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(page * kPage));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

QByteArray pageOf(const QString& path, qint64 page) {
    return bytesOf(path).mid(page * kPage, kPage);
}

// A write by another program (the engine's command-line shell) that does not wait for a lock:
// whether it got through.
bool anotherProgramWrites(const QString& path) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty()) qFatal("the sqlcipher shell is missing");
    QProcess p;
    p.start(shell, {QStringLiteral("-bail"), path});
    p.write("PRAGMA key = \"x'" + dataFileKey().toHex() + "'\";\nPRAGMA cipher_page_size = " +
            QByteArray::number(kDataFilePageSize) + ";\nUPDATE opcrl SET bh = bh WHERE rowid = 1;\n");
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) qFatal("the sqlcipher shell does not finish");
    const QByteArray said = p.readAllStandardError();
    if (p.exitCode() != 0 && !said.contains("locked")) qFatal("sqlcipher: %s", said.constData());
    return p.exitCode() == 0;
}

// An unencrypted database file: sound to the engine, but not one of ours.
QByteArray plainDatabase() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.db"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                    nullptr);
    sqlite3_exec(db,
                 "PRAGMA page_size = 4096; CREATE TABLE jjgzlist (intno text);"
                 "INSERT INTO jjgzlist VALUES ('0000000001');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return bytesOf(path);
}

} // namespace

class TestFileCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (gz::test::onServer()) QSKIP("the embedded engine's data file");
    }

    // Several hundred pages, damaged in different places.
    void agreesWithTheKeyedCheck_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("sound");
        QTest::newRow("sound file") << "" << true;
        QTest::newRow("early page spoiled") << "spoil 0.1" << false;
        QTest::newRow("middle page spoiled") << "spoil 0.5" << false;
        QTest::newRow("last page spoiled") << "spoil 1.0" << false;
        QTest::newRow("two pages swapped") << "swap" << false;
        QTest::newRow("a page of zeros") << "zeros" << false;
        QTest::newRow("last page cut short") << "cut 1000" << false;
        QTest::newRow("second half cut off") << "half" << false;
        QTest::newRow("first page spoiled") << "first" << false;
    }
    void agreesWithTheKeyedCheck() {
        QFETCH(QString, damage);
        QFETCH(bool, sound);
        WageHome h;
        const QString file = h.dataFile();
        const qint64 pages = QFileInfo(file).size() / kPage;
        QVERIFY2(pages > 300, qPrintable(QString::number(pages)));
        const QStringList how = damage.split(u' ');
        if (how[0] == QLatin1String("spoil")) {
            const qint64 page = qMin(pages - 1, qMax<qint64>(1, qint64(pages * how[1].toDouble())));
            QByteArray bytes = pageOf(file, page);
            bytes[200] = char(bytes[200] ^ 0x01);
            overwritePage(file, page, bytes);
        } else if (how[0] == QLatin1String("swap")) {
            const QByteArray a = pageOf(file, pages / 3), b = pageOf(file, pages / 3 + 7);
            overwritePage(file, pages / 3, b);
            overwritePage(file, pages / 3 + 7, a);
        } else if (how[0] == QLatin1String("zeros")) {
            overwritePage(file, pages / 2, QByteArray(kPage, '\0'));
        } else if (how[0] == QLatin1String("cut")) {
            QVERIFY(QFile::resize(file, QFileInfo(file).size() - how[1].toInt()));
        } else if (how[0] == QLatin1String("half")) {
            QVERIFY(QFile::resize(file, pages / 2 * kPage));
        } else if (how[0] == QLatin1String("first")) {
            QByteArray bytes = pageOf(file, 0);
            bytes[1000] = char(bytes[1000] ^ 0x40);
            overwritePage(file, 0, bytes);
        }
        const QByteArray before = bytesOf(file);
        const QStringList problems = checkFileIntegrity(file);
        QCOMPARE(problems.isEmpty(), sound);
        QCOMPARE(soundOnKeyedConnection(file, CheckDepth::Quick), sound);
        // A second check of the same file says the same (nothing carried over between opens).
        QCOMPARE(checkFileIntegrity(file), problems);
        QCOMPARE(checkFileIntegrity(file, CheckDepth::Full).isEmpty(), sound);
        QCOMPARE(soundOnKeyedConnection(file, CheckDepth::Full), sound);
        QCOMPARE(bytesOf(file), before);
    }

    void fileNotOursIsNamed_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text") << QByteArray("not a data file\n").repeated(1000);
        QTest::newRow("less than a page") << QByteArray(1000, 'x');
        QTest::newRow("random pages") << QByteArray("\x13\x57\x9b\xdf", 4).repeated(8192);
        QTest::newRow("plain database of the same tables") << plainDatabase();
    }
    void fileNotOursIsNamed() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("x.mdb"));
        writeBytes(file, content);
        const QStringList problems = checkFileIntegrity(file);
        QVERIFY(!problems.isEmpty());
        QVERIFY2(problems[0].contains(QDir::toNativeSeparators(file)), qPrintable(problems[0]));
        QCOMPARE(bytesOf(file), content);
    }

    // A copy taken while a write was under way, as a crash leaves it: the journal is played back
    // first (as every open of the file does) and the file is then sound.
    void fileWithJournalOfUnfinishedWrite() {
        WageHome h(20000);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("shdb.mdb"));
        const QStringList rows = dumpFile(h.dataFile());
        {
            auto db = Database::open(h.dataFile());
            db->execScript(
                QStringLiteral("PRAGMA cache_size = 10; BEGIN; UPDATE jjgzdetail SET remark = 'x';"));
            QVERIFY(QFile::copy(h.dataFile(), copy));
            QVERIFY(
                QFile::copy(h.dataFile() + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
            db->execScript(QStringLiteral("ROLLBACK;"));
        }
        // Changed pages had already gone to the file.
        QVERIFY(bytesOf(copy) != bytesOf(h.dataFile()));
        QCOMPARE(checkFileIntegrity(copy), QStringList());
        QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
        QCOMPARE(dumpFile(copy), rows);
    }

    void missingFileIsNamed() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("none.mdb"));
        const QStringList problems = checkFileIntegrity(file);
        QVERIFY(!problems.isEmpty());
        QVERIFY(problems[0].contains(QDir::toNativeSeparators(file)));
        QVERIFY(!QFileInfo::exists(file));
    }

    // The file is checked while another connection of this program holds it still for a copy:
    // the check must not loosen that hold (the operating system drops all of a process's locks
    // on a file when any descriptor of it is closed).
    void holdOfAnotherConnectionSurvivesTheCheck() {
        WageHome h(5000);
        const QString file = h.dataFile();
        auto holder = Database::open(file);
        {
            FileHold hold(*holder);
            QVERIFY(!anotherProgramWrites(file));
            QCOMPARE(checkFileIntegrity(file), QStringList());
            QCOMPARE(checkFileIntegrity(file), QStringList());
            QVERIFY(!anotherProgramWrites(file));
        }
        QVERIFY(anotherProgramWrites(file));
    }
};

QTEST_GUILESS_MAIN(TestFileCheck)
#include "tst_filecheck.moc"
