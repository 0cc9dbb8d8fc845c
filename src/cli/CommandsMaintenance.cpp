// Backup, restore, compaction, the integrity check and the repair of the data file.

#include "cli/Cli.h"
#include "core/data/DataFile.h"
#include "core/data/Errors.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/Compact.h"
#include "core/maintenance/Invariants.h"
#include "core/maintenance/Repair.h"
#include "core/maintenance/Restore.h"
#include "core/session/Session.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace gz::cli {
namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString missingDataFile(const QString& file) {
    return QStringLiteral("数据文件 %1 不存在").arg(native(file));
}

// Runs work that needs the data file closed, and opens it again afterwards (also after a
// failure, so that the error is logged in it).
template <class F> auto withDataFileClosed(Context& ctx, F work) {
    ctx.closeDb();
    try {
        auto r = work();
        ctx.db();
        return r;
    } catch (...) {
        try {
            ctx.db();
        } catch (...) {
        }
        throw;
    }
}

// The administrator's login proved on the data file at `file` as far as it can be read, without
// the start-up's upgrade (which would write to it): for a data file that is damaged or is not the
// program's own.
void requireAdministratorOn(const Context& ctx, const QString& file) {
    auto db = Database::open(file);
    if (!checkLogin(*db, ctx.user, ctx.password)) throw Refusal(msg::wrongLogin());
    if (!isAdministrator(ctx.user)) throw Refusal(msg::noRight());
}

// The folder argument: an empty one would mean the current folder, which nobody means.
QString folderArg(const Context& ctx) {
    const QString dir = ctx.positional(0, QStringLiteral("DIR"));
    if (dir.trimmed().isEmpty()) throw UsageError{QStringLiteral("DIR is empty")};
    return dir;
}

int cmdBackup(Context& ctx) {
    const QString dir = folderArg(ctx);
    ctx.requireAdministrator();
    refuseUnless(checkBackupFolder(ctx.folder, dir));
    ctx.out << native(backupToFolder(ctx.folder, dir)) << "\n";
    return Done;
}

int cmdRestore(Context& ctx) {
    const QString dir = folderArg(ctx);
    try {
        ctx.requireAdministrator();
    } catch (const Error&) {
        // The data file itself does not open (that is often why it is restored): the
        // administrator then proves the login on the file being restored.
        const QString file = QDir(dir).absoluteFilePath(QStringLiteral("shdb.mdb"));
        refuseUnless(checkReplacement(file));
        requireAdministratorOn(ctx, file);
    }
    ctx.closeDb();
    const Replacement r = valueOrRefuse(restoreFromFolder(ctx.folder, dir, QDateTime::currentDateTime()));
    ctx.out << native(r.dataFile) << "\n";
    if (!r.safetyCopy.isEmpty()) ctx.out << native(r.safetyCopy) << "\n";
    return Done;
}

int cmdCompact(Context& ctx) {
    removeRowsWithoutNumber(ctx.db());
    withDataFileClosed(ctx, [&] {
        compactData(ctx.folder);
        return true;
    });
    ctx.out << (ctx.db().isServer() ? ctx.db().describe() : native(ctx.folder.dataFile())) << "\n";
    return Done;
}

int cmdCheck(Context& ctx) {
    // The file is only read: no fresh file is made, no upgrade is run on a file that may be damaged.
    QStringList problems = checkData(ctx.folder);
    // Then the data's own rules, once the storage reads soundly.
    if (problems.isEmpty()) problems = checkDataInvariants(ctx.folder);
    if (problems.isEmpty()) {
        ctx.out << "ok\n";
        return Done;
    }
    for (const QString& p : problems)
        ctx.out << p << "\n";
    return Refused;
}

int cmdRepair(Context& ctx) {
    // The server keeps its own files sound; its data has nothing to repair here.
    if (engineChoice(ctx.folder).server && checkData(ctx.folder).isEmpty()) {
        ctx.out << msg::checkSound() << "\n";
        return Done;
    }
    const QString file = ctx.folder.dataFile();
    if (!QFileInfo::exists(file)) throw Refusal(missingDataFile(file));
    requireAdministratorOn(ctx, file);
    if (checkDataFile(file).isEmpty()) {
        ctx.out << msg::checkSound() << "\n";
        return Done;
    }
    const RepairResult r = repairDataFile(ctx.folder, QDateTime::currentDateTime());
    ctx.out << repairReport(r) << "\n";
    return Done;
}

const bool registered = [] {
    registerCommand({QStringLiteral("backup"), QStringLiteral("backup DIR"),
                     QStringLiteral("copy the data file, verified, to DIR/shdb.mdb (administrator)"),
                     cmdBackup});
    registerCommand({QStringLiteral("restore"), QStringLiteral("restore DIR"),
                     QStringLiteral("replace the data file with DIR/shdb.mdb when it is a sound data file of "
                                    "this system, keeping a safety copy under bak/ first (administrator)"),
                     cmdRestore});
    registerCommand({QStringLiteral("compact"), QStringLiteral("compact"),
                     QStringLiteral("remove rows without an internal number and rewrite the data file "
                                    "without its free space"),
                     cmdCompact});
    registerCommand({QStringLiteral("check"), QStringLiteral("check"),
                     QStringLiteral("integrity check of the data file: ok, or the problems found (exit 1)"),
                     cmdCheck});
    registerCommand({QStringLiteral("repair"), QStringLiteral("repair"),
                     QStringLiteral("read what a damaged data file still holds into a new data file, keeping "
                                    "the damaged one beside it (administrator)"),
                     cmdRepair});
    return true;
}();

} // namespace
} // namespace gz::cli
