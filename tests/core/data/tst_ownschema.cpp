// Which data files are the program's own: every state the program leaves a file in is, and a file
// with anything more (a trigger, a view, a changed table, an index of another kind) is refused at
// opening, naming it, and left untouched.

#include "common/DataFiles.h"
#include "core/data/DataFile.h"
#include "core/data/Errors.h"
#include "core/data/OwnSchema.h"
#include "core/data/Upgrade.h"

#include <QTemporaryDir>
#include <QTest>

using namespace gz;
using namespace gz::test;

namespace {

// A program folder with a fresh data file (or one as an older version made it), closed.
struct Home {
    QTemporaryDir dir;
    ProgramFolder folder{dir.path()};
    explicit Home(bool withUpgradeColumns = true) {
        folder.ensureLayout();
        createDataFile(folder.dataFile(), QDate(2025, 3, 15), withUpgradeColumns);
    }
    QString file() const { return folder.dataFile(); }
    QStringList foreign() { return foreignSchemaObjects(*Database::open(file())); }
    QStringList indexes() { return Database::open(file())->indexNames(); }
};

} // namespace

class TestOwnSchema : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (onServer()) QSKIP("the embedded engine's data file");
    }

    // A fresh file; a file of an older version before the start-up upgrade, after each of its
    // steps, and then opened by the program.
    void everyStateTheProgramLeavesIsOurs() {
        Home fresh;
        QCOMPARE(fresh.foreign(), QStringList());
        Home older(false);
        QCOMPARE(older.foreign(), QStringList());
        for (bool (*step)(Database&) : {upgradeConfig, upgradeEmployee, upgradePayroll}) {
            QVERIFY(step(*Database::open(older.file())));
            QCOMPARE(older.foreign(), QStringList());
        }
        Home skipped(false); // the login was cancelled: only the first upgrade ran, then the payroll's
        QVERIFY(upgradeConfig(*Database::open(skipped.file())));
        QVERIFY(upgradePayroll(*Database::open(skipped.file())));
        QCOMPARE(skipped.foreign(), QStringList());
        QCOMPARE(foreignSchemaObjects(*openDataFile(skipped.folder).db), QStringList());
    }

    // Indexes are the start-up's business: one missing is built, one of ours no longer wanted is
    // dropped, and a unique one that older data cannot take stays plain. None of them is foreign.
    void indexesTheStartUpKeepsAreOurs_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("backToFresh"); // the start-up leaves the fresh file's indexes
        QTest::newRow("missing") << "DROP INDEX ix_employee_name;" << true;
        QTest::newRow("ours, no longer wanted") << "CREATE INDEX ix_employee_tel ON employee(tel);" << true;
        QTest::newRow("ours, unique, no longer wanted")
            << "CREATE UNIQUE INDEX ux_units_id ON units (id);" << true;
        QTest::newRow("plain where numbers repeat")
            << "DROP INDEX ux_jjgzlist_intno; CREATE INDEX ix_jjgzlist_intno ON jjgzlist(intno);"
               "INSERT INTO jjgzlist (intno) VALUES ('1'), ('1');"
            << false;
        QTest::newRow("the engine's statistics") << "ANALYZE;" << true;
    }
    void indexesTheStartUpKeepsAreOurs() {
        QFETCH(QString, change);
        QFETCH(bool, backToFresh);
        Home h;
        QStringList fresh = h.indexes();
        fresh.sort();
        Database::open(h.file())->execScript(change);
        QCOMPARE(h.foreign(), QStringList());
        QStringList opened = openDataFile(h.folder).db->indexNames();
        opened.sort();
        QCOMPARE(opened == fresh, backToFresh);
    }

    void anythingElseIsRefusedAtOpening_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("named");
        QTest::newRow("trigger")
            << "CREATE TRIGGER evil AFTER UPDATE ON gzb BEGIN UPDATE gzb SET jge = jge * 2; END;"
            << QStringLiteral("含有未知的触发器 evil");
        QTest::newRow("view") << "CREATE VIEW v AS SELECT 1;" << QStringLiteral("含有未知的视图 v");
        QTest::newRow("table") << "CREATE TABLE notes (a);" << QStringLiteral("含有未知的表 notes");
        QTest::newRow("column added") << "ALTER TABLE employee ADD COLUMN pin text;"
                                      << QStringLiteral("数据表 employee 的结构与本系统的不同");
        QTest::newRow("a check taken off") << "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = "
                                              "replace(sql, 'CHECK (length(bh) <= 3)', "
                                              "'') WHERE name = 'opcrl'; PRAGMA writable_schema = OFF;"
                                           << QStringLiteral("数据表 opcrl 的结构与本系统的不同");
        QTest::newRow("index under another name")
            << "CREATE INDEX fast ON gzb(gh);" << QStringLiteral("含有未知的索引 fast");
        QTest::newRow("index named like ours on other columns")
            << "CREATE INDEX ix_gzb_gh ON gzb(nf);" << QStringLiteral("含有未知的索引 ix_gzb_gh");
        QTest::newRow("table missing") << "DROP TABLE configo;" << QStringLiteral("缺少数据表 configo");
    }
    void anythingElseIsRefusedAtOpening() {
        QFETCH(QString, change);
        QFETCH(QString, named);
        Home h;
        Database::open(h.file())->execScript(change);
        const QByteArray before = bytesOf(h.file());
        QVERIFY2(h.foreign().contains(named), qPrintable(h.foreign().join(u'\n')));
        try {
            openDataFile(h.folder);
            QFAIL("opened");
        } catch (const RefusedData& e) {
            QVERIFY2(e.message().startsWith(QDir::toNativeSeparators(h.file()) +
                                            QStringLiteral(" 不是本系统的数据文件: ")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(named), qPrintable(e.message()));
        }
        QCOMPARE(bytesOf(h.file()), before);
    }

    // Dropping what was added makes the file the program's own again.
    void removingTheObjectMakesItOursAgain() {
        Home h;
        Database::open(h.file())->execScript(
            QStringLiteral("CREATE TRIGGER evil AFTER INSERT ON jjgzdetail BEGIN "
                           "DELETE FROM employee; END;"));
        QVERIFY_THROWS_EXCEPTION(RefusedData, openDataFile(h.folder));
        Database::open(h.file())->execScript(QStringLiteral("DROP TRIGGER evil;"));
        QCOMPARE(foreignSchemaObjects(*openDataFile(h.folder).db), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestOwnSchema)
#include "tst_ownschema.moc"
