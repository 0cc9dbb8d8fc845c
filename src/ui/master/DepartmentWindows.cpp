/*
 * Builds the department list window and its editor. The editor works on the list's own
 * DepartmentList, so the navigation buttons move the list's cursor, and the list refreshes after a
 * delete. Every command runs through guarded, so a failure is reported instead of leaving the
 * slot. Saving, new-row values and deleting are done by core functions, which ask their questions
 * through askOkCancel.
 */
#include "ui/master/DepartmentWindows.h"

#include "core/session/RunValues.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/InputMethods.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/master/MasterWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

// ---- 车间部门录入修改 -------------------------------------------------------------------------------

DepartmentEditor::DepartmentEditor(DepartmentListWindow* list, EditMode mode)
    : list_(list), rows_(list->departments()) {
    // WindowStaysOnTopHint keeps the editor above the list window it edits.
    setWindowTitle(QStringLiteral("车间部门录入修改"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    const char* captions[] = {"编号", "名称", "电话", "传真", "手机", "E-mail", "地址", "联系人"};
    const char* columns[] = {"id", "name", "tel", "fax", "movetel", "email", "addr", "persondeal"};
    auto* grid = new QGridLayout;
    // captions and columns are parallel: index i of each describes boxes_[i], and fitColumn is
    // given "branch" and that box's column name.
    for (int i = 0; i < 8; ++i) {
        boxes_[i] = new QLineEdit(this);
        fitColumn(boxes_[i], "branch", columns[i]);
    }
    // 传真 and 手机 side by side; the others one a row.
    int row = 0;
    // Rows traced: 编号 0, 名称 1, 电话 2, 传真 3 (one column wide), 手机 at columns 2–3 of row 3 without
    // advancing the row, E-mail 4, 地址 5, 联系人 6.
    for (int i = 0; i < 8; ++i) {
        QLabel* l = labelFor(boxes_[i], QString::fromUtf8(captions[i]), this);
        if (i == 4) {
            grid->addWidget(l, row - 1, 2);
            grid->addWidget(boxes_[i], row - 1, 3);
            continue;
        }
        grid->addWidget(l, row, 0);
        grid->addWidget(boxes_[i], row, 1, 1, i == 3 ? 1 : 3);
        ++row;
    }
    copy_ = new QCheckBox(QStringLiteral("新增时复制上一记录内容"), this);
    save_ = new QPushButton(QStringLiteral("保存"), this);
    new_ = new QPushButton(QStringLiteral("新增"), this);
    back_ = new QPushButton(QStringLiteral("返回"), this);
    save_->setAutoDefault(true);
    new_->setAutoDefault(true);
    back_->setAutoDefault(true);
    // navigationButtons is given nav_ to fill and calls move with each button's step.
    QHBoxLayout* nav = navigationButtons(this, nav_, [this](int step) { move(step); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    buttons->addWidget(new_);
    buttons->addWidget(back_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(copy_);
    lay->addLayout(nav);
    lay->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, [this] { guarded(this, [this] { save(); }); });
    connect(new_, &QPushButton::clicked, this, [this] { guarded(this, [this] { startNew(); }); });
    connect(back_, &QPushButton::clicked, this, &QWidget::close);

    // Keys: the digits of 编号, the telephone boxes, Enter along the boxes, arrows from every box.
    acceptOnly(boxes_[0], kDigits);
    // Indices 2–4 are 电话, 传真 and 手机; indices 1, 6 and 7 are 名称, 地址 and 联系人, the boxes where
    // Chinese is typed.
    for (int i : {2, 3, 4})
        acceptOnly(boxes_[i], kDigits + QStringLiteral("-"));
    for (int i : {1, 6, 7})
        useChineseInput(boxes_[i]);
    auto* flow = new KeyFlow(this);
    QList<QWidget*> chain;
    for (QLineEdit* b : boxes_)
        chain << b;
    // Arrows move among the eight boxes only; the Enter chain and the Tab order go on from the
    // last box to 保存.
    flow->addArrows(chain);
    chain << save_;
    flow->setEnterChain(chain);
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    resize(460, 330);

    // Opening to add passes true, so newDepartmentBoxes is never told to copy, whatever the check
    // box says.
    if (mode == EditMode::Add)
        guarded(this, [this] { startNew(true); });
    else
        guarded(this, [this] { load(); });
}

DepartmentBoxes DepartmentEditor::boxes() const {
    return {boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), boxes_[3]->text(),
            boxes_[4]->text(), boxes_[5]->text(), boxes_[6]->text(), boxes_[7]->text()};
}

void DepartmentEditor::setBoxes(const DepartmentBoxes& b) {
    const QString values[] = {b.id, b.name, b.phone, b.fax, b.mobile, b.email, b.address, b.contact};
    for (int i = 0; i < 8; ++i)
        boxes_[i]->setText(values[i]);
}

void DepartmentEditor::startNew(bool opening) {
    state_ = EditorState{EditMode::Add, QString()};
    // Only after opening, with the check box ticked, does newDepartmentBoxes get true along with
    // the boxes as they stand.
    setBoxes(newDepartmentBoxes(rows_.db(), boxes(), !opening && copy_->isChecked()));
    boxes_[0]->setFocus();
}

void DepartmentEditor::load() {
    Dataset& ds = rows_.rows();
    // No open dataset, or a cursor past the end, leaves the boxes and state_ as they were.
    if (!ds.isOpen() || ds.eof()) return;
    state_ = EditorState{EditMode::Edit, rows_.currentIntno()};
    setBoxes(departmentBoxes(ds, ds.current()));
    boxes_[0]->setFocus();
}

void DepartmentEditor::move(int step) {
    // Loads only when moveInList reports that the cursor moved.
    if (moveInList(rows_, list_, step)) load();
}

void DepartmentEditor::save() {
    // state_ carries the mode and intno set by startNew or load.
    const Outcome<QString> r = saveDepartment(rows_.db(), state_, boxes(), askOkCancel(this));
    // finishSave is given state_ and the list and returns true when the save went through; focus
    // then moves to 新增 for the next entry.
    if (finishSave(this, r, state_, rows_, list_)) {
        new_->setFocus();
        return;
    }
    // Cancelled at the name question: back to the name; refused: back to the number.
    boxes_[r.isSilent() ? 1 : 0]->setFocus();
}

// ---- 部门信息 ---------------------------------------------------------------------------------------

DepartmentListWindow::DepartmentListWindow(const MasterContext& ctx, PickerMode mode, OnChosen onChosen)
    : MasterListWindow(ctx, departments_, PickerList::Departments, mode), departments_(ctx.db),
      onChosen_(std::move(onChosen)) {
    setWindowTitle(QStringLiteral("部门信息"));
    addButton(QStringLiteral("  添加  "), QStringLiteral("添加"), [this] { add(); });
    addButton(QStringLiteral("修改"), {}, [this] { edit(); });
    addButton(QStringLiteral("删除"), {}, [this] { remove(); });
    addButton(QStringLiteral("选中"), {}, [this] { choose(); });
    addSpacers(4);
    addSearchControls(departments_.searchCaptions(), QStringLiteral("选定列名"), false);
    addButton(QStringLiteral("查找"), QStringLiteral("按选定列进行模糊查找"), [this] { runSearch(); });
    // The list has nothing to print: the button stands where the clerk knows it, unavailable.
    addButton(QStringLiteral("打印"), {}, [] {})->setEnabled(false);
    addButton(QStringLiteral("退出"), {}, [this] { close(); });
    setColumns({{QStringLiteral("id"), QStringLiteral("编号"), 90, {}},
                {QStringLiteral("name"), QStringLiteral("供应商名"), 220, {}},
                {QStringLiteral("tel"), QStringLiteral("电话"), 110, {}},
                {QStringLiteral("movetel"), QStringLiteral("手机"), 130, {}},
                {QStringLiteral("persondeal"), QStringLiteral("联系人"), 90, {}},
                {QStringLiteral("email"), QStringLiteral("email"), 180, {}}},
               QStringLiteral("要模糊查找,先点击查找列"));
    setStatusTexts({QStringLiteral("若要选取部门资料到某单据，单击“选中”或双击某行即可。")});
    // Whatever the caller had the rows show, the list opens with its own search.
    run([this] { runSearch(); });
}

void DepartmentListWindow::add() {
    openEditor(new DepartmentEditor(this, EditMode::Add));
}

void DepartmentListWindow::edit() {
    if (rowCount() == 0) return;
    openEditor(new DepartmentEditor(this, EditMode::Edit));
}

void DepartmentListWindow::remove() {
    // The operator number from runValues goes with the request, and the row deleted is the list's
    // current one.
    const Outcome<> r =
        deleteDepartment(ctx_.db, runValues().operatorNumber, departments_.currentIntno(), askOkCancel(this));
    // Silent outcomes show no message; others show their text.
    if (!r) {
        if (!r.isSilent()) prompter().message(this, r.message());
        return;
    }
    // refresh comes before reloadGrid, so the grid is rebuilt from the renewed rows.
    departments_.refresh();
    reloadGrid();
}

void DepartmentListWindow::handOver(int row) {
    // Without a callback, choosing does nothing; mode_ is passed along with the row.
    if (onChosen_) onChosen_(departmentChoice(departments_.rows(), row, mode_));
}

} // namespace gz::ui
