// The payroll edit window's arithmetic and save.

#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/PayrollEdit.h"

#include <QtTest>

using namespace gz;
using namespace gz::payroll;

namespace {

// Tests that edit a single row add it through this helper, so that row is employee 0001 of March
// 2025 in the same workshop; the key is looked up afterwards by employee, year and month rather
// than built by hand.
PayrollRowKey addRow(Database& db, const QVariantMap& fields) {
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-05"), QStringLiteral("一车间"),
                        fields);
    return findPayrollRow(db, QStringLiteral("0001"), 2025, 3).value();
}

// Reads a column with no WHERE clause, so it is meaningful only while gzb holds one row, as it
// does wherever this is called; the name is pasted into the SQL text, so only fixed column names
// from the tests are passed.
double field(Database& db, const char* name) {
    return db.scalar(QStringLiteral("SELECT %1 FROM gzb").arg(QLatin1String(name))).toDouble();
}

} // namespace

// Drives EditForm through load, typed boxes, recompute and save, each test on a fresh temporary
// home, and also the list-level saves saveShown and saveTypedCell against a refreshed month.
class TestPayrollEdit : public QObject {
    Q_OBJECT
private slots:
    void loadShowsTwoDecimals();
    void bonusAndLatenessExample();
    void savedPayIsWhatTheRefreshComputes_data();
    void savedPayIsWhatTheRefreshComputes();
    void recompute_data();
    void recompute();
    void emptiedBoxBecomesZero();
    void badNumberChangesNothing_data();
    void badNumberChangesNothing();
    void saveWritesTheBoxes();
    void saveKeepsUntouchedAccumulatedWages();
    void saveTouchesOnlyItsRow();
    void findRow();
    void typedText_data();
    void typedText();
    void saveRefusedWhenTheRowChangedMeanwhile_data();
    void saveRefusedWhenTheRowChangedMeanwhile();
    void saveShownChangesThatRowAndTheTotals();
    void typedCellSavesAsTheEditWindow_data();
    void typedCellSavesAsTheEditWindow();
    void typedCellOutsideTheTypedColumns();
};

void TestPayrollEdit::loadShowsTwoDecimals() {
    test::TempHome home;
    Database& db = home.db();
    const PayrollRowKey id =
        addRow(db, test::values({{"basegz", 1000}, {"jge", 123.456}, {"remark", "备注"}}));
    EditForm f;
    f.load(db, id);
    // Numeric boxes are shown with two decimals after load: 123.456 rounds to "123.46", and a
    // field the row never set shows "0.00"; the remark box holds its text as stored.
    QCOMPARE(f.box(QStringLiteral("basegz")), QStringLiteral("1000.00"));
    QCOMPARE(f.box(QStringLiteral("jge")), QStringLiteral("123.46"));
    QCOMPARE(f.box(QStringLiteral("allbonus")), QStringLiteral("0.00"));
    QCOMPARE(f.box(QStringLiteral("remark")), QStringLiteral("备注"));
    QCOMPARE(f.employeeNumber(), QStringLiteral("0001"));
    QCOMPARE(f.branchName(), QStringLiteral("一车间"));
    // date() returns the row's stored date and uses its argument only as a fallback, so the
    // far-off 2030 date makes plain which of the two came back.
    QCOMPARE(f.date(QDate(2030, 1, 1)), QDate(2025, 3, 5));
    // The stored date is cleared behind the form's back and the row is loaded again so the form
    // sees the NULL; with no stored date the fallback is returned.
    db.exec(QStringLiteral("UPDATE gzb SET etdate = NULL"));
    f.load(db, id);
    QCOMPARE(f.date(QDate(2030, 1, 1)), QDate(2030, 1, 1));
}

void TestPayrollEdit::bonusAndLatenessExample() {
    test::TempHome home;
    Database& db = home.db();
    // The row carries a lateness deduction posted by a time document.
    const PayrollRowKey id = addRow(db, test::values({{"basegz", 1000}, {"lateje", 50}}));
    EditForm f;
    f.load(db, id);
    QVERIFY(!EditForm::typedFields().contains(QStringLiteral("lateje")));
    f.setBox(QStringLiteral("allbonus"), QStringLiteral("100"));
    f.recompute();
    // Gross is 1000 base plus 100 bonus, 1100; the posted lateness of 50 is shown but neither
    // added to the gross nor taken from the net, so both read 1100.00.
    QCOMPARE(f.box(QStringLiteral("yfgz")), QStringLiteral("1100.00"));
    QCOMPARE(f.box(QStringLiteral("lateje")), QStringLiteral("50.00"));
    // The net pay is the refresh's: the lateness deduction is not part of it.
    QCOMPARE(f.box(QStringLiteral("sfgz")), QStringLiteral("1100.00"));
    // After the save lateje keeps its posted 50, and a refresh of March leaves the saved net at
    // 1100, so the window and the refresh agree on the same row.
    QVERIFY(f.save(db));
    QCOMPARE(field(db, "allbonus"), 100.0);
    QCOMPARE(field(db, "yfgz"), 1100.0);
    QCOMPARE(field(db, "sfgz"), 1100.0);
    QCOMPARE(field(db, "lateje"), 50.0);
    Filter flt;
    flt.from = QDate(2025, 3, 1);
    flt.to = QDate(2025, 3, 31);
    refresh(db, flt);
    QCOMPARE(field(db, "sfgz"), 1100.0);
}

// A row saved by the edit window (and then marked paid) keeps its gross and net pay through every
// later refresh, to the last bit: the window saves what the refresh computes.
void TestPayrollEdit::savedPayIsWhatTheRefreshComputes_data() {
    // row holds the stored figures the row starts with; typed holds box texts set after load. Each
    // case picks sums that are not exact in binary: 13.125 of piece wage, a lateness of 1.5 beside
    // the time wage, tenths such as 0.1, 0.2 and 0.7.
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QVariantMap>("typed");
    QTest::newRow("piece wage of fractional cents") << test::values({{"basegz", 1000}, {"jge", 13.125}})
                                                    << test::values({{"allbonus", "100"}, {"water", "3.3"}});
    QTest::newRow("posted lateness") << test::values({{"basegz", 800}, {"spellje", 780}, {"lateje", 1.5}})
                                     << test::values({{"deduce", "20"}});
    QTest::newRow("binary noise") << test::values({{"jge", 0.1}, {"spellje", 0.2}, {"overje", 0.7}})
                                  << test::values(
                                         {{"allowance", "0.3"}, {"deposit", "-0.1"}, {"appje", "0.07"}});
}

void TestPayrollEdit::savedPayIsWhatTheRefreshComputes() {
    QFETCH(QVariantMap, row);
    QFETCH(QVariantMap, typed);
    test::TempHome home;
    Database& db = home.db();
    EditForm f;
    f.load(db, addRow(db, row));
    // setBox places each text as it is, with no character check, so each case saves exactly the
    // texts listed.
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        f.setBox(it.key(), it.value().toString());
    QVERIFY(f.save(db));
    // The promise covers rows later marked paid, so the row is marked paid before being refreshed
    // in each mode.
    db.exec(QStringLiteral("UPDATE gzb SET payoff = 1"));
    // Seventeen significant digits print a double uniquely, so two figures print alike only when
    // they are the same to the last bit; gross and net are joined as "gross/net".
    const auto pay = [&db] {
        return QString::number(field(db, "yfgz"), 'g', 17) + u'/' +
               QString::number(field(db, "sfgz"), 'g', 17);
    };
    const QString saved = pay();
    Filter flt;
    flt.from = QDate(2025, 3, 1);
    flt.to = QDate(2025, 3, 31);
    // March is refreshed in Current, Paid and All modes in turn, and after each the stored pay
    // must equal what the save wrote.
    for (Mode m : {Mode::Current, Mode::Paid, Mode::All}) {
        flt.mode = m;
        refresh(db, flt);
        QCOMPARE(pay(), saved);
    }
}

// Each case gives stored figures, typed box texts, and the gross and net texts expected after
// recompute.
void TestPayrollEdit::recompute_data() {
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("net");
    // The seven addends are powers of two, 1 through 64, so a total of 127 is reached only if each
    // is counted exactly once; with no deductions the net equals the gross.
    QTest::newRow("every addend")
        << test::values({{"basegz", 1}, {"jge", 2}, {"spellje", 4}, {"pointje", 8}, {"overje", 16}})
        << test::values({{"allbonus", "32"}, {"allowance", "64"}}) << "127.00"
        << "127.00";
    // Gross 1000 less boardwages, bedding, sanitation, the stored loan, amerce, water, electric
    // and deduce: 1000 − 1 − 2 − 3 − 5 − 6 − 7 − 8 − 11 = 957; deposit −10 and appje +12 are then
    // added with their signs, giving 959.00.
    QTest::newRow("every deduction") << test::values({{"basegz", 1000}, {"loan", 5}})
                                     << test::values({{"boardwages", "1"},
                                                      {"bedding", "2"},
                                                      {"sanitation", "3"},
                                                      {"amerce", "6"},
                                                      {"water", "7"},
                                                      {"electric", "8"},
                                                      {"deposit", "-10"},
                                                      {"deduce", "11"},
                                                      {"appje", "12"}})
                                     << "1000.00"
                                     << QStringLiteral("%1").arg(
                                            1000.0 - 1 - 2 - 3 - 5 - 6 - 7 - 8 - 10 - 11 + 12, 0, 'f', 2);
    // The net starts from the gross as the refresh computes it, not from its two shown decimals.
    QTest::newRow("gross of fractional cents")
        << QVariantMap() << test::values({{"allbonus", "0.005"}, {"deduce", "0.004"}}) << "0.01"
        << "0.00";
    // A posted lateness deduction is not part of the net pay.
    QTest::newRow("posted lateness") << test::values({{"basegz", 100}, {"lateje", 9}}) << QVariantMap()
                                     << "100.00"
                                     << "100.00";
    // Both signed fields are added as typed: 100 + (−50.5) + (−0.5) = 49.00, while the gross stays
    // at the stored base.
    QTest::newRow("negative deposit and other")
        << test::values({{"basegz", 100}}) << test::values({{"deposit", "-50.5"}, {"appje", "-0.5"}})
        << "100.00"
        << "49.00";
}

// Boxes are filled with setBox only, then recompute reformats them; gross and net are compared as
// the shown texts.
void TestPayrollEdit::recompute() {
    QFETCH(QVariantMap, row);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, gross);
    QFETCH(QString, net);
    test::TempHome home;
    Database& db = home.db();
    EditForm f;
    f.load(db, addRow(db, row));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        f.setBox(it.key(), it.value().toString());
    f.recompute();
    QCOMPARE(f.box(QStringLiteral("yfgz")), gross);
    QCOMPARE(f.box(QStringLiteral("sfgz")), net);
}

void TestPayrollEdit::emptiedBoxBecomesZero() {
    test::TempHome home;
    Database& db = home.db();
    EditForm f;
    f.load(db, addRow(db, test::values({{"basegz", 10}, {"water", 3}})));
    // An empty box and a blank one both count as zero, and recompute writes "0" back into them,
    // not "0.00"; the net is 10 because the stored water of 3 is no longer taken off.
    f.setBox(QStringLiteral("water"), QString());
    f.setBox(QStringLiteral("allowance"), QStringLiteral("  "));
    f.recompute();
    QCOMPARE(f.box(QStringLiteral("water")), QStringLiteral("0"));
    QCOMPARE(f.box(QStringLiteral("allowance")), QStringLiteral("0"));
    QCOMPARE(f.box(QStringLiteral("sfgz")), QStringLiteral("10.00"));
}

// Each text goes through setBox unchecked and reaches save, which must refuse it.
void TestPayrollEdit::badNumberChangesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::newRow("two points") << "allbonus"
                                << "1.2.3";
    QTest::newRow("lone minus") << "deposit"
                                << "-";
    QTest::newRow("letters") << "water"
                             << "abc";
}

void TestPayrollEdit::badNumberChangesNothing() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    test::TempHome home;
    Database& db = home.db();
    EditForm f;
    f.load(db, addRow(db, test::values({{"basegz", 10}, {"electric", 2}})));
    // The electric box is emptied first as a witness: had any recompute step run before the
    // refusal it would read "0", so finding it still empty shows the save stopped before touching
    // any box.
    f.setBox(QStringLiteral("electric"), QString());
    f.setBox(box, text);
    // The save reports bad text by throwing an Error of kind Conversion; if it returns instead,
    // QFAIL ends the test.
    try {
        QVERIFY(f.save(db));
        QFAIL("text that is not a number must stop the save");
    } catch (const Error& e) {
        QCOMPARE(e.kind(), ErrorKind::Conversion);
    }
    QCOMPARE(f.box(QStringLiteral("electric")), QString()); // no box was touched
    QCOMPARE(f.box(box), text);
    // Nothing reached the file either: electric keeps its stored 2 and yfgz is still 0, its value
    // before any save or refresh.
    QCOMPARE(field(db, "electric"), 2.0);
    QCOMPARE(field(db, "yfgz"), 0.0);
}

void TestPayrollEdit::saveWritesTheBoxes() {
    test::TempHome home;
    Database& db = home.db();
    const PayrollRowKey id =
        addRow(db, test::values({{"basegz", 500}, {"spellje", 100}, {"lateje", 20}, {"overje", 7}}));
    EditForm f;
    f.load(db, id);
    // The eleven typed fields get 1 to 11 in this order, so each stored value names the box it
    // came from.
    const QStringList typed = {"allbonus", "allowance", "boardwages", "bedding", "sanitation", "amerce",
                               "water",    "electric",  "deposit",    "deduce",  "appje"};
    int n = 1;
    for (const QString& t : typed)
        f.setBox(t, QString::number(n++));
    // lateje and spellje are given texts as well, yet the save must keep their stored figures.
    f.setBox(QStringLiteral("lateje"), QStringLiteral("99"));
    f.setBox(QStringLiteral("spellje"), QStringLiteral("1"));
    f.setBox(QStringLiteral("remark"), QStringLiteral("已核对"));
    // Gross comes to 500 + 1 + 7 + 1 + 2 = 511: base, spellje as typed, stored overje, allbonus
    // and allowance; lateje at 99 plays no part in it.
    QVERIFY(f.save(db));
    n = 1;
    for (const QString& t : typed)
        QCOMPARE(field(db, t.toLatin1().constData()), double(n++));
    QCOMPARE(db.scalar(QStringLiteral("SELECT remark FROM gzb")).toString(), QStringLiteral("已核对"));
    // Not written back: the time wage, overtime pay and lateness deduction keep their stored values.
    QCOMPARE(field(db, "spellje"), 100.0);
    QCOMPARE(field(db, "lateje"), 20.0);
    QCOMPARE(field(db, "overje"), 7.0);
    // The saved gross used the boxes as shown (spellje typed as 1).
    QCOMPARE(field(db, "yfgz"), 500.0 + 1 + 7 + 1 + 2);
}

void TestPayrollEdit::saveKeepsUntouchedAccumulatedWages() {
    test::TempHome home;
    Database& db = home.db();
    const PayrollRowKey id =
        addRow(db, test::values({{"basegz", 1000.005}, {"jge", 123.456}, {"loan", 0.125}}));
    EditForm f;
    f.load(db, id);
    f.setBox(QStringLiteral("allbonus"), QStringLiteral("1"));
    QVERIFY(f.save(db));
    QCOMPARE(field(db, "jge"), 123.456);
    QCOMPARE(field(db, "basegz"), 1000.005);
    QCOMPARE(field(db, "loan"), 0.125);
    // A box whose text was changed is saved as typed.
    f.setBox(QStringLiteral("jge"), QStringLiteral("200"));
    // Only the jge box changed, so jge becomes 200 while basegz, shown rounded but untouched,
    // keeps 1000.005.
    QVERIFY(f.save(db));
    QCOMPARE(field(db, "jge"), 200.0);
    QCOMPARE(field(db, "basegz"), 1000.005);
}

void TestPayrollEdit::saveTouchesOnlyItsRow() {
    test::TempHome home;
    Database& db = home.db();
    // The same employee in the next month, and another employee in the same month.
    test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-04-05"), QStringLiteral("一车间"),
                        test::values({{"basegz", 7}}));
    test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-05"), QStringLiteral("一车间"),
                        test::values({{"basegz", 8}}));
    EditForm f;
    // The edited row is added last; the key addRow returns points at 0001 in March only.
    f.load(db, addRow(db, test::values({{"basegz", 10}})));
    f.setBox(QStringLiteral("allbonus"), QStringLiteral("5"));
    // After the save 0001 in March holds allbonus 5 and gross 10 + 5 = 15, while the other two
    // rows keep 0 in both, as neither was saved nor refreshed.
    QVERIFY(f.save(db));
    const QString sql = QStringLiteral("SELECT allbonus, yfgz FROM gzb WHERE gh = :p1 AND yf = :p2");
    // The parameters bind :p1 and :p2 in order, the month as text without a leading zero; a row
    // that is not found yields (−1, −1), so a missing row fails differently from an untouched one.
    auto row = [&](const char* gh, const char* month) {
        Query q(db, sql, {QString::fromLatin1(gh), QString::fromLatin1(month)});
        return q.next() ? QPair<double, double>(q.real(0), q.real(1)) : QPair<double, double>(-1, -1);
    };
    QCOMPARE(row("0001", "3"), (QPair<double, double>(5, 15)));
    QCOMPARE(row("0001", "4"), (QPair<double, double>(0, 0)));
    QCOMPARE(row("0002", "3"), (QPair<double, double>(0, 0)));
}

void TestPayrollEdit::findRow() {
    test::TempHome home;
    Database& db = home.db();
    addRow(db, {});
    const auto key = findPayrollRow(db, QStringLiteral("0001"), 2025, 3);
    QVERIFY(key);
    QCOMPARE(key->employee, QStringLiteral("0001"));
    // Year and month come back as text, the month without a leading zero: "3" for March.
    QCOMPARE(key->year, QStringLiteral("2025"));
    QCOMPARE(key->month, QStringLiteral("3"));
    // A miss on the month, the employee or the year each gives an empty key.
    QVERIFY(!findPayrollRow(db, QStringLiteral("0001"), 2025, 4));
    QVERIFY(!findPayrollRow(db, QStringLiteral("0002"), 2025, 3));
    QVERIFY(!findPayrollRow(db, QStringLiteral("0001"), 2024, 3));
}

namespace {

// Three March rows in department order, listed and totalled by a refresh.
struct ListedMonth {
    test::TempHome home;
    // The refreshed list: rows 0, 1 and 2 hold employees 0001, 0002 and 0003, as the tests below
    // index them.
    Dataset list;
    Filter filter;
    // Nets as the refresh computes them: 1000 + 200.25 = 1200.25 for 0001, its lateness of 30 left
    // out; 800 + 10 = 810 for 0002; 500 for 0003.
    ListedMonth() {
        Database& db = home.db();
        test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-03-05"),
                            QStringLiteral("一车间"),
                            test::values({{"basegz", 1000}, {"jge", 200.25}, {"lateje", 30}}));
        test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-03-06"),
                            QStringLiteral("一车间"), test::values({{"basegz", 800}, {"allowance", 10}}));
        test::addPayrollRow(db, QStringLiteral("0003"), QStringLiteral("2025-03-07"),
                            QStringLiteral("二车间"), test::values({{"basegz", 500}}));
        filter.from = QDate(2025, 3, 1);
        filter.to = QDate(2025, 3, 31);
        refresh(db, filter, &list);
    }
    // Looks a row up by employee alone, which is enough because each employee has one row in this
    // fixture.
    double stored(const char* gh, const char* f) {
        return home.db()
            .scalar(QStringLiteral("SELECT %1 FROM gzb WHERE gh = :p1").arg(QLatin1String(f)),
                    {QString::fromLatin1(gh)})
            .toDouble();
    }
    // Reads a figure from the list's own copy of the row, to check the list was updated alongside
    // the file.
    double listed(int row, const char* f) { return list.real(row, list.columnIndex(QString::fromLatin1(f))); }
};

} // namespace

void TestPayrollEdit::saveShownChangesThatRowAndTheTotals() {
    ListedMonth mo;
    Database& db = mo.home.db();
    // Before any save the net total is 1200.25 + 810 + 500 = 2510.25.
    QCOMPARE(readTotals(db).netPay, 1200.25 + 810 + 500);
    EditForm f;
    // Row 1 of the list is employee 0002; its key is taken from the list rather than looked up.
    f.load(db, payrollRowKey(mo.list, 1));
    f.setBox(QStringLiteral("allbonus"), QStringLiteral("100"));
    f.setBox(QStringLiteral("water"), QStringLiteral("5"));
    // Bonus 100 raises 0002's gross from 810 to 910 and water 5 brings its net to 905; saveShown
    // writes the row, updates list row 1 and returns the month's totals.
    const Outcome<Totals> t = saveShown(db, f, mo.list, 1, QString());
    QVERIFY(t.isDone());
    // The row in the file and in the list.
    QCOMPARE(mo.stored("0002", "yfgz"), 910.0);
    QCOMPARE(mo.stored("0002", "sfgz"), 905.0);
    QCOMPARE(mo.listed(1, "allbonus"), 100.0);
    QCOMPARE(mo.listed(1, "sfgz"), 905.0);
    // The other rows are untouched: their pay is still what the refresh computed.
    QCOMPARE(mo.stored("0001", "sfgz"), 1200.25);
    QCOMPARE(mo.stored("0003", "yfgz"), 500.0);
    QCOMPARE(mo.stored("0001", "allbonus"), 0.0);
    // The totals follow the saved row, in the window and in the totals row the prints read.
    QCOMPARE(t->grossPay, 1200.25 + 910 + 500);
    QCOMPARE(t->netPay, 1200.25 + 905 + 500);
    QCOMPARE(t->count, 3.0);
    QCOMPARE(readTotals(db).netPay, t->netPay);
    // The totals table still holds a single row after the save, rewritten rather than added to.
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM gzbtotal")).toInt(), 1);
}

// Each case types one cell of row 0, employee 0001, and gives the gross and net expected after the
// save.
void TestPayrollEdit::typedCellSavesAsTheEditWindow_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("gross");
    QTest::addColumn<double>("net");
    // Row 0: base 1000, piece 200.25, a stored lateness deduction of 30 that the net pay leaves
    // out, as the refresh does.
    QTest::newRow("allowance") << "allowance"
                               << "50" << 1250.25 << 1250.25;
    // Water is a deduction: the gross stays 1200.25 and the net becomes 1200.25 − 12.5 = 1187.75.
    QTest::newRow("deduction") << "water"
                               << "12.5" << 1200.25 << 1187.75;
    // An emptied cell saves as 0, leaving both figures as the refresh gave them.
    QTest::newRow("emptied") << "allbonus"
                             << "" << 1200.25 << 1200.25;
    // appje is added with its sign: 1200.25 − 20 = 1180.25.
    QTest::newRow("other, negative") << "appje"
                                     << "-20" << 1200.25 << 1180.25;
}

void TestPayrollEdit::typedCellSavesAsTheEditWindow() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(double, gross);
    QFETCH(double, net);
    ListedMonth mo;
    Database& db = mo.home.db();
    // The same edit through the edit window's form, on a copy of the file's row, gives the same row.
    const Outcome<Totals> t = saveTypedCell(db, mo.list, 0, field, text, QString());
    QVERIFY(t.isDone());
    QCOMPARE(mo.stored("0001", "yfgz"), gross);
    QCOMPARE(mo.stored("0001", "sfgz"), net);
    // The cell's own field holds the typed number, or 0 when the text was empty.
    QCOMPARE(mo.stored("0001", field.toLatin1().constData()), text.isEmpty() ? 0.0 : text.toDouble());
    QCOMPARE(mo.listed(0, "sfgz"), net);
    QCOMPARE(mo.stored("0001", "jge"), 200.25); // accumulated wages are not rounded by the save
    // Only row 0 changed, so the net total is its new net plus the untouched 810 and 500.
    QCOMPARE(t->netPay, net + 810 + 500);
    // A remark cell is saved the same way.
    QVERIFY(saveTypedCell(db, mo.list, 2, QStringLiteral("remark"), QStringLiteral("已核对"), QString())
                .isDone());
    QCOMPARE(db.scalar(QStringLiteral("SELECT remark FROM gzb WHERE gh = '0003'")).toString(),
             QStringLiteral("已核对"));
}

void TestPayrollEdit::typedCellOutsideTheTypedColumns() {
    // Only these nine columns take typing in the grid; boardwages, deposit and deduce, which the
    // edit window accepts, are not among them.
    QCOMPARE(gridTypedColumns(),
             QStringList({QStringLiteral("allbonus"), QStringLiteral("allowance"), QStringLiteral("bedding"),
                          QStringLiteral("sanitation"), QStringLiteral("amerce"), QStringLiteral("water"),
                          QStringLiteral("electric"), QStringLiteral("appje"), QStringLiteral("remark")}));
    ListedMonth mo;
    Database& db = mo.home.db();
    // Shown-only columns and rows outside the list take nothing.
    QVERIFY(
        saveTypedCell(db, mo.list, 0, QStringLiteral("basegz"), QStringLiteral("1"), QString()).isSilent());
    // yfgz is shown but computed, so a typed cell there is ignored silently like basegz; row 3
    // lies past the list's three rows.
    QVERIFY(saveTypedCell(db, mo.list, 0, QStringLiteral("yfgz"), QStringLiteral("1"), QString()).isSilent());
    QVERIFY(
        saveTypedCell(db, mo.list, 3, QStringLiteral("water"), QStringLiteral("1"), QString()).isSilent());
    // basegz still at 1000 shows the silent outcome wrote nothing.
    QCOMPARE(mo.stored("0001", "basegz"), 1000.0);
    // Text that is not a number is refused as the edit window's box refuses it; nothing is written.
    const Outcome<Totals> bad =
        saveTypedCell(db, mo.list, 0, QStringLiteral("water"), QStringLiteral("1.2.3"), QString());
    // "1.2.3" passes the character check and is refused as not a number, with the same message
    // typeBox gives in the edit window.
    QCOMPARE(bad.message(), QStringLiteral("水费不是有效的数字！"));
    QCOMPARE(
        saveTypedCell(db, mo.list, 0, QStringLiteral("allbonus"), QStringLiteral("-5"), QString()).message(),
        QStringLiteral("全勤奖只能输入数字和小数点！"));
    // Neither refusal wrote anything: water is still 0 and the net is still the refresh's 1200.25.
    QCOMPARE(mo.stored("0001", "water"), 0.0);
    QCOMPARE(mo.stored("0001", "sfgz"), 1200.25);
}

// QTEST_GUILESS_MAIN builds main with a QCoreApplication and runs every slot; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp, and slots defined below it are
// declared in the class.
QTEST_GUILESS_MAIN(TestPayrollEdit)
#include "tst_payrolledit.moc"

void TestPayrollEdit::typedText_data() {
    // A refusal left empty means the text is taken.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: taken
    // allbonus, water, bedding and allowance take only digits and a point; lateje, deposit, deduce
    // and appje also take a minus sign.
    QTest::newRow("digits") << "allbonus"
                            << "100"
                            << "";
    QTest::newRow("decimals") << "water"
                              << "12.5"
                              << "";
    QTest::newRow("empty") << "water"
                           << ""
                           << "";
    QTest::newRow("minus where 全勤奖 takes none") << "allbonus"
                                                   << "-5"
                                                   << "全勤奖只能输入数字和小数点！";
    // An exponent and an inner blank fail the character check and get its message, whereas "1.2.3"
    // and a lone "-" pass it and fail as numbers, with a different message.
    QTest::newRow("exponent") << "water"
                              << "1e2"
                              << "水费只能输入数字和小数点！";
    QTest::newRow("blank inside") << "bedding"
                                  << "1 0"
                                  << "被褥只能输入数字和小数点！";
    QTest::newRow("minus in 迟到扣款") << "lateje"
                                       << "-5"
                                       << "";
    QTest::newRow("minus in 押金") << "deposit"
                                   << "-10.5"
                                   << "";
    QTest::newRow("minus in 扣款") << "deduce"
                                   << "-1"
                                   << "";
    QTest::newRow("minus in 其它") << "appje"
                                   << "-0.5"
                                   << "";
    QTest::newRow("letter in 其它") << "appje"
                                    << "5元"
                                    << "其它只能输入数字、小数点和负号！";
    QTest::newRow("two points") << "water"
                                << "1.2.3"
                                << "水费不是有效的数字！";
    QTest::newRow("lone minus") << "deposit"
                                << "-"
                                << "押金不是有效的数字！";
    // The integer part may have at most 12 digits: 123456789012 is taken, one digit more is
    // refused.
    QTest::newRow("thirteen digits") << "allowance"
                                     << "1234567890123"
                                     << "津贴的数值超出范围(整数部分最多12位)！";
    QTest::newRow("twelve digits") << "allowance"
                                   << "123456789012"
                                   << "";
    // The remark holds up to 20 characters: 20 copies of a character are taken, 21 refused.
    QTest::newRow("remark fits") << "remark" << QString(20, u'字') << "";
    QTest::newRow("remark too long") << "remark" << QString(21, u'字') << "备注超过20个字符！";
}

void TestPayrollEdit::typedText() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    test::TempHome home;
    Database& db = home.db();
    EditForm f;
    f.load(db, addRow(db, test::values({{"basegz", 1000}})));
    const QString before = f.box(field);
    // Unlike setBox, typeBox checks the text before filling the box and reports the outcome.
    const Outcome<> typed = f.typeBox(field, text);
    QCOMPARE(typed.message(), refusal);
    QCOMPARE(typed.isDone(), refusal.isEmpty());
    // A taken text is kept in the box exactly as typed, not reformatted; a refused one leaves the
    // loaded text in place.
    QCOMPARE(f.box(field), refusal.isEmpty() ? text : before);
}

// A second connection on the same file stands for another program: what it writes between this
// form's load and its save must not be overwritten with the figures the form still shows.
void TestPayrollEdit::saveRefusedWhenTheRowChangedMeanwhile_data() {
    // Each case runs one statement on another connection between load and save, and gives the
    // message the save must return, empty when the save goes ahead.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a posting added to the piece wage")
        << "UPDATE gzb SET jge = jge + 25" << EditForm::changedMessage();
    QTest::newRow("another edit of the bonus")
        << "UPDATE gzb SET allbonus = 50" << EditForm::changedMessage();
    // With the row deleted the refusal is the gone message, distinct from the changed one.
    QTest::newRow("the row cleared") << "DELETE FROM gzb" << EditForm::goneMessage();
    // Rewriting only gross and net does not block the save: those are the two figures the save
    // computes itself.
    QTest::newRow("a refresh of gross and net pay") << "UPDATE gzb SET yfgz = 1, sfgz = 1" << QString();
}

void TestPayrollEdit::saveRefusedWhenTheRowChangedMeanwhile() {
    QFETCH(QString, meanwhile);
    QFETCH(QString, refusal);
    test::TempHome home;
    Database& db = home.db();
    // The row starts with base 1000 and piece wage 300, both part of the gross.
    const PayrollRowKey id = addRow(db, test::values({{"basegz", 1000}, {"jge", 300}}));
    EditForm f;
    f.load(db, id);
    // The QVERIFY requires the text to be taken, so the form holds an edit when the other
    // connection writes.
    QVERIFY(f.typeBox(QStringLiteral("water"), QStringLiteral("20")));
    {
        // The other connection lives only inside this block, so it is gone by the time the form
        // saves.
        auto other = home.openAnother();
        other->exec(meanwhile);
    }
    const Outcome<> saved = f.save(db);
    QCOMPARE(saved.message(), refusal);
    // A save that goes ahead writes water 20 and recomputes gross as 1000 + 300 = 1300, replacing
    // the 1 the other connection wrote.
    if (refusal.isEmpty()) {
        QCOMPARE(field(db, "water"), 20.0);
        QCOMPARE(field(db, "yfgz"), 1300.0);
    } else if (meanwhile.startsWith(QLatin1String("UPDATE"))) {
        QCOMPARE(field(db, "water"), 0.0);                         // nothing of the form was written
        QVERIFY(field(db, "jge") + field(db, "allbonus") > 300.0); // and the other write stays
    }
}
