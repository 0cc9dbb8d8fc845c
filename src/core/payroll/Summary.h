#pragma once
// The wage summaries of the three document kinds: the posted, not reversed lines of a period,
// narrowed by workshop number, employee and product, with their totals row in totallist. What
// differs between the kinds (line table, grid, captions, template, the overtime totals) is the
// summary part of each DocumentKind.

#include "core/payroll/Payroll.h"
#include "core/wages/DocumentKind.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::payroll {

struct SummaryFilter {
    QDate from;
    QDate to;
    QString branchId;     // workshop number, compared with the line's branchid; empty: all
    QString employee;     // employee number (the line's gh); empty or "0000": all
    QString product;      // exact process name (prowork); empty: all
    QString workshopName; // the caption kept in the totals row
};

// The totals row of totallist (its columns are named in readSummaryTotals); the overtime sums only
// for a kind whose summary totals overtime. The sums are absent (hasSums false) when no line
// matched.
struct SummaryTotals {
    bool hasSums = false;
    double quantity = 0;      // hjsl: pieces, points or shifts
    double amount = 0;        // amount: the wages
    double overtimeHours = 0; // hjovertime
    double overtimePay = 0;   // hjoverje
    QString workshop;         // branchname: the workshop filter's caption
};

// The summary refresh: remembers the period, rewrites the totals row and, when `list` is given,
// reopens it (read-only, every column of the line table, ordered by work date). An invalid date
// raises the conversion error before anything is written. The writes run in one transaction.
// `columns` narrows the list to those columns of the line table (and the ones the totals read);
// empty: every column (what a print or a design binds, so that a template may read any field).
SummaryTotals refreshSummary(Database& db, const DocumentKind& kind, const SummaryFilter& filter,
                             Dataset* list = nullptr, const QStringList& columns = {});
void openSummaryList(Database& db, const DocumentKind& kind, const SummaryFilter& filter, Dataset& list,
                     const QStringList& columns = {});
// The columns a summary window's grid shows, with the work date it is ordered by: a month holds tens of
// thousands of lines, and reading a third of their columns makes the window open that much sooner.
QStringList summaryShownColumns(const DocumentKind& kind);
SummaryTotals readSummaryTotals(Database& db);

// The name of a workshop (department) by its number; nullopt when there is none.
std::optional<QString> workshopName(Database& db, const QString& branchId);

} // namespace gz::payroll
