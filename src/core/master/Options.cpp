/*
 * Reads and writes the values of the options window and the company profile. Config values go to
 * the config row with the smallest ID, company values to the row the dialect names as first added,
 * and the minimum wage to a name/value pair in payoption. The data and other-settings saves turn
 * the typed boxes into stored pictures, formats or folders before their UPDATE, so a conversion
 * error or refusal leaves the row unchanged. They then copy the values that apply at once into
 * RunValues.
 */
#include "core/master/Options.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Schema.h"
#include "core/session/RunValues.h"

namespace gz {

namespace {

// A subquery appended after "WHERE ID = ", so every config read and write targets the lowest ID
// without fetching it first.
const QString kFirstConfig = QStringLiteral("(SELECT min(ID) FROM config)");

// Blank boxes are replaced in place, so the caller's DataSettings shows the default after a save.
QString refill(QString& box, const char* fallback) {
    if (box.trimmed().isEmpty()) box = QString::fromLatin1(fallback);
    return box;
}

// The company profile is the first company row.
QString firstCompany(Database& db) {
    // The dialect supplies the condition text for the first-added company row; loading, saving and
    // clearing the logo all use it.
    return db.dialect().firstAddedRow(QStringLiteral("company"));
}

// Width of a column from the schema definitions, 0 when there is no such column, in which case any
// non-empty folder is refused.
int columnWidth(const char* table, const char* column) {
    const ColumnDef* c = findTable(QString::fromLatin1(table))->column(QString::fromLatin1(column));
    return c ? c->width : 0;
}

} // namespace

// ---- 公司资料 -----------------------------------------------------------------------------------

CompanyProfile loadCompany(Database& db) {
    CompanyProfile p;
    Query q(db, QStringLiteral(
                    "SELECT name, name1, addr, addr1, tel1, tel2, tel3, fax, postcode, email, url, pic "
                    "FROM company WHERE ") +
                    firstCompany(db));
    // No company row yet: every field stays empty and the logo is an empty byte array.
    if (!q.next()) return p;
    p.name = q.text(0);
    p.englishName = q.text(1);
    p.address = q.text(2);
    p.englishAddress = q.text(3);
    p.phone1 = q.text(4);
    p.phone2 = q.text(5);
    p.phone3 = q.text(6);
    p.fax = q.text(7);
    p.postcode = q.text(8);
    p.email = q.text(9);
    p.url = q.text(10);
    p.logo = q.blob(11);
    return p;
}

void saveCompany(Database& db, const CompanyProfile& p) {
    // An empty logo is bound as a null QVariant, so the pic column is written as NULL.
    const Params values{p.name,           p.englishName, p.address,
                        p.englishAddress, p.phone1,      p.phone2,
                        p.phone3,         p.fax,         p.postcode,
                        p.email,          p.url,         p.logo.isEmpty() ? QVariant() : QVariant(p.logo)};
    retryingTransaction(db, [&] {
        Transaction tx(db);
        // When the table has no row at all, a placeholder row (with je1 and je2 at 0) is inserted
        // first so the UPDATE has a row to hit; both run in one transaction.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM company")).isValid())
            db.exec(QStringLiteral("INSERT INTO company (name, je1, je2) VALUES ('', 0, 0)"));
        db.exec(
            QStringLiteral("UPDATE company SET name = :p1, name1 = :p2, addr = :p3, addr1 = :p4, tel1 = :p5, "
                           "tel2 = :p6, tel3 = :p7, fax = :p8, postcode = :p9, email = :p10, url = :p11, "
                           "pic = :p12 WHERE ") +
                firstCompany(db),
            values);
        tx.commit();
    });
}

void clearCompanyLogo(Database& db) {
    db.exec(QStringLiteral("UPDATE company SET pic = NULL WHERE ") + firstCompany(db));
}

bool isBmpName(const QString& file) {
    return file.right(3).toUpper() == QLatin1String("BMP");
}

QString bmpRefusal(const QString& file) {
    return msg::notBmp(file.right(3).toUpper());
}

// ---- 数据设置 -----------------------------------------------------------------------------------

int pictureDecimals(const QString& picture) {
    // Counts the run of 0 and # characters right after the first point: "0,.000" gives 3, "0."
    // gives 0.
    const int point = picture.indexOf(u'.');
    if (point < 0) return 0;
    int n = 0;
    for (int i = point + 1; i < picture.size() && (picture[i] == u'0' || picture[i] == u'#'); ++i)
        ++n;
    return n;
}

QString numberPicture(const QString& decimals, bool thousands) {
    bool ok = false;
    const QString t = decimals.trimmed();
    int n = t.toInt(&ok);
    // Blanks are trimmed before reading; a negative or non-integer count throws, which stops
    // saveDataSettings before its UPDATE.
    if (!ok || n < 0) throw conversionError(QStringLiteral("小数位数“%1”不是有效的整数").arg(decimals));
    // Any count above 5 becomes 6: "9" with thousands on gives "0,.000000", while "2" without
    // gives "0.00".
    if (n > 5) n = 6;
    return (thousands ? QStringLiteral("0,.") : QStringLiteral("0.")) + QString(n, u'0');
}

QString dateFormatOfYearBox(const QString& yearBox) {
    const QString y = yearBox.trimmed();
    const QString upper = y.toUpper();
    // The year letters keep their typed case: "YY" gives "YY-mm-dd"; anything else, empty
    // included, gives the four-digit form.
    if (upper == QLatin1String("YYYY") || upper == QLatin1String("YY")) return y + QStringLiteral("-mm-dd");
    return QStringLiteral("yyyy-mm-dd");
}

DataSettings loadDataSettings(Database& db) {
    DataSettings s;
    // The integer-digit boxes are not read from config; they always start from these fixed values.
    s.amountInteger = QStringLiteral("12");
    s.priceInteger = QStringLiteral("10");
    s.qtyInteger = QStringLiteral("10");
    s.weightInteger = QStringLiteral("10");
    Query q(db,
            QStringLiteral("SELECT amountformat, priceformat, bcszbj, qtyformat, weightformat, qtypformat, "
                           "prechar, djbl, dateseparator, dateformat, dateeditmask FROM config WHERE ID = ") +
                kFirstConfig);
    if (!q.next()) return s;
    const QString amount = q.text(0), price = q.text(1);
    // Thousands separators are recognised by any comma in the stored picture.
    s.amountThousands = amount.contains(u',');
    s.amountDecimals = QString::number(pictureDecimals(amount));
    s.priceThousands = price.contains(u',');
    s.priceDecimals = QString::number(pictureDecimals(price));
    s.barcodeEntry = q.text(2) == QLatin1String("T");
    s.qtyDecimals = QString::number(pictureDecimals(q.text(3)));
    s.weightDecimals = QString::number(pictureDecimals(q.text(4)));
    s.volumeDecimals = QString::number(pictureDecimals(q.text(5)));
    s.prefix = q.text(6).trimmed();
    s.overtimeMultiple = formatNumber(q.real(7), QStringLiteral("0.000"));
    // dateYear is set only when the stored separator is "-": a ten-character format such as
    // "yyyy-mm-dd" means a four-digit year, any other length two digits; otherwise it stays empty.
    if (q.text(8) == QLatin1String("-"))
        s.dateYear = q.text(9).size() == 10 ? QStringLiteral("yyyy") : QStringLiteral("yy");
    // The mask's leading zeros give the year width: "0000/00/00;1;" maps to "0000", anything else
    // to "00".
    s.dateEditYear =
        q.text(10).startsWith(QLatin1String("0000")) ? QStringLiteral("0000") : QStringLiteral("00");
    return s;
}

void saveDataSettings(Database& db, DataSettings& b, RunValues& run) {
    refill(b.amountInteger, "12");
    refill(b.priceInteger, "10");
    refill(b.qtyInteger, "10");
    refill(b.amountDecimals, "2");
    refill(b.priceDecimals, "2");
    refill(b.qtyDecimals, "0");
    refill(b.weightInteger, "10");
    refill(b.weightDecimals, "2");
    refill(b.volumeDecimals, "2");
    refill(b.overtimeMultiple, "0.0");
    // Every conversion before the row is written.
    const QString amount = numberPicture(b.amountDecimals, b.amountThousands);
    const QString price = numberPicture(b.priceDecimals, b.priceThousands);
    const QString qty = numberPicture(b.qtyDecimals, false);
    const QString weight = numberPicture(b.weightDecimals, false);
    const QString volume = numberPicture(b.volumeDecimals, false);
    const QString dateFormat = dateFormatOfYearBox(b.dateYear);
    const QString editYear = b.dateEditYear.trimmed();
    // A year box other than "0000" or "00" stores an empty edit mask; "00" gives "00/00/00;1;".
    const QString editMask = editYear == QLatin1String("0000") || editYear == QLatin1String("00")
                                 ? editYear + QStringLiteral("/00/00;1;")
                                 : QString();
    const double multiple = parseNumber(b.overtimeMultiple).value_or(0);
    const QString entry = b.barcodeEntry ? QStringLiteral("T") : QStringLiteral("F");
    db.exec(QStringLiteral(
                "UPDATE config SET amountformat = :p1, priceformat = :p2, bcszbj = :p3, qtyformat = :p4, "
                "weightformat = :p5, qtypformat = :p6, dateformat = :p7, dateseparator = '-', "
                "dateeditmask = :p8, prechar = :p9, djbl = :p10 WHERE ID = ") +
                kFirstConfig,
            {amount, price, entry, qty, weight, volume, dateFormat, editMask, b.prefix.trimmed(), multiple});
    // What takes effect at once; the other grids read their formats at the next start.
    appDateFormat() = DateFormat(dateFormat, QStringLiteral("-"));
    // Only these list formats and the entry mode reach the running session; the date format was
    // replaced just above.
    run.listAmountFormat = amount;
    run.listQtyFormat = qty;
    run.entryMode = entry;
}

// ---- 其它设置 -----------------------------------------------------------------------------------

QString storedFolder(const QString& typed) {
    QString p = typed.trimmed();
    if (p.isEmpty()) return p;
    // Backslashes become slashes and one trailing slash is ensured: " C:\pics " becomes
    // "C:/pics/", and "/" stays "/".
    p.replace(u'\\', u'/');
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

OtherSettings loadOtherSettings(Database& db) {
    OtherSettings s;
    Query q(db, QStringLiteral("SELECT imename, picpath, prechar, toppath, autobj FROM config WHERE ID = ") +
                    kFirstConfig);
    if (!q.next()) return s;
    s.imeName = q.text(0).trimmed();
    s.picturePath = q.text(1).trimmed();
    s.prefix = q.text(2).trimmed();
    s.frontEndPath = q.text(3).trimmed();
    // autobj is read as a number, so any nonzero value turns auto-coding on; saving writes 1 or 0.
    s.autoCoding = q.real(4) != 0;
    return s;
}

Outcome<> saveOtherSettings(Database& db, const OtherSettings& s, RunValues& run) {
    const QString picture = storedFolder(s.picturePath);
    const QString frontEnd = storedFolder(s.frontEndPath);
    const int pictureWidth = columnWidth("config", "picpath");
    const int frontEndWidth = columnWidth("config", "toppath");
    // Lengths are checked after the folder is normalised, since the appended slash counts toward
    // the column width.
    if (picture.size() > pictureWidth) return refuse(msg::folderTooLong(pictureWidth));
    if (frontEnd.size() > frontEndWidth) return refuse(msg::folderTooLong(frontEndWidth));
    db.exec(QStringLiteral("UPDATE config SET imename = :p1, prechar = :p2, autobj = :p3, picpath = :p4, "
                           "toppath = :p5 WHERE ID = ") +
                kFirstConfig,
            {s.imeName.trimmed(), s.prefix.trimmed(), s.autoCoding ? 1 : 0, picture, frontEnd});
    run.imeName = s.imeName.trimmed();
    return done();
}

// ---- 最低工资标准(月) ------------------------------------------------------------------------------

namespace {
const QString kMinimumWage = QStringLiteral("minwage");
}

double minimumWage(Database& db) {
    const QVariant v =
        db.scalar(QStringLiteral("SELECT value FROM payoption WHERE name = :p1"), {kMinimumWage});
    // A missing row, text that is not a number, or a value of 0 or below all give 0 (no floor).
    const std::optional<double> n = readNumber(v.toString().trimmed());
    return n && *n > 0 ? *n : 0.0;
}

Outcome<> saveMinimumWage(Database& db, const QString& typed) {
    double floor = 0;
    if (!typed.trimmed().isEmpty()) {
        const Outcome<double> n = readNumberBox(typed.trimmed(), Magnitude::Amount, minimumWageCaption());
        if (!n) return n.refusal();
        if (n.value() < 0) return refuse(QStringLiteral("%1不能小于0！").arg(minimumWageCaption()));
        floor = n.value();
    }
    // Stored as text with up to 15 significant digits, so 2480.5 becomes "2480.5" and an empty box
    // "0".
    const QString stored = QString::number(floor, 'g', 15);
    retryingTransaction(db, [&] {
        Transaction tx(db);
        // The UPDATE's affected-row count decides: 0 means the name is not stored yet, so it is
        // inserted, in the same transaction.
        if (db.exec(QStringLiteral("UPDATE payoption SET value = :p2 WHERE name = :p1"),
                    {kMinimumWage, stored}) == 0)
            db.exec(QStringLiteral("INSERT INTO payoption (name, value) VALUES (:p1, :p2)"),
                    {kMinimumWage, stored});
        tx.commit();
    });
    return done();
}

QString minimumWageText(double floor) {
    // Always two decimals without grouping: 2480.5 gives "2480.50".
    return QString::number(floor, 'f', 2);
}

} // namespace gz
