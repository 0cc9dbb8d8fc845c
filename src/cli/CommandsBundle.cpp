// Bundles, coupons and badges from the command line: bundle new, codes, out and void; badge; the
// print bindings of bundle.rmf and badge.rmf. `doc scan` lives with the other doc commands.

#include "cli/PrintBindings.h"
#include "core/bundles/Bundles.h"
#include "core/bundles/Codes.h"
#include "core/data/Dataset.h"
#include "core/data/Formats.h"
#include "core/master/Lookup.h"

#include <QDate>

namespace gz::cli {
namespace {

double quantityArg(const QString& text) {
    // Anything readNumber cannot read, including an empty value, is a usage error that names the
    // text.
    if (const auto v = readNumber(text)) return *v;
    throw UsageError{QStringLiteral("--qty needs a number: %1").arg(text)};
}

int cmdBundleNew(Context& ctx) {
    bundles::NewBatch b;
    b.style = ctx.option(QStringLiteral("--style")).value_or(QString());
    b.colour = ctx.option(QStringLiteral("--colour")).value_or(QString());
    b.remark = ctx.option(QStringLiteral("--remark")).value_or(QString());
    const auto qty = ctx.option(QStringLiteral("--qty"));
    // --qty and --process are both required before the data file is opened, so usage errors never
    // open it.
    if (!qty) throw UsageError{QStringLiteral("--qty N is needed")};
    b.quantity = quantityArg(*qty);
    if (auto k = ctx.option(QStringLiteral("--count"))) {
        bool ok = false;
        // Only a whole number passes; "3x" or "2.5" leaves ok false and is refused.
        b.count = k->toInt(&ok);
        if (!ok) throw UsageError{QStringLiteral("--count needs a whole number: %1").arg(*k)};
    }
    // Without --date the batch is dated today by the system clock, not by any working date.
    b.date = ctx.option(QStringLiteral("--date")) ? ctx.dateArg(*ctx.option(QStringLiteral("--date")))
                                                  : QDate::currentDate();
    const QStringList processes = ctx.options(QStringLiteral("--process"));
    if (processes.isEmpty()) throw UsageError{QStringLiteral("--process ID is needed")};
    Database& db = ctx.db();
    // Each process number is resolved against the data file; if any cannot be, the command is
    // refused before anything is issued.
    b.processes = valueOrRefuse(bundles::processesByNumber(db, processes));
    // The numbers of the new bundles are printed one per line, in the order issue() returns them.
    for (const QString& no : valueOrRefuse(bundles::issue(db, b)))
        ctx.out << no << "\n";
    return Done;
}

QString existingBundle(Context& ctx) {
    // Index 1 because index 0 is the verb; surrounding blanks are dropped before the lookup.
    const QString no = ctx.positional(1, QStringLiteral("BUNDLE")).trimmed();
    if (!bundles::exists(ctx.db(), no)) throw Refusal(bundles::msg::noSuchBundle());
    return no;
}

int cmdBundleCodes(Context& ctx) {
    const QString no = existingBundle(ctx);
    Dataset coupons;
    bundles::openCoupons(coupons, ctx.db(), no);
    ctx.printCsv(coupons);
    return Done;
}

int cmdBundleOut(Context& ctx) {
    bundles::OutFilter f;
    if (auto d = ctx.option(QStringLiteral("--from"))) f.from = ctx.dateArg(*d);
    if (auto d = ctx.option(QStringLiteral("--to"))) f.to = ctx.dateArg(*d);
    f.all = ctx.flag(QStringLiteral("--all"));
    Dataset rows;
    bundles::openStillOut(rows, ctx.db(), f);
    ctx.printCsv(rows);
    return Done;
}

int cmdBundleVoid(Context& ctx) {
    const QString no = ctx.positional(1, QStringLiteral("BUNDLE")).trimmed();
    // No existence check is made here; a missing or unvoidable bundle is refused by voidBundle's
    // own outcome.
    refuseUnless(bundles::voidBundle(ctx.db(), no));
    return Done;
}

int cmdBundle(Context& ctx) {
    // The verb decides the rest; each sub-command reads its own arguments after it.
    const QString verb = ctx.positional(0, QStringLiteral("new|codes|out|void"));
    if (verb == QLatin1String("new")) return cmdBundleNew(ctx);
    if (verb == QLatin1String("codes")) return cmdBundleCodes(ctx);
    if (verb == QLatin1String("out")) return cmdBundleOut(ctx);
    if (verb == QLatin1String("void")) return cmdBundleVoid(ctx);
    throw UsageError{QStringLiteral("unknown bundle command %1").arg(verb)};
}

int cmdBadge(Context& ctx) {
    // The number is padded before the lookup so that it matches the stored form.
    const QString gh = padEmployeeNumber(ctx.positional(0, QStringLiteral("GH")));
    const auto e = findEmployee(ctx.db(), gh);
    if (!e) throw Refusal(QStringLiteral("查无此工号！"));
    // The code is made from the employee's id field, not from the padded number that was typed.
    ctx.out << valueOrRefuse(bundles::badgeCode(e->id)) << "\n";
    return Done;
}

print::PrintJob printTickets(Context& ctx) {
    bundles::TicketFilter f;
    f.numbers = ctx.options(QStringLiteral("--bundle"));
    f.first = ctx.option(QStringLiteral("--first")).value_or(QString());
    f.last = ctx.option(QStringLiteral("--last")).value_or(QString());
    // Either a list of bundles or a range is needed; one of --first or --last alone still passes
    // this check.
    if (f.numbers.isEmpty() && f.first.isEmpty() && f.last.isEmpty())
        throw UsageError{QStringLiteral("--bundle NO or --first NO --last NO is needed")};
    return valueOrRefuse(print::bundleTickets(ctx.db(), ctx.folder, f));
}

print::PrintJob printBadges(Context& ctx) {
    // With no --gh the empty list goes to print::badges, whose own rules decide which badges come
    // out.
    return valueOrRefuse(print::badges(ctx.db(), ctx.folder, ctx.options(QStringLiteral("--gh"))));
}

// The print bindings connect bundle.rmf and badge.rmf to the functions above that build their
// print jobs from the command's options.
const bool registered = [] {
    registerCommand(
        {QStringLiteral("bundle"),
         QStringLiteral("bundle new --style S --qty N --process ID [--process ID ...] [--count K] "
                        "[--date DATE] [--colour TEXT] [--remark TEXT] | bundle codes BUNDLE | "
                        "bundle out [--from DATE] [--to DATE] [--all] | bundle void BUNDLE"),
         QStringLiteral("bundles of coupons (扎票): issue a batch (prints the numbers), a bundle's "
                        "coupons as code,process,name,qty,price, the coupons still out per bundle, "
                        "void a bundle"),
         cmdBundle});
    registerCommand({QStringLiteral("badge"), QStringLiteral("badge GH"),
                     QStringLiteral("an employee's badge code (what the badge's barcode carries)"),
                     cmdBadge});
    registerPrintBinding({print::bundleTemplateName(),
                          QStringLiteral("--bundle NO [--bundle NO ...] | --first NO --last NO"),
                          printTickets});
    registerPrintBinding({print::badgeTemplateName(), QStringLiteral("[--gh NO ...]"), printBadges});
    return true;
}();

} // namespace
} // namespace gz::cli
