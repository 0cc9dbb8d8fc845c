#pragma once
// The print commands of the system: which data each template is given on which report channel.
// The windows and `gzgl print` call these same functions, so a printout from the command line is
// the printout of the window.
//
// Every function binds the program's one set of channels (report::channels()) and hands back the
// job: the working template to load. Channel 1 and, where the command names one, channel 2 are
// bound by the command; a channel the command does not bind keeps what it was last bound to.
// Channel 3 (the company) is bound by every command; channel 4 (the options) only by the commands
// that open them, and prepare() closes it again; channel 5 (the remembered period) is open only
// for the payroll and summary prints, so a template printed from elsewhere finds it closed.
//
//   const print::PrintJob job = print::payrollSheet(db, folder, print::PayrollSheet::Total, filter);
//   const report::PreparedReport r = print::prepare(job);   // or ui::previewJob(this, job)

#include "core/Outcome.h"
#include "core/bundles/Bundles.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/Summary.h"
#include "report/Prepared.h"

#include <QString>
#include <memory>

namespace gz {
class Database;
class Dataset;
class ProgramFolder;
struct DocumentKind;
} // namespace gz

namespace gz::report {
class Channels;
}

namespace gz::print {

struct PrintJob {
    QString templateName;      // file name in report/, e.g. "gzb.rmf"
    QString templatePath;      // the working template: the program folder's report/ + templateName
    bool opensOptions = false; // channel 4 is bound for this job and closed again once prepared
};

// Prepares the job over the program's channels, then closes the options when the job opened
// them. Raises the engine's errors: a missing template (the file error naming it), a broken
// expression, a field its channel lacks.
report::PreparedReport prepare(const PrintJob& job);

// Writes a prepared report to a file chosen by its suffix: a prepared report (.rmp) that the
// preview opens again, or any export of the engine (pdf, xlsx, html, png, jpg, bmp). Returns the
// files written; raises the file error.
QStringList writeReport(const report::PreparedReport& r, const QString& path);

// --- 员工资料: 打印 --------------------------------------------------------------------------

// The employee list of the command line: every employee, narrowed by department (exact name),
// a text in the number or the name, and to those who have not left; ordered by number.
struct EmployeeFilter {
    QString department;
    QString find;
    bool currentOnly = false;
};

// Channel 1: the employee list as the window shows it (its current rows). Nothing else is bound:
// channel 2 keeps the previous print's data; the options and the period read as closed.
PrintJob employeeList(Database& db, const ProgramFolder& folder, std::shared_ptr<const Dataset> shown);
PrintJob employeeList(Database& db, const ProgramFolder& folder, const EmployeeFilter& filter);

// --- Wage documents: 打印&P of the entry window, 打印 of the posted view -------------------------

// Channel 1: the document's stored lines in line order; channel 2: its header; the options open.
// The entry window runs its 刷新 first, so the stored lines are what it shows. Refused silently
// when the kind has no template (the points and time windows' 打印 does nothing) and when no
// document of that number exists.
Outcome<PrintJob> document(Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                           const QString& documentNumber);

// --- Payroll window: 打印总表, 打印计时表, 打印计分表, 工资条 ------------------------------------

enum class PayrollSheet {
    Total,  // 打印总表, gzb.rmf
    Time,   // 打印计时表, gzbs.rmf
    Points, // 打印计分表, gzbf.rmf
    Slips,  // 工资条, gzbt.rmf
};
QString templateName(PayrollSheet sheet);

// The payroll prints do not refresh: channel 1 is the list of the last refresh and channel 2 the
// totals row it left. `shown` is the window's list when it keeps one as shared data; otherwise
// the list is opened with `lastRefresh`, the filter (mode included) of the last refresh, which
// gives the same rows in the same order. Channels 4 and 5: the options and the period.
PrintJob payrollSheet(Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                      const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown = {});

// --- Payroll window: 打印工资明细条 (the slip that shows the arithmetic) ------------------------

// gzbmx.rmf. Channel 1: the lines of the detail slips of the list (payroll::detailSlips), one row
// each, the slip's heading repeated on every row: slip (the group key), nf, yf, branchname, gh, xm,
// remark; section, sectionlabel (the section on its first row only), item, kind (0 priced row,
// 1 amount, 2 note, 3 section total, 4 应发/扣款合计/实发), qty, price, amount (cents as yuan, null
// on a note), note; gross, deductions, net (the slip's totals). Channel 2: the totals row of the
// last refresh; channels 4 and 5: the options and the period. The list as the payroll prints take
// it (not refreshed).
QString detailSlipsTemplateName();
PrintJob payrollDetailSlips(Database& db, const ProgramFolder& folder, const payroll::Filter& lastRefresh,
                            std::shared_ptr<const Dataset> shown = {});
// Its design command: the same channel 1, the options not opened.
PrintJob payrollDetailDesign(Database& db, const ProgramFolder& folder, const payroll::Filter& lastRefresh,
                             std::shared_ptr<const Dataset> shown = {});

// --- Summary windows: 打印 ---------------------------------------------------------------------

// Runs the summary refresh with the filter (it is part of the print) into `list` when given (the
// window's grid, which then shows what is printed) or into a list of its own; channel 1: the lines,
// channel 2: the totals row; channels 4 and 5: the options and the period the refresh remembered.
// Raises the conversion error for an invalid date before anything is written.
PrintJob summary(Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                 const payroll::SummaryFilter& filter, std::shared_ptr<Dataset> list = {});

// --- 扎票 window: 打印扎票 and 打印工牌 ------------------------------------------------------

// bundle.rmf. Channel 1: the coupons of the bundles the filter takes (bundles::openTickets: one
// row per coupon with its bundle's fields and its code); channel 2: the same bundles, one row each
// (intno, style, colour, qty, billdate, remark, coupons). Refused as openTickets refuses.
Outcome<PrintJob> bundleTickets(Database& db, const ProgramFolder& folder,
                                const bundles::TicketFilter& filter);
// badge.rmf. Channel 1: one row per badge (bundles::badges): id, name, szbm, code, photo. Refused as
// badges() refuses.
Outcome<PrintJob> badges(Database& db, const ProgramFolder& folder, const QStringList& employeeNumbers);
QString bundleTemplateName();
QString badgeTemplateName();

// --- Design commands of the payroll and summary windows' pop-up menus -------------------------

// Channel 1 bound to the window's list, channel 2 kept; the options are not opened. The list is
// `shown` when given, else opened with the filter of the last refresh (no refresh).
PrintJob payrollDesign(Database& db, const ProgramFolder& folder, PayrollSheet sheet,
                       const payroll::Filter& lastRefresh, std::shared_ptr<const Dataset> shown = {});
PrintJob summaryDesign(Database& db, const ProgramFolder& folder, const DocumentKind& kind,
                       const payroll::SummaryFilter& lastRefresh, std::shared_ptr<const Dataset> shown = {});

} // namespace gz::print
