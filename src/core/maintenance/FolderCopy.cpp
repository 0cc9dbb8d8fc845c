/*
 * Copies a folder tree with std::filesystem and collects each failure as "path: reason" instead of
 * stopping. Each file goes through copyOneFile, which writes a temporary file beside the target
 * and then renames it into place. copyFolderTree walks the source recursively, creating folders
 * and copying the files not named in skip. copyFolderTreeOrThrow turns a non-empty failure list
 * into one file error.
 */
#include "core/maintenance/FolderCopy.h"

#include "core/data/Errors.h"

#include <QDir>
#include <filesystem>
#include <system_error>

namespace gz {

namespace {

namespace fs = std::filesystem;

// Passes the text through UTF-16, so names outside the local code page stay intact.
fs::path toPath(const QString& s) {
    return fs::path(s.toStdU16String());
}

QString fromPath(const fs::path& p) {
    return QString::fromStdU16String(p.u16string());
}

// Decodes the system's error text in the local 8-bit encoding.
QString reason(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

// Copies one file through a temporary name in the target folder, then renames it into place
// (rename replaces the old file in one step).
bool copyOneFile(const fs::path& from, const fs::path& to, QStringList& failures) {
    std::error_code ec;
    fs::path tmp = to;
    tmp += ".gzcopy-part";
    // Clears a temporary file left by an earlier run. A missing one is not an error, so ec is
    // reset.
    fs::remove(tmp, ec);
    ec.clear();
    if (!fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec)) {
        failures << QStringLiteral("%1: %2").arg(fromPath(from), reason(ec));
        fs::remove(tmp, ec);
        return false;
    }
    // If the rename fails, the old target stays and only the temporary file is removed.
    fs::rename(tmp, to, ec);
    if (ec) {
        failures << QStringLiteral("%1: %2").arg(fromPath(to), reason(ec));
        std::error_code ignore;
        fs::remove(tmp, ignore);
        return false;
    }
    return true;
}

} // namespace

FolderCopyResult copyFolderTree(const QString& source, const QString& target, const QStringList& skip) {
    FolderCopyResult r;
    const fs::path src = toPath(source);
    const fs::path dst = toPath(target);
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        r.failures << QStringLiteral("%1: 文件夹不存在").arg(QDir::toNativeSeparators(source));
        return r;
    }
    fs::create_directories(dst, ec);
    // create_directories reports no error when the path already exists, so a file standing at the
    // target path is caught here.
    if (ec || !fs::is_directory(dst)) {
        r.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target),
                                                   ec ? reason(ec) : QStringLiteral("不是文件夹"));
        return r;
    }
    fs::recursive_directory_iterator it(src, fs::directory_options::none, ec);
    if (ec) {
        r.failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(source), reason(ec));
        return r;
    }
    const fs::recursive_directory_iterator end;
    while (it != end) {
        const fs::path from = it->path();
        // The relative path places the entry under dst and is matched against skip.
        const fs::path rel = fs::relative(from, src, ec);
        if (ec) {
            r.failures << QStringLiteral("%1: %2").arg(fromPath(from), reason(ec));
            ec.clear();
        } else if (it->is_directory(ec)) {
            fs::create_directories(dst / rel, ec);
            if (ec) {
                r.failures << QStringLiteral("%1: %2").arg(fromPath(dst / rel), reason(ec));
                ec.clear();
                // Its contents are not visited, because there is no folder to copy them into.
                it.disable_recursion_pending();
            }
        } else if (skip.contains(QString::fromStdU16String(rel.generic_u16string()))) {
            // left to the caller
        } else if (copyOneFile(from, dst / rel, r.failures)) {
            ++r.files;
        }
        // The increment starts from a clear code. After it fails the walk cannot go on, so the
        // loop ends with the failure recorded.
        ec.clear();
        it.increment(ec);
        if (ec) {
            r.failures << QStringLiteral("%1: %2").arg(fromPath(from), reason(ec));
            break;
        }
    }
    return r;
}

// Returns the number of files copied only when nothing failed.
int copyFolderTreeOrThrow(const QString& source, const QString& target, const QStringList& skip) {
    const FolderCopyResult r = copyFolderTree(source, target, skip);
    if (!r.ok())
        throw fileError(QStringLiteral("复制文件夹 %1 到 %2 失败:\n%3")
                            .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                                 r.failures.join(u'\n')));
    return r.files;
}

} // namespace gz
