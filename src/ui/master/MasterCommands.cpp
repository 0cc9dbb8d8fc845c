/*
 * Registers the master-data commands on the main window, each under a name. Every handler does
 * nothing without an open database. A window of its kind that is already open is raised instead of
 * a second one being made.
 */
#include "ui/app/AreaCommands.h"

#include "ui/app/MainWindow.h"
#include "ui/common/Windows.h"
#include "ui/master/DepartmentWindows.h"
#include "ui/master/EmployeeWindows.h"
#include "ui/master/OptionsWindow.h"
#include "ui/master/ProductWindows.h"
#include "ui/master/UnitWindows.h"

#include <QPointer>

namespace gz::ui {

void installMasterCommands(MainWindow& w) {
    // Captures the main window by reference, as every handler does, so the window must outlive its
    // handlers; lists opened through it fill the screen.
    auto upkeep = [&w](MasterListWindow* list) {
        w.openFunctionWindow(list);
        list->showMaximisedOnScreen();
    };
    w.setCommandHandler(QStringLiteral("departments"), [&w, upkeep] {
        if (!w.database() || raiseOpenList(PickerList::Departments)) return;
        upkeep(new DepartmentListWindow(MasterContext::of(w)));
    });
    w.setCommandHandler(QStringLiteral("employees"), [&w, upkeep] {
        if (!w.database() || raiseOpenList(PickerList::Employees)) return;
        upkeep(new EmployeeListWindow(MasterContext::of(w)));
    });
    w.setCommandHandler(QStringLiteral("products"), [&w, upkeep] {
        if (!w.database() || raiseOpenList(PickerList::Products)) return;
        const MasterContext ctx = MasterContext::of(w);
        // The products list can still be refused here, after the context is built and before any
        // window exists.
        if (!ProductListWindow::mayOpen(&w, ctx)) return;
        upkeep(new ProductListWindow(ctx));
    });
    w.setCommandHandler(QStringLiteral("units"), [&w] {
        if (!w.database() || raiseOpenList(PickerList::Units)) return;
        auto* list = new UnitListWindow(MasterContext::of(w));
        w.openFunctionWindow(list);
        list->resize(420, 360);
        centreOver(list, &w);
    });
    w.setCommandHandler(QStringLiteral("options"), [&w] {
        // Static, so every call shares one pointer; it clears itself when the options window is
        // destroyed, letting the next call open a new one.
        static QPointer<OptionsWindow> open;
        if (!w.database() || raiseIfOpen(open)) return;
        open = new OptionsWindow(MasterContext::of(w));
        w.openFunctionWindow(open);
        centreOver(open, &w);
    });
}

} // namespace gz::ui
