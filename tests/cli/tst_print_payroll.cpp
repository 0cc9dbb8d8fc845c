// gzgl print of the payroll sheets, the pay slips and the three wage summaries: the rows and
// totals of a refresh with the given filters, the company and the period on the page.

#include "cli/CliRunner.h"
#include "common/March.h"
#include "common/Process.h"
#include "common/TempHome.h"

#include <QDir>
#include <QProcess>
#include <QtTest>

using namespace gz;
using gz::test::CliResult;
using gz::test::run;
using gz::test::runAdmin;
using gz::test::runGzgl;

namespace {

// The PDF's text without blanks (the templates space some captions out).
QString pdfText(const QString& path) {
    // -layout keeps each printed row on one text line; blanks are removed so the captions and
    // numbers compare without spacing.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .remove(u' ');
}

// The cells of an XLSX sheet as CSV lines.
QList<QStringList> sheetRows(const QString& path) {
    // One list of cells per line of the xlsx2csv output, split at every comma; the last line may
    // be empty.
    QList<QStringList> rows;
    for (const QString& line : run(QStringLiteral("xlsx2csv"), {path}).split(u'\n'))
        rows << line.split(u',');
    return rows;
}

} // namespace

// One home serves every slot, filled with the March data once. Each print refreshes the payroll
// and leaves its totals in gzbtotal, which paidModePrintsPaidRowsAndTheirTotals reads right after
// its own print.
class TstPrintPayroll : public QObject {
    Q_OBJECT
    test::TempHome home_;

    QString out(const QString& name) const { return QDir(home_.path()).filePath(name); }

private slots:
    void initTestCase() {
        // The March data goes in before init, and init must succeed before the company name is set
        // and checked.
        test::fillMarch(home_);
        const CliResult init = runGzgl(home_.path(), {QStringLiteral("init")});
        QVERIFY2(init.code == 0, qPrintable(init.err));
        const CliResult company =
            runAdmin(home_.path(), {QStringLiteral("sql"), QStringLiteral("UPDATE company SET name = :n"),
                                    QStringLiteral("--param"), QStringLiteral("n=星光玩具厂")});
        QVERIFY2(company.code == 0, qPrintable(company.err));
    }

    // Each row lists strings the PDF must show and strings it must not. For gzb, 3050.00 and
    // 3030.00 are the gross and net of the current rows, and 3750.00, the gross with the employee
    // who left, must stay off. The template may be named with or without .rmf. The one-workshop
    // sheet keeps 0002 and 900.00, and the 3030.00 of all workshops must not appear. For jjtotal,
    // --branch 01 keeps 25.00 and drops the 33.00 of the whole list.
    void toPdf_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList names{"职工0001", "职工0002", "职工0003"};
        // Current mode: the one who left and the April row stay off the sheet.
        QTest::newRow("gzb") << (QStringList{"gzb.rmf"} + test::kMarch)
                             << (names + QStringList{"总工资表", "一车间小计", "3050.00", "3030.00"})
                             << QStringList{"职工0004", "3750.00"};
        QTest::newRow("gzbs") << (QStringList{"gzbs"} + test::kMarch)
                              << (names + QStringList{"计时工资表", "400.00", "3030.00"})
                              << QStringList{"职工0004"};
        QTest::newRow("gzbf") << (QStringList{"gzbf"} + test::kMarch)
                              << (names + QStringList{"计分工资表", "200.00", "3030.00"})
                              << QStringList{"职工0004"};
        QTest::newRow("gzbt") << (QStringList{"gzbt"} + test::kMarch)
                              << (names + QStringList{"1280.00", "900.00", "850.00"})
                              << QStringList{"职工0004"};
        QTest::newRow("gzb one workshop")
            << (QStringList{"gzb", "--workshop", "二车间"} + test::kMarch)
            << QStringList{"职工0002", "二车间", "900.00"} << QStringList{"职工0001", "职工0003", "3030.00"};
        QTest::newRow("jjtotal") << (QStringList{"jjtotal"} + test::kMarch)
                                 << QStringList{"职工0001", "职工0002", "纽扣", "拉链", "33.00"}
                                 << QStringList{"冲销品", "计分品"};
        QTest::newRow("jjtotal one workshop")
            << (QStringList{"jjtotal", "--branch", "01"} + test::kMarch)
            << QStringList{"纽扣", "25.00", "一车间"} << QStringList{"拉链", "33.00"};
        QTest::newRow("jftotal") << (QStringList{"jftotal"} + test::kMarch)
                                 << QStringList{"职工0003", "计分品", "100.00"} << QStringList{"纽扣"};
        QTest::newRow("jstotal") << (QStringList{"jstotal"} + test::kMarch)
                                 << QStringList{"职工0001", "值班", "200.00", "12.5", "60.00"}
                                 << QStringList{"纽扣"};
    }
    void toPdf() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The file is named after the data tag, so each row writes its own PDF.
        const QString pdf = out(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        const CliResult r =
            runGzgl(home_.path(), QStringList{QStringLiteral("print")} + args + QStringList{"--out", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        // Every template shows the company and the period the refresh remembered.
        for (const QString& s : present + QStringList{"星光玩具厂", "2025-03-01", "2025-03-31"})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in:\n") + text));
        for (const QString& s : absent)
            QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" in:\n") + text));
    }

    // The sheet printed right after choosing the paid rows holds only those and their totals.
    void paidModePrintsPaidRowsAndTheirTotals() {
        // The totals of the paid rows 0001 and 0003: 1300 + 850 = 2150.00 gross and 1280 + 850 =
        // 2130.00 net; the totals of the current mode must not appear.
        const QString pdf = out(QStringLiteral("paid.pdf"));
        const CliResult r = runGzgl(home_.path(), QStringList{"print", "gzb", "--mode", "paid"} +
                                                      test::kMarch + QStringList{"--out", pdf});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        for (const QString& s : QStringList{"职工0001", "职工0003", "2150.00", "2130.00"})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" not in\n") + text));
        for (const QString& s : QStringList{"职工0002", "职工0004", "3030.00", "3050.00"})
            QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" in\n") + text));
        // The totals row printed is the one the refresh left.
        const CliResult totals = runAdmin(home_.path(), {"sql", "SELECT totalqty, sfgz FROM gzbtotal"});
        QCOMPARE(totals.out.split(QStringLiteral("\r\n")).value(1), QStringLiteral("2,2130"));
    }

    // In the spreadsheet the rows of a column add up to the totals row printed under them.
    void xlsxRowsAddUpToTheTotals_data() {
        // Each row gives the column caption to add up, how many employee rows the sheet should
        // hold and the total expected, such as 2 paid rows with net 2130 for gzbf.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("total");
        QTest::newRow("gzb net") << (QStringList{"gzb"} + test::kMarch) << "实发工资" << 3 << 3030.0;
        QTest::newRow("gzb gross") << (QStringList{"gzb"} + test::kMarch) << "应发工资" << 3 << 3050.0;
        QTest::newRow("gzbs net") << (QStringList{"gzbs"} + test::kMarch) << "实发工资" << 3 << 3030.0;
        QTest::newRow("gzbf paid") << (QStringList{"gzbf", "--mode", "paid"} + test::kMarch) << "实发工资"
                                   << 2 << 2130.0;
        QTest::newRow("jjtotal") << (QStringList{"jjtotal"} + test::kMarch) << "加工额" << 2 << 33.0;
        QTest::newRow("jftotal") << (QStringList{"jftotal"} + test::kMarch) << "加工金额" << 1 << 100.0;
        QTest::newRow("jstotal") << (QStringList{"jstotal"} + test::kMarch) << "加班工资" << 1 << 60.0;
    }
    void xlsxRowsAddUpToTheTotals() {
        QFETCH(QStringList, args);
        QFETCH(QString, column);
        QFETCH(int, rows);
        QFETCH(double, total);
        // The data tag names the file, with its blanks turned into underscores.
        const QString path = out(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()).replace(u' ', u'_'));
        const CliResult r =
            runGzgl(home_.path(), QStringList{QStringLiteral("print")} + args + QStringList{"--out", path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QList<QStringList> sheet = sheetRows(path);
        // col stays -1 until a line holds the caption, so every line before it, such as a title,
        // is passed over, and the job-number column is taken from that same line. printedTotal
        // starts at -1, so a sheet without a totals line fails the last compare.
        int col = -1, ghCol = -1, dataRows = 0;
        double sum = 0, printedTotal = -1;
        for (const QStringList& cells : sheet) {
            if (col < 0) {
                col = cells.indexOf(column);
                ghCol = cells.indexOf(QStringLiteral("工号"));
                continue;
            }
            // Lines too short to have the column, such as the empty last line, are skipped.
            if (cells.size() <= col) continue;
            // The totals line is found by its caption, written with or without blanks between the
            // characters.
            if (cells.join(QString()).contains(QStringLiteral("合计")) ||
                cells.join(QString()).contains(QStringLiteral("合    计"))) {
                printedTotal = cells[col].toDouble();
            } else if (ghCol >= 0 && cells.value(ghCol).size() == 4 &&
                       cells.value(ghCol).startsWith(QStringLiteral("000"))) {
                sum += cells[col].toDouble();
                ++dataRows;
            }
        }
        // On failure the first line of the sheet is shown.
        QVERIFY2(col >= 0 && ghCol >= 0, qPrintable(sheet.value(0).join(u',')));
        QCOMPARE(dataRows, rows);
        QCOMPARE(sum, total);
        QCOMPARE(printedTotal, total);
    }

    // The usage errors exit with 2 and name the option or value at fault; a workshop number that
    // does not exist exits with 1 and its message.
    void badFilters_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("payroll without period") << QStringList{"gzb", "--from", "2025-03-01"} << 2 << "--to";
        QTest::newRow("payroll bad date")
            << QStringList{"gzbs", "--from", "2025-02-30", "--to", "2025-03-31"} << 2 << "2025-02-30";
        QTest::newRow("payroll bad mode")
            << (QStringList{"gzbt", "--mode", "sometimes"} + test::kMarch) << 2 << "--mode";
        QTest::newRow("summary without period")
            << QStringList{"jstotal", "--to", "2025-03-31"} << 2 << "--from";
        QTest::newRow("summary bad date")
            << QStringList{"jftotal", "--from", "yesterday", "--to", "2025-03-31"} << 2 << "yesterday";
        QTest::newRow("unknown workshop number")
            << (QStringList{"jjtotal", "--branch", "77"} + test::kMarch) << 1 << "查无此车间号！";
    }
    void badFilters() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, mentions);
        const QString pdf = out(QStringLiteral("bad.pdf"));
        // The file is removed first, so finding none afterwards means this print wrote none.
        QFile::remove(pdf);
        // Counting gzbtotal before and after shows a refused print leaves the stored totals alone.
        const CliResult before = runAdmin(home_.path(), {"sql", "SELECT count(*) FROM gzbtotal"});
        const CliResult r =
            runGzgl(home_.path(), QStringList{QStringLiteral("print")} + args + QStringList{"--out", pdf});
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(mentions), qPrintable(r.err));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(runAdmin(home_.path(), {"sql", "SELECT count(*) FROM gzbtotal"}).out, before.out);
    }

    // An unknown template's message lists the new templates with their filters.
    void unknownTemplateListsThePayrollPrints() {
        // An unknown template is a usage error whose message lists the payroll templates with
        // their options.
        const CliResult r = runGzgl(home_.path(), {"print", "nosuch", "--out", out(QStringLiteral("x.pdf"))});
        QCOMPARE(r.code, 2);
        for (const QString& s :
             QStringList{"gzb.rmf --from DATE --to DATE", "gzbt.rmf", "jstotal.rmf --from DATE"})
            QVERIFY2(r.err.contains(s), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("[--mode current|all|paid|unpaid]")));
        QVERIFY(r.err.contains(QStringLiteral("[--product NAME]")));
    }
};

// A main without a GUI application; gzgl runs as a child process.
QTEST_GUILESS_MAIN(TstPrintPayroll)
#include "tst_print_payroll.moc"
