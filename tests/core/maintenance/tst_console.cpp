// The administrator's maintenance window's rules: its access, the SQL text, merge, padding of
// internal numbers and the package button.

#include "common/Outcomes.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Numbering.h"
#include "core/maintenance/SqlConsole.h"
#include "core/session/Session.h"

#include <QTest>

using namespace gz;

namespace {

// The table name is spliced into the SQL text because a table name cannot be a bound parameter, so
// only the fixed names written in this file are passed here.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

} // namespace

// Each slot builds its own test::TempHome, so no test sees rows that another one inserted.
class TestConsole : public QObject {
    Q_OBJECT
private slots:
    // The rows fix the order of the checks. The code is trimmed of surrounding blanks and then
    // compared case by case, and the operator's right is checked only after a right code. So
    // operator 101 with a wrong code hears about the code, not the right. A cancelled prompt
    // arrives as an empty code and counts as a wrong one.
    void access_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("said");
        QTest::newRow("administrator, code") << "qwpkrt507264"
                                             << "813" << test::kDone;
        QTest::newRow("code with blanks around it") << "  qwpkrt507264   "
                                                    << "813" << test::kDone;
        QTest::newRow("wrong code") << "qwpkrt50726"
                                    << "813" << msg::consoleWrongCode();
        QTest::newRow("cancelled prompt") << ""
                                          << "813" << msg::consoleWrongCode();
        QTest::newRow("code in another case") << "QWPKRT507264"
                                              << "813" << msg::consoleWrongCode();
        QTest::newRow("right code, not the administrator") << "qwpkrt507264"
                                                           << "101" << msg::noRight();
        QTest::newRow("wrong code, not the administrator: the code is asked first")
            << "x"
            << "101" << msg::consoleWrongCode();
    }
    // test::said turns the Outcome into the text compared here; rows that grant access expect
    // test::kDone.
    void access() {
        QFETCH(QString, code);
        QFETCH(QString, op);
        QFETCH(QString, said);
        QCOMPARE(test::said(checkConsoleAccess(code, op)), said);
    }

    // Only lines that are blank after trimming are dropped, and kept lines keep their own
    // indentation and trailing blanks. For example, "\n  select *\n   \n\tfrom units  \n\n"
    // becomes "  select *" and "\tfrom units  " joined by one "\n". CRLF line ends come out as
    // "\n".
    void statementFromLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("statement");
        QTest::newRow("one line") << "select * from units"
                                  << "select * from units";
        QTest::newRow("blank lines left out, others as they stand") << "\n  select *\n   \n\tfrom units  \n\n"
                                                                    << "  select *\n\tfrom units  ";
        QTest::newRow("windows line ends") << "delete from units\r\n\r\nwhere id = '1'\r\n"
                                           << "delete from units\nwhere id = '1'";
        QTest::newRow("nothing") << " \n \t\n"
                                 << "";
    }
    void statementFromLines() {
        QFETCH(QString, text);
        QFETCH(QString, statement);
        QCOMPARE(consoleStatement(text), statement);
    }

    void statementRunsAndCounts() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(
            QStringLiteral("INSERT INTO units (intno, name) VALUES ('1', '个'), ('2', '双'), ('3', '打')"));
        // The blank line and the closing semicolon inside the text are accepted. The value is the
        // count of affected rows: two of the three units are not named 个, so 2.
        Outcome<int> r = runConsoleStatement(db, QStringLiteral("delete from units\n\nwhere name <> '个';"));
        QCOMPARE(r.value(), 2);
        QCOMPARE(count(db, QStringLiteral("units")), 1);
        // A text with nothing but blanks is reported through the Outcome, not thrown.
        QCOMPARE(test::said(runConsoleStatement(db, QStringLiteral("  \n "))), msg::noStatement());
    }

    void severalStatementsAreAnErrorAndRunNone() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral("INSERT INTO units (intno, name) VALUES ('1', '个')"));
        // The whole text is rejected before either delete takes effect, which the unchanged count
        // of 1 then shows.
        QVERIFY_THROWS_EXCEPTION(
            Error, runConsoleStatement(db, QStringLiteral("delete from units; delete from employee")));
        QCOMPARE(count(db, QStringLiteral("units")), 1);
        // A semicolon in a text or a comment is not a second statement.
        QCOMPARE(runConsoleStatement(db, QStringLiteral("update units set name = 'a;b' -- x; y\n;")).value(),
                 1);
        // The value 1 above is the single unit row updated, and the text read back keeps its
        // semicolon.
        QCOMPARE(db.scalar(QStringLiteral("SELECT name FROM units")).toString(), QStringLiteral("a;b"));
    }

    // A statement that would leave a file the program no longer opens as its own (a view, a
    // changed or missing table; a trigger is more than one statement already) is refused and
    // taken back; other schema changes run.
    void schemaChangesKeepTheFileOurs_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("refusal"); // empty: it runs
        // The statement begins with blanks, so the refusal must still be found when the text is
        // not trimmed at its start.
        QTest::newRow("view") << "  CREATE VIEW v AS SELECT 1" << QStringLiteral("含有未知的视图 v");
        QTest::newRow("column added")
            << "alter table gzb add column x double" << QStringLiteral("数据表 gzb 的结构与本系统的不同");
        QTest::newRow("table dropped") << "drop table configo" << QStringLiteral("缺少数据表 configo");
        // An index is a schema change that must still run, so the check is not a refusal of every
        // schema statement.
        QTest::newRow("an index of ours") << "CREATE INDEX ix_employee_tel ON employee(tel)" << QString();
    }
    void schemaChangesKeepTheFileOurs() {
        QFETCH(QString, statement);
        QFETCH(QString, refusal);
        // The schema snapshot below reads sqlite_master, which only the embedded engine has.
        if (test::onServer()) QSKIP("the embedded engine's data file");
        test::TempHome home;
        Database& db = home.db();
        // The snapshot holds the type, name and SQL of every schema object, ordered by name. Equal
        // snapshots before and after therefore show that a refused statement was taken back in
        // full.
        auto schema = [&db] {
            QStringList rows;
            Query q(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
            while (q.next())
                rows << q.text(0) + u' ' + q.text(1) + u' ' + q.text(2);
            return rows;
        };
        const QStringList before = schema();
        const Outcome<int> r = runConsoleStatement(db, statement);
        if (refusal.isEmpty()) {
            QCOMPARE(test::said(r), test::kDone);
            return;
        }
        // A refusal comes back as an Outcome, not an exception; QVERIFY2 prints its text when the
        // expected fragment is missing.
        QVERIFY2(r.isRefused() && r.message().contains(refusal), qPrintable(test::said(r)));
        // Every refusal shares this opening sentence, followed by the specific reason from the
        // data row.
        QVERIFY(r.message().startsWith(QStringLiteral("这条语句会使数据文件不再是本系统的数据文件")));
        QCOMPARE(schema(), before);
        // Taking the statement back must also end its transaction; none may be left open on the
        // connection.
        QVERIFY(!db.inTransaction());
    }

    // Statements the engine itself rejects, an unknown table or a misspelt keyword, surface as
    // Error exceptions rather than refused Outcomes.
    void errorIsRaisedAndChangesNothing() {
        test::TempHome home;
        QVERIFY_THROWS_EXCEPTION(Error,
                                 runConsoleStatement(home.db(), QStringLiteral("delete from nosuchtable")));
        QVERIFY_THROWS_EXCEPTION(Error, runConsoleStatement(home.db(), QStringLiteral("selec 1")));
    }

    // A document number is drawn before and after the console update, to show that the console's
    // statement leaves numbering working.
    void colonsRunAsWrittenAndNumberingGoesOn() {
        test::TempHome home;
        Database& db = home.db();
        const QString first = drawDocumentNumber(db, QStringLiteral("jjgzlist"));
        // The ":p1" inside the quoted text must not be taken for a bound parameter; the remark is
        // stored exactly as written.
        QCOMPARE(runConsoleStatement(db, QStringLiteral("update config set remark = 'a :p1 b'")).value(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT remark FROM config")).toString(),
                 QStringLiteral("a :p1 b"));
        const QString second = drawDocumentNumber(db, QStringLiteral("jjgzlist"));
        QVERIFY(!second.isEmpty());
        // The second number drawn sorts after the first as a string.
        QVERIFY(second > first);
    }

    // openConsoleQuery loads its result into the given Dataset.
    void queryFillsDataset() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral("INSERT INTO units (intno, name) VALUES ('1', '个'), ('2', '双')"));
        Dataset ds;
        QCOMPARE(
            test::said(openConsoleQuery(ds, db, QStringLiteral("select name\nfrom units\norder by intno"))),
            test::kDone);
        QCOMPARE(ds.rowCount(), 2);
        // ds.text takes a zero-based row and column, so (1, 0) is the second name in intno order,
        // 双.
        QCOMPARE(ds.text(1, 0), QStringLiteral("双"));
        // An unknown column makes the query throw rather than leave the Dataset with a result.
        QVERIFY_THROWS_EXCEPTION(Error,
                                 openConsoleQuery(ds, db, QStringLiteral("select nothing from units")));
    }

    // mergeTables takes the source first and the target second. The target's own row "old" is
    // deleted and the three source rows are appended, so the value is 3, and the source keeps its
    // rows. The same table on both sides is refused. An empty or unknown source reports
    // msg::chooseTables, and the last count shows that these refused calls left provider as it
    // was.
    void mergeEmptiesTargetAndAppendsSource() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(
            QStringLiteral("INSERT INTO cproduct (intno, name) VALUES ('1', 'a'), ('2', 'b'), ('3', 'c')"));
        db.exec(QStringLiteral("INSERT INTO provider (intno, name) VALUES ('9', 'old')"));
        QCOMPARE(mergeTables(db, QStringLiteral("cproduct"), QStringLiteral("provider")).value(), 3);
        QCOMPARE(count(db, QStringLiteral("provider")), 3);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM provider WHERE name = 'old'")).toInt(), 0);
        QCOMPARE(count(db, QStringLiteral("cproduct")), 3);
        QCOMPARE(mergeTables(db, QStringLiteral("cproduct"), QStringLiteral("cproduct")).isRefused(), true);
        QCOMPARE(test::said(mergeTables(db, QString(), QStringLiteral("provider"))), msg::chooseTables());
        QCOMPARE(test::said(mergeTables(db, QStringLiteral("nosuch"), QStringLiteral("provider"))),
                 msg::chooseTables());
        QCOMPARE(count(db, QStringLiteral("provider")), 3);
    }

    // Numbers are trimmed and left-padded with zeros to ten digits, and NULL becomes "0000000000".
    // " 12 " gives "0000000012" and "7" gives "0000000007", while "0000000003" already fits. Three
    // of the four rows change, so the value is 3.
    void padInternalNumbers() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral("INSERT INTO cproduct (intno, name) VALUES (' 12 ', 'a'), ('7', 'b'), "
                               "('0000000003', 'c'), (NULL, 'd')"));
        QCOMPARE(gz::padInternalNumbers(db, QStringLiteral("cproduct")).value(), 3);
        // Ordering by name, a to d, lines the rows up with the order in which they were inserted.
        Query q(db, QStringLiteral("SELECT intno FROM cproduct ORDER BY name"));
        QStringList got;
        while (q.next())
            got << q.text(0);
        QCOMPARE(got, (QStringList{QStringLiteral("0000000012"), QStringLiteral("0000000007"),
                                   QStringLiteral("0000000003"), QStringLiteral("0000000000")}));
        // gzbtotal is refused here.
        QCOMPARE(gz::padInternalNumbers(db, QStringLiteral("gzbtotal")).isRefused(), true);
    }

    // Only package and units are emptied; the cproduct row shows that other tables are left alone.
    void packageEmptiesPackagesAndUnits() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(QStringLiteral("INSERT INTO package (intno, name) VALUES ('1', 'box')"));
        db.exec(QStringLiteral("INSERT INTO units (intno, name) VALUES ('1', '个')"));
        db.exec(QStringLiteral("INSERT INTO cproduct (intno, name) VALUES ('1', 'kept')"));
        clearPackagesAndUnits(db);
        QCOMPARE(count(db, QStringLiteral("package")), 0);
        QCOMPARE(count(db, QStringLiteral("units")), 0);
        QCOMPARE(count(db, QStringLiteral("cproduct")), 1);
    }
};

// This runs the tests without a GUI application object. The .moc include supplies the meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestConsole)
#include "tst_console.moc"
