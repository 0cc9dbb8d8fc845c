#pragma once
// A prepared report on a printer. It lives beside the preview, its one user, because the
// printer's Qt module brings the widgets with it and the report engine stays free of them.

#include "report/Prepared.h"

class QPrinter;

namespace gz::ui {

// Prints every page (fromPage..toPage when the printer has a range) at the printer's resolution;
// raises the file error naming the printer when it cannot print.
void printReport(const report::PreparedReport& r, QPrinter& printer);

} // namespace gz::ui
