// The filter boxes of the payroll and summary windows: period dates as typed into the masks, the
// workshop number left, and the columns' display formats from the options.

#include "common/TempHome.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/payroll/FilterBoxes.h"
#include "core/session/RunValues.h"

#include <QtTest>

using namespace gz;
using namespace gz::payroll;

class TestFilterBoxes : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. periodDate and columnFormats overwrite the global date
    // format and the run values, so both are reset to a yyyy-mm-dd format with a '-' separator and
    // to default run values. Without this, one row's settings would carry into the next function.
    void init() {
        appDateFormat() = DateFormat(QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"));
        runValues() = RunValues();
    }

    // Blank places in the mask, whether '_' or spaces, are skipped within a part, so "3_" reads as
    // month 3. Text with no digits at all, or no text, gives a null QDate rather than an error.
    void periodDate_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("whole") << "yyyy-mm-dd"
                               << "2025-03-01" << QDate(2025, 3, 1);
        QTest::newRow("mask blanks") << "yyyy-mm-dd"
                                     << "2025-3_-1_" << QDate(2025, 3, 1);
        QTest::newRow("spaces") << "yyyy-mm-dd"
                                << "2025-3 -31" << QDate(2025, 3, 31);
        QTest::newRow("empty mask") << "yyyy-mm-dd"
                                    << "____-__-__" << QDate();
        QTest::newRow("blank mask") << "yyyy-mm-dd"
                                    << "    -  -  " << QDate();
        QTest::newRow("nothing") << "yyyy-mm-dd"
                                 << "" << QDate();
        // With a yy pattern, the two digits "25" read as the year 2025.
        QTest::newRow("two-digit year") << "yy-mm-dd"
                                        << "25-02-28" << QDate(2025, 2, 28);
    }
    void periodDate() {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // Only the pattern changes per row; the separator stays '-' to match the typed text.
        appDateFormat() = DateFormat(format, QStringLiteral("-"));
        QCOMPARE(readPeriodDate(text), date);
    }

    // Text that is partly filled or out of range must throw, not return a null date. A single
    // blank part, as in "day missing", is an error, while an all-blank mask is no date.
    void periodDateThatIsNoDate_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("month 13") << "2025-13-01";
        QTest::newRow("30 February") << "2025-02-30";
        QTest::newRow("day missing") << "2025-02-__";
    }
    void periodDateThatIsNoDate() {
        QFETCH(QString, text);
        // QFAIL is reached only if readPeriodDate returns. An exception other than Error is not
        // caught, so it fails the test as well.
        try {
            readPeriodDate(text);
            QFAIL("not a date");
        } catch (const Error& e) {
            QCOMPARE(e.kind(), ErrorKind::Conversion);
        }
    }

    // leaveWorkshopNumber trims the typed number and pads it to four digits before looking it up
    // in branch. A blank box is done with no workshop, so leaving the box empty clears the filter.
    // An unknown number is refused with a message.
    void workshopNumberLeft() {
        test::TempHome home;
        Database& db = home.db();
        db.exec(
            QStringLiteral("INSERT INTO branch (intno, id, name) VALUES ('0000000001', '0003', '绣花车间')"));
        const auto known = leaveWorkshopNumber(db, QStringLiteral(" 0003 "));
        QVERIFY(known.isDone());
        QVERIFY(known.value().has_value());
        QCOMPARE(known.value()->id, QStringLiteral("0003"));
        QCOMPARE(known.value()->name, QStringLiteral("绣花车间"));
        const auto emptied = leaveWorkshopNumber(db, QStringLiteral("  "));
        QVERIFY(emptied.isDone());
        QVERIFY(!emptied.value().has_value());
        // Typed as a clerk types it: "3" is 0003, as the employee boxes pad.
        const auto typed = leaveWorkshopNumber(db, QStringLiteral("3"));
        QVERIFY(typed.isDone());
        QCOMPARE(typed.value()->id, QStringLiteral("0003"));
        // "7" pads to 0007, which has no branch row, so the outcome is refused rather than done
        // and empty.
        const auto unknown = leaveWorkshopNumber(db, QStringLiteral("7"));
        QVERIFY(unknown.isRefused());
        QCOMPARE(unknown.message(), QStringLiteral("查无此车间号！"));
    }

    // The same field name can take different formats in the two tables. overtime takes the
    // quantity format in the payroll table but none in the line table. A field with no numeric
    // format, such as xm, gives an empty string.
    void columnFormats_data() {
        QTest::addColumn<bool>("payroll");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("format");
        QTest::newRow("gross pay") << true << "yfgz"
                                   << "0,.000";
        QTest::newRow("points price is an amount") << true << "pointdj"
                                                   << "0,.000";
        QTest::newRow("shift price") << true << "spelldj"
                                     << "0.0";
        QTest::newRow("shifts") << true << "spellqty"
                                << "0.00";
        QTest::newRow("overtime hours") << true << "overtime"
                                        << "0.00";
        QTest::newRow("name") << true << "xm"
                              << "";
        QTest::newRow("line price") << false << "dj"
                                    << "0.0";
        QTest::newRow("line quantity") << false << "sl"
                                       << "0.00";
        QTest::newRow("line amount") << false << "jge"
                                     << "0,.000";
        QTest::newRow("line rate") << false << "proinf"
                                   << "0.0000";
        QTest::newRow("line overtime hours") << false << "overtime"
                                             << "";
    }
    void columnFormats() {
        QFETCH(bool, payroll);
        QFETCH(QString, field);
        QFETCH(QString, format);
        // The four formats all differ, so each row proves which of the amount, price, quantity or
        // weight options its column takes.
        runValues().amountFormat = QStringLiteral("0,.000");
        runValues().priceFormat = QStringLiteral("0.0");
        runValues().qtyFormat = QStringLiteral("0.00");
        runValues().weightFormat = QStringLiteral("0.0000");
        QCOMPARE(payroll ? payrollColumnFormat(field) : lineColumnFormat(field), format);
    }
};

QTEST_GUILESS_MAIN(TestFilterBoxes)
#include "tst_filterboxes.moc"
