/*
 * Builds and reads scanned codes over a 36-character alphabet. Each body, a leading letter plus
 * its fields, gets one check character computed from a running value carried through the body.
 * Reading upper-cases the text, verifies that character, then tells coupons from badges by the
 * leading letter and the length.
 */
#include "core/bundles/Codes.h"

namespace gz::bundles {

namespace {

constexpr int kModulus = 36;
const QString kAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// 0–35, or -1 for a character outside the alphabet.
int valueOf(QChar c) {
    return kAlphabet.indexOf(c);
}

bool encodable(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (valueOf(c) < 0) return false;
    return true;
}

// The hybrid system of ISO/IEC 7064 with M = 36: the running value after the characters given.
int carried(const QString& text) {
    // Worked example for the body "0": p starts at 36, s = 36 % 36 = 0 becomes 36, and p = 72 % 37
    // = 35.
    int p = kModulus;
    for (QChar c : text) {
        int s = (p + valueOf(c)) % kModulus;
        if (s == 0) s = kModulus;
        p = (2 * s) % (kModulus + 1);
    }
    return p;
}

} // namespace

QChar checkCharacter(const QString& body) {
    // p stays within 1–36, so the index stays within 0–35; for p = 35 the index is 2, giving the
    // character '2'.
    return kAlphabet.at((kModulus + 1 - carried(body)) % kModulus);
}

QString couponCode(const QString& bundle, int seq) {
    const QString body =
        QStringLiteral("Z") + bundle + QStringLiteral("%1").arg(seq, 2, 10, QLatin1Char('0'));
    return body + checkCharacter(body);
}

Outcome<QString> badgeCode(const QString& gh) {
    const QString number = gh.trimmed();
    if (!encodable(number)) return refuse(msg::badgeNotEncodable(number));
    const QString body = QStringLiteral("G") + number;
    return body + checkCharacter(body);
}

Outcome<ScannedCode> readCode(const QString& scanned) {
    const QString code = scanned.trimmed().toUpper();
    // At least a leading letter, one character and the check.
    if (code.size() < 3 || !encodable(code)) return refuse(msg::damagedCode());
    const QString body = code.chopped(1);
    if (checkCharacter(body) != code.back()) return refuse(msg::damagedCode());
    ScannedCode out;
    // A coupon body is exactly 13 characters, and its seq must be at least 1.
    if (body.front() == u'Z' && body.size() == 1 + kBundleNumberWidth + 2) {
        bool numberOk = false, seqOk = false;
        body.mid(1, kBundleNumberWidth).toLongLong(&numberOk);
        out.seq = body.right(2).toInt(&seqOk);
        if (!numberOk || !seqOk || out.seq < 1) return refuse(msg::damagedCode());
        out.kind = ScannedCode::Kind::Coupon;
        out.bundle = body.mid(1, kBundleNumberWidth);
        return out;
    }
    if (body.front() == u'G' && body.size() > 1) {
        out.kind = ScannedCode::Kind::Badge;
        out.employee = body.mid(1);
        return out;
    }
    return refuse(msg::damagedCode());
}

} // namespace gz::bundles
