/*
 * Implements the unit editor and the unit list window. The editor works on the list's UnitList
 * through list->units() and keeps the row's id in id_ alongside the one visible name box. Saving
 * goes through saveUnit; on success the list shows all units again and moves to its first row. The
 * list window serves only the upkeep mode, and its 删除 deletes the current row's unit directly.
 */
#include "ui/master/UnitWindows.h"

#include "ui/common/ErrorReporting.h"
#include "ui/master/MasterWidgets.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace gz::ui {

UnitEditor::UnitEditor(UnitListWindow* list, EditMode mode) : list_(list), rows_(list->units()) {
    setWindowTitle(QStringLiteral("计量单位录入"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each caption becomes a toolbar action run under guarded. Its button's accessible name is the
    // trimmed caption, and action() matches the untrimmed text, so "   添加  " must be looked up
    // with its spaces.
    auto add = [&](const QString& caption, std::function<void()> fn) {
        QAction* a = bar->addAction(caption);
        connect(a, &QAction::triggered, this, [this, fn] { guarded(this, fn); });
        if (QWidget* b = bar->widgetForAction(a)) b->setAccessibleName(caption.trimmed());
        actions_ << a;
    };
    add(QStringLiteral("   添加  "), [this] { startNew(); });
    add(QStringLiteral("保存"), [this] { save(); });
    add(QStringLiteral("上一条"), [this] { move(-1); });
    add(QStringLiteral("下一条"), [this] { move(1); });
    add(QStringLiteral("返回"), [this] { close(); });
    name_ = new QLineEdit(this);
    fitColumn(name_, "units", "name");
    auto* form = new QFormLayout;
    form->addRow(labelFor(name_, QStringLiteral("名称"), this), name_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(bar);
    lay->addLayout(form);
    lay->addStretch();
    auto* flow = new KeyFlow(this);
    flow->addArrows({name_});
    resize(320, 120);
    // Only the edit path runs under guarded; startNew runs directly.
    if (mode == EditMode::Add)
        startNew();
    else
        guarded(this, [this] { load(); });
}

QAction* UnitEditor::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption) return a;
    return nullptr;
}

void UnitEditor::startNew() {
    state_ = EditorState{EditMode::Add, QString()};
    // id_ is cleared together with the name, so a new unit carries no id from the last loaded row.
    id_.clear();
    name_->clear();
    name_->setFocus();
}

void UnitEditor::load() {
    Dataset& ds = rows_.rows();
    // 修改 on an empty list opens the editor in edit mode on nothing: 保存 then writes nothing.
    state_ = EditorState{EditMode::Edit, rows_.currentIntno()};
    if (!ds.isOpen() || ds.eof()) return;
    id_ = ds.text(ds.current(), ds.columnIndex(QStringLiteral("id")));
    name_->setText(ds.text(ds.current(), ds.columnIndex(QStringLiteral("name"))));
    name_->setFocus();
}

void UnitEditor::move(int step) {
    // The editor reloads only when moveInList reports that the list's current row moved.
    if (moveInList(rows_, list_, step)) load();
}

void UnitEditor::save() {
    const Outcome<QString> r = saveUnit(rows_.db(), state_, id_, name_->text());
    // On failure nothing is shown here, and the list is left as it was.
    if (!r) return;
    // The list shows the change from its first row; the editor stays in its mode.
    rows_.showAll();
    // first() is called only when there are rows to move to.
    if (rows_.rows().rowCount() > 0) rows_.rows().first();
    // list_ is a QPointer, so the grid is updated only while the list window still exists.
    if (list_) {
        list_->reloadGrid();
        list_->setCurrentRow(0);
    }
}

UnitListWindow::UnitListWindow(const MasterContext& ctx)
    : MasterListWindow(ctx, units_, PickerList::Units, PickerMode::Upkeep), units_(ctx.db) {
    setWindowTitle(QStringLiteral("计量单位"));
    addButton(QStringLiteral("  添加  "), QStringLiteral("添加"), [this] { add(); });
    addButton(QStringLiteral("修改"), {}, [this] { edit(); });
    addButton(QStringLiteral("删除"), QStringLiteral("删除"), [this] { remove(); });
    addButton(QStringLiteral("退出"), QStringLiteral("退出"), [this] { close(); });
    setColumns({{QStringLiteral("intno"), QStringLiteral("编号"), 110, {}},
                {QStringLiteral("name"), QStringLiteral("名称"), 200, {}}},
               QString());
    run([this] {
        units_.showAll();
        reloadGrid();
    });
}

void UnitListWindow::add() {
    openEditor(new UnitEditor(this, EditMode::Add));
}

void UnitListWindow::edit() {
    openEditor(new UnitEditor(this, EditMode::Edit));
}

void UnitListWindow::remove() {
    // An empty grid deletes nothing; otherwise the current row's unit is deleted, the list
    // refreshed and the grid reloaded.
    if (rowCount() == 0) return;
    deleteUnit(ctx_.db, units_.currentIntno());
    units_.refresh();
    reloadGrid();
}

} // namespace gz::ui
