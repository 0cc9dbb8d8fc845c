#pragma once
// The pickers every window calls to choose a department, an employee or a processed item. Each
// opens the master list in a picker mode over its caller: the caller's window is disabled while
// the list is open, choosing a row (选中 or a double-click) hands the choice to onChosen
// and closes the list, closing the list without a choice hands nothing. The list closes by itself
// when its caller goes away. One list of a kind is open at a time: asking again brings it forward.
//
//   pickDepartment(this, ctx, PickerMode::PieceDocument,
//                  [this](const DepartmentChoice& c) { workshopBox_->setText(c.boxText); });
//
// What each mode's caller does with the choice:
//   departments  2 the employee editor's 所在部门 (boxText = name); 6/7/8 车间号 of a document,
//                12 the payroll filter, 13/14/15 a summary's filter (boxText = number)
//   employees    6/7/8 the document header's 工号 and 姓名 (number, name); 12 and 13/14/15 the
//                filter box (number); 16/17/18 the current line: session.employeeIntoLine(row,
//                c.employee) (a time-wage line takes the price per shift too)
//   products     6/7/8 the current line: session.productIntoLine(row, c.product) (a piece-rate
//                line takes the price too); 13/14/15 a summary's product filter (boxText = name)
//
// In the modes 6, 7 and 8 the product list's 导出 puts every marked item into `document` (the open
// wage document, which implements ProductImportTarget; SessionProductImport adapts a
// DocumentSession), and refuses with "计件工资单没有打开,不能导入工资单!" (or its points and
// time twins) when there is none.

#include "core/master/Pickers.h"
#include "ui/master/MasterContext.h"

#include <functional>

class QWidget;

namespace gz {
class ProductImportTarget;
}

namespace gz::ui {

class MasterListWindow;

// Each returns the list window (null when the list could not open: the mode is not one the list
// serves, a list of the kind is already open, or the operator may not see the products).
MasterListWindow* pickDepartment(QWidget* caller, const MasterContext& ctx, PickerMode mode,
                                 std::function<void(const DepartmentChoice&)> onChosen);
MasterListWindow* pickEmployee(QWidget* caller, const MasterContext& ctx, PickerMode mode,
                               std::function<void(const EmployeeChoice&)> onChosen);
MasterListWindow* pickProduct(QWidget* caller, const MasterContext& ctx, PickerMode mode,
                              std::function<void(const ProductChoice&)> onChosen,
                              ProductImportTarget* document = nullptr);

} // namespace gz::ui
