// Moving a plant between engines with gzgl: the data copied into an empty PostgreSQL database and
// back into a new encrypted data file keeps every row of every table and every figure, in entry
// order; a database that already holds tables and a file that already exists are refused and
// left as they were.

#include "cli/CliRunner.h"
#include "core/data/EngineCopy.h"
#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/wages/WagesFixture.h"

#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

#define NEED_SERVER()                                                                                        \
    if (!onServer()) QSKIP("copies to and from a PostgreSQL server (the _pg run sets GZ_TEST_PG)")

// Every row of every table, in entry order, as text; numbers by their value.
QStringList everything(Database& db) {
    QStringList out;
    for (const TableDef& t : schemaTables()) {
        Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.name, db.dialect().entryOrder()));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.columnCount(); ++c) {
                switch (q.valueType(c)) {
                case ValueType::Null:
                    row << QStringLiteral("<null>");
                    break;
                case ValueType::Integer:
                case ValueType::Real:
                    row << QString::number(q.real(c), 'g', 17);
                    break;
                case ValueType::Blob:
                    row << QString::fromLatin1(q.blob(c).toHex());
                    break;
                case ValueType::Text:
                    row << q.text(c);
                }
            }
            out << t.name + u':' + row.join(u'|');
        }
    }
    return out;
}

} // namespace

class TestEngineCopy : public QObject {
    Q_OBJECT
private slots:
    void infoNamesTheEngine() {
        TempHome home;
        const CliResult r = runGzgl(home.path(), {QStringLiteral("info")});
        QCOMPARE(r.code, 0);
        const QString expected = onServer() ? QStringLiteral("engine,PostgreSQL,host=")
                                            : QStringLiteral("engine,SQLCipher,") + home.folder().dataFile();
        QVERIFY2(r.out.contains(expected), qPrintable(r.out));
        QCOMPARE(home.db().describe().startsWith(onServer() ? QStringLiteral("PostgreSQL host=")
                                                            : QStringLiteral("SQLCipher /")),
                 true);
    }

    void toServerAndBackKeepsEverything() {
        NEED_SERVER();
        Factory f; // on the server
        const QString posted = f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 10, 2.35},
                                                                        {QStringLiteral("0008"), 3, 0.1}});
        QVERIFY(DocumentSession::open(f.db(), documentKind(KindId::Piece), posted, kToday).post());
        f.document(documentKind(KindId::Time), {{QStringLiteral("7"), 1.5, 33.3333}});
        f.db().exec(QStringLiteral("UPDATE company SET name = :p1, pic = :p2"),
                    {QStringLiteral("宏达 \"玩具\"\t厂\\n"), QByteArray("\x00\x01\xff\\", 4)});
        const QStringList original = everything(f.db());

        // Server → data file.
        const QString file = f.home.path() + QStringLiteral("/copy/shdb.mdb");
        CliResult r = runAdmin(f.home.path(), {QStringLiteral("copy-to-file"), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("jjgzdetail,2")));
        {
            auto copy = Database::open(file);
            QCOMPARE(everything(*copy), original);
        }
        // Data file → another server database, and back into a file again.
        ServerSchema second;
        r = runAdmin(f.home.path(),
                     {QStringLiteral("copy-to-server"), second.conninfo(), QStringLiteral("--from"), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        auto onSecond = Database::connectServer(second.conninfo());
        QCOMPARE(everything(*onSecond), original);
        QVERIFY(compareData(f.db(), *onSecond).isEmpty());
        // The copied database works on: numbers go on after the copied ones, rows after the copied.
        QCOMPARE(drawDocumentNumber(*onSecond, QStringLiteral("jjgzlist")),
                 drawDocumentNumber(f.db(), QStringLiteral("jjgzlist")));
        onSecond->exec(QStringLiteral("INSERT INTO units (intno, name) VALUES ('0000000009', 'x')"));
        QCOMPARE(onSecond
                     ->scalar(QStringLiteral("SELECT name FROM units ORDER BY %1 DESC")
                                  .arg(onSecond->dialect().entryOrder()))
                     .toString(),
                 QStringLiteral("x"));
    }

    void serverDataReplacedFromAFile() {
        NEED_SERVER();
        Factory f;
        const QString doc = f.document(documentKind(KindId::Piece), {{QStringLiteral("0007"), 4, 2.5}});
        const QString file = f.home.path() + QStringLiteral("/kept.mdb");
        QCOMPARE(runAdmin(f.home.path(), {QStringLiteral("copy-to-file"), file}).code, 0);
        const QStringList kept = everything(f.db());
        // Work goes on after the copy: a posting, a new employee, a deleted unit.
        QVERIFY(DocumentSession::open(f.db(), documentKind(KindId::Piece), doc, kToday).post());
        f.addEmployee(QStringLiteral("0099"), QStringLiteral("新人"), QStringLiteral("一车间"), 0, 0);
        QVERIFY(everything(f.db()) != kept);
        auto source = Database::open(file);
        replaceServerData(f.db(), *source);
        QCOMPARE(everything(f.db()), kept);
        QVERIFY(checkServerData(f.db()).isEmpty());
        // Keys go on after the restored ones.
        f.db().exec(QStringLiteral("INSERT INTO units (intno, name) VALUES ('0000000009', 'x')"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM units")), 1);
    }

    void maintenanceCommandsOnServer() {
        NEED_SERVER();
        Factory f;
        const QString doc = f.document(documentKind(KindId::Piece), {{QStringLiteral("0008"), 6, 1.5}});
        const QStringList kept = everything(f.db());
        // The backup is a data file of the server's data.
        const QString dir = f.home.path() + QStringLiteral("/usb");
        CliResult r = runAdmin(f.home.path(), {QStringLiteral("backup"), dir});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        {
            auto copy = Database::open(dir + QStringLiteral("/shdb.mdb"));
            QCOMPARE(everything(*copy), kept);
        }
        QVERIFY(DocumentSession::open(f.db(), documentKind(KindId::Piece), doc, kToday).post());
        // Check and compaction are the server's own.
        r = runGzgl(f.home.path(), {QStringLiteral("check")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out.trimmed(), QStringLiteral("ok"));
        r = runGzgl(f.home.path(), {QStringLiteral("compact")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.startsWith(QStringLiteral("PostgreSQL ")));
        // The restore puts the backup's data back, keeping the data it replaces as a data file.
        r = runAdmin(f.home.path(), {QStringLiteral("restore"), dir});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList printed = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), 2);
        auto safety = Database::open(printed[1]);
        QCOMPARE(safety->scalar(QStringLiteral("SELECT pass FROM jjgzlist WHERE intno = :p1"), {doc}).toInt(),
                 1);
        f.home.reopenDb();
        QCOMPARE(f.count(QStringLiteral("SELECT pass FROM jjgzlist WHERE intno = :p1"), {doc}), 0);
    }

    // A server database that holds other tables, or tables that only share names with ours, is
    // refused (exit 1, in words, not the server's SQL error) and left as it was.
    void serverDatabaseOfSomethingElseIsRefused_data() {
        QTest::addColumn<QString>("tables");
        QTest::addColumn<QString>("says");
        QTest::newRow("other tables")
            << "CREATE TABLE invoices (n integer)" << QStringLiteral("已有其他的表");
        QTest::newRow("tables named like ours")
            << "CREATE TABLE employee (id integer, name text); CREATE TABLE gzb (n integer)"
            << QStringLiteral("中的表与本系统的不同");
    }
    void serverDatabaseOfSomethingElseIsRefused() {
        NEED_SERVER();
        QFETCH(QString, tables);
        QFETCH(QString, says);
        ServerSchema schema;
        Database::connectServer(schema.conninfo())->execScript(tables);
        const QStringList before = Database::connectServer(schema.conninfo())->tableNames();
        QTemporaryDir dir;
        const ProgramFolder folder(dir.path());
        folder.ensureLayout();
        schema.writeIni(folder);
        for (const QString& command : {QStringLiteral("info"), QStringLiteral("check")}) {
            const CliResult r = runAdmin(dir.path(), {command});
            QCOMPARE(r.code, 1);
            // The check lists what is missing; every other command refuses the database.
            if (command != QLatin1String("check")) QVERIFY2(r.err.contains(says), qPrintable(r.err));
            QVERIFY2(!(r.err + r.out).contains(QStringLiteral("ERROR")), qPrintable(r.err + r.out));
        }
        QCOMPARE(Database::connectServer(schema.conninfo())->tableNames(), before);
    }

    // copy-to-server takes only our own data file.
    void copyToServerRefusesDoctoredFile() {
        NEED_SERVER();
        Factory f;
        const QString file = f.home.path() + QStringLiteral("/doctored.mdb");
        QCOMPARE(runAdmin(f.home.path(), {QStringLiteral("copy-to-file"), file}).code, 0);
        Database::open(file)->execScript(QStringLiteral(
            "CREATE TRIGGER evil AFTER UPDATE ON gzb BEGIN UPDATE gzb SET jge = jge * 2; END;"));
        ServerSchema empty;
        const CliResult r = runAdmin(f.home.path(), {QStringLiteral("copy-to-server"), empty.conninfo(),
                                                     QStringLiteral("--from"), file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("不是本系统的数据文件: 含有未知的触发器 evil")),
                 qPrintable(r.err));
        QCOMPARE(Database::connectServer(empty.conninfo())->tableNames(), QStringList());
    }

    void refusesToOverwrite() {
        NEED_SERVER();
        Factory f;
        // Into a database that holds tables already (the factory's own): refused, nothing changed.
        const QString file = f.home.path() + QStringLiteral("/one.mdb");
        QCOMPARE(runAdmin(f.home.path(), {QStringLiteral("copy-to-file"), file}).code, 0);
        const QStringList before = everything(f.db());
        ServerSchema full;
        {
            auto db = Database::connectServer(full.conninfo());
            db->execScript(QStringLiteral("CREATE TABLE invoices (n integer)"));
        }
        CliResult r = runAdmin(f.home.path(), {QStringLiteral("copy-to-server"), full.conninfo(),
                                               QStringLiteral("--from"), file});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("已经有表")), qPrintable(r.err));
        QCOMPARE(Database::connectServer(full.conninfo())->tableNames(),
                 QStringList{QStringLiteral("invoices")});
        // Onto a file that exists: refused, the file kept.
        const QByteArray old = "an older copy";
        QFile existing(f.home.path() + QStringLiteral("/two.mdb"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(old);
        existing.close();
        r = runAdmin(f.home.path(), {QStringLiteral("copy-to-file"), existing.fileName()});
        QCOMPARE(r.code, 3);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), old);
        // The refusals are logged in apperror; nothing else changed.
        auto withoutLog = [](QStringList rows) {
            rows.removeIf([](const QString& r) { return r.startsWith(QLatin1String("apperror:")); });
            return rows;
        };
        QCOMPARE(withoutLog(everything(f.db())), withoutLog(before));
        // Only the administrator moves the data.
        QCOMPARE(runGzgl(f.home.path(),
                         {QStringLiteral("copy-to-file"), f.home.path() + QStringLiteral("/three.mdb")},
                         QStringLiteral("001"), QStringLiteral("x"))
                     .code,
                 1);
    }
};

QTEST_GUILESS_MAIN(TestEngineCopy)
#include "tst_enginecopy.moc"
