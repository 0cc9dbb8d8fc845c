#pragma once
// Tables written to files whole or not at all: CSV (RFC 4180, UTF-8) or a spreadsheet with one
// worksheet (numbers as numbers, dates as dates). The file is written under a temporary name
// beside the target and renamed over it when complete, so a failed export leaves no broken file.

#include "core/payroll/TableOutput.h"

#include <QString>
#include <functional>

namespace gz::report {

using TableWriter = std::function<void(payroll::TableSink&)>;

void writeCsvFile(const QString& target, const TableWriter& write);
void writeXlsxFile(const QString& target, const QString& sheet, const TableWriter& write);

} // namespace gz::report
