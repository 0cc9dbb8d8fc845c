/*
 * Connects the payroll and summary windows to the core printing layer. Each function builds a
 * print::PrintJob, or for the bank transfer a payroll::BankFile, from the last refresh. It then
 * hands the result to the preview, the designer or a file writer. Writing to a file adds a save
 * dialog, a busy cursor around the work and a message naming the written file.
 */
#include "ui/payroll/PayrollPrinting.h"

#include "core/data/Dataset.h"
#include "core/payroll/BankFile.h"
#include "core/wages/DocumentKind.h"
#include "report/TableFiles.h"
#include "ui/common/BusyCursor.h"
#include "ui/common/Prompter.h"
#include "ui/reports/Printing.h"

#include <QDir>
#include <QFileInfo>

namespace gz::ui {

namespace {

void exportJob(QWidget* parent, const print::PrintJob& job) {
    const QString path = prompter().saveFile(parent, QStringLiteral("导出"), QDir::homePath(),
                                             QStringLiteral("Excel 文件 (*.xlsx);;PDF 文件 (*.pdf)"));
    // A cancelled dialog returns an empty path and nothing is written.
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Any other suffix gets ".xlsx" appended, so "工资" becomes "工资.xlsx" and "工资.txt" becomes
    // "工资.txt.xlsx".
    const QString file = suffix == QLatin1String("xlsx") || suffix == QLatin1String("pdf")
                             ? path
                             : path + QStringLiteral(".xlsx");
    {
        // The busy cursor ends with this block, so it is gone before the confirmation message.
        const BusyCursor busy;
        print::writeReport(print::prepare(job), file);
    }
    prompter().message(parent, QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(file)));
}

} // namespace

void printPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                  const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    previewJob(parent, print::payrollSheet(db, folder, sheet, lastRefresh, std::move(shown)));
}

void designPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                   const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    designJob(parent, print::payrollDesign(db, folder, sheet, lastRefresh, std::move(shown)));
}

void printDetailSlips(QWidget* parent, Database& db, const ProgramFolder& folder,
                      const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    print::PrintJob job;
    {
        // Thousands of slips read their lines first.
        const BusyCursor busy;
        job = print::payrollDetailSlips(db, folder, lastRefresh, std::move(shown));
    }
    // The preview opens after the busy cursor has been restored.
    previewJob(parent, job);
}

void designDetailSlips(QWidget* parent, Database& db, const ProgramFolder& folder,
                       const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    designJob(parent, print::payrollDetailDesign(db, folder, lastRefresh, std::move(shown)));
}

void exportBankFile(QWidget* parent, Database& db, const Dataset& shown) {
    // The bank file is built before asking for a path, so a refusal comes before any dialog. A
    // silent refusal shows nothing.
    const Outcome<payroll::BankFile> file = payroll::bankFile(db, shown);
    if (!file) {
        if (!file.isSilent()) prompter().message(parent, file.message());
        return;
    }
    const QString path = prompter().saveFile(parent, QStringLiteral("导出银行代发文件"), QDir::homePath(),
                                             QStringLiteral("CSV 文件 (*.csv);;Excel 文件 (*.xlsx)"));
    if (path.isEmpty()) return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool xlsx = suffix == QLatin1String("xlsx");
    // CSV is the default: an unknown suffix gets ".csv" appended.
    const QString target = xlsx || suffix == QLatin1String("csv") ? path : path + QStringLiteral(".csv");
    // The writer runs inside writeXlsxFile or writeCsvFile and reads the bank file by reference.
    const report::TableWriter write = [&](payroll::TableSink& sink) {
        payroll::writeBankFile(file.value(), sink);
    };
    {
        const BusyCursor busy;
        if (xlsx)
            report::writeXlsxFile(target, QStringLiteral("银行代发"), write);
        else
            report::writeCsvFile(target, write);
        // The export is logged after the file is written, with the path in native separators.
        payroll::logBankFile(db, file.value(), QDir::toNativeSeparators(target));
    }
    // totalCents is shown in yuan with two decimals, so 1234567 cents appears as 12345.67.
    prompter().message(parent,
                       QStringLiteral("已导出银行代发文件: %1 笔, 合计 %2 元\n%3")
                           .arg(file.value().transfers.size())
                           .arg(QString::number(static_cast<double>(file.value().totalCents) / 100.0, 'f', 2),
                                QDir::toNativeSeparators(target)));
}

void printSummary(QWidget* parent, Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                  const payroll::SummaryFilter& filter, const std::shared_ptr<Dataset>& list,
                  const std::function<void(const payroll::SummaryTotals&)>& refreshed) {
    const print::PrintJob job = print::summary(db, folder, kind, filter, list);
    // refreshed gets totals read from the database after the job is built and before the preview
    // opens.
    if (refreshed) refreshed(payroll::readSummaryTotals(db));
    previewJob(parent, job);
}

void designSummary(QWidget* parent, Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                   const payroll::SummaryFilter& lastRefresh) {
    designJob(parent, print::summaryDesign(db, folder, kind, lastRefresh));
}

bool restoreTemplate(QWidget* parent, const ProgramFolder& folder, const QString& fileName) {
    return restoreTemplateAsking(parent, folder, fileName);
}

void exportPayroll(QWidget* parent, Database& db, const ProgramFolder& folder,
                   const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown) {
    // An export always uses the total sheet, whatever sheet the window shows.
    exportJob(parent, print::payrollSheet(db, folder, PayrollSheet::Total, lastRefresh, std::move(shown)));
}

void exportSummary(QWidget* parent, Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                   const payroll::SummaryFilter& lastRefresh) {
    // The lines of the last refresh read again whole, on a list of their own: the template may
    // read any of their fields, and the window's grid stays as it is.
    exportJob(parent, print::summary(db, folder, kind, lastRefresh));
}

} // namespace gz::ui
