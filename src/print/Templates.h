#pragma once
// A plant's templates in its program folder: report/ holds the working copies, report0/ the
// factory copies; the engine is handed those two folders.

#include "report/Factory.h"

#include <QString>
#include <QStringList>

namespace gz {
class ProgramFolder;
}

namespace gz::print {

report::TemplateFolders templateFolders(const ProgramFolder& folder);
// The working template of that name: the program folder's report/ plus the file name.
QString templatePath(const ProgramFolder& folder, const QString& fileName);
// The shipped templates into the program folder, from the installed package where it has them
// (report::installFactoryTemplates).
QStringList installFactoryTemplates(const ProgramFolder& folder);

} // namespace gz::print
