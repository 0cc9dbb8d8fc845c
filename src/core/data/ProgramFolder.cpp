/*
 * Works out the program folder's paths: the root is made absolute once, each named folder is that
 * root plus a relative part, two static helpers find a default root and the shipped read-only
 * files, and ensureLayout creates the working folders.
 */
#include "core/data/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace gz {

ProgramFolder::ProgramFolder(QString root) : root_(QDir(root).absolutePath()) {}

QString ProgramFolder::defaultRoot() {
    if (QCoreApplication::instance()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(exeDir + QStringLiteral("/works/shdb.mdb"))) return exeDir;
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Fallback when Qt reports no writable data location.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/pkvgzgl");
}

QString ProgramFolder::sharedFilesDir(const QString& programDir) {
    QString bin = programDir;
    if (bin.isEmpty() && QCoreApplication::instance()) bin = QCoreApplication::applicationDirPath();
    if (bin.isEmpty()) return {};
    const QString shared = QDir::cleanPath(bin + QStringLiteral("/../share/pkvgzgl"));
    // For /usr/bin this checks /usr/share/pkvgzgl/report0; only that folder's existence counts.
    return QFileInfo(shared + QStringLiteral("/report0")).isDir() ? shared : QString();
}

QString ProgramFolder::path(const QString& relative) const {
    return root_ + u'/' + relative;
}

bool ProgramFolder::ensureLayout() const {
    QDir d;
    bool ok = true;
    for (const QString& sub : {worksDir(), reportDir(), factoryReportDir(), backupDir()})
        ok = d.mkpath(sub) && ok;
    return ok;
}

} // namespace gz
