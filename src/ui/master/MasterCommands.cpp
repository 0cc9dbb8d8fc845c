#include "ui/app/AreaCommands.h"

#include "ui/app/MainWindow.h"

namespace gz::ui {

void installMasterCommands(MainWindow& w) {
    (void)w;
}

} // namespace gz::ui
