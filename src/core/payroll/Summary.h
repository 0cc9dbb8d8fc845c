#pragma once
// The wage summaries of the three document kinds: the posted, not reversed lines of a period,
// narrowed by workshop number, employee and product, with their totals row in totallist. What
// differs between the kinds (line table, grid, captions, template, the overtime totals) is the
// summary part of each DocumentKind.

#include "core/payroll/Payroll.h"
#include "core/wages/DocumentKind.h"

#include "core/data/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace gz {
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
    qint64 lines = 0;         // how many lines the summary lists (not kept in totallist)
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

// A sum as SQL's sum() takes it: empty until a value is added.
class RunningSum {
public:
    void add(const Query& q, int col);
    QVariant value() const; // rounded as the totals row keeps sums
private:
    double total_ = 0;
    bool any_ = false;
};

// The summary's lines in list order, read one at a time whatever the period (nothing of them is
// kept): `columns` of the line table (every one when empty). The totals row is then written from
// the lines that were read, so a listing and its totals always agree.
class SummaryStream {
public:
    SummaryStream(Database& db, const DocumentKind& kind, const SummaryFilter& filter,
                  const QStringList& columns = {});
    // Steps to the next line; false after the last.
    bool next();
    // The current line (its columns in the order asked for, then the summed ones not asked for).
    const Query& line() const { return *query_; }
    // After the last line: remembers the period and rewrites the totals row, in one transaction.
    SummaryTotals finish();

private:
    Database& db_;
    const DocumentKind& kind_;
    SummaryFilter filter_;
    std::optional<Query> query_;
    int sumColumns_[4] = {-1, -1, -1, -1}; // sl, jge, overtime, overje
    RunningSum sums_[4];
    qint64 lines_ = 0;
};

// A summary read a page at a time, for a grid over any period: the line count and the totals come
// from one SQL aggregate by work date (whose counts let a page start reading at its own date), a page of
// lines is read when it is first shown and kept in a small cache (the least recently shown page makes room),
// so memory stays bounded however many lines the period holds.
class SummaryPages {
public:
    static constexpr int kPageRows = 200;
    SummaryPages(Database& db, const DocumentKind& kind, QStringList columns, int cachedPages = 24);
    ~SummaryPages();
    SummaryPages(const SummaryPages&) = delete;
    SummaryPages& operator=(const SummaryPages&) = delete;

    // The summary refresh: remembers the period and rewrites the totals row (one transaction),
    // counts the lines, forgets the pages of the previous refresh and reads the first one.
    SummaryTotals refresh(const SummaryFilter& filter);
    qint64 rowCount() const { return rows_; }
    // The page holding `row` (read when not cached) and the row's index in it; valid until the next
    // call. The first page is always kept: it gives the grid its columns.
    std::pair<const Dataset*, int> locate(qint64 row);
    const Dataset& firstPage() const;
    // Lines read from the database since the refresh (what a test of the paging checks).
    qint64 rowsRead() const { return rowsRead_; }
    int pagesCached() const { return int(pages_.size()); }

private:
    struct Page;
    // A work date of the period and how many of the listed lines come before its first one.
    struct Day {
        QString date;
        qint64 start = 0;
    };
    const Page& page(qint64 number);
    void readPage(Page& p, const SummaryFilter& filter, const std::vector<Day>& days, qint64 number);

    Database& db_;
    const DocumentKind& kind_;
    QStringList columns_;
    int capacity_;
    SummaryFilter filter_;
    std::vector<Day> days_;
    qint64 rows_ = 0;
    qint64 rowsRead_ = 0;
    std::list<Page> pages_; // most recently used first
};

// The statements behind a summary with `filter`: the totals' aggregate, the window's aggregate by
// work date, the streamed list, a page of the window's list; with their parameters (to check how the engine
// finds the lines).
struct SummaryStatement {
    QString sql;
    Params params;
};
std::vector<SummaryStatement> summaryStatements(Database& db, const DocumentKind& kind,
                                                const SummaryFilter& filter);

// The name of a workshop (department) by its number; nullopt when there is none.
std::optional<QString> workshopName(Database& db, const QString& branchId);

} // namespace gz::payroll
