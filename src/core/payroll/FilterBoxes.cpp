/*
 * Turns what the payroll filter boxes hold into values: a period date with the input mask's blanks
 * stripped, a workshop number checked against the known branches, and the display format of each
 * grid column, looked up by field name among the run values set at start-up.
 */
#include "core/payroll/FilterBoxes.h"

#include "core/data/Formats.h"
#include "core/payroll/Payroll.h"
#include "core/session/RunValues.h"

#include <QStringList>

namespace gz::payroll {

// A box holding only mask characters ("____-__-__") has no digit and returns an invalid QDate
// without being parsed; otherwise the blanks go and the rest is parsed, and a parse that yields
// nothing also gives an invalid QDate.
QDate readPeriodDate(const QString& boxText) {
    QString t = boxText;
    t.remove(u'_');
    bool digit = false;
    for (QChar c : t)
        digit = digit || c.isDigit();
    if (!digit) return {};
    // A partly filled mask leaves blanks between the separators ("2025-3 -1 ").
    t.remove(u' ');
    return appDateFormat().parse(t).value_or(QDate());
}

// The text is trimmed first, so a box of spaces counts as emptied; that case succeeds with an
// empty optional, which is not the same as a refusal.
Outcome<std::optional<BranchInfo>> leaveWorkshopNumber(Database& db, const QString& text) {
    const QString id = text.trimmed();
    if (id.isEmpty()) return std::optional<BranchInfo>();
    if (std::optional<BranchInfo> b = findTypedBranch(db, id)) return b;
    return refuse(msg::unknownWorkshop());
}

// A field in none of the lists, such as gh or remark, gets an empty format. spelldj alone takes
// the price format, while pointdj and overdj count as amounts.
QString payrollColumnFormat(const QString& field) {
    static const QStringList amounts = {
        QStringLiteral("basegz"),    QStringLiteral("jge"),        QStringLiteral("allbonus"),
        QStringLiteral("allowance"), QStringLiteral("yfgz"),       QStringLiteral("boardwages"),
        QStringLiteral("bedding"),   QStringLiteral("sanitation"), QStringLiteral("loan"),
        QStringLiteral("amerce"),    QStringLiteral("water"),      QStringLiteral("electric"),
        QStringLiteral("overje"),    QStringLiteral("sfgz"),       QStringLiteral("spellje"),
        QStringLiteral("pointdj"),   QStringLiteral("pointje"),    QStringLiteral("overdj")};
    static const QStringList quantities = {QStringLiteral("spellqty"), QStringLiteral("pointqty"),
                                           QStringLiteral("overtime")};
    const RunValues& run = runValues();
    if (amounts.contains(field)) return run.amountFormat;
    if (quantities.contains(field)) return run.qtyFormat;
    if (field == QLatin1String("spelldj")) return run.priceFormat;
    return QString();
}

// The rate fields (proinf, qsinf, superscale) take the weight format; dj takes the price format,
// and any other field gets an empty one.
QString lineColumnFormat(const QString& field) {
    static const QStringList amounts = {QStringLiteral("jge"), QStringLiteral("je"), QStringLiteral("overje"),
                                        QStringLiteral("deduce")};
    static const QStringList quantities = {QStringLiteral("sl"), QStringLiteral("backtime")};
    static const QStringList rates = {QStringLiteral("proinf"), QStringLiteral("qsinf"),
                                      QStringLiteral("superscale")};
    const RunValues& run = runValues();
    if (amounts.contains(field)) return run.amountFormat;
    if (quantities.contains(field)) return run.qtyFormat;
    if (rates.contains(field)) return run.weightFormat;
    if (field == QLatin1String("dj")) return run.priceFormat;
    return QString();
}

} // namespace gz::payroll
