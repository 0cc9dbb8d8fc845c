#pragma once
// The master-data lists also serve as pickers: a window that needs a department, an employee or a
// processed item opens the list in a picker mode, and choosing a row hands the caller what its
// box or line takes. The modes keep the numbers the run-time value has always used.

#include "core/master/Lookup.h"

#include <QString>

namespace gz {

class Dataset;

enum class PickerMode : int {
    Upkeep = 0,             // not picking: 选中 opens the editor
    EmployeeDepartment = 2, // the employee editor's 所在部门
    PieceDocument = 6,      // the piece-rate document: header boxes, products into its line
    PointsDocument = 7,     // the points document
    TimeDocument = 8,       // the time-wage document
    PayrollFilter = 12,     // the payroll window's filter boxes
    PieceSummary = 13,      // the piece-rate summary's filter boxes
    PointsSummary = 14,     // the points summary
    TimeSummary = 15,       // the time-wage summary
    PieceLine = 16,         // 转员工资料: the employee into the current line of a piece-rate document
    PointsLine = 17,        // … of a points document
    TimeLine = 18,          // … of a time-wage document
};

enum class PickerList { Departments, Employees, Products, Units }; // Units: upkeep only

// Whether a list serves this mode (every list serves Upkeep).
bool servesMode(PickerList list, PickerMode mode);

// What choosing a department gives the caller. `boxText` is what the caller's box takes in this
// mode: the name for the employee editor, the department number everywhere else.
struct DepartmentChoice {
    BranchInfo department;
    QString boxText;
};
// What choosing an employee gives. `number` and `name` have the blanks around them removed (the
// document header's 工号 and 姓名, the filter boxes take `number`); `employee` holds what a
// document line takes (工号, 姓名, 固定工资, and the price per shift that a time-wage line takes).
struct EmployeeChoice {
    EmployeeInfo employee;
    QString number;
    QString name;
};
// What choosing a processed item gives. `product` is what a document line takes (货号, 品名,
// and 加工价 for a piece-rate line; DocumentSession::productIntoLine applies the kind's rule);
// `boxText` is the name, for a summary's product filter.
struct ProductChoice {
    ProductInfo product;
    QString boxText;
};

// The choices of a list's row (the row as the list holds it).
DepartmentChoice departmentChoice(const Dataset& rows, int row, PickerMode mode);
EmployeeChoice employeeChoice(const Dataset& rows, int row);
ProductChoice productChoice(const Dataset& rows, int row);

} // namespace gz
