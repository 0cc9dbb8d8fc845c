#pragma once
// Our thin layer over SQLCipher's C API: one connection per data file, statements prepared once
// and kept, named parameters :p1 … :pN bound (never spliced), RAII transactions, and the SQL
// functions str() and val() that the numbering statements rely on. Nothing of the engine shows
// through this interface: values have our own types and engine spellings come from dialect().

#include "core/data/Dialect.h"
#include "core/data/Errors.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gz {

namespace msg {
// What a program is told that finds its data file replaced by another program (restore, front-end
// copy, repair) since it opened it; nothing it did after that was written.
inline QString dataFileReplaced() {
    return QStringLiteral("数据文件已被恢复或替换,请重新打开。");
}
} // namespace msg

namespace pg {
class Connection;
struct Cursor;
class Result;
} // namespace pg

// Values bound in order to :p1, :p2, … of a statement.
using Params = std::vector<QVariant>;

class Database;

// The kind of value a result cell holds. Numbered as SQLite numbers its storage classes, so that
// asking costs nothing per cell; another engine maps its types onto the same names.
enum class ValueType { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };

// A prepared statement owned by the Database's cache. Use it through Query.
class Statement {
public:
    Statement(Database& db, sqlite3_stmt* stmt, QString sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return sql_; }
    sqlite3_stmt* handle() const { return stmt_; }
    bool busy() const { return busy_; }

private:
    friend class Query;
    Database& db_;
    sqlite3_stmt* stmt_;
    QString sql_;
    bool busy_ = false;
};

// One use of a prepared statement: bind, step, read. Resets the statement when it goes away, so
// the cached statement is ready for the next caller.
class Query {
public:
    Query(Database& db, const QString& sql);
    Query(Database& db, const QString& sql, const Params& params);
    ~Query();
    Query(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query& operator=(Query&&) = delete;

    // Binds :pN (n counts from 1). A parameter the statement does not name is ignored, so one
    // Params vector can serve statements that use only some of them.
    Query& bind(int n, const QVariant& value);
    Query& bind(const char* name, const QVariant& value);
    Query& bindAll(const Params& params);

    // Steps to the next row; false when there is none.
    bool next();
    // Runs a statement without result to its end; returns the number of rows changed.
    int exec();

    int columnCount() const;
    QString columnName(int col) const;
    QString declaredType(int col) const;        // empty for expressions
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    bool isNull(int col) const;
    ValueType valueType(int col) const;
    QVariant value(int col) const;
    QString text(int col) const;
    double real(int col) const;
    qint64 integer(int col) const;
    QByteArray blob(int col) const;
    // The text of a cell as UTF-8 bytes, without a copy; valid until the next step.
    QByteArrayView utf8(int col) const;

private:
    Database* db_;
    // On the server engine: the prepared statement, its bound values and its fetched rows.
    std::unique_ptr<pg::Cursor> pg_;
    int pgColumn(int col) const;
    // Runs the server statement; outside a transaction again when the server takes it back.
    pg::Result runOnServer();
    void describe() const;
    // From the cache, reset on destruction; shared so that closing the connection while a Query is
    // alive never leaves it with a dangling statement.
    std::shared_ptr<Statement> cached_;
    sqlite3_stmt* own_ = nullptr; // private copy when the cached one is in use (re-entrant use)
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // Opens an existing data file; throws gz::Error (Database kind) naming the file when it is
    // missing, not ours, has another key, or encryption is not active.
    static std::unique_ptr<Database> open(const QString& path);
    // Creates a new, empty encrypted file (the file must not exist).
    static std::unique_ptr<Database> create(const QString& path);
    // An empty database in memory, gone when closed (to see what the schema code makes).
    static std::unique_ptr<Database> scratch();
    // Connects to a PostgreSQL database (a libpq connection string); throws the database error
    // naming the server when it cannot.
    static std::unique_ptr<Database> connectServer(const QString& conninfo);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The data file's path; on the server engine the connection string it was opened with.
    const QString& path() const { return path_; }
    const Dialect& dialect() const;
    // Which engine holds the data and where, for the status bar and gzgl info:
    // "SQLCipher" and the file, or "PostgreSQL" and "host=… port=… dbname=… user=…".
    bool isServer() const { return onServer_; }
    QString engineName() const;
    QString location() const;
    QString describe() const { return engineName() + QStringLiteral(" ") + location(); }

    // What the database holds (our tables, their columns, our indexes), from the engine's catalog.
    QStringList tableNames();
    QStringList columnNames(const QString& table);
    QStringList indexNames();

    // Runs one statement with parameters; returns rows changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs one statement once for each set of values, in order (on the server without waiting for
    // each answer before sending the next).
    void execEach(const QString& sql, const std::vector<Params>& each);
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString& sql);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});

    // Runs an INSERT of one row and returns the new row's key (the dialect's rowKey()).
    qint64 insert(const QString& sql, const Params& params = {});
    bool inTransaction() const;
    // Checks whether a statement compiles (used to see whether a table has the columns we expect).
    bool compiles(const QString& sql, QString* error = nullptr);
    // A condition equal to `condition`, which an index of `table` serves, for a query that reads
    // all columns of many rows it matches, in index order. That order visits the table's pages
    // at random, which is fast while the page cache holds them all (`bytes`, about what they
    // take); with a smaller cache the rows are found through the index and read in the order
    // they are stored instead.
    QString manyRowsWhere(const QString& table, const QString& condition, qint64 bytes);
    // A condition equal to `condition`, which an index of `table` serves, whose rows are found
    // through the index and then read in the order they are stored (for sums, where order does
    // not matter).
    QString rowsInStorageOrder(const QString& table, const QString& condition);

    // Closes the connection and opens it again (what the program does around file copies).
    void close();
    void reopen();
    bool isOpen() const { return db_ != nullptr || server_ != nullptr; }
    // The server connection, for the data layer's own copy commands; nullptr on the embedded engine.
    pg::Connection* server() const { return server_.get(); }

    // Raises the typed database error for the connection's last failure.
    [[noreturn]] void fail(const QString& what) const;
    // Whether another program has put a new file in the place of this connection's data file since
    // it was opened (the connection still reads the old one, which nobody will read again).
    bool fileReplaced() const;

    std::shared_ptr<Statement> statement(const QString& sql);
    std::size_t cachedStatements() const { return cache_.size(); }

private:
    friend class Query;
    explicit Database(QString path);
    sqlite3* handle() const { return db_; }
    void connect(bool create);
    void clearCache();
    bool failedOnReplacedFile() const;

    QString path_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<pg::Connection> server_;
    bool onServer_ = false; // stays true while the server connection is closed
    std::unordered_map<std::string, std::shared_ptr<Statement>> cache_;
    friend class Transaction;
    friend class TableGuard; // the console's guard sets the engine's authorizer
    int savepointDepth_ = 0;
};

// A transaction that rolls back unless committed. Nested ones become savepoints.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    int depth_;
    bool done_ = false;
};

// Appends a row to the error log (category, window caption, component, time, message); an empty
// caption is logged as "无标题". Returns false when the row could not be written.
bool writeErrorRow(Database& db, ErrorKind kind, const QString& caption, const QString& component,
                   const QString& message, const QDateTime& when);

namespace detail {
constexpr int kRetryAttempts = 5;
bool isRetryable(const std::exception& e);
// Writes a transaction the server took back to the error log, with the statement that failed and,
// for a deadlock, the statements the other programs were running.
void noteRetried(Database& db, const std::exception& e, int attempt);
[[noreturn]] void reportRetriesExhausted(const std::exception& e, int attempts);
} // namespace detail

// Runs `work` (one whole transaction, started and committed by it) and, on the server engine, runs
// it again when the server took it back because another program's transaction got in its way (a
// deadlock or a serialization failure), a bounded number of times; then reports that clearly.
// Inside an outer transaction the work runs once and the outer one decides.
// Each attempt taken back is written to the error log.
template <class F> auto retryingTransaction(Database& db, F&& work) {
    if (!db.isServer() || db.inTransaction()) return work();
    for (int i = 1;; ++i) {
        try {
            return work();
        } catch (const std::exception& e) {
            if (!detail::isRetryable(e)) throw;
            detail::noteRetried(db, e, i);
            if (i >= detail::kRetryAttempts) detail::reportRetriesExhausted(e, detail::kRetryAttempts);
        }
    }
}

// The numeric value of text the way the numbering statements read it: blanks are skipped, an
// optional sign, digits, an optional fraction and exponent; reading stops at the first other
// character. Returns false when nothing numeric was found at all ("" or "abc").
bool valOf(const QString& text, double* value, bool* integral, qint64* intValue);
// A number as text with the leading blank that positive numbers get (" 903000000").
QString strOf(double value);
QString strOf(qint64 value);

} // namespace gz
