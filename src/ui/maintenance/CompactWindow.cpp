/*
 * 数据整理 window: a toolbar with three buttons above a status line, with compaction and repair as its
 * two commands. Compaction deletes rows without an internal number on the program's own
 * connection, then compacts the data file with that connection closed and opens it again
 * afterwards. Repair first checks the data under a progress dialog. Only when problems are found,
 * the user agrees and no other window is open is the file rebuilt, also with the connection
 * closed. Both button handlers run inside guarded, so an exception that leaves compact() or
 * repair() is handed to it.
 */
#include "ui/maintenance/CompactWindow.h"

#include "core/data/Errors.h"
#include "core/maintenance/Compact.h"
#include "core/maintenance/Repair.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/maintenance/MaintenanceActions.h"

#include <QDateTime>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace gz::ui {

CompactWindow::CompactWindow(const MaintenanceContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("数据整理"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("Tfrpack"));
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    // Builds one toolbar button with its text under a standard style icon. The caption also serves
    // as the accessible name, and each button gets the same 64x48 minimum size.
    auto tool = [this, bar](const QString& caption, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(bar);
        b->setText(caption);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAccessibleName(caption);
        b->setMinimumSize(64, 48);
        bar->addWidget(b);
        return b;
    };
    compact_ = tool(QStringLiteral("压缩整理"), QStringLiteral("开始整理"), QStyle::SP_BrowserReload);
    // Shown: it checks the file and recovers a damaged one instead of pointing to another product.
    repair_ = tool(QStringLiteral("修复数据"), QStringLiteral("重建索引"), QStyle::SP_DialogApplyButton);
    back_ = tool(QStringLiteral("退回"), QStringLiteral("退回"), QStyle::SP_ArrowBack);
    lay->addWidget(bar);
    status_ = new QLabel(msg::compactReady(), this);
    status_->setMinimumHeight(36);
    status_->setAccessibleName(QStringLiteral("状态"));
    lay->addWidget(status_);
    lay->addStretch();

    // The wrapping in guarded catches whatever compact() or repair() lets through, such as a
    // failing delete or a failing check.
    connect(compact_, &QToolButton::clicked, this, [this] { guarded(this, [this] { compact(); }); });
    connect(repair_, &QToolButton::clicked, this, [this] { guarded(this, [this] { repair(); }); });
    connect(back_, &QToolButton::clicked, this, &QWidget::close);
    resize(380, 150);
    centreOver(this, nullptr);
}

QString CompactWindow::status() const {
    return status_->text();
}

void CompactWindow::setStatus(const QString& text) {
    status_->setText(text);
    // repaint paints the label at once, so the new text shows before the long synchronous work
    // that follows holds up the event loop.
    status_->repaint();
}

void CompactWindow::compact() {
    // The question is asked only when other windows are open. Cancelling returns before the status
    // changes or anything is deleted.
    if (ctx_.otherWindowsOpen(this) &&
        !prompter().okCancel(this, msg::askCompactWithWindowsOpen(), QStringLiteral("提示?")))
        return;
    setStatus(msg::compactRunning());
    // A failing delete stops here with the error dialog; the connection stays open.
    removeRowsWithoutNumber(ctx_.db);
    const ProgramFolder& folder = ctx_.folder;
    // Only Error is caught here. withDataFileClosed has already reopened the connection before
    // rethrowing, and the status line still ends on compactDone.
    try {
        withDataFileClosed<bool>(this, ctx_.db, msg::compactRunning(), [&folder](const Progress& p) {
            compactData(folder, p);
            return true;
        });
    } catch (const Error&) {
        prompter().message(this, msg::compactFailed(), Prompter::Icon::Error, QStringLiteral("提示"));
    }
    setStatus(msg::compactDone());
}

void CompactWindow::repair() {
    const ProgramFolder& folder = ctx_.folder;
    setStatus(QStringLiteral("正在检查数据..."));
    // checkData returns the list of problems it found. An empty list counts as a sound file.
    const QStringList problems = runWithProgress<QStringList>(
        this, QStringLiteral("正在检查数据..."), [&folder](const Progress&) { return checkData(folder); });
    if (problems.isEmpty()) {
        setStatus(msg::checkSound());
        prompter().message(this, msg::checkSound());
        return;
    }
    setStatus(QStringLiteral("数据文件已损坏。"));
    // The question lists the problems. Cancelling leaves the status showing the file as damaged.
    if (!prompter().okCancel(this, msg::askRepair(problems))) return;
    // This check comes after the question, so the user learns of the damage even when the repair
    // cannot go ahead.
    if (ctx_.otherWindowsOpen(this)) {
        prompter().message(this, msg::closeWindowsFirst());
        return;
    }
    // repairReport turns the RepairResult into the closing message. An exception here skips both
    // the new status and the report.
    const RepairResult r = withDataFileClosed<RepairResult>(
        this, ctx_.db, QStringLiteral("正在恢复数据..."),
        [&folder](const Progress& p) { return repairDataFile(folder, QDateTime::currentDateTime(), p); });
    setStatus(QStringLiteral("数据已恢复到新的数据文件。"));
    prompter().message(this, repairReport(r));
}

} // namespace gz::ui
