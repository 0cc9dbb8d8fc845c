#pragma once
// The legal floor: no worker's pay for a month below the legal monthly minimum wage (the option
// 最低工资标准(月), 0 = off). A row is below the floor when its gross pay 应发 together with 其它
// (`appje`, where a top-up goes) is below it; 补足最低工资 adds each such row's shortfall into
// 其它, rounded up to the cent, with a remark and a log entry, so that a second run finds nothing.
// Rows of employees who left are not counted; a locked month is never topped up.

#include "core/Outcome.h"
#include "core/payroll/PayrollEdit.h"

#include <QString>
#include <vector>

namespace gz {
class Database;
}

namespace gz::payroll {

// A shortfall smaller than this is binary noise, not money owed.
constexpr double kFloorTolerance = 0.000001;

namespace msg {
inline QString floorFilter() {
    return QStringLiteral("低于最低工资");
}
inline QString floorTopUpCommand() {
    return QStringLiteral("补足最低工资");
}
inline QString noFloor() {
    return QStringLiteral("没有设置最低工资标准(月),请先在系统选项的数据设置中设置！");
}
inline QString nothingBelowFloor() {
    return QStringLiteral("显示的工资中没有低于最低工资标准的职工。");
}
// The remark a topped-up row gets.
inline QString floorRemark() {
    return QStringLiteral("补足最低工资");
}
} // namespace msg

// Whether a row with this gross pay and 其它 is below the floor (never without a floor).
bool belowFloor(double gross, double other, double floor);
// What brings it up to the floor: the shortfall rounded up to the cent (0 when not below).
double floorShortfall(double gross, double other, double floor);

struct FloorRow {
    PayrollRowKey key;
    QString name;
    double gross = 0; // 应发, as the refresh computes it
    double other = 0; // 其它 before the top-up
    double topUp = 0; // added into 其它
};

// The rows of the filter's period, workshop and employee (employees who have not left) that are
// below the floor, ordered as the payroll list orders them. Refused when there is no floor.
Outcome<std::vector<FloorRow>> rowsBelowFloor(Database& db, const Filter& filter);
// What 补足最低工资 would top up, refused as the top-up itself would be (no floor, nobody below it,
// a locked month), so that the question is never asked in vain.
Outcome<std::vector<FloorRow>> rowsToTopUp(Database& db, const Filter& filter);
// The question 补足最低工资 asks, listing the rows and what each gets.
QString floorQuestion(const std::vector<FloorRow>& rows, double floor);
// 补足最低工资: the rows below the floor, read again under the write lock, each get their shortfall
// into 其它, the remark and gross and net pay recomputed, one log entry each, in one transaction.
// Refused, nothing changed, when there is no floor, when no row is below it, or when one of them
// lies in a locked month. Returns the rows topped up.
Outcome<std::vector<FloorRow>> topUpToFloor(Database& db, const Filter& filter);

} // namespace gz::payroll
