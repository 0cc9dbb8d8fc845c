#pragma once
// Opening the program's data: the embedded encrypted file works/shdb.mdb (created fresh with its
// initial rows when missing), or the PostgreSQL database that works/database.ini names:
//   [database]
//   engine=postgresql
//   conninfo=host=/run/postgresql dbname=gongzi user=clerk

#include <QDate>
#include <QString>
#include <memory>

namespace gz {

class Database;
class ProgramFolder;

struct OpenResult {
    std::unique_ptr<Database> db;
    bool created = false;
};

// Which engine a program folder uses, from works/database.ini (embedded when the file is missing).
// Throws the file error naming the file when it names an unknown engine or no connection string.
struct EngineChoice {
    bool server = false;
    QString conninfo; // libpq connection string, for the server
};
EngineChoice engineChoice(const ProgramFolder& folder);
QString databaseIniFile(const ProgramFolder& folder);

// Opens the folder's database on the engine works/database.ini chooses. An empty server database
// gets the tables and initial rows (as a missing data file does); one that holds only tables of
// something else is refused and left untouched.
// Opens works/shdb.mdb of the folder, creating the folder layout and a fresh file when the data
// file is missing. Upgrades are left to the caller (the start-up runs them at fixed steps).
OpenResult openDataFile(const ProgramFolder& folder, const QDate& today = QDate::currentDate());

// Raises RefusedData (nothing changed) unless the server database holds our tables with their
// columns (those the start-up upgrade adds may be missing).
void requireOwnServerTables(Database& db);

// Connects to the folder's existing database as it stands (no creation, no index upkeep), as a
// second program would: the data file, or the server works/database.ini names.
std::unique_ptr<Database> openExisting(const ProgramFolder& folder);

// Makes a fresh data file at `path` (which must not exist); a partly written file is removed.
std::unique_ptr<Database> createDataFile(const QString& path, const QDate& today,
                                         bool withUpgradeColumns = true);

} // namespace gz
