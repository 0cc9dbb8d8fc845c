#pragma once
// Document numbers drawn from the per-kind counters in nextno, and the internal numbers of other
// rows (one above the highest present).

#include "core/Outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace gz {

class Database;

// Draws the next document number of a header table ("jjgzlist", "jfgzlist", "jsgzlist"): the
// counter's value, zero-padded to 10 characters; the counter advances past it. A number that a
// document of that table already has is skipped. A counter that does
// not hold a number raises a conversion error.
QString drawDocumentNumber(Database& db, const QString& headerTable);
// Moves the counter back by one (the number of a scrapped new document).
void giveBackDocumentNumber(Database& db, const QString& headerTable);
// Sets every counter to the first number of the date's month (yyMM000001); returns that text. A
// date outside the years 1 to 9999 is refused (a negative year would make the counters count
// down into numbers in use).
Outcome<QString> resetDocumentCounters(Database& db, const QDate& date);
// The counter text of a header table as stored.
QString counterText(Database& db, const QString& headerTable);

// Draws the next internal number of a table for a row the caller inserts in the same, already
// open, write transaction: one above the highest intno, zero-padded to the table's width (6 for
// employee, else 10), served by the intno index. Drawn under lockNumbering(), so two programs
// never draw the same number; called outside a transaction it raises a database error.
QString nextInternalNumber(Database& db, const QString& table);
// `count` consecutive numbers drawn at once, the same way (a copied document's lines).
QStringList nextInternalNumbers(Database& db, const QString& table, int count);
// The number nextInternalNumber would draw now, without drawing it: what an editor proposes and
// `number next` shows. Another program may take it before the row is saved.
QString proposedInternalNumber(Database& db, const QString& table);
// Holds the numbers of `table` for the rest of the caller's write transaction: no other program
// draws one of that table until it ends. Any table whose numbers are read from a maximum draws
// under it.
void lockNumbering(Database& db, const QString& table);

// Zero-pads n to `width` characters, keeping the last `width` digits.
QString padNumber(qint64 n, int width);
// Reads a stored number text as an integer; blanks around it are ignored. Raises the conversion
// error for anything else.
qint64 readInteger(const QString& text);

} // namespace gz
