#pragma once
// Data files for the maintenance tests: a program folder with a few megabytes of wage data,
// files read as bytes, whole-file dumps to compare, and damage done on purpose.

#include "common/TempHome.h"
#include "core/data/Database.h"
#include "core/data/Schema.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace gz::test {

inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    f.write(data);
}

// Every row of every table, in entry order, as text: two files with equal dumps hold the same data.
inline QStringList dumpAll(Database& db) {
    QStringList out;
    for (const TableDef& t : schemaTables()) {
        Query q(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t.name));
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < q.columnCount(); ++c)
                cells << (q.isNull(c) ? QStringLiteral("<null>") : q.value(c).toString());
            out << t.name + u'|' + cells.join(u'|');
        }
    }
    return out;
}

inline QStringList dumpFile(const QString& path) {
    auto db = Database::open(path);
    return dumpAll(*db);
}

// Documents and lines enough for a data file of a few megabytes (progress is reported in steps of
// one megabyte, so a copy of it passes several).
inline void addWageData(Database& db, int lines, const QString& tag = QStringLiteral("a")) {
    Transaction tx(db);
    // Numbers go on from those already there: document and line numbers are unique.
    const int docs = db.scalar(QStringLiteral("SELECT count(*) FROM jjgzlist")).toInt();
    const int done = db.scalar(QStringLiteral("SELECT count(*) FROM jjgzdetail")).toInt();
    for (int d = docs; d < docs + lines / 100; ++d)
        db.exec(QStringLiteral(
                    "INSERT INTO jjgzlist (intno, billdate, branchname, pass) VALUES (:p1, :p2, :p3, 1)"),
                {QStringLiteral("25030%1").arg(d, 5, 10, QLatin1Char('0')), QStringLiteral("2025-03-01"),
                 QStringLiteral("一车间") + tag});
    for (int i = done; i < done + lines; ++i)
        db.exec(
            QStringLiteral("INSERT INTO jjgzdetail (intno, mainintno, gh, xm, product, sl, dj, je, etdate, "
                           "remark) VALUES (:p1, :p2, :p3, :p4, :p5, :p6, 1.5, :p7, '2025-03-02', :p8)"),
            {QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')),
             QStringLiteral("25030%1").arg(i / 100, 5, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(i % 300, 4, 10, QLatin1Char('0')),
             QStringLiteral("员工%1").arg(i % 300), QStringLiteral("纽扣加工%1").arg(i % 50), i % 17,
             1.5 * (i % 17), tag});
    tx.commit();
}

// Spoils one page in the middle of a closed data file: every byte of a page is checked with its
// key, so the engine can no longer read that page.
inline void damageMiddlePage(const QString& path, double where = 0.5) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) qFatal("cannot open %s", qPrintable(path));
    const qint64 pages = f.size() / 4096;
    const qint64 page = qMax<qint64>(2, qint64(pages * where));
    f.seek(page * 4096 + 100);
    f.write(QByteArray(64, '\x5a'));
}

// A program folder whose data file holds `lines` document lines and is closed again.
struct WageHome {
    TempHome home;
    explicit WageHome(int lines = 20000) {
        addWageData(home.db(), lines);
        home.closeDb();
    }
    const ProgramFolder& folder() const { return home.folder(); }
    QString dataFile() const { return home.folder().dataFile(); }
    QStringList worksFiles() const {
        return QDir(home.folder().worksDir()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

} // namespace gz::test
