#pragma once
// Each area of windows connects its commands (menu items, tool buttons, navigation pictures) to the
// main window in a file of its own, so that the areas grow without touching the main window.

namespace gz::ui {

class MainWindow;

void installMasterCommands(MainWindow& w);      // ui/master
void installWagesCommands(MainWindow& w);       // ui/wages
void installPayrollCommands(MainWindow& w);     // ui/payroll
void installMaintenanceCommands(MainWindow& w); // ui/maintenance
void installBundleCommands(MainWindow& w);      // ui/bundles

inline void installAreaCommands(MainWindow& w) {
    installMasterCommands(w);
    installWagesCommands(w);
    installPayrollCommands(w);
    installMaintenanceCommands(w);
    installBundleCommands(w);
}

} // namespace gz::ui
