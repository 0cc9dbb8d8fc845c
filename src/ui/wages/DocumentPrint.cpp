/*
 * Builds the kind's print job for one document through print::document and hands it to the shared
 * preview or to the template designer. Restoring works on the kind's template file alone and needs
 * no document.
 */
#include "ui/wages/DocumentPrint.h"

#include "print/Prints.h"
#include "ui/master/MasterContext.h"
#include "ui/reports/Printing.h"
#include "ui/wages/WagesCommon.h"

namespace gz::ui {

void printDocument(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind,
                   const QString& docNo) {
    previewJob(parent, print::document(ctx.db, ctx.folder, kind, docNo));
}

void designDocumentTemplate(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind,
                            const QString& docNo) {
    const Outcome<print::PrintJob> job = print::document(ctx.db, ctx.folder, kind, docNo);
    // The designer opens only when carriedOut accepts the outcome of building the job.
    if (carriedOut(parent, job)) designJob(parent, job.value());
}

void restoreDocumentTemplate(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind) {
    if (!kind.printTemplate.isEmpty()) restoreTemplateAsking(parent, ctx.folder, kind.printTemplate);
}

} // namespace gz::ui
