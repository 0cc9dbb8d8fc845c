#pragma once
// Employees: the list's search (remembered for the next opening, as the list's rows are), the
// editor's new, load and save with their checks, the leaving rule and the photographs.

#include "core/Outcome.h"
#include "core/master/MasterList.h"
#include "core/session/Operators.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace gz {

class ProgramFolder;

namespace msg {
inline QString employeeNameMissing() {
    return QStringLiteral("请输入员工姓名！");
}
inline QString departmentMissing() {
    return QStringLiteral("所在部门不存在！");
}
inline QString employeeNumberTaken() {
    return QStringLiteral("该工号已存在,不能保存该员工资料！");
}
inline QString employeeNameTaken() {
    return QStringLiteral("该姓名已存在,是否要保存这次修改?");
}
inline QString departmentNameTooLong() {
    return QStringLiteral("所在部门名称超过12个字,员工资料中存不下,请选择其它部门！");
}
inline QString photoSaveFailed() {
    return QStringLiteral("保存相片失败，请检查选择相片、编号及系统设置中的图片\r保存位置是否正确.");
}
// The file name followed by the refusal.
inline QString notJpeg(const QString& file) {
    return file + QStringLiteral("文件不是JPG格式图片,请转为JPG格式");
}
inline QString invalidDate(const QString& text) {
    return text + QStringLiteral("是无效日期!");
}
} // namespace msg

// The fixed choices of the editor's drop-downs (free text is allowed as well).
QStringList sexChoices();       // 男, 女
QStringList maritalChoices();   // 未婚, 已婚, 离婚
QStringList educationChoices(); // 博士 … 小学

// What the editor's boxes hold, as typed. Dates in the short date format, numbers as text. The
// stored columns behind them are named in one place, Employees.cpp (and docs/architecture.md).
struct EmployeeBoxes {
    QString id;            // 编号 (工号)
    QString name;          // 姓名
    QString sex;           // 性别
    QString ethnicity;     // 民族
    QString birthDate;     // 出生年月
    QString health;        // 健  康 (健康状况)
    QString height;        // 身高
    QString nativePlace;   // 籍贯
    QString maritalStatus; // 婚姻状况
    QString education;     // 文化程度
    QString school;        // 毕业院校
    QString specialities;  // 特长及专业
    QString address;       // 通讯地址
    QString idCardNumber;  // 身份证号码
    QString homeAddress;   // 家庭住址
    QString phone;         // 联系电话
    QString email;
    QString mobile;     // 手机
    QString shiftPrice; // 每班单价
    QString fixedWage;  // 固定工资
    QString department; // 所在部门 (the department's name)
    QString position;   // 职务
    QString entryDate;  // 进厂日期
    QString remark;
    QString transfers; // 调动记录
};

// The employee list: twelve search columns (工号 … 离厂日期); only the 工号 search is ordered,
// every other one and the list of all employees come in table order. What the list shows is
// remembered for the run: a list opened again shows the rows of the last search.
class EmployeeList : public MasterList {
public:
    explicit EmployeeList(Database& db);
    // Opens the rows the list showed when it was last closed (at first every employee).
    void openRemembered();
    // Forgets the remembered search (a new data file, a test).
    static void forgetRemembered();

protected:
    bool orderedWhenEmpty() const override { return false; }
    void remember(const QString& caption, const QString& text) override;
};

// The boxes of a row: texts as stored, 每班单价 and 固定工资 with two decimals, dates in the short
// date format (empty when none is stored).
EmployeeBoxes employeeBoxes(const Dataset& rows, int row);

// 添加: the proposed number and the starting values of a new employee (男, 汉族, 正常, 未婚, 初中,
// 0 for height and prices, today for birth and entry date).
EmployeeBoxes newEmployeeBoxes(Database& db, const QDate& today);

// 保存. Refusals: msg::employeeNameMissing(), msg::departmentMissing() (the department must exist
// under exactly this name), msg::employeeNumberTaken() (add mode only); a name that an employee
// already has is asked about (Cancel: refused silently). Texts that are not numbers or dates raise
// the conversion error and nothing is written. Edit mode keeps the employee's leaving state and the
// payroll rows in step (applyLeavingRule) in the same transaction; a new employee gets the next
// internal number, today as transfer date, no leaving flag and no mark. Returns the internal number.
Outcome<QString> saveEmployee(Database& db, const EditorState& state, const EmployeeBoxes& boxes,
                              const Confirm& confirm, const QDate& today);

// 删除: asks msg::confirmDelete(); wage lines and payroll rows keep the employee's number.
Outcome<> deleteEmployee(Database& db, const QString& intno, const Confirm& confirm);

// Photographs: one JPEG per employee, named by the employee number, in the photo folder: the
// picture folder of the options followed by "photo/", or picture/photo/ in the program folder
// when the option is empty.
QString photoFolder(const ProgramFolder& folder, const QString& picturePath);
QString photoFolder(Database& db, const ProgramFolder& folder);
QString photoFile(const QString& photoFolder, const QString& employeeNumber);
bool isJpegName(const QString& file);
// Copies a chosen picture to the employee's photo file, replacing the one there; the folder is
// made when missing. Refused with msg::photoSaveFailed() when the copy fails.
Outcome<> storePhoto(const QString& chosen, const QString& photoFile);

} // namespace gz
