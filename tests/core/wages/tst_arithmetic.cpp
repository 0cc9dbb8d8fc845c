// The line editor's arithmetic: amount with deductions, overtime pay, lateness deduction.

#include "core/data/Errors.h"
#include "core/wages/DocumentKind.h"
#include "core/wages/LineArithmetic.h"
#include "core/wages/LineEditor.h"

#include <QtTest>

using namespace gz;

// Only pure functions are exercised here: no data file and no Factory, just figures in and figures
// out.
class TestArithmetic : public QObject {
    Q_OBJECT
private slots:
    // Worked figures: each deduction of the four bands and what is left of price × quantity.
    void amount_data() {
        // The columns p, q, s and r are the four rates in the order LineFigures takes them after
        // price and quantity. The rows show that p drives the production deduction, q quality, s
        // material and r rework.
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("q");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("production");
        QTest::addColumn<double>("quality");
        QTest::addColumn<double>("rework");
        QTest::addColumn<double>("material");
        QTest::addColumn<double>("expected");
        // The baseline case: 2.5 × 40 = 100, and with every rate at 0 nothing is taken.
        QTest::newRow("plain") << 2.5 << 40.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                               << 100.0;
        // The production rows mark the band edges on a base of 2 × 100 = 200. A rate of 12 takes
        // 20, exactly 10 takes 10, exactly 5 takes nothing, and 25 takes 40.
        QTest::newRow("production 12")
            << 2.0 << 100.0 << 12.0 << 0.0 << 0.0 << 0.0 << 20.0 << 0.0 << 0.0 << 0.0 << 180.0;
        QTest::newRow("production exactly 10")
            << 2.0 << 100.0 << 10.0 << 0.0 << 0.0 << 0.0 << 10.0 << 0.0 << 0.0 << 0.0 << 190.0;
        QTest::newRow("production exactly 5")
            << 2.0 << 100.0 << 5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 200.0;
        QTest::newRow("production 25")
            << 2.0 << 100.0 << 25.0 << 0.0 << 0.0 << 0.0 << 40.0 << 0.0 << 0.0 << 0.0 << 160.0;
        // Quality falls the other way. A rate of 8 and a rate of exactly 10 both take 20, while 15
        // takes nothing.
        QTest::newRow("quality 8") << 2.0 << 100.0 << 0.0 << 8.0 << 0.0 << 0.0 << 0.0 << 20.0 << 0.0 << 0.0
                                   << 180.0;
        QTest::newRow("quality exactly 10")
            << 2.0 << 100.0 << 0.0 << 10.0 << 0.0 << 0.0 << 0.0 << 20.0 << 0.0 << 0.0 << 180.0;
        QTest::newRow("quality 15 takes nothing")
            << 2.0 << 100.0 << 0.0 << 15.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 200.0;
        // Rework on 200 takes nothing at 0.5, 40 at 1 and 80 at 2. At 3 and at 7 it takes the
        // whole 200.
        QTest::newRow("rework 0.5") << 2.0 << 100.0 << 0.0 << 0.0 << 0.0 << 0.5 << 0.0 << 0.0 << 0.0 << 0.0
                                    << 200.0;
        QTest::newRow("rework 1") << 2.0 << 100.0 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 40.0 << 0.0
                                  << 160.0;
        QTest::newRow("rework 2") << 2.0 << 100.0 << 0.0 << 0.0 << 0.0 << 2.0 << 0.0 << 0.0 << 80.0 << 0.0
                                  << 120.0;
        QTest::newRow("rework 3") << 2.0 << 100.0 << 0.0 << 0.0 << 0.0 << 3.0 << 0.0 << 0.0 << 200.0 << 0.0
                                  << 0.0;
        QTest::newRow("rework 7") << 2.0 << 100.0 << 0.0 << 0.0 << 0.0 << 7.0 << 0.0 << 0.0 << 200.0 << 0.0
                                  << 0.0;
        // Material on 200 takes nothing at 5. At 10, 20 and 25 it takes 20, 40 and 50, that is the
        // rate as a percent of the base.
        QTest::newRow("material 5") << 2.0 << 100.0 << 0.0 << 0.0 << 5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0
                                    << 200.0;
        QTest::newRow("material 10") << 2.0 << 100.0 << 0.0 << 0.0 << 10.0 << 0.0 << 0.0 << 0.0 << 0.0 << 20.0
                                     << 180.0;
        QTest::newRow("material 20") << 2.0 << 100.0 << 0.0 << 0.0 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 40.0
                                     << 160.0;
        QTest::newRow("material 25") << 2.0 << 100.0 << 0.0 << 0.0 << 25.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50.0
                                     << 150.0;
        // The deductions are not capped at the base: 200 − 20 − 200 = −20 is the expected amount.
        QTest::newRow("rework 3 and production 12 go below zero")
            << 2.0 << 100.0 << 12.0 << 0.0 << 0.0 << 3.0 << 20.0 << 0.0 << 200.0 << 0.0 << -20.0;
        // Worked case: the base is 3 × 50 = 150 and the deductions are 7.5 + 15 + 30 + 30 = 82.5,
        // so 150 − 82.5 = 67.5 remains.
        QTest::newRow("all four") << 3.0 << 50.0 << 6.0 << 7.0 << 12.0 << 1.0 << 7.5 << 15.0 << 30.0 << 30.0
                                  << 67.5;
    }
    void amount() {
        QFETCH(double, price);
        QFETCH(double, qty);
        QFETCH(double, p);
        QFETCH(double, q);
        QFETCH(double, s);
        QFETCH(double, r);
        QFETCH(double, production);
        QFETCH(double, quality);
        QFETCH(double, rework);
        QFETCH(double, material);
        QFETCH(double, expected);
        // The braces fill LineFigures by position, so the column order above must match its field
        // order.
        const LineFigures f{price, qty, p, q, s, r};
        const AmountBreakdown b = lineAmountBreakdown(f);
        // QCOMPARE on doubles compares fuzzily, so values such as 2.5 × 40 match without exact
        // binary equality.
        QCOMPARE(b.base, price * qty);
        QCOMPARE(b.production, production);
        QCOMPARE(b.quality, quality);
        QCOMPARE(b.rework, rework);
        QCOMPARE(b.material, material);
        QCOMPARE(b.amount, expected);
        // The shorthand lineAmount must agree with the breakdown's amount for every row.
        QCOMPARE(lineAmount(f), expected);
    }

    // Overtime pay is price × hours × multiplier / hours per shift. For example 30 × 6 × 2.0 / 4 =
    // 90 and 40 × 2 × 1.5 / 8 = 15. A shift length of zero or below is refused rather than divided
    // by.
    void overtime_data() {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<double>("perShift");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("expected");
        QTest::newRow("30 x 6h x 2.0 / 4h") << 30.0 << 6.0 << 2.0 << 4.0 << true << 90.0;
        QTest::newRow("no overtime") << 30.0 << 0.0 << 2.0 << 4.0 << true << 0.0;
        QTest::newRow("8h shifts") << 40.0 << 2.0 << 1.5 << 8.0 << true << 15.0;
        QTest::newRow("zero hours per shift") << 30.0 << 6.0 << 2.0 << 0.0 << false << 0.0;
        QTest::newRow("negative hours per shift") << 30.0 << 6.0 << 2.0 << -4.0 << false << 0.0;
    }
    void overtime() {
        QFETCH(double, price);
        QFETCH(double, hours);
        QFETCH(double, multiplier);
        QFETCH(double, perShift);
        QFETCH(bool, ok);
        QFETCH(double, expected);
        // The Outcome tests true only when it carries a value, so ok decides between value() and
        // message().
        const Outcome<double> r = overtimePay(price, hours, multiplier, perShift);
        QCOMPARE(bool(r), ok);
        if (ok)
            QCOMPARE(r.value(), expected);
        else
            QCOMPARE(r.message(), zeroShiftHoursMessage());
    }

    // Lateness deduction is rate × count: 0.5 × 3 = 1.5, 2 × 10 = 20, and any rate times 0 gives
    // 0.
    void lateness() {
        QCOMPARE(latenessDeduction(0.5, 3), 1.5);
        QCOMPARE(latenessDeduction(kDefaultLateRate, 0), 0.0);
        QCOMPARE(latenessDeduction(2, 10), 20.0);
    }

    // On time lines superscale carries the loan amount, which is no rate.
    void editorAmountPerKind() {
        // Boxes hold text as the clerk typed it, and editorAmount parses each box itself.
        LineEditorBoxes b;
        b.dj = QStringLiteral("30");
        b.sl = QStringLiteral("26");
        b.superscale = QStringLiteral("200");
        // On a time line superscale is ignored for the amount: 30 × 26 = 780 even with 200 in the
        // box.
        QCOMPARE(editorAmount(documentKind(KindId::Time), b), 780.0);
        b.superscale = QStringLiteral("25");
        // On a piece line superscale 25 acts as the material rate. 780 loses 195 (a quarter, as in
        // the "material 25" row), leaving 585.
        QCOMPARE(editorAmount(documentKind(KindId::Piece), b), 585.0);
        b.superscale.clear();
        b.dj = QStringLiteral("1.2345");
        b.sl = QStringLiteral("1");
        // 1.2345 × 1 is rounded to 1.235, so the result matches what the box displays, not the raw
        // product.
        QCOMPARE(editorAmount(documentKind(KindId::Piece), b), 1.235); // three decimals as the box shows
    }

    // Malformed number text throws gz::Error rather than returning a refusal Outcome.
    void editorAmountRejectsText() {
        LineEditorBoxes b;
        b.dj = QStringLiteral("2..5");
        b.sl = QStringLiteral("1");
        QVERIFY_THROWS_EXCEPTION(gz::Error, editorAmount(documentKind(KindId::Piece), b));
    }
};

QTEST_GUILESS_MAIN(TestArithmetic)
#include "tst_arithmetic.moc"
