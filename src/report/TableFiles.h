#pragma once
// Tables written to files whole or not at all: CSV (RFC 4180, UTF-8) or a spreadsheet (numbers as
// numbers, dates as dates; one worksheet, or more when the rows exceed one). The file is written under a
// temporary name beside the target and renamed over it when complete, so a failed export leaves no broken
// file.

#include "core/payroll/TableOutput.h"

#include <QString>
#include <functional>

namespace gz::report {

using TableWriter = std::function<void(payroll::TableSink&)>;

void writeCsvFile(const QString& target, const TableWriter& write);
// The rows a worksheet holds.
constexpr int kSheetRows = 1048576;
// Returns how many worksheets the table took: past `sheetRows` rows it continues on a further
// sheet, the full sheet's last row saying where.
int writeXlsxFile(const QString& target, const QString& sheet, const TableWriter& write,
                  int sheetRows = kSheetRows);

} // namespace gz::report
