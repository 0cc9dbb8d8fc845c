#pragma once
// 数据备份恢复-请慎重选择!: the data file copied to a folder of the user's choice, or taken back
// from one.

#include "ui/maintenance/MaintenanceContext.h"

#include <QWidget>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace gz::ui {

class BackupWindow : public QWidget {
    Q_OBJECT
public:
    explicit BackupWindow(const MaintenanceContext& ctx, QWidget* parent = nullptr);

    // The folder chosen in the tree (it opens at the program folder's bak).
    QString folder() const;
    void setFolder(const QString& path);

    QTreeView* tree() const { return tree_; }
    QLineEdit* folderBox() const { return folderBox_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* copyRenameButton() const { return copyRename_; }

    void backup();
    void restore();
    void copyAndRename();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    void connectCommands();
    QString chosenFile() const;
    void scrollToChosen();

    MaintenanceContext ctx_;
    QFileSystemModel* model_;
    QTreeView* tree_;
    QLineEdit* folderBox_;
    QPushButton* backup_;
    QPushButton* restore_;
    QPushButton* cancel_;
    QPushButton* copyRename_;
};

} // namespace gz::ui
