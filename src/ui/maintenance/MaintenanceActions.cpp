/*
 * Implements the maintenance commands that have no window of their own, each a chain of prompts
 * around one core call, along with MaintenanceContext::of and showFailure. Initialisation,
 * year-end and annual backup first pass the administrator password guard and a confirmation.
 * Initialisation and year-end then run their work through runYearWork on a connection opened for
 * that work alone. Front-end data copy replaces the data file through withDataFileClosed, while
 * annual backup copies the program file and then the data, reporting each step's failure on its
 * own. The console check and the close-time backup end in message boxes.
 */
#include "ui/maintenance/MaintenanceActions.h"
#include "ui/common/ErrorReporting.h"

#include "core/data/DataFile.h"
#include "core/data/Errors.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/Compact.h"
#include "core/maintenance/SafeFile.h"
#include "core/maintenance/SqlConsole.h"
#include "core/maintenance/YearEnd.h"
#include "core/session/RunValues.h"
#include "core/session/Session.h"
#include "ui/app/MainWindow.h"
#include "ui/common/Prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace gz::ui {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The administrator re-types the login password before the data of a year is touched.
bool passwordGuardPassed(QWidget* parent) {
    const QString typed =
        prompter().maskedInput(parent, yearend::passwordCaption(), yearend::passwordPrompt());
    // The typed password is compared by guardAdministrator with the logged-in operator's run
    // values. The icon follows the refusal text: the wrong-password text gets Warning, and any
    // other refusal gets Information.
    const Outcome<> guard = guardAdministrator(runValues().operatorNumber, runValues().operatorPassword,
                                               typed, yearend::wrongPassword());
    if (!guard)
        prompter().message(parent, guard.message(),
                           guard.message() == yearend::wrongPassword() ? Prompter::Icon::Warning
                                                                       : Prompter::Icon::Information);
    return bool(guard);
}

} // namespace

// The lambda holds the main window by reference, so a context from here is usable only while that
// window exists.
MaintenanceContext MaintenanceContext::of(MainWindow& w) {
    return MaintenanceContext{*w.database(), w.folder(), w.today(),
                              [&w](const QWidget* self) { return w.hasOtherOpenWindows(self); }};
}

// An empty reason shows only the first box.
void showFailure(QWidget* parent, const QString& message, const QString& reason) {
    prompter().message(parent, message, Prompter::Icon::Warning);
    if (!reason.isEmpty())
        prompter().message(parent, QStringLiteral("原因:\n") + reason, Prompter::Icon::Warning);
}

namespace {

// Runs a year-end or initialisation on a connection of its own and says how it ended.
void runYearWork(QWidget* parent, const QString& text, const std::function<Outcome<QString>(Database&)>& work,
                 const QString& doneText, const ProgramFolder& folder) {
    // The connection opened inside the lambda is separate from the program's ctx.db and lasts only
    // for this one piece of work.
    const Outcome<QString> r = runWithProgress<Outcome<QString>>(parent, text, [&](const Progress&) {
        auto db = openExisting(folder);
        return work(*db);
    });
    if (!r) {
        // A silent failure ends with no message at all, neither the failure nor doneText.
        if (!r.isSilent()) prompter().message(parent, r.message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(parent, doneText);
}

} // namespace

void runInitialise(QWidget* parent, const MaintenanceContext& ctx) {
    if (!passwordGuardPassed(parent)) return;
    if (!prompter().okCancel(parent, yearend::confirmInitialise())) return;
    // The answer about keeping the log is asked before the work and captured by value into the
    // lambda, together with today's date.
    const bool keepLog = prompter().yesNo(parent, yearend::askKeepLog());
    const QDate today = ctx.today;
    runYearWork(
        parent, QStringLiteral("正在初始化..."),
        [today, keepLog](Database& db) { return yearend::initialise(db, today, keepLog); },
        yearend::initialised(), ctx.folder);
}

void runYearEnd(QWidget* parent, const MaintenanceContext& ctx) {
    if (!passwordGuardPassed(parent)) return;
    if (!prompter().okCancel(parent, yearend::confirmYearEnd())) return;
    // Copied so the lambda can capture the folder and date by value.
    const ProgramFolder folder = ctx.folder;
    const QDate today = ctx.today;
    runYearWork(
        parent, QStringLiteral("正在进行年终数据处理..."),
        [folder, today](Database& db) { return yearend::yearEnd(db, folder, today); }, yearend::yearEndDone(),
        folder);
}

void runAnnualBackup(QWidget* parent, const MaintenanceContext& ctx, const QString& programFile) {
    if (!passwordGuardPassed(parent)) return;
    if (!prompter().okCancel(parent, msg::askAnnualBackup())) return;
    const ProgramFolder folder = ctx.folder;
    // The target path is derived from the program folder and today's date, and shown to the user
    // before anything is created.
    const QString yearFolder = annualBackupFolder(folder, ctx.today);
    prompter().message(parent, msg::annualBackupTo() + native(yearFolder));
    // Creates the year folder together with its works subfolder. The result of mkpath is not
    // checked.
    QDir().mkpath(yearFolder + QStringLiteral("/works"));
    const QString programTarget = annualBackupProgramFile(folder, ctx.today, programFile);
    // The two try blocks are independent: when the program copy fails it is logged and shown, and
    // the data backup still runs.
    try {
        runWithProgress(parent, QStringLiteral("正在备份程序文件..."),
                        [&](const Progress& p) { copyFileReplacing(programFile, programTarget, p); });
        prompter().message(parent, msg::annualProgramCopied());
    } catch (const Error& e) {
        logHandledError(std::current_exception(), parent);
        showFailure(parent, msg::annualProgramFailed(), e.message());
    }
    const QString dataTarget = annualBackupDataFile(folder, ctx.today);
    try {
        runWithProgress(parent, QStringLiteral("正在备份数据..."),
                        [&](const Progress& p) { backupDataTo(folder, dataTarget, p); });
        prompter().message(parent, msg::annualDataDone());
    } catch (const Error& e) {
        logHandledError(std::current_exception(), parent);
        showFailure(parent, msg::annualDataFailed(), e.message());
    }
}

void runFrontEndCopy(QWidget* parent, const MaintenanceContext& ctx) {
    if (!prompter().okCancel(parent, msg::askFrontEndCopy())) return;
    // frontEndDataFile returns the path of the front-end data file. An empty path, or one that is
    // not a regular file, ends the command with frontEndMissing.
    const QString file = frontEndDataFile(ctx.db);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        prompter().message(parent, msg::frontEndMissing());
        return;
    }
    // Checked after the question and the file check, just before the data file is closed.
    if (ctx.otherWindowsOpen(parent)) {
        prompter().message(parent, msg::closeWindowsFirst());
        return;
    }
    const ProgramFolder folder = ctx.folder;
    // The result is optional because it is built only inside the try. The Error path returns
    // before r is read.
    std::optional<Outcome<Replacement>> r;
    try {
        r.emplace(withDataFileClosed<Outcome<Replacement>>(
            parent, ctx.db, QStringLiteral("正在复制前台数据..."), [&](const Progress& p) {
                return copyFrontEndData(folder, file, QDateTime::currentDateTime(), p);
            }));
    } catch (const Error& e) {
        logHandledError(std::current_exception(), parent);
        showFailure(parent, msg::frontEndCopyFailed(), e.message());
        return;
    }
    // A refused outcome shows its own message as a warning. Otherwise value() is read for the
    // safety copy.
    if (r->isRefused()) {
        prompter().message(parent, r->message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(parent, msg::frontEndDone());
    // Shows an extra message with the path in native separators when a safety copy was kept.
    if (!r->value().safetyCopy.isEmpty())
        prompter().message(parent, msg::safetyCopyKept(native(r->value().safetyCopy)));
}

void runPictureCopy(QWidget* parent, const MaintenanceContext& ctx) {
    if (!prompter().okCancel(parent, msg::askPictureCopy())) return;
    const Outcome<> r = startPictureCopy(ctx.folder);
    if (!r) {
        prompter().message(parent, r.message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(parent, msg::pictureCopyDone());
}

bool mayOpenConsole(QWidget* parent) {
    prompter().message(parent, msg::consoleNotice());
    const QString typed = prompter().maskedInput(parent, msg::consoleCodeCaption(), msg::consoleCodePrompt());
    // Checks the typed code against the current operator number. The icon is chosen as in
    // passwordGuardPassed, with Warning only for the wrong-code text.
    const Outcome<> r = checkConsoleAccess(typed, runValues().operatorNumber);
    if (!r) {
        prompter().message(parent, r.message(),
                           r.message() == msg::consoleWrongCode() ? Prompter::Icon::Warning
                                                                  : Prompter::Icon::Information);
        return false;
    }
    return true;
}

void runCloseTimeBackup(QWidget* parent, const ProgramFolder& folder, const QDate& today) {
    // closeTimeBackup reports two flags. A failed compaction gets its own error box, and the
    // copy's result is then reported separately.
    const CloseBackupResult r =
        runWithProgress<CloseBackupResult>(parent, QStringLiteral("正在备份数据..."), [&](const Progress& p) {
            return closeTimeBackup(folder, today, p);
        });
    if (!r.compacted)
        prompter().message(parent, msg::compactFailed(), Prompter::Icon::Error, QStringLiteral("提示"));
    // The program is ending: the messages only, as they stand.
    prompter().message(parent, r.copied ? msg::backupDone() : msg::closeBackupFailed(),
                       r.copied ? Prompter::Icon::Information : Prompter::Icon::Warning);
}

} // namespace gz::ui
