#pragma once
// The codes printed on bundle coupons and employee badges, as a scanner types them back:
//   coupon  "Z" + the bundle number (10 digits) + the coupon's place in the bundle (2 digits) + check
//   badge   "G" + the employee number + check
// The check character (ISO/IEC 7064 MOD 37,36 over everything before it) makes any one character
// misread, and any two neighbours swapped, a code that matches nothing: a damaged code is refused
// instead of paying another coupon. Codes use digits and capital letters only, so Code 128 and QR
// both carry them and a scanner left in lower case still reads right.

#include "core/Outcome.h"

#include <QString>

namespace gz::bundles {

constexpr int kBundleNumberWidth = 10;
constexpr int kMaxCoupons = 99; // coupons (processes) of one bundle

struct ScannedCode {
    enum class Kind { Coupon, Badge };
    Kind kind = Kind::Coupon;
    QString bundle;   // coupon: the bundle number
    int seq = 0;      // coupon: its place in the bundle, from 1
    QString employee; // badge: the employee number
};

// The check character of a text of digits and capital letters.
QChar checkCharacter(const QString& body);

QString couponCode(const QString& bundle, int seq);
// Refused when the number holds characters a code cannot carry (only digits and capital letters).
Outcome<QString> badgeCode(const QString& gh);

// Reads a scanned text (blanks around it dropped, letters in either case). A text that is no code
// of ours, or whose check character does not match, is refused with msg::damagedCode().
Outcome<ScannedCode> readCode(const QString& scanned);

namespace msg {
inline QString damagedCode() {
    return QStringLiteral("无法识别的条形码,请重新扫描！");
}
inline QString badgeNotEncodable(const QString& gh) {
    return QStringLiteral("工号 %1 含有条形码不能表示的字符,不能制作工牌！").arg(gh);
}
} // namespace msg

} // namespace gz::bundles
