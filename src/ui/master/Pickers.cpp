/*
 * Opens the department, employee and product master lists as pickers over a calling window. Each
 * picker refuses in this order: the Upkeep mode, a mode the list kind does not serve, then a kind
 * that raiseOpenList reports as already open. Only then does it build the list window with a
 * wrapped callback, attach it to the caller through openPicker and show it maximised. pickProduct
 * repeats these steps inline because the product window also needs the operator's view-right check
 * and the import target.
 */
#include "ui/master/Pickers.h"

#include "ui/app/MainWindow.h"
#include "ui/common/ErrorReporting.h"
#include "ui/master/DepartmentWindows.h"
#include "ui/master/EmployeeWindows.h"
#include "ui/master/ProductWindows.h"

namespace gz::ui {

// w.database() is dereferenced, so it must not be null here; the context also takes the main
// window's folder and today's date.
MasterContext MasterContext::of(const MainWindow& w) {
    return MasterContext{*w.database(), w.folder(), w.today()};
}

namespace {

template <class Window, class Choice>
MasterListWindow* openPickerList(PickerList kind, QWidget* caller, const MasterContext& ctx, PickerMode mode,
                                 std::function<void(const Choice&)> onChosen) {
    // Short-circuit order matters: raiseOpenList runs only for a served, non-Upkeep mode, so a
    // refused mode never brings an open list forward.
    if (mode == PickerMode::Upkeep || !servesMode(kind, mode) || raiseOpenList(kind)) return nullptr;
    // The QPointer turns null once the caller is destroyed, so a choice made after the caller has
    // gone, or with an empty onChosen, is dropped.
    auto* w = new Window(ctx, mode, [caller = QPointer<QWidget>(caller), onChosen](const Choice& c) {
        if (caller && onChosen) onChosen(c);
    });
    openPicker(w, caller);
    w->showMaximisedOnScreen();
    return w;
}

} // namespace

MasterListWindow* pickDepartment(QWidget* caller, const MasterContext& ctx, PickerMode mode,
                                 std::function<void(const DepartmentChoice&)> onChosen) {
    return openPickerList<DepartmentListWindow>(PickerList::Departments, caller, ctx, mode,
                                                std::move(onChosen));
}

MasterListWindow* pickEmployee(QWidget* caller, const MasterContext& ctx, PickerMode mode,
                               std::function<void(const EmployeeChoice&)> onChosen) {
    return openPickerList<EmployeeListWindow>(PickerList::Employees, caller, ctx, mode, std::move(onChosen));
}

MasterListWindow* pickProduct(QWidget* caller, const MasterContext& ctx, PickerMode mode,
                              std::function<void(const ProductChoice&)> onChosen,
                              ProductImportTarget* document) {
    if (mode == PickerMode::Upkeep || !servesMode(PickerList::Products, mode) ||
        raiseOpenList(PickerList::Products))
        return nullptr;
    // mayOpen shows its own message; it comes after the open-list check, so asking again while a
    // product list is open only raises that list.
    if (!ProductListWindow::mayOpen(caller, ctx)) return nullptr;
    auto* w = new ProductListWindow(
        ctx, mode,
        [caller = QPointer<QWidget>(caller), onChosen](const ProductChoice& c) {
            if (caller && onChosen) onChosen(c);
        },
        document);
    openPicker(w, caller);
    w->showMaximisedOnScreen();
    return w;
}

} // namespace gz::ui
