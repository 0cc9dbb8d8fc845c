#include "ui/wages/DocumentPrint.h"

#include "core/data/Dataset.h"
#include "core/master/ReportTables.h"
#include "core/wages/DocumentList.h"
#include "report/Engine.h"
#include "report/Factory.h"
#include "ui/common/Windows.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/master/MasterContext.h"
#include "ui/reports/PreviewWindow.h"
#include "ui/wages/WagesCommon.h"

namespace gz::ui {

namespace {

std::shared_ptr<const report::DataSource> source(std::shared_ptr<Dataset> ds) {
    return std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(std::move(ds)));
}

} // namespace

QString documentTemplateName() {
    return QStringLiteral("jjgzdetail.rmf");
}

bool bindDocumentChannels(const MasterContext& ctx, const DocumentKind& kind, const QString& docNo) {
    if (!kind.hasPrintTemplate) return false;
    report::Channels& ch = report::channels();
    auto lines = std::make_shared<Dataset>();
    openDocumentLines(*lines, ctx.db, kind, docNo);
    auto header = std::make_shared<Dataset>();
    openDocumentHeader(*header, ctx.db, kind, docNo);
    const StandingTables standing = openStandingTables(ctx.db);
    ch.bind(1, source(lines));
    ch.bind(2, source(header));
    ch.bind(3, source(standing.company));
    ch.bind(4, source(standing.options));
    return true;
}

void printDocument(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind,
                   const QString& docNo) {
    if (!bindDocumentChannels(ctx, kind, docNo)) return;
    std::shared_ptr<const report::PreparedReport> prepared;
    {
        BusyCursor busy;
        prepared = std::make_shared<report::PreparedReport>(report::prepareFile(
            report::templatePath(ctx.folder, documentTemplateName()), report::channels()));
    }
    // The options are open only while the report is prepared.
    report::channels().unbind(report::Channels::name(4));
    PreviewWindow preview(prepared, parent);
    execModal(&preview);
}

void designDocumentTemplate(QWidget* parent, const MasterContext& ctx, const DocumentKind& kind,
                            const QString& docNo) {
    if (!bindDocumentChannels(ctx, kind, docNo)) return;
    designTemplate(parent, report::templatePath(ctx.folder, documentTemplateName()), report::channels());
}

void restoreDocumentTemplate(QWidget* parent, const MasterContext& ctx) {
    restoreTemplateAsking(parent, ctx.folder, documentTemplateName());
}

} // namespace gz::ui
