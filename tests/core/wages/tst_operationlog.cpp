// The operation log: every change to money and every maintenance step leaves exactly one entry,
// written in the transaction of the change (a change taken back leaves none), and the
// administrator's SQL console can read the log but not change it.

#include "WagesFixture.h"
#include "common/DataFiles.h"
#include "common/Rows.h"
#include "core/audit/OperationLog.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/io/TableFile.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/Compact.h"
#include "core/maintenance/Restore.h"
#include "core/maintenance/SqlConsole.h"
#include "core/maintenance/YearEnd.h"
#include "core/master/Employees.h"
#include "core/master/MasterImport.h"
#include "core/master/Products.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/PayrollEdit.h"
#include "core/payroll/TableOutput.h"
#include "core/session/Session.h"

#include <QDir>
#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

const DocumentKind& pieceRate() {
    return *documentKindByCode(QStringLiteral("jj"));
}

// Counts every oplog row with raw SQL, without the filters of oplog::page. This shows the log's
// true growth.
int entries(Database& db) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM oplog")).toInt();
}

// The newest entry.
oplog::Entry last(Database& db) {
    // With an empty filter, a start of 0 and a size of 1, the page holds only the newest entry. On
    // an empty log a default Entry is returned instead of reading past the end.
    const std::vector<oplog::Entry> p = oplog::page(db, {}, 0, 1);
    if (p.empty()) return {};
    return p.front();
}

// Runs `change` and checks that it wrote exactly one entry of `kind`; returns it.
template <class F> oplog::Entry oneEntry(Database& db, const QString& kind, F&& change) {
    const int before = entries(db);
    change();
    // When the log did not grow by exactly one, the test gets a warning and an empty Entry instead
    // of whatever entry happens to be newest.
    if (entries(db) != before + 1) {
        qWarning("expected one entry of %s, the log grew by %d", qPrintable(kind), entries(db) - before);
        return {};
    }
    return last(db);
}

} // namespace

class TestOperationLog : public QObject {
    Q_OBJECT
private slots:
    // init runs before each test function. It resets the operator to 813, because
    // loginsAndFailedLogins clears it and filtersAndPages changes it.
    void init() { oplog::setOperator(QStringLiteral("813"), QStringLiteral("管理员")); }

    void postingReversalCopyDiscard() {
        Factory f;
        Database& db = f.db();
        // The two lines give 10 × 2.5 + 4 × 1 = 29, which is the total that the posting and
        // reversal entries quote.
        const QString doc =
            f.document(pieceRate(), {{QStringLiteral("0007"), 10, 2.5}, {QStringLiteral("0008"), 4, 1}});
        oplog::Entry e = oneEntry(db, oplog::kind::posting(), [&] {
            expectDone(DocumentSession::open(db, pieceRate(), doc, kToday).post());
        });
        QCOMPARE(e.kind, oplog::kind::posting());
        QCOMPARE(e.what, QStringLiteral("计件工资单 %1 合计 29").arg(doc));
        QCOMPARE(e.before, QStringLiteral("未过帐"));
        QCOMPARE(e.after, QStringLiteral("已过帐"));
        QCOMPARE(e.operatorNumber, QStringLiteral("813"));
        QCOMPARE(e.operatorName, QStringLiteral("管理员"));
        // The entry records the name of the machine it was written on, which must not be empty,
        // and a time whose first ten characters are the ISO date.
        QCOMPARE(e.machine, oplog::machineName());
        QVERIFY(!e.machine.isEmpty());
        QCOMPARE(e.time.left(10), QDate::currentDate().toString(Qt::ISODate));

        // A reversal logs the same description as the posting, with the state going from posted to
        // reversed.
        e = oneEntry(db, oplog::kind::reversal(),
                     [&] { expectDone(DocumentSession::reverse(db, pieceRate(), doc)); });
        QCOMPARE(e.kind, oplog::kind::reversal());
        QCOMPARE(e.what, QStringLiteral("计件工资单 %1 合计 29").arg(doc));
        QCOMPARE(e.before + u'>' + e.after, QStringLiteral("已过帐>已冲数"));

        QString copy;
        // copyPosted returns the new document's number. The entry keeps the source number in
        // before and the copy's number in after.
        e = oneEntry(db, oplog::kind::copy(),
                     [&] { copy = DocumentSession::copyPosted(db, pieceRate(), doc, kToday).value(); });
        QCOMPARE(e.kind, oplog::kind::copy());
        QCOMPARE(e.before, doc);
        QCOMPARE(e.after, copy);

        // The unposted copy is discarded. Only the start of its description, the kind and the
        // copy's number, is checked.
        e = oneEntry(db, oplog::kind::discard(), [&] {
            DocumentSession s = DocumentSession::open(db, pieceRate(), copy, kToday);
            expectDone(s.discard());
        });
        QCOMPARE(e.kind, oplog::kind::discard());
        QVERIFY(e.what.startsWith(QStringLiteral("计件工资单 %1").arg(copy)));
        QCOMPARE(e.after, QStringLiteral("已作废"));
    }

    void refusedPostingWritesNothing() {
        Factory f;
        Database& db = f.db();
        const QString doc = f.document(pieceRate(), {{QStringLiteral("0007"), 10, 2.5}});
        // The employee leaves the file before the posting: refused by the line check.
        db.exec(QStringLiteral("DELETE FROM employee WHERE id = '0007'"));
        const int before = entries(db);
        // A posting refused by the line check writes no entry, so the log grows only when a
        // posting succeeds.
        QVERIFY(!DocumentSession::open(db, pieceRate(), doc, kToday).post());
        QCOMPARE(entries(db), before);
        // Posted twice: the second is refused and logs nothing.
        const QString other = f.document(pieceRate(), {{QStringLiteral("0008"), 1, 1}});
        expectDone(DocumentSession::open(db, pieceRate(), other, kToday).post());
        const int posted = entries(db);
        // A second posting of a document that is already posted is refused, and the count stays at
        // its value after the first posting.
        QVERIFY(!DocumentSession::open(db, pieceRate(), other, kToday).post());
        QCOMPARE(entries(db), posted);
    }

    void entryGoesWithItsTransaction() {
        Factory f;
        Database& db = f.db();
        const QString doc = f.document(pieceRate(), {{QStringLiteral("0007"), 10, 2.5}});
        const int before = entries(db);
        {
            // The posting runs inside a transaction that is then taken back: its entry goes too.
            Transaction outer(db);
            expectDone(DocumentSession::open(db, pieceRate(), doc, kToday).post());
            QCOMPARE(entries(db), before + 1);
        }
        QCOMPARE(entries(db), before);
        // The gzb figure jge is still 0, so the posting's payroll effect was taken back along with
        // the entry.
        QCOMPARE(f.gzb(QStringLiteral("jge")), 0.0);
    }

    void payrollEditAndTypedCell() {
        Factory f;
        Database& db = f.db();
        // The row goes in with base 100 and bonus 20, and its gross and net pay are not yet
        // computed. This is why the entry's before values show 0 for both.
        addPayrollRow(db, QStringLiteral("0007"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                      values({{"xm", "张三"}, {"basegz", 100}, {"allbonus", 20}}));
        payroll::EditForm form;
        form.load(db, {QStringLiteral("0007"), QStringLiteral("2025"), QStringLiteral("3")});
        expectDone(form.typeBox(QStringLiteral("allbonus"), QStringLiteral("50")));
        // With the bonus set to 50, gross and net become 100 + 50 = 150. The entry names only the
        // changed fields, with their before and after values.
        oplog::Entry e = oneEntry(db, oplog::kind::payrollEdit(), [&] { expectDone(form.save(db)); });
        QCOMPARE(e.kind, oplog::kind::payrollEdit());
        QCOMPARE(e.what, QStringLiteral("0007 张三 2025年3月 全勤奖、应发工资、实发工资"));
        QCOMPARE(e.before, QStringLiteral("全勤奖=20; 应发工资=0; 实发工资=0"));
        QCOMPARE(e.after, QStringLiteral("全勤奖=50; 应发工资=150; 实发工资=150"));

        // Saved again unchanged: nothing changed, nothing logged.
        const int n = entries(db);
        // A save in which no value differs writes no entry.
        expectDone(form.save(db));
        QCOMPARE(entries(db), n);

        // A typed cell of the payroll grid.
        payroll::Filter filter{QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), QString(),
                               payroll::Mode::All};
        Dataset list;
        // The March list in Mode::All holds the single row, so row 0 below is employee 0007.
        payroll::openList(db, filter, list);
        QCOMPARE(list.rowCount(), 1);
        // Typing 7.5 into the water cell lowers net pay from 150 to 142.5. The entry lists the
        // typed field and the recomputed net pay.
        e = oneEntry(db, oplog::kind::payrollEdit(), [&] {
            QVERIFY(payroll::saveTypedCell(db, list, 0, QStringLiteral("water"), QStringLiteral("7.5"),
                                           QString()));
        });
        QCOMPARE(e.what, QStringLiteral("0007 张三 2025年3月 水费、实发工资"));
        QCOMPARE(e.before, QStringLiteral("水费=0; 实发工资=150"));
        QCOMPARE(e.after, QStringLiteral("水费=7.5; 实发工资=142.5"));
    }

    void paidMarksAndClearing() {
        Factory f;
        Database& db = f.db();
        // Two March rows with net pay of 100 and 60, so the paid mark touches 2 rows and clearing
        // 0008 touches 1.
        addPayrollRow(db, QStringLiteral("0007"), QStringLiteral("2025-03-10"), QStringLiteral("一车间"),
                      values({{"sfgz", 100}}));
        addPayrollRow(db, QStringLiteral("0008"), QStringLiteral("2025-03-11"), QStringLiteral("一车间"),
                      values({{"sfgz", 60}}));
        const payroll::Filter march{QDate(2025, 3, 1), QDate(2025, 3, 31), QString(), QString(),
                                    payroll::Mode::All};
        // markPaid returns the number of rows it changed. One entry covers the whole period and
        // states that count.
        oplog::Entry e = oneEntry(db, oplog::kind::paidMark(),
                                  [&] { QCOMPARE(payroll::markPaid(db, march, true).value(), 2); });
        QCOMPARE(e.kind, oplog::kind::paidMark());
        QCOMPARE(e.what, QStringLiteral("2025-03-01 至 2025-03-31 2 行"));
        QCOMPARE(e.before + u'>' + e.after, QStringLiteral("未发>已发"));
        e = oneEntry(db, oplog::kind::paidUnmark(),
                     [&] { QCOMPARE(payroll::markPaid(db, march, false).value(), 2); });
        QCOMPARE(e.kind, oplog::kind::paidUnmark());
        QCOMPARE(e.before + u'>' + e.after, QStringLiteral("已发>未发"));
        // The filter is narrowed to employee 0008. The clear entry gives the net pay total of the
        // rows removed, which is 60.
        payroll::Filter one = march;
        one.employee = QStringLiteral("0008");
        e = oneEntry(db, oplog::kind::payrollClear(),
                     [&] { QCOMPARE(payroll::clearPeriod(db, one).value(), 1); });
        QCOMPARE(e.kind, oplog::kind::payrollClear());
        QCOMPARE(e.what, QStringLiteral("2025-03-01 至 2025-03-31 工号 0008 1 行"));
        QCOMPARE(e.before, QStringLiteral("实发工资合计 60"));
    }

    void priceChangeOfAnItem() {
        Factory f;
        Database& db = f.db();
        // This confirmation accepts every question, so no prompt stops the save.
        const Confirm yes = [](const QString&) { return true; };
        // Edits the existing product with this key. Its price of 2.5 appears as the entry's before
        // value.
        EditorState edit{EditMode::Edit, QStringLiteral("0000000001")};
        oplog::Entry e = oneEntry(db, oplog::kind::priceChange(), [&] {
            QVERIFY(saveProduct(db, edit,
                                {QStringLiteral("A1"), QStringLiteral("毛绒熊"), QStringLiteral("3.1"),
                                 QStringLiteral("0"), QString()},
                                yes));
        });
        QCOMPARE(e.kind, oplog::kind::priceChange());
        QCOMPARE(e.what, QStringLiteral("工序 A1 毛绒熊 加工价"));
        QCOMPARE(e.before, QStringLiteral("2.5"));
        QCOMPARE(e.after, QStringLiteral("3.1"));
        // Another box changed, the price not: no price entry.
        const int n = entries(db);
        // The same price with only the remark changed writes no price entry.
        QVERIFY(saveProduct(db, edit,
                            {QStringLiteral("A1"), QStringLiteral("毛绒熊"), QStringLiteral("3.1"),
                             QStringLiteral("0"), QStringLiteral("新备注")},
                            yes));
        QCOMPARE(entries(db), n);
    }

    void employeeCreatedAndDeleted() {
        Factory f;
        Database& db = f.db();
        const Confirm yes = [](const QString&) { return true; };
        // Starts from the default boxes for a new employee and fills in the ones the save needs.
        EmployeeBoxes b = newEmployeeBoxes(db, kToday);
        b.id = QStringLiteral("0099");
        b.name = QStringLiteral("赵六");
        b.birthDate = QStringLiteral("1990-05-01");
        b.entryDate = QStringLiteral("2020-01-02");
        b.fixedWage = QStringLiteral("1200");
        b.department = QStringLiteral("包装部");
        QString intno;
        oplog::Entry e = oneEntry(db, oplog::kind::employeeNew(), [&] {
            // An empty first argument means a new employee. The returned intno is the key that
            // deleteEmployee needs later.
            Outcome<QString> saved = saveEmployee(db, {}, b, yes, kToday);
            QVERIFY2(saved, qPrintable(test::said(saved)));
            intno = saved.value();
        });
        QCOMPARE(e.kind, oplog::kind::employeeNew());
        QCOMPARE(e.what, QStringLiteral("员工 0099 赵六"));
        QCOMPARE(e.after, QStringLiteral("固定工资 1200"));
        // The deletion entry repeats the fixed wage in before, just as the creation entry had it
        // in after.
        e = oneEntry(db, oplog::kind::employeeDelete(), [&] { expectDone(deleteEmployee(db, intno, yes)); });
        QCOMPARE(e.kind, oplog::kind::employeeDelete());
        QCOMPARE(e.what, QStringLiteral("员工 0099 赵六"));
        QCOMPARE(e.before, QStringLiteral("固定工资 1200"));
    }

    void importedEmployeesEachLogged() {
        Factory f;
        Database& db = f.db();
        // An in-memory table file: header names the columns, rows holds the values, and lines
        // holds each row's source line number.
        TableFile file;
        file.header = QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("szbm"),
                                  QStringLiteral("basegz")};
        file.rows = {
            {QStringLiteral("0201"), QStringLiteral("甲"), QStringLiteral("包装部"), QStringLiteral("800")},
            {QStringLiteral("0202"), QStringLiteral("乙"), QStringLiteral("包装部"), QString()}};
        file.lines = {2, 3};
        const int before = entries(db);
        // Two rows are imported and each writes its own entry. The last entry is for 0202, whose
        // empty basegz is logged as 0 with the import marker.
        QCOMPARE(importTable(db, QStringLiteral("employee"), file, kToday).value(), 2);
        QCOMPARE(entries(db), before + 2);
        QCOMPARE(last(db).what, QStringLiteral("员工 0202 乙"));
        QCOMPARE(last(db).after, QStringLiteral("固定工资 0 (导入)"));
        // A refused import takes its entries back with its rows.
        file.rows.push_back(
            {QStringLiteral("0203"), QStringLiteral("丙"), QStringLiteral("无此部门"), QString()});
        file.rows[0][0] = QStringLiteral("0204");
        file.rows[1][0] = QStringLiteral("0205");
        file.lines.push_back(4);
        // The refused import takes back every row and entry it wrote, so the count stays at the
        // earlier before + 2.
        QVERIFY(!importTable(db, QStringLiteral("employee"), file, kToday));
        QCOMPARE(entries(db), before + 2);
    }

    void loginsAndFailedLogins() {
        Factory f;
        Database& db = f.db();
        // The operator is cleared, so the entries must take the operator number from the login
        // attempt itself.
        oplog::setOperator(QString(), QString());
        oplog::Entry e = oneEntry(db, oplog::kind::failedLogin(), [&] {
            QVERIFY(!logIn(db, QStringLiteral("813"), QStringLiteral("wrong")));
        });
        QCOMPARE(e.kind, oplog::kind::failedLogin());
        QCOMPARE(e.operatorNumber, QStringLiteral("813"));
        // A successful login makes 813 the current operator. The entry's name comes from the login
        // and not from the name set in init.
        e = oneEntry(db, oplog::kind::login(),
                     [&] { QVERIFY(logIn(db, QStringLiteral("813"), QStringLiteral("813"))); });
        QCOMPARE(e.kind, oplog::kind::login());
        QCOMPARE(e.operatorNumber, QStringLiteral("813"));
        QCOMPARE(oplog::operatorNumber(), QStringLiteral("813"));
        QCOMPARE(e.operatorName, QStringLiteral("系统管理员"));
        // The bare check (a file being repaired or restored) writes nothing.
        const int n = entries(db);
        // checkLogin only tests the password and writes no entry, whichever way it answers.
        QVERIFY(!checkLogin(db, QStringLiteral("813"), QStringLiteral("wrong")));
        QVERIFY(checkLogin(db, QStringLiteral("813"), QStringLiteral("813")));
        QCOMPARE(entries(db), n);
    }

    void consoleCannotChangeTheLog_data() {
        QTest::addColumn<QString>("sql");
        // Ways of changing the log through the console: a schema-qualified name in upper case, an
        // update, an insert, a drop, a rename, and a delete through a subquery.
        QTest::newRow("delete") << "delete from oplog";
        QTest::newRow("delete, schema named") << "DELETE FROM main.OPLOG where id > 0";
        QTest::newRow("update") << "update oplog set newvalue = 'x'";
        QTest::newRow("insert") << "insert into oplog (kind, what) values ('过帐', 'forged')";
        QTest::newRow("drop") << "drop table oplog";
        QTest::newRow("rename") << "alter table oplog rename to oplog_old";
        QTest::newRow("delete through a subquery") << "delete from oplog where id in (select id from oplog)";
    }
    void consoleCannotChangeTheLog() {
        QFETCH(QString, sql);
        // The "main." schema prefix belongs to the embedded engine, so these rows are skipped on
        // the server.
        if (onServer() && sql.contains(QLatin1String("main."))) QSKIP("the embedded engine's schema name");
        Factory f;
        Database& db = f.db();
        oplog::write(db, oplog::kind::login(), QStringLiteral("登录"));
        const QStringList before = dumpAll(db);
        Outcome<int> r = Outcome<int>(0);
        // Any Error thrown fails the test with its message. The refusal must come back as an
        // Outcome and not as an exception.
        try {
            r = runConsoleStatement(db, sql);
        } catch (const Error& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(test::said(r), msg::logReadOnly());
        // A dump of all data taken before and after shows that the refused statement changed
        // nothing.
        QCOMPARE(dumpAll(db), before);
        // The console still reads the log and changes other tables.
        Dataset ds;
        // Reading the log through the console is allowed and returns every entry.
        expectDone(openConsoleQuery(ds, db, QStringLiteral("select * from oplog")));
        QCOMPARE(ds.rowCount(), entries(db));
        // Statements on other tables still run. The update reports the 2 prowork rows it changed.
        QCOMPARE(runConsoleStatement(db, QStringLiteral("update prowork set remark = 'x'")).value(), 2);
    }

    void consoleOnTheServer_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("query");
        // Server-only ways in: truncate, a data-changing WITH run through the query path (query is
        // true), a rule on the log, and an added column.
        QTest::newRow("truncate") << "truncate oplog" << false;
        QTest::newRow("a query that deletes")
            << "with d as (delete from oplog returning *) select * from d" << true;
        QTest::newRow("a trigger on the log")
            << "create rule keep as on insert to oplog do instead nothing" << false;
        QTest::newRow("a column added") << "alter table oplog add column x integer" << false;
    }
    void consoleOnTheServer() {
        QFETCH(QString, sql);
        QFETCH(bool, query);
        if (!onServer()) QSKIP("statements of the server engine");
        Factory f;
        Database& db = f.db();
        oplog::write(db, oplog::kind::login(), QStringLiteral("登录"));
        const QStringList before = dumpAll(db);
        // The column list is kept as well, so an added column is caught even if the row dump looks
        // the same.
        const QStringList columns = db.columnNames(oplog::table());
        Dataset ds;
        // Rows flagged as queries go through openConsoleQuery, the others through
        // runConsoleStatement. Both paths must give the read-only message.
        QCOMPARE(query ? test::said(openConsoleQuery(ds, db, sql)) : test::said(runConsoleStatement(db, sql)),
                 msg::logReadOnly());
        QCOMPARE(dumpAll(db), before);
        QCOMPARE(db.columnNames(oplog::table()), columns);
    }

    void consoleMergeIntoTheLogRefused() {
        Factory f;
        // Merging rows from apperror into oplog is refused with the same read-only message.
        QCOMPARE(test::said(mergeTables(f.db(), QStringLiteral("apperror"), QStringLiteral("oplog"))),
                 msg::logReadOnly());
    }

    void yearEndKeepsTheLogInitialisationAsks() {
        Factory f;
        Database& db = f.db();
        const QString doc = f.document(pieceRate(), {{QStringLiteral("0007"), 10, 2.5}});
        expectDone(DocumentSession::open(db, pieceRate(), doc, kToday).post());
        // The entries that exist before year-end survive it, and year-end adds one entry of its
        // own.
        const int kept = entries(db);
        oplog::Entry e = oneEntry(db, oplog::kind::yearEnd(),
                                  [&] { QVERIFY(yearend::yearEnd(db, f.home.folder(), kToday)); });
        QCOMPARE(e.kind, oplog::kind::yearEnd());
        QCOMPARE(entries(db), kept + 1);

        // With true, initialisation keeps the log and adds one entry. With false it empties the
        // log, leaving only its own entry, so the count is 1.
        e = oneEntry(db, oplog::kind::initialise(), [&] { QVERIFY(yearend::initialise(db, kToday, true)); });
        QCOMPARE(e.kind, oplog::kind::initialise());
        QCOMPARE(entries(db), kept + 2);
        QVERIFY(yearend::initialise(db, kToday, false));
        QCOMPARE(entries(db), 1); // emptied, and the initialisation says so
        QCOMPARE(last(db).kind, oplog::kind::initialise());
    }

    void compactionLogged() {
        Factory f;
        Database& db = f.db();
        // An employee row with an empty intno goes in directly. The compaction removes 1 row, and
        // the entry records that count in after.
        db.exec(QStringLiteral("INSERT INTO employee (intno, id, name) VALUES ('', '0100', '空号')"));
        oplog::Entry e =
            oneEntry(db, oplog::kind::compaction(), [&] { QCOMPARE(removeRowsWithoutNumber(db), 1); });
        QCOMPARE(e.kind, oplog::kind::compaction());
        QCOMPARE(e.after, QStringLiteral("1"));
    }

    void restoreLoggedInTheRestoredData() {
        Factory f;
        Database& db = f.db();
        QTemporaryDir backup;
        // The data folder is backed up, the database is closed for the restore, and then it is
        // reopened. The restore entry must be the newest one in the restored data and give the
        // backup path in native separators.
        backupToFolder(f.home.folder(), backup.path());
        f.home.closeDb();
        QVERIFY(restoreFromFolder(f.home.folder(), backup.path(), QDateTime(kToday, QTime(11, 0))));
        f.home.reopenDb();
        Database& again = f.home.db();
        const oplog::Entry e = last(again);
        QCOMPARE(e.kind, oplog::kind::restore());
        QVERIFY2(e.after.contains(QDir::toNativeSeparators(backup.path())), qPrintable(e.after));
        // db refers to the database from before the close. The restored data is read only through
        // again.
        Q_UNUSED(db);
    }

    void filtersAndPages() {
        Factory f;
        Database& db = f.db();
        // Makes 25 entries. Odd i gives operator 101 (12 entries), i divisible by 3 gives a
        // reversal (0, 3, … 24, which is 9 entries), and the rest are postings. Descriptions run
        // from "单据 000" to "单据 024", and after is always "100%".
        for (int i = 0; i < 25; ++i) {
            oplog::setOperator(i % 2 ? QStringLiteral("101") : QStringLiteral("813"), QStringLiteral("某人"));
            oplog::write(db, i % 3 ? oplog::kind::posting() : oplog::kind::reversal(),
                         QStringLiteral("单据 %1").arg(i, 3, 10, QLatin1Char('0')), QString(),
                         QStringLiteral("100%"));
        }
        // Pages follow each other without a gap or an overlap, newest first.
        std::vector<oplog::Entry> first = oplog::page(db, {}, 0, 10);
        // The second page starts after the id of the first page's last entry. The first page holds
        // 024 down to 015, so the second page starts at 014.
        std::vector<oplog::Entry> second = oplog::page(db, {}, first.back().id, 10);
        QCOMPARE(int(first.size()), 10);
        QCOMPARE(first.front().what, QStringLiteral("单据 024"));
        QCOMPARE(second.front().what, QStringLiteral("单据 014"));
        oplog::Filter byOperator;
        byOperator.operatorNo = QStringLiteral("101");
        QCOMPARE(int(oplog::page(db, byOperator, 0, 100).size()), 12);
        oplog::Filter byKind;
        byKind.kind = oplog::kind::reversal();
        QCOMPARE(int(oplog::page(db, byKind, 0, 100).size()), 9);
        oplog::Filter search;
        // The search matches within the description: "据 01" fits 010 to 019, which is 10 entries.
        search.search = QStringLiteral("据 01");
        QCOMPARE(int(oplog::page(db, search, 0, 100).size()), 10);
        // The typed text is taken as it stands: "%" is no wildcard.
        search.search = QStringLiteral("0%");
        // "0%" is taken literally, and every after value "100%" contains it, so all 25 match.
        // "1%0" appears nowhere as literal text, so nothing matches.
        QCOMPARE(int(oplog::page(db, search, 0, 100).size()), 25);
        search.search = QStringLiteral("1%0");
        QCOMPARE(int(oplog::page(db, search, 0, 100).size()), 0);
        oplog::Filter tomorrow;
        // A range starting tomorrow finds nothing. A range that starts and ends today holds all 25
        // entries.
        tomorrow.from = QDate::currentDate().addDays(1);
        QCOMPARE(int(oplog::page(db, tomorrow, 0, 100).size()), 0);
        oplog::Filter today;
        today.from = today.to = QDate::currentDate();
        QCOMPARE(int(oplog::page(db, today, 0, 100).size()), 25);
    }
};

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
