/*
 * Backs the administrator's maintenance window: the access check, free SQL run one statement at a
 * time, the merge of one table into another, the padding of INTNO and the emptying of package and
 * units. Typed text passes through consoleStatement and statementOf, then runKeepingTheLog wraps
 * the execution so that a statement touching the operation log is refused. A statement starting
 * with CREATE, ALTER or DROP also runs in a Transaction that is committed only when
 * foreignSchemaObjects finds nothing foreign afterwards. Each operation that takes a table name
 * accepts only names that ourTable resolves.
 */
#include "core/maintenance/SqlConsole.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/OwnSchema.h"
#include "core/data/Schema.h"
#include "core/data/TableGuard.h"
#include "core/session/Session.h"

#include <QRegularExpression>
#include <QSet>

namespace gz {

namespace {

// The code checkConsoleAccess compares the trimmed entry against.
QString accessCode() {
    return QStringLiteral("qwpkrt507264");
}

// Whether anything but blanks and semicolons follows the first statement of `sql`: quotes,
// bracketed names and comments are skipped, so a ';' inside them does not count.
bool holdsSeveralStatements(const QString& sql) {
    const int n = sql.size();
    bool ended = false;
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // A quote, backquote or '[' opens a span that is skipped up to its closing character (']'
        // for '['). An unclosed span runs to the end of the text. A span that starts after a ';'
        // is itself a second statement.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            if (ended) return true;
            for (++i; i < n && sql[i] != close; ++i) {
            }
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A '--' comment is skipped up to its newline; the loop's ++i then passes over the
            // newline.
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u';') {
            // Further ';', blanks and comments after the first statement do not count. "select 1;;
            // -- note" gives false, while "select 1; select 2" returns true at the second 's'.
            ended = true;
        } else if (!c.isSpace() && ended) {
            return true;
        }
    }
    return false;
}

// The statement of a console text, refused when blank; several statements are an error (the
// engine would silently run only the first).
Outcome<QString> statementOf(const QString& text) {
    // Blank lines are dropped first. A blank text comes back as a refusal, but several statements
    // are thrown as a database error, so callers meet two different failure paths.
    const QString sql = consoleStatement(text);
    if (sql.trimmed().isEmpty()) return refuse(msg::noStatement());
    if (holdsSeveralStatements(sql))
        throw databaseError(QStringLiteral("一次只能执行一条SQL语句:\n%1").arg(sql));
    return sql;
}

// An empty name gives null without a lookup. Otherwise the result is whatever findTable gives, so
// only tables of the program's schema pass.
const TableDef* ourTable(const QString& name) {
    return name.isEmpty() ? nullptr : findTable(name);
}

} // namespace

// The code is checked before the right, so an operator without the right who types a wrong code
// gets the wrong-code message.
Outcome<> checkConsoleAccess(const QString& typedCode, const QString& operatorNumber) {
    if (typedCode.trimmed() != accessCode()) return refuse(msg::consoleWrongCode());
    if (!isAdministrator(operatorNumber)) return refuse(msg::noRight());
    return done();
}

// The '\r' is chopped so that CRLF text joins with '\n' only. Lines that are not blank keep their
// own leading and trailing blanks: "select *\r\n\r\n  from units" becomes "select *\n  from
// units".
QString consoleStatement(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        QString l = line;
        if (l.endsWith(u'\r')) l.chop(1);
        if (!l.trimmed().isEmpty()) lines << l;
    }
    return lines.join(u'\n');
}

Outcome<> runKeepingTheLog(Database& db, const std::function<Outcome<>()>& statement) {
    // The guard covers the operation log table for the whole run. A refusal from the statement is
    // returned as it is, and a failing finish() turns an otherwise successful run into
    // msg::logReadOnly().
    TableGuard guard(db, {oplog::table()});
    try {
        if (Outcome<> r = statement(); !r) return r;
        if (!guard.finish()) return refuse(msg::logReadOnly());
        return done();
    } catch (const Error&) {
        if (guard.refused()) return refuse(msg::logReadOnly());
        throw;
    }
}

Outcome<int> runConsoleStatement(Database& db, const QString& text) {
    Outcome<QString> sql = statementOf(text);
    if (!sql) return sql.refusal();
    // A change of the schema must leave a file the program still opens as its own (no trigger,
    // no view, our tables as they are): it runs in a transaction that is taken back otherwise.
    static const QRegularExpression schemaChange(QStringLiteral("^\\s*(CREATE|ALTER|DROP)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    int changed = 0;
    Outcome<> ran = runKeepingTheLog(db, [&]() -> Outcome<> {
        // Only a statement whose first word is CREATE, ALTER or DROP takes the transaction path.
        // Every other statement runs directly inside the log guard.
        if (!schemaChange.match(sql.value()).hasMatch()) {
            changed = db.exec(sql.value());
            return done();
        }
        // Returning the refusal before tx.commit() leaves the schema change uncommitted.
        Transaction tx(db);
        changed = db.exec(sql.value());
        // The refusal names at most five of the foreign objects.
        if (const QStringList foreign = foreignSchemaObjects(db); !foreign.isEmpty())
            return refuse(QStringLiteral("这条语句会使数据文件不再是本系统的数据文件(%1),没有执行。")
                              .arg(foreign.mid(0, 5).join(QStringLiteral(", "))));
        tx.commit();
        return done();
    });
    if (!ran) return ran.refusal();
    // This is the count db.exec reported for the one statement, and it stays 0 when the statement
    // was refused.
    return changed;
}

// This runs the same blank and single-statement checks as runConsoleStatement, with no schema test
// and no transaction of its own. The query still runs inside the log guard because it may change
// rows.
Outcome<> openConsoleQuery(Dataset& ds, Database& db, const QString& text) {
    Outcome<QString> sql = statementOf(text);
    if (!sql) return sql.refusal();
    // On the server a query can change rows too (a data-modifying WITH, a function).
    return runKeepingTheLog(db, [&]() -> Outcome<> {
        ds.open(db, sql.value());
        return done();
    });
}

// These names are exactly what ourTable accepts, in schemaTables order.
QStringList consoleTables() {
    QStringList names;
    for (const TableDef& t : schemaTables())
        names << t.name;
    return names;
}

Outcome<> openTableRows(Dataset& ds, Database& db, const QString& table) {
    const TableDef* t = ourTable(table);
    if (!t) return refuse(msg::chooseTables());
    // The SELECT uses the schema's own t->name, not the text that was passed in.
    ds.open(db, QStringLiteral("SELECT * FROM %1").arg(t->name));
    return done();
}

Outcome<int> mergeTables(Database& db, const QString& source, const QString& target) {
    const TableDef* from = ourTable(source);
    const TableDef* to = ourTable(target);
    if (!from || !to) return refuse(msg::chooseTables());
    // The TableDef pointers are compared, so this catches the same schema table reached by either
    // name.
    if (from == to) return refuse(QStringLiteral("源表和目标表是同一个表,不能合并。"));
    // The log is refused only as a target; as a source it is only read.
    if (to->name == oplog::table()) return refuse(msg::logReadOnly());
    QStringList cols;
    // The columns are the target's own, in target order, that the source also has. The target's
    // AutoNumber columns are left out of the INSERT.
    for (const ColumnDef& c : to->columns)
        if (from->column(c.name) && c.type != ColType::AutoNumber) cols << c.name;
    if (cols.isEmpty())
        return refuse(QStringLiteral("%1 和 %2 没有相同的列,不能合并。").arg(from->name, to->name));
    // The DELETE and the INSERT share one transaction, so a failing INSERT leaves the DELETE
    // uncommitted. The result counts inserted rows only.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM %1").arg(to->name));
    const int appended = db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                                     .arg(to->name, cols.join(QStringLiteral(", ")), from->name));
    tx.commit();
    return appended;
}

Outcome<int> padInternalNumbers(Database& db, const QString& table) {
    const TableDef* t = ourTable(table);
    if (!t) return refuse(msg::chooseTables());
    if (!t->column(QStringLiteral("intno"))) return refuse(QStringLiteral("%1 没有INTNO列。").arg(t->name));
    Transaction tx(db);
    QList<QVariant> values;
    {
        // All distinct values are read, and the query is ended by its scope, before any UPDATE
        // runs on the same table.
        Query q(db, QStringLiteral("SELECT DISTINCT intno FROM %1").arg(t->name));
        while (q.next())
            values << q.value(0);
    }
    int changed = 0;
    for (const QVariant& v : values) {
        // For example, " 123" becomes "0000000123". rightJustified never truncates, so a value of
        // ten or more characters is only trimmed. A NULL value gives "0000000000".
        const QString padded = v.toString().trimmed().rightJustified(10, u'0');
        // NULL never matches "intno = :p2", so NULL rows get their own UPDATE. Other values are
        // written only when padding changes them.
        if (v.isNull())
            changed += db.exec(QStringLiteral("UPDATE %1 SET intno = :p1 WHERE intno IS NULL").arg(t->name),
                               {padded});
        else if (padded != v.toString())
            changed += db.exec(QStringLiteral("UPDATE %1 SET intno = :p1 WHERE intno = :p2").arg(t->name),
                               {padded, v});
    }
    tx.commit();
    return changed;
}

// Both deletions commit together or not at all: package first, then units.
void clearPackagesAndUnits(Database& db) {
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM package"));
    db.exec(QStringLiteral("DELETE FROM units"));
    tx.commit();
}

} // namespace gz
