#pragma once
// The shipped templates and the folders they live in: report/ holds the working templates that
// every print and design command uses, report0/ the factory copies that only the restore
// commands read.

#include "core/Outcome.h"

#include <QString>
#include <QStringList>

namespace gz::report {

// Where a plant keeps its templates: the working copies every print and design uses, and the
// factory copies only the restore commands read. The engine knows these two folders, not the
// program folder around them.
struct TemplateFolders {
    QString working; // report/
    QString factory; // report0/
};

// The file names of the templates the system prints from.
QStringList factoryTemplateNames();
// The shipped text of one of them (empty when the name is not one of ours).
QByteArray factoryTemplate(const QString& fileName);

// Writes the shipped templates into report0/ (always: they are the factory copies) and into
// report/ where a file of that name is missing; a working template is never overwritten.
// Returns the files written; raises the file error when a folder or file cannot be written.
// The shipped templates are an installed package's (sharedDir's report0/ and report/) where it has
// them, else the copies built into the program.
QStringList installFactoryTemplates(const TemplateFolders& folders, const QString& sharedDir);

// The working template's path: the working folder plus the file name.
QString templatePath(const TemplateFolders& folders, const QString& fileName);

namespace msg {
inline QString restoreQuestion() {
    return QStringLiteral("是否恢复默认报表?");
}
inline QString restoreDone() {
    return QStringLiteral("默认报表恢复完毕！ ");
}
inline QString restoreFailed() {
    return QStringLiteral("请检查本系统的默认报表是否存在！ ");
}
} // namespace msg

// Copies report0/fileName over report/fileName. The copy goes through a temporary file that is
// renamed into place, so when anything fails (the factory copy missing, a write error) the
// working template stays as it was and the outcome is refused with msg::restoreFailed(); on
// success the caller tells msg::restoreDone().
Outcome<> restoreFactoryTemplate(const TemplateFolders& folders, const QString& fileName);

} // namespace gz::report
