#pragma once
// What the payroll and summary windows print, design, restore and export, in one place: which
// data goes on which report channel, the preview, the designer and the factory copies.

#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace gz {
class Database;
class Dataset;
class ProgramFolder;
} // namespace gz

namespace gz::ui {

enum class PayrollSheet {
    Total,  // 打印总表, gzb.rmf
    Time,   // 打印计时表, gzbs.rmf
    Points, // 打印计分表, gzbf.rmf
    Slips,  // 工资条, gzbt.rmf
};
QString payrollTemplateName(PayrollSheet sheet);

// The payroll prints: channel 1 the list as shown (not refreshed), channel 2 the totals row of the
// last refresh, channel 4 the options while the report is prepared, channel 5 the period; the
// preview modal over `parent`.
void printPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                  std::shared_ptr<const Dataset> shown);
// The design commands: channel 1 the list as shown, channel 2 kept, the designer on the working
// template.
void designPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                   std::shared_ptr<const Dataset> shown);

// 打印 of a summary: the refresh into `list`, `refreshed` called with its totals (so the window shows
// what is printed), then channel 1 the lines and channel 2 the totals row, and the preview.
void printSummary(QWidget* parent, Database& db, const ProgramFolder& folder, payroll::SummaryKind kind,
                  const payroll::SummaryFilter& filter, const std::shared_ptr<Dataset>& list,
                  const std::function<void(const payroll::SummaryTotals&)>& refreshed);
// The summary's design: channel 1 the lines of the last refresh with every column (the window's
// grid holds only its own), channel 2 kept.
void designSummary(QWidget* parent, Database& db, const ProgramFolder& folder, payroll::SummaryKind kind,
                   const payroll::SummaryFilter& lastRefresh);

// The restore commands: "是否恢复默认报表?", then the factory copy over the working template.
bool restoreTemplate(QWidget* parent, const ProgramFolder& folder, const QString& fileName);

// 导出: what the window shows, through its sheet's template (the payroll window's 总表, a summary's
// own), written to an XLSX or PDF file the clerk chooses. Nothing is refreshed.
void exportPayroll(QWidget* parent, Database& db, const ProgramFolder& folder,
                   std::shared_ptr<const Dataset> shown);
void exportSummary(QWidget* parent, Database& db, const ProgramFolder& folder, payroll::SummaryKind kind,
                   const payroll::SummaryFilter& lastRefresh);

} // namespace gz::ui
