/*
 * Gives the command-line tool its shared frame: a registry of commands, and a Context that each
 * command receives with its arguments, UTF-8 output streams and a data file that is opened only
 * when first needed. Context::db() opens and upgrades the data file on first use and checks the
 * login once, so commands that never touch data never open it. The argument helpers scan the raw
 * argument list on every call. Any argument starting with "--", other than --preview, --help and
 * --clear-log, is taken to consume the argument after it as its value.
 */
#include "cli/Cli.h"

#include "core/data/DataFile.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Upgrade.h"
#include "core/payroll/TableOutput.h"
#include "core/session/Session.h"
#include "core/wages/DocumentKind.h"

#include <QDate>
#include <QRegularExpression>
#include <cstdio>

namespace gz::cli {

namespace {
// A function-local static is built on first call, so command files can register from their own
// static initialisers whatever order the translation units are initialised in.
std::vector<Command>& registry() {
    static std::vector<Command> r;
    return r;
}
// Options that take a value; anything else starting with "--" is a flag.
bool isValueOption(const QString& a) {
    static const QStringList flags = {QStringLiteral("--preview"), QStringLiteral("--help"),
                                      QStringLiteral("--clear-log")};
    return a.startsWith(QLatin1String("--")) && !flags.contains(a);
}
} // namespace

// Returns true only so that a command file can call it while initialising a namespace-scope const
// bool.
bool registerCommand(Command c) {
    registry().push_back(std::move(c));
    return true;
}

const std::vector<Command>& commands() {
    return registry();
}

Context::Context(QString home, QString u, QString pw, QStringList a)
    : folder(std::move(home)), user(std::move(u)), password(std::move(pw)), args(std::move(a)), out(stdout),
      err(stderr) {
    // Both streams write UTF-8 so the Chinese refusal texts come out the same whatever the locale.
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
}

Database& Context::db() {
    // The connection is made once per Context and upgradeAll runs only at that opening; after
    // closeDb() the next call opens and upgrades again.
    if (!db_) {
        db_ = openDataFile(folder).db;
        upgradeAll(*db_);
    }
    if (!loginChecked_) {
        // The flag is set before logIn, so the login is checked at most once per Context,
        // closeDb() included; with no --user no check is made.
        loginChecked_ = true;
        if (!user.isEmpty() && !logIn(*db_, user, password, false)) throw Refusal(msg::wrongLogin());
    }
    return *db_;
}

void Context::requireAdministrator() {
    // Opening first means a wrong password is reported as a wrong login before any missing right
    // is.
    db(); // checks the login first
    if (!isAdministrator(user)) throw Refusal(msg::noRight());
}

QStringList Context::positionals() const {
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        if (isValueOption(args[i])) {
            // Skips the option's value as well, so "--date 2025-01-01" adds nothing to the
            // positionals.
            ++i;
            continue;
        }
        if (args[i].startsWith(QLatin1String("--"))) continue;
        out << args[i];
    }
    return out;
}

QString Context::positional(int index, const QString& what) const {
    const QStringList p = positionals();
    if (index >= p.size()) throw UsageError{QStringLiteral("missing %1").arg(what)};
    return p[index];
}

// Only the first occurrence counts. A name that is the very last argument has no value and is a
// usage error, even when it also appeared earlier.
std::optional<QString> Context::option(const QString& name) const {
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) return args[i + 1];
    if (!args.isEmpty() && args.last() == name)
        throw UsageError{QStringLiteral("%1 needs a value").arg(name)};
    return std::nullopt;
}

QStringList Context::options(const QString& name) const {
    QStringList out;
    // The pre-increment consumes the value, so "--gh 1 --gh 2" yields 1 and 2.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == name) out << args[++i];
    return out;
}

bool Context::flag(const QString& name) const {
    // Matches the exact text anywhere in the list, including where it stands as another option's
    // value.
    return args.contains(name);
}

QDate Context::dateArg(const QString& text) const {
    // Four digits of year exactly: QDate would also read "-2025-01-01" as a year before Christ.
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    // Both a wrongly shaped text and an impossible day such as 2025-02-30 reach isStorableDate as
    // a null QDate.
    const QDate d =
        shape.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
    if (!isStorableDate(d)) throw UsageError{QStringLiteral("not a date (yyyy-MM-dd): %1").arg(text)};
    return d;
}

const DocumentKind& documentKindArg(const Context& ctx, int index) {
    const QString code = ctx.positional(index, QStringLiteral("KIND"));
    if (const DocumentKind* k = documentKindByCode(code)) return *k;
    QStringList codes;
    for (const DocumentKind* k : documentKinds())
        codes << k->code;
    // With three kinds coded jj, jf and js, an unknown "xx" reads "KIND is jj, jf or js: xx".
    throw UsageError{QStringLiteral("KIND is %1 or %2: %3")
                         .arg(codes.mid(0, codes.size() - 1).join(QStringLiteral(", ")), codes.last(), code)};
}

void Context::printCsvRow(const QStringList& fields) {
    out << payroll::csvLine(fields);
}

void Context::printCsv(const Dataset& ds) {
    // The whole dataset goes out through payroll's CSV writer, the same one printCsvRow's line
    // format comes from.
    payroll::CsvSink sink(out);
    payroll::writeDataset(ds, {}, sink);
}

} // namespace gz::cli
