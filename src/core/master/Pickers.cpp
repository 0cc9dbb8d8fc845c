/*
 * Turns a row of a master-data list into what a picker's caller takes, and decides which lists a
 * picker mode may open. The three choice functions read their columns by name through the two
 * helpers below. A column the dataset lacks yields empty text or zero rather than a failure.
 * servesMode is a pure check that keeps no state.
 */
#include "core/master/Pickers.h"

#include "core/data/Dataset.h"

namespace gz {

namespace {

// The column is looked up by name on every call. A missing column gives an empty string instead of
// a read at index -1.
QString cell(const Dataset& rows, int row, const char* column) {
    const int c = rows.columnIndex(QString::fromLatin1(column));
    return c < 0 ? QString() : rows.text(row, c);
}

// A missing column gives 0, so a list without the wage or price columns still yields a choice,
// with zero amounts.
double number(const Dataset& rows, int row, const char* column) {
    const int c = rows.columnIndex(QString::fromLatin1(column));
    return c < 0 ? 0 : rows.real(row, c);
}

} // namespace

bool servesMode(PickerList list, PickerMode mode) {
    // Units answers before the switch: it serves Upkeep and nothing else.
    if (list == PickerList::Units) return mode == PickerMode::Upkeep;
    switch (mode) {
    case PickerMode::Upkeep:
    case PickerMode::PieceDocument:
    case PickerMode::PointsDocument:
    case PickerMode::TimeDocument:
    case PickerMode::PieceSummary:
    case PickerMode::PointsSummary:
    case PickerMode::TimeSummary:
        return true;
    case PickerMode::EmployeeDepartment:
        return list == PickerList::Departments;
    case PickerMode::PayrollFilter:
        // The payroll filter opens departments and employees but never the product list.
        return list != PickerList::Products;
    case PickerMode::PieceLine:
    case PickerMode::PointsLine:
    case PickerMode::TimeLine:
        return list == PickerList::Employees;
    }
    // Reached only for a value outside the enumerators, such as a mode cast from an unlisted
    // number.
    return false;
}

DepartmentChoice departmentChoice(const Dataset& rows, int row, PickerMode mode) {
    DepartmentChoice c;
    c.department = BranchInfo{cell(rows, row, "intno"), cell(rows, row, "id"), cell(rows, row, "name")};
    c.boxText = mode == PickerMode::EmployeeDepartment ? c.department.name : c.department.id;
    return c;
}

EmployeeChoice employeeChoice(const Dataset& rows, int row) {
    EmployeeChoice c;
    c.employee.intno = cell(rows, row, "intno");
    c.employee.id = cell(rows, row, "id");
    c.employee.name = cell(rows, row, "name");
    c.employee.department = cell(rows, row, "szbm");
    c.employee.fixedWage = number(rows, row, "basegz");
    c.employee.shiftPrice = number(rows, row, "dj");
    // Only the texts for the boxes are trimmed; `employee` keeps the stored texts with their
    // blanks.
    c.number = c.employee.id.trimmed();
    c.name = c.employee.name.trimmed();
    return c;
}

ProductChoice productChoice(const Dataset& rows, int row) {
    ProductChoice c;
    c.product.intno = cell(rows, row, "intno");
    c.product.id = cell(rows, row, "id");
    c.product.name = cell(rows, row, "name");
    c.product.price = number(rows, row, "jgj");
    c.boxText = c.product.name;
    return c;
}

} // namespace gz
