#pragma once
// The tables and columns of the data file, as data: the fresh-file creator, the schema check,
// the Dataset's column types and the grids' default titles all read them from here.

#include "core/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace gz {

class Database;

enum class ColType { Text, Double, Bool, DateTime, Memo, Binary, AutoNumber, Integer };

struct ColumnDef {
    QString name;
    ColType type;
    int width = 0;        // characters, for Text
    QString label;        // display label (grid title) or caption; empty when none
    bool upgrade = false; // added by the start-up upgrade on older files
};

struct TableDef {
    QString name;
    bool upgrade = false; // added by the start-up to files of older versions
    std::vector<ColumnDef> columns;
    const ColumnDef* column(const QString& name) const;
    QStringList columnNames(bool withUpgradeColumns = true) const;
};

const std::vector<TableDef>& schemaTables();
const TableDef* findTable(const QString& name); // case-insensitive; nullptr when not ours
// Display labels of a result's columns (the report designer's field list): each column takes the
// label of the table that shares the most columns with the result and has that column (tables
// without any label are passed over); empty when that table does not label it.
QStringList columnLabels(const QStringList& columns);

// Refuses text longer than its column ("附加说明超过100个字符！"); the caption names the box, and
// defaults to the column's label (or name). Columns that are not text take anything.
Outcome<> checkTextFits(const QString& table, const QString& column, const QString& text,
                        const QString& caption = QString());
// The column's display label, or its name when it has none.
QString columnCaption(const QString& table, const QString& column);

// The three document kinds' header and line tables, and the tables that draw internal numbers.
bool isHeaderTable(const QString& name);
bool isLineTable(const QString& name);
// Tables whose new rows take "one above the highest intno", with the width of their intno.
int internalNumberWidth(const QString& table); // 0 when the table draws no internal numbers

// Creates every table and index in an empty database. Without the upgrade columns it makes a
// file as older versions of the program left it (used to prove the start-up upgrade).
void createSchema(Database& db, bool withUpgradeColumns = true);
// The tables (and the server's functions) without the indexes, for a copy that fills them first.
void createTables(Database& db, bool withUpgradeColumns = true);
// Creates the tables that later versions added (TableDef::upgrade) where the database lacks them,
// so that an older file opens with them; runs before the indexes are checked. Returns how many it
// made. `only` limits it to those tables.
int addMissingTables(Database& db, const QStringList& only = {});
// The functions str() and val() on the server engine (the embedded engine registers its own at
// every open); does nothing on the embedded engine.
void createServerFunctions(Database& db);
// Builds the indexes the searches need where a file lacks them (files of older versions) and
// drops our own that are no longer wanted; returns how many it changed.
int ensureIndexes(Database& db);
// The statement by which ensureIndexes makes its index over `columns` of `table` (the index's name
// says what it covers), for telling our indexes from others.
QString indexStatement(const QString& table, const QStringList& columns, bool unique);
// The rows a new data file starts with; counters at the first number of today's month.
void insertInitialRows(Database& db, const QDate& today);

struct SchemaReport {
    QStringList missingTables;
    QStringList missingColumns; // "table.column"
    bool ok() const { return missingTables.isEmpty() && missingColumns.isEmpty(); }
};
SchemaReport checkSchema(Database& db);

} // namespace gz
