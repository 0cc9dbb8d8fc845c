#pragma once
// What the filter boxes and grids of the payroll and summary windows follow: reading a period
// date box, leaving the workshop-number box, and the display format of each column they show.

#include "core/Outcome.h"
#include "core/master/Lookup.h"

#include <QDate>
#include <QString>
#include <optional>

namespace gz {
class Database;
}

namespace gz::payroll {

// The date of a period box as typed, in the application's short date format. The mask's blanks
// ("_" or spaces) are not part of it; a box without a digit gives an invalid date (the refresh
// then raises its conversion error), text that is not a date raises the conversion error here.
QDate readPeriodDate(const QString& boxText);

// Leaving the workshop-number box: a known number gives the department (the box shows its number,
// the workshop-name box its name); an emptied box passes with nothing (no workshop filter, the
// name box keeps what it holds); anything else is refused with "查无此车间号！".
Outcome<std::optional<BranchInfo>> leaveWorkshopNumber(Database& db, const QString& text);

// The display format of a payroll column (gzb) and of a wage-line column, from the options applied
// at start-up: amounts, prices and quantities; empty for a column shown as stored.
QString payrollColumnFormat(const QString& field);
QString lineColumnFormat(const QString& field);

} // namespace gz::payroll
