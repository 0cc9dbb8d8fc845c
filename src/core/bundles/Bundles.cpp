/*
 * Validates and writes batches of bundles, voids them, and opens the datasets that the bundle
 * window and reports show. issue checks the whole batch before any transaction, builds every head
 * and coupon row in memory, then writes them with two bulk inserts before one commit. BundleList
 * keeps the last filter and its parameters, so refresh reruns the same query, and each run puts
 * the current row back on the same bundle number. openTickets turns the chosen numbers into runs
 * of consecutive numbers, each run one BETWEEN condition.
 */
#include "core/bundles/Bundles.h"

#include "core/bundles/Codes.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/master/Lookup.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace gz::bundles {

Outcome<std::vector<Process>> processesByNumber(Database& db, const QStringList& numbers) {
    std::vector<Process> out;
    for (const QString& n : numbers) {
        const auto p = findProduct(db, n.trimmed());
        if (!p) return refuse(QStringLiteral("查无此工序号 %1！").arg(n.trimmed()));
        out.push_back({p->id, p->name, p->price});
    }
    return out;
}

Outcome<Process> findProcess(Database& db, const QString& text) {
    const QString t = text.trimmed();
    auto p = findProduct(db, t);
    if (!p) p = findProductByName(db, t);
    // The empty check comes after both lookups, so an empty text is refused whatever they found.
    if (!p || t.isEmpty()) return refuse(QStringLiteral("查无此工序号或名称！"));
    return Process{p->id, p->name, p->price};
}

namespace {

// Checks run in a fixed order and the first refusal is returned; the style is checked for
// emptiness before its length.
Outcome<> checkBatch(const NewBatch& b) {
    if (b.style.trimmed().isEmpty()) return refuse(QStringLiteral("请输入货号！"));
    for (const auto& [column, text, caption] : {std::tuple{"style", b.style.trimmed(), "货号"},
                                                std::tuple{"colour", b.colour.trimmed(), "颜色尺码"},
                                                std::tuple{"remark", b.remark.trimmed(), "备注"}})
        if (auto c = checkTextFits(QStringLiteral("bundle"), QString::fromLatin1(column), text,
                                   QString::fromUtf8(caption));
            !c)
            return c;
    // Written as a negation so that a NaN quantity is refused as well.
    if (!(b.quantity > 0)) return refuse(QStringLiteral("每扎数量必须大于0！"));
    if (auto c = checkLimit(b.quantity, Magnitude::Quantity, QStringLiteral("每扎数量")); !c) return c;
    if (b.count < 1 || b.count > kMaxBatch)
        return refuse(QStringLiteral("扎数必须在1到%1之间！").arg(kMaxBatch));
    if (b.processes.empty()) return refuse(QStringLiteral("请选择工序！"));
    if (int(b.processes.size()) > kMaxCoupons)
        return refuse(QStringLiteral("每扎最多%1道工序！").arg(kMaxCoupons));
    // Duplicates are judged by process id only; two processes with one name and different ids
    // pass.
    QSet<QString> seen;
    for (const Process& p : b.processes) {
        if (seen.contains(p.id)) return refuse(QStringLiteral("工序 %1 重复！").arg(p.id));
        seen.insert(p.id);
        if (auto c = checkLimit(p.price, Magnitude::Price, QStringLiteral("加工价")); !c) return c;
        if (auto c = checkTextFits(QStringLiteral("bundleitem"), QStringLiteral("name"), p.name); !c)
            return c;
        if (auto c = checkTextFits(QStringLiteral("bundleitem"), QStringLiteral("id"), p.id); !c) return c;
    }
    if (!isStorableDate(b.date)) return refuse(invalidDateMessage());
    return done();
}

} // namespace

Outcome<QStringList> issue(Database& db, const NewBatch& b) {
    // Validation runs before retryingTransaction, so a refused batch opens no transaction.
    if (auto c = checkBatch(b); !c) return c.refusal();
    return retryingTransaction(db, [&]() -> Outcome<QStringList> {
        Transaction tx(db);
        // Draws b.count numbers inside the same transaction as the inserts that use them.
        const QStringList numbers = nextInternalNumbers(db, QStringLiteral("bundle"), b.count);
        std::vector<Params> heads, coupons;
        heads.reserve(numbers.size());
        coupons.reserve(numbers.size() * b.processes.size());
        for (const QString& no : numbers) {
            heads.push_back({no, b.style.trimmed(), b.colour.trimmed(), b.quantity, dateToStored(b.date),
                             b.remark.trimmed()});
            // seq restarts at 1 for each bundle; couponCode writes it as two digits, and
            // kMaxCoupons keeps it within that width.
            int seq = 0;
            for (const Process& p : b.processes) {
                ++seq;
                // Each coupon stores the price passed in the batch, so later price changes leave
                // issued coupons as they are.
                coupons.push_back({no, seq, couponCode(no, seq), p.id, p.name, p.price});
            }
        }
        db.execEach(QStringLiteral("INSERT INTO bundle (intno, style, colour, qty, billdate, cancel, remark) "
                                   "VALUES (:p1, :p2, :p3, :p4, :p5, 0, :p6)"),
                    heads);
        db.execEach(QStringLiteral("INSERT INTO bundleitem (bundleno, seq, code, id, name, dj) VALUES (:p1, "
                                   ":p2, :p3, :p4, :p5, :p6)"),
                    coupons);
        tx.commit();
        return numbers;
    });
}

Outcome<> voidBundle(Database& db, const QString& bundleNo) {
    const QString no = bundleNo.trimmed();
    return retryingTransaction(db, [&]() -> Outcome<> {
        Transaction tx(db);
        // The bundle's row is held until the end, so a scan of one of its coupons waits and then
        // finds it void, or this finds the coupon scanned.
        const QVariant cancel = db.scalar(
            QStringLiteral("SELECT cancel FROM bundle WHERE intno = :p1%1").arg(db.dialect().lockRows()),
            {no});
        // No row gives an invalid QVariant, which means there is no such bundle.
        if (!cancel.isValid()) return refuse(msg::noSuchBundle());
        if (cancel.toLongLong() != 0) return refuse(QStringLiteral("该扎已作废！"));
        // A single scanned coupon is enough to refuse the void.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM couponscan WHERE bundleno = :p1"), {no})
                .toLongLong() > 0)
            return refuse(QStringLiteral("该扎已有工票录入单据,不能作废！"));
        // The cancel = 0 guard makes the update change nothing on a row that is already void.
        db.exec(QStringLiteral("UPDATE bundle SET cancel = 1 WHERE intno = :p1 AND cancel = 0"), {no});
        tx.commit();
        return done();
    });
}

void openCoupons(Dataset& out, Database& db, const QString& bundleNo) {
    // The quantity shown for every coupon is the bundle's qty, joined from the head row.
    out.open(db,
             QStringLiteral("SELECT i.code, i.id AS process, i.name, b.qty, i.dj AS price FROM bundleitem i "
                            "JOIN bundle b ON b.intno = i.bundleno WHERE i.bundleno = :p1 ORDER BY i.seq"),
             {bundleNo.trimmed()});
}

bool exists(Database& db, const QString& bundleNo) {
    return db.scalar(QStringLiteral("SELECT 1 FROM bundle WHERE intno = :p1"), {bundleNo.trimmed()})
        .isValid();
}

// ---- the list -----------------------------------------------------------------------------------

QStringList BundleList::selectorItems() {
    return {QStringLiteral("扎号"), QStringLiteral("日期"), QStringLiteral("货号"),
            QStringLiteral("颜色尺码")};
}

void BundleList::run(const QString& where, const Params& params) {
    // Remembers the current bundle number before reopening; it stays empty when the list is closed
    // or past its end.
    const QString current = rows_.isOpen() && !rows_.eof() ? number(rows_.current()) : QString();
    QString sql = QStringLiteral(
        "SELECT b.intno, b.style, b.colour, b.qty, b.billdate, b.cancel, b.remark, "
        "(SELECT count(*) FROM bundleitem i WHERE i.bundleno = b.intno) AS coupons, "
        "(SELECT count(*) FROM couponscan c WHERE c.bundleno = b.intno) AS scanned FROM bundle b");
    // where is SQL text built by search or replayed by refresh, with values only in params.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY b.intno");
    rows_.open(*db_, sql, params);
    where_ = where;
    params_ = params;
    // When the bundle is no longer in the result, setCurrent is not called.
    const int row = current.isEmpty() ? -1 : rowOf(current);
    if (row >= 0) rows_.setCurrent(row);
}

void BundleList::openAll() {
    run(QString(), {});
}

Outcome<> BundleList::search(const QString& selectorText, const QString& valueText) {
    const QString selector = selectorText.trimmed();
    const QString value = valueText.trimmed();
    // An unknown selector stops silently without running a query, leaving the list as it was.
    if (!selectorItems().contains(selector)) return stopSilently();
    if (value.isEmpty()) {
        run(QString(), {});
        return done();
    }
    if (selector == QStringLiteral("日期")) {
        std::optional<QDate> date;
        // A parse that throws and one that yields no valid date both lead to the same refusal.
        try {
            date = appDateFormat().parse(value);
        } catch (const Error&) {
            date.reset();
        }
        if (!date || !date->isValid()) return refuse(value + QStringLiteral("是无效日期!"));
        run(QStringLiteral("b.billdate = :p1"), {dateToStored(*date)});
    } else if (selector == QStringLiteral("扎号")) {
        run(QStringLiteral("b.intno = :p1"), {value});
    } else {
        const QString column =
            selector == QStringLiteral("货号") ? QStringLiteral("b.style") : QStringLiteral("b.colour");
        // Wraps the value in % for a containing match: "红" finds the colour "大红XL".
        run(db_->dialect().like(column, QStringLiteral(":p1")),
            {QStringLiteral("%") + value + QStringLiteral("%")});
    }
    return done();
}

void BundleList::refresh() {
    run(where_, params_);
}

int BundleList::rowOf(const QString& bundleNo) const {
    return rows_.isOpen() ? rows_.locate(QStringLiteral("intno"), bundleNo) : -1;
}

QString BundleList::number(int row) const {
    if (row < 0 || row >= rows_.rowCount()) return QString();
    return rows_.text(row, rows_.columnIndex(QStringLiteral("intno")));
}

BundleList::RowState BundleList::state(int row) const {
    if (row < 0 || row >= rows_.rowCount()) return RowState::Open;
    // Void is tested before the counts, so it takes precedence over Collected.
    if (rows_.real(row, rows_.columnIndex(QStringLiteral("cancel"))) != 0) return RowState::Void;
    const double coupons = rows_.real(row, rows_.columnIndex(QStringLiteral("coupons")));
    const double scanned = rows_.real(row, rows_.columnIndex(QStringLiteral("scanned")));
    // Collected needs at least one coupon: 3 coupons with 3 scanned is Collected, while 0 with 0
    // stays Open.
    return coupons > 0 && scanned >= coupons ? RowState::Collected : RowState::Open;
}

// ---- the still-out report ---------------------------------------------------------------------

void openStillOut(Dataset& out, Database& db, const OutFilter& f) {
    // Each count comes from one pass over its table's (bundle number, place) index.
    QString sql = QStringLiteral(
        "SELECT b.intno, b.style, b.colour, b.qty, b.billdate, i.coupons AS coupons, coalesce(s.scanned, 0) "
        "AS scanned, "
        "i.coupons - coalesce(s.scanned, 0) AS outstanding FROM bundle b "
        "JOIN (SELECT bundleno, count(*) AS coupons FROM bundleitem GROUP BY bundleno) i ON i.bundleno = "
        "b.intno "
        "LEFT JOIN (SELECT bundleno, count(*) AS scanned FROM couponscan GROUP BY bundleno) s "
        "ON s.bundleno = b.intno WHERE b.cancel = 0");
    // Params are numbered as they are added, so with only `to` given it binds as :p1.
    Params params;
    if (f.from.isValid()) {
        params.push_back(dateToStored(f.from));
        sql += QStringLiteral(" AND b.billdate >= :p%1").arg(params.size());
    }
    if (f.to.isValid()) {
        params.push_back(dateToStored(f.to));
        sql += QStringLiteral(" AND b.billdate <= :p%1").arg(params.size());
    }
    // Compares with the coalesced count, so a bundle that was never scanned stays listed when it
    // has coupons.
    if (!f.all) sql += QStringLiteral(" AND coalesce(s.scanned, 0) < i.coupons");
    sql += QStringLiteral(" ORDER BY b.intno");
    // The inner join with the coupon counts leaves bundles without coupon rows out of the report.
    out.open(db, sql, params);
}

void openOutstandingCoupons(Dataset& out, Database& db, const QString& bundleNo) {
    // A coupon counts as outstanding when no couponscan row has its bundle and seq.
    out.open(
        db,
        QStringLiteral("SELECT i.seq, i.code, i.id, i.name, i.dj FROM bundleitem i WHERE i.bundleno = :p1 "
                       "AND NOT EXISTS (SELECT 1 FROM couponscan c WHERE c.bundleno = i.bundleno AND "
                       "c.seq = i.seq) ORDER BY i.seq"),
        {bundleNo.trimmed()});
}

// ---- tickets ------------------------------------------------------------------------------------

Outcome<> openTickets(Dataset& out, Database& db, const TicketFilter& f) {
    // The numbers chosen, as runs of consecutive numbers: a batch is one run, however long.
    constexpr int kMaxRuns = 400;
    QStringList ranges;
    Params params;
    // ranges and params grow together: each range adds two params and names them by position, so
    // the first range uses :p1 and :p2.
    auto addRange = [&](const QString& a, const QString& b) {
        params.push_back(a);
        params.push_back(b);
        ranges << QStringLiteral("b.intno BETWEEN :p%1 AND :p%2").arg(params.size() - 1).arg(params.size());
    };
    if (!f.first.trimmed().isEmpty() || !f.last.trimmed().isEmpty()) {
        // An empty first or last becomes a string of kBundleNumberWidth zeros or nines, so giving
        // only one end leaves the other open.
        const QString first =
            f.first.trimmed().isEmpty() ? QString(kBundleNumberWidth, u'0') : f.first.trimmed();
        const QString last =
            f.last.trimmed().isEmpty() ? QString(kBundleNumberWidth, u'9') : f.last.trimmed();
        addRange(first, last);
    }
    std::vector<qint64> numbers;
    for (const QString& n : f.numbers) {
        bool ok = false;
        const qint64 v = n.trimmed().toLongLong(&ok);
        // Texts that are not whole numbers are dropped without a refusal.
        if (ok) numbers.push_back(v);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Groups consecutive values into runs: 5, 6, 7, 9 become the ranges 5–7 and 9–9.
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        // Both ends are zero-padded to the bundle number width, so the text comparison in BETWEEN
        // orders them as the numbers do, given stored numbers of that width.
        addRange(padNumber(numbers[i], kBundleNumberWidth), padNumber(numbers[j], kBundleNumberWidth));
        i = j + 1;
    }
    // Refused only when neither a first/last range nor any numeric text was given.
    if (ranges.isEmpty()) return refuse(QStringLiteral("请选择要打印的扎！"));
    // The cap counts runs, not bundles: up to 400 separate runs, however long each one is.
    if (ranges.size() > kMaxRuns) return refuse(QStringLiteral("选择的扎太分散,请分批打印！"));
    // Void bundles are filtered out here; the coupons column counts every coupon of the bundle.
    out.open(db,
             QStringLiteral(
                 "SELECT i.bundleno, b.style, b.colour, b.qty, b.billdate, b.remark, i.seq, i.code, i.id, "
                 "i.name, i.dj, b.qty * i.dj AS je, (SELECT count(*) FROM bundleitem n WHERE "
                 "n.bundleno = b.intno) AS coupons FROM bundleitem i JOIN bundle b ON b.intno = "
                 "i.bundleno WHERE b.cancel = 0 AND (%1) ORDER BY i.bundleno, i.seq")
                 .arg(ranges.join(QStringLiteral(" OR "))),
             params);
    return done();
}

} // namespace gz::bundles
