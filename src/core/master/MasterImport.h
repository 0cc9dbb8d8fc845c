#pragma once
// Bulk import of departments, employees and processed items from a table file. Every row is
// checked as the editor checks its 保存 (required fields, unique numbers, the department exists)
// and gets its internal number as the editor gives it; all rows are stored or none.

#include "core/Outcome.h"
#include "core/io/TableFile.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace gz {

class Database;

// "branch", "employee", "prowork".
QStringList importableTables();
// The columns a file may carry for a table (those the table's editor lets the user type).
QStringList importableColumns(const QString& table);

// Done with the number of rows stored, or refused with the file's line of the refused row
// ("第12行: 所在部门不存在！"; line 1 is the header) and nothing stored. today stands for the date
// the editor proposes for the date boxes the file leaves out.
Outcome<int> importTable(Database& db, const QString& table, const TableFile& file,
                         const QDate& today = QDate::currentDate());

} // namespace gz
