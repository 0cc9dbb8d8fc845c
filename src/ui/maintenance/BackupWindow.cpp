/*
 * A stay-on-top window that copies the program's data to a folder the user picks, or copies it
 * back from there. The user picks the folder in a tree of the whole file system. The read-only box
 * beside the tree holds the choice in native separators, and folder() converts it back for every
 * command. Backup and restore each confirm with the user and show the data file's path in the
 * chosen folder. Both run with a progress display and close the window when they finish or fail; a
 * refused folder leaves the window open for another choice. Restore also needs every other window
 * closed and runs through withDataFileClosed.
 */
#include "ui/maintenance/BackupWindow.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/maintenance/Backup.h"
#include "core/maintenance/FolderCopy.h"
#include "core/maintenance/Restore.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/maintenance/MaintenanceActions.h"
#include "ui/maintenance/WorkProgress.h"

#include <QDateTime>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace gz::ui {

BackupWindow::BackupWindow(const MaintenanceContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("数据备份恢复-请慎重选择!"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("Tfrcopydir"));
    layOut();
    connectCommands();

    // Opens at bak of the program folder, or the program folder itself when bak is missing.
    const QString bak = ctx_.folder.backupDir();
    // A missing bak folder falls back to the program folder's root, so the tree still opens at a
    // known place.
    setFolder(QDir(bak).exists() ? bak : ctx_.folder.root());
    resize(560, 480);
    centreOver(this, nullptr);
}

// The folder tree, the chosen folder, the warning, the buttons and the status line, top to bottom.
void BackupWindow::layOut() {
    auto* lay = new QVBoxLayout(this);
    // A folder tree over the whole file system stands for the drive selector and folder tree.
    auto* treeLabel = new QLabel(QStringLiteral("选择数据备份位置"), this);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    // Columns after the first are hidden so only folder names show.
    for (int c = 1; c < model_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->header()->hide();
    tree_->setMinimumHeight(260);
    treeLabel->setBuddy(tree_);
    tree_->setAccessibleName(treeLabel->text());
    lay->addWidget(treeLabel);
    lay->addWidget(tree_, 1);

    auto* row = new QHBoxLayout;
    auto* boxLabel = new QLabel(QStringLiteral("你选择的数据备份位置是："), this);
    folderBox_ = new QLineEdit(this);
    folderBox_->setReadOnly(true);
    boxLabel->setBuddy(folderBox_);
    folderBox_->setAccessibleName(boxLabel->text());
    row->addWidget(boxLabel);
    row->addWidget(folderBox_, 1);
    lay->addLayout(row);

    auto* warning = new QLabel(QStringLiteral("请慎重操作!"), this);
    QPalette pal = warning->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(pal);
    QFont f = warning->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    warning->setFont(f);
    lay->addWidget(warning);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setAccessibleName(caption);
        buttons->addWidget(b);
        return b;
    };
    backup_ = button(QStringLiteral("开始备份"));
    restore_ = button(QStringLiteral("开始恢复"));
    cancel_ = button(QStringLiteral("取消"));
    copyRename_ = button(QStringLiteral("复制并改名"));
    // Laid out but hidden; its click is still connected to copyAndRename.
    copyRename_->hide();
    buttons->addStretch();
    lay->addLayout(buttons);

    auto* status = new QLabel(QStringLiteral("将数据复制到备份位置或从备份位置复制到工作位置。"), this);
    status->setFrameShape(QFrame::StyledPanel);
    status->setFrameShadow(QFrame::Sunken);
    lay->addWidget(status);
}

void BackupWindow::connectCommands() {
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A folder picked in the tree replaces the box's text, so the commands always act
                // on the last row picked.
                if (current.isValid())
                    folderBox_->setText(QDir::toNativeSeparators(model_->filePath(current)));
            });
    // The model reads folders in the background: once the chosen folder's parents are read, the
    // tree is scrolled to it again.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        // Prefix test on the chosen path: with C:/data/bak chosen, loading C:/data or C:/ both
        // scroll the tree again.
        if (folder().startsWith(loaded)) scrollToChosen();
    });
    // It sorts what it read a moment later, which moves the rows again.
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { scrollToChosen(); });
    connect(backup_, &QPushButton::clicked, this, [this] { guarded(this, [this] { backup(); }); });
    connect(restore_, &QPushButton::clicked, this, [this] { guarded(this, [this] { restore(); }); });
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(copyRename_, &QPushButton::clicked, this, [this] { guarded(this, [this] { copyAndRename(); }); });
}

void BackupWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Scrolling before the tree has its size does not hold.
    QTimer::singleShot(0, this, [this] { scrollToChosen(); });
}

void BackupWindow::scrollToChosen() {
    if (tree_->currentIndex().isValid())
        tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

QString BackupWindow::folder() const {
    return QDir::fromNativeSeparators(folderBox_->text());
}

void BackupWindow::setFolder(const QString& path) {
    // Relative paths are resolved against the current directory. The box takes the path even when
    // the model gives no index for it, so the commands still use that path.
    const QString absolute = QDir(path).absolutePath();
    const QModelIndex index = model_->index(absolute);
    if (index.isValid()) {
        // Every parent is expanded so the row is visible before it is made current.
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            tree_->expand(p);
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    folderBox_->setText(QDir::toNativeSeparators(absolute));
}

QString BackupWindow::chosenFile() const {
    // Only names the data file in the prompts; the backup and restore calls are given the folder
    // itself.
    return QDir::toNativeSeparators(QDir(folder()).absoluteFilePath(QStringLiteral("shdb.mdb")));
}

void BackupWindow::backup() {
    prompter().message(this, msg::backupLocation() + chosenFile());
    if (!prompter().okCancel(this, msg::askBackup())) return;
    const QString target = folder();
    // A refused folder returns without closing, so the user can choose again.
    if (Outcome<> ok = checkBackupFolder(ctx_.folder, target); !ok) {
        // Another folder can be chosen.
        prompter().message(this, ok.message(), Prompter::Icon::Warning);
        return;
    }
    // Success and failure both end by closing the window; a failure is logged and then reported
    // through showFailure with the error's own text.
    try {
        runWithProgress(this, QStringLiteral("正在备份数据..."),
                        [&](const Progress& p) { backupToFolder(ctx_.folder, target, p); });
        prompter().message(this, msg::backupDone());
    } catch (const Error& e) {
        logHandledError(std::current_exception(), this);
        showFailure(this, msg::backupMissing(), e.message());
    }
    close();
}

void BackupWindow::restore() {
    prompter().message(this, msg::backupLocation() + chosenFile());
    if (!prompter().okCancel(this, msg::askRestore())) return;
    // Checked only after the user confirms; when another window is open, nothing is restored and
    // this window stays open.
    if (ctx_.otherWindowsOpen(this)) {
        prompter().message(this, msg::closeWindowsFirst());
        return;
    }
    const QString source = folder();
    // Held in an optional and filled inside the try; when the call throws, the catch returns
    // before r is read.
    std::optional<Outcome<Replacement>> r;
    try {
        r.emplace(withDataFileClosed<Outcome<Replacement>>(
            this, ctx_.db, QStringLiteral("正在恢复数据..."), [&](const Progress& p) {
                // The current time is passed to restoreFromFolder together with the chosen source
                // folder.
                return restoreFromFolder(ctx_.folder, source, QDateTime::currentDateTime(), p);
            }));
    } catch (const Error& e) {
        logHandledError(std::current_exception(), this);
        showFailure(this, msg::backupMissing(), e.message());
        close();
        return;
    }
    if (r->isRefused()) {
        // Another folder can be chosen.
        prompter().message(this, r->message(), Prompter::Icon::Warning);
        return;
    }
    prompter().message(this, msg::restoreDone());
    // An empty safetyCopy path means none was kept, and that message is skipped.
    if (!r->value().safetyCopy.isEmpty())
        prompter().message(this, msg::safetyCopyKept(QDir::toNativeSeparators(r->value().safetyCopy)));
    close();
}

void BackupWindow::copyAndRename() {
    // Copies one fixed folder tree into another; if the copy throws, the done message is not
    // shown.
    copyFolderTreeOrThrow(QStringLiteral("D:/kaplen/bmp"), QStringLiteral("D:/kaplen/jpg"));
    prompter().message(this, msg::copyDone());
}

} // namespace gz::ui
