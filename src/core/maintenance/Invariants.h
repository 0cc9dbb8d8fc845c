#pragma once
// What must hold between the tables whatever engine holds them: every payroll row carries exactly
// the posted, unreversed lines of its employee and month; every line has its document; no internal
// number stands twice. The engine's own checks say whether the storage is sound; these say whether
// the data is.

#include <QString>
#include <QStringList>

namespace gz {

class Database;
class ProgramFolder;

// Each broken invariant as a line of text naming the table, the row and what differs (empty when
// all hold). Reads only; runs in one read of every table concerned.
QStringList brokenInvariants(Database& db);

// On the server: PostgreSQL's amcheck (bt_index_check) over every index of our tables, when the
// extension is installed or can be installed; each index it finds corrupt as a line of text. An
// empty list as well when amcheck is not available (`available` then says so).
QStringList serverIndexProblems(Database& db, bool* available = nullptr);

// The folder's data opened as it is (no upgrade): on the server amcheck's findings first, then
// the broken invariants. An error that stops the reading is the one problem reported.
QStringList checkDataInvariants(const ProgramFolder& folder);

} // namespace gz
