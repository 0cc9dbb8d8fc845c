#include "core/payroll/Summary.h"

#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"
#include "core/payroll/Period.h"
#include "core/payroll/TotalsRow.h"

#include <algorithm>

namespace gz::payroll {

namespace {

// Posted and not reversed lines of the period; :p1, :p2 the dates. The work-date index carries
// every column the totals read, so totals without other conditions never visit the table itself.
const QString kPeriod = QStringLiteral("etdate >= :p1 AND etdate <= :p2");
const QString kPostedLines = QStringLiteral(" AND pass = 1 AND (cancel IS NULL OR cancel = 0)");

// About what a busy month of lines takes in the page cache.
constexpr qint64 kMonthOfLines = 32LL * 1024 * 1024;

// :p3 workshop number, :p4 employee number, :p5 product name (all trimmed).
Params filterParams(const SummaryFilter& f) {
    return {dateToStored(f.from), dateToStored(f.to), f.branchId.trimmed(), f.employee.trimmed(),
            f.product.trimmed()};
}

QString filterConditions(const SummaryFilter& f) {
    QString s;
    if (!f.branchId.trimmed().isEmpty()) s += QStringLiteral(" AND branchid = :p3");
    if (filtersEmployee(f.employee)) s += QStringLiteral(" AND gh = :p4");
    if (!f.product.trimmed().isEmpty()) s += QStringLiteral(" AND prowork = :p5");
    return s;
}

const QString kTotals = QStringLiteral("totallist");

QStringList totalsColumns() {
    return {QStringLiteral("hjsl"), QStringLiteral("amount"), QStringLiteral("hjovertime"),
            QStringLiteral("hjoverje"), QStringLiteral("branchname")};
}

} // namespace

namespace {

// The select list: every column, or the ones asked for and those the totals read, each checked
// against the line table (only our own column names reach the statement).
QString selectList(const DocumentKind& kind, const QStringList& asked) {
    if (asked.isEmpty()) return QStringLiteral("*");
    QStringList cols = asked;
    QStringList totals = {QStringLiteral("sl"), QStringLiteral("jge")};
    if (kind.summary.totalsOvertime) totals << QStringLiteral("overtime") << QStringLiteral("overje");
    for (const QString& t : totals)
        if (!cols.contains(t)) cols << t;
    const TableDef* table = findTable(kind.lineTable);
    for (const QString& c : cols)
        if (!table || !table->column(c))
            throw databaseError(QStringLiteral("%1 没有字段 %2").arg(kind.lineTable, c));
    return cols.join(QStringLiteral(", "));
}

// The list in its order: by work date, then document, then line. `lines` is the period's
// condition as the reader wants it found.
QString listStatement(const DocumentKind& kind, const SummaryFilter& f, const QStringList& columns,
                      const QString& lines) {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3%4%5 ORDER BY etdate, mainintno, intno")
        .arg(selectList(kind, columns), kind.lineTable, lines, kPostedLines, filterConditions(f));
}

const QStringList kEmptyTotals = {QStringLiteral("intno"), QStringLiteral("billdate"), QStringLiteral("gh")};

// Remembers the period and rewrites the totals row with `sums` (quantity, amount, overtime hours,
// overtime pay). The totals table is shared: another program's refresh may hold its rows; on the
// server the loser runs again.
void storeTotals(Database& db, const DocumentKind& kind, const SummaryFilter& f, Params sums) {
    if (!kind.summary.totalsOvertime) sums[2] = sums[3] = QVariant();
    sums.push_back(totalsCaption(kTotals, f.workshopName));
    retryingTransaction(db, [&] {
        Transaction tx(db);
        rememberPeriod(db, f.from, f.to);
        writeTotalsRow(db, kTotals, totalsColumns(), sums, kEmptyTotals);
        tx.commit();
        return true;
    });
}

// One aggregate: without a filter from the period's index alone; narrowed, the filter's index finds
// the lines and they are read in storage order (their order does not matter to a sum).
QString aggregateStatement(Database& db, const DocumentKind& kind, const SummaryFilter& f) {
    const QString filters = filterConditions(f);
    // The table name comes from the kind; every value is bound.
    return QStringLiteral("SELECT sum(sl), sum(jge), %1, count(*) FROM %2 WHERE %3%4")
        .arg(kind.summary.totalsOvertime ? QStringLiteral("sum(overtime), sum(overje)")
                                         : QStringLiteral("NULL, NULL"),
             kind.lineTable,
             filters.isEmpty() ? kPeriod : db.rowsInStorageOrder(kind.lineTable, kPeriod + filters),
             kPostedLines);
}

std::pair<Params, qint64> aggregate(Database& db, const DocumentKind& kind, const SummaryFilter& f) {
    Query q(db, aggregateStatement(db, kind, f), filterParams(f));
    Params sums;
    q.next();
    for (int c = 0; c < 4; ++c)
        sums.push_back(roundedSum(q.value(c)));
    return {sums, q.integer(4)};
}

// The window's aggregate: the sums and the count of each work date's lines, in date order, from the
// same indexes the list is read by.
QString dailyStatement(const DocumentKind& kind, const SummaryFilter& f) {
    return QStringLiteral(
               "SELECT etdate, sum(sl), sum(jge), %1, count(*) FROM %2 WHERE %3%4%5 GROUP BY etdate "
               "ORDER BY etdate")
        .arg(kind.summary.totalsOvertime ? QStringLiteral("sum(overtime), sum(overje)")
                                         : QStringLiteral("NULL, NULL"),
             kind.lineTable, kPeriod, kPostedLines, filterConditions(f));
}

// One page of the list: found through the period's index in list order, so reading a page skips
// to it without sorting. :p6 the rows of a page, :p7 the rows before it.
QString pageStatement(Database& db, const DocumentKind& kind, const SummaryFilter& f,
                      const QStringList& columns) {
    return listStatement(kind, f, columns, kPeriod) +
           db.dialect().rowsFrom(QStringLiteral(":p7"), QStringLiteral(":p6"));
}

Params pageParams(const SummaryFilter& f, qint64 first, qint64 rows) {
    Params params = filterParams(f);
    params.push_back(QVariant(rows));
    params.push_back(QVariant(first));
    return params;
}

} // namespace

SummaryTotals refreshSummary(Database& db, const DocumentKind& kind, const SummaryFilter& f, Dataset* list,
                             const QStringList& columns) {
    requirePeriod(f.from, f.to);
    qint64 lines = 0;
    if (list) {
        // The totals take the same lines as the list, so they are summed from it.
        openSummaryList(db, kind, f, *list, columns);
        lines = list->rowCount();
        storeTotals(db, kind, f,
                    {columnSum(*list, "sl"), columnSum(*list, "jge"),
                     kind.summary.totalsOvertime ? columnSum(*list, "overtime") : QVariant(),
                     kind.summary.totalsOvertime ? columnSum(*list, "overje") : QVariant()});
    } else {
        auto [sums, count] = aggregate(db, kind, f);
        lines = count;
        storeTotals(db, kind, f, sums);
    }
    SummaryTotals t = readSummaryTotals(db);
    t.lines = lines;
    return t;
}

void openSummaryList(Database& db, const DocumentKind& kind, const SummaryFilter& f, Dataset& list,
                     const QStringList& columns) {
    requirePeriod(f.from, f.to);
    list.open(db, listStatement(kind, f, columns, db.manyRowsWhere(kind.lineTable, kPeriod, kMonthOfLines)),
              filterParams(f));
}

void RunningSum::add(const Query& q, int col) {
    if (col < 0 || q.isNull(col)) return;
    total_ += q.real(col);
    any_ = true;
}

QVariant RunningSum::value() const {
    return any_ ? roundedSum(QVariant(total_)) : QVariant();
}

SummaryStream::SummaryStream(Database& db, const DocumentKind& kind, const SummaryFilter& filter,
                             const QStringList& columns)
    : db_(db), kind_(kind), filter_(filter) {
    requirePeriod(filter.from, filter.to);
    // In index order: the lines go out as they are read, whatever the cache holds.
    query_.emplace(db, listStatement(kind, filter, columns, kPeriod), filterParams(filter));
    const char* summed[] = {"sl", "jge", "overtime", "overje"};
    for (int i = 0; i < 4; ++i)
        sumColumns_[i] = query_->columnIndex(QString::fromLatin1(summed[i]));
}

bool SummaryStream::next() {
    if (!query_ || !query_->next()) return false;
    ++lines_;
    for (int i = 0; i < 4; ++i)
        sums_[i].add(*query_, sumColumns_[i]);
    return true;
}

SummaryTotals SummaryStream::finish() {
    // The reading statement ends before the write transaction begins.
    query_.reset();
    storeTotals(db_, kind_, filter_,
                {sums_[0].value(), sums_[1].value(), sums_[2].value(), sums_[3].value()});
    SummaryTotals t = readSummaryTotals(db_);
    t.lines = lines_;
    return t;
}

struct SummaryPages::Page {
    qint64 number = 0;
    Dataset rows;
};

SummaryPages::SummaryPages(Database& db, const DocumentKind& kind, QStringList columns, int cachedPages)
    : db_(db), kind_(kind), columns_(std::move(columns)), capacity_(std::max(2, cachedPages)) {}

SummaryPages::~SummaryPages() = default;

SummaryTotals SummaryPages::refresh(const SummaryFilter& filter) {
    requirePeriod(filter.from, filter.to);
    std::vector<Day> days;
    RunningSum sums[4];
    qint64 count = 0;
    {
        Query q(db_, dailyStatement(kind_, filter), filterParams(filter));
        while (q.next()) {
            days.push_back({q.text(0), count});
            count += q.integer(5);
            for (int i = 0; i < 4; ++i)
                sums[i].add(q, i + 1);
        }
    }
    storeTotals(db_, kind_, filter, {sums[0].value(), sums[1].value(), sums[2].value(), sums[3].value()});
    SummaryTotals t = readSummaryTotals(db_);
    t.lines = count;
    // The pages shown so far stay until the first page of the new refresh is read.
    std::list<Page> first(1);
    readPage(first.front(), filter, days, 0);
    pages_.swap(first);
    filter_ = filter;
    days_ = std::move(days);
    rows_ = count;
    rowsRead_ = pages_.front().rows.rowCount();
    return t;
}

void SummaryPages::readPage(Page& p, const SummaryFilter& filter, const std::vector<Day>& days,
                            qint64 number) {
    p.number = number;
    const qint64 first = number * kPageRows;
    // The page reads from the first line of the work date it starts on, so the lines it skips are
    // at most that date's, wherever in the period it lies.
    auto day = std::upper_bound(days.begin(), days.end(), first,
                                [](qint64 row, const Day& d) { return row < d.start; });
    Params params = pageParams(filter, first, kPageRows);
    if (day != days.begin()) {
        --day;
        params[0] = day->date;
        params.back() = QVariant(first - day->start);
    }
    p.rows.open(db_, pageStatement(db_, kind_, filter, columns_), params);
}

const Dataset& SummaryPages::firstPage() const {
    for (const Page& p : pages_)
        if (p.number == 0) return p.rows;
    throw databaseError(QStringLiteral("汇总表尚未刷新"));
}

std::pair<const Dataset*, int> SummaryPages::locate(qint64 row) {
    const Page& p = page(row / kPageRows);
    return {&p.rows, int(row % kPageRows)};
}

const SummaryPages::Page& SummaryPages::page(qint64 number) {
    for (auto it = pages_.begin(); it != pages_.end(); ++it)
        if (it->number == number) {
            pages_.splice(pages_.begin(), pages_, it);
            return pages_.front();
        }
    // The least recently shown page makes room; the first page stays.
    if (int(pages_.size()) >= capacity_)
        for (auto it = std::prev(pages_.end());; --it) {
            if (it->number != 0) {
                pages_.erase(it);
                break;
            }
            if (it == pages_.begin()) break;
        }
    Page& p = pages_.emplace_front();
    try {
        readPage(p, filter_, days_, number);
    } catch (...) {
        pages_.pop_front();
        throw;
    }
    rowsRead_ += p.rows.rowCount();
    return p;
}

std::vector<SummaryStatement> summaryStatements(Database& db, const DocumentKind& kind,
                                                const SummaryFilter& f) {
    const QStringList shown = summaryShownColumns(kind);
    return {{aggregateStatement(db, kind, f), filterParams(f)},
            {dailyStatement(kind, f), filterParams(f)},
            {listStatement(kind, f, shown, kPeriod), filterParams(f)},
            {pageStatement(db, kind, f, shown), pageParams(f, 1000, SummaryPages::kPageRows)}};
}

QStringList summaryShownColumns(const DocumentKind& kind) {
    // The work date the lines are ordered by, then the grid's columns.
    QStringList cols{QStringLiteral("etdate")};
    for (const GridColumn& c : kind.summary.columns)
        cols << c.field;
    return cols;
}

SummaryTotals readSummaryTotals(Database& db) {
    SummaryTotals t;
    Query q(db, QStringLiteral("SELECT hjsl, amount, hjovertime, hjoverje, branchname FROM totallist"));
    if (!q.next()) return t;
    t.hasSums = !q.isNull(1) || !q.isNull(0);
    t.quantity = q.real(0);
    t.amount = q.real(1);
    t.overtimeHours = q.real(2);
    t.overtimePay = q.real(3);
    t.workshop = q.text(4);
    return t;
}

std::optional<QString> workshopName(Database& db, const QString& branchId) {
    Query q(db, QStringLiteral("SELECT name FROM branch WHERE id = :p1"), {branchId});
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

} // namespace gz::payroll
