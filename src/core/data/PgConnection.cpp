/*
 * Wraps libpq for the server engine: SQL written with named `:name` parameters is turned into `$n`
 * placeholders, prepared once per connection and cached by its text, then run with values bound as
 * text (bytes go as binary bytea), either one at a time or pipelined in batches. Results stay in a
 * Result that owns the PGresult and reads fields into Qt types by the column's type oid. Every
 * server answer passes through check(), which raises a retryable error for a serialization failure
 * or deadlock and a database error otherwise. The connection also caches table and column names by
 * oid; forgetStatements() empties both caches.
 */
#include "core/data/PgConnection.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>

namespace gz::pg {

namespace {

// A parameter name must start with a letter or underscore, so a colon followed by a digit or a
// blank is copied unchanged.
bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isNamePart(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Prefers the result's own error text and falls back to the connection's message when there is no
// result or its message is empty.
QString resultMessage(const PGresult* r, const PGconn* c) {
    const char* m = r ? PQresultErrorMessage(r) : nullptr;
    if (!m || !*m) m = PQerrorMessage(c);
    return QString::fromUtf8(m).trimmed();
}

// A number as the server spells it in a text result. Several times quicker than strtod, which
// matters for a month's list (some two million figures); strtod still reads what it cannot.
double parseReal(const char* p, int length) {
    // from_chars must consume the whole field; anything it rejects or reads only in part is handed
    // to strtod instead.
    double v = 0;
    const auto r = std::from_chars(p, p + length, v);
    if (r.ec == std::errc() && r.ptr == p + length) return v;
    return std::strtod(p, nullptr);
}

} // namespace

// Example: "WHERE x = :p1 AND y = :p1 AND z::text = :name" becomes "WHERE x = $1 AND y = $1 AND
// z::text = $2" with names ["p1", "name"]. Quoted texts, names and `--` comments are copied
// unchanged, so a colon inside them is never taken for a parameter.
TranslatedSql translateParameters(const QString& sql) {
    TranslatedSql out;
    QString s;
    s.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // A quoted text or name, with doubled quotes inside.
            const int start = i++;
            // A doubled quote is part of the text and does not end it; an unclosed quote copies
            // everything to the end.
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            s += QStringView(sql).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const int start = i;
            // The newline is not consumed here; the next pass copies it as an ordinary character.
            while (i < n && sql[i] != u'\n')
                ++i;
            s += QStringView(sql).mid(start, i - start);
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            // A cast is checked before parameters, otherwise "z::text" would read ":text" as a
            // parameter named text.
            s += QStringLiteral("::");
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNamePart(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            // A name used again reuses its first number, so each distinct name is bound exactly
            // once.
            int idx = out.names.indexOf(name);
            if (idx < 0) {
                out.names << name;
                idx = out.names.size() - 1;
            }
            s += u'$' + QString::number(idx + 1);
            i = j;
        } else {
            s += c;
            ++i;
        }
    }
    out.sql = s.toUtf8();
    return out;
}

// The message shows how many attempts were made, followed by the server's last error.
Error retriesExhausted(const QString& message, int attempts) {
    return databaseError(QStringLiteral("其他用户正在修改同样的数据，已重试 %1 次仍未成功，请稍后再试。\n%2")
                             .arg(attempts)
                             .arg(message));
}

QString describeConninfo(const QString& conninfo) {
    QStringList parts;
    // Only keywords given a non-empty value appear, and the password never does; an unparsable
    // string gives an empty description.
    PQconninfoOption* opts = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    for (PQconninfoOption* o = opts; o && o->keyword; ++o)
        if (o->val && *o->val && std::strcmp(o->keyword, "password") != 0)
            parts << QStringLiteral("%1=%2").arg(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    PQconninfoFree(opts);
    return parts.join(u' ');
}

bool isRetryable(const QByteArray& sqlState) {
    // Serialization failure and deadlock detected: the server has aborted the transaction, and
    // running it again from the start may succeed.
    return sqlState == "40001" || sqlState == "40P01";
}

// ---------------------------------------------------------------------------------------------
Result::~Result() {
    if (r_) PQclear(r_);
}

Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        // The result held so far is cleared first, and the source is left null so that its
        // destructor clears nothing.
        if (r_) PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

int Result::rows() const {
    // rows() and columns() read 0 on an empty Result; the other accessors assume a result is held.
    return r_ ? PQntuples(r_) : 0;
}
int Result::columns() const {
    return r_ ? PQnfields(r_) : 0;
}
QString Result::columnName(int col) const {
    return QString::fromUtf8(PQfname(r_, col));
}
unsigned Result::type(int col) const {
    return PQftype(r_, col);
}
unsigned Result::table(int col) const {
    return PQftable(r_, col);
}
int Result::tableColumn(int col) const {
    return PQftablecol(r_, col);
}
int Result::affected() const {
    const char* t = r_ ? PQcmdTuples(r_) : nullptr;
    // Commands that report no row count give an empty string, read as 0.
    return t && *t ? std::atoi(t) : 0;
}
bool Result::isNull(int row, int col) const {
    return PQgetisnull(r_, row, col) != 0;
}
const char* Result::raw(int row, int col) const {
    return PQgetvalue(r_, row, col);
}
int Result::length(int row, int col) const {
    return PQgetlength(r_, row, col);
}
QString Result::text(int row, int col) const {
    if (isNull(row, col)) return QString();
    return QString::fromUtf8(raw(row, col), length(row, col));
}
double Result::real(int row, int col) const {
    // NULL reads as 0, and a boolean's 't' as 1.
    if (isNull(row, col)) return 0;
    const char* p = raw(row, col);
    if (type(col) == kBool) return *p == 't' ? 1 : 0;
    return parseReal(p, length(row, col));
}
qint64 Result::integer(int row, int col) const {
    if (isNull(row, col)) return 0;
    const char* p = raw(row, col);
    switch (type(col)) {
    case kBool:
        return *p == 't' ? 1 : 0;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        // Floating and numeric values are truncated toward zero by the cast, so "2.9" reads as 2.
        return static_cast<qint64>(parseReal(p, length(row, col)));
    default:
        return std::strtoll(p, nullptr, 10);
    }
}
QByteArray Result::blob(int row, int col) const {
    if (isNull(row, col)) return QByteArray();
    // A bytea arrives escaped in text results and is unescaped into raw bytes; any other type is
    // copied as it stands.
    if (type(col) != kBytea) return QByteArray(raw(row, col), length(row, col));
    size_t len = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw(row, col)), &len);
    QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<int>(len));
    PQfreemem(bytes);
    return out;
}
// Types not listed here, dates and timestamps included, are read as text.
Holds holds(unsigned typeOid) {
    switch (typeOid) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return Holds::Integer;
    case kFloat4:
    case kFloat8:
        return Holds::Real;
    case kNumeric:
        return Holds::Numeric;
    case kBytea:
        return Holds::Bytes;
    default:
        return Holds::Text;
    }
}
QVariant Result::value(int row, int col) const {
    if (isNull(row, col)) return QVariant();
    switch (holds(type(col))) {
    case Holds::Integer:
        return QVariant(integer(row, col));
    case Holds::Real:
        return QVariant(real(row, col));
    case Holds::Numeric: {
        // Sums of whole numbers come back as numeric; they stay whole numbers.
        const char* p = raw(row, col);
        // For example "12345" becomes qint64 12345 and "12.50" the double 12.5; under 18
        // characters a whole number cannot overflow qint64, and 'N' catches NaN.
        if (!std::strchr(p, '.') && !std::strchr(p, 'e') && !std::strchr(p, 'N') && length(row, col) < 18)
            return QVariant(static_cast<qint64>(std::strtoll(p, nullptr, 10)));
        return QVariant(real(row, col));
    }
    case Holds::Bytes:
        return QVariant(blob(row, col));
    case Holds::Text:
        break;
    }
    return QVariant(text(row, col));
}

// ---------------------------------------------------------------------------------------------
void Parameters::resize(int n) {
    // Every parameter starts as NULL until set() gives it a value.
    values_.assign(n, QByteArray());
    isNull_.assign(n, 1);
    pointers_.assign(n, nullptr);
    lengths_.assign(n, 0);
    formats_.assign(n, 0);
    types_.assign(n, 0);
}

void Parameters::clear() {
    resize(count());
}

void Parameters::set(int n, const QVariant& v) {
    // n counts from 1 like `$n`; a number outside the sized range is ignored.
    const std::size_t i = static_cast<std::size_t>(n - 1);
    if (i >= values_.size()) return;
    formats_[i] = 0;
    types_[i] = 0; // the server infers the type from where the parameter stands
    if (!v.isValid() || v.isNull()) {
        values_[i].clear();
        isNull_[i] = 1;
        pointers_[i] = nullptr;
        lengths_[i] = 0;
        return;
    }
    QByteArray b;
    switch (v.typeId()) {
    case QMetaType::Bool:
        // A boolean is sent as "1" or "0", which the server reads as a boolean as well as a
        // number.
        b = v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        b = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest spelling that reads back as the same double.
        b = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QMetaType::QByteArray:
        b = v.toByteArray();
        // Bytes go in binary format typed as bytea, so they need no escaping.
        formats_[i] = 1;
        types_[i] = kBytea;
        break;
    case QMetaType::QDate:
        b = v.toDate().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QDateTime:
        // Seconds precision, with no fraction or time zone.
        b = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        break;
    default:
        b = v.toString().toUtf8();
    }
    values_[i] = std::move(b);
    isNull_[i] = 0;
    pointers_[i] = values_[i].constData();
    lengths_[i] = static_cast<int>(values_[i].size());
}

// ---------------------------------------------------------------------------------------------
Connection::Connection(const QString& conninfo) : conninfo_(conninfo) {
    const QByteArray ci = conninfo.toUtf8();
    // On failure the connection is finished and left null before the error is raised, so the
    // destructor finishes nothing.
    conn_ = PQconnectdb(ci.constData());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg = conn_ ? QString::fromUtf8(PQerrorMessage(conn_)).trimmed() : QString();
        if (conn_) PQfinish(conn_);
        conn_ = nullptr;
        // The connection string may hold a password; name only the parts that locate the server.
        throw databaseError(
            QStringLiteral("无法连接数据库服务器 %1：%2").arg(describeConninfo(conninfo), msg));
    }
    // Both directions use UTF-8, matching the fromUtf8 and toUtf8 conversions used throughout.
    PQsetClientEncoding(conn_, "UTF8");
    // A month's summary list (some 80,000 lines) is sorted by work date; with the server's default
    // sort memory that sort spills to disk and takes longer than reading the lines.
    PQclear(PQexec(conn_, "SET work_mem = '64MB'"));
    // Notices (such as "table does not exist, skipping") are not the user's business.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

Connection::~Connection() {
    if (conn_) PQfinish(conn_);
}

QString Connection::describe() const {
    const QString host = QString::fromUtf8(PQhost(conn_));
    const QString port = QString::fromUtf8(PQport(conn_));
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(host, port, QString::fromUtf8(PQdb(conn_)), QString::fromUtf8(PQuser(conn_)));
}

void Connection::check(pg_result* r, const QString& what) const {
    const ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    // On success the result is returned uncleared for the caller to keep; on failure it is cleared
    // here before the throw.
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_SINGLE_TUPLE || st == PGRES_COPY_IN ||
        st == PGRES_COPY_OUT || st == PGRES_EMPTY_QUERY)
        return;
    const QString msg = resultMessage(r, conn_);
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const QByteArray sqlState = state ? QByteArray(state) : QByteArray();
    if (r) PQclear(r);
    // A lost connection is never reported as retryable, whatever the SQLSTATE.
    if (PQstatus(conn_) != CONNECTION_OK)
        throw databaseError(QStringLiteral("与数据库服务器的连接已断开：%1").arg(msg));
    const QString full = what.isEmpty() ? msg : msg + QStringLiteral("\n") + what;
    if (isRetryable(sqlState)) throw RetryableError(full, sqlState);
    throw databaseError(full);
}

// Caches by the full SQL text, so the same text prepares once per connection; statement names
// "gz1", "gz2", … never repeat, because the counter is never reset.
const Prepared& Connection::prepare(const QString& sql) {
    const std::string key = sql.toStdString();
    auto it = prepared_.find(key);
    if (it != prepared_.end()) return *it->second;
    TranslatedSql t = translateParameters(sql);
    auto p = std::make_unique<Prepared>();
    p->name = "gz" + QByteArray::number(++counter_);
    p->params = t.names;
    p->sql = sql;
    PGresult* r =
        PQprepare(conn_, p->name.constData(), t.sql.constData(), static_cast<int>(t.names.size()), nullptr);
    check(r, QStringLiteral("SQL: %1").arg(sql));
    PQclear(r);
    // The description lists the result columns before any run; columns named "rowid" are hidden,
    // except when one comes first.
    r = PQdescribePrepared(conn_, p->name.constData());
    check(r, QStringLiteral("SQL: %1").arg(sql));
    p->description = Result(r);
    for (int c = 0; c < p->description.columns(); ++c)
        if (c == 0 || std::strcmp(PQfname(r, c), "rowid") != 0) p->visible.push_back(c);
    return *prepared_.emplace(key, std::move(p)).first->second;
}

Result Connection::run(const Prepared& st, const Parameters& params) {
    // Results are asked for in text format, which the Result readers parse.
    PGresult* r = PQexecPrepared(conn_, st.name.constData(), params.count(), params.values(),
                                 params.lengths(), params.formats(), 0);
    check(r, QStringLiteral("SQL: %1").arg(st.sql));
    return Result(r);
}

Result Connection::exec(const QString& sql, const std::vector<QVariant>& values) {
    const Prepared& st = prepare(sql);
    return run(st, bind(st, values));
}

// For example 600 rows go in batches of rows 0–255, 256–511 and 512–599. When pipeline mode cannot
// be entered, that batch runs one statement at a time. The first failure stops any later batches.
void Connection::execEach(const QString& sql, const std::vector<std::vector<QVariant>>& each) {
    if (each.empty()) return;
    const Prepared& st = prepare(sql);
    // A bounded number per synchronisation, so that neither side's socket buffer fills while the
    // other waits.
    constexpr std::size_t kPerSync = 256;
    for (std::size_t from = 0; from < each.size(); from += kPerSync) {
        const std::size_t to = std::min(each.size(), from + kPerSync);
        if (PQenterPipelineMode(conn_) != 1) {
            for (std::size_t i = from; i < to; ++i)
                run(st, bind(st, each[i]));
            continue;
        }
        std::size_t sent = from;
        // Sending stops at the first statement the client cannot queue; the shortfall is reported
        // after the batch is read.
        for (; sent < to; ++sent) {
            const Parameters p = bind(st, each[sent]);
            if (PQsendQueryPrepared(conn_, st.name.constData(), p.count(), p.values(), p.lengths(),
                                    p.formats(), 0) != 1)
                break;
        }
        PQpipelineSync(conn_);
        // Every answer is read up to the synchronisation point; the first failure is kept.
        PGresult* failed = nullptr;
        int emptyInARow = 0;
        for (;;) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                // Each statement's answers end in an empty one; two in a row mean nothing more comes
                // (the connection is lost).
                if (++emptyInARow > 1) break;
                continue;
            }
            emptyInARow = 0;
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            // Statements skipped after a failure come back as aborted and are not counted as
            // failures, so the reported error is the one that caused them.
            if (!failed && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
                status != PGRES_PIPELINE_ABORTED)
                failed = r;
            else
                PQclear(r);
        }
        // Pipeline mode is left before any error is raised, so the connection returns to normal
        // mode either way.
        const bool left = PQexitPipelineMode(conn_) == 1;
        if (failed) check(failed, QStringLiteral("SQL: %1").arg(st.sql));
        // A statement that could not be sent, or a pipeline that would not close, is reported with
        // the connection's own message.
        if (sent < to || !left) check(nullptr, QStringLiteral("SQL: %1").arg(st.sql));
    }
}

// Example: parameter names ["p2", "p1"] with values {a, b} bind $1 to b and $2 to a; a pN beyond
// the values stays NULL.
Parameters Connection::bind(const Prepared& st, const std::vector<QVariant>& values) const {
    Parameters p;
    p.resize(static_cast<int>(st.params.size()));
    for (int n = 1; n <= p.count(); ++n) {
        // :pN takes the N-th value; other names are bound by the caller through Parameters.
        const QString& name = st.params[n - 1];
        bool ok = false;
        const int k = name.startsWith(u'p') ? name.mid(1).toInt(&ok) : 0;
        if (ok && k >= 1 && static_cast<std::size_t>(k) <= values.size()) p.set(n, values[k - 1]);
    }
    return p;
}

Result Connection::script(const QString& sql) {
    const QByteArray s = sql.toUtf8();
    // Runs the text as it stands, several statements included, without parameters; the SQL is
    // added to an error only when under 400 characters.
    PGresult* r = PQexec(conn_, s.constData());
    check(r, sql.size() < 400 ? QStringLiteral("SQL: %1").arg(sql) : QString());
    return Result(r);
}

// Tests the SQL by preparing it under the unnamed statement, leaving the prepared cache untouched.
// Inside a transaction, a failed prepare would abort that transaction, so the attempt is wrapped
// in a savepoint and always rolled back to it.
bool Connection::compiles(const QString& sql, QString* error) {
    const bool inTx = inTransaction();
    if (inTx) script(QStringLiteral("SAVEPOINT gz_compiles"));
    TranslatedSql t = translateParameters(sql);
    PGresult* r = PQprepare(conn_, "", t.sql.constData(), static_cast<int>(t.names.size()), nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok && error) *error = resultMessage(r, conn_);
    PQclear(r);
    if (inTx) script(QStringLiteral("ROLLBACK TO SAVEPOINT gz_compiles; RELEASE SAVEPOINT gz_compiles"));
    return ok;
}

const Connection::TableInfo& Connection::tableInfo(unsigned oid) {
    auto it = tables_.find(oid);
    if (it != tables_.end()) return it->second;
    TableInfo info;
    // attnum > 0 leaves out the system columns.
    const Result r = exec(QStringLiteral("SELECT c.relname, a.attnum, a.attname FROM pg_catalog.pg_class c "
                                         "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
                                         "WHERE c.oid = CAST(:p1 AS oid) AND a.attnum > 0"),
                          {QVariant(qint64(oid))});
    for (int i = 0; i < r.rows(); ++i) {
        info.name = r.text(i, 0);
        const auto n = static_cast<std::size_t>(r.integer(i, 1));
        // Columns are indexed by attnum, and any gaps hold empty names; an unknown oid caches an
        // empty name.
        if (info.columns.size() <= n) info.columns.resize(n + 1);
        info.columns[n] = r.text(i, 2);
    }
    return tables_.emplace(oid, std::move(info)).first->second;
}

QString Connection::tableName(unsigned oid) {
    // Oid 0 marks a result column that does not come straight from a table, and gives an empty
    // name.
    return oid == 0 ? QString() : tableInfo(oid).name;
}

QString Connection::columnName(unsigned oid, int attnum) {
    if (oid == 0 || attnum <= 0) return QString();
    const TableInfo& t = tableInfo(oid);
    return static_cast<std::size_t>(attnum) < t.columns.size() ? t.columns[attnum] : QString();
}

bool Connection::inTransaction() const {
    const PGTransactionStatusType st = PQtransactionStatus(conn_);
    // A transaction that has failed but not yet ended still counts as open.
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR || st == PQTRANS_ACTIVE;
}

void Connection::forgetStatements() {
    // Statements are deallocated only when the connection is idle, outside any transaction; the
    // caches are emptied regardless, so the next prepare makes the statement again under a fresh
    // name.
    if (conn_ && !prepared_.empty() && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        PGresult* r = PQexec(conn_, "DEALLOCATE ALL");
        PQclear(r);
    }
    prepared_.clear();
    tables_.clear();
}

} // namespace gz::pg
