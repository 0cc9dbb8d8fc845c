/*
 * Opens and drives either an encrypted embedded SQLite data file or a PostgreSQL server connection
 * behind one Database, Query and Transaction interface; server_ being set picks the server path in
 * nearly every method. Query gets its statement from the Database (a cached embedded Statement or
 * a server-prepared one held in a pg::Cursor), binds ":pN" parameters, steps rows and reads
 * columns. On the server path, column names, declared types and number text are reshaped to match
 * the embedded engine. Transaction nests through the Database's savepointDepth_ counter. Failures
 * on a data file replaced on disk become RefusedData, and server statements sent back as retryable
 * are re-run and logged to apperror.
 */
#include "core/data/Database.h"

#include "core/data/Errors.h"
#include "core/data/FileKey.h"
#include "core/data/PgConnection.h"
#include "core/data/Schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <sqlcipher/sqlite3.h>

namespace gz {

// The hash is computed once, on the first call (function-local static), and its 32 bytes serve as
// the raw cipher key for every data file this code opens or creates.
const QByteArray& dataFileKey() {
    // Every data file is keyed with the system's fixed database password.
    static const QByteArray key =
        QCryptographicHash::hash(QByteArrayLiteral("461750"), QCryptographicHash::Sha256);
    return key;
}

namespace {

// The key is given raw so that opening skips the slow password-to-key derivation, which would
// otherwise cost more than the rest of the start-up together.
QByteArray keyPragma() {
    static const QByteArray pragma = "PRAGMA key = \"x'" + dataFileKey().toHex() + "'\";";
    return pragma;
}

QString lastError(sqlite3* db) {
    // A null handle can occur when opening failed before any connection existed.
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection");
}

// SQL val(x): NULL stays NULL, and integers and reals pass through unchanged. Text (or anything
// else) is read leniently by valOf; text it cannot read yields integer 0 rather than an error.
// Example: val(' 1 2.5') reads "12.5" and returns the real 12.5, while val('abc') returns 0.
void sqlVal(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    if (t == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    double d = 0;
    bool integral = true;
    qint64 i = 0;
    if (!valOf(QString::fromUtf8(txt ? txt : ""), &d, &integral, &i)) {
        sqlite3_result_int64(ctx, 0);
    } else if (integral) {
        sqlite3_result_int64(ctx, i);
    } else {
        sqlite3_result_double(ctx, d);
    }
}

// SQL str(x): sqlite3_value_numeric_type first converts numeric-looking text, so '42' takes the
// integer branch. Output uses strOf, with a leading space for non-negative values: str(42) gives "
// 42" and str(-3.5) gives "-3.5". Text that valOf cannot read raises an SQL error, unlike val(),
// which returns 0.
void sqlStr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    int t = sqlite3_value_numeric_type(v);
    QByteArray out;
    if (t == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    } else if (t == SQLITE_INTEGER) {
        out = strOf(static_cast<qint64>(sqlite3_value_int64(v))).toUtf8();
    } else if (t == SQLITE_FLOAT) {
        out = strOf(sqlite3_value_double(v)).toUtf8();
    } else {
        const auto* txt = reinterpret_cast<const char*>(sqlite3_value_text(v));
        double d = 0;
        bool integral = true;
        qint64 i = 0;
        if (!valOf(QString::fromUtf8(txt ? txt : ""), &d, &integral, &i)) {
            sqlite3_result_error(ctx, "str(): argument is not a number", -1);
            return;
        }
        out = (integral ? strOf(i) : strOf(d)).toUtf8();
    }
    // SQLITE_TRANSIENT makes the engine copy the bytes, because out is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
}

} // namespace

QByteArray dataFileFormat(const QByteArray& schema) {
    const QByteArray p = "PRAGMA " + schema + '.';
    return p + "cipher_page_size = " + QByteArray::number(kDataFilePageSize) + ";\n" + p +
           "cipher_use_hmac = ON;\n" + p + "cipher_hmac_algorithm = HMAC_SHA1;\n" + p +
           "cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;\n" + p + "kdf_iter = 64000;\n" + p +
           "cipher_plaintext_header_size = 0;\n";
}

// Asks the file layer whether the main file was renamed or unlinked since it was opened. The
// result is false when no embedded connection is open (also the case on the server) or when the
// file control call fails.
bool Database::fileReplaced() const {
    if (!db_) return false;
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

bool Database::failedOnReplacedFile() const {
    // The engine refuses to write to a file that no longer has its name (whatever it wrote there
    // would be lost); other failures on such a file have the same cause.
    return db_ && (sqlite3_extended_errcode(db_) == SQLITE_READONLY_DBMOVED || fileReplaced());
}

// Lenient number reader: blanks are ignored anywhere, followed by an optional sign, digits, at
// most one point and an exponent written with e, E, d or D. Reading stops at the first other
// character, and the rest of the text is ignored. Examples: "1 234" gives 1234, integral;
// "-3.5e2x" gives -350, not integral; "2d3" gives 2000, not integral; "abc" returns false and sets
// all outputs to zero. Any output pointer may be null.
bool valOf(const QString& text, double* value, bool* integral, qint64* intValue) {
    // Gather the characters that belong to the number, skipping blanks anywhere.
    QString s;
    int i = 0;
    const int n = text.size();
    auto skip = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skip();
    // A sign is only taken at the front, so "+-5" collects "+", stops at '-' and, having no
    // digits, returns false.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) s += text[i++];
    bool digits = false, frac = false, exp = false;
    for (;;) {
        skip();
        if (i >= n) break;
        QChar c = text[i];
        // Only ASCII 0-9 count as digits; digits from other scripts end the number.
        if (c.isDigit() && c.unicode() < 128) {
            s += c;
            digits = true;
            ++i;
        } else if (c == u'.' && !frac && !exp) {
            s += c;
            frac = true;
            ++i;
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exp) {
            // An exponent only counts when digits follow it.
            int j = i + 1;
            QString e = QStringLiteral("e");
            if (j < n && (text[j] == u'-' || text[j] == u'+')) e += text[j++];
            // No blanks are skipped between the exponent letter, its sign and its first digit, so
            // "1e 5" stops at the 'e' and reads 1.
            if (j < n && text[j].isDigit()) {
                exp = true;
                s += e;
                i = j;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    if (!digits) {
        if (value) *value = 0;
        if (integral) *integral = true;
        if (intValue) *intValue = 0;
        return false;
    }
    bool ok = false;
    // Plain integers keep full 64-bit precision. Only when toLongLong fails (for example, 20
    // digits) does the value go through double and come back as not integral.
    if (!frac && !exp) {
        qint64 iv = s.toLongLong(&ok);
        if (ok) {
            if (value) *value = static_cast<double>(iv);
            if (integral) *integral = true;
            if (intValue) *intValue = iv;
            return true;
        }
    }
    double d = s.toDouble(&ok);
    if (value) *value = d;
    if (integral) *integral = false;
    // The integer output is the truncated double, so 2.9 gives 2 and -2.9 gives -2.
    if (intValue) *intValue = static_cast<qint64>(d);
    return true;
}

// A non-negative number gets a leading space where a minus sign would stand: 7 gives " 7", and -7
// gives "-7".
QString strOf(qint64 value) {
    return value < 0 ? QString::number(value) : QStringLiteral(" ") + QString::number(value);
}

QString strOf(double value) {
    double ip;
    // Whole values below 1e15 print as integers (3.0 gives " 3"). Other values use 15 significant
    // digits with an upper-case exponent: 1.5e20 gives " 1.5E+20".
    if (std::modf(value, &ip) == 0.0 && std::fabs(value) < 1e15) return strOf(static_cast<qint64>(value));
    QString s = QString::number(value, 'g', 15).toUpper();
    return value < 0 ? s : QStringLiteral(" ") + s;
}

// Inserts one apperror row, binding :p1 to :p5 in this order: category text, caption (a fixed
// placeholder when empty, otherwise cut to 255 characters), component cut to 100, time as text,
// message. Any exception is swallowed and reported as false, so logging never throws into its
// caller.
bool writeErrorRow(Database& db, ErrorKind kind, const QString& caption, const QString& component,
                   const QString& message, const QDateTime& when) {
    try {
        const QString title = caption.isEmpty() ? QStringLiteral("无标题") : caption.left(255);
        db.exec(QStringLiteral("INSERT INTO apperror VALUES (:p1, :p2, :p3, :p4, :p5)"),
                {categoryText(kind), title, component.left(100),
                 when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), message});
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
Statement::Statement(Database& db, sqlite3_stmt* stmt, QString sql)
    : db_(db), stmt_(stmt), sql_(std::move(sql)) {}

// The prepared handle is finalized when the last shared_ptr goes, whether that is the cache entry
// or a Query's cached_.
Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

namespace detail {
bool isRetryable(const std::exception& e) {
    return dynamic_cast<const pg::RetryableError*>(&e) != nullptr;
}

// The statements of the other programs a deadlock report names by process number, read while
// they still hold them (the one that got through is usually still in it).
static QString otherStatements(Database& db, const QString& report) {
    // Collects each process number the report names, skipping this connection's own backend and
    // any duplicates. Each process's current query is then read from pg_stat_activity, in the
    // order the report names them; a process with no row there is noted as ended.
    static const QRegularExpression blocker(QStringLiteral("blocked by process (\\d+)"));
    const qint64 self = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    QList<qint64> pids;
    for (auto it = blocker.globalMatch(report); it.hasNext();) {
        const qint64 pid = it.next().captured(1).toLongLong();
        if (pid != self && !pids.contains(pid)) pids << pid;
    }
    QString out;
    for (qint64 pid : pids) {
        const QVariant q =
            db.scalar(QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid = :p1"), {pid});
        out += QStringLiteral("\n另一程序（进程 %1）的语句：%2")
                   .arg(pid)
                   .arg(q.isValid() ? q.toString() : QStringLiteral("（已结束）"));
    }
    return out;
}

void noteRetried(Database& db, const std::exception& e, int attempt) {
    // Only retryable server errors on an open database are logged; anything else returns at once.
    const auto* retryable = dynamic_cast<const pg::RetryableError*>(&e);
    if (!retryable || !db.isOpen()) return;
    // The server tells the victim only the other programs' process numbers.
    QString others;
    // Reading the other statements must never stop the retry itself.
    try {
        // 40P01 is the server's SQLSTATE for a detected deadlock, the only case whose report names
        // other processes.
        if (retryable->sqlState() == "40P01") others = otherStatements(db, retryable->message());
    } catch (const Error&) {
    }
    // writeErrorRow catches its own failures, so the retry goes on even when the log row cannot be
    // written.
    writeErrorRow(
        db, ErrorKind::Database, QString(), QStringLiteral("retryingTransaction"),
        QStringLiteral("第 %1 次被服务器退回，重新执行：%2%3").arg(attempt).arg(retryable->message(), others),
        QDateTime::currentDateTime());
}
void reportRetriesExhausted(const std::exception& e, int attempts) {
    // Throws a retries-exhausted error carrying the last message and the attempt count, and never
    // returns. The static_cast requires that e is an Error.
    throw pg::retriesExhausted(static_cast<const Error&>(e).message(), attempts);
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
namespace pg {
// Server-side state of one Query. st points at a prepared statement owned by the connection,
// params holds the values bound so far, and result holds the last run. row is -1 before the first
// next(), and ran tells whether result belongs to the current run.
struct Cursor {
    const Prepared* st = nullptr;
    Parameters params;
    Result result;
    int row = -1;
    bool ran = false;
};
} // namespace pg

int Query::pgColumn(int col) const {
    // Prepared::visible lists, in order, the server result columns the caller sees; this maps the
    // caller's column number to its server column.
    return pg_->st->visible[static_cast<std::size_t>(col)];
}

// On the server, the statement is prepared (or found) by the connection and params is sized to its
// parameter names. On the embedded engine, the cached Statement is reused unless another live
// Query is already using it; in that case a private handle (own_) is prepared and finalized by the
// destructor. For example, a loop that runs the same SQL inside its own result rows gets a second
// handle.
Query::Query(Database& db, const QString& sql) : db_(&db) {
    if (db.server_) {
        pg_ = std::make_unique<pg::Cursor>();
        pg_->st = &db.server_->prepare(sql);
        pg_->params.resize(static_cast<int>(pg_->st->params.size()));
        return;
    }
    std::shared_ptr<Statement> st = db.statement(sql);
    if (!st->busy()) {
        cached_ = std::move(st);
        // busy_ makes a second Query with the same SQL, opened while this one lives, take its own
        // handle instead of disturbing this one's position.
        cached_->busy_ = true;
        stmt_ = cached_->handle();
    } else {
        QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db.handle(), utf8.constData(), utf8.size(), &own_, nullptr) != SQLITE_OK)
            db.fail(QStringLiteral("SQL: %1").arg(sql));
        stmt_ = own_;
    }
}

Query::Query(Database& db, const QString& sql, const Params& params) : Query(db, sql) {
    bindAll(params);
}

Query::Query(Query&& other) noexcept
    : db_(other.db_), pg_(std::move(other.pg_)), cached_(std::move(other.cached_)), own_(other.own_),
      stmt_(other.stmt_) {
    // Nulling the handles makes the moved-from Query's destructor neither reset nor finalize them;
    // cached_ is already empty after the move.
    other.own_ = nullptr;
    other.stmt_ = nullptr;
}

// Nothing is held on the server. A cached statement is reset and cleared of bindings so the next
// Query starts fresh, and only then is it marked free.
Query::~Query() {
    if (pg_) return;
    if (cached_) {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        cached_->busy_ = false;
    }
    if (own_) sqlite3_finalize(own_);
}

Query& Query::bind(int n, const QVariant& value) {
    // Positional binding uses names ":pN", so bind(1, x) targets ":p1".
    QByteArray name = ":p" + QByteArray::number(n);
    return bind(name.constData(), value);
}

Query& Query::bind(const char* name, const QVariant& v) {
    if (pg_) {
        // The leading colon is stripped to match the statement's parameter names, and the value is
        // set at 1-based position idx + 1. A name the statement lacks is ignored, just as an
        // embedded index of 0 is.
        const int idx = pg_->st->params.indexOf(QString::fromUtf8(name[0] == ':' ? name + 1 : name));
        if (idx >= 0) pg_->params.set(idx + 1, v);
        return *this;
    }
    int idx = sqlite3_bind_parameter_index(stmt_, name);
    if (idx == 0) return *this;
    int rc = SQLITE_OK;
    // Both an invalid QVariant and a null one bind SQL NULL.
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt_, idx);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt_, idx, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt_, idx, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, idx, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, idx, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            // Dates are stored as ISO yyyy-MM-dd text.
            QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            // Date-times are stored as text with seconds and no zone, the same layout
            // writeErrorRow uses.
            QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type binds its toString() text.
            QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, idx, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) db_->fail(QStringLiteral("bind %1").arg(QString::fromLatin1(name)));
    return *this;
}

Query& Query::bindAll(const Params& params) {
    // Element i of params binds to :p(i+1).
    for (std::size_t i = 0; i < params.size(); ++i)
        bind(static_cast<int>(i + 1), params[i]);
    return *this;
}

// On the server, the first call runs the statement and keeps the whole result, and later calls
// walk it by row index. On the embedded engine, each call is one step. On both, running out of
// rows leaves the Query ready for new bindings and another run. A step error resets the statement
// and throws: RefusedData if the file was replaced, otherwise the engine's message plus the SQL.
bool Query::next() {
    if (pg_) {
        if (!pg_->ran) {
            pg_->result = runOnServer();
            pg_->ran = true;
            pg_->row = -1;
        }
        if (++pg_->row < pg_->result.rows()) return true;
        // Ready to be run again, as on the embedded engine.
        pg_->ran = false;
        pg_->result = pg::Result();
        return false;
    }
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        // Ready to be bound and run again by the same Query.
        sqlite3_reset(stmt_);
        return false;
    }
    QString msg = lastError(sqlite3_db_handle(stmt_));
    const bool replaced = db_->failedOnReplacedFile();
    sqlite3_reset(stmt_);
    if (replaced) throw RefusedData(msg::dataFileReplaced());
    throw databaseError(msg + QStringLiteral("\nSQL: ") + QString::fromUtf8(sqlite3_sql(stmt_)));
}

// The server reports the affected rows directly. The embedded engine steps through all rows and
// returns sqlite3_changes, the row count of the connection's most recent INSERT, UPDATE or DELETE.
int Query::exec() {
    if (pg_) {
        pg_->result = runOnServer();
        const int n = pg_->result.affected();
        pg_->result = pg::Result();
        pg_->ran = false;
        return n;
    }
    while (next()) {
    }
    return sqlite3_changes(sqlite3_db_handle(stmt_));
}

// Inside a transaction an error propagates, so the whole transaction's retry handles it. Outside
// one, each failure is logged with its attempt number, and once attempt reaches kRetryAttempts,
// reportRetriesExhausted throws instead of looping.
pg::Result Query::runOnServer() {
    // A statement outside any transaction is a transaction of its own (a single-row save): when
    // the server takes it back it is run again here, as retryingTransaction runs a whole one.
    if (db_->inTransaction()) return db_->server_->run(*pg_->st, pg_->params);
    for (int attempt = 1;; ++attempt) {
        try {
            return db_->server_->run(*pg_->st, pg_->params);
        } catch (const pg::RetryableError& e) {
            detail::noteRetried(*db_, e, attempt);
            if (attempt >= detail::kRetryAttempts) detail::reportRetriesExhausted(e, attempt);
        }
    }
}

int Query::columnCount() const {
    // The server count comes from the prepared statement's visible columns, so it is known before
    // any run.
    if (pg_) return static_cast<int>(pg_->st->visible.size());
    return sqlite3_column_count(stmt_);
}
QString Query::columnName(int col) const {
    if (pg_) {
        // Names are worked out once per prepared statement by describe() and shared by every Query
        // using it.
        describe();
        return pg_->st->names.value(col);
    }
    return QString::fromUtf8(sqlite3_column_name(stmt_, col));
}
namespace {

// Gives a server column the declared type its embedded table would have: AutoNumber and Integer
// both give "integer", Text gives "varchar" and Memo gives "text".
QString declaredTypeOf(ColType type) {
    switch (type) {
    case ColType::Text:
        return QStringLiteral("varchar");
    case ColType::Double:
        return QStringLiteral("double");
    case ColType::Bool:
        return QStringLiteral("boolean");
    case ColType::DateTime:
        return QStringLiteral("datetime");
    case ColType::Memo:
        return QStringLiteral("text");
    case ColType::Binary:
        return QStringLiteral("blob");
    case ColType::AutoNumber:
    case ColType::Integer:
        return QStringLiteral("integer");
    }
    return QString();
}

} // namespace

namespace {

// The items of a statement's select list as written ("count(*)", "sum(jge) AS total"), split at
// its top-level commas; empty when the statement is not a plain SELECT or selects "*".
QStringList selectListItems(const QString& sql) {
    // Scanning starts after SELECT and an optional DISTINCT or ALL, tracking quotes and
    // parentheses. Items split at top-level commas, and the list ends at ';', at the end of the
    // text, or at " FROM " or "\nFROM ". Example: "SELECT a, sum(b, c) AS s FROM t" gives ["a",
    // "sum(b, c) AS s"].
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+(?:(?:DISTINCT|ALL)\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch()) return {};
    QStringList items;
    int depth = 0;
    QChar quote;
    qsizetype start = m.capturedEnd();
    // Position size() is read as a ';', so the last item is captured even without FROM or a
    // semicolon.
    for (qsizetype i = start; i <= sql.size(); ++i) {
        const QChar ch = i < sql.size() ? sql[i] : QChar(u';');
        if (!quote.isNull()) {
            // A quote ends at the next same character; a doubled quote inside a string ends and
            // restarts it, with the same effect.
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')') {
            --depth;
        } else if (depth == 0 &&
                   (ch == u',' || ch == u';' ||
                    (sql.mid(i, 6).compare(QLatin1String(" FROM "), Qt::CaseInsensitive) == 0) ||
                    (sql.mid(i, 6).compare(QLatin1String("\nFROM "), Qt::CaseInsensitive) == 0))) {
            items << sql.mid(start, i - start).trimmed();
            if (ch != u',') break;
            start = i + 1;
        }
    }
    for (const QString& item : items)
        if (item == u'*' || item.endsWith(QLatin1String(".*"))) return {};
    return items;
}

// Whether a select-list item names its column itself ("sum(jge) AS total", "count(*) n").
bool hasAlias(const QString& item) {
    // Matches an item ending in "AS name", or in an identifier after a closing parenthesis, word
    // character or quote plus blanks. So "count(*) n" matches, while "a.b" and "a + b" do not.
    // Items ending in END or NULL are excluded, so "CASE … END" and "x IS NULL" are not taken as
    // aliased.
    static const QRegularExpression alias(QStringLiteral("(\\sAS\\s+\\S+|[)\\w'\"]\\s+[A-Za-z_]\\w*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(QStringLiteral("\\s(END|NULL)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return alias.match(item).hasMatch() && !keyword.match(item).hasMatch();
}

} // namespace

void Query::describe() const {
    // A plain column of one of our tables is named and declared as our schema does it, so that
    // results and datasets look the same on both engines; expressions have no declared type and,
    // unless named in the statement, are named by their text as written, as the embedded engine
    // names them ("count(*)", not the server's "count").
    const pg::Prepared& st = *pg_->st;
    // Although the method is const, it fills names and declared in the shared Prepared once;
    // described keeps every later call from appending again.
    if (st.described) return;
    const pg::Result& d = st.description;
    const QStringList items = selectListItems(st.sql);
    // If the counts differ, for example because the list came back empty for a "*", the server's
    // own names are kept for expressions.
    const bool byItem = items.size() == static_cast<qsizetype>(st.visible.size());
    int visibleIndex = 0;
    for (int c : st.visible) {
        QString name = d.columnName(c);
        // A table oid of 0 means the column is an expression. Only unaliased expressions take
        // their written text: the server's "count" becomes "count(*)".
        if (byItem && d.table(c) == 0 && !hasAlias(items[visibleIndex])) name = items[visibleIndex];
        ++visibleIndex;
        QString declared;
        const unsigned oid = d.table(c);
        if (oid != 0) {
            const TableDef* t = findTable(db_->server_->tableName(oid));
            // The schema's TableDef is found by the server's table name, and the column by the
            // server's column name; a table or column unknown to the schema leaves declared empty.
            const ColumnDef* def = t ? t->column(db_->server_->columnName(oid, d.tableColumn(c))) : nullptr;
            if (def) {
                declared = declaredTypeOf(def->type);
                // The server folds unquoted names to lower case, so a name equal to the lowered
                // schema name is given back the schema's spelling; an alias spelled differently is
                // left alone.
                if (def->name.toLower() == name) name = def->name;
            }
        }
        st.names << name;
        st.declared << declared;
    }
    st.described = true;
}

QString Query::declaredType(int col) const {
    if (pg_) {
        describe();
        return pg_->st->declared.value(col);
    }
    // The embedded engine gives a declared type only for direct table columns; expressions return
    // an empty string.
    const char* t = sqlite3_column_decltype(stmt_, col);
    return t ? QString::fromUtf8(t) : QString();
}

// Comparison is case-insensitive; the first match wins, and -1 means no column has the name.
int Query::columnIndex(const QString& name) const {
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
bool Query::isNull(int col) const {
    if (pg_) return pg_->result.isNull(pg_->row, pgColumn(col));
    return sqlite3_column_type(stmt_, col) == SQLITE_NULL;
}

// ValueType's values equal the engine's type codes, so the embedded branch of valueType can cast
// directly.
static_assert(int(ValueType::Integer) == SQLITE_INTEGER && int(ValueType::Real) == SQLITE_FLOAT &&
              int(ValueType::Text) == SQLITE_TEXT && int(ValueType::Blob) == SQLITE_BLOB &&
              int(ValueType::Null) == SQLITE_NULL);

ValueType Query::valueType(int col) const {
    if (pg_) {
        const int c = pgColumn(col);
        if (pg_->result.isNull(pg_->row, c)) return ValueType::Null;
        // The type is reported per value for numeric columns, so numeric 12 reads as Integer and
        // 12.5 as Real. Text and byte types map to Text and Blob.
        switch (pg::holds(pg_->result.type(c))) {
        case pg::Holds::Integer:
            return ValueType::Integer;
        case pg::Holds::Real:
            return ValueType::Real;
        case pg::Holds::Numeric:
            return pg_->result.value(pg_->row, c).typeId() == QMetaType::LongLong ? ValueType::Integer
                                                                                  : ValueType::Real;
        case pg::Holds::Bytes:
            return ValueType::Blob;
        case pg::Holds::Text:
            break;
        }
        return ValueType::Text;
    }
    return static_cast<ValueType>(sqlite3_column_type(stmt_, col));
}

QVariant Query::value(int col) const {
    if (pg_) return pg_->result.value(pg_->row, pgColumn(col));
    // An embedded integer comes back as qint64, a real as double, text and blobs through text()
    // and blob(); NULL gives an invalid QVariant.
    switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(stmt_, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, col));
    case SQLITE_TEXT:
        return QVariant(text(col));
    case SQLITE_BLOB:
        return QVariant(blob(col));
    default:
        return QVariant();
    }
}

QString Query::text(int col) const {
    if (pg_) {
        const int c = pgColumn(col);
        // Numbers read as text the way the embedded engine spells them.
        const unsigned t = pg_->result.type(c);
        // Server reals and numerics are spelled as the embedded engine would: an integral numeric
        // as plain digits, a whole double below 1e15 with one decimal (2 gives "2.0"), and
        // anything else with 15 significant digits (0.1 gives "0.1").
        if ((t == pg::kFloat8 || t == pg::kFloat4 || t == pg::kNumeric) && !pg_->result.isNull(pg_->row, c)) {
            const QVariant v = pg_->result.value(pg_->row, c);
            if (v.typeId() == QMetaType::LongLong) return QString::number(v.toLongLong());
            const double d = v.toDouble();
            double ip;
            return std::modf(d, &ip) == 0.0 && std::fabs(d) < 1e15 ? QString::number(d, 'f', 1)
                                                                   : QString::number(d, 'g', 15);
        }
        return pg_->result.text(pg_->row, c);
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) return QString();
    // The byte count is used, so the text keeps its full stored length.
    return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, col));
}
double Query::real(int col) const {
    if (pg_) {
        const int c = pgColumn(col);
        const unsigned t = pg_->result.type(c);
        if (t == pg::kText || t == pg::kVarchar) return pg_->result.text(pg_->row, c).trimmed().toDouble();
        return pg_->result.real(pg_->row, c);
    }
    return sqlite3_column_double(stmt_, col);
}
qint64 Query::integer(int col) const {
    if (pg_) {
        const int c = pgColumn(col);
        const unsigned t = pg_->result.type(c);
        // As in real(), text is trimmed and read, so " 42 " gives 42 and unreadable text gives 0.
        if (t == pg::kText || t == pg::kVarchar) return pg_->result.text(pg_->row, c).trimmed().toLongLong();
        return pg_->result.integer(pg_->row, c);
    }
    return sqlite3_column_int64(stmt_, col);
}
QByteArray Query::blob(int col) const {
    if (pg_) return pg_->result.blob(pg_->row, pgColumn(col));
    const void* p = sqlite3_column_blob(stmt_, col);
    if (!p) return QByteArray();
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, col));
}
// Returns a view, not a copy. It points into the server result or the engine's row buffer, so it
// is only good until the row, result or statement moves on.
QByteArrayView Query::utf8(int col) const {
    if (pg_) {
        const int c = pgColumn(col);
        if (pg_->result.isNull(pg_->row, c)) return QByteArrayView();
        return QByteArrayView(pg_->result.raw(pg_->row, c), pg_->result.length(pg_->row, c));
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    if (!p) return QByteArrayView();
    return QByteArrayView(p, sqlite3_column_bytes(stmt_, col));
}

// ---------------------------------------------------------------------------------------------
Database::Database(QString path) : path_(std::move(path)) {}

Database::~Database() {
    close();
}

// Checks for existence and a non-zero size before connecting, because SQLite would otherwise
// create a file or accept an empty one as a new database.
std::unique_ptr<Database> Database::open(const QString& path) {
    if (!QFileInfo::exists(path))
        throw databaseError(QStringLiteral("数据文件 %1 不存在").arg(QDir::toNativeSeparators(path)));
    // SQLite takes an empty file for a new database; ours never is one.
    if (QFileInfo(path).size() == 0)
        throw databaseError(QStringLiteral("数据文件 %1 是空的(0 字节),不是本系统的数据文件")
                                .arg(QDir::toNativeSeparators(path)));
    std::unique_ptr<Database> db(new Database(path));
    db->connect(false);
    return db;
}

std::unique_ptr<Database> Database::connectServer(const QString& conninfo) {
    // path_ keeps the conninfo so that reopen() can connect again and location() can describe it
    // after close(). onServer_ stays true after close, so engineName() and dialect() still report
    // the server.
    std::unique_ptr<Database> db(new Database(conninfo));
    db->server_ = std::make_unique<pg::Connection>(conninfo);
    db->onServer_ = true;
    return db;
}

QString Database::engineName() const {
    return onServer_ ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLCipher");
}

QString Database::location() const {
    if (server_) return server_->describe();
    if (onServer_) return pg::describeConninfo(path_); // closed just now
    return QDir::toNativeSeparators(path_);
}

QStringList Database::tableNames() {
    QStringList out;
    // The embedded query leaves out the engine's own sqlite-prefixed tables.
    Query q(*this, server_
                       ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                        "table_schema = current_schema() AND table_type = 'BASE TABLE'")
                       : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                        "LIKE 'sqlite%'"));
    while (q.next())
        out << q.text(0);
    return out;
}

QStringList Database::columnNames(const QString& table) {
    QStringList out;
    if (server_) {
        // Server table names are stored in lower case, so the name is lowered for the lookup; the
        // rowid column is left out of the list.
        Query q(*this,
                QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND table_name = :p1 AND column_name <> 'rowid' "
                               "ORDER BY ordinal_position"),
                {table.toLower()});
        // The server folds names to lower case; ours keep the schema's spelling.
        const TableDef* def = findTable(table);
        while (q.next()) {
            const ColumnDef* c = def ? def->column(q.text(0)) : nullptr;
            out << (c ? c->name : q.text(0));
        }
        return out;
    }
    // PRAGMA table_info takes no parameters; callers pass names from our own table list.
    Query q(*this, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        out << q.text(1);
    return out;
}

QStringList Database::indexNames() {
    QStringList out;
    Query q(*this, server_ ? QStringLiteral("SELECT indexname FROM pg_catalog.pg_indexes WHERE schemaname = "
                                            "current_schema()")
                           : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
    while (q.next())
        out << q.text(0);
    return out;
}

// Refuses an existing path, then connects with the create flag, going through the same key and
// format checks as open().
std::unique_ptr<Database> Database::create(const QString& path) {
    if (QFileInfo::exists(path))
        throw databaseError(QStringLiteral("数据文件 %1 已存在").arg(QDir::toNativeSeparators(path)));
    std::unique_ptr<Database> db(new Database(path));
    db->connect(true);
    // Deleted rows leave free pages; a file made so can give them back in place (compaction then
    // moves pages instead of rewriting the file). It must be said before the first table.
    db->execScript(QStringLiteral("PRAGMA auto_vacuum = INCREMENTAL;"));
    return db;
}

// No key, format or val/str functions are set up here, because connect() is not used; only
// extended result codes are switched on.
std::unique_ptr<Database> Database::scratch() {
    // Nothing of it reaches a disk, so it needs no key (keying would cost more than the work).
    std::unique_ptr<Database> db(new Database(QStringLiteral(":memory:")));
    if (sqlite3_open_v2(":memory:", &db->db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        throw databaseError(QStringLiteral("内存数据库无法建立：%1").arg(lastError(db->db_)));
    sqlite3_extended_result_codes(db->db_, 1);
    return db;
}

// The order matters. The file is opened, then keyed, then the cipher is checked, the format set,
// the cache sized, the key proved by reading sqlite_master, and finally val and str are
// registered. Each failure closes the handle and throws with the file's native path.
void Database::connect(bool create) {
    const QString native = QDir::toNativeSeparators(path_);
    // One connection is used by one thread at a time, so SQLite's per-call mutex is pure cost.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    QByteArray p = path_.toUtf8();
    if (sqlite3_open_v2(p.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        QString msg = lastError(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw databaseError(QStringLiteral("数据文件 %1 无法打开：%2").arg(native, msg));
    }
    sqlite3_extended_result_codes(db_, 1);
    // A second program's write waits for the first one's transaction (a posting, or a year-end
    // copying the file under the lock) instead of failing at once.
    sqlite3_busy_timeout(db_, 15000);
    // Closes the handle and throws, so it never returns to its caller.
    auto refuse = [&](const QString& why) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw databaseError(QStringLiteral("数据文件 %1 无法打开：%2").arg(native, why));
    };
    if (sqlite3_exec(db_, keyPragma().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        refuse(lastError(db_));
    // A library without encryption ignores the key silently; never write a plain file.
    QString cipher;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA cipher_version;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            cipher = t ? QString::fromUtf8(t) : QString();
        }
        sqlite3_finalize(st);
    }
    if (cipher.isEmpty()) refuse(QStringLiteral("加密功能不可用 (SQLCipher)"));
    // The format must be set after the key and before the first page is read, or the engine would
    // read the file with its default settings.
    if (sqlite3_exec(db_, dataFileFormat().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        refuse(lastError(db_));
    // A year of lines runs to a few hundred MB; a 64 MB page cache keeps a month's summary and the
    // payroll refresh in memory (the default 2 MB makes them re-read and re-decrypt pages).
    sqlite3_exec(db_, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
    // Reading the schema proves the key: a foreign or plain file fails here, untouched.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
        refuse(QStringLiteral("不是本系统的数据文件或密码不符 (%1)").arg(lastError(db_)));
    // Deterministic: the same argument always gives the same result, which lets the engine reuse
    // results within a statement.
    sqlite3_create_function_v2(db_, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlVal, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db_, "str", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlStr, nullptr,
                               nullptr, nullptr);
}

// Only the map's references are dropped; a Statement still held by a live Query is finalized when
// that Query ends.
void Database::clearCache() {
    cache_.clear();
}

void Database::close() {
    // The cache is cleared first so the cached statements are finalized before the connection
    // closes.
    clearCache();
    server_.reset();
    if (db_) {
        // close_v2 waits for statements that a live Query still holds.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    // Any transaction ended with the connection, so the nesting counter starts again at zero.
    savepointDepth_ = 0;
}

// The server path builds a new Connection from the stored conninfo. The embedded path reruns
// connect(), repeating every key and format check.
void Database::reopen() {
    if (onServer_) {
        close();
        server_ = std::make_unique<pg::Connection>(path_);
        return;
    }
    close();
    connect(false);
}

// Always throws. On the server the text is passed through; on the embedded engine a replaced file
// gives RefusedData, and otherwise the engine's last message comes first.
void Database::fail(const QString& what) const {
    if (server_) throw databaseError(what);
    if (failedOnReplacedFile()) throw RefusedData(msg::dataFileReplaced());
    throw databaseError(lastError(db_) + QStringLiteral("\n") + what);
}

// The cache is keyed by the SQL text, so the same text always returns the same shared Statement
// while the cache holds it. A prepare failure throws through fail() before anything is cached.
std::shared_ptr<Statement> Database::statement(const QString& sql) {
    if (server_) throw databaseError(QStringLiteral("statement(): embedded engine only"));
    if (!db_) throw databaseError(QStringLiteral("数据库连接已关闭"));
    std::string key = sql.toStdString();
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &st, nullptr) != SQLITE_OK)
        fail(QStringLiteral("SQL: %1").arg(sql));
    auto owned = std::make_shared<Statement>(*this, st, sql);
    cache_.emplace(std::move(key), owned);
    return owned;
}

// Returns Query::exec's count of affected rows.
int Database::exec(const QString& sql, const Params& params) {
    Query q(*this, sql, params);
    return q.exec();
}

// The server sends the whole batch through its connection. The embedded engine runs one exec per
// Params, reusing the cached statement each time.
void Database::execEach(const QString& sql, const std::vector<Params>& each) {
    if (server_) {
        server_->execEach(sql, each);
        return;
    }
    for (const Params& p : each)
        exec(sql, p);
}

// sqlite3_exec runs every ';'-separated statement in the text. Its error message is copied before
// it is freed.
void Database::execScript(const QString& sql) {
    if (server_) {
        server_->script(sql);
        return;
    }
    if (!db_) throw databaseError(QStringLiteral("数据库连接已关闭"));
    char* err = nullptr;
    QByteArray s = sql.toUtf8();
    if (sqlite3_exec(db_, s.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        QString msg = QString::fromUtf8(err ? err : "");
        sqlite3_free(err);
        if (failedOnReplacedFile()) throw RefusedData(msg::dataFileReplaced());
        throw databaseError(msg);
    }
}

// Returns the first column of the first row, or an invalid QVariant when there are no rows. The
// Query's destructor then resets the statement.
QVariant Database::scalar(const QString& sql, const Params& params) {
    Query q(*this, sql, params);
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 Database::insert(const QString& sql, const Params& params) {
    // On the server, RETURNING is appended, so sql must be a single INSERT without its own
    // RETURNING clause.
    if (server_) return scalar(sql + QStringLiteral(" RETURNING rowid AS gz_key"), params).toLongLong();
    exec(sql, params);
    return sqlite3_last_insert_rowid(db_);
}

// Compares the page cache with the expected bytes. A negative cache_size counts KiB (-65536 gives
// 67108864 bytes); a positive one counts pages of page_size bytes. When the cache cannot hold the
// data, the condition is rewritten to read rows in storage order.
QString Database::manyRowsWhere(const QString& table, const QString& condition, qint64 bytes) {
    if (server_) return condition; // the server's planner chooses how to read
    const qint64 size = scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    const qint64 cache =
        size < 0 ? -size * 1024 : size * scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    return cache >= bytes ? condition : rowsInStorageOrder(table, condition);
}

QString Database::rowsInStorageOrder(const QString& table, const QString& condition) {
    if (server_) return condition;
    // Example: ("t", "a = 1") gives "rowid IN (SELECT rowid FROM t WHERE a = 1)"; both parts are
    // inserted as plain text.
    return QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %2)").arg(table, condition);
}

const Dialect& Database::dialect() const {
    if (onServer_) return postgresDialect();
    return sqliteDialect();
}

bool Database::inTransaction() const {
    if (server_) return server_->inTransaction();
    // Autocommit is off only between BEGIN and COMMIT or ROLLBACK.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

// Prepares and finalizes the SQL without running it; the error text is only filled in when error
// is non-null.
bool Database::compiles(const QString& sql, QString* error) {
    if (server_) return server_->compiles(sql, error);
    sqlite3_stmt* st = nullptr;
    QByteArray s = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db_, s.constData(), s.size(), &st, nullptr);
    if (rc != SQLITE_OK && error) *error = lastError(db_);
    sqlite3_finalize(st);
    return rc == SQLITE_OK;
}

// ---------------------------------------------------------------------------------------------
Transaction::Transaction(Database& db) : db_(db), depth_(db.savepointDepth_) {
    // depth_ is the nesting level at construction. Level 0 opens the transaction; level N opens
    // savepoint spN. For example, an outer Transaction issues BEGIN and an inner one issues
    // "SAVEPOINT sp1".
    if (depth_ == 0) {
        // The embedded engine takes the write lock at once; the server locks row by row.
        db_.execScript(db_.server_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        // A program that waited for the lock while another put a new data file in this one's place
        // must not write to the old one: whatever it wrote there would be lost.
        if (db_.fileReplaced()) {
            sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
            // The counter has not been raised yet, and a throwing constructor runs no destructor,
            // so the rollback is done here.
            throw RefusedData(msg::dataFileReplaced());
        }
    } else
        db_.execScript(QStringLiteral("SAVEPOINT sp%1").arg(depth_));
    // The counter is raised only after BEGIN or SAVEPOINT succeeded, so a failure leaves it
    // unchanged.
    ++db_.savepointDepth_;
}

// A Transaction not committed rolls back. A nested one rolls back to its savepoint and then
// releases it, leaving the outer transaction running.
Transaction::~Transaction() {
    if (done_) return;
    --db_.savepointDepth_;
    const QByteArray s = depth_ == 0 ? QByteArray("ROLLBACK")
                                     : QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1;").arg(depth_).toUtf8();
    if (db_.server_) {
        try {
            db_.server_->script(QString::fromUtf8(s));
        } catch (const Error&) {
            // A lost connection has rolled back already.
        }
        return;
    }
    // With the connection closed there is nothing left to roll back.
    if (!db_.handle()) return;
    sqlite3_exec(db_.handle(), s.constData(), nullptr, nullptr, nullptr);
}

// Calling it again does nothing. If COMMIT or RELEASE throws, done_ stays false and the counter is
// unchanged, so the destructor still rolls back.
void Transaction::commit() {
    if (done_) return;
    if (depth_ == 0)
        db_.execScript(QStringLiteral("COMMIT"));
    else
        db_.execScript(QStringLiteral("RELEASE sp%1").arg(depth_));
    done_ = true;
    --db_.savepointDepth_;
}

} // namespace gz
