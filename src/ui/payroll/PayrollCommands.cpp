#include "ui/app/AreaCommands.h"

#include "core/session/RunValues.h"
#include "ui/app/MainWindow.h"
#include "ui/common/Windows.h"
#include "ui/payroll/PayrollWindow.h"
#include "ui/payroll/SummaryWindow.h"

namespace gz::ui {

namespace {

// Opens a function window over the main window, centred on it, and runs its opening refresh.
template <class Window> void openCentred(MainWindow& w, Window* window) {
    w.openFunctionWindow(window);
    centreOver(window, &w);
    window->start();
}

} // namespace

void installPayrollCommands(MainWindow& w) {
    w.setCommandHandler(QStringLiteral("payroll"), [&w] {
        if (!w.database()) return;
        runValues().newDocument = QStringLiteral("F");
        openCentred(w, new PayrollWindow(MasterContext::of(w)));
    });
    const std::pair<const char*, payroll::SummaryKind> summaries[] = {
        {"pieceSummary", payroll::SummaryKind::Piece},
        {"pointsSummary", payroll::SummaryKind::Points},
        {"timeSummary", payroll::SummaryKind::Time}};
    for (const auto& [id, kind] : summaries)
        w.setCommandHandler(QString::fromLatin1(id), [&w, kind = kind] {
            if (!w.database()) return;
            openCentred(w, new SummaryWindow(MasterContext::of(w), kind));
        });
}

} // namespace gz::ui
