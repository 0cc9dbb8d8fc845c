/*
 * Carries the employee list and editor: a shared remembered search that the list reopens, a column
 * table that pairs each stored column with an EmployeeBoxes member and its kind, and the save,
 * delete and photo-file helpers. employeeBoxes and saveEmployee both walk kEmployeeColumns, so the
 * box order, the stored names and the :pN numbering all follow that array. saveEmployee checks and
 * converts the boxes before it opens a retrying transaction, locks the employee numbering, then
 * inserts or updates. deleteEmployee drops the bank account in the same transaction. Photo paths
 * come from the config's picture path or the program folder.
 */
#include "core/master/Employees.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Numbering.h"
#include "core/data/ProgramFolder.h"
#include "core/master/BankAccounts.h"
#include "core/master/Leaving.h"
#include "core/master/Lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iterator>

namespace gz {

namespace {

// The list's last search, held for the whole run and shared by every EmployeeList through
// remembered().
struct Remembered {
    QString caption, text; // empty caption: every employee
};
// A function-local static, made on first use; forgetRemembered resets it for every list at once.
Remembered& remembered() {
    static Remembered r;
    return r;
}

// The widest department name an employee row holds; saveEmployee refuses a longer name instead of
// cutting it.
const int kDepartmentWidth = 12; // employee.szbm

// A date box: the short date format; an empty or unreadable box raises the conversion error.
QString requiredDate(const QString& text, const char* caption) {
    // Parsed with the program's date format; both a failed parse and an invalid date throw, so
    // saveEmployee stops before anything is written.
    const std::optional<QDate> d = appDateFormat().parse(text);
    if (!d || !d->isValid())
        throw conversionError(QStringLiteral("%1: %2是无效日期!").arg(QString::fromUtf8(caption), text));
    // Returned in the stored date form, which is what the column's parameter slot receives.
    return dateToStored(*d);
}

// The employee table's columns and the boxes that hold them, in the order the editor saves them:
// the one place where the stored names meet the English ones.
enum class Stored { Text, Date, Quantity, Price, Amount };
// One entry per stored column; box is a pointer to member, read and written as b.*c.box.
struct EmployeeColumn {
    const char* column;
    QString EmployeeBoxes::*box;
    Stored stored;
    const char* caption; // in the conversion error of a date or number that does not read
};
// The array order is the column order of both INSERT and UPDATE and of the parameter numbering:
// entry i binds :p(i+1). Adding an entry here adds the column to load and save together.
const EmployeeColumn kEmployeeColumns[] = {
    {"id", &EmployeeBoxes::id, Stored::Text, "编号"},
    {"name", &EmployeeBoxes::name, Stored::Text, "姓名"},
    {"xb", &EmployeeBoxes::sex, Stored::Text, "性别"},
    {"mz", &EmployeeBoxes::ethnicity, Stored::Text, "民族"},
    {"csny", &EmployeeBoxes::birthDate, Stored::Date, "出生年月"},
    {"zkck", &EmployeeBoxes::health, Stored::Text, "健  康"},
    {"high", &EmployeeBoxes::height, Stored::Quantity, "身高"},
    {"zg", &EmployeeBoxes::nativePlace, Stored::Text, "籍贯"},
    {"hyzk", &EmployeeBoxes::maritalStatus, Stored::Text, "婚姻状况"},
    {"whcd", &EmployeeBoxes::education, Stored::Text, "文化程度"},
    {"school", &EmployeeBoxes::school, Stored::Text, "毕业院校"},
    {"tczy", &EmployeeBoxes::specialities, Stored::Text, "特长及专业"},
    {"addr", &EmployeeBoxes::address, Stored::Text, "通讯地址"},
    {"scode", &EmployeeBoxes::idCardNumber, Stored::Text, "身份证号码"},
    {"addrf", &EmployeeBoxes::homeAddress, Stored::Text, "家庭住址"},
    {"tel", &EmployeeBoxes::phone, Stored::Text, "联系电话"},
    {"email", &EmployeeBoxes::email, Stored::Text, "E-mail"},
    {"movetel", &EmployeeBoxes::mobile, Stored::Text, "手机"},
    {"dj", &EmployeeBoxes::shiftPrice, Stored::Price, "每班单价"},
    {"basegz", &EmployeeBoxes::fixedWage, Stored::Amount, "固定工资"},
    {"szbm", &EmployeeBoxes::department, Stored::Text, "所在部门"},
    {"zw", &EmployeeBoxes::position, Stored::Text, "职务"},
    {"rcrq", &EmployeeBoxes::entryDate, Stored::Date, "进厂日期"},
    {"remark", &EmployeeBoxes::remark, Stored::Text, "备注"},
    {"ygdd", &EmployeeBoxes::transfers, Stored::Text, "调动记录"},
};

} // namespace

// Fixed drop-down lists, built afresh on each call.
QStringList sexChoices() {
    return {QStringLiteral("男"), QStringLiteral("女")};
}
QStringList maritalChoices() {
    return {QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离婚")};
}
QStringList educationChoices() {
    return {QStringLiteral("博士"), QStringLiteral("硕士"), QStringLiteral("大学"),
            QStringLiteral("大专"), QStringLiteral("中专"), QStringLiteral("中技"),
            QStringLiteral("高中"), QStringLiteral("初中"), QStringLiteral("小学")};
}

// Twelve search columns, each given as caption, stored column and two flags; the third field is
// true only for the three date columns and the fourth only for 工号.
EmployeeList::EmployeeList(Database& db)
    : MasterList(db, QStringLiteral("employee"),
                 {{QStringLiteral("工号"), QStringLiteral("id"), false, true},
                  {QStringLiteral("姓名"), QStringLiteral("name"), false, false},
                  {QStringLiteral("电话"), QStringLiteral("tel"), false, false},
                  {QStringLiteral("手机"), QStringLiteral("movetel"), false, false},
                  {QStringLiteral("身份证号"), QStringLiteral("scode"), false, false},
                  {QStringLiteral("所在部门"), QStringLiteral("szbm"), false, false},
                  {QStringLiteral("文化程度"), QStringLiteral("whcd"), false, false},
                  {QStringLiteral("籍贯"), QStringLiteral("zg"), false, false},
                  {QStringLiteral("性别"), QStringLiteral("xb"), false, false},
                  {QStringLiteral("出生年月"), QStringLiteral("csny"), true, false},
                  {QStringLiteral("进厂日期"), QStringLiteral("rcrq"), true, false},
                  {QStringLiteral("离厂日期"), QStringLiteral("lcrq"), true, false}}) {}

// An empty caption, a search that returns false and a search that throws Error all end in
// showAll().
void EmployeeList::openRemembered() {
    const Remembered r = remembered();
    if (r.caption.isEmpty()) {
        showAll();
        return;
    }
    // Only Error is caught here; any other exception leaves the method.
    try {
        if (search(r.caption, r.text)) return;
    } catch (const Error&) {
        // A remembered date that no longer reads (the date format changed): every employee.
    }
    showAll();
}

void EmployeeList::forgetRemembered() {
    remembered() = Remembered();
}

// A blank or whitespace-only text stores an empty caption, so the next openRemembered shows every
// employee instead of searching for nothing; the text itself is kept untrimmed.
void EmployeeList::remember(const QString& caption, const QString& text) {
    remembered() = Remembered{text.trimmed().isEmpty() ? QString() : caption, text};
}

// Each column is looked up by name in the dataset, so the result does not depend on the dataset's
// column order.
EmployeeBoxes employeeBoxes(const Dataset& rows, int row) {
    EmployeeBoxes b;
    for (const EmployeeColumn& c : kEmployeeColumns) {
        const int column = rows.columnIndex(QString::fromLatin1(c.column));
        QString& box = b.*c.box;
        switch (c.stored) {
        case Stored::Text:
        // Height comes back as the stored text, with no number formatting, unlike the price and
        // amount columns.
        case Stored::Quantity:
            box = rows.text(row, column);
            break;
        case Stored::Date:
            box = appDateFormat().formatStored(rows.text(row, column));
            break;
        case Stored::Price:
        case Stored::Amount:
            // Price and amount are shown with two decimals, e.g. a stored 12.5 becomes "12.50".
            box = formatNumber(rows.real(row, column), QStringLiteral("0.00"));
            break;
        }
    }
    return b;
}

// saveEmployee checks the number again under the numbering lock before inserting, so this proposal
// is only a suggestion.
EmployeeBoxes newEmployeeBoxes(Database& db, const QDate& today) {
    EmployeeBoxes b;
    b.id = proposedNumber(db, QStringLiteral("employee"));
    b.sex = QStringLiteral("男");
    b.ethnicity = QStringLiteral("汉族");
    b.health = QStringLiteral("正常");
    b.height = QStringLiteral("0");
    b.maritalStatus = QStringLiteral("未婚");
    b.education = QStringLiteral("初中");
    b.shiftPrice = QStringLiteral("0");
    b.fixedWage = QStringLiteral("0");
    // Birth and entry dates both start at today, in the display format that requiredDate reads
    // back on save.
    b.birthDate = appDateFormat().format(today);
    b.entryDate = b.birthDate;
    return b;
}

// The checks run in the order name, department, department width, number, then the name question.
// The first failure returns, so a missing department is reported even when the name is also taken.
Outcome<QString> saveEmployee(Database& db, const EditorState& state, const EmployeeBoxes& b,
                              const Confirm& confirm, const QDate& today) {
    if (b.name.trimmed().isEmpty()) return refuse(msg::employeeNameMissing());
    // The explicit comparison requires the stored name to equal the typed one exactly, not merely
    // to match under the database's own comparison.
    const std::optional<BranchInfo> dep = findBranchByName(db, b.department);
    if (!dep || dep->name != b.department) return refuse(msg::departmentMissing());
    if (b.department.size() > kDepartmentWidth) return refuse(msg::departmentNameTooLong());
    // A lambda, so the same check runs twice: once early for a quick refusal and again inside the
    // transaction after lockNumbering. In edit mode it is always false.
    auto numberTaken = [&] {
        return state.adding() &&
               db.scalar(QStringLiteral("SELECT 1 FROM employee WHERE id = :p1"), {b.id}).isValid();
    };
    if (numberTaken()) return refuse(msg::employeeNumberTaken());
    // The edited employee's own name counts as well; numbers are not checked in edit mode.
    if (db.scalar(QStringLiteral("SELECT 1 FROM employee WHERE name = :p1"), {b.name}).isValid() &&
        !confirm(msg::employeeNameTaken()))
        return stopSilently();

    // Every conversion before anything is written: the dates first, then the figures (a figure
    // beyond its format would reach every line and payroll row the employee is put on).
    Params typed(std::size(kEmployeeColumns));
    // names collects the column names in array order, and typed[i] holds the converted value of
    // column i. The number slots stay empty here until the second loop fills them.
    QStringList names;
    for (std::size_t i = 0; i < std::size(kEmployeeColumns); ++i) {
        const EmployeeColumn& c = kEmployeeColumns[i];
        names << QString::fromLatin1(c.column);
        if (c.stored == Stored::Text) typed[i] = b.*c.box;
        // A bad date throws conversionError at this point, before any number box is read.
        if (c.stored == Stored::Date) typed[i] = requiredDate(b.*c.box, c.caption);
    }
    // The number boxes are read second; the first one that does not read returns its refusal.
    for (std::size_t i = 0; i < std::size(kEmployeeColumns); ++i) {
        const EmployeeColumn& c = kEmployeeColumns[i];
        if (c.stored == Stored::Text || c.stored == Stored::Date) continue;
        // Quantity for height, Price for shift price and Amount for fixed wage choose the
        // magnitude readNumberBox reads the box with.
        const Magnitude m = c.stored == Stored::Quantity ? Magnitude::Quantity
                            : c.stored == Stored::Price  ? Magnitude::Price
                                                         : Magnitude::Amount;
        const Outcome<double> n = readNumberBox(b.*c.box, m, QString::fromUtf8(c.caption));
        if (!n) return n.refusal();
        typed[i] = n.value();
    }
    double fixedWage = 0; // what the operation log says of a new employee
    // Found by member pointer rather than by index, so reordering kEmployeeColumns still logs the
    // right wage.
    for (std::size_t i = 0; i < std::size(kEmployeeColumns); ++i)
        if (kEmployeeColumns[i].box == &EmployeeBoxes::fixedWage) fixedWage = typed[i].toDouble();
    // Joined once here; the update branch splits it again to build its SET list, so the separator
    // must match.
    const QString columns = names.join(QStringLiteral(", "));

    // Run again from here when the server takes the save back, so the values start afresh.
    return retryingTransaction(db, [&]() -> Outcome<QString> {
        // Insert appends two values and update appends three; without this copy a retry would bind
        // the extras left from the previous attempt.
        Params values = typed;
        Transaction tx(db);
        // The number is checked with the table's numbers held: no other program saves one meanwhile.
        lockNumbering(db, QStringLiteral("employee"));
        // Repeated under the lock, because the early check could have passed before another
        // program saved the same number.
        if (numberTaken()) return refuse(msg::employeeNumberTaken());
        QString intno = state.intno;
        // On insert, intno and today's stored date bind to :p(n+1) and :p(n+2); with the 25
        // columns that is :p26 and :p27, while lcbj and szbj are written as literal zeros.
        if (state.adding()) {
            intno = nextInternalNumber(db, QStringLiteral("employee"));
            values.push_back(intno);
            values.push_back(dateToStored(today));
            QStringList marks;
            // One marker per bound value, including the two just appended.
            for (std::size_t i = 1; i <= values.size(); ++i)
                marks << QStringLiteral(":p%1").arg(i);
            db.exec(QStringLiteral("INSERT INTO employee (%1, intno, ddrq, lcbj, szbj) VALUES (%2, 0, 0)")
                        .arg(columns, marks.join(QStringLiteral(", "))),
                    values);
            // The log names the trimmed number and name and records the fixed wage with up to 15
            // significant digits.
            oplog::write(db, oplog::kind::employeeNew(),
                         QStringLiteral("员工 %1 %2").arg(b.id.trimmed(), b.name.trimmed()), QString(),
                         QStringLiteral("固定工资 %1").arg(QString::number(fixedWage, 'g', 15)));
        } else {
            // Edit mode reads the stored leaving flag and date first; when no row is found they
            // stay not-left with no date.
            Query stored(db, QStringLiteral("SELECT lcbj, lcrq FROM employee WHERE intno = :p1"), {intno});
            bool left = false;
            QString leavingDate;
            if (stored.next()) {
                left = stored.real(0) != 0;
                leavingDate = stored.text(1);
            }
            // applyLeavingRule may clear leavingDate and updates the payroll rows; whatever it
            // leaves is what the UPDATE writes back, since the boxes carry no leaving state.
            applyLeavingRule(db, b.id, left, leavingDate);
            QStringList sets;
            // Shadows the outer names and is rebuilt from the joined string.
            const QStringList names = columns.split(QStringLiteral(", "));
            // Column i is set from :p(i+1), matching the order of values: id = :p1 through ygdd =
            // :p25.
            for (int i = 0; i < names.size(); ++i)
                sets << QStringLiteral("%1 = :p%2").arg(names[i]).arg(i + 1);
            // n counts the values before the extras, so lcbj, lcrq and intno bind to :p26, :p27
            // and :p28.
            const int n = int(values.size());
            values.push_back(left ? 1 : 0);
            // An empty leaving date is written as NULL, not as an empty text.
            values.push_back(leavingDate.isEmpty() ? QVariant() : QVariant(leavingDate));
            values.push_back(intno);
            db.exec(QStringLiteral("UPDATE employee SET %1, lcbj = :p%2, lcrq = :p%3 WHERE intno = :p%4")
                        .arg(sets.join(QStringLiteral(", ")))
                        .arg(n + 1)
                        .arg(n + 2)
                        .arg(n + 3),
                    values);
        }
        tx.commit();
        // In edit mode this is the state's intno unchanged; in add mode it is the number just
        // allocated.
        return intno;
    });
}

// An empty intno stops before the question is asked. The read, delete, log and bank-account
// removal share one retrying transaction.
Outcome<> deleteEmployee(Database& db, const QString& intno, const Confirm& confirm) {
    if (intno.isEmpty()) return stopSilently();
    if (!confirm(msg::confirmDelete())) return stopSilently();
    return retryingTransaction(db, [&]() -> Outcome<> {
        Transaction tx(db);
        QString what, before;
        {
            Query q(db, QStringLiteral("SELECT id, name, basegz FROM employee WHERE intno = :p1"), {intno});
            // When the row is already gone, what and before stay empty, and the log is skipped
            // because the DELETE affects no rows.
            if (q.next()) {
                what = QStringLiteral("员工 %1 %2").arg(q.text(0).trimmed(), q.text(1).trimmed());
                before = QStringLiteral("固定工资 %1").arg(QString::number(q.real(2), 'g', 15));
            }
        }
        if (db.exec(QStringLiteral("DELETE FROM employee WHERE intno = :p1"), {intno}) > 0)
            oplog::write(db, oplog::kind::employeeDelete(), what, before, QStringLiteral("已删除"));
        // The account goes with the employee: a later employee may be given the same number.
        removeBankAccount(db, intno);
        tx.commit();
        return done();
    });
}

// An empty picture path falls back to the program folder. Otherwise backslashes become slashes and
// a trailing slash is added, e.g. "D:\pics" becomes "D:/pics/photo/".
QString photoFolder(const ProgramFolder& folder, const QString& picturePath) {
    QString p = picturePath.trimmed();
    if (p.isEmpty()) return folder.path(QStringLiteral("picture/photo/"));
    p.replace(u'\\', u'/');
    if (!p.endsWith(u'/')) p += u'/';
    return p + QStringLiteral("photo/");
}

QString photoFolder(Database& db, const ProgramFolder& folder) {
    // Reads the first config row in ID order; a missing value turns into an empty string, which
    // gives the program-folder default.
    const QVariant v = db.scalar(QStringLiteral("SELECT picpath FROM config ORDER BY ID"));
    return photoFolder(folder, v.toString());
}

// The folder must already end in a slash, as both photoFolder overloads ensure; e.g. " 0007 "
// gives the folder plus "0007.jpg".
QString photoFile(const QString& folder, const QString& employeeNumber) {
    return folder + employeeNumber.trimmed() + QStringLiteral(".jpg");
}

// Only the ending is tested, ignoring case, so "a.JPG" and "a.jpg" pass while "a.jpeg" does not.
bool isJpegName(const QString& file) {
    return file.endsWith(QStringLiteral("JPG"), Qt::CaseInsensitive);
}

Outcome<> storePhoto(const QString& chosen, const QString& target) {
    const QFileInfo to(target);
    // Refused when nothing was chosen, the choice is not a regular file, or the target folder
    // cannot be made.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile() || !QDir().mkpath(to.absolutePath()))
        return refuse(msg::photoSaveFailed());
    // Choosing the file already in place counts as done without touching it.
    if (QFileInfo(chosen).absoluteFilePath() == to.absoluteFilePath()) return done();
    // Copied under a temporary name first, so a failed copy leaves the old photo in place.
    const QString temp = target + QStringLiteral(".part");
    // A temporary left from an earlier attempt is removed first, since QFile::copy does not
    // overwrite an existing file.
    QFile::remove(temp);
    if (!QFile::copy(chosen, temp)) return refuse(msg::photoSaveFailed());
    // The old photo is removed just before the rename, because QFile::rename does not replace an
    // existing file.
    QFile::remove(target);
    if (!QFile::rename(temp, target)) {
        // A failed rename removes the temporary copy too.
        QFile::remove(temp);
        return refuse(msg::photoSaveFailed());
    }
    return done();
}

} // namespace gz
