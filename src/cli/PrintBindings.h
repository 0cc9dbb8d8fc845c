#pragma once
// The templates `gzgl print` knows: each is registered, from the file of the command group that
// owns its filters, with its filters for the usage text and a function that reads them and calls
// the shared print command (print/Prints.h), which binds the channels as the window does.

#include "cli/Cli.h"
#include "print/Prints.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

namespace gz::cli {

struct PrintBinding {
    QString templateName; // e.g. "employee.rmf"
    QString filters;      // the filters it reads, for the usage text: "[--dept NAME] [--find TEXT]"
    std::function<print::PrintJob(Context&)> bind;
};

// Registers a binding; called from static initialisers. A second binding for the same template
// replaces the first (so a data command group can take over a template's binding).
bool registerPrintBinding(PrintBinding b);
const PrintBinding* findPrintBinding(const QString& templateName);

// The application object gzgl needs: printing paints text (a QGuiApplication on the offscreen
// platform, which needs no display); everything else runs on a QCoreApplication.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

} // namespace gz::cli
