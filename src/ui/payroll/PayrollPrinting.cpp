#include "ui/payroll/PayrollPrinting.h"

#include "core/data/Dataset.h"
#include "core/master/ReportTables.h"
#include "report/Engine.h"
#include "report/Factory.h"
#include "report/Output.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/reports/PreviewWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace gz::ui {

namespace {

std::shared_ptr<const report::DataSource> query(Database& db, const QString& sql) {
    auto ds = std::make_shared<Dataset>();
    ds->open(db, sql);
    return std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(ds));
}

// Channels 1 and 2 for a print; 3 the company, 4 the options, 5 the period.
void bindPrint(Database& db, std::shared_ptr<const Dataset> rows, const QString& totalsTable) {
    report::Channels& ch = report::channels();
    const StandingTables t = openStandingTables(db);
    ch.bind(1, std::make_shared<report::DatasetSource>(std::move(rows)));
    ch.bind(2, query(db, QStringLiteral("SELECT * FROM %1").arg(totalsTable)));
    ch.bind(3, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(t.company)));
    ch.bind(4, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(t.options)));
    ch.bind(5, std::make_shared<report::DatasetSource>(std::shared_ptr<const Dataset>(t.period)));
}

report::PreparedReport prepareBound(const ProgramFolder& folder, const QString& templateName) {
    report::Channels& ch = report::channels();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() {
            QApplication::restoreOverrideCursor();
            // The options are open only while the report is prepared.
            report::channels().unbind(report::Channels::name(4));
        }
    } restore;
    return report::prepareFile(report::templatePath(folder, templateName), ch);
}

void preview(QWidget* parent, const ProgramFolder& folder, const QString& templateName) {
    auto prepared = std::make_shared<const report::PreparedReport>(prepareBound(folder, templateName));
    PreviewWindow w(prepared, parent);
    execModal(&w);
}

void design(QWidget* parent, const ProgramFolder& folder, const QString& templateName,
            std::shared_ptr<const Dataset> shown) {
    report::channels().bind(1, std::make_shared<report::DatasetSource>(std::move(shown)));
    designTemplate(parent, report::templatePath(folder, templateName), report::channels());
}

void exportTo(QWidget* parent, const ProgramFolder& folder, const QString& templateName) {
    const QString path = prompter().saveFile(parent, QStringLiteral("导出"), QDir::homePath(),
                                             QStringLiteral("Excel 文件 (*.xlsx);;PDF 文件 (*.pdf)"));
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString file = suffix == QLatin1String("xlsx") || suffix == QLatin1String("pdf")
                             ? path
                             : path + QStringLiteral(".xlsx");
    report::exportByName(prepareBound(folder, templateName), file);
    prompter().message(parent, QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(file)));
}

} // namespace

QString payrollTemplateName(PayrollSheet sheet) {
    switch (sheet) {
    case PayrollSheet::Total:
        return QStringLiteral("gzb.rmf");
    case PayrollSheet::Time:
        return QStringLiteral("gzbs.rmf");
    case PayrollSheet::Points:
        return QStringLiteral("gzbf.rmf");
    case PayrollSheet::Slips:
        return QStringLiteral("gzbt.rmf");
    }
    return QString();
}

void printPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                  std::shared_ptr<const Dataset> shown) {
    bindPrint(db, std::move(shown), QStringLiteral("gzbtotal"));
    preview(parent, folder, payrollTemplateName(sheet));
}

void designPayroll(QWidget* parent, Database&, const ProgramFolder& folder, PayrollSheet sheet,
                   std::shared_ptr<const Dataset> shown) {
    design(parent, folder, payrollTemplateName(sheet), std::move(shown));
}

void printSummary(QWidget* parent, Database& db, const ProgramFolder& folder, payroll::SummaryKind kind,
                  const payroll::SummaryFilter& filter, const std::shared_ptr<Dataset>& list,
                  const std::function<void(const payroll::SummaryTotals&)>& refreshed) {
    const payroll::SummaryTotals t = payroll::refreshSummary(db, kind, filter, list.get());
    if (refreshed) refreshed(t);
    bindPrint(db, list, QStringLiteral("totallist"));
    preview(parent, folder, payroll::summaryTemplate(kind));
}

namespace {

// The lines of a summary's last refresh with every column, as a template may read any of them.
std::shared_ptr<const Dataset> wholeLines(Database& db, payroll::SummaryKind kind,
                                          const payroll::SummaryFilter& lastRefresh) {
    auto lines = std::make_shared<Dataset>();
    payroll::openSummaryList(db, kind, lastRefresh, *lines);
    return lines;
}

} // namespace

void designSummary(QWidget* parent, Database& db, const ProgramFolder& folder, payroll::SummaryKind kind,
                   const payroll::SummaryFilter& lastRefresh) {
    design(parent, folder, payroll::summaryTemplate(kind), wholeLines(db, kind, lastRefresh));
}

bool restoreTemplate(QWidget* parent, const ProgramFolder& folder, const QString& fileName) {
    return restoreTemplateAsking(parent, folder, fileName);
}

void exportPayroll(QWidget* parent, Database& db, const ProgramFolder& folder,
                   std::shared_ptr<const Dataset> shown) {
    bindPrint(db, std::move(shown), QStringLiteral("gzbtotal"));
    exportTo(parent, folder, payrollTemplateName(PayrollSheet::Total));
}

void exportSummary(QWidget* parent, Database& db, const ProgramFolder& folder, payroll::SummaryKind kind,
                   const payroll::SummaryFilter& lastRefresh) {
    bindPrint(db, wholeLines(db, kind, lastRefresh), QStringLiteral("totallist"));
    exportTo(parent, folder, payroll::summaryTemplate(kind));
}

} // namespace gz::ui
