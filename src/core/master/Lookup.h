#pragma once
// Look-ups of employees, processed items and workshops as the documents use them, and the
// on-the-spot creation of an employee or a processed item from a wage line.

#include "core/Outcome.h"

#include <QString>
#include <optional>

namespace gz {

class Database;

// The stored columns behind these are named where the look-ups read them (Lookup.cpp) and in the
// glossary of docs/architecture.md.
struct EmployeeInfo {
    QString intno, id, name, department;
    double fixedWage = 0;  // 固定工资
    double shiftPrice = 0; // 每班单价
};

struct ProductInfo {
    QString intno, id, name;
    double price = 0; // 加工价: the processing price
};

struct BranchInfo {
    QString intno, id, name;
};

// Employee numbers typed by the user: blanks removed, right-aligned to four characters with
// zeros, keeping the last four ("7" → "0007", "12345" → "2345", "" → "0000").
QString padEmployeeNumber(const QString& typed);

// The first row with exactly this value (as stored), or nothing.
std::optional<EmployeeInfo> findEmployee(Database& db, const QString& id);
std::optional<EmployeeInfo> findEmployeeByName(Database& db, const QString& name);
std::optional<ProductInfo> findProduct(Database& db, const QString& id);
std::optional<ProductInfo> findProductByName(Database& db, const QString& name);
std::optional<BranchInfo> findBranch(Database& db, const QString& id);
std::optional<BranchInfo> findBranchByName(Database& db, const QString& name);
// A number as a clerk types it into a box or a grid cell: as typed, else right-aligned with zeros
// the way the employee boxes pad ("7" finds 0007; a workshop "1" finds 0001), so that every box
// that takes such a number reads it alike.
std::optional<EmployeeInfo> findTypedEmployee(Database& db, const QString& typed);
std::optional<BranchInfo> findTypedBranch(Database& db, const QString& typed);

// A wage line names an employee: an existing number must carry the same name; an unknown number
// becomes a new employee with only its internal number, number, name and department.
// Refusals: "请输入员工姓名！", "请输入员工号！", "请输入员工号与姓名不符！".
Outcome<> ensureEmployee(Database& db, const QString& id, const QString& name, const QString& department,
                         bool* created = nullptr);

// The same for a processed item; a new one gets no price. An empty number with an empty name
// means the line names no item and passes untouched. Refusals: "请输入货号！",
// "请输入货号与品名不符！".
Outcome<> ensureProduct(Database& db, const QString& id, const QString& name, bool* created = nullptr);

} // namespace gz
