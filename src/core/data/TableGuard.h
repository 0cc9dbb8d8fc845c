#pragma once
// Keeps tables from being changed by statements the program did not write (the administrator's
// SQL console): while a guard lives, nothing the connection runs may insert into, update, delete
// from, drop, alter, truncate or put a trigger, rule or index on them.

#include <QString>
#include <QStringList>
#include <memory>

namespace gz {

class Database;
class Transaction;

class TableGuard {
public:
    // On the embedded engine the engine itself refuses such a statement when it is prepared (an
    // authorizer); on the server, which has no such hook, the guard opens a transaction and takes
    // a fingerprint of each table (its identity and storage in the catalog, its triggers and
    // rules, and the rows this transaction inserted, updated or deleted).
    TableGuard(Database& db, const QStringList& tables);
    ~TableGuard();
    TableGuard(const TableGuard&) = delete;
    TableGuard& operator=(const TableGuard&) = delete;

    // Whether the embedded engine refused a statement because of the guard.
    bool refused() const { return refused_; }
    // Ends the guard: true when the tables are untouched (the server's transaction is committed);
    // false when a statement changed one (the server's transaction is taken back).
    bool finish();

private:
    QStringList fingerprints();
    Database& db_;
    QStringList tables_;
    QStringList before_;
    std::unique_ptr<Transaction> tx_;
    bool refused_ = false;
    bool finished_ = false;
    friend int guardAuthorizer(void*, int, const char*, const char*, const char*, const char*);
};

} // namespace gz
