#pragma once
// Scan entry into a piece-rate document (the option 选择单据录入方式 = 用条形码): a scanner types a
// code and Enter into the quick entry box. A badge sets the employee for the lines that follow; a
// coupon adds a line for that employee with the coupon's process, its price and the bundle's
// quantity. A coupon goes onto one document line in the life of the data file: the record of the
// scan is written in the same transaction as the line, under a unique index, so two programs
// scanning one coupon at once get one line and one refusal.
//
//   CouponScanner scan(session);               // starts with the dedicated employee, if any
//   Outcome<ScanResult> r = scan.scan(text);   // refused: nothing written

#include "core/Outcome.h"
#include "core/master/Lookup.h"

#include <QString>
#include <optional>

namespace gz {

class DocumentSession;

namespace bundles {

struct ScanResult {
    enum class Kind { Employee, Line };
    Kind kind = Kind::Line;
    QString lineNo; // Line: the new line's number
};

class CouponScanner {
public:
    explicit CouponScanner(DocumentSession& session);

    // Whether the document's kind takes coupons.
    bool available() const;
    Outcome<ScanResult> scan(const QString& text);
    // The employee the next coupon goes to (the last badge, or the dedicated employee).
    const std::optional<EmployeeInfo>& employee() const { return employee_; }

private:
    Outcome<ScanResult> badge(const QString& gh);
    Outcome<ScanResult> coupon(const QString& code);
    DocumentSession& session_;
    std::optional<EmployeeInfo> employee_;
};

namespace msg {
inline QString scanBadgeFirst() {
    return QStringLiteral("请先扫描员工工牌！");
}
inline QString noSuchCoupon() {
    return QStringLiteral("查无此工票！");
}
inline QString bundleVoid(const QString& bundle) {
    return QStringLiteral("扎号 %1 已作废,其工票不能录入！").arg(bundle);
}
inline QString couponTaken(const QString& doc, const QString& gh, const QString& xm) {
    return QStringLiteral("该工票已录入单据 %1(员工 %2 %3),不能重复录入！").arg(doc, gh, xm);
}
inline QString otherEmployee(const QString& gh, const QString& xm) {
    return QStringLiteral("本单是员工 %1 %2 的专用单据,不能录入其他员工的工票！").arg(gh, xm);
}
inline QString noCouponsHere() {
    return QStringLiteral("此类单据不能扫描工票！");
}
} // namespace msg

} // namespace bundles
} // namespace gz
