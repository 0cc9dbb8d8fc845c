// Moving a plant between engines: copy-to-server copies an encrypted data file into an empty
// PostgreSQL database; copy-to-file copies the folder's database (either engine) into a new
// encrypted data file (the server's backup, and the way back).

#include "cli/Cli.h"
#include "core/data/EngineCopy.h"

#include <QDir>
#include <QElapsedTimer>

namespace gz::cli {
namespace {

// Returns a callback that holds ctx by reference, so it must not outlive the command. Each call
// writes a table name and its row count ending in a carriage return, so successive counts
// overwrite one line on the error stream. The flush shows them while the copy runs.
CopyProgress progressTo(Context& ctx) {
    return [&ctx](const QString& table, qint64 rows) {
        ctx.err << table << ": " << rows << "\r";
        ctx.err.flush();
    };
}

void printReport(Context& ctx, const CopyReport& r, const QElapsedTimer& t) {
    // The leading newline ends the last carriage-return progress line, so the report starts on a
    // line of its own.
    ctx.err << "\n";
    ctx.printCsvRow({QStringLiteral("table"), QStringLiteral("rows")});
    for (const CopiedTable& c : r.tables)
        ctx.printCsvRow({c.name, QString::number(c.rows)});
    // elapsed() counts milliseconds, so 2500 ms prints as 2.5 s.
    ctx.err << "copied " << r.rows() << " rows in " << t.elapsed() / 1000.0
            << " s, counts and sums checked\n";
}

int cmdCopyToServer(Context& ctx) {
    ctx.requireAdministrator();
    const QString conninfo = ctx.positional(0, QStringLiteral("CONNINFO"));
    // Without --from, the source is the folder's own data file.
    const QString file = ctx.option(QStringLiteral("--from")).value_or(ctx.folder.dataFile());
    auto source = Database::open(file);
    QElapsedTimer t;
    t.start();
    // The report is printed only once copyToServer has returned.
    const CopyReport r = copyToServer(*source, conninfo, progressTo(ctx));
    printReport(ctx, r, t);
    return Done;
}

int cmdCopyToFile(Context& ctx) {
    ctx.requireAdministrator();
    // FILE is resolved against the current working directory and cleaned, so "../b.mdb" names a
    // file one level up from where the command runs.
    const QString path =
        QDir::cleanPath(QDir::current().absoluteFilePath(ctx.positional(0, QStringLiteral("FILE"))));
    QElapsedTimer t;
    t.start();
    // The source is whatever database the folder opens, server or data file.
    const CopyReport r = copyToDataFile(ctx.db(), path, progressTo(ctx));
    printReport(ctx, r, t);
    return Done;
}

// Runs once at static initialization; the bool exists only so the lambda gets called.
const bool registered = [] {
    registerCommand({QStringLiteral("copy-to-server"),
                     QStringLiteral("copy-to-server CONNINFO [--from FILE]"),
                     QStringLiteral("copy the data file (default: works/shdb.mdb) into an empty PostgreSQL "
                                    "database; every table's rows and sums checked"),
                     cmdCopyToServer});
    registerCommand(
        {QStringLiteral("copy-to-file"), QStringLiteral("copy-to-file FILE"),
         QStringLiteral("copy the folder's database (either engine) into a new encrypted data file; "
                        "every table's rows and sums checked"),
         cmdCopyToFile});
    return true;
}();

} // namespace
} // namespace gz::cli
