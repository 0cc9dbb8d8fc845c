// Year-end processing and initialisation (administrator).

#include "cli/Cli.h"
#include "core/maintenance/YearEnd.h"

#include <QDate>

namespace gz::cli {
namespace {

// The date both commands work from: --date through the context's own date parsing when it is
// given, otherwise the system's current date.
QDate todayArg(Context& ctx) {
    const auto d = ctx.option(QStringLiteral("--date"));
    return d ? ctx.dateArg(*d) : QDate::currentDate();
}

int cmdYearEnd(Context& ctx) {
    // The date is read before the administrator check, so both steps run in the same order for
    // each of the two commands.
    const QDate today = todayArg(ctx);
    ctx.requireAdministrator();
    ctx.out << valueOrRefuse(yearend::yearEnd(ctx.db(), ctx.folder, today)) << "\n";
    return Done;
}

int cmdInitialise(Context& ctx) {
    const QDate today = todayArg(ctx);
    ctx.requireAdministrator();
    // The operation log is kept by default: the third argument is true unless --clear-log is
    // given.
    ctx.out << valueOrRefuse(yearend::initialise(ctx.db(), today, !ctx.flag(QStringLiteral("--clear-log"))))
            << "\n";
    return Done;
}

// Runs during static initialisation of this file; the bool only gives the registering lambda a
// place to run.
const bool registered = [] {
    registerCommand({QStringLiteral("yearend"), QStringLiteral("yearend [--date DATE]"),
                     QStringLiteral("year-end processing: copy works to LASTBAK, empty the wage data, "
                                    "counters from tomorrow's month (administrator)"),
                     cmdYearEnd});
    registerCommand({QStringLiteral("initialise"), QStringLiteral("initialise [--date DATE] [--clear-log]"),
                     QStringLiteral("initialisation: empty the wage data (and the operation log with "
                                    "--clear-log), counters from today's month (administrator)"),
                     cmdInitialise});
    return true;
}();

} // namespace
} // namespace gz::cli
