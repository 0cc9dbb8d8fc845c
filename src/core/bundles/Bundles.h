#pragma once
// Bundles (扎): a batch of pieces cut together, with one tear-off coupon per process. A bundle has
// its number (drawn like every internal number), a style (货号), a colour/size text, a quantity of
// pieces and a date; each coupon names a process of the product list at the price of the day of
// issue and carries its code (core/bundles/Codes.h). The window 扎票 and `gzgl bundle` issue
// bundles in batches, list and search them and void them; the "still out" report counts the
// coupons issued against those scanned into documents.

#include "core/Outcome.h"
#include "core/data/Dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace gz {

class Database;

namespace bundles {

// A process of a new bundle: the item of the product list and the price the coupons carry.
struct Process {
    QString id, name;
    double price = 0;
};

// What 新开扎票 asks for.
struct NewBatch {
    QString style;  // 货号
    QString colour; // 颜色尺码
    double quantity = 0;
    int count = 1; // bundles in the batch
    QDate date;
    QString remark;
    std::vector<Process> processes;
};

constexpr int kMaxBatch = 5000;

// The processes of the product list by number, with their processing prices now; refused naming
// the first number that is not one.
Outcome<std::vector<Process>> processesByNumber(Database& db, const QStringList& numbers);

// A process typed into the batch: by number, then by name; refused with "查无此工序号或名称！".
Outcome<Process> findProcess(Database& db, const QString& text);

// Issues the batch in one write: `count` bundles under consecutive new numbers, each with one
// coupon per process. Refused (nothing written) for an empty style, a quantity that is not above
// 0 or beyond the formats, a count outside 1 to 5000, no processes or more than 99, a process twice,
// a price beyond the formats, texts longer than their columns or a date that is not one. Returns
// the bundle numbers.
Outcome<QStringList> issue(Database& db, const NewBatch& batch);

// Voids a bundle: its coupons can no longer be scanned. Refused when there is no such bundle,
// when it is void already and when a coupon of it is on a document.
Outcome<> voidBundle(Database& db, const QString& bundleNo);

// A bundle's coupons in their order: code, process number and name, quantity (the bundle's), price.
void openCoupons(Dataset& out, Database& db, const QString& bundleNo);
// Whether a bundle of that number exists.
bool exists(Database& db, const QString& bundleNo);

// The list of the window: bundles with the number of their coupons and of those scanned, by number.
class BundleList {
public:
    explicit BundleList(Database& db) : db_(&db) {}
    Dataset& rows() { return rows_; }
    const Dataset& rows() const { return rows_; }
    // 扎号 and 日期 come first.
    static QStringList selectorItems();
    void openAll();
    // 扎号: exact; 货号 and 颜色尺码: containing the text; 日期: a date in the short date format
    // ("…是无效日期!" otherwise); an empty text lists every bundle. Another selector runs nothing.
    Outcome<> search(const QString& selector, const QString& value);
    void refresh();
    int rowOf(const QString& bundleNo) const;
    QString number(int row) const;
    // Void, every coupon scanned (drawn blue), or coupons still out.
    enum class RowState { Open, Collected, Void };
    RowState state(int row) const;

private:
    void run(const QString& where, const Params& params);
    Database* db_;
    Dataset rows_;
    QString where_;
    Params params_;
};

// The "still out" report: per bundle not void (dated within the period when one is given), the
// coupons issued, scanned and still out, listing only bundles with coupons out unless `all`.
// Columns intno, style, colour, qty, billdate, coupons, scanned, outstanding; by bundle number.
struct OutFilter {
    QDate from, to; // invalid: open
    bool all = false;
};
void openStillOut(Dataset& out, Database& db, const OutFilter& filter);
// The coupons of a bundle not yet scanned: seq, code, id, name, dj.
void openOutstandingCoupons(Dataset& out, Database& db, const QString& bundleNo);

// Which bundles a ticket print takes: the numbers given (the rows chosen in the window), or the
// numbers from `first` to `last`.
struct TicketFilter {
    QStringList numbers;
    QString first, last;
};
// The coupons of the bundles to print, one row each, with their bundle's fields: bundleno, style,
// colour, qty, billdate, remark, seq, code, id, name, dj, je (qty × dj), coupons (of the bundle).
// Voided bundles are left out. Refused when the filter names nothing, or names more separate
// runs of numbers than one read takes.
Outcome<> openTickets(Dataset& out, Database& db, const TicketFilter& filter);

namespace msg {
inline QString noSuchBundle() {
    return QStringLiteral("查无此扎号！");
}
} // namespace msg

} // namespace bundles
} // namespace gz
