#include "core/data/OwnSchema.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Schema.h"
#include "core/data/Upgrade.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace gz {

namespace {

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// SQL with its blanks normalised: a run of blanks between two words becomes one blank, any other
// run goes (the engine keeps a statement's text as it was written, and an added column is spliced
// in with blanks of its own).
QString normalised(const QString& sql) {
    QString out;
    out.reserve(sql.size());
    bool blank = false;
    for (const QChar c : sql) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && wordChar(out.back()) && wordChar(c)) out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

struct CatalogEntry {
    QString type, name, table, sql;
};

std::vector<CatalogEntry> catalog(Database& db) {
    std::vector<CatalogEntry> out;
    Query q(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    while (q.next())
        out.push_back({q.text(0), q.text(1), q.text(2), q.text(3)});
    return out;
}

// Table name (lower case) -> every text of its statement that the program leaves in a file.
using TableTexts = QHash<QString, QSet<QString>>;

void collectTables(Database& db, TableTexts& texts) {
    for (const CatalogEntry& e : catalog(db))
        if (e.type == QLatin1String("table")) texts[e.name.toLower()].insert(normalised(e.sql));
}

// The tables as the program's schema code makes them in a fresh file.
const TableTexts& freshTables() {
    static const TableTexts texts = [] {
        TableTexts t;
        auto fresh = Database::scratch();
        createTables(*fresh, true);
        collectTables(*fresh, t);
        return t;
    }();
    return texts;
}

// ... and in a file of an older version as made and after each start-up upgrade, in every order
// the upgrades may have run in (each adds only what is missing, so the order decides the text of
// an upgraded table). Only built when a file is not fresh.
const TableTexts& olderTables() {
    static const TableTexts texts = [] {
        TableTexts t;
        const std::array<bool (*)(Database&), 3> steps{upgradeConfig, upgradeEmployee, upgradePayroll};
        std::array<int, 3> order{0, 1, 2};
        do {
            auto older = Database::scratch();
            createTables(*older, false);
            collectTables(*older, t);
            for (int step : order) {
                steps[std::size_t(step)](*older);
                collectTables(*older, t);
            }
        } while (std::next_permutation(order.begin(), order.end()));
        return t;
    }();
    return texts;
}

bool ownTable(const QString& name, const QString& sql) {
    const QString text = normalised(sql);
    return freshTables().value(name).contains(text) || olderTables().value(name).contains(text);
}

// Whether an index is one the index upkeep makes (or made, and drops at the next start): its
// statement, name included, is exactly the one the upkeep writes for an index over the same
// columns of the table, each a plain column of ours.
bool ownIndex(const CatalogEntry& e) {
    if (e.sql.isEmpty()) return true; // the engine's own index of a constraint in a table's statement
    const TableDef* table = findTable(e.table);
    const int open = e.sql.indexOf(u'(');
    const int close = e.sql.lastIndexOf(u')');
    if (!table || open < 0 || close < open) return false;
    QStringList columns;
    for (const QString& c : e.sql.mid(open + 1, close - open - 1).split(u',')) {
        const ColumnDef* column = table->column(c.trimmed());
        if (!column) return false;
        columns << column->name;
    }
    const QString present = normalised(e.sql);
    return present == normalised(indexStatement(e.table, columns, false)) ||
           present == normalised(indexStatement(e.table, columns, true));
}

} // namespace

QStringList foreignSchemaObjects(Database& db) {
    if (db.isServer()) return {};
    QStringList found;
    QSet<QString> tables;
    for (const CatalogEntry& e : catalog(db)) {
        if (e.type == QLatin1String("table")) {
            const QString name = e.name.toLower();
            tables.insert(name);
            // The engine's statistics (ANALYZE) change no result.
            if (name.startsWith(QLatin1String("sqlite_stat"))) continue;
            if (!freshTables().contains(name))
                found << QStringLiteral("含有未知的表 %1").arg(e.name);
            else if (!ownTable(name, e.sql))
                found << QStringLiteral("数据表 %1 的结构与本系统的不同").arg(e.name);
        } else if (e.type == QLatin1String("index")) {
            if (!ownIndex(e)) found << QStringLiteral("含有未知的索引 %1").arg(e.name);
        } else if (e.type == QLatin1String("trigger")) {
            found << QStringLiteral("含有未知的触发器 %1").arg(e.name);
        } else if (e.type == QLatin1String("view")) {
            found << QStringLiteral("含有未知的视图 %1").arg(e.name);
        } else {
            found << QStringLiteral("含有未知的对象 %1").arg(e.name);
        }
    }
    // A table that later versions added is made by the start-up where an older file lacks it.
    for (const TableDef& t : schemaTables())
        if (!t.upgrade && !tables.contains(t.name.toLower()))
            found << QStringLiteral("缺少数据表 %1").arg(t.name);
    return found;
}

QString foreignDataFileText(const QString& path, const QStringList& objects) {
    QStringList shown = objects.mid(0, 5);
    if (objects.size() > shown.size()) shown << QStringLiteral("等 %1 项").arg(objects.size());
    return QStringLiteral("%1 不是本系统的数据文件: %2")
        .arg(QDir::toNativeSeparators(path), shown.join(QStringLiteral(", ")));
}

void requireOwnSchema(Database& db) {
    const QStringList objects = foreignSchemaObjects(db);
    if (!objects.isEmpty()) throw RefusedData(foreignDataFileText(db.path(), objects));
}

} // namespace gz
