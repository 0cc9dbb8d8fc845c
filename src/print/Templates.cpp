/*
 * Gives the engine the program folder's working and factory template folders, in that order, both
 * for finding a template's path and for installing the shipped templates from the shared files
 * folder.
 */
#include "print/Templates.h"

#include "core/data/ProgramFolder.h"

namespace gz::print {

report::TemplateFolders templateFolders(const ProgramFolder& folder) {
    return {folder.reportDir(), folder.factoryReportDir()};
}

QString templatePath(const ProgramFolder& folder, const QString& fileName) {
    return report::templatePath(templateFolders(folder), fileName);
}

QStringList installFactoryTemplates(const ProgramFolder& folder) {
    return report::installFactoryTemplates(templateFolders(folder), ProgramFolder::sharedFilesDir());
}

} // namespace gz::print
