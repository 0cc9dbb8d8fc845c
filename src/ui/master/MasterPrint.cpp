/*
 * Prints the employee list. bindEmployeeList opens the company table into a new dataset and binds
 * it to channel 3 of the report channels, then binds the caller's rows to channel 1.
 * printEmployeeList prepares employee.rmf over those channels under a wait cursor and unbinds
 * channel 1 whether or not preparation succeeds. It then shows the prepared report in a modal
 * preview.
 */
#include "ui/master/MasterPrint.h"

#include "core/data/Dataset.h"
#include "report/Engine.h"
#include "report/Factory.h"
#include "ui/common/Windows.h"
#include "ui/master/MasterContext.h"
#include "ui/reports/PreviewWindow.h"

#include <QApplication>

namespace gz::ui {

void bindEmployeeList(report::Channels& channels, Database& db, const Dataset& rows) {
    auto company = std::make_shared<Dataset>();
    company->open(db, QStringLiteral("SELECT * FROM company"));
    // The company rows are handed over as a shared pointer, so channel 3 keeps them alive after
    // this function returns.
    channels.bind(3, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(company)));
    channels.bind(1, std::make_shared<report::DatasetSource>(rows));
}

void printEmployeeList(QWidget* parent, const MasterContext& ctx, const Dataset& rows) {
    report::Channels& ch = report::channels();
    bindEmployeeList(ch, ctx.db, rows);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::shared_ptr<const report::PreparedReport> prepared;
    try {
        prepared = std::make_shared<report::PreparedReport>(
            report::prepareFile(report::templatePath(ctx.folder, QStringLiteral("employee.rmf")), ch));
    } catch (...) {
        // On failure the cursor is restored and channel 1 unbound before the error goes on to the
        // caller, so nothing stays bound to the caller's rows.
        QApplication::restoreOverrideCursor();
        ch.unbind(report::Channels::name(1));
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The list's rows are bound without a copy: the channel lets go of them once printed.
    ch.unbind(report::Channels::name(1));
    PreviewWindow preview(prepared, parent);
    execModal(&preview);
}

} // namespace gz::ui
