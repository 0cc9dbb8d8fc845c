/*
 * Registers the "bundles" command. It does nothing without a database; otherwise it opens a bundle
 * list window, unless raiseIfOpen reports the one held in a static QPointer, which clears when
 * that window is destroyed.
 */
#include "ui/app/AreaCommands.h"

#include "ui/app/MainWindow.h"
#include "ui/bundles/BundleWindows.h"
#include "ui/common/Windows.h"

#include <QPointer>

namespace gz::ui {

void installBundleCommands(MainWindow& w) {
    w.setCommandHandler(QStringLiteral("bundles"), [&w] {
        static QPointer<BundleListWindow> open;
        if (!w.database() || raiseIfOpen(open)) return;
        open = new BundleListWindow(MasterContext::of(w));
        w.openFunctionWindow(open);
        centreOver(open, &w);
    });
}

} // namespace gz::ui
