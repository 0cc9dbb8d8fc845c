#pragma once
// How a window prints, designs and restores a template. The window calls the shared print
// command (print/Prints.h), which binds the report channels, and hands the job to these:
//
//   void PayrollWindow::printTotal() {
//       ui::previewJob(this, print::payrollSheet(db_, folder_, print::PayrollSheet::Total, lastRefresh_));
//   }
//
// Errors of the engine (a missing template, a field its channel lacks) are thrown on to the
// application's error handler, as any error of a command is.

#include "core/Outcome.h"
#include "print/Prints.h"

class QWidget;

namespace gz {
class ProgramFolder;
}

namespace gz::ui {

// Prepares the job and shows the preview, modal over `parent`, from which the clerk prints or
// exports. The outcome form shows a refusal's message (a silent refusal shows nothing).
void previewJob(QWidget* parent, const print::PrintJob& job);
void previewJob(QWidget* parent, const Outcome<print::PrintJob>& job);

// Opens the designer on the job's template, modal over `parent`, with the channels as the job
// bound them; the designer's save writes the template back to that file.
void designJob(QWidget* parent, const print::PrintJob& job);

// The restore command of the payroll and summary windows: asks "是否恢复默认报表?" (OK/Cancel) and,
// on OK, copies the factory copy over the working template and shows the outcome. Returns true
// when the template was restored.
bool restoreTemplateAsking(QWidget* parent, const ProgramFolder& folder, const QString& fileName);

// `pkvgzgl --preview FILE`: shows a prepared report written by `gzgl print --out FILE.rmp` (or
// saved from the preview). Returns the program's exit code: 0 once closed, 1 when the file cannot
// be read (the reason shown through the prompter).
int previewFile(const QString& path);

} // namespace gz::ui
