// gzgl summary KIND.

#include "cli/CliRunner.h"
#include "common/March.h"
#include "common/TempHome.h"

#include <QtTest>

using namespace gz;
using gz::test::runGzgl;

namespace {} // namespace

class TestSummaryCli : public QObject {
    Q_OBJECT
private slots:
    void pieceRate();
    void timeTotals();
    void filters_data();
    void filters();
    void refusals_data();
    void refusals();
    void emptyTotalsStayARow();
};

// fillMarch's posted jj lines for March: the reversed 冲销品 line stays out, leaving two line rows, a
// blank line, a totals header and one totals row.
void TestSummaryCli::pieceRate() {
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), QStringList{"summary", "jj"} + test::kMarch);
    QCOMPARE(r.code, 0);
    const QStringList l = test::csvLines(r.out);
    QCOMPARE(l.size(), 6);
    QCOMPARE(l[0], QStringLiteral("nf,yf,branchid,branchname,gh,xm,prowork,dj,sl,jge,remark"));
    // The 0002 line of 03-02 comes before the 0001 line of 03-20 even though its employee number
    // is higher.
    QVERIFY(l[1].contains(QStringLiteral(",0002,职工0002,拉链,2,4,8,"))); // ordered by work date
    QVERIFY(l[2].contains(QStringLiteral(",一车间,0001,职工0001,纽扣,2.5,10,25,")));
    QCOMPARE(l[3], QString());
    QCOMPARE(l[4], QStringLiteral("hjsl,amount,branchname"));
    // Totals add the two lines: 4 + 10 = 14 pieces, 8 + 25 = 33. The workshop name is empty
    // because no workshop was chosen.
    QCOMPARE(l[5], QStringLiteral("14,33,"));
}

// The time kind adds overtime columns; with workshop 01 chosen, the totals row carries 2 shifts,
// 200, 12.5 hours, 60 and the workshop name.
void TestSummaryCli::timeTotals() {
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), QStringList{"summary", "js", "--branch", "01"} + test::kMarch);
    QCOMPARE(r.code, 0);
    const QStringList l = test::csvLines(r.out);
    QCOMPARE(l[0],
             QStringLiteral("nf,yf,branchid,branchname,gh,xm,prowork,dj,sl,jge,overtime,overje,remark"));
    QCOMPARE(l.last(), QStringLiteral("2,200,12.5,60,一车间"));
}

// Only the totals row is compared. A blank workshop and employee 0000 act as no filter (14,33).
// Employee 2 is padded to 0002 (4,8). A product must match whole: 拉 alone matches nothing, leaving
// both sums empty.
void TestSummaryCli::filters_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("totals");
    QTest::newRow("workshop") << QStringList{"--branch", "01"} << "10,25,一车间";
    QTest::newRow("emptied workshop box") << QStringList{"--branch", " "} << "14,33,";
    QTest::newRow("employee padded") << QStringList{"--gh", "2"} << "4,8,";
    QTest::newRow("employee 0000") << QStringList{"--gh", "0000"} << "14,33,";
    QTest::newRow("product") << QStringList{"--product", "拉链"} << "4,8,";
    QTest::newRow("partial product") << QStringList{"--product", "拉"} << ",,";
}

void TestSummaryCli::filters() {
    QFETCH(QStringList, args);
    QFETCH(QString, totals);
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), QStringList{"summary", "jj"} + test::kMarch + args);
    QCOMPARE(r.code, 0);
    QCOMPARE(test::csvLines(r.out).last(), totals);
}

// An unknown workshop is a refusal with exit 1 and its message; an unknown kind or a missing
// period is a usage error with exit 2, whose text is not compared.
void TestSummaryCli::refusals_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown workshop")
        << (QStringList{"summary", "jj", "--branch", "99"} + test::kMarch) << 1 << "查无此车间号！";
    QTest::newRow("unknown kind") << (QStringList{"summary", "xx"} + test::kMarch) << 2 << "";
    QTest::newRow("no dates") << QStringList{"summary", "jf"} << 2 << "";
}

void TestSummaryCli::refusals() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    test::TempHome home;
    test::fillMarch(home);
    const auto r = runGzgl(home.path(), args);
    QCOMPARE(r.code, code);
    if (!message.isEmpty()) QCOMPARE(r.err.trimmed(), message);
    // No refusal may print any part of a table.
    QVERIFY(r.out.isEmpty());
}

// A summary without lines leaves empty sums; read back as a one-column table, the empty value is
// still a row.
void TestSummaryCli::emptyTotalsStayARow() {
    test::TempHome home;
    test::fillMarch(home);
    QCOMPARE(runGzgl(home.path(), QStringList{"summary", "jj", "--product", "无此品"} + test::kMarch).code,
             0);
    // totallist is read back through the admin sql command after the summary that matched no
    // product.
    const auto r = test::runAdmin(home.path(), {"sql", "select amount from totallist"});
    QCOMPARE(r.code, 0);
    // The empty sum is written as a quoted "" on its own CRLF line, so the one-column table keeps
    // a data row instead of a blank line.
    QCOMPARE(r.out, QStringLiteral("amount\r\n\"\"\r\n"));
}

QTEST_GUILESS_MAIN(TestSummaryCli)
#include "tst_summary_cli.moc"
