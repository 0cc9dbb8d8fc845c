// What keeps the wage documents sound when a second program works on the same file (a second
// connection stands for it), when figures go beyond the formats, and the overtime multiple as its
// box shows it.

#include "WagesFixture.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/wages/LineArithmetic.h"
#include "core/wages/LineEditor.h"

#include <QtTest>
#include <cmath>

using namespace gz;
using namespace gz::test;

namespace {

// Shorthand for the piece-rate kind, which most tests here use; the three-kind test looks its kind
// up from the row instead.
const DocumentKind& piece() {
    return documentKind(KindId::Piece);
}

} // namespace

// Each test builds its own Factory, so every data row starts from the fixture's data rather than
// from what an earlier row left behind.
class TestSafeguards : public QObject {
    Q_OBJECT
private slots:
    // Each command of a session opened before another program posted or discarded the document.
    void staleSessionRefused_data() {
        // Either "post" or "discard"; the other session runs the chosen command inside the inner
        // block, and anything else counts as a discard.
        QTest::addColumn<QString>("meanwhile"); // what the other program did
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal");
        // Trace of the first row: the other session posts the document, then this session, opened
        // while it was unposted, tries to post again and must get the already-posted refusal.
        QTest::newRow("post after another post") << "post"
                                                 << "post"
                                                 << "该单据已过帐,不能再过帐！";
        QTest::newRow("post after a discard") << "discard"
                                              << "post" << DocumentSession::notFoundMessage();
        QTest::newRow("discard after a post") << "post"
                                              << "discard"
                                              << "该单据已过帐,不能作废！";
        QTest::newRow("recalculate after a post") << "post"
                                                  << "recalculate" << DocumentSession::postedMessage();
        QTest::newRow("copy after a discard") << "discard"
                                              << "copy" << DocumentSession::notFoundMessage();
    }
    void staleSessionRefused() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        Factory f;
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 10, 2.5}});
        DocumentSession mine = DocumentSession::open(f.db(), piece(), doc, kToday);
        {
            auto other = f.home.openAnother();
            DocumentSession theirs = DocumentSession::open(*other, piece(), doc, kToday);
            QCOMPARE(said(meanwhile == QLatin1String("post") ? theirs.post() : theirs.discard()), kDone);
        }
        // Taken after the other program's command and compared once the refusal is in, to prove
        // that a refused command writes nothing at all.
        const QStringList before = f.snapshot();
        // This local QString hides the helper of the same name, which is why the calls below spell
        // it test::said.
        QString said;
        // Exactly one branch runs per row; an unknown command would leave the text empty, and the
        // comparison would then fail.
        if (command == QLatin1String("post")) said = test::said(mine.post());
        if (command == QLatin1String("discard")) said = test::said(mine.discard());
        if (command == QLatin1String("recalculate")) said = test::said(mine.recalculate());
        if (command == QLatin1String("copy")) said = test::said(mine.copy());
        QCOMPARE(said, refusal);
        QCOMPARE(f.snapshot(), before);
    }

    // This session edits its remark but never saves it; the other program posts with its own
    // remark; returning to the list must not write this session's header over the posted one.
    void returnKeepsAHeaderPostedElsewhere() {
        Factory f;
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 10, 2.5}});
        DocumentSession mine = DocumentSession::open(f.db(), piece(), doc, kToday);
        mine.boxes().remark = QStringLiteral("我的");
        {
            auto other = f.home.openAnother();
            DocumentSession theirs = DocumentSession::open(*other, piece(), doc, kToday);
            theirs.boxes().remark = QStringLiteral("已过帐");
            QCOMPARE(said(theirs.post()), kDone);
        }
        QCOMPARE(said(mine.returnToList()), kDone);
        // The stored remark must still be the other program's, so the return discarded this
        // session's unsaved header.
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT remark FROM jjgzlist WHERE intno = :p1"), {doc}).toString(),
            QStringLiteral("已过帐"));
    }

    // Run once per kind, because each kind adds its lines into its own payroll fields.
    void postThenReverseLeavesEveryFieldAsItWas_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("piece-rate") << int(KindId::Piece);
        QTest::newRow("points") << int(KindId::Points);
        QTest::newRow("time") << int(KindId::Time);
    }
    void postThenReverseLeavesEveryFieldAsItWas() {
        QFETCH(int, kind);
        const DocumentKind& k = documentKind(KindId(kind));
        // The first document is posted only to give the payroll row nonzero values, so the
        // reversal has to restore real figures and not just return to zero.
        Factory f;
        // Amounts that do not add up exactly in binary: 0.1 + 0.2 + 0.3 − 0.1 − 0.2 − 0.3 ≠ 0.
        const QString first = f.document(k, {{QStringLiteral("0007"), 1, 0.7}});
        DocumentSession a = DocumentSession::open(f.db(), k, first, kToday);
        QCOMPARE(said(a.post()), kDone);
        QStringList fields;
        // Reads only the payroll fields this kind adds to, so the comparison does not depend on
        // the kind's column layout.
        for (const PayrollEffect& e : k.addedFields())
            fields << e.payrollField;
        const QString sql = QStringLiteral("SELECT %1 FROM gzb").arg(fields.join(u','));
        auto values = [&] {
            QStringList out;
            Query q(f.db(), sql);
            // Reads the first row only; every line in this test is for employee 0007.
            q.next();
            for (int c = 0; c < q.columnCount(); ++c)
                out << QString::number(q.real(c), 'g', 17);
            return out;
        };
        const QStringList before = values();
        // Lines of 1 × 0.1, 3 × 0.2 and 1.1 × 0.3: a naive add-then-subtract of these amounts does
        // not return to the starting bits.
        const QString doc = f.document(k, {{QStringLiteral("0007"), 1, 0.1},
                                           {QStringLiteral("0007"), 3, 0.2},
                                           {QStringLiteral("0007"), 1.1, 0.3}});
        DocumentSession b = DocumentSession::open(f.db(), k, doc, kToday);
        QCOMPARE(said(b.post()), kDone);
        QCOMPARE(said(DocumentSession::reverse(f.db(), k, doc)), kDone);
        // Exact comparison: post followed by reverse must cancel to the bit, not merely within a
        // tolerance.
        QCOMPARE(values(), before);
    }

    // The payroll gains exactly what the lines carry: 1.5, 3.5 and 5.5 at 1.25 are 1.875, 4.375 and
    // 6.875, a document of 13.125 (shown 13.13), not three cent-rounded amounts of 13.14.
    void postingAddsWhatTheLinesCarry_data() {
        // Zero means no payroll row is inserted beforehand, so the posting creates it.
        QTest::addColumn<double>("before"); // the row's piece wage before the posting (0: no row)
        QTest::addColumn<QString>("kept");  // the row after the posting, as stored
        QTest::newRow("new row") << 0.0 << "13.125";
        // Trace: 13.14 + 13.125 = 26.265, stored exactly as that decimal reads.
        QTest::newRow("row posted by the cent-rounding build") << 13.14 << "26.265";
        // 0.1 + 0.2 is 0.30000000000000004; the expected 13.425 is 0.3 + 13.125, so the old value
        // is taken at payroll precision before the sum.
        QTest::newRow("row with binary noise") << 0.1 + 0.2 << "13.425";
    }
    void postingAddsWhatTheLinesCarry() {
        QFETCH(double, before);
        QFETCH(QString, kept);
        Factory f;
        // Inserts a March 2025 row for 0007 holding the old wage, so the posting has to add to an
        // existing row.
        if (before != 0)
            f.db().exec(QStringLiteral("INSERT INTO gzb (gh, xm, nf, yf, etdate, jge) VALUES ('0007', :p1, "
                                       "'2025', '3', '2025-03-01', :p2)"),
                        {f.name(QStringLiteral("0007")), before});
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 1.5, 1.25},
                                                 {QStringLiteral("0007"), 3.5, 1.25},
                                                 {QStringLiteral("0007"), 5.5, 1.25}});
        const double total =
            f.db().scalar(QStringLiteral("SELECT amount FROM jjgzlist WHERE intno = :p1"), {doc}).toDouble();
        // The document's own total is the exact sum of the three products, not a sum of
        // cent-rounded amounts.
        QCOMPARE(total, 13.125);
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        QCOMPARE(said(s.post()), kDone);
        const auto jge = [&f] { return f.db().scalar(QStringLiteral("SELECT jge FROM gzb")).toDouble(); };
        // The shortest form that reads back as the same double, so "13.125" means exactly the
        // nearest double to 13.125 and nothing beside it.
        QCOMPARE(QString::number(jge(), 'g', QLocale::FloatingPointShortest), kept);
        // The rows the document added, shown as the payroll shows them, equal its total shown.
        QCOMPARE(formatNumber(jge() - roundDecimals(before, kPayrollDecimals), QStringLiteral("0.00")),
                 formatNumber(total, QStringLiteral("0.00")));
        // Taken back: exactly what was there (an old row keeps its value), never -0.
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), doc)), kDone);
        // After the reversal, the new-row case is back to 0 and the noisy case to 0.3, the old
        // value at payroll precision.
        QCOMPARE(
            QString::number(jge(), 'g', QLocale::FloatingPointShortest),
            QString::number(roundDecimals(before, kPayrollDecimals), 'g', QLocale::FloatingPointShortest));
        // -0.0 compares equal to 0.0, so the sign bit needs its own check.
        QVERIFY(!std::signbit(jge()));
    }

    // Lines of many decimals (quantity and price of four decimals each): a posting and its reversal
    // still cancel exactly, whatever the row held.
    void fineLinesCancelExactly() {
        Factory f;
        // An existing wage of 850.5 is inserted first, so the posting adds to it and the reversal
        // must take exactly that much back off.
        f.db().exec(QStringLiteral("INSERT INTO gzb (gh, xm, nf, yf, etdate, jge) VALUES ('0007', :p1, "
                                   "'2025', '3', '2025-03-01', 850.5)"),
                    {f.name(QStringLiteral("0007"))});
        // The products are 1.64595885, 0.0000005 and 0.21424221, each with more decimals than the
        // payroll keeps.
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 1.3333, 1.2345},
                                                 {QStringLiteral("0007"), 0.0001, 0.005},
                                                 {QStringLiteral("0007"), 7.0707, 0.0303}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        QCOMPARE(said(s.post()), kDone);
        QCOMPARE(said(DocumentSession::reverse(f.db(), piece(), doc)), kDone);
        // Exact comparison with the starting 850.5, with no tolerance.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT jge FROM gzb")).toDouble(), 850.5);
    }

    void payrollSumBeyondTheFormatRefusesThePosting() {
        Factory f;
        // Each line fits; their sum in the payroll row would not.
        const QString one = f.document(piece(), {{QStringLiteral("0007"), 9999999999.0, 60}});
        const QString two = f.document(piece(), {{QStringLiteral("0007"), 9999999999.0, 60}});
        DocumentSession a = DocumentSession::open(f.db(), piece(), one, kToday);
        QCOMPARE(said(a.post()), kDone);
        const QStringList before = f.snapshot();
        DocumentSession b = DocumentSession::open(f.db(), piece(), two, kToday);
        // Twice that is 1199999999880, thirteen digits, so the second posting must fail. An
        // Outcome tests false on failure and carries the refusal text.
        const Outcome<> c = b.post();
        QVERIFY(!c && c.message().contains(QStringLiteral("计件工资的数值超出范围(整数部分最多12位)")));
        // The refused posting leaves the data exactly as it was after the first one.
        QCOMPARE(f.snapshot(), before);
    }

    void gridTypingBeyondTheFormatRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        // Ten integer digits are allowed for a quantity, and the .5 fraction does not count
        // against the limit, so the refusal is empty.
        QTest::newRow("quantity of 10 digits") << "sl"
                                               << "9999999999.5"
                                               << "";
        QTest::newRow("quantity of 11 digits") << "sl"
                                               << "10000000000"
                                               << "加工量的数值超出范围(整数部分最多10位)！";
        // 1.7e308 is finite but far beyond ten integer digits, so the price is refused.
        QTest::newRow("price 1.7e308") << "dj"
                                       << "1.7e308"
                                       << "加工价的数值超出范围(整数部分最多10位)！";
        // Twelve digits with a minus sign pass, so the sign does not count toward the amount's
        // limit.
        QTest::newRow("amount of 12 digits") << "overje"
                                             << "-999999999999"
                                             << "";
        QTest::newRow("amount of 13 digits") << "overje"
                                             << "1000000000000"
                                             << "加班工资的数值超出范围(整数部分最多12位)！";
        // Twenty-one characters, one over the remark's limit.
        QTest::newRow("remark of 21") << "remark" << QString(21, u'字') << "备注超过20个字符！";
    }
    void gridTypingBeyondTheFormatRefused() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        Factory f;
        const QString doc = f.document(piece(), {{QStringLiteral("0007"), 10, 2.5}});
        DocumentSession s = DocumentSession::open(f.db(), piece(), doc, kToday);
        const QStringList before = f.snapshot();
        // Types into the first line of the single-line document, through the same path as typing
        // into the grid.
        const Outcome<> typed = s.setLineText(0, field, text);
        QCOMPARE(typed.message(), refusal);
        // An accepted value may change the data, so the snapshot is compared only when a refusal
        // is expected.
        if (!refusal.isEmpty()) QCOMPARE(f.snapshot(), before);
    }

    void overtimeMultipleAsTheBoxShowsIt_data() {
        QTest::addColumn<double>("option");
        QTest::addColumn<QString>("box");
        // With these figures every expected pay is 75 times the multiple as the box shows it: 75 ×
        // 1.5 = 112.5 and 75 × 1.235 = 92.625.
        QTest::addColumn<double>("pay"); // 班单价 30, 加班时间 10, 每班时间 4
        // The stored option is 1.0004 but the box shows 1.000, and the pay is 75 rather than
        // 75.03, so the pay is computed from the shown multiple.
        QTest::newRow("1.0004 shows 1.000") << 1.0004 << "1.000" << 75.0;
        QTest::newRow("1.5") << 1.5 << "1.500" << 112.5;
        QTest::newRow("1.2345 shows 1.235") << 1.2345 << "1.235" << 92.625;
        QTest::newRow("2.0") << 2.0 << "2.000" << 150.0;
    }
    void overtimeMultipleAsTheBoxShowsIt() {
        QFETCH(double, option);
        QFETCH(QString, box);
        QFETCH(double, pay);
        Factory f;
        f.db().exec(QStringLiteral("UPDATE config SET djbl = :p1"), {option});
        // The box shows three decimals whatever the stored option holds.
        QCOMPARE(overtimeMultipleBox(f.db()), box);
        QCOMPARE(overtimePay(30, 10, overtimeMultiple(f.db()), 4).value(), pay);
    }

    void roundingToDecimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // The binary noise of 0.30000000000000004 disappears at two decimals.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << 0.3;
        // 2.675 is stored as a double just below 2.675, yet it must round up to 2.68, as the
        // decimal reads.
        QTest::newRow("2.675 as a clerk reads it") << 2.675 << 2 << 2.68;
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        // Halves round away from zero, so -0.125 gives -0.13.
        QTest::newRow("negative half") << -0.125 << 2 << -0.13;
        // The tiny leftover of an inexact cancellation rounds to zero.
        QTest::newRow("leftover of a reversal") << 5.551115123125783e-17 << 2 << 0.0;
        // Must give 1.234567 and not 1.234568, so the value is not rounded in two steps.
        QTest::newRow("six decimals") << 1.23456749 << 6 << 1.234567;
        // Near the twelve-digit ceiling, rounding must still land on 999999999999.99 without
        // overflowing.
        QTest::newRow("twelve digits") << 999999999999.994 << 2 << 999999999999.99;
    }
    void roundingToDecimals() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(roundDecimals(value, decimals), rounded);
    }
};

// These tests paint nothing, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSafeguards)
#include "tst_safeguards.moc"
