#include "ui/app/AreaCommands.h"

#include "core/wages/DocumentKind.h"
#include "ui/app/MainWindow.h"
#include "ui/common/Windows.h"
#include "ui/payroll/PayrollWindow.h"
#include "ui/payroll/SummaryWindow.h"

#include <QPointer>
#include <functional>

namespace gz::ui {

namespace {

// Opens a function window over the main window, centred on it, and runs its opening refresh; one
// window of a kind: a second command brings the open one forward.
template <class Window>
void openCentred(MainWindow& w, QPointer<Window>& open, std::function<Window*()> make) {
    if (raiseIfOpen(open)) return;
    open = make();
    w.openFunctionWindow(open);
    centreOver(open, &w);
    open->start();
}

} // namespace

void installPayrollCommands(MainWindow& w) {
    w.setCommandHandler(QStringLiteral("payroll"), [&w] {
        if (!w.database()) return;
        static QPointer<PayrollWindow> open;
        openCentred<PayrollWindow>(w, open, [&w] { return new PayrollWindow(MasterContext::of(w)); });
    });
    const std::pair<const char*, KindId> summaries[] = {
        {"pieceSummary", KindId::Piece}, {"pointsSummary", KindId::Points}, {"timeSummary", KindId::Time}};
    static QPointer<SummaryWindow> open[3];
    int i = 0;
    for (const auto& [id, kind] : summaries) {
        QPointer<SummaryWindow>* slot = &open[i++];
        w.setCommandHandler(QString::fromLatin1(id), [&w, kind = kind, slot] {
            if (!w.database()) return;
            openCentred<SummaryWindow>(
                w, *slot, [&w, kind] { return new SummaryWindow(MasterContext::of(w), documentKind(kind)); });
        });
    }
}

} // namespace gz::ui
