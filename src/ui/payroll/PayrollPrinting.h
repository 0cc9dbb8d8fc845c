#pragma once
// What the payroll and summary windows print, design, restore and export, in one place: the shared
// print commands (print/Prints.h) bind the report channels, the preview, the designer and the
// factory copies do the rest.

#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"
#include "print/Prints.h"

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

using print::PayrollSheet;

// The payroll prints: the list as shown (not refreshed) and the totals row of the last refresh,
// previewed modal over `parent`.
void printPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                  const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown);
// The design commands: channel 1 the list as shown, the designer on the working template.
void designPayroll(QWidget* parent, Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                   const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown);

// 打印工资明细条 and 设计工资明细条格式: the detail slips of the list as shown (gzbmx.rmf).
void printDetailSlips(QWidget* parent, Database& db, const ProgramFolder& folder,
                      const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown);
void designDetailSlips(QWidget* parent, Database& db, const ProgramFolder& folder,
                       const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown);
// 导出银行代发文件: the transfers of the list as shown, refused as a list of the employees without an
// account before a file is asked for; then a CSV or XLSX file the clerk chooses, and what it holds.
void exportBankFile(QWidget* parent, Database& db, const Dataset& shown);

// 打印 of a summary: the refresh into `list` with every column, `refreshed` called with its totals
// (so the window shows what is printed), then the preview.
void printSummary(QWidget* parent, Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                  const payroll::SummaryFilter& filter, const std::shared_ptr<Dataset>& list,
                  const std::function<void(const payroll::SummaryTotals&)>& refreshed);
// The summary's design: channel 1 the lines of the last refresh with every column (the window's
// grid holds only its own).
void designSummary(QWidget* parent, Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                   const payroll::SummaryFilter& lastRefresh);

// The restore commands: "是否恢复默认报表?", then the factory copy over the working template.
bool restoreTemplate(QWidget* parent, const ProgramFolder& folder, const QString& fileName);

// 导出: what the window shows, through its sheet's template (the payroll window's 总表, a summary's
// own), written to an XLSX or PDF file the clerk chooses. The payroll list is not refreshed; a
// summary's lines are read again whole with the filter of its last refresh.
void exportPayroll(QWidget* parent, Database& db, const ProgramFolder& folder,
                   const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown);
void exportSummary(QWidget* parent, Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                   const payroll::SummaryFilter& lastRefresh);

} // namespace gz::ui
