#pragma once
// What the maintenance windows and commands need from the program: its connection to the data
// file (closed and opened again around a replacement of the file), the program folder, today's
// date, and whether other windows are open beside the one asking.

#include "core/data/ProgramFolder.h"

#include <QDate>
#include <functional>

class QWidget;

namespace gz {
class Database;
}

namespace gz::ui {

class MainWindow;

struct MaintenanceContext {
    Database& db;
    ProgramFolder folder;
    QDate today;
    // Whether windows other than `self` are open that hold data of the file.
    std::function<bool(const QWidget* self)> otherWindowsOpen = [](const QWidget*) { return false; };
    // The main window's (which must have started).
    static MaintenanceContext of(MainWindow& w);
};

} // namespace gz::ui
