/*
 * Registers the three list commands of the wage kinds. Each kind has at most one list window, kept
 * in a QPointer that Qt clears when the window is destroyed, so the command either brings the open
 * list forward or makes a new one.
 */
#include "ui/app/AreaCommands.h"

#include "core/wages/DocumentKind.h"
#include "ui/app/MainWindow.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Windows.h"
#include "ui/wages/DocumentListWindow.h"

#include <QPointer>

namespace gz::ui {

namespace {

// One list of a kind: the command again brings the open one forward.
QPointer<DocumentListWindow>& openList(KindId kind) {
    // One slot per kind, indexed by the KindId's integer value, so those values must be 0 to 2.
    static QPointer<DocumentListWindow> lists[3];
    return lists[int(kind)];
}

void openDocumentList(MainWindow& w, KindId id) {
    // Without an open database the command does nothing.
    if (!w.database()) return;
    QPointer<DocumentListWindow>& open = openList(id);
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Errors while making the list are reported by guarded instead of leaving the handler.
    guarded(&w, [&w, &open, id] {
        auto* list = new DocumentListWindow(MasterContext::of(w), documentKind(id));
        open = list;
        w.openFunctionWindow(list);
        centreOver(list, nullptr);
    });
}

} // namespace

void installWagesCommands(MainWindow& w) {
    w.setCommandHandler(QStringLiteral("pieceList"), [&w] { openDocumentList(w, KindId::Piece); });
    w.setCommandHandler(QStringLiteral("pointsList"), [&w] { openDocumentList(w, KindId::Points); });
    w.setCommandHandler(QStringLiteral("timeList"), [&w] { openDocumentList(w, KindId::Time); });
}

} // namespace gz::ui
