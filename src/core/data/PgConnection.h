#pragma once
// Our thin layer over libpq, the server engine's C API: one connection, statements prepared once
// per connection and kept, named parameters (:p1, :docNo) turned into $n and bound as values
// (never spliced), results read by column with the values converted to what the embedded engine
// gives (whole numbers as qint64, reals as double, texts, binary data).

#include "core/data/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace gz::pg {

// A failure the server asks us to retry: a serialization failure or a deadlock. The whole
// transaction was rolled back; running it again from the start is safe.
class RetryableError : public Error {
public:
    RetryableError(const QString& message, QByteArray sqlState)
        : Error(ErrorKind::Database, message), sqlState_(std::move(sqlState)) {}
    const QByteArray& sqlState() const { return sqlState_; }

private:
    QByteArray sqlState_;
};

// A statement with :name parameters rewritten for the server: every distinct name becomes one $n,
// in order of first appearance. Quoted texts, quoted names, comments and :: casts are left alone.
struct TranslatedSql {
    QByteArray sql;
    QStringList names; // names[n-1] is $n, without the colon
};
TranslatedSql translateParameters(const QString& sql);

// The server's type ids we read (pg_type.oid); anything else is read as text.
enum TypeOid : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kVarchar = 1043,
    kNumeric = 1700,
};

// What a column of a server type holds, the one place that sorts the type ids.
enum class Holds { Integer, Real, Numeric, Bytes, Text };
Holds holds(unsigned typeOid);

// One result, owned.
class Result {
public:
    Result() = default;
    explicit Result(pg_result* r) : r_(r) {}
    ~Result();
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result& operator=(Result&& o) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool valid() const { return r_ != nullptr; }
    int rows() const;
    int columns() const;
    QString columnName(int col) const;
    unsigned type(int col) const;
    unsigned table(int col) const;  // oid of the table a plain column comes from, 0 otherwise
    int tableColumn(int col) const; // its attribute number, 0 otherwise
    int affected() const;           // rows changed by an INSERT/UPDATE/DELETE
    bool isNull(int row, int col) const;
    QString text(int row, int col) const;
    // The raw bytes of a value without a copy (text format); valid while the result lives.
    const char* raw(int row, int col) const;
    int length(int row, int col) const;
    double real(int row, int col) const;
    qint64 integer(int row, int col) const;
    QByteArray blob(int row, int col) const;
    QVariant value(int row, int col) const;
    pg_result* handle() const { return r_; }

private:
    pg_result* r_ = nullptr;
};

// Values bound to $1 … $n, converted once: texts as UTF-8, numbers as their shortest exact
// spelling, yes/no as 1/0, dates as ISO text, binary data in binary form.
class Parameters {
public:
    void resize(int n);
    void set(int n, const QVariant& value); // n counts from 1
    void clear();
    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const { return pointers_.data(); }
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }
    const unsigned* types() const { return types_.data(); }

private:
    std::vector<QByteArray> values_;
    std::vector<char> isNull_;
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<unsigned> types_;
};

// A statement prepared on a connection, with what its result will look like. Result columns named
// "rowid" (the hidden entry-order key every table carries last on this engine) are left out of
// what callers see unless one stands first, as in "SELECT rowid, * …", so that "SELECT *" gives
// the same columns on both engines.
struct Prepared {
    QByteArray name;
    QStringList params;
    QString sql;
    Result description;
    std::vector<int> visible; // result column of each column callers see
    // Filled by the data layer on first use: each visible column's name as our schema spells it
    // (the server folds names to lower case) and its declared type.
    mutable bool described = false;
    mutable QStringList names;
    mutable QStringList declared;
};

class Connection {
public:
    // Connects with a libpq connection string; throws a database error naming the server when the
    // connection fails (without the password, should the string hold one).
    explicit Connection(const QString& conninfo);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& conninfo() const { return conninfo_; }
    // "host=/run/postgresql dbname=gongzi user=clerk" without any password, for messages and the
    // status bar.
    QString describe() const;
    pg_conn* handle() const { return conn_; }

    // A statement prepared once on this connection; the same text gives the same statement.
    const Prepared& prepare(const QString& sql);
    Result run(const Prepared& st, const Parameters& params);
    // One statement with parameters, prepared and kept.
    Result exec(const QString& sql, const std::vector<QVariant>& params = {});
    // One statement once for each set of values, in order, sent together (libpq's pipeline) so
    // that the round trips do not add up; the first failure is raised after all have answered.
    void execEach(const QString& sql, const std::vector<std::vector<QVariant>>& each);
    // Statements without parameters, not kept (schema scripts, transaction control).
    Result script(const QString& sql);
    // Whether a statement would run: prepared on a savepoint-protected side and discarded.
    bool compiles(const QString& sql, QString* error = nullptr);

    bool inTransaction() const;
    // The table and column a result column comes from (by the server's ids); empty when unknown.
    QString tableName(unsigned oid);
    QString columnName(unsigned oid, int attnum);
    // Forgets the prepared statements (after the server lost them, or before closing).
    void forgetStatements();

    // Raises the typed error for a failed result (a RetryableError for serialization failures and
    // deadlocks); does nothing for a good one.
    void check(pg_result* r, const QString& what) const;

private:
    Parameters bind(const Prepared& st, const std::vector<QVariant>& values) const;

    QString conninfo_;
    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Prepared>> prepared_;
    struct TableInfo {
        QString name;
        std::vector<QString> columns; // by attribute number
    };
    const TableInfo& tableInfo(unsigned oid);
    std::unordered_map<unsigned, TableInfo> tables_;
    int counter_ = 0;
};

// The parts of a connection string that locate the server ("host=… port=… dbname=… user=…"),
// without any password.
QString describeConninfo(const QString& conninfo);

// Whether the server's SQLSTATE asks for the transaction to be run again.
bool isRetryable(const QByteArray& sqlState);

// The error reported when the server kept taking a transaction back.
Error retriesExhausted(const QString& message, int attempts);

// Runs work (a whole transaction) again when the server reports a serialization failure or a
// deadlock, up to `attempts` times, then reports it as a database error that says so.
template <class F> auto retrying(F&& work, int attempts = 5) {
    for (int i = 1;; ++i) {
        try {
            return work();
        } catch (const RetryableError& e) {
            if (i >= attempts) throw retriesExhausted(e.message(), attempts);
        }
    }
}

} // namespace gz::pg
