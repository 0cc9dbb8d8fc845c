// log [--from D] [--to D] [--operator NO] [--kind K]: the operation log (administrator).

#include "cli/Cli.h"
#include "core/audit/OperationLog.h"
#include "core/payroll/TableOutput.h"

namespace gz::cli {
namespace {

int cmdLog(Context& ctx) {
    // Options that are left out keep the Filter's defaults.
    oplog::Filter f;
    if (const auto d = ctx.option(QStringLiteral("--from"))) f.from = ctx.dateArg(*d);
    if (const auto d = ctx.option(QStringLiteral("--to"))) f.to = ctx.dateArg(*d);
    if (const auto o = ctx.option(QStringLiteral("--operator"))) f.operatorNo = *o;
    if (const auto k = ctx.option(QStringLiteral("--kind"))) {
        // The kind is checked against the known kinds before anything is read, so a typo ends with
        // a usage error that lists them.
        if (!oplog::kinds().contains(k->trimmed()))
            throw UsageError{QStringLiteral("--kind is one of %1: %2").arg(oplog::kinds().join(u','), *k)};
        f.kind = *k;
    }
    // The administrator check comes after the options are parsed, so a malformed option is
    // reported first.
    ctx.requireAdministrator();
    // The log goes to standard output as CSV.
    payroll::CsvSink sink(ctx.out);
    payroll::writeOperationLog(ctx.db(), f, sink);
    return Done;
}

const bool registered = [] {
    registerCommand(
        {QStringLiteral("log"), QStringLiteral("log [--from DATE] [--to DATE] [--operator NO] [--kind K]"),
         QStringLiteral("the operation log, newest first: time, operator, machine, kind, what, before, "
                        "after (administrator)"),
         cmdLog});
    return true;
}();

} // namespace
} // namespace gz::cli
