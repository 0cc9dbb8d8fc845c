#include "core/data/Numbering.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Schema.h"

namespace gz {

namespace {

// The first key of the server's transaction locks that guard number draws ("gz").
constexpr int kNumberingLockClass = 0x677A;

void requireHeaderTable(const QString& t) {
    if (!isHeaderTable(t)) throw databaseError(QStringLiteral("没有单据表 %1 的编号计数器").arg(t));
}

QString drawOnce(Database& db, const QString& t);

} // namespace

QString padNumber(qint64 n, int width) {
    QString digits = QString::number(n);
    QString s = QString(width, u'0') + digits;
    return s.right(width);
}

qint64 readInteger(const QString& text) {
    bool ok = false;
    const QString t = text.trimmed();
    qint64 v = t.toLongLong(&ok);
    if (!ok) throw conversionError(QStringLiteral("“%1”不是有效的整数").arg(text));
    return v;
}

QString drawDocumentNumber(Database& db, const QString& t) {
    requireHeaderTable(t);
    return retryingTransaction(db, [&] { return drawOnce(db, t); });
}

namespace {
QString drawOnce(Database& db, const QString& t) {
    // Read and advance in one transaction, so that two programs never draw the same number: the
    // embedded engine takes the file's write lock at the start, the server locks the counter row.
    Transaction tx(db);
    QVariant stored = db.scalar(
        QStringLiteral("SELECT intno FROM nextno WHERE tablename = :p1%1").arg(db.dialect().lockRows()), {t});
    if (!stored.isValid()) throw databaseError(QStringLiteral("nextno 中没有 %1 的计数器").arg(t));
    qint64 n = readInteger(stored.toString());
    // A counter given back or reset into numbers already in use must never hand one out again: a
    // new document under a used number would overwrite a (perhaps posted) document. Used numbers
    // are skipped, in the same transaction as the draw. The table name comes from the fixed list.
    const QString used = QStringLiteral("SELECT count(*) FROM %1 WHERE intno = :p1").arg(t);
    while (db.scalar(used, {padNumber(n, 10)}).toLongLong() > 0)
        n = checkedAdd(n, 1);
    db.exec(QStringLiteral("UPDATE nextno SET intno = :p1 WHERE tablename = :p2"),
            {QString::number(checkedAdd(n, 1)), t});
    tx.commit();
    return padNumber(n, 10);
}
} // namespace

void giveBackDocumentNumber(Database& db, const QString& t) {
    requireHeaderTable(t);
    db.exec(QStringLiteral("UPDATE nextno SET intno = str(val(intno) - 1) WHERE tablename = :p1"), {t});
}

Outcome<QString> resetDocumentCounters(Database& db, const QDate& d) {
    if (!isStorableDate(d)) return refuse(invalidDateMessage());
    const QString text = d.toString(QStringLiteral("yyMM")) + QStringLiteral("000001");
    db.exec(QStringLiteral("UPDATE nextno SET intno = :p1 "), {text});
    return text;
}

QString counterText(Database& db, const QString& t) {
    requireHeaderTable(t);
    return db.scalar(QStringLiteral("SELECT intno FROM nextno WHERE tablename = :p1"), {t}).toString();
}

namespace {

int requireNumbered(const QString& table) {
    const int width = internalNumberWidth(table);
    if (width == 0) throw databaseError(QStringLiteral("表 %1 没有内部编号").arg(table));
    return width;
}

QString aboveHighest(Database& db, const QString& table, int width) {
    // max() over the indexed column is the last row in intno order; the table name comes from
    // the fixed list of numbered tables.
    QVariant top = db.scalar(QStringLiteral("SELECT max(intno) FROM %1").arg(table));
    qint64 n = 0;
    if (top.isValid() && !top.isNull()) n = readInteger(top.toString());
    return padNumber(checkedAdd(n, 1), width);
}

} // namespace

void lockNumbering(Database& db, const QString& table) {
    if (!db.inTransaction())
        throw databaseError(QStringLiteral("表 %1 的编号只能在写入它的事务中取得").arg(table));
    // The embedded engine's write transaction already holds the whole file. On the server a lock
    // of the transaction, one per table (and schema, so that two databases in one cluster do not
    // wait for each other), taken before the highest number is read: a second program drawing for
    // the same table waits until the first has committed its row, then reads past it. It needs no
    // row of its own, so a new numbered table only has to draw through this function.
    if (db.isServer())
        db.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(%1, hashtext(current_schema() || '.' || :p1))")
                      .arg(kNumberingLockClass),
                  {table.toLower()});
}

QString nextInternalNumber(Database& db, const QString& table) {
    const int width = requireNumbered(table);
    lockNumbering(db, table);
    return aboveHighest(db, table, width);
}

QStringList nextInternalNumbers(Database& db, const QString& table, int count) {
    const int width = requireNumbered(table);
    lockNumbering(db, table);
    QStringList out;
    if (count <= 0) return out;
    qint64 n = readInteger(aboveHighest(db, table, width));
    for (int i = 0; i < count; ++i)
        out << padNumber(i == 0 ? n : (n = checkedAdd(n, 1)), width);
    return out;
}

QString proposedInternalNumber(Database& db, const QString& table) {
    return aboveHighest(db, table, requireNumbered(table));
}

} // namespace gz
