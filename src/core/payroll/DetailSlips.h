#pragma once
// 工资明细条: a slip per payroll row on which a worker can redo the sum. For each processed item the
// quantity of the month, the price (a price changed within the month gives a row per price) and the
// amount; points and shifts likewise (points × value per point, shifts × shift price, overtime
// hours × overtime price, lateness shown); then every part of gross pay, every deduction and
// addition, 应发 and 实发. All figures are in cents as printed, and every total is the sum of the
// rows printed above it, so the paper adds up: where the posted lines do not account for a wage of
// the payroll row to the cent (an amount typed in the edit window, lines removed since), a row
// "调整" carries the difference.

#include <QString>
#include <QVariant>
#include <vector>

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::payroll {

// What a slip line is, for the template's layout (bold totals, which column reads what).
enum class SlipLineKind {
    Item,     // a priced row: quantity × price = amount
    Part,     // an amount without quantity (固定工资, 全勤奖, a deduction, …)
    Note,     // information only, no amount (lateness: it is not deducted from 实发)
    Subtotal, // a section's total: the sum of its rows
    Total,    // 应发工资, 扣款合计, 实发工资
};

struct SlipLine {
    QString section; // 计件工资, 计分工资, 计时工资, 应发工资, 扣款, 其它增减, 实发工资
    QString item; // the product, "计分", "班数", "加班", "迟到", "固定工资", …
    SlipLineKind kind = SlipLineKind::Part;
    QVariant quantity; // null when the line has none
    QVariant price;    // null when the line has none
    bool hasAmount = true;
    qint64 cents = 0;
    QString note;
};

struct DetailSlip {
    QString year, month, department, employee, name, remark;
    std::vector<SlipLine> lines;
    // The totals as printed on the slip (cents).
    qint64 gross = 0, deductions = 0, net = 0;
};

// The slips of the payroll rows of a list (rows of gzb as the payroll window lists them), in the
// list's order. The posted, not reversed lines of each row's employee and month are read with one
// grouped query per month and kind.
std::vector<DetailSlip> detailSlips(Database& db, const Dataset& payrollList);

} // namespace gz::payroll
