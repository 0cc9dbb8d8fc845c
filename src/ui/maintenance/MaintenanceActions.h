#pragma once
// The maintenance commands that are questions and messages around one core call rather than
// windows: initialisation, year-end processing, annual backup, the front-end data and picture
// copies, the way into the SQL console, and the close-time backup. And the pieces the maintenance
// windows share.

#include "core/Progress.h"
#include "core/data/Database.h"
#include "core/maintenance/Restore.h"
#include "ui/maintenance/MaintenanceContext.h"
#include "ui/maintenance/WorkProgress.h"

#include <QString>
#include <exception>
#include <optional>

class QWidget;

namespace gz::msg {
inline QString closeWindowsFirst() {
    return QStringLiteral("还有程序未退出,请先退出所有程序后再进行此操作!");
}
} // namespace gz::msg

namespace gz::ui {

// A failure: the message of the command, then why it failed (a second box, so that the command's
// own text stays as it is).
void showFailure(QWidget* parent, const QString& message, const QString& reason);

// Runs `work` (which replaces or rewrites the data file) with the program's connection closed and
// a progress dialog; the connection is opened again afterwards, also after a failure, which is
// then rethrown.
template <class T>
T withDataFileClosed(QWidget* parent, Database& db, const QString& text,
                     const std::function<T(const Progress&)>& work) {
    db.close();
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        result.emplace(runWithProgress<T>(parent, text, work));
    } catch (...) {
        failure = std::current_exception();
    }
    reopenDataFile(db);
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

// 系统初始化 and 年终数据处理, with their password prompt and question.
void runInitialise(QWidget* parent, const MaintenanceContext& ctx);
void runYearEnd(QWidget* parent, const MaintenanceContext& ctx);
// 年度数据备份; `programFile` is the running program's file.
void runAnnualBackup(QWidget* parent, const MaintenanceContext& ctx, const QString& programFile);
// 复制数据 and 复制图片.
void runFrontEndCopy(QWidget* parent, const MaintenanceContext& ctx);
void runPictureCopy(QWidget* parent, const MaintenanceContext& ctx);
// 数据处理: the notice, the access code and the administrator check; true when the console may open.
bool mayOpenConsole(QWidget* parent);
// The backup on closing (the connection is closed already): compaction, then BAKd.
void runCloseTimeBackup(QWidget* parent, const ProgramFolder& folder, const QDate& today);

} // namespace gz::ui
