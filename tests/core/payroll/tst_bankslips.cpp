// The bank's payroll file and the detail slips: accounts checked and kept masked, the file refused
// as a list before anything is written, its control total the payroll's net pay to the cent; the
// slips' rows adding up to their totals, a price changed within the month on rows of its own.

#include "common/Rows.h"
#include "common/TempHome.h"
#include "core/data/Dataset.h"
#include "core/master/BankAccounts.h"
#include "core/payroll/BankFile.h"
#include "core/payroll/DetailSlips.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/TableOutput.h"

#include <QtTest>

using namespace gz;
using namespace gz::payroll;

namespace {

// Covers 1 to 30 April 2025, both ends included; negativeNetPayIsRefused copies it and overwrites
// both dates to get May.
Filter april() {
    Filter f;
    f.from = QDate(2025, 4, 1);
    f.to = QDate(2025, 4, 30);
    return f;
}

// Writes the employee row directly, with the department fixed to 一车间 and lcbj and szbj zero. The
// id given here is the number the payroll rows are keyed by, and it is the one the refusal
// messages print, as in "0001 张三".
void addEmployee(Database& db, const char* intno, const char* id, const char* name) {
    test::insertRow(db, QStringLiteral("employee"),
                    test::values({{"intno", intno},
                                  {"id", id},
                                  {"name", QString::fromUtf8(name)},
                                  {"szbm", QStringLiteral("一车间")},
                                  {"lcbj", 0},
                                  {"szbj", 0}}));
}

// The account row is tied to the employee by his internal number (empintno), not by id; bank and
// holder are fixed because only the number matters to these tests.
void addAccount(Database& db, const char* intno, const char* account) {
    test::insertRow(db, QStringLiteral("bankacct"),
                    test::values({{"empintno", intno},
                                  {"bank", QStringLiteral("工商银行")},
                                  {"account", account},
                                  {"holder", QStringLiteral("户主")}}));
}

// Collects what a sink is given.
struct Rows : TableSink {
    // Column names from begin(); tests read names.last() to find the amount column's heading.
    QStringList names;
    std::vector<std::vector<QVariant>> rows;
    // The column kinds are ignored, so only names and cell values are checked.
    void begin(const QStringList& n, const std::vector<CellKind>&) override { names = n; }
    void row(const std::vector<QVariant>& cells) override { rows.push_back(cells); }
    // Gaps are dropped, so rows holds exactly the transfer rows followed by the control row.
    void gap() override {}
};

// Adds the cents of the lines that match both section and kind; it gives 0 when none match, so a
// section with no lines of that kind still sums cleanly.
qint64 sumCents(const DetailSlip& s, const QString& section, SlipLineKind kind) {
    qint64 sum = 0;
    for (const SlipLine& l : s.lines)
        if (l.section == section && l.kind == kind) sum += l.cents;
    return sum;
}

// Returns the first line with that item, or nullptr; the pointer points into s.lines and lives
// only as long as the slip. Most callers dereference it unchecked, so a missing item crashes the
// test rather than failing it.
const SlipLine* line(const DetailSlip& s, const QString& item) {
    for (const SlipLine& l : s.lines)
        if (l.item == item) return &l;
    return nullptr;
}

} // namespace

class TestBankSlips : public QObject {
    Q_OBJECT
private slots:
    // An empty stored value marks a number that must be refused. Blanks are stripped, and 12 to 30
    // digits pass; 11 or 31 digits, a letter, a dash or full-width digits are refused.
    void accountNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("19 digits") << "6222021234567890123"
                                   << "6222021234567890123";
        QTest::newRow("grouped by blanks") << "6222 0212 3456 7890 123"
                                           << "6222021234567890123";
        QTest::newRow("12 digits, the shortest") << "123456789012"
                                                 << "123456789012";
        QTest::newRow("30 digits, the longest") << QString(30, u'9') << QString(30, u'9');
        QTest::newRow("11 digits") << "12345678901"
                                   << "";
        QTest::newRow("31 digits") << QString(31, u'9') << "";
        QTest::newRow("a letter") << "62220212345678901X"
                                  << "";
        QTest::newRow("a dash") << "6222-0212-3456-7890"
                                << "";
        QTest::newRow("full-width digits") << "６２２２０２１２３４５６７８９０"
                                           << "";
    }
    void accountNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // value_or maps a refusal to an empty string, so it compares equal to the empty stored
        // column.
        const std::optional<QString> clean = cleanAccount(typed);
        QCOMPARE(clean.value_or(QString()), stored);
        // The check must agree with cleanAccount: it is done exactly when the number is kept.
        // Every refused row, length failures included, gives the same accountNotDigits message.
        const Outcome<> checked = checkBankAccount({QStringLiteral("工商银行"), typed, QString()});
        QCOMPARE(checked.isDone(), !stored.isEmpty());
        if (stored.isEmpty()) QCOMPARE(checked.message(), gz::msg::accountNotDigits());
    }

    void maskShowsTheLastFourOnly() {
        // A 19-digit number becomes 15 asterisks followed by its last four digits, 0123.
        QCOMPARE(maskAccount(QStringLiteral("6222021234567890123")), QStringLiteral("***************0123"));
        // An empty number stays empty rather than becoming bare asterisks.
        QCOMPARE(maskAccount(QString()), QString());
    }

    // 保存 with the page: written with the employee, a masked number left alone keeps the stored
    // one, an emptied number removes the account; a refused page writes nothing, employee included.
    void savedWithTheEmployee() {
        // Each test gets a fresh home and database, so the counts below start from what the test
        // itself inserts.
        test::TempHome home;
        Database& db = home.db();
        // The branch named 一车间 is in place before the employee boxes name it as the department.
        test::insertRow(db, QStringLiteral("branch"),
                        test::values({{"intno", "0000000001"}, {"id", "01"}, {"name", "一车间"}}));
        EmployeeBoxes e = newEmployeeBoxes(db, QDate(2025, 4, 1));
        e.name = QStringLiteral("张三");
        e.department = QStringLiteral("一车间");
        // Answers every confirmation with yes, so no question asked during a save can stop it.
        const Confirm yes = [](const QString&) { return true; };
        // Counted before the refused save, so that save can be shown to write no employee either.
        const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt();

        // Refused: no bank named; nothing written.
        Outcome<QString> r = saveEmployeeWithAccount(
            db, {}, e, {QString(), QStringLiteral("6222021234567890123"), {}}, yes, QDate(2025, 4, 1));
        // The number is valid, but the missing bank name alone refuses the page, and neither table
        // grows.
        QCOMPARE(r.message(), gz::msg::bankMissing());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM employee")).toInt(), before);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bankacct")).toInt(), 0);

        // An empty editor state saves a new employee; the blanks in the grouped number are
        // stripped before storing.
        r = saveEmployeeWithAccount(
            db, {}, e, {QStringLiteral("工商银行"), QStringLiteral("6222 0212 3456 7890 123"), {}}, yes,
            QDate(2025, 4, 1));
        QVERIFY(r.isDone());
        // On success the value is the new employee's internal number, which the account is read
        // back by.
        const QString intno = r.value();
        BankAccountBoxes stored = bankAccount(db, intno);
        QCOMPARE(stored.account, QStringLiteral("6222021234567890123"));
        QCOMPARE(stored.holder, QStringLiteral("张三")); // the employee's name when none is typed
        // bankAccountShown is what the page displays: the masked form, not the stored digits.
        const BankAccountBoxes shown = bankAccountShown(db, intno);
        QCOMPARE(shown.account, QStringLiteral("***************0123"));

        // Saved again as shown: the number stays; the holder changes.
        const EditorState editing{EditMode::Edit, intno};
        // Starts from the masked text exactly as shown, so saving it unchanged must keep the
        // stored number.
        BankAccountBoxes again = shown;
        again.holder = QStringLiteral("张三丰");
        QVERIFY(saveEmployeeWithAccount(db, editing, e, again, yes, QDate(2025, 4, 1)).isDone());
        stored = bankAccount(db, intno);
        QCOMPARE(stored.account, QStringLiteral("6222021234567890123"));
        QCOMPARE(stored.holder, QStringLiteral("张三丰"));

        // A masked text that is not this employee's mask is no number.
        again.account = QStringLiteral("***************9999");
        QCOMPARE(saveEmployeeWithAccount(db, editing, e, again, yes, QDate(2025, 4, 1)).message(),
                 gz::msg::accountNotDigits());
        QCOMPARE(bankAccount(db, intno).account, QStringLiteral("6222021234567890123"));

        // Emptied: the account goes.
        again.account.clear();
        // An emptied number is accepted and deletes the account row instead of storing an empty
        // one.
        QVERIFY(saveEmployeeWithAccount(db, editing, e, again, yes, QDate(2025, 4, 1)).isDone());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bankacct")).toInt(), 0);
        // The three successful saves (create, holder change, removal) each leave a 银行账户 log entry;
        // >= allows for more.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM oplog WHERE kind = :p1"),
                          {QStringLiteral("银行账户")})
                    .toInt() >= 3);
    }

    // A deleted employee's account goes with him: the next employee may get his internal number.
    void deletedEmployeeTakesHisAccount() {
        test::TempHome home;
        Database& db = home.db();
        addEmployee(db, "000001", "0001", "张三");
        addAccount(db, "000001", "6222021234567890123");
        // After the delete the bankacct table is empty, so no account waits under the freed
        // internal number.
        QVERIFY(deleteEmployee(db, QStringLiteral("000001"), [](const QString&) { return true; }).isDone());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bankacct")).toInt(), 0);
    }

    // Every employee without an account is named, and the file is not made; with the accounts in,
    // the control row counts the transfers and its total is the payroll's net pay total to the cent.
    void bankFileRefusedAsAListThenBalanced() {
        test::TempHome home;
        Database& db = home.db();
        // Amounts with odd cents test rounding. boardwages is deducted, so the net totals are
        // 1000.10+123.45−80.01=1043.54, 1500.07−99.99=1400.08 and 1257.11, which sum to 3700.73.
        const struct {
            const char *intno, *gh, *name;
            double basegz, jge, boardwages;
        } staff[] = {{"000001", "0001", "张三", 1000.10, 123.45, 80.01},
                     {"000002", "0002", "李四", 1500.00, 0.07, 99.99},
                     {"000003", "0003", "王五", 800.33, 456.78, 0.0}};
        for (const auto& s : staff) {
            addEmployee(db, s.intno, s.gh, s.name);
            test::addPayrollRow(db, QString::fromLatin1(s.gh), QStringLiteral("2025-04-10"),
                                QStringLiteral("一车间"),
                                test::values({{"xm", QString::fromUtf8(s.name)},
                                              {"basegz", s.basegz},
                                              {"jge", s.jge},
                                              {"boardwages", s.boardwages}}));
        }
        // Only 李四 has an account at first, so the first attempt must name the other two.
        addAccount(db, "000002", "6222021234567890002");
        Dataset list;
        // refresh fills the list that bankFile reads and returns the totals the file must match.
        const Totals totals = refresh(db, april(), &list);

        const Outcome<BankFile> refused = bankFile(db, list);
        QVERIFY(refused.isRefused());
        // The message names every employee without an account, one "id name" per line, in list
        // order.
        QCOMPARE(refused.message(),
                 payroll::msg::employeesWithoutAccount() + QStringLiteral("\n0001 张三\n0003 王五"));

        addAccount(db, "000001", "6222021234567890001");
        addAccount(db, "000003", "6222021234567890003");
        const Outcome<BankFile> file = bankFile(db, list);
        QVERIFY(file.isDone());
        QCOMPARE(file.value().transfers.size(), std::size_t(3));
        // The file's control total equals the payroll net total in whole cents, not just to two
        // printed decimals.
        QCOMPARE(file.value().totalCents, toCents(totals.netPay));
        QCOMPARE(totalText(totals.netPay, 2), QStringLiteral("3700.73"));

        Rows out;
        // Writes one row per transfer plus a closing control row, so three transfers give four
        // rows.
        writeBankFile(file.value(), out);
        QCOMPARE(out.names.last(), QStringLiteral("实发金额"));
        QCOMPARE(out.rows.size(), std::size_t(4));
        qint64 sum = 0;
        // Sums column 6, the amount, over every row except the last, which is the control row.
        for (std::size_t r = 0; r + 1 < out.rows.size(); ++r)
            sum += toCents(out.rows[r][6].toDouble());
        const std::vector<QVariant>& control = out.rows.back();
        QCOMPARE(control[0].toString(), QStringLiteral("合计"));
        // Column 1 of the control row holds the number of transfers.
        QCOMPARE(control[1].toLongLong(), 3);
        QCOMPARE(toCents(control[6].toDouble()), sum);
        QCOMPARE(QString::number(control[6].toDouble(), 'f', 2), totalText(totals.netPay, 2));
        // Column 5 carries the full account number, unlike the masked form the page shows.
        QCOMPARE(out.rows[0][5].toString(), QStringLiteral("6222021234567890001")); // in full in the file
    }

    void negativeNetPayIsRefused() {
        test::TempHome home;
        Database& db = home.db();
        addEmployee(db, "000001", "0001", "张三");
        addAccount(db, "000001", "6222021234567890001");
        test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-04-10"),
                            QStringLiteral("一车间"),
                            test::values({{"xm", QStringLiteral("张三")}, {"basegz", 10}, {"loan", 50}}));
        Dataset list;
        refresh(db, april(), &list);
        QCOMPARE(bankFile(db, list).message(),
                 payroll::msg::negativeNetPay() + QStringLiteral("\n0001 张三"));
        Dataset none;
        Filter may = april();
        may.from = QDate(2025, 5, 1);
        may.to = QDate(2025, 5, 31);
        // May has no payroll rows, so the list is empty and the refusal is nothingToPay instead.
        refresh(db, may, &none);
        QCOMPARE(bankFile(db, none).message(), payroll::msg::nothingToPay());
    }

    // One item at two prices within the month: a row per price, the amounts summing to the piece
    // wage; a reversed and an unposted line left out; a piece wage typed in the edit window shows
    // its difference as 调整; 应发 − 扣款合计 + 其它增减 = 实发, all in cents as printed.
    void detailSlipAddsUp() {
        test::TempHome home;
        Database& db = home.db();
        const QString jj = QStringLiteral("jjgzdetail");
        // Each piece line's amount is quantity × price; it is posted and not reversed unless the
        // last two flags say otherwise, and the price is also stored in dj.
        auto piece = [&](const char* gh, const char* day, const char* item, double sl, double dj,
                         bool posted = true, bool reversed = false) {
            test::addLine(db, jj, QString::fromLatin1(gh), QString::fromLatin1(day), QStringLiteral("01"),
                          QString::fromUtf8(item), sl, sl * dj, posted, reversed, test::values({{"dj", dj}}));
        };
        // 100 × 0.125 gives a row of 1250 cents at the old price.
        piece("0001", "2025-04-03", "缝袖口", 100, 0.125);
        // Together with the next line this makes one 0.15 row, 100 × 0.15 = 1500 cents, because
        // rows are split by price and not by date.
        piece("0001", "2025-04-18", "缝袖口", 60, 0.15); // the new price from the 18th
        piece("0001", "2025-04-20", "缝袖口", 40, 0.15);
        // 33 × 0.035 = 1.155, printed as 116 cents.
        piece("0001", "2025-04-05", "钉扣", 33, 0.035);
        // The quantity 999 makes any wrongly included line obvious in the piece total.
        piece("0001", "2025-04-06", "钉扣", 999, 1, true, true); // reversed
        piece("0001", "2025-04-07", "钉扣", 999, 1, false);      // not posted
        piece("0001", "2025-03-30", "钉扣", 999, 1);             // another month
        // 50 × 1.2 = 60 gives the 分数 row of 6000 cents.
        test::addLine(db, QStringLiteral("jfgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-04-09"),
                      QStringLiteral("01"), QString(), 50, 50 * 1.2, true, false,
                      test::values({{"dj", 1.2}}));
        // 3 × 80 gives the 班数 row of 24000 cents; the overtime amount of 25 gives 2500 cents.
        test::addLine(db, QStringLiteral("jsgzdetail"), QStringLiteral("0001"), QStringLiteral("2025-04-09"),
                      QStringLiteral("01"), QString(), 3, 3 * 80, true, false,
                      test::values({{"dj", 80},
                                    {"overdj", 12.5},
                                    {"overtime", 2},
                                    {"overje", 25},
                                    {"latetime", 1},
                                    {"lateje", 5}}));
        // The payroll row as posting left it (the piece wage: 12.5 + 15 + 1.155 = 28.655).
        test::addPayrollRow(db, QStringLiteral("0001"), QStringLiteral("2025-04-03"),
                            QStringLiteral("一车间"),
                            test::values({{"basegz", 1000},
                                          {"jge", 28.655},
                                          {"pointqty", 50},
                                          {"pointdj", 1.2},
                                          {"pointje", 60},
                                          {"spellqty", 3},
                                          {"spelldj", 80},
                                          {"spellje", 240},
                                          {"overtime", 2},
                                          {"overje", 25},
                                          {"latetime", 1},
                                          {"lateje", 5},
                                          {"allbonus", 50},
                                          {"boardwages", 120.5},
                                          {"loan", 30},
                                          {"deposit", -20},
                                          {"appje", 3.3}}));
        // A second employee whose piece wage was typed in the edit window over his lines.
        piece("0002", "2025-04-03", "缝袖口", 10, 0.125);
        // Lines come to 10 × 0.125 = 1.25, but jge holds the typed 5, so the slip must explain the
        // difference.
        test::addPayrollRow(db, QStringLiteral("0002"), QStringLiteral("2025-04-03"),
                            QStringLiteral("一车间"), test::values({{"jge", 5}}));
        Dataset list;
        refresh(db, april(), &list);
        const std::vector<DetailSlip> slips = detailSlips(db, list);
        // One slip per payroll row, in list order, so employee 0001 comes first.
        QCOMPARE(slips.size(), std::size_t(2));

        const DetailSlip& s = slips[0];
        QCOMPARE(s.employee, QStringLiteral("0001"));
        // Each item row is rendered as "item quantity×price=cents" so that the whole list is
        // compared at once.
        QStringList priced;
        for (const SlipLine& l : s.lines)
            if (l.section == QStringLiteral("计件工资") && l.kind == SlipLineKind::Item)
                priced << QStringLiteral("%1 %2×%3=%4")
                              .arg(l.item, l.quantity.toString(), l.price.toString())
                              .arg(l.cents);
        QCOMPARE(priced,
                 (QStringList{QStringLiteral("缝袖口 100×0.125=1250"), QStringLiteral("缝袖口 100×0.15=1500"),
                              QStringLiteral("钉扣 33×0.035=116")}));
        const qint64 pieceTotal = line(s, QStringLiteral("计件工资合计"))->cents;
        // 28.655 rounds to 2866 cents, which equals the item rows 1250 + 1500 + 116.
        QCOMPARE(pieceTotal, 2866);
        // Item rows plus any part rows, such as an adjustment, must rebuild the section total.
        QCOMPARE(sumCents(s, QStringLiteral("计件工资"), SlipLineKind::Item) +
                     sumCents(s, QStringLiteral("计件工资"), SlipLineKind::Part),
                 pieceTotal);
        QCOMPARE(line(s, QStringLiteral("分数"))->cents, 6000);
        QCOMPARE(line(s, QStringLiteral("班数"))->cents, 24000);
        QCOMPARE(line(s, QStringLiteral("加班(小时)"))->cents, 2500);
        // The late line is shown without an amount, and its 5 is not counted in gross.
        QVERIFY(line(s, QStringLiteral("迟到")) && !line(s, QStringLiteral("迟到"))->hasAmount);
        QCOMPARE(s.gross, sumCents(s, QStringLiteral("应发工资"), SlipLineKind::Part));
        // Gross is basegz 1000, the pieces 28.66, 分数 60, 班数 240, overtime 25 and allbonus 50, all
        // in cents.
        QCOMPARE(s.gross, 100000 + 2866 + 6000 + 24000 + 2500 + 5000);
        QCOMPARE(s.deductions, sumCents(s, QStringLiteral("扣款"), SlipLineKind::Part));
        // Deductions are boardwages 120.50 plus loan 30.
        QCOMPARE(s.deductions, 12050 + 3000);
        QCOMPARE(s.net, s.gross - s.deductions + sumCents(s, QStringLiteral("其它增减"), SlipLineKind::Part));
        // The slip's net must equal row 0's sfgz in the payroll list, converted to cents.
        QCOMPARE(s.net, toCents(list.real(0, list.columnIndex(QStringLiteral("sfgz")))));

        const DetailSlip& typed = slips[1];
        const SlipLine* adjust = line(typed, QStringLiteral("调整"));
        QVERIFY(adjust);
        // The adjustment is the typed 500 cents less the lines' 125 cents, which is 375.
        QCOMPARE(adjust->cents, 500 - 125);
        QCOMPARE(line(typed, QStringLiteral("计件工资合计"))->cents, 500);
    }
};

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBankSlips)
#include "tst_bankslips.moc"
