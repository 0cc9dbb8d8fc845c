/*
 * Builds small in-memory report::TableSource tables for report tests: payroll rows and their
 * totals, piece-work lines and their totals, a document header, employees, company, period, number
 * formats and the lines of detail slips. Each builder returns a shared_ptr to a table it has just
 * filled. The totals builders read back the columns of a table made by a row builder, so that
 * table is built first and passed in. bindFor puts the tables together for one template file:
 * company, config and period always go on channels 3, 4 and 5, and the file name decides what goes
 * on channels 1 and 2.
 */
#pragma once
// Small data for report tests: payroll rows, document lines, employees, company, period.

#include "report/Channels.h"
#include "report/Template.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <memory>

namespace gz::test {

// The 32 payroll column names; the value list that payrollRows adds for each row follows this
// order value for value, so a column added here needs a value at the same position there.
inline QStringList payrollColumns() {
    return {QStringLiteral("nf"),       QStringLiteral("yf"),         QStringLiteral("branchname"),
            QStringLiteral("gh"),       QStringLiteral("xm"),         QStringLiteral("basegz"),
            QStringLiteral("jge"),      QStringLiteral("spellqty"),   QStringLiteral("spelldj"),
            QStringLiteral("spellje"),  QStringLiteral("pointqty"),   QStringLiteral("pointdj"),
            QStringLiteral("pointje"),  QStringLiteral("overtime"),   QStringLiteral("overje"),
            QStringLiteral("allbonus"), QStringLiteral("allowance"),  QStringLiteral("yfgz"),
            QStringLiteral("bedding"),  QStringLiteral("sanitation"), QStringLiteral("loan"),
            QStringLiteral("amerce"),   QStringLiteral("water"),      QStringLiteral("electric"),
            QStringLiteral("appje"),    QStringLiteral("sfgz"),       QStringLiteral("remark"),
            QStringLiteral("lcbj"),     QStringLiteral("payoff"),     QStringLiteral("boardwages"),
            QStringLiteral("deposit"),  QStringLiteral("deduce")};
}

// n payroll rows in workshops of `perShop` employees each; amounts with cents so rounding shows.
inline std::shared_ptr<report::TableSource> payrollRows(int n, int perShop = 7) {
    // A row's shop is shops[(i / perShop) % 5], so each run of perShop consecutive rows shares one
    // shop and the runs cycle through all five. With perShop 7, rows 0–6 get the first shop, rows
    // 7–13 the second, and row 35 starts again at the first. Names cycle every ten rows.
    static const char* const shops[] = {"裁剪车间", "缝纫车间", "包装车间", "后整车间", "质检部"};
    static const char* const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静",
                                        "杨帆", "赵磊", "黄敏", "周杰", "吴霞"};
    auto t = std::make_shared<report::TableSource>(payrollColumns());
    for (int i = 0; i < n; ++i) {
        // Piece amount varies by row and carries eighths of a unit: for i = 9 it is 1200 + 333 +
        // 0.125 = 1533.125.
        const double jge = 1200 + (i * 37) % 900 + 0.125 * (i % 8);
        const double spellje = (i % 3) * 85.5;
        const double pointje = (i % 4) * 40.25;
        // Three decimals, so rounding to two places shows: row 1 gives 12.335.
        const double overje = (i % 5) * 12.335;
        // Gross is the 800 base plus the four piece and overtime amounts plus the 50 bonus and 30
        // allowance stored in the same row; row 0 gives 800 + 1200 + 80 = 2080.
        const double yfgz = 800 + jge + spellje + pointje + overje + 50 + 30;
        // The deduction is not stored in its own column and only lowers sfgz; row 0 gives 20, so
        // sfgz is 2060.
        const double ded = 20 + (i % 6) * 3.3;
        // Row 5 gets a negative net of -15.5 whatever its gross, so a report sees one negative
        // amount.
        const double sfgz = (i == 5 ? -15.5 : yfgz - ded);
        // Besides the computed amounts: gh is i + 1 zero-padded to four digits ("0001" for row 0),
        // spellqty is 0 on every third row, loan is 100 when i % 6 == 0, deposit is -20 when i % 4
        // == 0, the remark text appears when i % 9 == 0, lcbj is true only on row 3 and payoff on
        // even rows.
        t->addRow({QStringLiteral("2025"),
                   QStringLiteral("3"),
                   QString::fromUtf8(shops[(i / perShop) % 5]),
                   QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                   QString::fromUtf8(names[i % 10]),
                   800.0,
                   jge,
                   double(i % 3 ? 26 : 0),
                   3.5,
                   spellje,
                   double(i % 4 * 10),
                   4.025,
                   pointje,
                   double(i % 5) * 1.5,
                   overje,
                   50.0,
                   30.0,
                   yfgz,
                   5.0,
                   3.0,
                   double(i % 6 ? 0 : 100),
                   0.0,
                   6.5,
                   double(i % 6) * 3.3,
                   5.5,
                   sfgz,
                   i % 9 == 0 ? QStringLiteral("预支") : QString(),
                   i == 3,
                   i % 2 == 0,
                   12.0,
                   double(i % 4 ? 0 : -20),
                   2.5});
    }
    return t;
}

// Sums six money columns over every row, looking each column up by name for each cell, into one
// row that starts with the row count as totalqty and ends with an empty branchname. With no rows
// it still gives one row of zeros; payrollRows(1) gives {1, 1200, 0, 0, 0, 2080, 2060, ""}.
inline std::shared_ptr<report::TableSource> payrollTotals(const report::TableSource& rows) {
    double sums[6] = {0, 0, 0, 0, 0, 0};
    // The order here matches the sums array and the output columns after totalqty.
    const char* const f[] = {"jge", "spellje", "pointje", "overje", "yfgz", "sfgz"};
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int i = 0; i < 6; ++i)
            sums[i] += rows.real(r, rows.columnIndex(QLatin1String(f[i])));
    auto t = std::make_shared<report::TableSource>(
        QStringList{QStringLiteral("totalqty"), QStringLiteral("jge"), QStringLiteral("spellje"),
                    QStringLiteral("pointje"), QStringLiteral("overje"), QStringLiteral("yfgz"),
                    QStringLiteral("sfgz"), QStringLiteral("branchname")});
    t->addRow({double(rows.rowCount()), sums[0], sums[1], sums[2], sums[3], sums[4], sums[5], QString()});
    return t;
}

// One company row: the given name, a fixed address and an empty QByteArray as the picture.
inline std::shared_ptr<report::TableSource>
company(const QString& name = QStringLiteral("东莞市长安精工玩具厂")) {
    auto t = std::make_shared<report::TableSource>(
        QStringList{QStringLiteral("name"), QStringLiteral("addr"), QStringLiteral("pic")});
    t->addRow({name, QStringLiteral("东莞市长安镇振安路88号"), QByteArray()});
    return t;
}

// One row holding the start and end dates of the month named by the nf and yf values of the other
// fixtures.
inline std::shared_ptr<report::TableSource> period() {
    auto t = std::make_shared<report::TableSource>(
        QStringList{QStringLiteral("ksdate"), QStringLiteral("jsdate")});
    t->addRow({QDate(2025, 3, 1), QDate(2025, 3, 31)});
    return t;
}

// One row of format patterns: two decimals for amounts and prices, whole numbers for quantities.
inline std::shared_ptr<report::TableSource> config() {
    auto t = std::make_shared<report::TableSource>(QStringList{
        QStringLiteral("amountformat"), QStringLiteral("priceformat"), QStringLiteral("qtyformat")});
    t->addRow({QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0")});
    return t;
}

// Builds n work lines for one workshop. By default a line is piece work: dj steps 0.35 to 0.55 by
// 0.05 and sl = 100 + (i * 13) % 400, so row 2 has dj 0.45, sl 126 and jge 56.7, with no overtime.
// With time set, dj is 85, sl is 1 to 3 hours, jge is 85 × sl, and overtime 1.5 × (i % 4) is paid
// at 12. Employees cycle through 12 numbers, the day of month through 28, and every seventh line
// has a remark.
inline std::shared_ptr<report::TableSource> lines(int n, bool time = false) {
    auto t = std::make_shared<report::TableSource>(QStringList{
        QStringLiteral("nf"), QStringLiteral("yf"), QStringLiteral("branchid"), QStringLiteral("branchname"),
        QStringLiteral("gh"), QStringLiteral("xm"), QStringLiteral("etdate"), QStringLiteral("basegz"),
        QStringLiteral("prowork"), QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("jge"),
        QStringLiteral("overtime"), QStringLiteral("overje"), QStringLiteral("remark")});
    static const char* const items[] = {"毛绒熊缝合", "小兔装眼", "公仔包装", "车衣边", "剪线头"};
    for (int i = 0; i < n; ++i) {
        const double dj = 0.35 + 0.05 * (i % 5), sl = 100 + i * 13 % 400;
        t->addRow({QStringLiteral("2025"), QStringLiteral("3"), QStringLiteral("02"),
                   QStringLiteral("缝纫车间"), QStringLiteral("%1").arg(i % 12 + 1, 4, 10, QLatin1Char('0')),
                   QStringLiteral("员工%1").arg(i % 12 + 1), QDate(2025, 3, 1 + i % 28), 0.0,
                   QString::fromUtf8(items[i % 5]), time ? 85.0 : dj, time ? double(i % 3 + 1) : sl,
                   time ? 85.0 * (i % 3 + 1) : dj * sl, time ? 1.5 * (i % 4) : 0.0,
                   time ? 1.5 * (i % 4) * 12 : 0.0, i % 7 == 0 ? QStringLiteral("返工") : QString()});
    }
    return t;
}

// Totals the quantity, amount and overtime columns of a lines() table into one row under the names
// hjsl, amount, hjovertime and hjoverje, with the same workshop name that lines() uses.
inline std::shared_ptr<report::TableSource> lineTotals(const report::TableSource& l) {
    double sl = 0, jge = 0, ot = 0, oj = 0;
    for (int r = 0; r < l.rowCount(); ++r) {
        sl += l.real(r, l.columnIndex(QStringLiteral("sl")));
        jge += l.real(r, l.columnIndex(QStringLiteral("jge")));
        ot += l.real(r, l.columnIndex(QStringLiteral("overtime")));
        oj += l.real(r, l.columnIndex(QStringLiteral("overje")));
    }
    auto t = std::make_shared<report::TableSource>(
        QStringList{QStringLiteral("hjsl"), QStringLiteral("amount"), QStringLiteral("hjovertime"),
                    QStringLiteral("hjoverje"), QStringLiteral("branchname")});
    t->addRow({sl, jge, ot, oj, QStringLiteral("缝纫车间")});
    return t;
}

// One document header row: passed, not cancelled, amount 0.
inline std::shared_ptr<report::TableSource> documentHeader() {
    auto t = std::make_shared<report::TableSource>(
        QStringList{QStringLiteral("intno"), QStringLiteral("billdate"), QStringLiteral("branchid"),
                    QStringLiteral("branchname"), QStringLiteral("remark"), QStringLiteral("pass"),
                    QStringLiteral("cancel"), QStringLiteral("amount")});
    t->addRow({QStringLiteral("2503000012"), QDate(2025, 3, 15), QStringLiteral("02"),
               QStringLiteral("缝纫车间"), QStringLiteral("三月第二批订单"), true, false, 0.0});
    return t;
}

// n employee rows with ids padded like the payroll gh. One sex value goes to every third employee
// from row 0 and the other to the rest. Birth years cycle over twenty years. Only every eighth
// employee (i % 8 == 7) has a leaving date and lcbj set; the others hold an invalid QVariant
// there.
inline std::shared_ptr<report::TableSource> employees(int n) {
    auto t = std::make_shared<report::TableSource>(QStringList{
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("xb"), QStringLiteral("csny"),
        QStringLiteral("whcd"), QStringLiteral("zg"), QStringLiteral("scode"), QStringLiteral("szbm"),
        QStringLiteral("zw"), QStringLiteral("rcrq"), QStringLiteral("lcrq"), QStringLiteral("tel"),
        QStringLiteral("movetel"), QStringLiteral("addr"), QStringLiteral("lcbj")});
    for (int i = 0; i < n; ++i)
        t->addRow({QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')),
                   QStringLiteral("员工%1").arg(i + 1), i % 3 ? QStringLiteral("女") : QStringLiteral("男"),
                   QDate(1980 + i % 20, 1 + i % 12, 1 + i % 28), QStringLiteral("初中"),
                   QStringLiteral("湖南衡阳"), QStringLiteral("43040019900101%1").arg(1000 + i),
                   QStringLiteral("缝纫车间"), QStringLiteral("普工"), QDate(2020, 3, 1),
                   i % 8 == 7 ? QVariant(QDate(2025, 2, 28)) : QVariant(),
                   QStringLiteral("0769-8555%1").arg(1000 + i), QStringLiteral("1380000%1").arg(1000 + i),
                   QStringLiteral("东莞市长安镇宿舍%1栋").arg(i % 9 + 1), i % 8 == 7});
    return t;
}

// The lines of detail slips (gzbmx.rmf), about `rows` of them: per slip two prices of one item and
// another item, the parts of 应发, two deductions, 其它 and 实发, every total the sum of its rows.
inline std::shared_ptr<report::TableSource> detailSlipLines(int rows) {
    auto t = std::make_shared<report::TableSource>(QStringList{
        QStringLiteral("slip"), QStringLiteral("nf"), QStringLiteral("yf"), QStringLiteral("branchname"),
        QStringLiteral("gh"), QStringLiteral("xm"), QStringLiteral("remark"), QStringLiteral("section"),
        QStringLiteral("sectionlabel"), QStringLiteral("item"), QStringLiteral("kind"), QStringLiteral("qty"),
        QStringLiteral("price"), QStringLiteral("amount"), QStringLiteral("note"), QStringLiteral("gross"),
        QStringLiteral("deductions"), QStringLiteral("net")});
    // Builds ceil(max(rows, 12) / 12) slips of 14 lines each: rows 30 gives slips 0, 1 and 2, or
    // 42 lines, and rows 0 still gives one slip.
    for (int s = 0; s * 12 < std::max(rows, 12); ++s) {
        const QString gh = QStringLiteral("%1").arg(s + 1, 4, 10, QLatin1Char('0'));
        // Amounts are kept in integer cents so every total is exact: a = 100 × 0.35, b = 60 × 0.40
        // and c = 33 × 0.12 give piece 6296. For slip 0, gross = 80000 + 6296 + 5000 = 91296, and
        // net = 91296 − 13550 − 1280 + 330 = 76796, printed as 767.96.
        const qint64 a = 100 * 35, b = 60 * 40, c = 33 * 12, piece = a + b + c, base = 80000 + s * 100,
                     gross = base + piece + 5000, board = 13550, water = 1280,
                     net = gross - board - water + 330;
        // An invalid QVariant that leaves qty, price or amount blank.
        const QVariant none;
        // Adds one line of slip s. The slip key "s|gh" is unique per slip, sectionlabel is filled
        // only on a section's first line, amount is cents divided by 100 or left blank, and every
        // line repeats the slip's gross, deductions and net.
        auto add = [&](const char* section, bool first, const char* item, int kind, QVariant qty,
                       QVariant price, QVariant cents, const QString& note = {}) {
            t->addRow({QStringLiteral("%1|%2").arg(s).arg(gh), QStringLiteral("2025"), QStringLiteral("3"),
                       QStringLiteral("缝纫车间"), gh, QStringLiteral("员工%1").arg(s + 1), QString(),
                       QString::fromUtf8(section), first ? QString::fromUtf8(section) : QString(),
                       QString::fromUtf8(item), kind, qty, price,
                       cents.isValid() ? QVariant(cents.toLongLong() / 100.0) : none, note, gross / 100.0,
                       (board + water) / 100.0, net / 100.0});
        };
        add("计件工资", true, "毛绒熊缝合", 0, 100.0, 0.35, a);
        add("计件工资", false, "毛绒熊缝合", 0, 60.0, 0.4, b);
        add("计件工资", false, "剪线头", 0, 33.0, 0.12, c);
        add("计件工资", false, "计件工资合计", 3, none, none, piece);
        // Has a quantity but no amount, so it adds nothing to any total.
        add("计时工资", true, "迟到", 2, 1.0, none, none, QStringLiteral("迟到扣款 5.00 (不计入实发)"));
        add("应发工资", true, "固定工资", 1, none, none, base);
        add("应发工资", false, "计件工资", 1, none, none, piece);
        add("应发工资", false, "全勤奖", 1, none, none, 5000);
        // Equals the three lines above it: base + piece + 5000.
        add("应发工资", false, "应发工资", 4, none, none, gross);
        add("扣款", true, "伙食", 1, none, none, board);
        add("扣款", false, "水费", 1, none, none, water);
        // Equals the two deduction lines above it.
        add("扣款", false, "扣款合计", 4, none, none, board + water);
        add("其它增减", true, "其它", 1, none, none, 330);
        // Net = gross − deductions + other, the same formula computed when the amounts are set up.
        add("实发工资", true, "实发工资", 4, none, none, net, QStringLiteral("应发 − 扣款合计 + 其它增减"));
    }
    return t;
}

// Binds the channels a template of the given file name is printed with.
inline void bindFor(report::Channels& ch, const QString& file, int rows) {
    // These three channels are bound for every file name.
    ch.bind(3, company());
    ch.bind(4, config());
    ch.bind(5, period());
    // This test comes before the "gzb" prefix test, because this name also starts with "gzb".
    if (file == QLatin1String("gzbmx.rmf")) {
        // The payroll rows only feed the totals on channel 2, while channel 1 gets the slip lines.
        auto r = payrollRows(rows);
        ch.bind(1, detailSlipLines(rows));
        ch.bind(2, payrollTotals(*r));
    } else if (file.startsWith(QLatin1String("gzb"))) {
        auto r = payrollRows(rows);
        ch.bind(1, r);
        ch.bind(2, payrollTotals(*r));
    } else if (file.endsWith(QLatin1String("total.rmf"))) {
        // A file name beginning with "js" gets the hourly lines.
        auto l = lines(rows, file.startsWith(QLatin1String("js")));
        ch.bind(1, l);
        ch.bind(2, lineTotals(*l));
    } else if (file == QLatin1String("bundle.rmf")) {
        auto coupons = std::make_shared<report::TableSource>(QStringList{
            QStringLiteral("bundleno"), QStringLiteral("style"), QStringLiteral("colour"),
            QStringLiteral("qty"), QStringLiteral("billdate"), QStringLiteral("remark"),
            QStringLiteral("seq"), QStringLiteral("code"), QStringLiteral("id"), QStringLiteral("name"),
            QStringLiteral("dj"), QStringLiteral("je"), QStringLiteral("coupons")});
        auto heads = std::make_shared<report::TableSource>(QStringList{
            QStringLiteral("intno"), QStringLiteral("style"), QStringLiteral("colour"), QStringLiteral("qty"),
            QStringLiteral("billdate"), QStringLiteral("remark"), QStringLiteral("coupons")});
        static const char* const processes[] = {"裁片", "车缝前片", "车缝后片", "上袖", "包装"};
        // One bundle per five requested rows and at least one: rows 12 gives 2 bundles, 2 heads
        // and 10 coupon lines. Each head's coupons value 5 matches the five coupons added for it.
        const int bundles = std::max(1, rows / 5);
        for (int b = 0; b < bundles; ++b) {
            // Bundle numbers are zero-padded to ten digits; the coupon code below is built from
            // the bundle number and the sequence number padded to two digits.
            const QString no = QStringLiteral("%1").arg(b + 1, 10, 10, QLatin1Char('0'));
            const double qty = 20 + b % 7;
            heads->addRow({no, QStringLiteral("T-1025 男装衬衫"), QStringLiteral("蓝/XL"), qty,
                           QDate(2025, 3, 12), QString(), 5});
            for (int i = 0; i < 5; ++i) {
                const double dj = 0.1 + 0.05 * i;
                coupons->addRow({no, QStringLiteral("T-1025 男装衬衫"), QStringLiteral("蓝/XL"), qty,
                                 QDate(2025, 3, 12), QString(), i + 1,
                                 QStringLiteral("Z%1%2X").arg(no).arg(i + 1, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("F%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                                 QString::fromUtf8(processes[i]), dj, dj * qty, 5});
            }
        }
        ch.bind(1, coupons);
        ch.bind(2, heads);
    } else if (file == QLatin1String("badge.rmf")) {
        // One badge per requested row, each with no photo.
        auto badges = std::make_shared<report::TableSource>(
            QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("szbm"),
                        QStringLiteral("code"), QStringLiteral("photo")});
        for (int i = 0; i < rows; ++i) {
            const QString id = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
            badges->addRow({id, QStringLiteral("员工%1").arg(i + 1), QStringLiteral("缝纫车间"),
                            QStringLiteral("G%1X").arg(id), QVariant()});
        }
        ch.bind(1, badges);
    } else if (file == QLatin1String("jjgzdetail.rmf")) {
        ch.bind(1, lines(rows));
        ch.bind(2, documentHeader());
    } else {
        ch.bind(1, employees(rows));
    }
}

} // namespace gz::test
