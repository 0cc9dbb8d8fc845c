#include "core/data/EngineCopy.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/OwnSchema.h"
#include "core/data/PgConnection.h"
#include "core/data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

namespace gz {

namespace {

constexpr int kBlock = 50000; // rows between progress calls (and per fetch from a server)

// The columns of a table that both the source holds and our schema knows (an older file may lack
// the columns the start-up upgrade adds; the target's defaults fill them).
std::vector<const ColumnDef*> sharedColumns(Database& source, const TableDef& t) {
    QStringList have;
    for (const QString& c : source.columnNames(t.name))
        have << c.toLower();
    std::vector<const ColumnDef*> out;
    for (const ColumnDef& c : t.columns)
        if (have.contains(c.name.toLower())) out.push_back(&c);
    return out;
}

QString columnList(const std::vector<const ColumnDef*>& cols) {
    QStringList names;
    for (const ColumnDef* c : cols)
        names << c->name;
    return names.join(u',');
}

const ColumnDef* autoNumber(const TableDef& t) {
    for (const ColumnDef& c : t.columns)
        if (c.type == ColType::AutoNumber) return &c;
    return nullptr;
}

// Reads every row of a table in entry order, the hidden key first, handing each row to `row` as
// a Query positioned on it (embedded source) or as a block of server rows. One reader for both
// engines: `row(q)` for the embedded engine, `block(result)` for the server.
template <class OnQuery, class OnResult>
void readRows(Database& source, const QString& table, const QString& cols, OnQuery onRow, OnResult onBlock) {
    const QString select =
        QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(source.dialect().rowKey(), cols, table);
    if (!source.isServer()) {
        Query q(source, select);
        while (q.next())
            onRow(q);
        return;
    }
    // A cursor on the server, so that a year of lines never sits in memory at once.
    pg::Connection& c = *source.server();
    c.script(QStringLiteral("DECLARE gz_copy NO SCROLL CURSOR FOR ") + select);
    for (;;) {
        pg::Result r = c.script(QStringLiteral("FETCH %1 FROM gz_copy").arg(kBlock));
        if (r.rows() == 0) break;
        onBlock(r);
    }
    c.script(QStringLiteral("CLOSE gz_copy"));
}

// ---- into the server: COPY … FROM STDIN in text form ----------------------------------------

void appendEscaped(QByteArray& out, const char* p, qsizetype n) {
    for (qsizetype i = 0; i < n; ++i) {
        const char ch = p[i];
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
}

void appendNumber(QByteArray& out, double d, ColType target) {
    double ip;
    if ((target == ColType::Bool || target == ColType::Integer || target == ColType::AutoNumber) &&
        std::modf(d, &ip) == 0.0)
        out += QByteArray::number(static_cast<qint64>(d));
    else
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

bool numeric(ColType t) {
    return t == ColType::Double || t == ColType::Bool || t == ColType::Integer || t == ColType::AutoNumber;
}

// One cell of an embedded source as COPY text.
void appendCell(QByteArray& out, const Query& q, int col, ColType target) {
    switch (q.valueType(col)) {
    case ValueType::Null:
        out += "\\N";
        return;
    case ValueType::Integer:
        out += QByteArray::number(q.integer(col));
        return;
    case ValueType::Real:
        appendNumber(out, q.real(col), target);
        return;
    case ValueType::Blob: {
        const QByteArray b = q.blob(col);
        if (target == ColType::Binary) {
            out += "\\\\x";
            out += b.toHex();
        } else {
            appendEscaped(out, b.constData(), b.size());
        }
        return;
    }
    case ValueType::Text: {
        const QByteArrayView t = q.utf8(col);
        // An empty text in a number column is an empty value; the server takes no "" for a number.
        if (numeric(target) && QByteArray(t.data(), t.size()).trimmed().isEmpty()) {
            out += "\\N";
            return;
        }
        if (target == ColType::Binary) {
            out += "\\\\x";
            out += QByteArray(t.data(), t.size()).toHex();
            return;
        }
        appendEscaped(out, t.data(), t.size());
        return;
    }
    }
}

// One cell of a server source as COPY text (same engine: the text goes across as it is).
void appendCell(QByteArray& out, const pg::Result& r, int row, int col) {
    if (r.isNull(row, col)) {
        out += "\\N";
        return;
    }
    appendEscaped(out, r.raw(row, col), r.length(row, col));
}

class CopyIn {
public:
    CopyIn(pg::Connection& c, const QString& sql) : c_(c) {
        PGresult* r = PQexec(c_.handle(), sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COPY_IN) c_.check(r, sql);
        PQclear(r);
    }
    void send(QByteArray& buffer, bool force) {
        if (buffer.isEmpty() || (!force && buffer.size() < (1 << 20))) return;
        if (PQputCopyData(c_.handle(), buffer.constData(), static_cast<int>(buffer.size())) != 1)
            throw databaseError(QString::fromUtf8(PQerrorMessage(c_.handle())));
        buffer.clear();
    }
    void finish() {
        if (PQputCopyEnd(c_.handle(), nullptr) != 1)
            throw databaseError(QString::fromUtf8(PQerrorMessage(c_.handle())));
        // Every result of the COPY is read, so the connection is ready for the next statement.
        PGresult* first = PQgetResult(c_.handle());
        while (PGresult* more = PQgetResult(c_.handle()))
            PQclear(more);
        c_.check(first, QStringLiteral("COPY"));
        PQclear(first);
    }

private:
    pg::Connection& c_;
};

void copyTableToServer(Database& source, pg::Connection& target, const TableDef& t, CopyReport& report,
                       const CopyProgress& progress) {
    const std::vector<const ColumnDef*> cols = sharedColumns(source, t);
    if (cols.empty()) return;
    CopiedTable done{t.name, 0};
    CopyIn copy(target, QStringLiteral("COPY %1 (rowid, %2) FROM STDIN").arg(t.name, columnList(cols)));
    QByteArray buffer;
    buffer.reserve((1 << 20) + 65536);
    auto rowDone = [&] {
        buffer += '\n';
        copy.send(buffer, false);
        if (++done.rows % kBlock == 0 && progress) progress(t.name, done.rows);
    };
    readRows(
        source, t.name, columnList(cols),
        [&](const Query& q) {
            buffer += QByteArray::number(q.integer(0));
            for (std::size_t c = 0; c < cols.size(); ++c) {
                buffer += '\t';
                appendCell(buffer, q, static_cast<int>(c + 1), cols[c]->type);
            }
            rowDone();
        },
        [&](const pg::Result& r) {
            for (int row = 0; row < r.rows(); ++row) {
                for (int c = 0; c <= static_cast<int>(cols.size()); ++c) {
                    if (c > 0) buffer += '\t';
                    appendCell(buffer, r, row, c);
                }
                rowDone();
            }
        });
    copy.send(buffer, true);
    copy.finish();
    // The identities go on after the highest key copied.
    QStringList keys{QStringLiteral("rowid")};
    if (const ColumnDef* a = autoNumber(t)) keys << a->name.toLower();
    for (const QString& k : keys)
        target.script(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                                     "coalesce(max(%2), 0) + 1, false) FROM %1")
                          .arg(t.name, k));
    if (progress) progress(t.name, done.rows);
    report.tables.push_back(done);
}

// ---- into a data file -------------------------------------------------------------------------

// Binds a server cell to parameter `param` of an embedded statement straight from the bytes the
// server sent, converted as Result::value converts them but without a QVariant or QString per
// cell: a year of lines is some forty million cells. Texts are bound without a copy, so the
// result must outlive the step.
void bindServerCell(sqlite3_stmt* s, int param, const pg::Result& r, int row, int col, QByteArray& scratch) {
    int rc = SQLITE_OK;
    if (r.isNull(row, col)) {
        rc = sqlite3_bind_null(s, param);
    } else {
        switch (pg::holds(r.type(col))) {
        case pg::Holds::Integer:
            rc = sqlite3_bind_int64(s, param, r.integer(row, col));
            break;
        case pg::Holds::Real:
            rc = sqlite3_bind_double(s, param, r.real(row, col));
            break;
        case pg::Holds::Numeric: {
            const QVariant v = r.value(row, col);
            rc = v.typeId() == QMetaType::LongLong ? sqlite3_bind_int64(s, param, v.toLongLong())
                                                   : sqlite3_bind_double(s, param, v.toDouble());
            break;
        }
        case pg::Holds::Bytes:
            scratch = r.blob(row, col);
            rc = sqlite3_bind_blob(s, param, scratch.constData(), int(scratch.size()), SQLITE_TRANSIENT);
            break;
        case pg::Holds::Text:
            rc = sqlite3_bind_text(s, param, r.raw(row, col), r.length(row, col), SQLITE_STATIC);
            break;
        }
    }
    if (rc != SQLITE_OK)
        throw databaseError(
            QStringLiteral("复制时无法写入数据: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

void copyTableToFile(Database& source, Database& target, const TableDef& t, CopyReport& report,
                     const CopyProgress& progress) {
    const std::vector<const ColumnDef*> cols = sharedColumns(source, t);
    if (cols.empty()) return;
    CopiedTable done{t.name, 0};
    // A table with an auto-number keeps it as its row key; the others get theirs given.
    const ColumnDef* autoKey = autoNumber(t);
    QStringList names, marks;
    if (!autoKey) names << QStringLiteral("rowid");
    for (const ColumnDef* c : cols)
        names << c->name;
    for (int i = 1; i <= names.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i);
    const QString insertSql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(u','), marks.join(u','));
    Query insert(target, insertSql);
    const int first = autoKey ? 1 : 0; // the source's key column is skipped for auto-number tables
    auto rowDone = [&] {
        insert.exec();
        if (++done.rows % kBlock == 0 && progress) progress(t.name, done.rows);
    };
    readRows(
        source, t.name, columnList(cols),
        [&](const Query& q) {
            for (int c = first; c <= static_cast<int>(cols.size()); ++c)
                insert.bind(c - first + 1, q.value(c));
            rowDone();
        },
        [&](const pg::Result& r) {
            // The insert's own statement, bound by position (its parameters are :p1 … :pN in
            // order); yes/no columns are 0/1 on both engines, texts and numbers go as read.
            const std::shared_ptr<Statement> st = target.statement(insertSql);
            sqlite3_stmt* s = st->handle();
            QByteArray scratch;
            for (int row = 0; row < r.rows(); ++row) {
                for (int c = first; c <= static_cast<int>(cols.size()); ++c)
                    bindServerCell(s, c - first + 1, r, row, c, scratch);
                const int rc = sqlite3_step(s);
                sqlite3_reset(s);
                if (rc != SQLITE_DONE) target.fail(QStringLiteral("复制表 %1 时出错").arg(t.name));
                if (++done.rows % kBlock == 0 && progress) progress(t.name, done.rows);
            }
        });
    if (progress) progress(t.name, done.rows);
    report.tables.push_back(done);
}

QString figure(const QVariant& v) {
    return v.isNull() ? QStringLiteral("(空)") : QString::number(v.toDouble(), 'g', 15);
}

bool sameFigure(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) {
        // A sum over only empty values is empty; an empty text in a number column becomes an empty
        // value on the server, which sums to the same.
        return (a.isNull() || a.toDouble() == 0) && (b.isNull() || b.toDouble() == 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
}

} // namespace

QStringList compareData(Database& a, Database& b) {
    QStringList out;
    for (const TableDef& t : schemaTables()) {
        const std::vector<const ColumnDef*> ca = sharedColumns(a, t);
        const std::vector<const ColumnDef*> cb = sharedColumns(b, t);
        if (ca.empty() || cb.empty()) continue;
        QStringList exprs{QStringLiteral("count(*)")};
        QStringList labels{QStringLiteral("行数")};
        for (const ColumnDef* c : ca) {
            if (std::find(cb.begin(), cb.end(), c) == cb.end()) continue;
            if (c->type == ColType::Text || c->type == ColType::Memo || c->type == ColType::DateTime)
                exprs << QStringLiteral("sum(length(%1))").arg(c->name);
            else if (c->type != ColType::Binary)
                exprs << QStringLiteral("sum(%1)").arg(c->name);
            else
                continue;
            labels << c->name;
        }
        const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(exprs.join(u','), t.name);
        Query qa(a, sql), qb(b, sql);
        if (!qa.next() || !qb.next()) continue;
        for (int i = 0; i < exprs.size(); ++i)
            if (!sameFigure(qa.value(i), qb.value(i)))
                out << QStringLiteral("%1.%2: %3 / %4")
                           .arg(t.name, labels[i], figure(qa.value(i)), figure(qb.value(i)));
    }
    return out;
}

// Raises the database error naming the differences when the copy differs from its source (the
// caller's transaction then takes the copy back).
static void requireSameData(Database& source, Database& copy) {
    const QStringList differences = compareData(source, copy);
    if (!differences.isEmpty())
        throw databaseError(QStringLiteral("复制后的数据与原数据不符,未保留复制:\n") +
                            differences.join(u'\n'));
}

// Writes a closed file's data to the disk (the copy was written without syncs).
static void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) throw fileError(QStringLiteral("数据文件 %1 无法写入").arg(QDir::toNativeSeparators(path)));
}

// Starts the source's read: on the server a snapshot shared by all tables (unless the caller's
// transaction is already reading).
static std::unique_ptr<Transaction> beginRead(Database& source) {
    const bool outer = source.inTransaction();
    auto tx = std::make_unique<Transaction>(source);
    if (source.isServer() && !outer)
        source.execScript(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    return tx;
}

CopyReport copyToServer(Database& source, const QString& conninfo, const CopyProgress& progress) {
    // Only our own data goes to the server, and only into an empty database.
    requireOwnSchema(source);
    auto target = Database::connectServer(conninfo);
    if (!target->tableNames().isEmpty())
        throw RefusedData(QStringLiteral("数据库 %1 中已经有表,只能复制到空的数据库(未作任何改动)")
                              .arg(target->location()));
    CopyReport report;
    auto readTx = beginRead(source);
    Transaction tx(*target);
    createTables(*target);
    for (const TableDef& t : schemaTables())
        copyTableToServer(source, *target->server(), t, report, progress);
    ensureIndexes(*target);
    requireSameData(source, *target);
    tx.commit();
    target->execScript(QStringLiteral("ANALYZE"));
    return report;
}

CopyReport copyToDataFile(Database& source, const QString& path, const CopyProgress& progress) {
    const QString native = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)) throw fileError(QStringLiteral("文件 %1 已存在,不会被覆盖").arg(native));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw fileError(QStringLiteral("无法建立文件夹 %1").arg(QFileInfo(path).absolutePath()));
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    CopyReport report;
    try {
        auto target = Database::create(tmp);
        // The new file is a temporary one, removed unless the copy is whole: it needs no rollback
        // journal and no sync per page. It is synced once when done, before it is renamed. A cache
        // that holds the indexes being built keeps their pages from being written twice.
        target->execScript(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                                          "PRAGMA cache_size = -262144"));
        {
            auto readTx = beginRead(source);
            Transaction tx(*target);
            createTables(*target);
            for (const TableDef& t : schemaTables())
                copyTableToFile(source, *target, t, report, progress);
            ensureIndexes(*target);
            requireSameData(source, *target);
            tx.commit();
            readTx->commit();
        }
        target->close();
        syncFile(tmp);
    } catch (...) {
        QFile::remove(tmp);
        QFile::remove(tmp + QStringLiteral("-journal"));
        throw;
    }
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(tmp);
        throw fileError(QStringLiteral("数据文件 %1 无法写入").arg(native));
    }
    return report;
}

CopyReport replaceServerData(Database& target, Database& source, const CopyProgress& progress) {
    if (!target.isServer()) throw databaseError(QStringLiteral("replaceServerData: not a server database"));
    CopyReport report;
    auto readTx = beginRead(source);
    Transaction tx(target);
    QStringList ours;
    const QStringList present = target.tableNames();
    for (const TableDef& t : schemaTables())
        if (present.contains(t.name, Qt::CaseInsensitive)) ours << t.name;
    // TRUNCATE waits for every other program's transaction on these tables and holds them off
    // until the commit; the keys start again with the copied ones.
    target.execScript(QStringLiteral("TRUNCATE %1 RESTART IDENTITY").arg(ours.join(QStringLiteral(", "))));
    // Our indexes are built again after the rows, as for a new file: quicker than keeping them up
    // row by row, and a restored file that already holds two rows under one number gets the
    // plain index such a file keeps instead of failing on the unique one.
    QString drops;
    for (const QString& name : target.indexNames())
        if (name.startsWith(QLatin1String("ix_")) || name.startsWith(QLatin1String("ux_")))
            drops += QStringLiteral("DROP INDEX %1;\n").arg(name);
    if (!drops.isEmpty()) target.execScript(drops);
    for (const TableDef& t : schemaTables())
        if (ours.contains(t.name)) copyTableToServer(source, *target.server(), t, report, progress);
    ensureIndexes(target);
    requireSameData(source, target);
    tx.commit();
    return report;
}

QStringList checkServerData(Database& db) {
    QStringList problems;
    const SchemaReport rep = checkSchema(db);
    for (const QString& t : rep.missingTables)
        problems << QStringLiteral("缺少表 %1").arg(t);
    for (const QString& c : rep.missingColumns)
        problems << QStringLiteral("缺少字段 %1").arg(c);
    for (const TableDef& t : schemaTables()) {
        if (rep.missingTables.contains(t.name)) continue;
        try {
            db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name));
        } catch (const Error& e) {
            problems << QStringLiteral("表 %1 无法读取: %2").arg(t.name, e.message());
        }
    }
    return problems;
}

CopyReport writeDataFileCopy(Database& source, const QString& target) {
    const QFileInfo ti(target);
    const QString temp = ti.absolutePath() + QStringLiteral("/.copy-") + ti.fileName();
    QFile::remove(temp);
    CopyReport r = copyToDataFile(source, temp);
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        throw fileError(QStringLiteral("无法替换 %1").arg(QDir::toNativeSeparators(target)));
    }
    return r;
}

void maintainServer(Database& db) {
    if (!db.isServer()) return;
    for (const TableDef& t : schemaTables())
        db.execScript(QStringLiteral("VACUUM (ANALYZE) %1").arg(t.name));
}

void holdAgainstWriters(Database& db, const QStringList& tables) {
    if (!db.isServer() || tables.isEmpty()) return;
    if (!db.inTransaction()) throw databaseError(QStringLiteral("holdAgainstWriters: no transaction"));
    // Table names come from our own schema list.
    db.execScript(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", "))));
}

} // namespace gz
