// What `gzgl print` prints of the payroll sheets, the pay slips and the wage summaries: the rows
// and totals of a refresh with the same filters as `gzgl payroll refresh` and `gzgl summary`.

#include "cli/PayrollArgs.h"
#include "cli/PrintBindings.h"
#include "core/data/Dataset.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"
#include "core/wages/DocumentKind.h"

namespace gz::cli {

namespace {

// The window prints the list and totals of its last refresh; from the command line that refresh
// is run here with the given filters, selection mode included.
print::PrintJob printPayroll(print::PayrollSheet sheet, Context& ctx) {
    const payroll::Filter f = payrollFilterFromArgs(ctx);
    Database& db = ctx.db();
    auto rows = std::make_shared<Dataset>();
    payroll::refresh(db, f, rows.get());
    return print::payrollSheet(db, ctx.folder, sheet, f, rows);
}

// 打印工资明细条: the detail slips of the rows of the same refresh.
print::PrintJob printDetailSlips(Context& ctx) {
    const payroll::Filter f = payrollFilterFromArgs(ctx);
    Database& db = ctx.db();
    auto rows = std::make_shared<Dataset>();
    payroll::refresh(db, f, rows.get());
    return print::payrollDetailSlips(db, ctx.folder, f, rows);
}

// The summary window's print refreshes first, so the printout follows the filters as given.
print::PrintJob printSummary(const DocumentKind& kind, Context& ctx) {
    const payroll::SummaryFilter f = summaryOptionsFromArgs(ctx);
    return print::summary(ctx.db(), ctx.folder, kind, f);
}

const bool registered = [] {
    const QString payrollFilters =
        QStringLiteral("--from DATE --to DATE [--workshop NAME] [--gh NO] [--mode current|all|paid|unpaid]");
    for (const print::PayrollSheet sheet : {print::PayrollSheet::Total, print::PayrollSheet::Time,
                                            print::PayrollSheet::Points, print::PayrollSheet::Slips})
        registerPrintBinding({print::templateName(sheet), payrollFilters,
                              [sheet](Context& ctx) { return printPayroll(sheet, ctx); }});
    registerPrintBinding({print::detailSlipsTemplateName(), payrollFilters, printDetailSlips});
    const QString summaryFilters =
        QStringLiteral("--from DATE --to DATE [--branch ID] [--gh NO] [--product NAME]");
    for (const DocumentKind* kind : documentKinds())
        registerPrintBinding({kind->summary.templateName, summaryFilters,
                              [kind](Context& ctx) { return printSummary(*kind, ctx); }});
    return true;
}();

} // namespace
} // namespace gz::cli
