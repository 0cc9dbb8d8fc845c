#include "ui/app/AreaCommands.h"

#include "ui/app/MainWindow.h"

namespace gz::ui {

void installMaintenanceCommands(MainWindow& w) {
    (void)w;
}

} // namespace gz::ui
