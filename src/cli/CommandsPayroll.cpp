// Commands of the payroll table and the wage summaries: payroll refresh|paid|unpaid|clear|edit,
// payroll lock|unlock (locked months), payroll minwage|floor|topup (the legal floor), summary KIND.

#include "cli/PayrollArgs.h"
#include "core/data/Dataset.h"
#include "core/master/Lookup.h"
#include "core/master/Options.h"
#include "core/payroll/MonthLock.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/PayrollEdit.h"
#include "core/payroll/Period.h"
#include "core/payroll/Summary.h"
#include "core/payroll/TableOutput.h"
#include "core/payroll/WageFloor.h"

#include <QSet>

namespace gz::cli {

namespace {

// --from DATE --to DATE, both required.
payroll::Period periodFromArgs(const Context& ctx) {
    const auto from = ctx.option(QStringLiteral("--from"));
    const auto to = ctx.option(QStringLiteral("--to"));
    if (!from || !to) throw UsageError{QStringLiteral("--from DATE and --to DATE are required")};
    // dateArg converts each option, and the pair is returned as from, to.
    return {ctx.dateArg(*from), ctx.dateArg(*to)};
}

} // namespace

// Shared by payroll refresh, paid, unpaid, clear, floor and topup, and by export payroll and bank.
// The workshop is trimmed and stays empty when not given. --gh is passed through padEmployeeNumber
// before use. The mode is set only when given; otherwise the Filter's default stays.
payroll::Filter payrollFilterFromArgs(Context& ctx) {
    payroll::Filter f;
    const payroll::Period period = periodFromArgs(ctx);
    f.from = period.from;
    f.to = period.to;
    f.workshop = ctx.option(QStringLiteral("--workshop")).value_or(QString()).trimmed();
    if (const auto gh = ctx.option(QStringLiteral("--gh"))) f.employee = padEmployeeNumber(*gh);
    if (const auto mode = ctx.option(QStringLiteral("--mode"))) {
        const auto m = payroll::modeFromName(*mode);
        // modeFromName yields nothing for any other name, which becomes a usage error.
        if (!m) throw UsageError{QStringLiteral("--mode is current, all, paid, unpaid or belowfloor")};
        f.mode = *m;
    }
    return f;
}

// Shared by summary and export summary.
payroll::SummaryFilter summaryOptionsFromArgs(Context& ctx) {
    payroll::SummaryFilter f;
    const payroll::Period period = periodFromArgs(ctx);
    f.from = period.from;
    f.to = period.to;
    // An empty workshop number means no workshop filter, as in the refresh itself.
    if (const auto branch = ctx.option(QStringLiteral("--branch")); branch && !branch->trimmed().isEmpty()) {
        f.branchId = branch->trimmed();
        // The workshop name is resolved now, so an unknown ID is refused before any output. The
        // filter carries both the ID and the name.
        const auto name = payroll::workshopName(ctx.db(), f.branchId);
        if (!name) throw Refusal(payroll::msg::unknownWorkshop());
        f.workshopName = *name;
    }
    if (const auto gh = ctx.option(QStringLiteral("--gh"))) f.employee = padEmployeeNumber(*gh);
    // An absent --product becomes an empty string.
    f.product = ctx.option(QStringLiteral("--product")).value_or(QString()).trimmed();
    return f;
}

namespace {

int payrollEdit(Context& ctx) {
    const auto gh = ctx.option(QStringLiteral("--gh"));
    const auto year = ctx.option(QStringLiteral("--year"));
    const auto month = ctx.option(QStringLiteral("--month"));
    // All three options are needed to find the single row for one employee and month.
    if (!gh || !year || !month) throw UsageError{QStringLiteral("--gh NO --year Y --month M are required")};
    bool okYear = false, okMonth = false;
    const int y = year->toInt(&okYear);
    const int m = month->toInt(&okMonth);
    // The year takes any integer, but the month only 1 to 12, so --month 13 or --month x is a
    // usage error.
    if (!okYear || !okMonth || m < 1 || m > 12)
        throw UsageError{QStringLiteral("--year Y --month M (1 to 12)")};
    // Only the boxes the clerk types into can be changed.
    QSet<QString> allowed{QStringLiteral("--gh"), QStringLiteral("--year"), QStringLiteral("--month")};
    for (const QString& f : payroll::EditForm::typedFields())
        allowed.insert(QStringLiteral("--") + f);
    // Every --option after the first argument must be --gh, --year, --month or a typed field. The
    // extra ++i skips each option's value, so a value such as "--5" is never taken for an option.
    // For "--gh 7 --sl 3", the loop looks at --gh and --sl only.
    for (int i = 1; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args[i];
        if (a.startsWith(QLatin1String("--")) && !allowed.contains(a)) {
            QStringList names = payroll::EditForm::typedFields();
            throw UsageError{QStringLiteral("unknown option %1; the boxes that can be changed: --%2")
                                 .arg(a, names.join(QStringLiteral(", --")))};
        }
        if (a.startsWith(QLatin1String("--"))) ++i;
    }
    Database& db = ctx.db();
    // Read and written under one write lock, so a posting at the same moment is never overwritten.
    const auto row = retryingTransaction(db, [&] {
        Transaction tx(db);
        const QString number = padEmployeeNumber(*gh);
        const auto row = payroll::findPayrollRow(db, number, y, m);
        // The refusal leaves the transaction uncommitted.
        if (!row) throw Refusal(QStringLiteral("查无此工资记录！"));
        payroll::EditForm form;
        form.load(db, *row);
        // Each value is checked as the box would have taken it when typed.
        for (const QString& f : payroll::EditForm::typedFields())
            if (const auto v = ctx.option(QStringLiteral("--") + f)) refuseUnless(form.typeBox(f, *v));
        // A refused value or a refused save throws out of the lambda before commit, so no part of
        // the edit is written.
        refuseUnless(form.save(db));
        tx.commit();
        return row;
    });
    // The row is read again after the commit, so the printout shows what was stored.
    Dataset saved;
    saved.open(db, QStringLiteral("SELECT * FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3"),
               {row->employee, row->year, row->month});
    ctx.printCsv(saved);
    return Done;
}

// ---- locked months and the legal floor ---------------------------------------------------------

// --year Y --month M, both required.
payroll::PayMonth monthFromArgs(const Context& ctx) {
    const auto year = ctx.option(QStringLiteral("--year"));
    const auto month = ctx.option(QStringLiteral("--month"));
    bool okYear = false, okMonth = false;
    // A missing option leaves its ok flag false, so absence and a non-number get the same usage
    // error.
    const int y = year ? year->toInt(&okYear) : 0;
    const int m = month ? month->toInt(&okMonth) : 0;
    if (!okYear || !okMonth || m < 1 || m > 12)
        throw UsageError{QStringLiteral("--year Y --month M (1 to 12)")};
    return {y, m};
}

int payrollLock(Context& ctx, bool lock) {
    // The month is checked before the administrator login, so a usage error comes first.
    const payroll::PayMonth m = monthFromArgs(ctx);
    ctx.requireAdministrator();
    refuseUnless(lock ? payroll::lockMonth(ctx.db(), m) : payroll::unlockMonth(ctx.db(), m));
    // The confirmation is printed only after the lock or unlock succeeded; a refusal throws before
    // it.
    ctx.out << (lock ? payroll::msg::lockedDone(m) : payroll::msg::unlockedDone(m)) << "\n";
    return Done;
}

// The rows below the floor (or topped up): employee, name, year, month, gross, 其它 before, top-up.
void printFloorRows(Context& ctx, const std::vector<payroll::FloorRow>& rows) {
    // 'g' with 15 digits keeps amounts whole where the default six digits would print 1234567.89
    // as 1.23457e+06.
    ctx.printCsvRow({QStringLiteral("gh"), QStringLiteral("xm"), QStringLiteral("nf"), QStringLiteral("yf"),
                     QStringLiteral("yfgz"), QStringLiteral("appje"), QStringLiteral("topup")});
    for (const payroll::FloorRow& r : rows)
        ctx.printCsvRow({r.key.employee, r.name, r.key.year, r.key.month, QString::number(r.gross, 'g', 15),
                         QString::number(r.other, 'g', 15), QString::number(r.topUp, 'g', 15)});
}

// minwage only reads unless --set is given. Setting it needs the administrator, and the value
// printed afterwards is read back from the database.
int payrollFloor(Context& ctx, const QString& verb) {
    if (verb == QLatin1String("minwage")) {
        if (const auto set = ctx.option(QStringLiteral("--set"))) {
            ctx.requireAdministrator();
            refuseUnless(saveMinimumWage(ctx.db(), *set));
        }
        ctx.out << minimumWageText(minimumWage(ctx.db())) << "\n";
        return Done;
    }
    // floor and topup both need the payroll filter. floor only lists, so it needs no
    // administrator.
    const payroll::Filter f = payrollFilterFromArgs(ctx);
    if (verb == QLatin1String("floor")) {
        printFloorRows(ctx, valueOrRefuse(payroll::rowsBelowFloor(ctx.db(), f)));
        return Done;
    }
    // topup writes, so it needs the administrator, checked after the filter is parsed.
    ctx.requireAdministrator();
    printFloorRows(ctx, valueOrRefuse(payroll::topUpToFloor(ctx.db(), f)));
    return Done;
}

// lock, unlock and the floor verbs are dispatched first; refresh, paid, unpaid and clear each
// parse the filter themselves.
int cmdPayroll(Context& ctx) {
    const QString verb =
        ctx.positional(0, QStringLiteral("refresh|paid|unpaid|clear|edit|lock|unlock|minwage|floor|topup"));
    if (verb == QLatin1String("lock") || verb == QLatin1String("unlock"))
        return payrollLock(ctx, verb == QLatin1String("lock"));
    if (verb == QLatin1String("minwage") || verb == QLatin1String("floor") || verb == QLatin1String("topup"))
        return payrollFloor(ctx, verb);
    if (verb == QLatin1String("refresh")) {
        const payroll::Filter f = payrollFilterFromArgs(ctx);
        payroll::CsvSink sink(ctx.out);
        // The refresh writes its rows to standard output as CSV, with no administrator check.
        payroll::writePayroll(ctx.db(), f, sink);
        return Done;
    }
    if (verb == QLatin1String("paid") || verb == QLatin1String("unpaid") || verb == QLatin1String("clear")) {
        const payroll::Filter f = payrollFilterFromArgs(ctx);
        // Marking rows paid or clearing them changes data, so only the administrator may do it.
        // The filter is parsed first, so usage errors come before the login check.
        ctx.requireAdministrator();
        const int n = valueOrRefuse(verb == QLatin1String("clear")
                                        ? payroll::clearPeriod(ctx.db(), f)
                                        : payroll::markPaid(ctx.db(), f, verb == QLatin1String("paid")));
        // Prints the count the call returned.
        ctx.out << n << "\n";
        return Done;
    }
    if (verb == QLatin1String("edit")) return payrollEdit(ctx);
    // Anything else, such as "payroll close", is a usage error.
    throw UsageError{QStringLiteral("unknown payroll command %1").arg(verb)};
}

int cmdSummary(Context& ctx) {
    // KIND is the first positional, as in "summary jf".
    const DocumentKind& kind = documentKindArg(ctx, 0);
    const payroll::SummaryFilter f = summaryOptionsFromArgs(ctx);
    payroll::CsvSink sink(ctx.out);
    payroll::writeSummary(ctx.db(), kind, f, sink);
    return Done;
}

// Registers both commands once at static initialization.
const bool registered = [] {
    registerCommand(
        {QStringLiteral("payroll"),
         QStringLiteral(
             "payroll refresh --from DATE --to DATE [--workshop NAME] [--gh NO] "
             "[--mode current|all|paid|unpaid|belowfloor] | payroll paid|unpaid|clear --from DATE --to DATE "
             "[--workshop NAME] [--gh NO] | payroll edit --gh NO --year Y --month M [--FIELD N ...] "
             "[--remark TEXT] | payroll lock|unlock --year Y --month M | payroll minwage [--set N] | "
             "payroll floor|topup --from DATE --to DATE [--workshop NAME] [--gh NO]"),
         QStringLiteral("the payroll table: refresh, paid marks and clearing (administrator), the edit "
                        "window's save, locking a month (administrator), the legal floor (setting it "
                        "and topping up: administrator)"),
         cmdPayroll});
    registerCommand({QStringLiteral("summary"),
                     QStringLiteral("summary jj|jf|js --from DATE --to DATE [--branch ID] [--gh NO] "
                                    "[--product NAME]"),
                     QStringLiteral("the wage summary of posted lines: the lines, an empty line, the totals"),
                     cmdSummary});
    return true;
}();

} // namespace
} // namespace gz::cli
