#include "core/maintenance/SafeFile.h"

#include "core/data/Errors.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace gz {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString osReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Bytes moved between progress reports; small enough that a progress bar moves smoothly on a
// data file of a few megabytes, large enough to cost nothing.
constexpr qint64 kChunk = 1 << 20;

void syncHandle(QFile& f) {
    if (!f.flush())
        throw fileError(QStringLiteral("写入 %1 失败: %2").arg(native(f.fileName()), f.errorString()));
#if defined(Q_OS_WIN)
    if (_commit(f.handle()) != 0)
#else
    if (::fsync(f.handle()) != 0)
#endif
        throw fileError(QStringLiteral("写入 %1 失败: %2").arg(native(f.fileName()), osReason()));
}

void syncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return; // some file systems cannot open folders; the rename is done all the same
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

PendingFile::PendingFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo ti(target_);
    if (!QDir().mkpath(ti.absolutePath()))
        throw fileError(QStringLiteral("无法建立文件夹 %1").arg(native(ti.absolutePath())));
    // Parts left behind by a copy that a crash or a power cut stopped are removed (a copy under
    // way writes to its part all the time, so one untouched for an hour is nobody's).
    const QFileInfoList stale =
        QDir(ti.absolutePath())
            .entryInfoList({QStringLiteral(".%1.*.part").arg(ti.fileName())}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& part : stale)
        if (part.lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
            QFile::remove(part.absoluteFilePath());
    // Hidden, named after the target and marked as a part, so that nobody takes it for a copy.
    for (int attempt = 0;; ++attempt) {
        file_.setFileName(QStringLiteral("%1/.%2.%3.part")
                              .arg(ti.absolutePath(), ti.fileName())
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (file_.open(QIODevice::ReadWrite | QIODevice::NewOnly)) break;
        if (attempt == 20 || !file_.exists())
            throw fileError(
                QStringLiteral("无法在 %1 写入文件: %2").arg(native(ti.absolutePath()), file_.errorString()));
    }
}

PendingFile::~PendingFile() {
    if (committed_) return;
    file_.close();
    QFile::remove(file_.fileName());
}

void PendingFile::reopen() {
    file_.close();
    if (!file_.open(QIODevice::ReadWrite))
        throw fileError(QStringLiteral("无法打开 %1: %2").arg(native(file_.fileName()), file_.errorString()));
}

void PendingFile::sync() {
    syncHandle(file_);
}

void PendingFile::commit() {
    sync();
    file_.close();
    if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                    QFile::encodeName(target_).constData()) != 0)
        throw fileError(QStringLiteral("无法替换 %1: %2").arg(native(target_), osReason()));
    committed_ = true;
    syncFolder(QFileInfo(target_).absolutePath());
}

void copyBytes(QFile& in, QFile& out, const Progress& progress, qint64 base, qint64 total) {
    if (!in.seek(0))
        throw fileError(QStringLiteral("读取 %1 失败: %2").arg(native(in.fileName()), in.errorString()));
    if (!out.flush())
        throw fileError(QStringLiteral("写入 %1 失败: %2").arg(native(out.fileName()), out.errorString()));
    const qint64 size = in.size();
    qint64 done = 0;
#ifdef Q_OS_LINUX
    // The kernel copies between the two files itself (no trip through our memory) where it can.
    {
        loff_t inPos = 0;
        loff_t outPos = out.pos();
        bool kernelCopy = true;
        while (kernelCopy && done < size) {
            const ssize_t n = ::copy_file_range(in.handle(), &inPos, out.handle(), &outPos,
                                                size_t(std::min(kChunk, size - done)), 0);
            if (n < 0 && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP) &&
                done == 0) {
                kernelCopy = false; // not offered here: copy through a buffer below
            } else if (n < 0) {
                throw fileError(QStringLiteral("写入 %1 失败: %2").arg(native(out.fileName()), osReason()));
            } else if (n == 0) {
                break; // the source ended early (it changed under us): caught by the size check
            } else {
                done += n;
                report(progress, base + done, total);
            }
        }
        if (kernelCopy) {
            if (!out.seek(outPos))
                throw fileError(
                    QStringLiteral("写入 %1 失败: %2").arg(native(out.fileName()), out.errorString()));
            if (done != size)
                throw fileError(QStringLiteral("读取 %1 失败: 文件变短了").arg(native(in.fileName())));
            return;
        }
    }
#endif
    std::unique_ptr<char[]> buffer(new char[kChunk]);
    while (done < size) {
        const qint64 n = in.read(buffer.get(), std::min(kChunk, size - done));
        if (n <= 0)
            throw fileError(QStringLiteral("读取 %1 失败: %2").arg(native(in.fileName()), in.errorString()));
        if (out.write(buffer.get(), n) != n)
            throw fileError(
                QStringLiteral("写入 %1 失败: %2").arg(native(out.fileName()), out.errorString()));
        done += n;
        report(progress, base + done, total);
    }
}

void copyFileReplacing(const QString& source, const QString& target, const Progress& progress) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw fileError(QStringLiteral("无法打开 %1: %2").arg(native(source), in.errorString()));
    copyFileReplacing(in, target, progress);
}

void copyFileReplacing(QFile& in, const QString& target, const Progress& progress) {
    PendingFile out(target);
    copyBytes(in, out.file(), progress, 0, in.size());
    out.file().setPermissions(in.permissions());
    out.commit();
}

} // namespace gz
