/*
 * Tests the data layout against a fresh data file or, when gz::test::onServer() holds, a server
 * schema: the columns and their order, the default and initial rows, the upgrade of files made by
 * older versions, index upkeep and the lookup of column labels. TempHome supplies a ready database
 * for most tests; legacyFile builds a database missing the four columns that the upgrade functions
 * add. The upgrade tests run checkSchema before and after upgradeConfig, upgradeEmployee and
 * upgradePayroll, or upgradeAll. Tests tied to one engine skip or return early on the other.
 */
#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Password.h"
#include "core/data/Schema.h"
#include "core/data/Upgrade.h"
#include "core/session/Session.h"

#include <QtTest>

using namespace gz;
using gz::test::TempHome;

namespace {

QStringList columnsOf(Database& db, const QString& table) {
    return db.columnNames(table);
}

// db is declared after schema, so it is destroyed first, before the server schema it connects to
// goes away.
struct Legacy {
    std::unique_ptr<gz::test::ServerSchema> schema; // on the server engine
    std::unique_ptr<Database> db;
};

// A data file as older versions left it: without the four columns the upgrade adds.
Legacy legacyFile(const QString& path) {
    // Both engines start from the same start date and the same false argument, so the two legacy
    // layouts match.
    Legacy l;
    if (gz::test::onServer()) {
        l.schema = std::make_unique<gz::test::ServerSchema>();
        l.db = Database::connectServer(l.schema->conninfo());
        createSchema(*l.db, false);
        insertInitialRows(*l.db, QDate(2009, 3, 1));
    } else {
        l.db = createDataFile(path, QDate(2009, 3, 1), false);
    }
    auto& db = l.db;
    // One employee and one payroll row let the upgrade test check that existing rows survive.
    db->exec(QStringLiteral("INSERT INTO employee (intno, id, name) VALUES ('000001', '0001', :p1)"),
             {QStringLiteral("李四")});
    db->exec(QStringLiteral("INSERT INTO gzb (nf, yf, gh, xm) VALUES ('2009', '3', '0001', :p1)"),
             {QStringLiteral("李四")});
    return l;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void everyTableAndColumnInOrder() {
        TempHome home;
        for (const TableDef& t : schemaTables())
            QCOMPARE(columnsOf(home.db(), t.name), t.columnNames());
        QVERIFY(checkSchema(home.db()).ok());
    }

    void apperrorKeepsItsColumnOrder() {
        // Rows are appended by position.
        TempHome home;
        // The expected list is the exact order that appending by position relies on.
        QCOMPARE(columnsOf(home.db(), QStringLiteral("apperror")),
                 (QStringList{"Kind", "Titl", "Name", "Rq", "Mess"}));
    }

    // A payroll row inserted with only its key must hold 0, not NULL, in every Double and Bool
    // column.
    void payrollNumbersStartAtZero() {
        TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral("INSERT INTO gzb (nf, yf, gh) VALUES ('2025', '3', '0001')"));
        const TableDef* gzb = findTable(QStringLiteral("gzb"));
        Query q(db, QStringLiteral("SELECT * FROM gzb"));
        QVERIFY(q.next());
        for (const ColumnDef& c : gzb->columns) {
            // Only number and yes/no columns carry the zero default checked here.
            if (c.type != ColType::Double && c.type != ColType::Bool) continue;
            const int i = q.columnIndex(c.name);
            QVERIFY2(!q.isNull(i), qPrintable(c.name));
            QCOMPARE(q.real(i), 0.0);
        }
        // yfgz + a deduction works without treating empty values.
        QCOMPARE(db.scalar(QStringLiteral("SELECT jge + allbonus - loan FROM gzb")).toDouble(), 0.0);
    }

    // With the start date in March 2025 each document counter begins at 2503000001 here, that is
    // 25, 03, then 000001.
    void initialRows() {
        TempHome home(QDate(2025, 3, 15));
        Database& db = home.db();
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM config")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM company")).toInt(), 1);
        Query c(db, QStringLiteral(
                        "SELECT amountformat, priceformat, qtyformat, weightformat, qtypformat, dateformat, "
                        "dateseparator, flashbj, startbj, djbl, bcszbj FROM config"));
        QVERIFY(c.next());
        QCOMPARE(c.text(0), QStringLiteral("0.00"));
        QCOMPARE(c.text(1), QStringLiteral("0.00"));
        QCOMPARE(c.text(2), QStringLiteral("0"));
        QCOMPARE(c.text(3), QStringLiteral("0.00"));
        QCOMPARE(c.text(4), QStringLiteral("0.00"));
        QCOMPARE(c.text(5), QStringLiteral("yyyy-mm-dd"));
        QCOMPARE(c.text(6), QStringLiteral("-"));
        QCOMPARE(c.integer(7), 1);
        QCOMPARE(c.integer(8), 0);
        QCOMPARE(c.real(9), 1.5);
        QCOMPARE(c.text(10), QStringLiteral("F"));
        Query n(db, QStringLiteral("SELECT tablename, intno FROM nextno ORDER BY tablename"));
        QStringList counters;
        while (n.next())
            counters << n.text(0) + u'=' + n.text(1);
        QCOMPARE(counters,
                 (QStringList{"jfgzlist=2503000001", "jjgzlist=2503000001", "jsgzlist=2503000001"}));
        // The initial account accepts 813 as its password and refuses any other.
        QVERIFY(checkLogin(db, QStringLiteral("813"), QStringLiteral("813")));
        QVERIFY(!checkLogin(db, QStringLiteral("813"), QStringLiteral("814")));
        // dateconfig starts with no rows.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM dateconfig")).toInt(), 0);
    }

    void freshFileThroughProgramFolder() {
        if (gz::test::onServer())
            QSKIP("the data file is the embedded engine's (the server's is made by TempHome)");
        QTemporaryDir dir;
        ProgramFolder folder(dir.path());
        // On an empty folder openDataFile creates the file and both folders and reports created.
        auto r = openDataFile(folder);
        QVERIFY(r.created);
        QVERIFY(QFile::exists(folder.dataFile()));
        QVERIFY(QDir(folder.reportDir()).exists());
        QVERIFY(QDir(folder.backupDir()).exists());
        // The first handle is released before the same file is opened again.
        r.db.reset();
        auto again = openDataFile(folder);
        QVERIFY(!again.created);
        // The second open reports nothing created and leaves no file with a .new suffix beside the
        // data file.
        QVERIFY(!QFile::exists(folder.dataFile() + QStringLiteral(".new")));
    }

    void upgradeBringsOldFileUp() {
        QTemporaryDir dir;
        auto legacy = legacyFile(dir.filePath(QStringLiteral("shdb.mdb")));
        auto& db = legacy.db;
        // The legacy layout lacks exactly four columns, which checkSchema lists one by one.
        QVERIFY(!checkSchema(*db).ok());
        QCOMPARE(checkSchema(*db).missingColumns.size(), 4);
        QVERIFY(upgradeConfig(*db));
        // The upgrade sets flashbj to 1, the value a fresh file starts with.
        QCOMPARE(db->scalar(QStringLiteral("SELECT flashbj FROM config")).toInt(), 1);
        QVERIFY(upgradeEmployee(*db));
        QVERIFY(upgradePayroll(*db));
        QVERIFY(checkSchema(*db).ok());
        QCOMPARE(db->scalar(QStringLiteral("SELECT szbj FROM employee")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT dj FROM employee")).toDouble(), 0.0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT payoff FROM gzb")).toInt(), 0);
        // The rows that were there are kept.
        QCOMPARE(db->scalar(QStringLiteral("SELECT name FROM employee")).toString(), QStringLiteral("李四"));
        // A second start finds nothing to do.
        QCOMPARE(upgradeAll(*db), 0);
    }

    void halfUpgradedFileStillOpens() {
        // employee got szbj but not dj, gzb has payoff: the employee data set fails to open on dj.
        QTemporaryDir dir;
        auto legacy = legacyFile(dir.filePath(QStringLiteral("shdb.mdb")));
        auto& db = legacy.db;
        // The yes/no type as each engine spells it (see the schema).
        const QString yesNo = db->isServer() ? QStringLiteral("smallint") : QStringLiteral("boolean");
        db->execScript(QStringLiteral("ALTER TABLE employee ADD COLUMN szbj %1 NOT NULL DEFAULT 0;"
                                      "ALTER TABLE gzb ADD COLUMN payoff %1 NOT NULL DEFAULT 0;")
                           .arg(yesNo));
        // The result is ignored; only the final check matters, that upgradeAll completes the
        // partly upgraded file.
        upgradeAll(*db);
        QVERIFY(checkSchema(*db).ok());
    }

    void missingColumnBeyondUpgradeIsReported() {
        TempHome home;
        // The new units table has two columns only, so the check reports the others as
        // "table.column".
        home.db().execScript(QStringLiteral("ALTER TABLE units RENAME TO units_old;"
                                            "CREATE TABLE units (intno varchar(10), name varchar(20));"));
        const SchemaReport r = checkSchema(home.db());
        QVERIFY(!r.ok());
        QVERIFY(r.missingColumns.contains(QStringLiteral("units.intid")));
        QVERIFY(r.missingColumns.contains(QStringLiteral("units.id")));
    }

    // ensureIndexes returns how many indexes it changed; a fresh file needs none.
    void indexesKeptUpToDate() {
        TempHome home;
        Database& db = home.db();
        QCOMPARE(ensureIndexes(db), 0); // a fresh file has them all
        // Only names starting with ix or ux count as ours, and sorting makes the comparison ignore
        // order.
        auto indexes = [&] {
            QStringList out;
            for (const QString& name : db.indexNames())
                if (name.startsWith(QLatin1String("ix")) || name.startsWith(QLatin1String("ux"))) out << name;
            out.sort();
            return out;
        };
        const QStringList fresh = indexes();
        QVERIFY(fresh.contains(QStringLiteral("ix_jjgzdetail_mainintno")));
        QVERIFY(fresh.contains(QStringLiteral("ux_gzb_gh_nf_yf")));
        // A file of an older version: an index missing, one of ours no longer wanted, and one
        // that is not ours at all.
        db.execScript(QStringLiteral("DROP INDEX ix_jjgzdetail_mainintno;"
                                     "CREATE INDEX ixjjgzdetail_13 ON jjgzdetail(etdate);"
                                     "CREATE INDEX users_own ON jjgzdetail(remark);"));
        // Two changes: the missing index is created and ixjjgzdetail_13, which has our prefix but
        // is not wanted, is dropped; users_own is left alone.
        QCOMPARE(ensureIndexes(db), 2);
        QStringList after = indexes();
        QCOMPARE(after, fresh);
        QVERIFY(db.indexNames().contains(QStringLiteral("users_own")));
        // EXPLAIN QUERY PLAN is the embedded engine's statement, so the server run stops here.
        if (db.isServer()) return; // the plan below is the embedded engine's own statement
        // The searches use them.
        Query plan(
            db,
            QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3"),
            {QStringLiteral("0001"), QStringLiteral("2025"), QStringLiteral("3")});
        QVERIFY(plan.next());
        // Column 3 of the plan is its detail text, which names the index used.
        QVERIFY2(plan.text(3).contains(QStringLiteral("ux_gzb_gh_nf_yf")), qPrintable(plan.text(3)));
    }

    // Each header table refuses a second row with the same intno.
    void documentNumbersUnique() {
        TempHome home;
        Database& db = home.db();
        for (const char* t : {"jjgzlist", "jfgzlist", "jsgzlist"}) {
            const QString insert =
                QStringLiteral("INSERT INTO %1 (intno) VALUES ('2503000001')").arg(QLatin1String(t));
            db.exec(insert);
            QVERIFY_THROWS_EXCEPTION(Error, db.exec(insert));
        }
    }

    // The pair of employee and month is unique: same employee in another month or another employee
    // in the same month is accepted, and the repeated pair throws.
    void onePayrollRowPerEmployeeAndMonth() {
        TempHome home;
        Database& db = home.db();
        const QString insert = QStringLiteral("INSERT INTO gzb (gh, nf, yf) VALUES (:p1, '2025', :p2)");
        db.exec(insert, {QStringLiteral("0001"), QStringLiteral("3")});
        db.exec(insert, {QStringLiteral("0001"), QStringLiteral("4")});
        db.exec(insert, {QStringLiteral("0002"), QStringLiteral("3")});
        QVERIFY_THROWS_EXCEPTION(Error, db.exec(insert, {QStringLiteral("0001"), QStringLiteral("3")}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gzb")).toInt(), 3);
    }

    void fileWithSharedNumbersStillOpens() {
        TempHome home;
        {
            // As a file written before numbers were unique may be: two headers under one number.
            Database& db = home.db();
            db.execScript(QStringLiteral("DROP INDEX ux_jfgzlist_intno;"
                                         "INSERT INTO jfgzlist (intno) VALUES ('2503000001');"
                                         "INSERT INTO jfgzlist (intno) VALUES ('2503000001');"));
            // The database is closed inside the block, so its reference is not used afterwards.
            home.closeDb();
        }
        home.reopenDb();
        Database& db = home.db();
        // With duplicate numbers present the unique index cannot be built, so one plain index
        // takes its place, and a second call finds nothing to do.
        QCOMPARE(ensureIndexes(db), 1); // a plain index in place of the unique one
        QVERIFY(db.indexNames().contains(QStringLiteral("ix_jfgzlist_intno")));
        QCOMPARE(ensureIndexes(db), 0);
        // Once the documents are put right, the next open makes the number unique again.
        db.exec(QStringLiteral("DELETE FROM jfgzlist WHERE rowid = (SELECT max(rowid) FROM jfgzlist)"));
        // Once the duplicate row is gone, two changes: the plain index is dropped and the unique
        // one created.
        QCOMPARE(ensureIndexes(db), 2);
        QVERIFY(db.indexNames().contains(QStringLiteral("ux_jfgzlist_intno")));
    }

    void labels() {
        QCOMPARE(findTable(QStringLiteral("gzb"))->column(QStringLiteral("sfgz"))->label,
                 QStringLiteral("实发工资"));
        // Table names are found regardless of case.
        QCOMPARE(findTable(QStringLiteral("JJGZDETAIL"))->column(QStringLiteral("sl"))->label,
                 QStringLiteral("加工量"));
        QVERIFY(findTable(QStringLiteral("no_such_table")) == nullptr);
        QCOMPARE(internalNumberWidth(QStringLiteral("employee")), 6);
        QCOMPARE(internalNumberWidth(QStringLiteral("jsgzdetail")), 10);
        // 6 and 10 are the widths of the internal numbers; 0 means a table without one.
        QCOMPARE(internalNumberWidth(QStringLiteral("gzb")), 0);
    }

    // The report designer's field list labels a result's columns by the table most like it.
    void labelsOfAResult_data() {
        // columnLabels picks the table whose columns best match the whole list, so the same column
        // can get different labels; a column that table lacks gets an empty label.
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("payroll totals take the payroll's labels")
            << QStringList{"nf", "jge", "sfgz", "totalqty"} << QStringList{"年", "计件工资", "实发工资", ""};
        QTest::newRow("document lines keep their own")
            << QStringList{"nf", "jge", "prowork", "sl", "mainintno"}
            << QStringList{"年度", "加工额", "加工品名", "加工量", ""};
        QTest::newRow("company") << QStringList{"name", "addr", "tel1", "pic"}
                                 << QStringList{"公司中文名称", "公司中文地址", "电话1", "公司标志"};
        // id matches the period's table but carries no label there.
        QTest::newRow("period") << QStringList{"id", "ksdate", "jsdate"}
                                << QStringList{"", "日期从", "日期到"};
        QTest::newRow("unknown columns") << QStringList{"nosuch"} << QStringList{""};
    }
    void labelsOfAResult() {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, labels);
        QCOMPARE(columnLabels(columns), labels);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
