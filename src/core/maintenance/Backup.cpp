#include "core/maintenance/Backup.h"

#include "core/data/Errors.h"
#include "core/maintenance/Compact.h"
#include "core/session/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace gz {

int weekdayDigit(const QDate& date) {
    return date.dayOfWeek() % 7; // Qt counts Monday 1 … Sunday 7
}

void copyFileReplacing(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("无法打开 %1: %2").arg(source, in.errorString()));
    const QFileInfo ti(target);
    if (!QDir().mkpath(ti.absolutePath()))
        throw fileError(QStringLiteral("无法建立文件夹 %1").arg(ti.absolutePath()));
    QTemporaryFile out(ti.absolutePath() + QStringLiteral("/.copyXXXXXX"));
    if (!out.open())
        throw fileError(QStringLiteral("无法写入 %1: %2").arg(ti.absolutePath(), out.errorString()));
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) throw fileError(QStringLiteral("读取 %1 失败: %2").arg(source, in.errorString()));
        if (n == 0) break;
        if (out.write(buffer, n) != n)
            throw fileError(QStringLiteral("写入 %1 失败: %2").arg(target, out.errorString()));
    }
    if (!out.flush()) throw fileError(QStringLiteral("写入 %1 失败: %2").arg(target, out.errorString()));
    out.setPermissions(in.permissions());
    out.close();
    if (std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        throw fileError(QStringLiteral("无法替换 %1").arg(target));
    out.setAutoRemove(false); // it has become the target
}

CloseBackupResult closeTimeBackup(const ProgramFolder& folder, const QDate& today) {
    CloseBackupResult r;
    // A compaction that fails leaves the file as it was; the backup goes on all the same.
    try {
        compactDataFile(folder.dataFile());
        r.compacted = true;
    } catch (const Error& e) {
        r.compactError = e.message();
    }
    r.target = folder.weekdayBackupDir(weekdayDigit(today)) + QStringLiteral("/shdb.mdb");
    try {
        copyFileReplacing(folder.dataFile(), r.target);
        r.copied = true;
    } catch (const Error& e) {
        r.copyError = e.message();
    }
    return r;
}

} // namespace gz
