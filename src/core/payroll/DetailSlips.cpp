/*
 * Builds one itemised pay slip per payroll row, explaining each stored wage figure by the posted
 * document lines behind it. detailSlips first reads the grouped lines once per distinct payroll
 * month for each of the three document kinds. It keeps them in hash maps keyed by employee, year
 * and month, then walks the rows. The Builder appends lines to the current slip and returns cents,
 * so sections can be summed. Each wage section ends at the payroll row's stored amount, with an
 * adjustment line for any difference, and net pay is computed from the rounded section totals.
 */
#include "core/payroll/DetailSlips.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Formats.h"
#include "core/payroll/BankFile.h"
#include "core/wages/DocumentKind.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>

namespace gz::payroll {

namespace {

// The sums of an employee's posted lines of one month for one price (and, for time lines, one
// overtime price).
struct LineGroup {
    // For piece lines this is the grouped prowork. For the other kinds it is the smallest prowork
    // of the group, which the slip does not print.
    QString item;
    double price = 0, quantity = 0, amount = 0;
    double overPrice = 0, overtime = 0, overAmount = 0;
    double lateTime = 0, lateAmount = 0;
};
using Groups = QHash<QString, std::vector<LineGroup>>; // "gh|nf|yf" -> groups, in price order

// Each part is trimmed, so a padded employee number on a line or on the payroll row yields the
// same key.
QString rowKey(const QString& gh, const QString& year, const QString& month) {
    return gh.trimmed() + u'|' + year.trimmed() + u'|' + month.trimmed();
}

// One query per kind and month: the posted, not reversed lines grouped by employee and price.
// The work-date index narrows the month; the payroll month of the line decides.
void readGroups(Database& db, KindId kind, const QString& year, const QString& month, Groups& out) {
    const DocumentKind& k = documentKind(kind);
    // A year or month that does not parse gives an invalid date and the kind is skipped. The slips
    // then show only adjustment lines for that month.
    const QDate first(year.toInt(), month.toInt(), 1);
    if (!first.isValid()) return;
    // Piece-rate lines per item and price, points per value of a point, time lines per shift and
    // overtime price.
    const QString item = kind == KindId::Piece ? QStringLiteral("prowork") : QStringLiteral("MIN(prowork)");
    const QString over = kind == KindId::Time ? QStringLiteral("overdj") : QStringLiteral("MIN(overdj)");
    // Piece gives "gh, prowork, dj", Points "gh, dj" and Time "gh, dj, overdj". The same list
    // orders the rows, so each employee's groups arrive in price order.
    QString groups = QStringLiteral("gh");
    if (kind == KindId::Piece) groups += QStringLiteral(", prowork");
    groups += QStringLiteral(", dj");
    if (kind == KindId::Time) groups += QStringLiteral(", overdj");
    // The bounds are the month's first day and, by addMonths(1).addDays(-1), its last. nf and yf
    // keep only lines of this payroll month, and only passed, not cancelled lines count.
    Query q(
        db,
        QStringLiteral("SELECT gh, %1, dj, %2, SUM(sl), SUM(jge), SUM(overtime), SUM(overje), SUM(latetime), "
                       "SUM(lateje) FROM %3 WHERE etdate >= :p1 AND etdate <= :p2 AND nf = :p3 AND yf = :p4 "
                       "AND pass = 1 AND (cancel IS NULL OR cancel = 0) GROUP BY %4 ORDER BY %4")
            .arg(item, over, k.lineTable, groups),
        {dateToStored(first), dateToStored(first.addMonths(1).addDays(-1)), year, month});
    while (q.next()) {
        LineGroup g;
        g.item = q.text(1).trimmed();
        g.price = q.real(2);
        g.overPrice = q.real(3);
        g.quantity = q.real(4);
        g.amount = q.real(5);
        g.overtime = q.real(6);
        g.overAmount = q.real(7);
        g.lateTime = q.real(8);
        g.lateAmount = q.real(9);
        // The key uses the year and month passed in, which are the list's trimmed texts, so the
        // lookups in detailSlips match.
        out[rowKey(q.text(0), year, month)].push_back(g);
    }
}

// Holds a reference to the slip being built, so it must not outlive it; the slip is moved into the
// result only after all lines are added.
struct Builder {
    DetailSlip& slip;

    // Returns the cents it added, so callers can add a line and sum it in one expression.
    qint64 add(const QString& section, const QString& item, SlipLineKind kind, qint64 cents,
               QVariant quantity = {}, QVariant price = {}, const QString& note = {}) {
        slip.lines.push_back({section, item, kind, std::move(quantity), std::move(price), true, cents, note});
        return cents;
    }
    void note(const QString& section, const QString& item, QVariant quantity, const QString& note) {
        // Note lines carry no amount.
        slip.lines.push_back({section, item, SlipLineKind::Note, std::move(quantity), {}, false, 0, note});
    }
    // The priced rows of a wage, a row "调整" for what the lines do not account for, the subtotal
    // (the wage of the payroll row, to the cent). Returns the subtotal; nothing when all is zero.
    qint64 wage(const QString& section, const QString& subtotal, double stored,
                const std::vector<std::tuple<QString, double, double, double>>& rows) {
        // For example, a stored 150.00 with lines summing 120.00 gives printed 12000 against total
        // 15000, so an 调整 of 3000 cents precedes the subtotal.
        const qint64 total = toCents(stored);
        // A section with no lines and a zero stored wage prints nothing and contributes 0.
        if (rows.empty() && total == 0) return 0;
        qint64 printed = 0;
        for (const auto& [item, quantity, price, amount] : rows)
            printed += add(section, item, SlipLineKind::Item, toCents(amount), quantity, price);
        // Each line is rounded on its own, so printed can differ from total through rounding alone
        // as well as through lines missing from the documents.
        if (printed != total)
            add(section, QStringLiteral("调整"), SlipLineKind::Part, total - printed, {}, {},
                QStringLiteral("工资表金额与单据之差"));
        return add(section, subtotal, SlipLineKind::Subtotal, total);
    }
};

} // namespace

std::vector<DetailSlip> detailSlips(Database& db, const Dataset& list) {
    auto col = [&list](const char* name) { return list.columnIndex(QString::fromLatin1(name)); };
    const int gh = col("gh"), nf = col("nf"), yf = col("yf");
    Groups piece, points, time;
    QSet<QString> months;
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString year = list.text(r, nf).trimmed(), month = list.text(r, yf).trimmed();
        // Each distinct month is read once, however many rows it has, into maps shared by all
        // employees.
        if (months.contains(year + u'|' + month)) continue;
        months.insert(year + u'|' + month);
        readGroups(db, KindId::Piece, year, month, piece);
        readGroups(db, KindId::Points, year, month, points);
        readGroups(db, KindId::Time, year, month, time);
    }
    const QString pieceSection = QStringLiteral("计件工资"), pointSection = QStringLiteral("计分工资"),
                  timeSection = QStringLiteral("计时工资"), grossSection = QStringLiteral("应发工资"),
                  deductSection = QStringLiteral("扣款"), otherSection = QStringLiteral("其它增减"),
                  netSection = QStringLiteral("实发工资");

    std::vector<DetailSlip> slips;
    slips.reserve(std::size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
        // Looks the column up by name on each call.
        auto value = [&](const char* name) { return list.real(r, col(name)); };
        DetailSlip s;
        s.year = list.text(r, nf).trimmed();
        s.month = list.text(r, yf).trimmed();
        s.department = list.text(r, col("branchname")).trimmed();
        s.employee = list.text(r, gh).trimmed();
        s.name = list.text(r, col("xm")).trimmed();
        s.remark = list.text(r, col("remark")).trimmed();
        s.lines.reserve(32);
        const QString key = rowKey(s.employee, s.year, s.month);
        Builder b{s};

        std::vector<std::tuple<QString, double, double, double>> rows;
        for (const LineGroup& g : piece.value(key))
            rows.emplace_back(g.item.isEmpty() ? QStringLiteral("计件") : g.item, g.quantity, g.price,
                              g.amount);
        const qint64 pieceWage = b.wage(pieceSection, QStringLiteral("计件工资合计"), value("jge"), rows);

        rows.clear();
        for (const LineGroup& g : points.value(key))
            rows.emplace_back(QStringLiteral("分数"), g.quantity, g.price, g.amount);
        const qint64 pointWage = b.wage(pointSection, QStringLiteral("计分工资合计"), value("pointje"), rows);

        // Time lines: shifts by shift price, overtime by overtime price (the groups hold both).
        rows.clear();
        // QMap orders by price, so rows print from the lowest price up. Groups that share a shift
        // price but differ in overtime price merge here.
        QMap<double, std::pair<double, double>> shifts, overtime; // price -> quantity, amount
        double lateTime = 0;
        for (const LineGroup& g : time.value(key)) {
            auto& sh = shifts[g.price];
            sh.first += g.quantity;
            sh.second += g.amount;
            // A group without overtime adds no overtime entry at price 0.
            if (g.overtime != 0 || g.overAmount != 0) {
                auto& ot = overtime[g.overPrice];
                ot.first += g.overtime;
                ot.second += g.overAmount;
            }
            lateTime += g.lateTime;
        }
        // A shift price whose quantity and amount both sum to 0 is left out.
        for (auto it = shifts.cbegin(); it != shifts.cend(); ++it)
            if (it.value().first != 0 || it.value().second != 0)
                rows.emplace_back(QStringLiteral("班数"), it.value().first, it.key(), it.value().second);
        const qint64 shiftWage = b.wage(timeSection, QStringLiteral("班工资合计"), value("spellje"), rows);
        rows.clear();
        for (auto it = overtime.cbegin(); it != overtime.cend(); ++it)
            rows.emplace_back(QStringLiteral("加班(小时)"), it.value().first, it.key(), it.value().second);
        // Overtime gets its own subtotal in the same time section, checked against overje.
        const qint64 overtimePay = b.wage(timeSection, QStringLiteral("加班工资合计"), value("overje"), rows);
        // The refresh does not take lateness off net pay; the slip says so rather than subtract it.
        if (value("lateje") != 0 || lateTime != 0)
            b.note(timeSection, QStringLiteral("迟到"), value("latetime"),
                   QStringLiteral("迟到扣款 %1 (不计入实发)").arg(QString::number(value("lateje"), 'f', 2)));

        // 应发: what it is made of, each as printed above or stored on the row.
        qint64 gross = 0;
        // The wage parts are the subtotals printed above, so gross matches what the slip shows;
        // fixed wage, bonus and allowance come straight from the row.
        const std::pair<const char*, qint64> parts[] = {{"固定工资", toCents(value("basegz"))},
                                                        {"计件工资", pieceWage},
                                                        {"计分工资", pointWage},
                                                        {"班工资", shiftWage},
                                                        {"加班工资", overtimePay},
                                                        {"全勤奖", toCents(value("allbonus"))},
                                                        {"津贴", toCents(value("allowance"))}};
        // Zero parts are left out, but the gross total line is always added, even at 0.
        for (const auto& [caption, cents] : parts)
            if (cents != 0)
                gross += b.add(grossSection, QString::fromUtf8(caption), SlipLineKind::Part, cents);
        s.gross = b.add(grossSection, QStringLiteral("应发工资"), SlipLineKind::Total, gross);

        qint64 deductions = 0;
        const std::pair<const char*, const char*> deducted[] = {
            {"伙食", "boardwages"}, {"被褥", "bedding"}, {"卫生", "sanitation"}, {"借款", "loan"},
            {"罚款", "amerce"},     {"水费", "water"},   {"电费", "electric"},   {"扣款", "deduce"}};
        // Each deduction is rounded to cents before summing, so the total matches its printed
        // parts.
        for (const auto& [caption, field] : deducted)
            if (const qint64 c = toCents(value(field)); c != 0)
                deductions += b.add(deductSection, QString::fromUtf8(caption), SlipLineKind::Part, c);
        // Deductions are collected as positive amounts and subtracted once in the net.
        s.deductions = b.add(deductSection, QStringLiteral("扣款合计"), SlipLineKind::Total, deductions);

        qint64 added = 0;
        // Deposit and other adjustments are added as stored with their sign, so a negative value
        // lowers net pay.
        for (const auto& [caption, field] : {std::pair{"押金", "deposit"}, std::pair{"其它", "appje"}})
            if (const qint64 c = toCents(value(field)); c != 0)
                added += b.add(otherSection, QString::fromUtf8(caption), SlipLineKind::Part, c);
        // For example, gross 3000.00, deductions 250.00 and others -50.00 give a net of 2700.00.
        // It is computed in cents from the printed totals, not read from the row's sfgz.
        s.net = b.add(netSection, QStringLiteral("实发工资"), SlipLineKind::Total,
                      s.gross - s.deductions + added, {}, {}, QStringLiteral("应发 − 扣款合计 + 其它增减"));
        slips.push_back(std::move(s));
    }
    return slips;
}

} // namespace gz::payroll
