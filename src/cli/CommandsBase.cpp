// Commands of the data file itself: init, info, sql, number, encode-password.

#include "cli/Cli.h"
#include "core/data/DataFile.h"
#include "core/data/Dataset.h"
#include "core/data/Numbering.h"
#include "core/data/Password.h"
#include "core/data/Schema.h"
#include "core/maintenance/SqlConsole.h"
#include "core/payroll/TableOutput.h"
#include "core/wages/DocumentKind.h"
#include "print/Templates.h"

#include <QDir>
#include <QFileInfo>

namespace gz::cli {
namespace {

int cmdInit(Context& ctx) {
    // This is checked before ctx.db(), which creates a missing data file; otherwise every run
    // would look like a fresh one.
    const bool existed = QFileInfo::exists(ctx.folder.dataFile());
    const Database& db = ctx.db();
    // The folder layout and shipped templates are put in place on every run, not only when the
    // data file was created.
    ctx.folder.ensureLayout();
    print::installFactoryTemplates(ctx.folder);
    // On the server there is no data file in the folder: the database is named instead, as info
    // names it.
    if (db.isServer()) {
        ctx.out << db.describe() << "\n";
        return Done;
    }
    ctx.out << QDir::toNativeSeparators(ctx.folder.dataFile()) << "\n";
    if (existed) ctx.err << "(the data file exists and was left as it is)\n";
    return Done;
}

int cmdInfo(Context& ctx) {
    Database& db = ctx.db();
    ctx.printCsvRow({QStringLiteral("item"), QStringLiteral("name"), QStringLiteral("value")});
    // Only a local data file has a path; on the server the engine row's location names the
    // database.
    if (!db.isServer())
        ctx.printCsvRow(
            {QStringLiteral("file"), QStringLiteral("shdb.mdb"), QDir::toNativeSeparators(db.path())});
    ctx.printCsvRow({QStringLiteral("engine"), db.engineName(), db.location()});
    const SchemaReport rep = checkSchema(db);
    ctx.printCsvRow({QStringLiteral("schema"), rep.ok() ? QStringLiteral("ok") : QStringLiteral("missing"),
                     (rep.missingTables + rep.missingColumns).join(u' ')});
    for (const TableDef& t : schemaTables()) {
        // Counting a missing table would fail the statement, so those tables are listed only in
        // the schema row.
        if (rep.missingTables.contains(t.name)) continue;
        // Table names come from our own schema list.
        const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toLongLong();
        ctx.printCsvRow({QStringLiteral("rows"), t.name, QString::number(n)});
    }
    // One row per document kind, showing its counter as counterText reads it.
    for (const DocumentKind* k : documentKinds())
        ctx.printCsvRow({QStringLiteral("counter"), k->counter, counterText(db, k->counter)});
    return Done;
}

int cmdSql(Context& ctx) {
    // The right is checked before the statement is read, so a non-administrator is refused even
    // when the arguments are wrong.
    ctx.requireAdministrator();
    const QString sql = ctx.positional(0, QStringLiteral("STATEMENT"));
    Database& db = ctx.db();
    // The administrator's console runs the statement as typed; values still go in as parameters.
    // Only the operation log is kept from it; what it prints is held until that is sure.
    QStringList lines;
    refuseUnless(runKeepingTheLog(db, [&]() -> Outcome<> {
        Query q(db, sql);
        // "--param gh=0001" binds ":gh" to the text "0001"; "gh" gets its colon added. "=x" or a
        // value with no '=' gives eq <= 0, which is a usage error.
        for (const QString& p : ctx.options(QStringLiteral("--param"))) {
            const int eq = p.indexOf(u'=');
            if (eq <= 0) throw UsageError{QStringLiteral("--param needs NAME=VALUE: %1").arg(p)};
            QString name = p.left(eq);
            if (!name.startsWith(u':')) name.prepend(u':');
            q.bind(name.toUtf8().constData(), p.mid(eq + 1));
        }
        // A statement with no result columns prints only the count exec() returns, e.g. "3" after
        // an UPDATE of three rows.
        if (q.columnCount() == 0) {
            lines << QString::number(q.exec()) + u'\n';
            return done();
        }
        QStringList header;
        for (int c = 0; c < q.columnCount(); ++c)
            header << q.columnName(c);
        lines << payroll::csvLine(header);
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.columnCount(); ++c) {
                // Reals keep 15 significant digits, so 0.1+0.2 prints as 0.3. Blobs go out as
                // Base64 so that every field stays text.
                if (q.valueType(c) == ValueType::Real)
                    row << QString::number(q.real(c), 'g', 15);
                else if (q.valueType(c) == ValueType::Blob)
                    row << QString::fromLatin1(q.blob(c).toBase64());
                else
                    row << q.text(c);
            }
            lines << payroll::csvLine(row);
        }
        return done();
    }));
    // This is reached only when refuseUnless did not throw, so a refused run prints none of its
    // rows.
    for (const QString& l : lines)
        ctx.out << l;
    return Done;
}

int cmdNumber(Context& ctx) {
    const QString verb = ctx.positional(0, QStringLiteral("draw|giveback|reset|next"));
    // reset takes a DATE in place of a TABLE and needs the administrator; the other verbs need no
    // right here.
    if (verb == QLatin1String("reset")) {
        ctx.requireAdministrator();
        const QDate d = ctx.dateArg(ctx.positional(1, QStringLiteral("DATE")));
        ctx.out << valueOrRefuse(resetDocumentCounters(ctx.db(), d)) << "\n";
        return Done;
    }
    const QString table = ctx.positional(1, QStringLiteral("TABLE"));
    if (verb == QLatin1String("draw") || verb == QLatin1String("giveback")) {
        // draw and giveback work only on a document header table; the error lists each kind's
        // counter table.
        if (!isHeaderTable(table)) {
            QStringList counters;
            for (const DocumentKind* k : documentKinds())
                counters << k->counter;
            throw UsageError{QStringLiteral("TABLE is one of %1").arg(counters.join(QStringLiteral(", ")))};
        }
        Database& db = ctx.db();
        if (verb == QLatin1String("draw")) {
            ctx.out << drawDocumentNumber(db, table) << "\n";
        } else {
            giveBackDocumentNumber(db, table);
            // After giving a number back, the counter's new state is printed so the caller can see
            // it went back.
            ctx.out << counterText(db, table) << "\n";
        }
        return Done;
    }
    if (verb == QLatin1String("next")) {
        // A width of 0 marks a table without internal numbers; the error lists every schema table
        // that has them.
        if (internalNumberWidth(table) == 0) {
            QStringList tables;
            for (const TableDef& t : schemaTables())
                if (internalNumberWidth(t.name) > 0) tables << t.name;
            throw UsageError{QStringLiteral("TABLE is one of %1").arg(tables.join(QStringLiteral(", ")))};
        }
        ctx.out << proposedInternalNumber(ctx.db(), table) << "\n";
        return Done;
    }
    // TABLE is read before the verb is judged, so "number foo" with nothing after it reports a
    // missing TABLE.
    throw UsageError{QStringLiteral("unknown number command %1").arg(verb)};
}

int cmdEncode(Context& ctx) {
    // Needs no data file and no login; the stored form is printed as encodePassword returns it.
    ctx.out << encodePassword(ctx.positional(0, QStringLiteral("TEXT"))) << "\n";
    return Done;
}

// The lambda runs once during static initialisation, adding this file's commands to the shared
// registry.
const bool registered = [] {
    registerCommand({QStringLiteral("init"), QStringLiteral("init"),
                     QStringLiteral("create the program folder and a fresh data file if none exists"),
                     cmdInit});
    registerCommand(
        {QStringLiteral("info"), QStringLiteral("info"),
         QStringLiteral("open the data file: path, engine, schema check, rows per table, counters"),
         cmdInfo});
    registerCommand({QStringLiteral("sql"), QStringLiteral("sql STATEMENT [--param NAME=VALUE ...]"),
                     QStringLiteral("run one statement (administrator)"), cmdSql});
    registerCommand({QStringLiteral("number"),
                     QStringLiteral("number draw|giveback TABLE | number reset DATE | number next TABLE"),
                     QStringLiteral("document counters and internal numbers"), cmdNumber});
    registerCommand({QStringLiteral("encode-password"), QStringLiteral("encode-password TEXT"),
                     QStringLiteral("the stored form of a password"), cmdEncode});
    return true;
}();

} // namespace
} // namespace gz::cli
