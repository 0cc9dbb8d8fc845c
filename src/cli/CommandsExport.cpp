// export TABLE [--format csv|xlsx] [--out FILE]: any table of the data file, or the payroll list
// and a summary with their filters, as CSV or as a spreadsheet (numbers as numbers).

#include "cli/PayrollArgs.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Schema.h"
#include "core/payroll/BankFile.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"
#include "core/payroll/TableOutput.h"
#include "report/TableFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace gz::cli {

namespace {

using report::TableWriter;
using report::writeCsvFile;
using report::writeXlsxFile;

// Paths are printed and logged with the platform's separators.
QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// --- export bank: the bank's payroll file of the payroll refresh's rows ---

// The rows a payroll refresh with the filters lists, as transfers; refused (nothing written) as
// the payroll window's 导出银行代发文件 refuses.
int exportBank(Context& ctx) {
    const QString format = ctx.option(QStringLiteral("--format")).value_or(QStringLiteral("csv"));
    if (format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        throw UsageError{QStringLiteral("--format is csv or xlsx")};
    // Without --out, the rows go to standard output, always as CSV. xlsx is refused there because
    // a spreadsheet needs a file.
    const auto out = ctx.option(QStringLiteral("--out"));
    if (format == QLatin1String("xlsx") && !out) throw UsageError{QStringLiteral("xlsx needs --out FILE")};
    // The filter needs --from and --to, so a bank export without them stops with a usage error
    // before the database is touched.
    const payroll::Filter f = payrollFilterFromArgs(ctx);
    Database& db = ctx.db();
    Dataset rows;
    payroll::refresh(db, f, &rows);
    // The bank file is built from exactly the rows the refresh listed. A refusal is thrown here,
    // before any output is written.
    const Outcome<payroll::BankFile> file = payroll::bankFile(db, rows);
    if (!file) throw file.refusal();
    // One writer serves all three destinations, so standard output, the CSV file and the
    // spreadsheet carry the same content.
    const TableWriter write = [&](payroll::TableSink& sink) { payroll::writeBankFile(file.value(), sink); };
    if (!out) {
        payroll::CsvSink sink(ctx.out);
        write(sink);
    } else if (format == QLatin1String("xlsx")) {
        writeXlsxFile(*out, QStringLiteral("银行代发"), write);
    } else {
        writeCsvFile(*out, write);
    }
    // The log entry is made only after the write has returned, with the absolute path, or "-" for
    // standard output.
    payroll::logBankFile(db, file.value(),
                         out ? shown(QFileInfo(*out).absoluteFilePath()) : QStringLiteral("-"));
    if (out) ctx.out << shown(QFileInfo(*out).absoluteFilePath()) << "\n";
    return Done;
}

// A table longer than a worksheet went on over further sheets.
QString sheetsNote(int sheets) {
    // With 3 sheets, the note names the per-sheet limit kSheetRows and the count 3.
    return QStringLiteral("行数超过一个工作表的上限 (%1 行), 已分 %2 个工作表写出")
        .arg(report::kSheetRows)
        .arg(sheets);
}

int cmdExport(Context& ctx) {
    const QString table = ctx.positional(0, QStringLiteral("TABLE"));
    // bank is dispatched before the shared option checks because it parses its own.
    if (table == QLatin1String("bank")) return exportBank(ctx);
    const QString format = ctx.option(QStringLiteral("--format")).value_or(QStringLiteral("csv"));
    if (format != QLatin1String("csv") && format != QLatin1String("xlsx"))
        throw UsageError{QStringLiteral("--format is csv or xlsx")};
    const auto out = ctx.option(QStringLiteral("--out"));
    if (format == QLatin1String("xlsx") && !out) throw UsageError{QStringLiteral("xlsx needs --out FILE")};

    const bool isPayroll = table == QLatin1String("payroll");
    const bool isSummary = table == QLatin1String("summary");
    payroll::Filter pf;
    payroll::SummaryFilter sf;
    // For summary, the document kind is the second positional, as in "export summary jj".
    const DocumentKind* kind = isSummary ? &documentKindArg(ctx, 1) : nullptr;
    if (isPayroll) pf = payrollFilterFromArgs(ctx);
    if (isSummary) sf = summaryOptionsFromArgs(ctx);
    // payroll and summary are matched first, so those names never reach findTable. def is
    // therefore null only in those two cases, and the writer below relies on that when it
    // dereferences it.
    const TableDef* def = isPayroll || isSummary ? nullptr : findTable(table);
    if (!isPayroll && !isSummary && !def)
        throw UsageError{
            QStringLiteral("unknown table %1 (a table of the data file, payroll or summary)").arg(table)};
    Database& db = ctx.db();
    // Captures the filters, kind and def by reference. It runs only inside this function, while
    // they still exist.
    const TableWriter write = [&](payroll::TableSink& sink) {
        if (isPayroll)
            payroll::writePayroll(db, pf, sink);
        else if (isSummary)
            payroll::writeSummary(db, *kind, sf, sink);
        else
            payroll::writeTable(db, def->name, sink);
    };
    if (!out) {
        payroll::CsvSink sink(ctx.out);
        write(sink);
        return Done;
    }
    // A CSV file counts as one sheet; writeXlsxFile reports how many sheets it used.
    int sheets = 1;
    if (format == QLatin1String("xlsx"))
        sheets = writeXlsxFile(*out,
                               isPayroll   ? QStringLiteral("工资表")
                               : isSummary ? kind->summary.caption
                                           : def->name,
                               write);
    else
        writeCsvFile(*out, write);
    ctx.out << shown(QFileInfo(*out).absoluteFilePath()) << "\n";
    if (sheets > 1) ctx.out << sheetsNote(sheets) << "\n";
    return Done;
}

// Runs once at static initialization; the bool only forces the call.
const bool registered = [] {
    registerCommand(
        {QStringLiteral("export"),
         QStringLiteral("export TABLE|payroll|summary KIND|bank [filters] [--format csv|xlsx] [--out FILE]"),
         QStringLiteral("a table, the payroll list (payroll refresh filters), a summary (summary "
                        "filters) or the bank's payroll file (payroll refresh filters) as CSV or XLSX"),
         cmdExport});
    return true;
}();

} // namespace
} // namespace gz::cli
