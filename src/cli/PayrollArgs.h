#pragma once
// The filter options that the payroll and summary commands share with export and print.

#include "cli/Cli.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"

namespace gz::cli {

// --from, --to (required), --workshop NAME, --gh NO, --mode. The employee number is padded as
// the window's box pads it.
payroll::Filter payrollFilterFromArgs(Context& ctx);

// --from, --to (required), --branch ID, --gh NO, --product NAME. A workshop number that does not
// exist is refused as the window refuses it.
payroll::SummaryFilter summaryOptionsFromArgs(Context& ctx);

} // namespace gz::cli
