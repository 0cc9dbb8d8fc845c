// gzgl export: tables, the payroll list and summaries, as CSV and as XLSX with numbers as numbers.

#include "cli/CliRunner.h"
#include "common/March.h"
#include "common/Rows.h"
#include "common/TempHome.h"

#include <QProcess>
#include <QXmlStreamReader>
#include <QtTest>

using namespace gz;
using gz::test::runGzgl;

namespace {

// Runs the external unzip tool with -p, which writes the entry's bytes to standard output, and
// keeps only that output. A run that does not finish within 60 seconds yields an empty array. An
// empty array gives readSheet no cells, which payrollAsXlsx reports through its isEmpty check.
QByteArray unzipEntry(const QString& file, const QString& entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    if (!p.waitForFinished(60000)) return {};
    return p.readAllStandardOutput();
}

// One worksheet cell as read back: its reference such as F2, the raw t attribute, and its value
// with any shared-string index already replaced by the string. The tests treat an empty or "n"
// type as a number.
struct Cell {
    QString ref;
    QString type; // "" or "n" number, "s" shared string, "inlineStr" string in the cell, …
    // Only the shared and inline string kinds count as text; an empty type, the number case, does
    // not.
    bool isText() const { return type == QLatin1String("s") || type == QLatin1String("inlineStr"); }
    QString value;
};

// The cells of the first worksheet, shared strings resolved (a sheet written row by row keeps its
// strings in the cells).
QMap<QString, Cell> readSheet(const QString& file) {
    // The shared strings in file order, so a cell with t="s" and value 3 resolves to shared[3].
    QStringList shared;
    {
        QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        // One si can hold several t elements, one per rich-text run; they are appended to current
        // and the whole string is stored when the si closes, keeping exactly one list entry per
        // si.
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                inSi = false;
                shared << current;
            }
        }
    }
    QMap<QString, Cell> cells;
    QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Holds the current cell from its c start tag until its v or inline t child; it is rebuilt at
    // each c, so a type from the previous cell never carries over.
    Cell c;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("c")) {
            // A missing t attribute reads as an empty string, the worksheet's default numeric
            // type.
            c = Cell{x.attributes().value(QLatin1String("r")).toString(),
                     x.attributes().value(QLatin1String("t")).toString(), QString()};
        } else if (x.isStartElement() && x.name() == QLatin1String("v")) {
            c.value = x.readElementText();
            // QList::value returns an empty string for an index outside the list, so an index with
            // no matching si gives an empty value.
            if (c.type == QLatin1String("s")) c.value = shared.value(c.value.toInt());
            // Cells enter the map only once a value is met, so an empty c element leaves no entry;
            // payrollAsXlsx relies on this when it checks that row 5 is blank.
            cells.insert(c.ref, c);
        } else if (x.isStartElement() && x.name() == QLatin1String("t") &&
                   c.type == QLatin1String("inlineStr")) {
            c.value = x.readElementText();
            cells.insert(c.ref, c);
        }
    }
    return cells;
}

} // namespace

// Each test runs gzgl as a separate process against a fresh temporary home filled by fillMarch,
// then checks its exit code, its output and the data or files it left.
class TestExportCli : public QObject {
    Q_OBJECT
private slots:
    void tableAsCsv();
    void tableToFile();
    void unknownTable_data();
    void unknownTable();
    void payrollAsCsvMatchesRefresh();
    void payrollAsXlsx();
    void summaryAsXlsx();
    void bankFileRefusedThenBalanced();
    void detailSlipsPrinted();
};

void TestExportCli::tableAsCsv() {
    test::TempHome home;
    test::fillMarch(home);
    // With no --out the table is written as CSV to standard output; the six lines are the header
    // and the five gzb rows that unknownTable also counts.
    const auto r = runGzgl(home.path(), {"export", "gzb"});
    QCOMPARE(r.code, 0);
    const QStringList l = test::csvLines(r.out);
    QCOMPARE(l.size(), 6);
    QVERIFY(l[0].startsWith(QStringLiteral("nf,yf,branchid,branchname,gh,xm,billdate,etdate,basegz,jge,")));
    QVERIFY(l[1].startsWith(QStringLiteral("2025,3,,一车间,0001,职工0001,2025-03-10,2025-03-10,1000,300,")));
}

void TestExportCli::tableToFile() {
    test::TempHome home;
    test::fillMarch(home);
    const QString out = home.path() + QStringLiteral("/opcrl.csv");
    const auto r = runGzgl(home.path(), {"export", "opcrl", "--out", out});
    QCOMPARE(r.code, 0);
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList l = test::csvLines(QString::fromUtf8(f.readAll()));
    QCOMPARE(l.value(0), QStringLiteral("bh,xm,pw,rh,permit4,permit5,permit6"));
    QVERIFY(l.value(1).startsWith(QStringLiteral("813,系统管理员,")));
    // A successful export must leave no file named after the target with .part appended.
    QVERIFY(!QFile::exists(out + QStringLiteral(".part")));
}

// Every row must end in exit code 2: a table outside the exported set, a name carrying an SQL
// statement, an unknown format, and xlsx with no --out file to write it to.
void TestExportCli::unknownTable_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("not ours") << QStringList{"export", "sqlite_master"};
    QTest::newRow("injection") << QStringList{"export", "gzb; DELETE FROM gzb"};
    QTest::newRow("bad format") << QStringList{"export", "gzb", "--format", "pdf"};
    QTest::newRow("xlsx without file") << QStringList{"export", "gzb", "--format", "xlsx"};
}

void TestExportCli::unknownTable() {
    QFETCH(QStringList, args);
    test::TempHome home;
    test::fillMarch(home);
    QCOMPARE(runGzgl(home.path(), args).code, 2);
    // The test's own connection is reopened after the gzgl run, and gzb must still hold its five
    // rows, so no argument, the DELETE included, changed the data.
    home.reopenDb();
    QCOMPARE(home.db().scalar(QStringLiteral("SELECT count(*) FROM gzb")).toInt(), 5);
}

void TestExportCli::payrollAsCsvMatchesRefresh() {
    test::TempHome home;
    test::fillMarch(home);
    const QStringList filters{"--from", "2025-03-01", "--to", "2025-03-31", "--gh", "1"};
    const auto e = runGzgl(home.path(), QStringList{"export", "payroll"} + filters);
    const auto p = runGzgl(home.path(), QStringList{"payroll", "refresh"} + filters);
    QCOMPARE(e.code, 0);
    // Exporting the payroll with the same filters as payroll refresh must print the same bytes.
    QCOMPARE(e.out, p.out);
    // With --gh 1 a single employee remains, so the totals line starts with a count of 1;
    // bankFileRefusedThenBalanced reads the same line's first and seventh fields as count and
    // amount paid.
    QCOMPARE(test::csvLines(e.out).last(), QStringLiteral("1,300,0,0,0,1300,1280,"));
}

void TestExportCli::payrollAsXlsx() {
    test::TempHome home;
    test::fillMarch(home);
    // A non-ASCII file name checks that the output path is used as given.
    const QString out = home.path() + QStringLiteral("/工资表.xlsx");
    const auto r = runGzgl(home.path(), {"export", "payroll", "--from", "2025-03-01", "--to", "2025-03-31",
                                         "--format", "xlsx", "--out", out});
    QCOMPARE(r.code, 0);
    QVERIFY(QFile::exists(out));
    const auto cells = readSheet(out);
    QVERIFY2(!cells.isEmpty(), "the worksheet could not be read (unzip)");
    QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("payoff"));
    QCOMPARE(cells.value(QStringLiteral("F2")).value, QStringLiteral("职工0001"));
    QVERIFY(cells.value(QStringLiteral("F2")).isText());
    // basegz (G) and yfgz (S) as numbers, not text.
    QCOMPARE(cells.value(QStringLiteral("G2")).value, QStringLiteral("1000"));
    // G2 may carry an explicit "n" type or none, while S2 and the totals below must carry none.
    QVERIFY(cells.value(QStringLiteral("G2")).type.isEmpty() ||
            cells.value(QStringLiteral("G2")).type == "n");
    QCOMPARE(cells.value(QStringLiteral("S2")).value, QStringLiteral("1300"));
    QVERIFY(cells.value(QStringLiteral("S2")).type.isEmpty());
    // A value holding a comma arrives as the plain text a,b, not quoted as it would be in CSV.
    QCOMPARE(cells.value(QStringLiteral("AB4")).value, QStringLiteral("a,b"));
    // An empty row, then the totals.
    QVERIFY(!cells.contains(QStringLiteral("A5")));
    // Row 6 holds the totals header and row 7 its values, the count of 3 in A7 written as a
    // number.
    QCOMPARE(cells.value(QStringLiteral("A6")).value, QStringLiteral("totalqty"));
    QCOMPARE(cells.value(QStringLiteral("A7")).value, QStringLiteral("3"));
    QVERIFY(cells.value(QStringLiteral("A7")).type.isEmpty());
    QCOMPARE(cells.value(QStringLiteral("F7")).value, QStringLiteral("3050"));
}

void TestExportCli::summaryAsXlsx() {
    test::TempHome home;
    test::fillMarch(home);
    const QString out = home.path() + QStringLiteral("/jj.xlsx");
    const auto r = runGzgl(home.path(), {"export", "summary", "jj", "--from", "2025-03-01", "--to",
                                         "2025-03-31", "--format", "xlsx", "--out", out});
    QCOMPARE(r.code, 0);
    const auto cells = readSheet(out);
    // Ordered by work date; price (H) with its decimals and quantity (I) as numbers.
    QCOMPARE(cells.value(QStringLiteral("G2")).value, QStringLiteral("拉链"));
    QCOMPARE(cells.value(QStringLiteral("G3")).value, QStringLiteral("纽扣"));
    QCOMPARE(cells.value(QStringLiteral("H3")).value, QStringLiteral("2.5"));
    QVERIFY(cells.value(QStringLiteral("H3")).type.isEmpty());
    QCOMPARE(cells.value(QStringLiteral("I3")).value, QStringLiteral("10"));
    QVERIFY(cells.value(QStringLiteral("I3")).type.isEmpty());
    // Row 5 holds the totals header, here hjsl, and row 6 its values.
    QCOMPARE(cells.value(QStringLiteral("A5")).value, QStringLiteral("hjsl"));
    QCOMPARE(cells.value(QStringLiteral("B6")).value, QStringLiteral("33"));
    QVERIFY(!QFile::exists(out + QStringLiteral(".part")));
}

// export bank: refused with every employee lacking an account named and nothing written; with the
// accounts in, one transfer per row of the payroll refresh and a control row whose count and total
// are the refresh's, as CSV and as XLSX.
void TestExportCli::bankFileRefusedThenBalanced() {
    test::TempHome home;
    test::fillMarch(home);
    // Adds an employee together with one account at the same bank; the id becomes part of both the
    // name and the holder, so 0003 yields 职工0003 as the refusal message expects.
    auto addEmployee = [&home](const char* intno, const char* id, const char* account) {
        test::insertRow(
            home.db(), QStringLiteral("employee"),
            test::values(
                {{"intno", intno}, {"id", id}, {"name", QStringLiteral("职工") + QString::fromLatin1(id)}}));
        test::insertRow(home.db(), QStringLiteral("bankacct"),
                        test::values({{"empintno", intno},
                                      {"bank", QStringLiteral("工商银行")},
                                      {"account", account},
                                      {"holder", QStringLiteral("职工") + QString::fromLatin1(id)}}));
    };
    // The test's connection is opened only for the inserts and closed again before each gzgl run.
    home.reopenDb();
    addEmployee("000001", "0001", "622202000000000001");
    addEmployee("000002", "0002", "622202000000000002");
    home.closeDb();
    const QString out = home.path() + QStringLiteral("/代发.xlsx");
    // Employee 0003 has no account yet, so this run must fail with code 1, name 0003 in the error
    // and create no file.
    auto r = runGzgl(home.path(), QStringList{"export", "bank"} + test::kMarch +
                                      QStringList{"--format", "xlsx", "--out", out});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("以下员工没有银行账户")) &&
                 r.err.contains(QStringLiteral("0003 职工0003")),
             qPrintable(r.err));
    QVERIFY(!QFile::exists(out));

    home.reopenDb();
    addEmployee("000003", "0003", "622202000000000003");
    home.closeDb();
    // The refresh's last line supplies the reference totals: field 0 the count of rows, field 6
    // the amount paid.
    const auto refresh = runGzgl(home.path(), QStringList{"payroll", "refresh"} + test::kMarch);
    const QStringList totals = test::csvLines(refresh.out).last().split(u',');
    r = runGzgl(home.path(), QStringList{"export", "bank"} + test::kMarch);
    QCOMPARE(r.code, 0);
    const QStringList lines = test::csvLines(r.out);
    // Five lines: the header, one transfer for each of the three employees, and the control row.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.value(0), QStringLiteral("序号,工号,姓名,户名,开户银行,银行账号,实发金额"));
    QCOMPARE(lines.value(1), QStringLiteral("1,0001,职工0001,职工0001,工商银行,622202000000000001,1280"));
    const QStringList control = lines.last().split(u',');
    QCOMPARE(control.value(0), QStringLiteral("合计"));
    QCOMPARE(control.value(1), totals.value(0));
    QCOMPARE(control.value(6), totals.value(6));

    r = runGzgl(home.path(),
                QStringList{"export", "bank"} + test::kMarch + QStringList{"--format", "xlsx", "--out", out});
    QCOMPARE(r.code, 0);
    const auto cells = readSheet(out);
    QCOMPARE(cells.value(QStringLiteral("A5")).value, QStringLiteral("合计"));
    QCOMPARE(cells.value(QStringLiteral("G5")).value, totals.value(6));
    QVERIFY(cells.value(QStringLiteral("G5")).type.isEmpty()); // a number
    // An 18-digit account such as 622202000000000001 is above 2^53, so as a number cell its last
    // digits would be lost; it must stay a string cell.
    QCOMPARE(cells.value(QStringLiteral("F2")).value, QStringLiteral("622202000000000001"));
    QVERIFY(cells.value(QStringLiteral("F2")).isText()); // the account stays text
}

// Prints the detail slips to PDF after init, and checks only that the file exists.
void TestExportCli::detailSlipsPrinted() {
    test::TempHome home;
    test::fillMarch(home);
    QCOMPARE(runGzgl(home.path(), {"init"}).code, 0); // the factory templates
    const QString pdf = home.path() + QStringLiteral("/明细条.pdf");
    const auto r =
        runGzgl(home.path(), QStringList{"print", "gzbmx"} + test::kMarch + QStringList{"--out", pdf});
    QCOMPARE(r.code, 0);
    QVERIFY(QFile::exists(pdf));
}

QTEST_GUILESS_MAIN(TestExportCli)
#include "tst_export_cli.moc"
