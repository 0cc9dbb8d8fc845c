#include "core/maintenance/Invariants.h"

#include "core/data/DataFile.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/NumberLimits.h"
#include "core/data/Schema.h"
#include "core/wages/DocumentKind.h"

#include <QHash>
#include <cmath>
#include <map>

namespace gz {

namespace {

// Table and column names below come from our schema and the document kinds, never from the data.

void duplicateNumbers(Database& db, QStringList& out) {
    for (const TableDef& t : schemaTables()) {
        if (!t.column(QStringLiteral("intno")) || t.name == QLatin1String("nextno")) continue;
        Query q(db, QStringLiteral("SELECT intno, count(*) FROM %1 WHERE intno IS NOT NULL GROUP BY intno "
                                   "HAVING count(*) > 1 ORDER BY intno")
                        .arg(t.name));
        while (q.next())
            out << QStringLiteral("%1: 内部编号 %2 重复 %3 次").arg(t.name, q.text(0)).arg(q.integer(1));
    }
}

void linesWithoutHeader(Database& db, QStringList& out) {
    for (const DocumentKind* k : documentKinds()) {
        Query q(db, QStringLiteral("SELECT mainintno, count(*) FROM %1 WHERE NOT EXISTS (SELECT 1 FROM %2 "
                                   "WHERE %2.intno = %1.mainintno) GROUP BY mainintno ORDER BY mainintno")
                        .arg(k->lineTable, k->headerTable));
        while (q.next())
            out << QStringLiteral("%1: %2 条明细没有单据 %3（%4 中没有）")
                       .arg(k->lineTable)
                       .arg(q.integer(1))
                       .arg(q.text(0), k->headerTable);
    }
}

// The sums the posted lines give one payroll field for one employee and month, and how many
// postings and reversals went into it.
struct Expected {
    double sum = 0;
    qint64 additions = 0;
};

void payrollEqualsLines(Database& db, QStringList& out) {
    // payroll field -> (employee|year|month -> what the lines give)
    std::map<QString, QHash<QString, Expected>> expected;
    for (const DocumentKind* k : documentKinds())
        for (const PayrollEffect& e : k->addedFields()) {
            auto& byRow = expected[e.payrollField];
            // Every posted line, reversed or not: a reversal adds its figure back out, and each of
            // these additions may have been rounded.
            Query q(db,
                    QStringLiteral("SELECT coalesce(gh, ''), nf, yf, sum(CASE WHEN cancel = 1 THEN 0 ELSE "
                                   "coalesce(%1, 0) END), count(*) + sum(CASE WHEN cancel = 1 THEN 1 "
                                   "ELSE 0 END) FROM %2 WHERE pass = 1 GROUP BY coalesce(gh, ''), nf, yf")
                        .arg(e.lineField, k->lineTable));
            while (q.next()) {
                Expected& x = byRow[q.text(0) + u'|' + q.text(1) + u'|' + q.text(2)];
                x.sum += q.real(3);
                x.additions += q.integer(4);
            }
        }
    QStringList fields;
    for (const auto& [field, rows] : expected)
        fields << QStringLiteral("coalesce(%1, 0)").arg(field);
    Query q(db, QStringLiteral("SELECT gh, nf, yf, %1 FROM gzb ORDER BY gh, nf, yf").arg(fields.join(u',')));
    while (q.next()) {
        const QString key = q.text(0) + u'|' + q.text(1) + u'|' + q.text(2);
        int c = 3;
        for (const auto& [field, rows] : expected) {
            const Expected x = rows.value(key);
            const double stored = q.real(c++);
            // Builds that rounded the row after each addition, to the decimals the field keeps
            // (cents for amounts), leave it at most half a unit of those decimals per addition
            // from the exact sum; adding exactly and rounding to six decimals stays well inside
            // that. Beyond it, plus the binary noise of the sum itself, the row is wrong.
            const int kept = payrollFieldMagnitude(field) == Magnitude::Amount ? 2 : kPayrollDecimals;
            const double unit = std::pow(10.0, -kept);
            const double tolerance =
                0.5 * unit * static_cast<double>(x.additions) + 1e-9 * std::max(1.0, std::fabs(x.sum));
            if (std::fabs(stored - x.sum) > tolerance)
                out << QStringLiteral("gzb: 工号 %1 %2年%3月 %4 = %5，已过帐明细合计 %6")
                           .arg(q.text(0), q.text(1), q.text(2), field)
                           .arg(stored, 0, 'f', 6)
                           .arg(x.sum, 0, 'f', 6);
        }
    }
}

} // namespace

QStringList brokenInvariants(Database& db) {
    QStringList out;
    // One snapshot for all of them on the server, so that a posting meanwhile is seen whole or not
    // at all; the embedded engine's read transaction does the same.
    Transaction tx(db);
    if (db.isServer()) db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    duplicateNumbers(db, out);
    linesWithoutHeader(db, out);
    payrollEqualsLines(db, out);
    tx.commit();
    return out;
}

QStringList serverIndexProblems(Database& db, bool* available) {
    QStringList out;
    if (available) *available = false;
    if (!db.isServer()) return out;
    // amcheck comes with the server; installing it needs the right to create extensions, which a
    // clerk's role may lack: then the check is not available, and says so.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'amcheck'")).isValid()) {
        try {
            Transaction tx(db);
            db.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS amcheck"));
            tx.commit();
        } catch (const Error&) {
            return out;
        }
    }
    // The extension lives in one schema of the database, perhaps not ours.
    const QString where =
        db.scalar(QStringLiteral("SELECT quote_ident(n.nspname) FROM pg_extension e JOIN pg_namespace n ON "
                                 "n.oid = e.extnamespace WHERE e.extname = 'amcheck'"))
            .toString();
    if (where.isEmpty()) return out;
    if (available) *available = true;
    QStringList indexes;
    {
        Query q(db, QStringLiteral("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                   "JOIN pg_class t ON t.oid = i.indrelid JOIN pg_am a ON a.oid = c.relam "
                                   "WHERE t.relnamespace = current_schema()::regnamespace AND a.amname = "
                                   "'btree' ORDER BY c.relname"));
        while (q.next())
            indexes << q.text(0);
    }
    for (const QString& name : indexes) {
        try {
            Transaction tx(db);
            // The schema is the catalog's own spelling, quoted by the server.
            db.scalar(
                QStringLiteral("SELECT %1.bt_index_check(to_regclass(quote_ident(:p1)), true)").arg(where),
                {name});
            tx.commit();
        } catch (const Error& e) {
            out << QStringLiteral("索引 %1 损坏：%2").arg(name, e.message().section(u'\n', 0, 0));
        }
    }
    return out;
}

QStringList checkDataInvariants(const ProgramFolder& folder) {
    try {
        auto db = openExisting(folder);
        return serverIndexProblems(*db) + brokenInvariants(*db);
    } catch (const Error& e) {
        return {e.message()};
    }
}

} // namespace gz
