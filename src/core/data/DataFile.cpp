#include "core/data/DataFile.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/OwnSchema.h"
#include "core/data/ProgramFolder.h"
#include "core/data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace gz {

std::unique_ptr<Database> createDataFile(const QString& path, const QDate& today, bool withUpgradeColumns) {
    // Build under a temporary name and rename, so an interrupted creation never leaves a half file
    // where the program looks for its data.
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    try {
        auto db = Database::create(tmp);
        createSchema(*db, withUpgradeColumns);
        insertInitialRows(*db, today);
        db->close();
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw fileError(QStringLiteral("数据文件 %1 无法写入").arg(QDir::toNativeSeparators(path)));
    }
    return Database::open(path);
}

QString databaseIniFile(const ProgramFolder& folder) {
    return folder.path(QStringLiteral("works/database.ini"));
}

EngineChoice engineChoice(const ProgramFolder& folder) {
    EngineChoice c;
    const QString path = databaseIniFile(folder);
    QFile f(path);
    if (!f.exists()) return c;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw fileError(
            QStringLiteral("无法读取 %1：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // A small ini reader of our own: the connection string holds '=', ',' and quotes, which a
    // general ini reader would take apart.
    QString section, engine;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const int eq = line.indexOf(u'=');
        if (section != QLatin1String("database") || eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("engine"))
            engine = value.toLower();
        else if (key == QLatin1String("conninfo"))
            c.conninfo = value;
    }
    const QString native = QDir::toNativeSeparators(path);
    if (engine.isEmpty() || engine == QLatin1String("sqlcipher") || engine == QLatin1String("embedded"))
        return c;
    if (engine != QLatin1String("postgresql"))
        throw fileError(QStringLiteral("%1 中的 engine=%2 无法识别(可用 postgresql)").arg(native, engine));
    if (c.conninfo.isEmpty()) throw fileError(QStringLiteral("%1 中没有 conninfo").arg(native));
    c.server = true;
    return c;
}

void requireOwnServerTables(Database& db) {
    // A database of something else, or one whose tables only share some names with ours: nothing
    // of ours is built into it. The columns the start-up upgrade adds may be missing.
    const SchemaReport schema = checkSchema(db);
    QStringList wrong;
    int ofOurs = 0; // tables of ours that every version has and this database lacks
    for (const QString& name : schema.missingTables) {
        const TableDef* t = findTable(name);
        if (t && t->upgrade) continue; // made by the start-up where an older database lacks it
        wrong << name;
        ++ofOurs;
    }
    for (const QString& c : schema.missingColumns) {
        const TableDef* t = findTable(c.section(u'.', 0, 0));
        const ColumnDef* col = t ? t->column(c.section(u'.', 1)) : nullptr;
        if (!col || !col->upgrade) wrong << c;
    }
    const auto everyVersion = std::count_if(schemaTables().begin(), schemaTables().end(),
                                            [](const TableDef& t) { return !t.upgrade; });
    if (ofOurs == int(everyVersion))
        throw RefusedData(
            QStringLiteral("数据库 %1 中已有其他的表,不是本系统的数据库(未作任何改动)").arg(db.location()));
    if (!wrong.isEmpty())
        throw RefusedData(
            QStringLiteral("数据库 %1 中的表与本系统的不同(缺少 %2),不是本系统的数据库(未作任何改动)")
                .arg(db.location(), wrong.mid(0, 5).join(QStringLiteral(", "))));
}

namespace {

OpenResult openServer(const ProgramFolder& folder, const EngineChoice& choice, const QDate& today) {
    OpenResult r;
    r.db = Database::connectServer(choice.conninfo);
    Database& db = *r.db;
    const QStringList tables = db.tableNames();
    if (tables.isEmpty()) {
        folder.ensureLayout();
        createSchema(db, true);
        insertInitialRows(db, today);
        r.created = true;
        return r;
    }
    requireOwnServerTables(db);
    addMissingTables(db);
    ensureIndexes(db);
    return r;
}

} // namespace

std::unique_ptr<Database> openExisting(const ProgramFolder& folder) {
    const EngineChoice choice = engineChoice(folder);
    return choice.server ? Database::connectServer(choice.conninfo) : Database::open(folder.dataFile());
}

OpenResult openDataFile(const ProgramFolder& folder, const QDate& today) {
    const EngineChoice choice = engineChoice(folder);
    if (choice.server) return openServer(folder, choice, today);
    OpenResult r;
    const QString path = folder.dataFile();
    if (!QFileInfo::exists(path)) {
        if (!folder.ensureLayout())
            throw fileError(
                QStringLiteral("程序文件夹 %1 无法建立").arg(QDir::toNativeSeparators(folder.root())));
        r.db = createDataFile(path, today);
        r.created = true;
    } else {
        r.db = Database::open(path);
        // A file of the right key but without our tables is not ours to build indexes in.
        if (r.db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"))
                .toLongLong() == 0)
            throw RefusedData(QStringLiteral("数据文件 %1 中没有任何表,不是本系统的数据文件")
                                  .arg(QDir::toNativeSeparators(path)));
        // Nor is a file that holds anything the program does not make (a trigger, a view).
        requireOwnSchema(*r.db);
        addMissingTables(*r.db);
        ensureIndexes(*r.db);
    }
    return r;
}

} // namespace gz
