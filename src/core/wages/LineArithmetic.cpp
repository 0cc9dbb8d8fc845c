/*
 * Computes a wage line's processing amount, its overtime pay and its lateness deduction from plain
 * numbers. Nothing here reads the database. The only per-kind rule, in the kind-aware lineAmount,
 * is whether the superscale figure counts at all.
 */
#include "core/wages/LineArithmetic.h"

#include "core/wages/DocumentKind.h"

namespace gz {

// Each deduction is a share of price × quantity, chosen by banded thresholds. For example, price 2
// and quantity 50 give a base of 100. P=12 takes 10, R=2 takes 40 and S=30 takes 30, which leaves
// 20.
AmountBreakdown lineAmountBreakdown(const LineFigures& f) {
    AmountBreakdown b;
    b.base = f.price * f.quantity;
    const double p = f.proinf;
    if (p > 20)
        b.production = 0.2 * b.base;
    else if (p > 10)
        b.production = 0.1 * b.base;
    else if (p > 5)
        b.production = 0.05 * b.base;
    // Above 10 the quality rate takes nothing off; only the band just above 5 does.
    if (f.qsinf > 5 && f.qsinf <= 10) b.quality = 0.1 * b.base;
    // Rework compares with >= while the other rates use >. Three or more reworks take the whole
    // base.
    const double r = f.backtime;
    if (r >= 3)
        b.rework = b.base;
    else if (r >= 2)
        b.rework = 0.4 * b.base;
    else if (r >= 1)
        b.rework = 0.2 * b.base;
    // Above 20 the material deduction is the rate itself as a percentage; at 30 it takes 30% of
    // the base.
    const double s = f.superscale;
    if (s > 20)
        b.material = s * b.base * 0.01;
    else if (s > 10)
        b.material = 0.2 * b.base;
    else if (s > 5)
        b.material = 0.1 * b.base;
    b.amount = b.base - b.production - b.quality - b.rework - b.material;
    return b;
}

// f arrives by value, so zeroing superscale changes only this copy. The result is the same as a
// line whose material rate is 0.
double lineAmount(const DocumentKind& kind, LineFigures f) {
    if (kind.superscaleIsLoan) f.superscale = 0;
    return lineAmount(f);
}

QString zeroShiftHoursMessage() {
    return QStringLiteral("每班时间必须大于0,不能计算加班工资！");
}

Outcome<double> overtimePay(double shiftPrice, double overtimeHours, double multiplier,
                            double hoursPerShift) {
    // Written as !(x > 0), so 0, negatives and NaN are all refused. For example, 100 × (2 h × 1.5)
    // ÷ 8 = 37.5.
    if (!(hoursPerShift > 0)) return refuse(zeroShiftHoursMessage());
    return shiftPrice * (overtimeHours * multiplier) / hoursPerShift;
}

double latenessDeduction(double rate, double lateTime) {
    return rate * lateTime;
}

} // namespace gz
