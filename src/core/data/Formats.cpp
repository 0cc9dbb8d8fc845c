/*
 * Turns doubles into text by a picture and dates into text by a short pattern, and reads typed
 * numbers and dates back. formatNumber splits the picture into sections and picks one by the
 * value's sign. formatSection then finds the placeholder span, derives digit counts from it, takes
 * rounded decimal digits from roundedDigits and wraps the number in the section's literal text.
 * DateFormat keeps a pattern, a separator and a two-digit-year flag set at construction; format
 * walks runs of pattern letters, while read takes the order of the parts from the pattern. Stored
 * dates are ISO text, and isStorableDate bounds both what read accepts and what dateToStored
 * writes.
 */
#include "core/data/Formats.h"

#include "core/data/Errors.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <vector>

namespace gz {

namespace {

// Splits a picture into its sections at ";" outside quotes.
QStringList sections(const QString& pic) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pic) {
        // A quote opens a run that only the same quote character closes, and the quotes stay in
        // the section for literalText to remove later; an unclosed quote swallows the rest of the
        // picture, semicolons included.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            cur += c;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last section is pushed even when empty, so "0.00;" gives two sections with the second
    // empty, and formatNumber then falls back to the first.
    out << cur;
    return out;
}

// The decimal digits of |v| rounded half away from zero to `decimals` places, after cutting the
// binary noise at 15 significant digits (2.675 rounds to 2.68, as a clerk expects).
void roundedDigits(double v, int decimals, QString* intPart, QString* fracPart) {
    v = std::fabs(v);
    intPart->clear();
    fracPart->clear();
    if (v == 0 || !std::isfinite(v)) {
        *intPart = QStringLiteral("0");
        *fracPart = QString(decimals, u'0');
        return;
    }
    // Scientific notation with 14 places after the point gives exactly 15 significant digits and a
    // decimal exponent: 2.675 gives "2.67500000000000e+00", digits 2,6,7,5,0… and exp10 0.
    const QString e = QString::number(v, 'e', 14); // d.dddddddddddddde±XX
    const int epos = e.indexOf(u'e');
    std::vector<int> digits;
    for (int i = 0; i < epos; ++i)
        if (e[i].isDigit()) digits.push_back(e[i].digitValue());
    const int exp10 = e.mid(epos + 1).toInt();
    // digits[k] has the weight 10^(exp10 - k); keep those with weight >= 10^-decimals.
    const int keep = exp10 + 1 + decimals; // number of digits kept
    std::vector<int> kept;
    int lead = 0; // digits before the first significant one that belong to the integer part
    // Here every significant digit lies below the last kept place, and only at keep 0 can the
    // first digit round up to one unit: 0.005 with 2 decimals gives "0" and "01", 0.004 gives "0"
    // and "00", and 0.6 with 0 decimals gives "1" and an empty fraction.
    if (keep <= 0) {
        const bool up = keep == 0 && !digits.empty() && digits[0] >= 5;
        // The result is 0 or one unit in the last place.
        QString frac(decimals, u'0');
        if (up) {
            if (decimals > 0)
                frac[decimals - 1] = u'1';
            else {
                *intPart = QStringLiteral("1");
                return;
            }
        }
        *intPart = QStringLiteral("0");
        *fracPart = frac;
        return;
    }
    for (int k = 0; k < keep; ++k)
        kept.push_back(k < static_cast<int>(digits.size()) ? digits[k] : 0);
    // Only the first dropped digit decides, and since the sign was removed this is half away from
    // zero.
    const bool roundUp = keep < static_cast<int>(digits.size()) && digits[keep] >= 5;
    if (roundUp) {
        // The carry runs left over nines; if every kept digit was 9, a new leading 1 is inserted
        // and lead widens the integer part, so 9.996 to 2 places turns 9,9,9 into 1,0,0,0 and
        // splits into "10" and "00".
        int k = static_cast<int>(kept.size()) - 1;
        while (k >= 0 && kept[k] == 9)
            kept[k--] = 0;
        if (k >= 0)
            ++kept[k];
        else {
            kept.insert(kept.begin(), 1);
            lead = 1;
        }
    }
    const int intCount = exp10 + 1 + lead; // may be <= 0 for values below 1
    QString all;
    for (int d : kept)
        all += QChar(u'0' + d);
    // A value below 1 has no integer digits, so the fraction is left-padded with the zeros between
    // the point and the first significant digit: 0.0123 with 3 decimals gives -intCount 1 and the
    // fraction "012".
    if (intCount <= 0) {
        *intPart = QStringLiteral("0");
        *fracPart = QString(-intCount, u'0') + all;
    } else {
        *intPart = all.left(intCount);
        *fracPart = all.mid(intCount);
    }
    *fracPart = fracPart->left(decimals);
    while (fracPart->size() < decimals)
        *fracPart += u'0';
    // Strip leading zeros of the integer part (keep one).
    int nz = 0;
    while (nz < intPart->size() - 1 && intPart->at(nz) == u'0')
        ++nz;
    *intPart = intPart->mid(nz);
}

// The text of a picture section outside its placeholders, quotes removed.
QString literalText(const QString& s) {
    QString out;
    QChar q;
    for (QChar c : s) {
        if (!q.isNull()) {
            if (c == q)
                q = QChar();
            else
                out += c;
        } else if (c == u'"' || c == u'\'') {
            // Quotes are dropped and whatever they enclose is copied as is, so a quoted 0 or ;
            // reaches the output as text.
            q = c;
        } else {
            out += c;
        }
    }
    return out;
}

// Where a section's number goes: the first and last placeholder (0 # . ,), the decimal point,
// and whether thousands are grouped. first < 0: the section is a literal text.
struct Placeholders {
    // Indices into the section string, quotes included; last covers 0, # and . but not ",", so a
    // trailing comma is copied as text after the number.
    int first = -1, last = -1, point = -1;
    bool thousands = false;
};

Placeholders placeholders(const QString& sec) {
    Placeholders p;
    QChar quote;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            if (p.first < 0) p.first = i;
            p.last = i;
        } else if (c == u'.') {
            if (p.point < 0) p.point = i;
            if (p.first < 0) p.first = i;
            p.last = std::max(p.last, i);
        } else if (c == u',') {
            // A comma after the decimal point does not turn grouping on.
            if (p.point < 0) p.thousands = true;
            if (p.first < 0) p.first = i;
        }
    }
    return p;
}

// The digits a picture asks for: at most and at least this many decimals, at least this many
// integer digits (counted from the first 0 of the integer part).
struct DigitCounts {
    int maxDec = 0, minDec = 0, minInt = 0;
};

DigitCounts digitCounts(const QString& intPic, const QString& fracPic) {
    DigitCounts d;
    for (QChar c : fracPic) {
        // A 0 in the fraction makes every fraction place up to it compulsory, so "#0" asks for 2
        // decimals at least and at most, while "0#" asks for 1 at least and 2 at most.
        if (c == u'0') {
            ++d.maxDec;
            d.minDec = d.maxDec;
        } else if (c == u'#') {
            ++d.maxDec;
        }
    }
    // Integer digits are counted from the first 0 onward, # included and commas not: "#,##0"
    // requires 1, "0#0" requires 3, and "##" requires none.
    const int firstZero = intPic.indexOf(u'0');
    if (firstZero >= 0)
        for (int i = firstZero; i < intPic.size(); ++i)
            if (intPic[i] == u'0' || intPic[i] == u'#') ++d.minInt;
    return d;
}

QString groupThousands(const QString& digits) {
    QString g;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A comma goes before each digit whose distance from the end is a multiple of three, so
        // "1234567" becomes "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) g += u',';
        g += digits[i];
    }
    return g;
}

// The whole span from the first to the last placeholder is replaced by the number, and the text
// before and after it is copied without its quotes; withMinus is false for the negative section,
// whose own text carries the sign.
QString formatSection(double value, const QString& sec, bool withMinus) {
    const Placeholders p = placeholders(sec);
    if (p.first < 0) return literalText(sec);

    const QString body = sec.mid(p.first, p.last - p.first + 1);
    const int bp = p.point < 0 ? -1 : p.point - p.first;
    const DigitCounts d = digitCounts(bp < 0 ? body : body.left(bp), bp < 0 ? QString() : body.mid(bp + 1));

    QString ip, fp;
    roundedDigits(value, d.maxDec, &ip, &fp);
    // Trailing zeros are dropped only down to the compulsory decimals: "#.##" shows 2.5 as "2.5",
    // while "0.00" shows "2.50".
    while (fp.size() > d.minDec && fp.endsWith(u'0'))
        fp.chop(1);
    // A lone zero integer is cleared so that "#.##" shows 0.5 as ".5"; a picture with a 0 before
    // the point gets it back through minInt and shows "0.5".
    if (ip == QLatin1String("0")) ip.clear();
    while (ip.size() < d.minInt)
        ip.prepend(u'0');
    if (p.thousands && ip.size() > 3) ip = groupThousands(ip);
    QString number = ip;
    if (!fp.isEmpty()) number += u'.' + fp;
    // A negative value that rounds to all zeros shows no minus, so -0.001 under "0.00" gives
    // "0.00", not "-0.00".
    bool allZero = true;
    for (QChar c : number)
        if (c.isDigit() && c != u'0') allZero = false;
    if (withMinus && value < 0 && !allZero) number.prepend(u'-');
    return literalText(sec.left(p.first)) + number + literalText(sec.mid(p.last + 1));
}

} // namespace

QString formatNumber(double value, const QString& picture) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (picture.isEmpty()) {
        double ip;
        // Whole numbers below 10^15 print as integers, so 42.0 gives "42"; other values get 15
        // significant digits.
        if (std::modf(value, &ip) == 0.0 && std::fabs(value) < 1e15) return QString::number(qint64(value));
        return QString::number(value, 'g', 15);
    }
    const QStringList secs = sections(picture);
    // The negative section applies whenever it is present and non-empty, even for a value that
    // rounds to zero, and it gets no added minus.
    if (value < 0 && secs.size() >= 2 && !secs[1].isEmpty()) return formatSection(value, secs[1], false);
    // -0.0 is not below zero but equals zero, so it takes the zero section; an empty second or
    // third section falls back to the first, which then shows a minus for negative values.
    if (value == 0 && secs.size() >= 3 && !secs[2].isEmpty()) return formatSection(value, secs[2], false);
    return formatSection(value, secs[0], true);
}

std::optional<double> parseNumber(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    if (const auto v = readNumber(text)) return v;
    throw conversionError(QStringLiteral("“%1”不是有效的数字").arg(text));
}

std::optional<double> readNumber(const QString& text) {
    const QString t = text.trimmed();
    // The integer part is either 1 to 3 digits followed by complete ",ddd" groups or plain digits
    // with no comma, so "1,234.5" is read and "12,34" is not; the pattern also lets through texts
    // without digits, such as "-" or ".", which hasDigit turns away.
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d*)(\\.\\d*)?([eE][+-]?\\d+)?$"));
    if (re.match(t).hasMatch()) {
        QString plain = t;
        plain.remove(u',');
        bool ok = false;
        double v = plain.toDouble(&ok);
        bool hasDigit = false;
        for (QChar c : plain)
            if (c.isDigit()) hasDigit = true;
        // An exponent that overflows, such as 1e999, yields no finite value and is refused.
        if (ok && hasDigit && std::isfinite(v)) return v;
    }
    return std::nullopt;
}

DateFormat::DateFormat(const QString& pattern, const QString& separator) {
    const QString p = pattern.trimmed();
    // A blank pattern keeps the default "yyyy-mm-dd".
    if (!p.isEmpty()) pattern_ = p;
    sep_ = separator == QLatin1String("-") ? u'-' : u'.';
    int years = 0;
    for (QChar c : pattern_)
        if (c == u'y' || c == u'Y') ++years;
    // The flag counts y letters over the whole pattern, not runs, so "yy-mm-dd" sets it while
    // "yyyy-mm-dd" or a pattern without y does not.
    twoDigitYear_ = years > 0 && years <= 2;
}

QString DateFormat::format(const QDate& d) const {
    if (!d.isValid()) return QString();
    QString out;
    const int n = pattern_.size();
    // The pattern is walked in runs of one letter, case ignored. A run of at most two y gives the
    // year modulo 100 in two digits, a run of two or more m or d gives a zero-padded month or day,
    // and each -, / or . becomes the chosen separator. So "yy-mm-dd" with "." shows year 2024,
    // month 3, day 5 as "24.03.05".
    for (int i = 0; i < n;) {
        const QChar c = pattern_[i].toLower();
        int run = 1;
        while (i + run < n && pattern_[i + run].toLower() == c)
            ++run;
        if (c == u'y') {
            out += run <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'))
                            : QString::number(d.year());
        } else if (c == u'm') {
            out += run >= 2 ? QStringLiteral("%1").arg(d.month(), 2, 10, QChar(u'0'))
                            : QString::number(d.month());
        } else if (c == u'd') {
            out +=
                run >= 2 ? QStringLiteral("%1").arg(d.day(), 2, 10, QChar(u'0')) : QString::number(d.day());
        } else if (c == u'-' || c == u'/' || c == u'.') {
            out += QString(run, sep_);
        } else {
            out += pattern_.mid(i, run);
        }
        i += run;
    }
    return out;
}

QString DateFormat::formatStored(const QString& iso) const {
    // Malformed or short stored text gives an invalid date and so an empty string.
    return format(dateFromStored(iso));
}

std::optional<QDate> DateFormat::parse(const QString& text, const QDate& today) const {
    if (text.trimmed().isEmpty()) return std::nullopt;
    if (const auto d = read(text, today)) return d;
    throw conversionError(QStringLiteral("%1是无效日期!").arg(text));
}

std::optional<QDate> DateFormat::read(const QString& text, const QDate& today) const {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Order of the parts as the pattern gives them.
    QString order;
    for (QChar c : pattern_) {
        const QChar l = c.toLower();
        if ((l == u'y' || l == u'm' || l == u'd') && !order.contains(l)) order += l;
    }
    // A pattern that lacks one of y, m or d falls back to year-month-day order.
    if (order.size() != 3) order = QStringLiteral("ymd");
    static const QRegularExpression sepRe(QStringLiteral("[-./\\s]+"));
    // Runs of separators and blanks count as one; text made only of separators leaves no parts and
    // is refused below.
    QStringList parts = t.split(sepRe, Qt::SkipEmptyParts);
    for (const QString& p : parts)
        for (QChar c : p)
            if (!c.isDigit()) return std::nullopt;
    int y = today.year(), m = 0, d = 0;
    bool yearGiven = false;
    int yearDigits = 4;
    // Six or eight digits without separators are always read as year, month, day whatever the
    // pattern's order, and the six-digit form's year then goes through the two-digit window.
    if (parts.size() == 1 && (parts[0].size() == 8 || parts[0].size() == 6)) {
        const QString s = parts[0];
        const int yl = s.size() - 4;
        y = s.left(yl).toInt();
        yearDigits = yl;
        m = s.mid(yl, 2).toInt();
        d = s.mid(yl + 2, 2).toInt();
        yearGiven = true;
    } else if (parts.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            const int v = parts[i].toInt();
            if (order[i] == u'y') {
                y = v;
                yearDigits = parts[i].size();
                yearGiven = true;
            } else if (order[i] == u'm') {
                m = v;
            } else {
                d = v;
            }
        }
    } else if (parts.size() == 2) {
        // With two parts the year stays today's, and the remaining letters give the order of month
        // and day, so a "d-m-y" pattern reads "5.3" as day 5 of month 3.
        const QString md = QString(order).remove(u'y');
        for (int i = 0; i < 2; ++i)
            (md[i] == u'm' ? m : d) = parts[i].toInt();
    } else {
        return std::nullopt;
    }
    // Any year typed with one or two digits is windowed, while a four-digit "0024" stays year 24.
    // With today's year 2024 the base is 1974, so "30" gives 1930, below the base, and moves to
    // 2030, while "80" stays 1980; the window runs from 1974 to 2073.
    if (yearGiven && yearDigits <= 2) {
        // Two-digit years fall within 50 years of today.
        const int base = today.year() - 50;
        y += base / 100 * 100;
        if (y < base) y += 100;
    }
    // Impossible dates such as day 30 of month 2 or month 0 make an invalid QDate, and these are
    // refused together with years outside 1 to 9999.
    QDate r(y, m, d);
    if (!isStorableDate(r)) return std::nullopt;
    return r;
}

DateFormat& appDateFormat() {
    // Built on first use with the default pattern and separator; callers change it through the
    // returned reference.
    static DateFormat f;
    return f;
}

bool isStorableDate(const QDate& d) {
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

QString invalidDateMessage() {
    return QStringLiteral("日期无效(年份须在1至9999之间)！");
}

QDate dateFromStored(const QString& iso) {
    // Only the first ten characters are read, so a time that follows the date is ignored.
    if (iso.size() < 10) return QDate();
    return QDate::fromString(iso.left(10), Qt::ISODate);
}

QString dateToStored(const QDate& d) {
    // Dates outside 1 to 9999 are stored as empty text.
    return isStorableDate(d) ? d.toString(Qt::ISODate) : QString();
}

} // namespace gz
