/*
 * Supplies the report templates compiled into the program's report0 resource and installs them
 * into a plant's two template folders. factoryTemplateNames fixes the list: eleven named templates
 * first, then any other .rmf file in the resource, by name. installFactoryTemplates takes each
 * template from the installed package under sharedDir when it has one, else from the resource. It
 * rewrites a factory copy only when its bytes differ and writes a working copy only when none
 * exists. restoreFactoryTemplate later copies one factory copy over its working copy.
 */
#include "report/Factory.h"
#include "report/Template.h"

#include "core/data/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Q_INIT_RESOURCE has to be invoked outside any namespace, so the resource registration lives in
// this file-level helper.
static void initReportResources() {
    Q_INIT_RESOURCE(report0);
}

namespace gz::report {

QStringList factoryTemplateNames() {
    // The static lambda runs once, on the first call, and registers the resource before QDir lists
    // ":/report0".
    static const QStringList names = [] {
        initReportResources();
        QStringList n{
            QStringLiteral("gzb.rmf"),     QStringLiteral("gzbs.rmf"),       QStringLiteral("gzbf.rmf"),
            QStringLiteral("gzbt.rmf"),    QStringLiteral("jjtotal.rmf"),    QStringLiteral("jftotal.rmf"),
            QStringLiteral("jstotal.rmf"), QStringLiteral("jjgzdetail.rmf"), QStringLiteral("employee.rmf"),
            QStringLiteral("bundle.rmf"),  QStringLiteral("badge.rmf")};
        // Any other template compiled in from report0 follows, by name.
        for (const QString& f :
             QDir(QStringLiteral(":/report0")).entryList({QStringLiteral("*.rmf")}, QDir::Files, QDir::Name))
            if (!n.contains(f)) n << f;
        return n;
    }();
    return names;
}

QByteArray factoryTemplate(const QString& fileName) {
    static const bool once = (initReportResources(), true);
    (void)once;
    // Only listed names are read, so an unknown name gets the same empty array as a failed open;
    // installFactoryTemplates takes an empty result to mean the template is skipped.
    if (!factoryTemplateNames().contains(fileName)) return {};
    QFile f(QStringLiteral(":/report0/") + fileName);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString templatePath(const TemplateFolders& folders, const QString& fileName) {
    return QDir(folders.working).filePath(fileName);
}

namespace {

// Any failure to open, a short write, or a failed commitWhole raises the file error naming the
// path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !commitWhole(f))
        throw fileError(QStringLiteral("文件 %1 无法写入").arg(QDir::toNativeSeparators(path)));
}

// One of the templates an installed package ships (empty when it has none of that name).
QByteArray shippedFile(const QString& sharedDir, const QString& subdir, const QString& fileName) {
    // An empty sharedDir means no installed package, so every template falls back to the built-in
    // copy.
    if (sharedDir.isEmpty()) return {};
    QFile f(QDir(sharedDir).filePath(subdir + u'/' + fileName));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

QStringList installFactoryTemplates(const TemplateFolders& folders, const QString& sharedDir) {
    QStringList written;
    for (const QString& dir : {folders.factory, folders.working})
        if (!QDir().mkpath(dir))
            throw fileError(QStringLiteral("文件夹 %1 无法建立").arg(QDir::toNativeSeparators(dir)));
    for (const QString& name : factoryTemplateNames()) {
        QByteArray bytes = shippedFile(sharedDir, QStringLiteral("report0"), name);
        if (bytes.isEmpty()) bytes = factoryTemplate(name);
        // A name found neither in the package nor in the resource is skipped without error.
        if (bytes.isEmpty()) continue;
        QByteArray starting = shippedFile(sharedDir, QStringLiteral("report"), name);
        // The working copy starts from the package's report/ version when there is one, else from
        // the same bytes as the factory copy.
        if (starting.isEmpty()) starting = bytes;
        // The factory copies always hold the shipped text, but an unchanged copy is left alone: the
        // program runs this at every start, and rewriting every file each time costs the disk.
        const QString factory = QDir(folders.factory).filePath(name);
        QFile current(factory);
        // A missing factory copy fails to open and is written. An existing one is rewritten only
        // when its bytes differ. The read handle is closed first, so it is not held open while
        // writeFile replaces the file.
        if (!current.open(QIODevice::ReadOnly) || current.readAll() != bytes) {
            current.close();
            writeFile(factory, bytes);
            written << factory;
        }
        const QString working = QDir(folders.working).filePath(name);
        // An existing working template is never touched, even if it is empty.
        if (!QFileInfo::exists(working)) {
            writeFile(working, starting);
            written << working;
        }
    }
    return written;
}

Outcome<> restoreFactoryTemplate(const TemplateFolders& folders, const QString& fileName) {
    // Only a plain file name: a restore never reaches outside the two folders.
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') ||
        fileName.startsWith(u'.'))
        return refuse(msg::restoreFailed());
    QFile source(QDir(folders.factory).filePath(fileName));
    if (!source.open(QIODevice::ReadOnly)) return refuse(msg::restoreFailed());
    const QByteArray bytes = source.readAll();
    // A read error after a successful open refuses the restore, so a partly read template never
    // reaches the working folder.
    if (source.error() != QFileDevice::NoError) return refuse(msg::restoreFailed());
    // The working folder is created when missing, so a restore also works after it was deleted.
    if (!QDir().mkpath(folders.working)) return refuse(msg::restoreFailed());
    QSaveFile target(QDir(folders.working).filePath(fileName));
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !commitWhole(target))
        return refuse(msg::restoreFailed());
    // A default Outcome is the success the caller reports with msg::restoreDone().
    return {};
}

} // namespace gz::report
