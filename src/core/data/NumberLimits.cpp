/*
 * Bounds the integer part of typed and computed numbers by their kind, amounts at 12 digits and
 * prices, quantities and rates at 10, and turns a breach into a refusal whose message carries the
 * field's caption. readNumberBox chains the checks: the text must read as a number or be blank,
 * then the value must lie within its kind's limit. Field names of lines and payroll rows map to a
 * kind, and roundDecimals rounds half away from zero on the decimal value.
 */
#include "core/data/NumberLimits.h"

#include "core/data/Formats.h"

#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gz {

int integerDigits(Magnitude m) {
    return m == Magnitude::Amount ? 12 : 10;
}

bool withinLimit(double v, Magnitude m) {
    static const double amount = std::pow(10.0, integerDigits(Magnitude::Amount));
    static const double other = std::pow(10.0, integerDigits(Magnitude::Price));
    // The limit is exclusive, so an amount of 999999999999.99 passes and 1e12 does not; NaN and
    // infinities always fail.
    return std::isfinite(v) && std::fabs(v) < (m == Magnitude::Amount ? amount : other);
}

QString beyondLimitMessage(const QString& caption, Magnitude m) {
    return QStringLiteral("%1的数值超出范围(整数部分最多%2位)！").arg(caption).arg(integerDigits(m));
}

Outcome<> checkLimit(double v, Magnitude m, const QString& caption) {
    if (!withinLimit(v, m)) return refuse(beyondLimitMessage(caption, m));
    return done();
}

QString notANumberMessage(const QString& caption) {
    return QStringLiteral("%1不是有效的数字！").arg(caption);
}

Outcome<> checkNumberText(const QString& text, const QString& caption) {
    // Blank text passes here, and readNumberBox then takes it as 0 before the limit check.
    if (!text.trimmed().isEmpty() && !readNumber(text)) return refuse(notANumberMessage(caption));
    return done();
}

Outcome<double> readNumberBox(const QString& text, Magnitude m, const QString& caption) {
    if (auto c = checkNumberText(text, caption); !c) return c.refusal();
    const double v = readNumber(text).value_or(0.0);
    if (auto c = checkLimit(v, m, caption); !c) return c.refusal();
    return v;
}

Magnitude lineFieldMagnitude(const QString& f) {
    static const QStringList prices = {QStringLiteral("dj")};
    static const QStringList quantities = {QStringLiteral("sl"), QStringLiteral("backtime"),
                                           QStringLiteral("overtime"), QStringLiteral("spelltime"),
                                           QStringLiteral("latetime")};
    static const QStringList rates = {QStringLiteral("proinf"), QStringLiteral("qsinf"),
                                      QStringLiteral("superscale")};
    if (prices.contains(f)) return Magnitude::Price;
    if (quantities.contains(f)) return Magnitude::Quantity;
    if (rates.contains(f)) return Magnitude::Rate;
    // Any name not listed, unknown ones included, falls back to the amount limit, the widest one.
    return Magnitude::Amount;
}

Magnitude payrollFieldMagnitude(const QString& f) {
    static const QStringList quantities = {QStringLiteral("spellqty"), QStringLiteral("pointqty"),
                                           QStringLiteral("overtime"), QStringLiteral("latetime")};
    if (f == QLatin1String("spelldj")) return Magnitude::Price;
    if (quantities.contains(f)) return Magnitude::Quantity;
    return Magnitude::Amount;
}

double roundDecimals(double v, int decimals) {
    if (!std::isfinite(v)) return v;
    static const double scales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // Counts outside 0 to 9 use pow, so a negative count rounds to tens, hundreds and so on.
    const double scale = decimals >= 0 && decimals <= 9 ? scales[decimals] : std::pow(10.0, decimals);
    double s = v * scale;
    const double frac = std::fabs(s - std::trunc(s));
    // Only a value that sits on a half (within the binary noise) needs its decimal digits read.
    if (std::fabs(frac - 0.5) < 1e-6) {
        char buf[40];
        // Printing to 15 significant digits removes the binary error: 1.005 times 100 is held just
        // under 100.5, prints as "100.5", and std::round then takes it away from zero to 101, so
        // 1.005 rounds to 1.01.
        std::snprintf(buf, sizeof buf, "%.15g", s);
        s = std::strtod(buf, nullptr);
    }
    const double r = std::round(s) / scale;
    // A negative value that rounds to nothing returns 0.0 rather than -0.0.
    return r == 0 ? 0.0 : r;
}

} // namespace gz
