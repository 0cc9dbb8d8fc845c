/*
 * Writes and reads the operation log kept in the oplog table. write and writeAs insert one row
 * stamped with the local time and this machine's host name, and do nothing while setWriting(false)
 * is in force; write takes the operator from setOperator, and that operator and the on/off switch
 * are shared by the whole process. page returns one filtered page newest first, with olderThan as
 * the cursor: passing the smallest id of one page gives the next. conditions turns a Filter into
 * the WHERE clause and fills the numbered parameters that page binds.
 */
#include "core/audit/OperationLog.h"

#include "core/data/Database.h"

#include <QSysInfo>

namespace gz::oplog {

namespace {

// The operator that write() records, stored trimmed by setOperator.
struct Who {
    QString number;
    QString name;
};
Who& who() {
    static Who w;
    return w;
}
// Logging is on until setWriting(false) turns it off.
bool& writing() {
    static bool on = true;
    return on;
}

// Column order fixes the indexes page reads: id at 0 through newvalue at 8.
const char* const kColumns = "id, optime, opno, opname, machine, kind, what, oldvalue, newvalue";

// The WHERE clause of a filter (always starts with a condition, so "AND" can follow) and its values.
QString conditions(Database& db, const Filter& f, qint64 olderThan, Params& p) {
    QStringList where;
    // Appends a value and returns its placeholder numbered by the new count, so with olderThan and
    // from set the clause is "id < :p1 AND optime >= :p2".
    auto param = [&](const QVariant& v) {
        p.push_back(v);
        return QStringLiteral(":p%1").arg(p.size());
    };
    // An olderThan of 0 or less starts at the newest entry.
    if (olderThan > 0) where << QStringLiteral("id < %1").arg(param(olderThan));
    if (f.from.isValid())
        where << QStringLiteral("optime >= %1").arg(param(f.from.toString(QStringLiteral("yyyy-MM-dd"))));
    // The upper bound is the day after `to`, compared with <, so entries at any time on `to`
    // itself are included; comparing optime as text works because writeAs stores it as yyyy-MM-dd
    // HH:mm:ss.
    if (f.to.isValid())
        where << QStringLiteral("optime < %1")
                     .arg(param(f.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))));
    if (!f.operatorNo.trimmed().isEmpty())
        where << QStringLiteral("opno = %1").arg(param(f.operatorNo.trimmed()));
    if (!f.kind.trimmed().isEmpty()) where << QStringLiteral("kind = %1").arg(param(f.kind.trimmed()));
    if (!f.search.isEmpty()) {
        QString pattern = f.search;
        // The typed text is looked for as it stands: the pattern's own characters lose their meaning.
        pattern.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        // One parameter serves all six columns that are searched.
        const QString s = param(u'%' + pattern + u'%');
        QStringList any;
        for (const char* col : {"opno", "opname", "machine", "what", "oldvalue", "newvalue"})
            any << db.dialect().like(QString::fromLatin1(col), s + QStringLiteral(" ESCAPE '\\'"));
        where << u'(' + any.join(QStringLiteral(" OR ")) + u')';
    }
    // With no filter, "1 = 1" keeps the clause valid before page adds ORDER BY.
    return where.isEmpty() ? QStringLiteral("1 = 1") : where.join(QStringLiteral(" AND "));
}

} // namespace

QStringList kinds() {
    return {kind::posting(), kind::reversal(), kind::discard(), kind::copy(), kind::payrollEdit(),
            kind::paidMark(), kind::paidUnmark(), kind::payrollClear(), kind::priceChange(),
            kind::employeeNew(), kind::employeeDelete(), kind::restore(), kind::yearEnd(), kind::initialise(),
            kind::compaction(), kind::login(), kind::failedLogin(),
            // Bank accounts and the bank file.
            kind::bankAccount(), kind::bankFile(),
            // Locked payroll months and the legal floor.
            kind::monthLock(), kind::monthUnlock(), kind::floorTopUp()};
}

void setWriting(bool on) {
    writing() = on;
}

// Both parts are trimmed, so padded values from the operator table are stored without spaces.
void setOperator(const QString& number, const QString& name) {
    who() = {number.trimmed(), name.trimmed()};
}

QString operatorNumber() {
    return who().number;
}

// Read once per process and cut to 64 characters.
QString machineName() {
    static const QString name = QSysInfo::machineHostName().left(64);
    return name;
}

void write(Database& db, const QString& kind, const QString& what, const QString& before,
           const QString& after) {
    writeAs(db, who().number, who().name, kind, what, before, after);
}

void writeAs(Database& db, const QString& number, const QString& name, const QString& kind,
             const QString& what, const QString& before, const QString& after) {
    // With writing off, nothing is inserted and no error is raised.
    if (!writing()) return;
    db.exec(
        QStringLiteral("INSERT INTO oplog (optime, opno, opname, machine, kind, what, oldvalue, newvalue) "
                       "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8)"),
        {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), number.left(3),
         name.left(10), machineName(), kind.left(20), what, before, after});
}

// Returns at most count entries in descending id order; for the next page pass the id of the last
// entry returned as olderThan.
std::vector<Entry> page(Database& db, const Filter& filter, qint64 olderThan, int count) {
    Params p;
    const QString where = conditions(db, filter, olderThan, p);
    Query q(db,
            QStringLiteral("SELECT %1 FROM oplog WHERE %2 ORDER BY id DESC %3")
                .arg(QString::fromLatin1(kColumns), where, db.dialect().firstRows(count)),
            p);
    std::vector<Entry> out;
    out.reserve(count);
    while (q.next())
        out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6),
                       q.text(7), q.text(8)});
    return out;
}

QStringList operatorChoices(Database& db) {
    QStringList out;
    Query q(db, QStringLiteral("SELECT bh, xm FROM opcrl ORDER BY bh"));
    // Each choice is "number name"; the outer trim drops the space when the name is empty.
    while (q.next())
        out << (q.text(0).trimmed() + u' ' + q.text(1).trimmed()).trimmed();
    return out;
}

// Deletes every row, whether or not writing is switched on.
void clear(Database& db) {
    db.exec(QStringLiteral("DELETE FROM oplog"));
}

} // namespace gz::oplog
