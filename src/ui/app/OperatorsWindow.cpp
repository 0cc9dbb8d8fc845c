/*
 * Manages the operator list and its add and change-password dialogs. OperatorsWindow binds the
 * rows_ dataset, opened from the database, to a table through DatasetModel. Its tool bar actions
 * and context menu run add, delete and change-password through guarded. Each dialog calls a core
 * function with the run's operator number and emits saved on success, and the list then reloads
 * and selects the affected number. The model is always detached before rows_ is reopened or
 * closed, and Enter moves focus from box to box through event filters.
 */
#include "ui/app/OperatorsWindow.h"

#include "core/session/Operators.h"
#include "core/session/RunValues.h"
#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Accepts zero up to max digits, so an empty box is allowed. With max 3, "", "7" and "123" pass,
// while "1234" and "12a" are rejected.
QValidator* digits(QObject* parent, int max) {
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(max)),
                                           parent);
}

// A masked password box limited to six digits, both by length and by validator.
QLineEdit* maskedBox(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    e->setMaxLength(6);
    e->setValidator(digits(e, 6));
    e->setToolTip(QStringLiteral("密码不能为空"));
    return e;
}

// Both the main Return key and the keypad Enter count.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------------------------------------

OperatorAddWindow::OperatorAddWindow(Database& db, QWidget* parent) : QDialog(parent), db_(db) {
    setWindowTitle(QStringLiteral("新增操作员"));
    auto* form = new QFormLayout;
    const char* labels[] = {"编号", "姓名", "密码", "确认密码", "权限"};
    // Indices 2 and 3 are the password and confirmation, matching the labels array.
    for (int i = 0; i < 5; ++i)
        edits_[i] = (i == 2 || i == 3) ? maskedBox(this) : new QLineEdit(this);
    edits_[0]->setValidator(digits(edits_[0], 3));
    edits_[0]->setMaxLength(3);
    edits_[1]->setMaxLength(10);
    edits_[4]->setMaxLength(12);
    for (int i = 0; i < 5; ++i) {
        form->addRow(QString::fromUtf8(labels[i]), edits_[i]);
        // Each box is filtered so that Enter moves focus instead of acting on the dialog.
        edits_[i]->installEventFilter(this);
    }
    save_ = new QPushButton(QStringLiteral("保存"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    // With auto-default off, neither button becomes a default button that Enter in a box would
    // press.
    save_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &OperatorAddWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    // Tab from the last box reaches Save.
    setTabOrder(edits_[4], save_);
    edits_[0]->setFocus();
}

bool OperatorAddWindow::eventFilter(QObject* watched, QEvent* event) {
    if (isEnter(event)) {
        for (int i = 0; i < 5; ++i)
            if (watched == edits_[i]) {
                if (i < 4)
                    edits_[i + 1]->setFocus();
                else
                    save_->setFocus();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

void OperatorAddWindow::save() {
    NewOperator op{numberBox()->text(), nameBox()->text(), passwordBox()->text(), confirmBox()->text(),
                   rightsBox()->text()};
    // Starts as a success so it holds a value before the guarded lambda assigns the real outcome.
    Outcome<> added = gz::done();
    // When guarded reports a failure, the dialog stays open with its input.
    if (!guarded(this, [&] { added = gz::addOperator(db_, runValues().operatorNumber, op); })) return;
    if (!added) {
        prompter().message(this, added.message());
        // The message decides where to go back. An invalid password clears the password box, and
        // any other refusal returns to the number box.
        if (added.message() == msg::invalidPassword()) {
            passwordBox()->clear();
            passwordBox()->setFocus();
        } else {
            numberBox()->setFocus();
        }
        return;
    }
    // Emitted before accept because the list's handler reads the number box of this still-open
    // dialog. accept then finishes the dialog, which closes it.
    emit saved();
    accept();
}

// ---------------------------------------------------------------------------------------------

OperatorPasswordWindow::OperatorPasswordWindow(Database& db, const QString& number, const QString& name,
                                               const QString& storedPw, QWidget* parent)
    : QDialog(parent), db_(db), number_(number), stored_(storedPw) {
    setWindowTitle(QStringLiteral("修改密码"));
    // Kept above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    name_ = new QLineEdit(name, this);
    name_->setMaxLength(10);
    password_ = maskedBox(this);
    confirm_ = maskedBox(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("姓名"), name_);
    form->addRow(QStringLiteral("密码"), password_);
    form->addRow(QStringLiteral("确认密码"), confirm_);
    save_ = new QPushButton(QStringLiteral("保存"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    save_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &OperatorPasswordWindow::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    for (QLineEdit* e : {name_, password_, confirm_})
        e->installEventFilter(this);
    // The stored, encoded password (longer than a typed one may be).
    password_->setMaxLength(32767);
    // The validator is removed so the stored text, which need not be six digits, can be placed in
    // the box.
    password_->setValidator(nullptr);
    password_->setText(stored_);
    connect(password_, &QLineEdit::textEdited, this, [this] {
        // Once the user types, the box takes a new password again.
        edited_ = true;
        // A length above 6 marks the box as still showing the stored password, so only the first
        // edit restores the limits. setMaxLength also cuts the current text to six characters.
        if (password_->maxLength() > 6) {
            password_->setMaxLength(6);
            password_->setValidator(digits(password_, 6));
        }
    });
}

void OperatorPasswordWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    password_->setFocus();
    // Selecting all makes the first keystroke replace the stored text, which fires textEdited.
    password_->selectAll();
}

bool OperatorPasswordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // In the name box, Down moves to the password box and Up moves to Cancel.
        if (watched == name_ && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            (key == Qt::Key_Down ? static_cast<QWidget*>(password_) : cancel_)->setFocus();
            return true;
        }
    }
    // Enter moves name, then password, then confirmation, then Save. It is consumed for all three
    // filtered boxes.
    if (isEnter(event)) {
        if (watched == name_) password_->setFocus();
        if (watched == password_) confirm_->setFocus();
        if (watched == confirm_) save_->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void OperatorPasswordWindow::save() {
    Outcome<> changed = gz::done();
    if (!guarded(this, [&] {
            // edited_ tells the core whether the box still holds the stored password or a newly
            // typed one.
            changed = changeOwnPassword(db_, runValues().operatorNumber, number_, name_->text(),
                                        password_->text(), confirm_->text(), edited_);
        }))
        return;
    if (!changed) {
        prompter().message(this, changed.message());
        password_->clear();
        password_->setFocus();
        return;
    }
    emit saved();
    accept();
}

// ---------------------------------------------------------------------------------------------

OperatorsWindow::OperatorsWindow(Database& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("操作员管理"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text-only action that runs its handler through guarded. actions_ keeps creation
    // order: 0 add, 1 delete, 2 password, 3 rights, 4 back.
    auto add = [&](const QString& caption, std::function<void()> fn) {
        QAction* a = bar->addAction(caption);
        connect(a, &QAction::triggered, this, [this, fn] { guarded(this, fn); });
        actions_ << a;
        return a;
    };
    add(QStringLiteral("新增"), [this] { addOperator(); });
    add(QStringLiteral("删除"), [this] { deleteOperator(); });
    add(QStringLiteral("修改密码"), [this] { changePassword(); });
    // The hidden action still takes index 3, which the context menu's targets skip.
    add(QStringLiteral("设置权限"), [] {})->setVisible(false); // kept hidden: no rights editor
    add(QStringLiteral("退回"), [this] { close(); });

    model_ = new DatasetModel(this);
    // Columns bh, xm, pw and rh with their captions and widths; selectedNumber and changePassword
    // read bh, xm and pw by these names.
    model_->setColumns({{QStringLiteral("bh"), QStringLiteral("编号"), 70, {}},
                        {QStringLiteral("xm"), QStringLiteral("用户名"), 120, {}},
                        {QStringLiteral("pw"), QStringLiteral("密码"), 140, {}},
                        {QStringLiteral("rh"), QStringLiteral("权限"), 120, {}}});
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // A double-click on a row does the same as the change-password action.
    connect(grid_, &QTableView::doubleClicked, this, [this] { guarded(this, [this] { changePassword(); }); });

    auto* menu = new QMenu(this);
    const char* items[] = {"新增", "删除", "修改", "退回"};
    // The context menu triggers the tool bar actions themselves, so both paths share the same
    // guarded handlers.
    const int targets[] = {0, 1, 2, 4};
    for (int i = 0; i < 4; ++i) {
        QAction* a = menu->addAction(QString::fromUtf8(items[i]));
        QAction* t = actions_[targets[i]];
        connect(a, &QAction::triggered, t, &QAction::trigger);
    }
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(grid_->viewport()->mapToGlobal(p)); });

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(bar);
    lay->addWidget(grid_);
    resize(520, 360);
}

// Finds an action by its caption and returns nullptr when none matches.
QAction* OperatorsWindow::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption) return a;
    return nullptr;
}

void OperatorsWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Opens the list only when rows_ is closed, so showing an already loaded window does not
    // reload it.
    if (!rows_.isOpen()) guarded(this, [this] { reload(); });
}

void OperatorsWindow::closeEvent(QCloseEvent* e) {
    // Closes any open dialogs, then detaches the model before closing rows_ so the view never
    // reads a closed dataset.
    if (add_) add_->close();
    if (edit_) edit_->close();
    model_->setDataset(nullptr);
    rows_.close();
    QWidget::closeEvent(e);
}

void OperatorsWindow::reload(const QString& select) {
    // Keeps the explicit number, otherwise the current one. After a delete the current number may
    // be gone, and selectNumber then falls back to row 0.
    const QString keep = select.isEmpty() ? selectedNumber() : select;
    // The model lets go of rows_ before the dataset is reopened.
    model_->setDataset(nullptr);
    openOperatorList(db_, rows_);
    model_->setDataset(&rows_);
    model_->applyTo(grid_);
    selectNumber(keep);
}

int OperatorsWindow::rowCount() const {
    return model_->rowCount();
}

void OperatorsWindow::selectNumber(const QString& number) {
    if (!rows_.isOpen() || rows_.rowCount() == 0) return;
    // An empty or unknown number selects the first row.
    int row = number.isEmpty() ? -1 : rows_.locate(QStringLiteral("bh"), number);
    if (row < 0) row = 0;
    grid_->selectRow(row);
    grid_->setCurrentIndex(model_->index(row, 0));
}

QString OperatorsWindow::selectedNumber() const {
    const QModelIndex i = grid_->currentIndex();
    // Returns an empty string when there is no valid current row inside the dataset.
    if (!i.isValid() || !rows_.isOpen() || i.row() >= rows_.rowCount()) return {};
    return rows_.text(i.row(), rows_.columnIndex(QStringLiteral("bh")));
}

void OperatorsWindow::addOperator() {
    if (auto r = checkAddOperator(runValues().operatorNumber); !r) {
        prompter().message(this, r.message());
        return;
    }
    // Created without a parent and handed to openChildWindow.
    add_ = new OperatorAddWindow(db_);
    connect(add_, &OperatorAddWindow::saved, this, [this] {
        // Selects the new operator by the number typed in the dialog, trimmed of spaces.
        const QString n = add_->numberBox()->text().trimmed();
        guarded(this, [this, n] { reload(n); });
    });
    // Closing on finished makes both accept and reject close the window.
    connect(add_, &QDialog::finished, add_, &QWidget::close);
    openChildWindow(this, add_);
    centreOver(add_, nullptr);
}

void OperatorsWindow::deleteOperator() {
    const QString number = selectedNumber();
    if (auto r = checkDeleteOperator(runValues().operatorNumber, number); !r) {
        prompter().message(this, r.message());
        return;
    }
    // An empty selection in an empty list returns silently after the core check.
    if (number.isNull() && rowCount() == 0) return;
    // Asked before anything is removed, so that Cancel keeps the operator and its settings.
    if (!prompter().okCancel(this, msg::confirmDelete())) return;
    // A refusal is shown, but the list is reloaded either way.
    if (auto r = gz::deleteOperator(db_, runValues().operatorNumber, number); !r)
        prompter().message(this, r.message());
    reload();
}

void OperatorsWindow::changePassword() {
    const QString number = selectedNumber();
    if (auto r = checkChangePassword(runValues().operatorNumber, number); !r) {
        prompter().message(this, r.message());
        return;
    }
    // Takes the name and stored password from the loaded row; a number not found in rows_ opens
    // nothing.
    const int row = rows_.locate(QStringLiteral("bh"), number);
    if (row < 0) return;
    edit_ = new OperatorPasswordWindow(db_, number, rows_.text(row, rows_.columnIndex(QStringLiteral("xm"))),
                                       rows_.text(row, rows_.columnIndex(QStringLiteral("pw"))));
    connect(edit_, &OperatorPasswordWindow::saved, this,
            [this, number] { guarded(this, [this, number] { reload(number); }); });
    connect(edit_, &QDialog::finished, edit_, &QWidget::close);
    openChildWindow(this, edit_);
    // Centred over this window's parent widget.
    centreOver(edit_, parentWidget());
}

} // namespace gz::ui
