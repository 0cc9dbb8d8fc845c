#pragma once
// What a master-data window needs from the program: the data file, the program folder (photos,
// report templates) and today's date.

#include "core/data/ProgramFolder.h"

#include <QDate>

namespace gz {
class Database;
}

namespace gz::ui {

class MainWindow;

struct MasterContext {
    Database& db;
    ProgramFolder folder;
    QDate today;
    // The main window's data file, folder and date (the main window must have started).
    static MasterContext of(const MainWindow& w);
};

} // namespace gz::ui
