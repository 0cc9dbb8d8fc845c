#pragma once
// The pieces of SQL that engines spell differently. Statements outside this folder are plain
// standard SQL (with the registered functions str() and val()) and take these pieces from their
// connection (`db.dialect()`), so that another engine is a change of this folder alone.
//
// What stays portable without help: yes/no columns hold 0 and 1 (compare with `= 1`, set with
// `= 0`), texts are compared with `=`, dates are ISO text, coalesce(), count(), sum(), min(),
// max(), EXISTS, and UPDATE assignments that all read the row as it was before the statement.

#include <QString>

namespace gz {

class Dialect {
public:
    virtual ~Dialect() = default;

    // What ORDER BY takes to list the rows of a table in the order they were added.
    virtual QString entryOrder() const = 0;
    // Goes at the end of a query and keeps its first `count` rows (a number or a parameter).
    virtual QString firstRows(const QString& count) const = 0;
    QString firstRows(int n) const { return firstRows(QString::number(n)); }
    // Goes at the end of an ordered query and keeps `count` rows after skipping `offset` of them
    // (numbers or parameters).
    virtual QString rowsFrom(const QString& offset, const QString& count) const = 0;
    // A condition that holds for the first row added to `table` (its only row, in the one-row
    // tables such as company).
    virtual QString firstAddedRow(const QString& table) const = 0;
    // a equals b, where two empty values are equal and an empty value equals nothing else.
    virtual QString same(const QString& a, const QString& b) const = 0;
    // The opposite of same().
    virtual QString differs(const QString& a, const QString& b) const = 0;
    // a matches the pattern b ('%' any text, '_' one character), letter case ignored.
    virtual QString like(const QString& a, const QString& b) const = 0;

    // Goes at the end of a SELECT that reads rows the same transaction will change, so that a
    // second program waits for them instead of reading them stale. Empty where the transaction
    // holds the write lock from its start.
    virtual QString lockRows() const = 0;
    // Goes at the end of an INSERT into a table with a unique index on `columns`: a row that
    // another program added first is left as it is and the INSERT changes no row, so the caller
    // updates that row instead. Empty where no other program can add one meanwhile.
    virtual QString unlessPresent(const QString& columns) const = 0;

    // For the data layer itself: the hidden integer key by which an editable Dataset finds its
    // rows again. Callers identify rows by their own keys (intno, the document number, gh with
    // nf and yf), never by this one.
    virtual QString rowKey() const = 0;
};

// The embedded encrypted data file's engine (SQLCipher).
const Dialect& sqliteDialect();
// The server engine (PostgreSQL).
const Dialect& postgresDialect();

} // namespace gz
