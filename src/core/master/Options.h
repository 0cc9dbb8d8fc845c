#pragma once
// The system options (the first config row) and the company profile (the first company row), as
// the three pages of the options window edit them.

#include "core/Outcome.h"

#include <QByteArray>
#include <QString>

namespace gz {

class Database;
struct RunValues;

namespace msg {
// The last three characters of the file name, in capitals, followed by the refusal.
inline QString notBmp(const QString& suffix) {
    return suffix + QStringLiteral("不是BMP图片");
}
inline QString folderTooLong(int width) {
    return QStringLiteral("文件夹名称太长,不能超过%1个字符！").arg(width);
}
} // namespace msg

// ---- 公司资料 -----------------------------------------------------------------------------------

// The company table's columns behind them: loadCompany and saveCompany (Options.cpp).
struct CompanyProfile {
    QString name, englishName, address, englishAddress, phone1, phone2, phone3, fax, postcode, email, url;
    QByteArray logo; // the picture file's bytes (BMP)
};
CompanyProfile loadCompany(Database& db);
// 确定: every box and the logo into the first company row (made when the file has none).
void saveCompany(Database& db, const CompanyProfile& profile);
// 清除图片: the logo is emptied and saved at once.
void clearCompanyLogo(Database& db);
// 导入图片 takes only files whose last three characters are "BMP" in any letter case.
bool isBmpName(const QString& file);
QString bmpRefusal(const QString& file); // msg::notBmp() of the file's last three characters

// ---- 数据设置 -----------------------------------------------------------------------------------

// The boxes of the page, as typed. The four integer-digit boxes are shown and refilled only.
struct DataSettings {
    QString amountInteger, amountDecimals, priceInteger, priceDecimals, qtyInteger, qtyDecimals,
        weightInteger, weightDecimals, volumeDecimals, prefix, overtimeMultiple;
    bool amountThousands = false; // 金额用千分位符： 是
    bool priceThousands = false;
    QString dateYear;          // 日期显示格式's year box: "yyyy", "yy" or empty
    QString dateEditYear;      // 日期编辑格式's year box: "0000" or "00"
    bool barcodeEntry = false; // 选择单据录入方式: 用条形码 (else 用公司编号)
};
DataSettings loadDataSettings(Database& db);
// 确定: empty boxes are refilled with their defaults (in `boxes`), the formats written, and the
// date format, the document list's amount and quantity formats and the entry mode applied to the
// run at once; the other display formats take effect at the next start. A decimals box that is
// not a whole number, or a multiple that is not a number, raises the conversion error before
// anything is written.
void saveDataSettings(Database& db, DataSettings& boxes, RunValues& run);

// The numeric picture of a decimals box: "0." followed by n zeros (six when n is above 5), with
// "," before the point when thousands separators are on. Raises the conversion error for a box
// that is not a whole number.
QString numberPicture(const QString& decimals, bool thousands);
// The decimals a picture shows (the digits after its point; 0 when it has none).
int pictureDecimals(const QString& picture);
// The stored date format of the year box: "yyyy-mm-dd" or "yy-mm-dd" (the letters as typed), and
// "yyyy-mm-dd" for anything else.
QString dateFormatOfYearBox(const QString& yearBox);

// ---- 最低工资标准(月) ------------------------------------------------------------------------------

// The legal minimum wage of a whole month (0: no floor), kept in the payroll's own settings
// table. Shown on the page 数据设置 under its caption.
inline QString minimumWageCaption() {
    return QStringLiteral("最低工资标准(月)");
}
double minimumWage(Database& db);
// The box as typed: empty is 0; a number within the amount format, not negative; refused naming
// the box otherwise, nothing written.
Outcome<> saveMinimumWage(Database& db, const QString& typed);
// The box's text for a stored floor: two decimals ("0.00" when there is none).
QString minimumWageText(double floor);

// ---- 其它设置 -----------------------------------------------------------------------------------

struct OtherSettings {
    QString imeName;
    QString prefix;          // 公司编号前导字符
    bool autoCoding = false; // the second choice of 公司编号的编码方式
    QString picturePath;     // 你选择设置图片存放的位置是：
    QString frontEndPath;    // 你选择设置前台数据存放的位置是：
};
OtherSettings loadOtherSettings(Database& db);
// 确定: every value with blanks removed; the folders with "/" as separator and one at the end. A
// folder longer than its column is refused (msg::folderTooLong()). The input method takes effect
// at once (run.imeName).
Outcome<> saveOtherSettings(Database& db, const OtherSettings& settings, RunValues& run);
// A folder as stored: blanks removed, "\" turned into "/", a "/" appended when missing (a root
// keeps its single one); empty stays empty.
QString storedFolder(const QString& typed);

} // namespace gz
