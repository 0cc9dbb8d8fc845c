// The wage summaries of the three kinds: which lines are listed and totalled, the filters, the
// totals row.

#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/payroll/Period.h"
#include "core/payroll/Summary.h"

#include <QtTest>
#include <cmath>

using namespace gz;
using namespace gz::payroll;

// Registers the pointer type with Qt's meta-type system so QTest data columns and QFETCH can carry
// document kinds.
Q_DECLARE_METATYPE(const gz::DocumentKind*)

namespace {

// The whole of March 2025, with every other filter field left at its default.
SummaryFilter march() {
    SummaryFilter f;
    f.from = QDate(2025, 3, 1);
    f.to = QDate(2025, 3, 31);
    return f;
}

// Collects one column's text for every row, in list order, so whole columns can be compared as
// string lists.
QStringList column(const Dataset& ds, const char* name) {
    QStringList out;
    const int c = ds.columnIndex(QString::fromLatin1(name));
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.text(r, c);
    return out;
}

// Piece-rate lines of March, and lines that must never show.
void pieceFixture(Database& db) {
    const QString t = QStringLiteral("jjgzdetail");
    // The three lines counted in March: quantities 10 + 20 + 30 = 60 and amounts 5 + 8 + 12 = 25.
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-31"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 10, 5);
    test::addLine(db, t, QStringLiteral("0002"), QStringLiteral("2025-03-01"), QStringLiteral("02"),
                  QStringLiteral("纽扣"), 20, 8);
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-15"), QStringLiteral("01"),
                  QStringLiteral("拉链"), 30, 12);
    // Reversed, not posted, outside the period on both sides.
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 1000, 1000, true, true);
    // The last two arguments mark each line; by the comment above, true, true is the reversed line
    // and false, false the unposted one.
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 2000, 2000, false, false);
    // The excluded lines carry amounts of 1000, 2000, 4000, 8000 and 16000, each double the last,
    // so any one that leaked into a total would show plainly in it.
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-02-28"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 4000, 4000);
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-04-01"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 8000, 8000);
    // A line of another kind in the period.
    test::addLine(db, QStringLiteral("jfgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-03-05"),
                  QStringLiteral("01"), QStringLiteral("纽扣"), 16000, 16000);
}

} // namespace

// Tests the summaries of the three document kinds through refreshSummary, paged reading through
// SummaryPages and streaming through SummaryStream, each against a fresh temporary home.
class TestSummary : public QObject {
    Q_OBJECT
private slots:
    void postedNotReversedInPeriod();
    void filters_data();
    void filters();
    void timeSummaryOvertime();
    void noMatchingLine();
    void totalsRowRewrittenAndPeriodRemembered();
    void invalidDateWritesNothing();
    void kindsOwnFigures_data();
    void kindsOwnFigures();
    void workshopLookup();
    void linesOfOneDateInDocumentAndLineOrder();
    void totalsRoundedAlike();
    void narrowedList_data();
    void narrowedList();
    void statementsSearchAnIndex_data();
    void statementsSearchAnIndex();
    void pagesTotalAllLinesWhileReadingOnlyShownPages();
    void pagesFollowTheListOrderAndFilters_data();
    void pagesFollowTheListOrderAndFilters();
    void streamListsAndTotalsTheSameLines();
};

void TestSummary::linesOfOneDateInDocumentAndLineOrder() {
    // Within one work date the lines come by document number, then in the order they were entered
    // (their numbers), whatever their quantities and however they were stored: the same order on
    // every engine and every refresh.
    test::TempHome home;
    Database& db = home.db();
    const QString t = QStringLiteral("jjgzdetail");
    // Four lines on 10 March, inserted out of document and line order, with quantities that do not
    // sort into the expected order either.
    const struct {
        const char* doc;
        const char* line;
        double sl;
    } lines[] = {{"2503000002", "0000000003", 1},
                 {"2503000001", "0000000002", 9},
                 {"2503000001", "0000000001", 5},
                 {"2503000002", "0000000004", 0.5}};
    for (const auto& l : lines)
        test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-10"), QStringLiteral("01"),
                      QStringLiteral("纽扣"), l.sl, l.sl, true, false,
                      {{QStringLiteral("mainintno"), QString::fromLatin1(l.doc)},
                       {QStringLiteral("intno"), QString::fromLatin1(l.line)}});
    // An earlier date, 9 March, added last, must come first whatever its document number.
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-09"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 7, 7, true, false,
                  {{QStringLiteral("mainintno"), QStringLiteral("2503000009")},
                   {QStringLiteral("intno"), QStringLiteral("0000000009")}});
    Dataset list;
    refreshSummary(db, documentKind(KindId::Piece), march(), &list);
    QCOMPARE(column(list, "sl"), (QStringList{"7", "5", "9", "1", "0.5"}));
}

void TestSummary::totalsRoundedAlike() {
    // Figures whose binary sum depends on the order they are added in: the total is the same
    // rounded figure either way.
    test::TempHome home;
    Database& db = home.db();
    // 0.1 + 0.7 + 0.35 + 1.15 + 2.05 + 0.45 = 4.8, and with 21372690.01 the total is 21372694.81.
    for (double jge : {0.1, 0.7, 0.35, 1.15, 2.05, 0.45, 21372690.01})
        test::addLine(db, QStringLiteral("jjgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-03-10"),
                      QStringLiteral("01"), QStringLiteral("纽扣"), 1, jge);
    Dataset list;
    const SummaryTotals withList = refreshSummary(db, documentKind(KindId::Piece), march(), &list);
    // Compared with == rather than a fuzzy compare; the failure message prints 17 significant
    // digits to show any stray bits.
    QVERIFY2(withList.amount == 21372694.81, qPrintable(QString::number(withList.amount, 'g', 17)));
    // Without a list the totals are reached by another path, and must still round to the same
    // figure.
    const SummaryTotals summed = refreshSummary(db, documentKind(KindId::Piece), march(), nullptr);
    QVERIFY2(summed.amount == 21372694.81, qPrintable(QString::number(summed.amount, 'g', 17)));
}

void TestSummary::postedNotReversedInPeriod() {
    test::TempHome home;
    Database& db = home.db();
    pieceFixture(db);
    Dataset list;
    const SummaryTotals t = refreshSummary(db, documentKind(KindId::Piece), march(), &list);
    // Only the three counted lines appear, ordered by date.
    QCOMPARE(column(list, "etdate"), (QStringList{"2025-03-01", "2025-03-15", "2025-03-31"}));
    QVERIFY(t.hasSums);
    QCOMPARE(t.quantity, 60.0);
    QCOMPARE(t.amount, 25.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT amount FROM totallist")).toDouble(), 25.0);
    // A piece summary leaves the overtime hours of the totals row NULL.
    QVERIFY(db.scalar(QStringLiteral("SELECT hjovertime FROM totallist")).isNull());
    // The points summary sees only its own lines.
    const SummaryTotals p = refreshSummary(db, documentKind(KindId::Points), march(), &list);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(p.amount, 16000.0);
}

// Each case filters by workshop id, employee and product, with the dates listed and the amount
// expected.
void TestSummary::filters_data() {
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("gh");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<double>("amount");
    QTest::newRow("workshop number") << "01"
                                     << ""
                                     << "" << QStringList{"2025-03-15", "2025-03-31"} << 17.0;
    // The workshop id is trimmed, so " 02 " matches the 8 of 1 March.
    QTest::newRow("workshop trimmed") << " 02 "
                                      << ""
                                      << "" << QStringList{"2025-03-01"} << 8.0;
    QTest::newRow("employee") << ""
                              << "0002"
                              << "" << QStringList{"2025-03-01"} << 8.0;
    // Employee "0000" applies no employee filter: all three lines, 25.
    QTest::newRow("0000 means all") << ""
                                    << "0000"
                                    << "" << QStringList{"2025-03-01", "2025-03-15", "2025-03-31"} << 25.0;
    // Products match whole names only: 纽扣 gives 8 + 5 = 13, while a part of the name gives
    // nothing.
    QTest::newRow("product exact") << ""
                                   << ""
                                   << "纽扣" << QStringList{"2025-03-01", "2025-03-31"} << 13.0;
    QTest::newRow("partial product lists nothing") << ""
                                                   << ""
                                                   << "纽" << QStringList{} << 0.0;
    // All three filters together leave only the 12 of 15 March.
    QTest::newRow("all three") << "01"
                               << "0001"
                               << "拉链" << QStringList{"2025-03-15"} << 12.0;
}

void TestSummary::filters() {
    QFETCH(QString, branch);
    QFETCH(QString, gh);
    QFETCH(QString, product);
    QFETCH(QStringList, dates);
    QFETCH(double, amount);
    test::TempHome home;
    Database& db = home.db();
    pieceFixture(db);
    SummaryFilter f = march();
    f.branchId = branch;
    f.employee = gh;
    f.product = product;
    Dataset list;
    const SummaryTotals t = refreshSummary(db, documentKind(KindId::Piece), f, &list);
    QCOMPARE(column(list, "etdate"), dates);
    QCOMPARE(t.amount, amount);
    // hasSums is true exactly when some line was listed.
    QCOMPARE(t.hasSums, !dates.isEmpty());
}

void TestSummary::timeSummaryOvertime() {
    test::TempHome home;
    Database& db = home.db();
    const QString t = QStringLiteral("jsgzdetail");
    // Two posted time lines with quantities 2 and 1, amounts 100 and 50, and overtime of 4.5 and 8
    // hours paid 45 and 80; the third line is reversed and falls out.
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-02"), QStringLiteral("01"),
                  QString(), 2, 100, true, false, test::values({{"overtime", 4.5}, {"overje", 45}}));
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-03"), QStringLiteral("01"),
                  QString(), 1, 50, true, false, test::values({{"overtime", 8}, {"overje", 80}}));
    test::addLine(db, t, QStringLiteral("0001"), QStringLiteral("2025-03-04"), QStringLiteral("01"),
                  QString(), 9, 900, true, true, test::values({{"overtime", 100}, {"overje", 1000}}));
    SummaryFilter f = march();
    f.workshopName = QStringLiteral("一车间");
    Dataset list;
    const SummaryTotals s = refreshSummary(db, documentKind(KindId::Time), f, &list);
    QCOMPARE(list.rowCount(), 2);
    // 2 + 1 = 3 shifts, 150 paid, 4.5 + 8 = 12.5 overtime hours and 45 + 80 = 125 overtime pay.
    QCOMPARE(s.quantity, 3.0);
    QCOMPARE(s.amount, 150.0);
    QCOMPARE(s.overtimeHours, 12.5);
    QCOMPARE(s.overtimePay, 125.0);
    QCOMPARE(s.workshop, QStringLiteral("一车间"));
    // The totals row written by the refresh holds the same overtime hours when read back.
    QCOMPARE(readSummaryTotals(db).overtimeHours, 12.5);
}

void TestSummary::noMatchingLine() {
    test::TempHome home;
    Database& db = home.db();
    Dataset list;
    const SummaryTotals t = refreshSummary(db, documentKind(KindId::Piece), march(), &list);
    QCOMPARE(list.rowCount(), 0);
    QVERIFY(!t.hasSums);
    QCOMPARE(t.amount, 0.0);
    // Even with nothing listed, the refresh writes one totals row.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM totallist")).toInt(), 1);
}

void TestSummary::totalsRowRewrittenAndPeriodRemembered() {
    test::TempHome home;
    Database& db = home.db();
    pieceFixture(db);
    // With dateconfig cleared, the remembered period can come only from the refreshes that follow.
    db.exec(QStringLiteral("DELETE FROM dateconfig"));
    refreshSummary(db, documentKind(KindId::Piece), march());
    SummaryFilter f = march();
    f.from = QDate(2025, 3, 15);
    // The second refresh starts on 15 March: the lines of 15 and 31 March, 12 + 5 = 17.
    refreshSummary(db, documentKind(KindId::Piece), f);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM totallist")).toInt(), 1);
    QCOMPARE(readSummaryTotals(db).amount, 17.0);
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM dateconfig")).toInt(), 1);
    QCOMPARE(rememberedPeriod(db)->from, QDate(2025, 3, 15));
    // The payroll totals row is not touched by a summary.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gzbtotal")).toInt(), 0);
    // A refresh of the same period puts right a totals row that was changed in between.
    Dataset list;
    // Each statement spoils the totals row differently, with a wrong amount, a second row or a
    // stray employee; the refresh must leave one row of 17 with no employee.
    for (const char* tamper :
         {"UPDATE totallist SET amount = 1", "INSERT INTO totallist (amount) VALUES (17)",
          "UPDATE totallist SET gh = '0001'"}) {
        db.exec(QString::fromLatin1(tamper));
        refreshSummary(db, documentKind(KindId::Piece), f, &list);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM totallist")).toInt(), 1);
        QCOMPARE(readSummaryTotals(db).amount, 17.0);
        QVERIFY(db.scalar(QStringLiteral("SELECT gh FROM totallist")).isNull());
    }
}

void TestSummary::invalidDateWritesNothing() {
    test::TempHome home;
    Database& db = home.db();
    pieceFixture(db);
    refreshSummary(db, documentKind(KindId::Piece), march());
    SummaryFilter f = march();
    // A null from date: refreshSummary must throw before writing, so the totals and the remembered
    // period from the March refresh stand.
    f.from = QDate();
    QVERIFY_THROWS_EXCEPTION(Error, refreshSummary(db, documentKind(KindId::Piece), f));
    QCOMPARE(readSummaryTotals(db).amount, 25.0);
    QCOMPARE(rememberedPeriod(db)->from, QDate(2025, 3, 1));
}

// Each kind's summary lists its own lines with every column its grid shows, titles its figures
// as the kind names them, and totals overtime only where its lines are paid by the shift.
void TestSummary::kindsOwnFigures_data() {
    QTest::addColumn<const DocumentKind*>("kind");
    // The titles of the dj, sl and jge columns in grid order, joined by single spaces.
    QTest::addColumn<QString>("titles"); // of dj, sl, jge
    QTest::addColumn<bool>("overtime");
    QTest::newRow("jj") << &documentKind(KindId::Piece) << "加工价 加工量 加工额" << false;
    QTest::newRow("jf") << &documentKind(KindId::Points) << "工分价 分数 加工金额" << false;
    QTest::newRow("js") << &documentKind(KindId::Time) << "班工价 班数 加工额" << true;
}

void TestSummary::kindsOwnFigures() {
    QFETCH(const DocumentKind*, kind);
    QFETCH(QString, titles);
    QFETCH(bool, overtime);
    test::TempHome home;
    Database& db = home.db();
    // One line per kind, each in its own line table with the kind's code as product, so the
    // product column shows which kind's line was listed.
    for (const DocumentKind* k : documentKinds())
        test::addLine(db, k->lineTable, QStringLiteral("0001"), QStringLiteral("2025-03-02"),
                      QStringLiteral("01"), k->code, 2, 100, true, false,
                      test::values({{"overtime", 4.5}, {"overje", 45}}));
    Dataset list;
    const SummaryTotals t = refreshSummary(db, *kind, march(), &list);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.text(0, list.columnIndex(QStringLiteral("prowork"))), kind->code);
    QStringList figures;
    bool overtimeShown = false;
    for (const GridColumn& c : kind->summary.columns) {
        // Every column the kind's summary grid shows must exist in the list.
        QVERIFY2(list.columnIndex(c.field) >= 0, qPrintable(c.field));
        if (c.field == QLatin1String("dj") || c.field == QLatin1String("sl") ||
            c.field == QLatin1String("jge"))
            figures << c.title;
        overtimeShown |= c.field == QLatin1String("overtime");
    }
    QCOMPARE(figures.join(u' '), titles);
    QCOMPARE(overtimeShown, overtime);
    QCOMPARE(t.overtimeHours, overtime ? 4.5 : 0.0);
    // The totals row's overtime pay is NULL unless the kind totals overtime.
    QCOMPARE(db.scalar(QStringLiteral("SELECT hjoverje FROM totallist")).isNull(), !overtime);
}

void TestSummary::workshopLookup() {
    test::TempHome home;
    Database& db = home.db();
    test::insertRow(db, QStringLiteral("branch"),
                    test::values({{"intno", "0000000001"}, {"id", "01"}, {"name", "一车间"}}));
    // The id must match exactly: "1" does not find "01", and an empty id finds nothing.
    QCOMPARE(workshopName(db, QStringLiteral("01")).value_or(QString()), QStringLiteral("一车间"));
    QVERIFY(!workshopName(db, QStringLiteral("1")));
    QVERIFY(!workshopName(db, QString()));
}

void TestSummary::narrowedList_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<const DocumentKind*>("kind");
    QTest::newRow("piece") << "jjgzdetail" << &documentKind(KindId::Piece);
    QTest::newRow("time") << "jsgzdetail" << &documentKind(KindId::Time);
}

// The window's list holds its grid's columns and those the totals read; its rows and totals are
// those of the whole list.
void TestSummary::narrowedList() {
    QFETCH(QString, table);
    QFETCH(const DocumentKind*, kind);
    const DocumentKind& k = *kind;
    test::TempHome home;
    Database& db = home.db();
    test::addLine(db, table, QStringLiteral("0001"), QStringLiteral("2025-03-02"), QStringLiteral("01"),
                  QStringLiteral("纽扣"), 2, 100, true, false,
                  test::values({{"overtime", 4.5}, {"overje", 45}}));
    test::addLine(db, table, QStringLiteral("0002"), QStringLiteral("2025-03-01"), QStringLiteral("01"),
                  QStringLiteral("拉链"), 1, 50, true, false,
                  test::values({{"overtime", 8}, {"overje", 80}}));
    Dataset whole, narrow;
    // First the whole list, then one narrowed to gh and xm; both refreshes total the same lines.
    const SummaryTotals all = refreshSummary(db, k, march(), &whole);
    const SummaryTotals shown =
        refreshSummary(db, k, march(), &narrow, QStringList{QStringLiteral("gh"), QStringLiteral("xm")});
    QCOMPARE(narrow.rowCount(), whole.rowCount());
    QCOMPARE(column(narrow, "gh"), column(whole, "gh"));
    QVERIFY(narrow.columnCount() < whole.columnCount());
    // Columns not asked for, such as prowork, are left out, while rows and totals match the whole
    // list.
    QCOMPARE(narrow.columnIndex(QStringLiteral("prowork")), -1);
    QCOMPARE(shown.amount, all.amount);
    QCOMPARE(shown.quantity, all.quantity);
    QCOMPARE(shown.overtimeHours, all.overtimeHours);
    // The grid's own columns.
    const QStringList grid = summaryShownColumns(k);
    QVERIFY(grid.contains(QStringLiteral("remark")));
    QVERIFY(grid.contains(QStringLiteral("etdate")));
    // overje is among the grid's columns exactly when the kind totals overtime.
    QCOMPARE(grid.contains(QStringLiteral("overje")), k.summary.totalsOvertime);
    refreshSummary(db, k, march(), &narrow, grid);
    for (const QString& c : grid)
        QVERIFY2(narrow.columnIndex(c) >= 0, qPrintable(c));
    // Only the line table's own columns are read.
    QVERIFY_THROWS_EXCEPTION(Error,
                             refreshSummary(db, k, march(), &narrow, {QStringLiteral("gh; DROP TABLE gzb")}));
    // Names are checked against the line table before use: the one carrying SQL text above throws,
    // and so does an unknown name.
    QVERIFY_THROWS_EXCEPTION(Error, refreshSummary(db, k, march(), &narrow, {QStringLiteral("nosuch")}));
}

namespace {

// How the engine plans a statement: SQLite's query plan details, or the server's EXPLAIN text with
// sequential scans and sorts ruled out wherever an index can serve (a tiny test table would be
// scanned whole otherwise, whatever indexes it has).
QStringList plan(Database& db, const SummaryStatement& st) {
    QStringList lines;
    if (test::onServer()) {
        // Sequential scans and sorts are switched off only for this EXPLAIN and reset after it, so
        // later statements on the connection plan as usual.
        db.execScript(QStringLiteral("SET enable_seqscan = off; SET enable_sort = off;"));
        Query q(db, QStringLiteral("EXPLAIN ") + st.sql, st.params);
        while (q.next())
            lines << q.text(0);
        db.execScript(QStringLiteral("RESET enable_seqscan; RESET enable_sort;"));
    } else {
        // The embedded engine's EXPLAIN QUERY PLAN returns one row per step; only its detail
        // column is kept.
        Query q(db, QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql, st.params);
        const int detail = q.columnIndex(QStringLiteral("detail"));
        while (q.next())
            lines << q.text(detail);
    }
    return lines;
}

// Lines of March over three employees, two workshops and two products, a few per day.
void manyLines(Database& db, const QString& table, int count) {
    // All inserts are committed in one transaction.
    Transaction tx(db);
    for (int i = 0; i < count; ++i)
        test::addLine(
            db, table, QStringLiteral("000%1").arg(1 + i % 3), dateToStored(QDate(2025, 3, 1 + i % 31)),
            QStringLiteral("0%1").arg(1 + i % 2), i % 5 ? QStringLiteral("纽扣") : QStringLiteral("拉链"),
            1 + i % 7, 0.01 * (i + 1), true, false,
            {{QStringLiteral("mainintno"), QStringLiteral("25030%1").arg(i / 10, 5, 10, QLatin1Char('0'))},
             {QStringLiteral("intno"), QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0'))}});
    tx.commit();
}

} // namespace

void TestSummary::statementsSearchAnIndex_data() {
    QTest::addColumn<const DocumentKind*>("kind");
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("gh");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("index"); // the index the narrowed lines are found by
    // For each kind, four filters, each with the column whose index must serve it: all lines by
    // etdate, employee by gh, workshop by branchid, product by prowork.
    for (KindId k : {KindId::Piece, KindId::Points, KindId::Time}) {
        const DocumentKind* kind = &documentKind(k);
        const QString t = kind->lineTable;
        QTest::addRow("%s all", qPrintable(t)) << kind << ""
                                               << "0000"
                                               << ""
                                               << "etdate";
        QTest::addRow("%s employee", qPrintable(t)) << kind << ""
                                                    << "0002"
                                                    << ""
                                                    << "gh";
        QTest::addRow("%s workshop", qPrintable(t)) << kind << "01"
                                                    << ""
                                                    << ""
                                                    << "branchid";
        QTest::addRow("%s product", qPrintable(t)) << kind << ""
                                                   << ""
                                                   << "纽扣"
                                                   << "prowork";
    }
}

void TestSummary::statementsSearchAnIndex() {
    // Each statement of a summary finds the period's lines through an index: never a scan of the
    // whole line table, never a sort of the period's lines; a narrowed summary by the filter's own
    // index (on the embedded engine), so an employee's year costs that employee's lines, not the
    // plant's.
    QFETCH(const DocumentKind*, kind);
    QFETCH(QString, branch);
    QFETCH(QString, gh);
    QFETCH(QString, product);
    QFETCH(QString, index);
    test::TempHome home;
    Database& db = home.db();
    manyLines(db, kind->lineTable, 40);
    SummaryFilter f = march();
    f.branchId = branch;
    f.employee = gh;
    f.product = product;
    const QString table = kind->lineTable;
    // Index names are expected to start "ix_<table>_<column>_", for example "ix_jjgzdetail_gh_"
    // for the employee filter.
    const QString wanted = QStringLiteral("ix_%1_%2_").arg(table, index);
    // summaryStatements gives each statement a refresh would run for this filter, together with
    // its parameters, so each can be explained.
    for (const SummaryStatement& st : summaryStatements(db, *kind, f)) {
        const QStringList p = plan(db, st);
        const QString shown = st.sql + QStringLiteral("\n") + p.join(u'\n');
        // The server's planner weighs the tiny table's figures: any of the line table's indexes.
        QVERIFY2(p.join(u'\n').contains(test::onServer() ? QStringLiteral("ix_%1_").arg(table) : wanted),
                 qPrintable(shown));
        for (const QString& step : p) {
            if (test::onServer()) {
                QVERIFY2(!step.contains(QStringLiteral("Seq Scan")), qPrintable(shown));
                QVERIFY2(!step.trimmed().startsWith(QStringLiteral("Sort")) &&
                             !step.contains(QStringLiteral("-> Sort")),
                         qPrintable(shown));
            } else {
                // A TEMP B-TREE step is the embedded engine ordering or grouping without an index;
                // any step on the line table must be a SEARCH, not a SCAN.
                QVERIFY2(!step.contains(QStringLiteral("TEMP B-TREE")), qPrintable(shown));
                if (step.contains(table))
                    QVERIFY2(step.startsWith(QStringLiteral("SEARCH")), qPrintable(shown));
            }
        }
    }
}

void TestSummary::pagesTotalAllLinesWhileReadingOnlyShownPages() {
    // The totals and the count come from the aggregates over every line of the period while only
    // the first page of the list is read; the rows then read page by page add up to the same totals.
    test::TempHome home;
    Database& db = home.db();
    // Five full pages and 37 lines more, so the last page is only partly filled.
    const int count = 5 * SummaryPages::kPageRows + 37;
    manyLines(db, QStringLiteral("jjgzdetail"), count);
    // The last argument caps the pages held at once, checked below as at most 3.
    SummaryPages pages(db, documentKind(KindId::Piece), summaryShownColumns(documentKind(KindId::Piece)), 3);
    const SummaryTotals t = pages.refresh(march());
    QCOMPARE(pages.rowCount(), qint64(count));
    // refresh reads only the first page, while the row count and totals come from aggregates over
    // all lines.
    QCOMPARE(pages.rowsRead(), qint64(SummaryPages::kPageRows));
    QCOMPARE(readSummaryTotals(db).amount, t.amount);
    double quantity = 0;
    double amount = 0;
    for (qint64 r = 0; r < pages.rowCount(); ++r) {
        // locate maps a list row to its page and the row within it, reading the page when it is
        // not cached.
        const auto [page, row] = pages.locate(r);
        quantity += page->real(row, page->columnIndex(QStringLiteral("sl")));
        amount += page->real(row, page->columnIndex(QStringLiteral("jge")));
        QVERIFY(pages.pagesCached() <= 3);
    }
    // Walking the rows in order reads each line exactly once.
    QCOMPARE(pages.rowsRead(), qint64(count));
    QCOMPARE(t.quantity, quantity);
    QCOMPARE(t.amount, std::round(amount * 100) / 100);
    // Amounts are 0.01 × (i + 1), so they total 0.01 × count × (count + 1) / 2; the row-by-row
    // amount is rounded to cents before comparing, while the whole-number quantities sum exactly.
    QCOMPARE(t.amount, double(count) * (count + 1) / 2 * 0.01);
    // A page shown again is not read again while it is cached.
    pages.locate(count - 1);
    QCOMPARE(pages.rowsRead(), qint64(count));
}

void TestSummary::pagesFollowTheListOrderAndFilters_data() {
    QTest::addColumn<QString>("gh");
    QTest::addColumn<QString>("branch");
    QTest::newRow("all") << "0000"
                         << "";
    QTest::newRow("employee") << "0002"
                              << "";
    QTest::newRow("workshop") << ""
                              << "02";
}

void TestSummary::pagesFollowTheListOrderAndFilters() {
    // Row for row what the whole list shows, across page boundaries, whatever the filter.
    QFETCH(QString, gh);
    QFETCH(QString, branch);
    test::TempHome home;
    Database& db = home.db();
    // Three full pages and 11 lines more, so page boundaries fall inside every filter's list.
    manyLines(db, QStringLiteral("jjgzdetail"), 3 * SummaryPages::kPageRows + 11);
    const DocumentKind& kind = documentKind(KindId::Piece);
    SummaryFilter f = march();
    f.employee = gh;
    f.branchId = branch;
    Dataset whole;
    const SummaryTotals all = refreshSummary(db, kind, f, &whole, summaryShownColumns(kind));
    // Without a cache argument the pages use the default cache.
    SummaryPages pages(db, kind, summaryShownColumns(kind));
    const SummaryTotals paged = pages.refresh(f);
    QCOMPARE(pages.rowCount(), qint64(whole.rowCount()));
    QCOMPARE(paged.amount, all.amount);
    QCOMPARE(paged.lines, all.lines);
    // Each line has an amount of its own.
    const int jge = whole.columnIndex(QStringLiteral("jge"));
    // Walking from the last row back reads the pages in reverse order; each jge is distinct, so a
    // match at every row shows the same line at the same place.
    for (int r = whole.rowCount() - 1; r >= 0; --r) {
        const auto [page, row] = pages.locate(r);
        QCOMPARE(page->text(row, page->columnIndex(QStringLiteral("jge"))), whole.text(r, jge));
    }
}

void TestSummary::streamListsAndTotalsTheSameLines() {
    // Streamed: the same lines in the same order as the whole list, the totals row written from them.
    test::TempHome home;
    Database& db = home.db();
    pieceFixture(db);
    const DocumentKind& kind = documentKind(KindId::Piece);
    Dataset whole;
    const SummaryTotals all = refreshSummary(db, kind, march(), &whole);
    // The totals row is deleted so the amount read afterwards can only have been written by the
    // stream's finish.
    db.exec(QStringLiteral("DELETE FROM totallist"));
    // Asked for etdate then gh, so column 0 of each streamed line is the date.
    SummaryStream stream(db, kind, march(), {QStringLiteral("etdate"), QStringLiteral("gh")});
    QStringList dates;
    while (stream.next())
        dates << stream.line().text(0);
    // finish returns the totals over the streamed lines, here 3 lines with amount 25, and writes
    // the totals row.
    const SummaryTotals t = stream.finish();
    QCOMPARE(dates, column(whole, "etdate"));
    QCOMPARE(t.lines, qint64(3));
    QCOMPARE(t.amount, all.amount);
    QCOMPARE(t.quantity, all.quantity);
    QCOMPARE(db.scalar(QStringLiteral("SELECT amount FROM totallist")).toDouble(), 25.0);
}

// QTEST_GUILESS_MAIN builds main with a QCoreApplication and runs every slot; the moc include is
// needed for the Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
