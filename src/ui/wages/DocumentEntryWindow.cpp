/*
 * Edits one wage document in a window over a DocumentSession, which holds the header boxes, the
 * line dataset and the rules. Most commands first end any cell edit, copy the header boxes into
 * the session with pullBoxes, take the session's Outcome, let carriedOut report a refusal and then
 * redraw grid, totals or boxes from the session. Grid and box events reach their handlers through
 * run; leaving the workshop or employee box, leaving some grid columns and Enter in the quick box
 * also call into the session. 过帐, 作废 and 退回 close the window through finish; any other close is
 * handled as 退回 by closeEvent, and the window stays open if that fails.
 */
#include "ui/wages/DocumentEntryWindow.h"

#include "core/data/Formats.h"
#include "core/session/RunValues.h"
#include "ui/common/BusyCursor.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/InputMethods.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/Pickers.h"
#include "ui/wages/DocumentPrint.h"
#include "ui/wages/LineEditorWindow.h"
#include "ui/wages/LineGrid.h"
#include "ui/wages/ScanEntry.h"
#include "ui/wages/WagesCommon.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Right-justified to ten characters: 12.5 with one decimal becomes "      12.5", so totals line up
// in their right-aligned boxes.
QString fixed(double v, int decimals) {
    return QString::number(v, 'f', decimals).rightJustified(10, u' ');
}

// Only focus moved by the clerk counts; activating another window or a popup such as a message box
// gives other reasons, so those never start a leave check. OtherFocusReason, which this window's
// own setFocus calls use, does count.
bool userMovedFocus(QEvent* e) {
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::OtherFocusReason || r == Qt::ShortcutFocusReason;
}

// Strips the mnemonic marker, so "过帐&O" becomes "过帐O".
QString plain(QString caption) {
    return caption.remove(u'&');
}

} // namespace

DocumentEntryWindow::DocumentEntryWindow(const MasterContext& ctx, DocumentSession session, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), session_(std::make_unique<DocumentSession>(std::move(session))),
      sessionImport_(*session_) {
    setWindowTitle(kind().entryCaption);
    // No system menu: the window is left through 退回, 过帐 or 作废.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildToolBar();
    buildBoxes();
    status_ = {QStringLiteral("在明细表最后按向下键↓,则自动增加行。"),
               QStringLiteral("在明细表按回车键或双击某行,则显示修改该行界面"),
               QStringLiteral("若要录入不同员工工资，则工号和姓名留空")};
    // Each text whole: the window is as wide as the three need.
    for (const QString& t : status_) {
        auto* l = new QLabel(t, statusBar());
        l->setContentsMargins(6, 0, 6, 0);
        l->setMinimumWidth(l->sizeHint().width());
        // Only the last label stretches, so the others keep their width and spare room goes to it.
        statusBar()->addWidget(l, t == status_.last() ? 1 : 0);
    }
    statusBar()->setSizeGripEnabled(false);
    pushBoxes();
    const DocumentHeader h = session_->header();
    qtyTotal_->setText(fixed(h.quantity, 1));
    amountTotal_->setText(fixed(h.amount, 2));
    showLines();
    // quickEntry hands Enter over to scan_ whenever attachIfChosen has set it.
    scan_ = ScanEntry::attachIfChosen(this);
    resize(800, 527);
    // The focus starts on the workshop box so typing begins with the header.
    workshop_->setFocus(Qt::OtherFocusReason);
}

DocumentEntryWindow::~DocumentEntryWindow() {
    // Members are destroyed before the base class deletes its child widgets, so the session and
    // its dataset are gone while the grid still exists; detaching the dataset first keeps the
    // grid's model from pointing into it.
    grid_->lineModel()->setDataset(nullptr);
}

bool DocumentEntryWindow::run(const std::function<void()>& fn) {
    return guarded(this, fn);
}

// Matches a caption with or without its & marker; null when no command matches.
QAction* DocumentEntryWindow::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (plain(a->text()) == caption || a->text() == caption) return a;
    return nullptr;
}

QStringList DocumentEntryWindow::statusTexts() const {
    return status_;
}

void DocumentEntryWindow::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    // Each command calls a member through a pointer and is kept in actions_, which action()
    // searches.
    auto add = [this, bar](const QString& caption, const QString& hint, void (DocumentEntryWindow::*fn)()) {
        QAction* a = addCommand(bar, this, caption, hint, [this, fn] { (this->*fn)(); });
        actions_ << a;
        return a;
    };
    add(QStringLiteral("新增行&A"), {}, &DocumentEntryWindow::addLine);
    add(QStringLiteral("删除行&D"), {}, &DocumentEntryWindow::deleteLine);
    add(QStringLiteral("修改行&w"), QStringLiteral("先选定要修改的行"), &DocumentEntryWindow::editLine);
    add(QStringLiteral("刷新&R"), {}, &DocumentEntryWindow::recalculate);
    add(QStringLiteral("过帐&O"), {}, &DocumentEntryWindow::post);
    add(QStringLiteral("作废&C"), QStringLiteral("抹帐"), &DocumentEntryWindow::discard);
    QAction* print = add(QStringLiteral("打印&P"), {}, &DocumentEntryWindow::print);
    add(QStringLiteral("转抄"), {}, &DocumentEntryWindow::copyDocument);
    add(QStringLiteral("退回&Q"), {}, &DocumentEntryWindow::returnToList);
    // The print menu with design and restore exists only when the kind has a print template; its
    // action joins actions_ too.
    if (!kind().printTemplate.isEmpty())
        actions_ << addPrintMenu(
            bar, print, this, [this] { this->print(); }, [this] { designPrint(); },
            [this] { restorePrint(); });
}

namespace {

QLineEdit* lineBox(QWidget* parent, int maxLength) {
    auto* b = new QLineEdit(parent);
    // A maximum of 0 leaves the box at Qt's default length.
    if (maxLength > 0) b->setMaxLength(maxLength);
    return b;
}

} // namespace

void DocumentEntryWindow::buildBoxes() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->addLayout(buildHead(central));
    outer->addWidget(buildGrid(central), 1);
    outer->addLayout(buildFoot(central));
    setCentralWidget(central);
    setUpKeys();
}

// 单号, 车间号 with its picker, 车间名称; 工号, 姓名, 日期, 加工日期; 附加说明 across the third row.
QGridLayout* DocumentEntryWindow::buildHead(QWidget* central) {
    auto* head = new QGridLayout;
    // Maxima in characters: 10 for the workshop and employee numbers and the name, 20 for the
    // workshop name, 50 for the remark; the number box has none and is read-only, filled from the
    // session.
    auto box = [central](int maxLength = 0) { return lineBox(central, maxLength); };
    number_ = box();
    number_->setReadOnly(true);
    workshop_ = box(10);
    workshop_->setToolTip(QStringLiteral("双击进入车间部门选取"));
    workshopPick_ = new QToolButton(central);
    workshopPick_->setText(QStringLiteral("…"));
    workshopPick_->setAccessibleName(QStringLiteral("车间部门选取"));
    // The pick button takes no focus, so Tab and Enter move between boxes past it.
    workshopPick_->setFocusPolicy(Qt::NoFocus);
    connect(workshopPick_, &QToolButton::clicked, this, [this] { run([this] { pickWorkshop(); }); });
    workshopName_ = box(20);
    employee_ = box(10);
    employee_->setToolTip(QStringLiteral("双击进入员工表"));
    name_ = box(10);
    billDate_ = new DateBox(central);
    // The bill date is read-only; only the work date is typed.
    billDate_->setReadOnly(true);
    billDate_->setToolTip(QStringLiteral("双击可选取日期"));
    workDate_ = new DateBox(central);
    workDate_->setToolTip(QStringLiteral("双击选取日期"));
    remark_ = box(50);
    // Chinese input is switched on for the free-text boxes only; numbers are typed without it.
    useChineseInput(workshopName_);
    useChineseInput(name_);
    useChineseInput(remark_);

    auto* workshopRow = new QHBoxLayout;
    workshopRow->setSpacing(0);
    workshopRow->addWidget(workshop_);
    workshopRow->addWidget(workshopPick_);
    head->addWidget(labelFor(number_, QStringLiteral("单号"), central), 0, 0);
    head->addWidget(number_, 0, 1);
    head->addWidget(labelFor(workshop_, QStringLiteral("车间号"), central), 0, 2);
    head->addLayout(workshopRow, 0, 3);
    head->addWidget(labelFor(workshopName_, QStringLiteral("车间名称"), central), 0, 4);
    head->addWidget(workshopName_, 0, 5, 1, 3);
    head->addWidget(labelFor(employee_, QStringLiteral("工号"), central), 1, 0);
    head->addWidget(employee_, 1, 1);
    head->addWidget(labelFor(name_, QStringLiteral("姓名"), central), 1, 2);
    head->addWidget(name_, 1, 3);
    head->addWidget(labelFor(billDate_, QStringLiteral("日期"), central), 1, 4);
    head->addWidget(billDate_, 1, 5);
    head->addWidget(labelFor(workDate_, QStringLiteral("加工日期"), central), 1, 6);
    head->addWidget(workDate_, 1, 7);
    head->addWidget(labelFor(remark_, QStringLiteral("附加说明"), central), 2, 0);
    head->addWidget(remark_, 2, 1, 1, 7);
    return head;
}

// The lines: typed into in place, Enter and the double-click open the line, Down on the last row
// adds one, leaving a column recalculates.
LineGrid* DocumentEntryWindow::buildGrid(QWidget* central) {
    // Columns come from the kind's descriptor; each typed cell goes through storeCell to the
    // session, which may refuse it.
    grid_ = new LineGrid(kind().entryColumns, true, central);
    grid_->setToolTip(QStringLiteral("双击明细表的某行,显示修改该行界面"));
    grid_->setAccessibleName(kind().entryCaption);
    grid_->lineModel()->setStore(
        [this](int row, const QString& field, const QString& text) { return storeCell(row, field, text); });
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* toLine = new QAction(QStringLiteral("转员工资料"), grid_);
    connect(toLine, &QAction::triggered, this, [this] { run([this] { employeeToLine(); }); });
    grid_->addAction(toLine);
    connect(grid_, &LineGrid::enterPressed, this,
            [this](const QModelIndex& i) { run([this, i] { gridEnter(i); }); });
    connect(grid_, &LineGrid::downOnLastRow, this, [this] { run([this] { addLine(); }); });
    connect(grid_, &LineGrid::doubleClickedAt, this,
            [this](const QModelIndex& i) { run([this, i] { gridDoubleClick(i); }); });
    // The dataset's current row follows the grid's, and employeeToLine, openProducts and
    // deleteLine act on that row; the row check keeps a grid row beyond the dataset from being
    // set.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                Dataset& lines = session_->lines();
                if (now.isValid() && lines.isOpen() && now.row() < lines.rowCount())
                    lines.setCurrent(now.row());
                // Only a change of column counts as leaving one; moving up or down in the same
                // column starts no recalculation.
                if (before.isValid() && now.isValid() && before.column() != now.column()) {
                    const int left = before.column();
                    // After the grid has finished moving: the recalculation reads the lines again.
                    QMetaObject::invokeMethod(
                        this, [this, left] { run([this, left] { gridColumnLeft(left); }); },
                        Qt::QueuedConnection);
                }
            });
    return grid_;
}

// Quick entry by 货号 or name, 导入数据, and the totals.
QHBoxLayout* DocumentEntryWindow::buildFoot(QWidget* central) {
    auto box = [central](int maxLength = 0) { return lineBox(central, maxLength); };
    auto* foot = new QHBoxLayout;
    quick_ = box(40);
    useChineseInput(quick_);
    import_ = new QPushButton(QStringLiteral("导入数据"), central);
    import_->setAccessibleName(QStringLiteral("导入数据"));
    connect(import_, &QPushButton::clicked, this, [this] { run([this] { importMarked(); }); });
    qtyTotal_ = box();
    qtyTotal_->setReadOnly(true);
    qtyTotal_->setAlignment(Qt::AlignRight);
    amountTotal_ = box();
    amountTotal_->setReadOnly(true);
    amountTotal_->setAlignment(Qt::AlignRight);
    foot->addWidget(labelFor(quick_, QStringLiteral("货号或货品名"), central));
    foot->addWidget(quick_);
    foot->addWidget(import_);
    foot->addStretch(1);
    QLabel* qtyLabel = labelFor(qtyTotal_, QStringLiteral("合计加工量"), central);
    foot->addWidget(qtyLabel);
    foot->addWidget(qtyTotal_);
    foot->addWidget(labelFor(amountTotal_, QStringLiteral("合计加工额"), central));
    foot->addWidget(amountTotal_);
    // Points and time documents keep no quantity total.
    qtyLabel->setVisible(kind().keepsQuantityTotal);
    qtyTotal_->setVisible(kind().keepsQuantityTotal);
    return foot;
}

void DocumentEntryWindow::setUpKeys() {
    auto* keys = new KeyFlow(this);
    // Enter in the workshop number goes straight to the grid, and Enter in the remark returns to
    // the document number, closing the loop.
    keys->passEnter(number_, workshop_);
    keys->passEnter(workshop_, grid_);
    keys->passEnter(workshopName_, employee_);
    keys->passEnter(employee_, name_);
    keys->passEnter(name_, billDate_);
    keys->passEnter(billDate_, remark_);
    keys->passEnter(remark_, number_);
    keys->addArrows(
        {number_, workshop_, workshopName_, employee_, name_, billDate_, remark_, qtyTotal_, amountTotal_});
    // For these three boxes focus-out on the first two runs the leave checks, double-click opens
    // the pickers, and focus-in on the quick box makes the last line current.
    for (QWidget* w :
         {static_cast<QWidget*>(workshop_), static_cast<QWidget*>(employee_), static_cast<QWidget*>(quick_)})
        w->installEventFilter(this);
    connect(quick_, &QLineEdit::returnPressed, this, [this] { run([this] { quickEntry(); }); });
    // Tab runs through the header, the grid, the quick-entry row and the two totals.
    setTabOrder(number_, workshop_);
    setTabOrder(workshop_, workshopName_);
    setTabOrder(workshopName_, employee_);
    setTabOrder(employee_, name_);
    setTabOrder(name_, billDate_);
    setTabOrder(billDate_, workDate_);
    setTabOrder(workDate_, remark_);
    setTabOrder(remark_, grid_);
    setTabOrder(grid_, quick_);
    setTabOrder(quick_, import_);
    setTabOrder(import_, qtyTotal_);
    setTabOrder(qtyTotal_, amountTotal_);
}

bool DocumentEntryWindow::eventFilter(QObject* watched, QEvent* event) {
    // leaving_ stops a second check while one is running, as when its message box takes the focus;
    // finished_ stops checks once the window is closing.
    if (event->type() == QEvent::FocusOut && !leaving_ && !finished_ && userMovedFocus(event)) {
        if (watched == workshop_) run([this] { leaveWorkshop(); });
        if (watched == employee_) run([this] { leaveDedicatedEmployee(); });
    }
    if (event->type() == QEvent::FocusIn && watched == quick_ && session_->lineCount() > 0) {
        // Entering the box makes the last line current: quick entry fills it.
        session_->lines().setCurrent(session_->lineCount() - 1);
        grid_->showRows(&session_->lines(), session_->lineCount() - 1);
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == workshop_) {
            run([this] { pickWorkshop(); });
            // Returning true consumes the double-click, so the line edit does not also select a
            // word.
            return true;
        }
        if (watched == employee_) {
            run([this] { pickDedicatedEmployee(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- boxes ----------------------------------------------------------------------------------

void DocumentEntryWindow::pullBoxes() {
    HeaderBoxes& b = session_->boxes();
    // Numbers are trimmed; names, dates and remark are copied as they stand. The document number
    // is never pulled, only shown.
    b.branchId = workshop_->text().trimmed();
    b.branchName = workshopName_->text();
    b.employee = employee_->text().trimmed();
    b.employeeName = name_->text();
    b.billDate = billDate_->date();
    b.workDate = workDate_->date();
    b.remark = remark_->text();
}

void DocumentEntryWindow::pushBoxes() {
    const HeaderBoxes& b = session_->boxes();
    number_->setText(b.docNo);
    workshop_->setText(b.branchId);
    workshopName_->setText(b.branchName);
    employee_->setText(b.employee);
    name_->setText(b.employeeName);
    billDate_->setDate(b.billDate);
    workDate_->setDate(b.workDate);
    remark_->setText(b.remark);
}

void DocumentEntryWindow::showTotals() {
    const DocumentHeader h = session_->header();
    qtyTotal_->setText(fixed(h.quantity, 1));
    amountTotal_->setText(fixed(h.amount, 2));
}

void DocumentEntryWindow::showLines() {
    Dataset& lines = session_->lines();
    grid_->showRows(&lines, lines.isOpen() ? lines.current() : 0);
}

void DocumentEntryWindow::changed() {
    emit documentChanged(session_->number());
}

bool DocumentEntryWindow::leaveWorkshop() {
    // leaving_ is held across the session call and any message it shows.
    leaving_ = true;
    pullBoxes();
    const auto outcome = session_->leaveWorkshopBox();
    const bool ok = carriedOut(this, outcome);
    if (ok) {
        // On success both workshop boxes take the session's values; on refusal the workshop box is
        // selected for correction.
        workshop_->setText(session_->boxes().branchId);
        workshopName_->setText(session_->boxes().branchName);
        changed();
    } else {
        selectBox(workshop_);
    }
    leaving_ = false;
    return ok;
}

bool DocumentEntryWindow::leaveDedicatedEmployee() {
    leaving_ = true;
    pullBoxes();
    const auto outcome = session_->leaveDedicatedEmployeeBox();
    // The boxes are written back before the outcome is checked, so what the session kept or
    // cleared shows even on refusal; an empty employee box lets the focus move on.
    employee_->setText(session_->boxes().employee);
    name_->setText(session_->boxes().employeeName);
    const bool ok = carriedOut(this, outcome);
    if (ok) {
        showLines();
        changed();
    } else if (!employee_->text().isEmpty()) {
        selectBox(employee_); // unknown number: the focus stays
    }
    leaving_ = false;
    return ok;
}

void DocumentEntryWindow::pickWorkshop() {
    // The picker only writes the chosen text into the box; the session sees it when the boxes are
    // next pulled.
    pickDepartment(this, ctx_, PickerMode(kind().headerPickerMode),
                   [this](const DepartmentChoice& c) { workshop_->setText(c.boxText); });
}

void DocumentEntryWindow::pickDedicatedEmployee() {
    pickEmployee(this, ctx_, PickerMode(kind().headerPickerMode), [this](const EmployeeChoice& c) {
        employee_->setText(c.number);
        name_->setText(c.name);
    });
}

// ---- grid -----------------------------------------------------------------------------------

bool DocumentEntryWindow::storeCell(int row, const QString& field, const QString& text) {
    // False when the session refused the text or the call inside run threw.
    bool stored = false;
    run([&] { stored = carriedOut(this, session_->setLineText(row, field, text)); });
    return stored;
}

void DocumentEntryWindow::gridEnter(const QModelIndex& index) {
    if (!index.isValid() || session_->lineCount() == 0) return;
    const int column = index.column();
    // In the "gh" column Enter looks up the typed employee number for that line; a refusal clears
    // the cell and puts the cursor back on it.
    if (kind().entryColumns[column].field == QStringLiteral("gh")) {
        const int row = index.row();
        const Dataset& lines = session_->lines();
        const QString typed = lines.text(row, lines.columnIndex(QStringLiteral("gh")));
        const auto outcome = session_->typeEmployeeIntoLine(row, typed);
        if (!carriedOut(this, outcome)) {
            carriedOut(this, session_->setLineText(row, QStringLiteral("gh"), QString()));
            showLines();
            grid_->setCurrentIndex(grid_->model()->index(row, column));
            grid_->setFocus(Qt::OtherFocusReason);
            return;
        }
        showLines();
        return;
    }
    // In other columns Enter opens the line editor only within the kind's enterEditorFirst to
    // enterEditorLast range.
    if (column >= kind().enterEditorFirst && column <= kind().enterEditorLast) editLine();
}

void DocumentEntryWindow::gridDoubleClick(const QModelIndex& index) {
    // The empty check comes before the index check, so a double-click anywhere on an empty grid
    // explains why nothing opens.
    if (session_->lineCount() == 0) {
        prompter().message(this, QStringLiteral("明细表为空,请先新增行！"));
        return;
    }
    if (!index.isValid()) return;
    const int c = index.column();
    // Column ranges from the descriptor decide: employee columns open the employee picker, the
    // product column the product list, the editor range the line editor.
    if (c >= kind().clickEmployeeFirst && c <= kind().clickEmployeeLast)
        employeeToLine();
    else if (c == kind().clickProduct)
        openProducts();
    else if (c >= kind().clickEditorFirst && c <= kind().clickEditorLast)
        editLine();
}

void DocumentEntryWindow::gridColumnLeft(int column) {
    // No recalculation once the window has finished or while a line editor is open; only columns
    // listed in recalcOnLeave start one.
    if (finished_ || editor_) return;
    const std::vector<int>& columns = kind().recalcOnLeave;
    if (std::find(columns.begin(), columns.end(), column) == columns.end()) return;
    recalculate();
}

void DocumentEntryWindow::employeeToLine() {
    pickEmployee(this, ctx_, PickerMode(kind().linePickerMode), [this](const EmployeeChoice& c) {
        run([this, c] {
            // The choice goes into the dataset's current line, which follows the grid's current
            // row.
            session_->employeeIntoLine(session_->lines().current(), c.employee);
            showLines();
        });
    });
}

// ---- commands -------------------------------------------------------------------------------

void DocumentEntryWindow::addLine() {
    // finishEditing first, so a cell still being typed reaches the session before the new line is
    // added.
    grid_->finishEditing();
    pullBoxes();
    const auto outcome = session_->addLine();
    // A refused add clears the employee box and puts the focus there; with a dedicated employee
    // set, a new line sends the focus on to quick entry.
    if (!carriedOut(this, outcome)) {
        employee_->clear();
        employee_->setFocus(Qt::OtherFocusReason);
        return;
    }
    showLines();
    if (!employee_->text().trimmed().isEmpty()) selectBox(quick_);
}

void DocumentEntryWindow::deleteLine() {
    if (session_->lineCount() == 0) return;
    grid_->finishEditing();
    session_->removeLine(session_->lines().current());
    showLines();
}

void DocumentEntryWindow::editLine() {
    grid_->finishEditing();
    pullBoxes();
    // canEditLine can refuse silently; only a refusal with a message selects the workshop box.
    const auto outcome = session_->canEditLine();
    if (!carriedOut(this, outcome)) {
        if (!outcome.isSilent()) selectBox(workshop_);
        return;
    }
    auto* editor = new LineEditorWindow(ctx_, *session_, this);
    // editor_ lets gridColumnLeft and closing see the open editor; when the editor is destroyed
    // the grid is redrawn and takes the focus.
    editor_ = editor;
    connect(editor, &LineEditorWindow::lineStored, this, [this] { showLines(); });
    connect(editor, &QObject::destroyed, this, [this] {
        run([this] {
            showLines();
            grid_->setFocus(Qt::OtherFocusReason);
        });
    });
    openChildWindow(this, editor, true);
    centreOver(editor, parentWidget() ? parentWidget() : this);
}

void DocumentEntryWindow::recalculate() {
    grid_->finishEditing();
    pullBoxes();
    BusyCursor busy;
    const auto outcome = session_->recalculate();
    // Lines are redrawn before the outcome is checked, since the session may have changed them
    // either way; boxes and totals are refreshed only on success.
    showLines();
    if (!carriedOut(this, outcome)) {
        if (!outcome.isSilent()) selectBox(workshop_);
        return;
    }
    pushBoxes();
    showTotals();
    changed();
}

void DocumentEntryWindow::post() {
    grid_->finishEditing();
    if (!prompter().okCancel(this, QStringLiteral("确实要过帐吗?"), QStringLiteral("提示！"))) return;
    pullBoxes();
    Outcome<> outcome = gz::done();
    {
        BusyCursor busy;
        // The busy cursor ends before any message. changed() follows whatever the outcome, since a
        // failed post still leaves the lines recalculated.
        outcome = session_->post();
    }
    changed();
    if (!carriedOut(this, outcome)) {
        showLines(); // recalculated
        return;
    }
    finish();
}

void DocumentEntryWindow::discard() {
    grid_->finishEditing();
    if (!prompter().okCancel(this, QStringLiteral("单据确实要废弃吗?"), QStringLiteral("提示！"))) return;
    const auto outcome = session_->discard();
    // A refused discard keeps the window open and emits nothing.
    if (!carriedOut(this, outcome)) return;
    changed();
    finish();
}

void DocumentEntryWindow::print() {
    // Printing recalculates first; nothing prints for a document without lines or a kind without a
    // template.
    recalculate();
    if (session_->lineCount() == 0 || kind().printTemplate.isEmpty()) return;
    printDocument(this, ctx_, kind(), session_->number());
}

void DocumentEntryWindow::designPrint() {
    designDocumentTemplate(this, ctx_, kind(), session_->number());
}

void DocumentEntryWindow::restorePrint() {
    restoreDocumentTemplate(this, ctx_, kind());
}

void DocumentEntryWindow::copyDocument() {
    grid_->finishEditing();
    pullBoxes();
    Outcome<QString> outcome = QString();
    {
        BusyCursor busy;
        // Boxes, lines and totals are refreshed and changed() emitted before carriedOut shows the
        // copy's outcome.
        outcome = session_->copy();
    }
    pushBoxes();
    showLines();
    showTotals();
    changed();
    carriedOut(this, outcome);
}

void DocumentEntryWindow::returnToList() {
    grid_->finishEditing();
    pullBoxes();
    // Posted or discarded by another program meanwhile: said, and the window closes all the same.
    carriedOut(this, session_->returnToList());
    changed();
    // finish runs whatever returnToList reports, so the window always closes here.
    finish();
}

void DocumentEntryWindow::quickEntry() {
    // With scan entry attached, Enter in the quick box is handled there entirely.
    if (scan_) return scan_->enter();
    pullBoxes();
    const auto outcome = session_->quickEntry(quick_->text().trimmed());
    if (!carriedOut(this, outcome)) {
        if (session_->boxes().employee.isEmpty() && !employee_->text().trimmed().isEmpty()) {
            // The dedicated employee has gone in the meantime: the new line could not take it.
            employee_->clear();
            showLines();
            employee_->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Any other refusal selects the code so it can be typed again.
        selectBox(quick_);
        return;
    }
    showLines();
    if (!employee_->text().trimmed().isEmpty())
        selectBox(quick_);
    else
        quick_->selectAll(); // the next code typed replaces this one
}

void DocumentEntryWindow::importMarked() {
    // Importing needs at least one line already in the grid.
    if (session_->lineCount() == 0) {
        prompter().message(this, QStringLiteral("请先添加空行！"));
        return;
    }
    openProducts();
}

void DocumentEntryWindow::openProducts() {
    // A chosen item goes into the current line; the list's 导出 imports the marked ones.
    pickProduct(
        this, ctx_, PickerMode(kind().headerPickerMode),
        [this](const ProductChoice& p) {
            run([this, p] {
                session_->productIntoLine(session_->lines().current(), p.product);
                showLines();
            });
        },
        this);
}

KindId DocumentEntryWindow::documentKind() const {
    return session_->kind().id;
}

Outcome<> DocumentEntryWindow::importProducts(const std::vector<ProductInfo>& products) {
    // Imports go through sessionImport_, and the grid is redrawn whatever the outcome.
    Outcome<> outcome = sessionImport_.importProducts(products);
    showLines();
    return outcome;
}

// ---- closing --------------------------------------------------------------------------------

void DocumentEntryWindow::finish() {
    // finished_ is set before close, so closeEvent does not run 退回 a second time and focus-out
    // checks stop.
    finished_ = true;
    if (editor_) editor_->close();
    close();
}

void DocumentEntryWindow::closeEvent(QCloseEvent* e) {
    if (!finished_) {
        // Closed some other way (the program ends): as 退回, so nothing typed is lost.
        if (!run([this] {
                grid_->finishEditing();
                pullBoxes();
                carriedOut(this, session_->returnToList());
            })) {
            // The header could not be stored (a date that is not one): the window stays.
            e->ignore();
            return;
        }
        // Marked finished so a later close does not return the document again, and listeners are
        // told of the change.
        finished_ = true;
        changed();
    }
    // An open line editor closes along with the window.
    if (editor_) editor_->close();
    QMainWindow::closeEvent(e);
}

} // namespace gz::ui
