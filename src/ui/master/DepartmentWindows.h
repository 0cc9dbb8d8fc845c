/*
 * Declares the department list window and its editor. The editor holds a guarded pointer to its
 * list and a reference to the list's rows, so both work on one cursor.
 */
#pragma once
// 部门信息 (the department list) and 车间部门录入修改 (its editor).

#include "core/master/Departments.h"
#include "ui/master/MasterListWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace gz::ui {

// Forward declaration: the editor is declared first and refers to the list only by pointer.
class DepartmentListWindow;

class DepartmentEditor : public QWidget {
    Q_OBJECT
public:
    DepartmentEditor(DepartmentListWindow* list, EditMode mode);

    const EditorState& state() const { return state_; }
    QLineEdit* box(int i) const { return boxes_[i]; } // 编号 … 联系人, in the editor's order
    QCheckBox* copyBox() const { return copy_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* backButton() const { return back_; }
    QToolButton* navButton(int i) const { return nav_[i]; } // 首记录, 上一条, 下一条, 末记录

    DepartmentBoxes boxes() const;
    void setBoxes(const DepartmentBoxes& b);
    void save();
    void startNew(bool opening = false);
    // Moves the list's cursor (-2 first, -1 previous, 1 next, 2 last) and loads that row.
    void move(int step);
    void load();

private:
    // QPointer turns null if the list window is destroyed while the editor stays open.
    QPointer<DepartmentListWindow> list_;
    // Refers to the list's departments_, so it is valid only while the list window lives.
    DepartmentList& rows_;
    EditorState state_;
    QLineEdit* boxes_[8];
    QCheckBox* copy_;
    QPushButton* save_;
    QPushButton* new_;
    QPushButton* back_;
    QToolButton* nav_[4];
};

class DepartmentListWindow : public MasterListWindow {
    Q_OBJECT
public:
    using OnChosen = std::function<void(const DepartmentChoice&)>;
    DepartmentListWindow(const MasterContext& ctx, PickerMode mode = PickerMode::Upkeep,
                         OnChosen onChosen = {});

    DepartmentList& departments() { return departments_; }
    // Null when no editor is open or the open one is of another kind.
    DepartmentEditor* editor() const { return qobject_cast<DepartmentEditor*>(editorWindow()); }
    void add();
    void edit() override;
    void remove();

protected:
    void handOver(int row) override;

private:
    DepartmentList departments_;
    // May be empty; handOver then passes nothing on.
    OnChosen onChosen_;
};

} // namespace gz::ui
