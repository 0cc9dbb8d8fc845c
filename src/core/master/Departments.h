#pragma once
// Departments and workshops (branch): the list's search, the editor's new, load and save with
// their checks and questions, and the delete.

#include "core/Outcome.h"
#include "core/master/MasterList.h"
#include "core/session/Operators.h"

#include <QString>

namespace gz {

namespace msg {
inline QString departmentNumberEmpty() {
    return QStringLiteral("编号不能为空!");
}
inline QString departmentNumberTaken() {
    return QStringLiteral("该编号已存在,不能再录入！ ");
}
inline QString departmentNameTaken() {
    return QStringLiteral("该名称已存在,是否要保存这次修改?");
}
} // namespace msg

// What the editor's boxes hold, in the editor's order.
// The branch table's columns behind them: departmentBoxes and saveDepartment (Departments.cpp).
struct DepartmentBoxes {
    QString id, name, phone, fax, mobile, email, address, contact;
    bool operator==(const DepartmentBoxes& o) const;
};

// The department list: "编号", "名称", "电话", "传真", "手机", "联系人"; every search ordered by
// number.
class DepartmentList : public MasterList {
public:
    explicit DepartmentList(Database& db);
};

// The boxes of a row of the list.
DepartmentBoxes departmentBoxes(const Dataset& rows, int row);

// 新增: a new number proposed from the next internal number; the other boxes empty, or, when the
// previous record is to be copied, as they are shown.
DepartmentBoxes newDepartmentBoxes(Database& db, const DepartmentBoxes& shown, bool copyPrevious);

// 保存: the number is required and unique (exactly as typed; in edit mode among the other rows);
// a name that another row (or, in edit mode, this one) already has is asked about with
// msg::departmentNameTaken() (Cancel: refused silently, the name box takes the focus). Adds the
// row with the next internal number or writes the edited row; returns its internal number.
Outcome<QString> saveDepartment(Database& db, const EditorState& state, const DepartmentBoxes& boxes,
                                const Confirm& confirm);

// 删除: the administrator only; asks msg::confirmDelete() before the row goes (employees and
// documents that name the department keep their references). Nothing to delete: refused silently.
Outcome<> deleteDepartment(Database& db, const QString& operatorNumber, const QString& intno,
                           const Confirm& confirm);

} // namespace gz
