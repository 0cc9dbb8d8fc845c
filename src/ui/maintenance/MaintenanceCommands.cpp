/*
 * Registers the maintenance commands on the main window by name. Each handler does nothing while
 * the main window has no database. The window commands keep a function-local static QPointer,
 * which Qt clears when the window is destroyed, and return when raiseIfOpen reports that the
 * window already exists. The other commands call the MaintenanceActions functions directly with a
 * fresh MaintenanceContext.
 */
#include "ui/app/AreaCommands.h"

#include "ui/app/MainWindow.h"
#include "ui/common/Windows.h"
#include "ui/maintenance/BackupWindow.h"
#include "ui/maintenance/CompactWindow.h"
#include "ui/maintenance/ConsoleWindow.h"
#include "ui/maintenance/MaintenanceActions.h"
#include "ui/maintenance/OperationLogWindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace gz::ui {

void installMaintenanceCommands(MainWindow& w) {
    w.setCommandHandler(QStringLiteral("compact"), [&w] {
        // Static, so one pointer is shared by every call of this handler.
        static QPointer<CompactWindow> open;
        if (!w.database() || raiseIfOpen(open)) return;
        open = new CompactWindow(MaintenanceContext::of(w));
        w.openFunctionWindow(open);
    });
    w.setCommandHandler(QStringLiteral("backupRestore"), [&w] {
        static QPointer<BackupWindow> open;
        if (!w.database() || raiseIfOpen(open)) return;
        open = new BackupWindow(MaintenanceContext::of(w));
        w.openFunctionWindow(open);
    });
    w.setCommandHandler(QStringLiteral("yearEnd"), [&w] {
        if (w.database()) runYearEnd(&w, MaintenanceContext::of(w));
    });
    w.setCommandHandler(QStringLiteral("initialise"), [&w] {
        if (w.database()) runInitialise(&w, MaintenanceContext::of(w));
    });
    w.setCommandHandler(QStringLiteral("annualBackup"), [&w] {
        // The running executable's path is passed as the program file to copy.
        if (w.database())
            runAnnualBackup(&w, MaintenanceContext::of(w), QCoreApplication::applicationFilePath());
    });
    w.setCommandHandler(QStringLiteral("copyData"), [&w] {
        if (w.database()) runFrontEndCopy(&w, MaintenanceContext::of(w));
    });
    w.setCommandHandler(QStringLiteral("copyPictures"), [&w] {
        if (w.database()) runPictureCopy(&w, MaintenanceContext::of(w));
    });
    w.setCommandHandler(QStringLiteral("operationLog"), [&w] {
        static QPointer<OperationLogWindow> open;
        if (!w.database() || raiseIfOpen(open)) return;
        open = new OperationLogWindow(*w.database());
        w.openFunctionWindow(open);
        // Centred over the main window after opening. CompactWindow centres itself in its own
        // constructor.
        centreOver(open, &w);
    });
    w.setCommandHandler(QStringLiteral("maintenance"), [&w] {
        static QPointer<ConsoleWindow> open;
        // The access code is asked only when no console is open yet. An open console is raised
        // without asking again, and a refused check opens nothing.
        if (!w.database() || raiseIfOpen(open) || !mayOpenConsole(&w)) return;
        open = new ConsoleWindow(*w.database());
        w.openFunctionWindow(open);
        centreOver(open, &w);
    });
}

} // namespace gz::ui
