#pragma once
// What the payroll refresh and the summaries share: the period check, the one-row totals table
// and its caption, and the column sums of a list.

#include "core/data/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gz {
class Dataset;
} // namespace gz

namespace gz::payroll {

// Raises the conversion error for a period date that is not a valid date.
void requirePeriod(const QDate& from, const QDate& to);

// The caption a totals row keeps (the workshop name), cut to its column of `table`: a long
// department name is cut to fit rather than failing the whole refresh.
QString totalsCaption(const QString& table, const QString& name);

// The sum of a list's column as SQL sums it, rounded as roundedSum(): empty when the list has no
// value there.
QVariant columnSum(const Dataset& list, const char* field);
// A sum of amounts rounded to six decimals, so that the same figures added in another order (by
// another engine) give the same total to the last digit shown. Whole and empty sums pass as they
// are.
QVariant roundedSum(const QVariant& sum);

// Makes `table` hold exactly one row with `values` in `columns` (and `emptyColumns` empty). A row
// that already reads so is left alone, so a repeated refresh writes nothing to the file.
void writeTotalsRow(Database& db, const QString& table, const QStringList& columns, const Params& values,
                    const QStringList& emptyColumns);

} // namespace gz::payroll
