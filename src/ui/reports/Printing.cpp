/*
 * Hands print jobs to the preview and designer windows, restores a factory template after asking,
 * and opens a saved prepared report by itself.
 */
#include "ui/reports/Printing.h"
#include "ui/common/ErrorReporting.h"

#include "core/data/Errors.h"
#include "print/Templates.h"
#include "report/Channels.h"
#include "report/Factory.h"
#include "ui/common/BusyCursor.h"
#include "ui/common/Prompter.h"
#include "ui/designer/DesignerWindow.h"
#include "ui/reports/PreviewWindow.h"

namespace gz::ui {

void previewJob(QWidget* parent, const print::PrintJob& job) {
    std::shared_ptr<const report::PreparedReport> prepared;
    {
        // Preparing thousands of rows takes a moment: the wait cursor says so.
        const BusyCursor busy;
        // The busy cursor ends with this block, before the modal preview opens.
        prepared = std::make_shared<const report::PreparedReport>(print::prepare(job));
    }
    // The program folder's own preview settings.
    showPreview(parent, std::move(prepared), PreviewMode::Modal, previewSettingsFile(job.templatePath));
}

void previewJob(QWidget* parent, const Outcome<print::PrintJob>& job) {
    if (job) {
        previewJob(parent, job.value());
        return;
    }
    // A refusal marked silent shows nothing; any other shows its message as a warning.
    if (!job.isSilent()) prompter().message(parent, job.message(), Prompter::Icon::Warning);
}

void designJob(QWidget* parent, const print::PrintJob& job) {
    designTemplate(parent, job.templatePath, report::channels());
}

bool restoreTemplateAsking(QWidget* parent, const ProgramFolder& folder, const QString& fileName) {
    if (!prompter().okCancel(parent, report::msg::restoreQuestion(), QStringLiteral("提示！"))) return false;
    // The factory copy is sought through the program folder's template folders; a failed restore
    // shows its reason and returns false.
    const Outcome<> restored = report::restoreFactoryTemplate(print::templateFolders(folder), fileName);
    if (!restored) {
        prompter().message(parent, restored.message(), Prompter::Icon::Warning);
        return false;
    }
    prompter().message(parent, report::msg::restoreDone(), Prompter::Icon::Information);
    return true;
}

int previewFile(const QString& path) {
    std::shared_ptr<const report::PreparedReport> prepared;
    try {
        prepared = std::make_shared<const report::PreparedReport>(report::PreparedReport::load(path));
    } catch (const Error& e) {
        showHandledError(nullptr, std::current_exception(), e.message());
        return 1;
    }
    // No settings file is passed, so this preview keeps its settings for the run only.
    showPreview(nullptr, std::move(prepared), PreviewMode::Modal);
    return 0;
}

} // namespace gz::ui
