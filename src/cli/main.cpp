// gzgl: the command-line front end over the core, for batch work, import/export and checks.

#include "cli/Cli.h"
#include "cli/PrintBindings.h"
#include "core/data/Errors.h"
#include "core/data/Memory.h"
#include "core/session/ErrorLog.h"

#include <QCoreApplication>
#include <QStringList>

using namespace gz;
using namespace gz::cli;

namespace {

// Each registered command in turn: its usage line, then its help text indented below it; sent to
// stdout for --help and to stderr with each usage error.
void printUsage(QTextStream& s) {
    s << "usage: gzgl [--home DIR] [--user BH --password PW] COMMAND ...\n\ncommands:\n";
    for (const Command& c : commands())
        s << "  " << c.usage << "\n      " << c.help << "\n";
}

} // namespace

int main(int argc, char** argv) {
    gz::keepFreedMemory();
    // The application object is built before any option is read, because for `print`
    // makeApplication sets environment variables that must be in place before a QGuiApplication is
    // constructed.
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gzgl"));
    QStringList args = app->arguments().mid(1);
    QString home, user, password;
    // Global options come before the command.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help")) {
            QTextStream out(stdout);
            printUsage(out);
            return Done;
        }
        // Every global option but --help takes the next argument as its value, so `gzgl --home`
        // alone ends here with "--home needs a value".
        if (args.isEmpty()) {
            QTextStream err(stderr);
            err << opt << " needs a value\n";
            printUsage(err);
            return BadUsage;
        }
        const QString value = args.takeFirst();
        // A repeated option keeps its last value.
        if (opt == QLatin1String("--home"))
            home = value;
        else if (opt == QLatin1String("--user"))
            user = value;
        else if (opt == QLatin1String("--password"))
            password = value;
        else {
            QTextStream err(stderr);
            err << "unknown option " << opt << "\n";
            printUsage(err);
            return BadUsage;
        }
    }
    if (args.isEmpty()) {
        QTextStream err(stderr);
        printUsage(err);
        return BadUsage;
    }
    const QString name = args.takeFirst();
    const Command* cmd = nullptr;
    // The loop does not stop at a match, so if two commands share a name the one registered last
    // runs.
    for (const Command& c : commands())
        if (c.name == name) cmd = &c;
    if (!cmd) {
        QTextStream err(stderr);
        err << "unknown command " << name << "\n";
        printUsage(err);
        return BadUsage;
    }
    if (home.isEmpty()) home = ProgramFolder::defaultRoot();
    // Everything after the command name is left for the command to read.
    Context ctx(home, user, password, args);
    try {
        return cmd->run(ctx);
    } catch (const gz::Refusal& r) {
        // Each handler flushes normal output before writing to stderr, so lines already printed
        // come before the message; each kind maps to its own exit code.
        ctx.out.flush();
        if (!r.silent()) ctx.err << r.message() << "\n";
        return Refused;
    } catch (const gz::RefusedData& e) {
        // Data that is not ours, or replaced meanwhile: nothing was changed, the message says why.
        ctx.out.flush();
        ctx.err << e.message() << "\n";
        return Refused;
    } catch (const UsageError& u) {
        ctx.out.flush();
        // A usage error repeats the usage line of the command that was run, not the whole list.
        ctx.err << u.text << "\nusage: gzgl " << cmd->usage << "\n";
        return BadUsage;
    } catch (...) {
        ctx.out.flush();
        const ClassifiedError e = classify(std::current_exception());
        ctx.err << categoryText(e.kind) << "\n" << e.message << "\n";
        // The error is logged only when a database was opened; a failure while logging is
        // swallowed so the original message and Unexpected still stand.
        if (ctx.hasDb()) {
            try {
                logError(ctx.db(), e.kind, QStringLiteral("gzgl"), QStringLiteral("gzgl ") + name, e.message);
            } catch (...) {
            }
        }
        return Unexpected;
    }
}
