/*
 * Windows for bundle tickets: a list of bundles with search, voiding, and ticket and badge
 * printing with template design and restore; a form that issues a batch of new bundles with chosen
 * processes; and a view of coupons still out. Each grid shows a dataset the window holds through a
 * DatasetModel, so the model must be reloaded after the dataset changes and detached in the
 * destructor. The new-bundles form sends the numbers it issued through its issued signal, and the
 * list then reopens, selects them and offers to print them. Database calls return Outcome values,
 * which are reported with carriedOut.
 */
#include "ui/bundles/BundleWindows.h"

#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/session/RunValues.h"
#include "print/Prints.h"
#include "ui/common/BusyCursor.h"
#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/InputMethods.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/master/MasterWidgets.h"
#include "ui/master/Pickers.h"
#include "ui/reports/Printing.h"
#include "ui/wages/WagesCommon.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Shared read-only, whole-row setup for the bundle grids. Callers apply column widths afterwards
// with applyTo.
QTableView* listGrid(QWidget* parent, DatasetModel* model, const QString& name) {
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    grid->setWordWrap(false);
    grid->setAccessibleName(name);
    return grid;
}

// A bundle's columns in both bundle lists, then the one each list shows last.
std::vector<GridColumn> bundleColumns(GridColumn last) {
    // Keys name dataset fields. Only the quantity column gets a number format, read from the run
    // values when the columns are built.
    return {{QStringLiteral("intno"), QStringLiteral("扎号"), 96, {}},
            {QStringLiteral("style"), QStringLiteral("货号"), 130, {}},
            {QStringLiteral("colour"), QStringLiteral("颜色尺码"), 110, {}},
            {QStringLiteral("qty"), QStringLiteral("数量"), 64, runValues().qtyFormat},
            {QStringLiteral("billdate"), QStringLiteral("日期"), 87, {}},
            {QStringLiteral("coupons"), QStringLiteral("工票数"), 56, {}},
            {QStringLiteral("scanned"), QStringLiteral("已收"), 56, {}},
            std::move(last)};
}

} // namespace

// ---- 扎票 -----------------------------------------------------------------------------------------

BundleListWindow::BundleListWindow(const MasterContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), list_(ctx.db) {
    setWindowTitle(QStringLiteral("扎票"));
    // addButton finds this toolbar with findChild, so it must be added before any button is
    // created.
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    selector_ = new QComboBox(bar);
    selector_->setEditable(true);
    selector_->addItems(bundles::BundleList::selectorItems());
    selector_->setAccessibleName(QStringLiteral("查找项目"));
    search_ = new QLineEdit(bar);
    search_->setAccessibleName(QStringLiteral("查找内容"));
    search_->setMinimumWidth(140);
    search_->setMaximumWidth(220);
    useChineseInput(search_);
    bar->addWidget(selector_);
    bar->addWidget(search_);
    // Picking another search field clears the old text and puts focus in the box.
    connect(selector_, &QComboBox::currentTextChanged, this, [this] {
        search_->clear();
        search_->setFocus(Qt::OtherFocusReason);
    });
    // Enter in the search box runs the search under guarded; the toolbar button hands findBundles
    // to addCommand instead.
    connect(search_, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { findBundles(); }); });
    addButton(QStringLiteral("查找"), {}, [this] { findBundles(); });
    addButton(QStringLiteral("新开扎票"), QStringLiteral("一次开出一批扎票"), [this] { newBundles(); });
    addButton(QStringLiteral("作废"), QStringLiteral("作废当前的扎"), [this] { voidCurrent(); });
    QAction* tickets = addButton(QStringLiteral("打印扎票"), QStringLiteral("打印选中的扎的扎票"),
                                 [this] { printTickets(); });
    // The action that addPrintMenu returns joins actions_ as well, so action() can find it by
    // caption.
    actions_ << addPrintMenu(
        bar, tickets, this, [this] { printTickets(); }, [this] { designTickets(); },
        [this] { restoreTickets(); });
    QAction* badges = addButton(QStringLiteral("打印工牌"), {}, [this] { printBadges(); });
    actions_ << addPrintMenu(
        bar, badges, this, [this] { printBadges(); }, [this] { designBadges(); },
        [this] { restoreBadges(); });
    addButton(QStringLiteral("未收工票"), QStringLiteral("已发出而未扫描录入的工票"),
              [this] { showStillOut(); });
    addButton(QStringLiteral("返回"), QStringLiteral("退回"), [this] { close(); });

    model_ = new DatasetModel(this);
    model_->setColumns(bundleColumns({QStringLiteral("remark"), QStringLiteral("备注"), 180, {}}));
    // Only foreground colours are supplied: red for void rows, blue for fully collected ones, and
    // the view's default for the rest.
    model_->setColour([this](int row, int, bool background) -> std::optional<QColor> {
        if (background) return std::nullopt;
        const QColor c = rowColour(row);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    });
    grid_ = listGrid(this, model_, QStringLiteral("扎票"));
    grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_->setToolTip(QStringLiteral("按住Ctrl或Shift可选中多个扎,一起打印"));
    setCentralWidget(grid_);
    // The dataset is opened before the model is attached, so the grid starts filled.
    list_.openAll();
    model_->setDataset(&list_.rows());
    model_->applyTo(grid_);
    // Grid cursor moves are copied into the dataset's current row, ignoring indexes past its end.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid() && i.row() < list_.rows().rowCount()) list_.rows().setCurrent(i.row());
            });
    // The window opens on the last row; with 40 bundles, row 39 is selected and scrolled into
    // view.
    if (list_.rows().rowCount() > 0) choose({list_.number(list_.rows().rowCount() - 1)});
    statusBar()->showMessage(QStringLiteral("红色为已作废的扎,蓝色为工票已全部收回的扎"));
    resize(900, 560);
}

BundleListWindow::~BundleListWindow() {
    // model_ is a child QObject, and children are deleted only after list_ has been destroyed, so
    // the model's pointer into list_'s rows is cleared here first.
    model_->setDataset(nullptr);
}

QAction* BundleListWindow::addButton(const QString& caption, const QString& hint, std::function<void()> fn) {
    // findChild returns the toolbar built in the constructor.
    QAction* a = addCommand(findChild<QToolBar*>(), this, caption, hint, std::move(fn));
    actions_ << a;
    return a;
}

// Returns the first action with that caption, or null when none has it.
QAction* BundleListWindow::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption) return a;
    return nullptr;
}

QColor BundleListWindow::rowColour(int row) const {
    switch (list_.state(row)) {
    case bundles::BundleList::RowState::Void:
        return QColor(Qt::red);
    case bundles::BundleList::RowState::Collected:
        return QColor(Qt::blue);
    default:
        return QColor();
    }
}

// Returns the numbers of all selected rows, or of the current row when nothing is selected, and an
// empty list when neither exists. The result is sorted as text, and printing follows that order.
QStringList BundleListWindow::chosenNumbers() const {
    QStringList out;
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
        out << list_.number(i.row());
    if (out.isEmpty() && grid_->currentIndex().isValid()) out << list_.number(grid_->currentIndex().row());
    out.sort();
    return out;
}

// Numbers not in the list are skipped. The last one found becomes current and is scrolled to; if
// none is found, the selection is left unchanged.
void BundleListWindow::choose(const QStringList& numbers) {
    QItemSelection chosen;
    int last = -1;
    for (const QString& n : numbers) {
        const int row = list_.rowOf(n);
        if (row < 0) continue;
        chosen.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
        last = row;
    }
    if (last < 0) return;
    grid_->setCurrentIndex(model_->index(last, 0));
    // The selection is set after the current index because setCurrentIndex may change the
    // selection itself. ClearAndSelect then leaves exactly the chosen rows.
    grid_->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(model_->index(last, 0));
}

void BundleListWindow::reload(const QStringList& chosen) {
    // The model is reloaded after refresh so its row count matches the dataset before rows are
    // chosen.
    list_.refresh();
    model_->reload();
    choose(chosen);
}

void BundleListWindow::openChild(QWidget* w) {
    child_ = w;
    openChildWindow(this, w, true);
    centreOver(w, this);
}

void BundleListWindow::findBundles() {
    const auto outcome = list_.search(selector_->currentText(), search_->text());
    // A refused search is reported and focus returns to the box. A silent refusal falls through
    // and reloads the grid as a success does.
    if (outcome.isRefused() && !outcome.isSilent()) {
        carriedOut(this, outcome);
        search_->setFocus(Qt::OtherFocusReason);
        return;
    }
    model_->reload();
    // After a search, the first matching row is chosen.
    if (list_.rows().rowCount() > 0) choose({list_.number(0)});
    grid_->setFocus(Qt::OtherFocusReason);
}

void BundleListWindow::newBundles() {
    // The form has no parent; openChild shows it and centres it over the list.
    auto* w = new NewBundlesWindow(ctx_);
    // The whole list is reopened, not just refreshed, so the new bundles appear. They are then
    // selected, and printing is offered for exactly those numbers.
    connect(w, &NewBundlesWindow::issued, this, [this](const QStringList& numbers) {
        list_.openAll();
        model_->reload();
        choose(numbers);
        if (prompter().yesNo(this, QStringLiteral("已开出 %1 扎。是否现在打印扎票?").arg(numbers.size())))
            guarded(this, [this, numbers] {
                previewJob(this, print::bundleTickets(ctx_.db, ctx_.folder, {numbers, {}, {}}));
            });
    });
    openChild(w);
}

void BundleListWindow::voidCurrent() {
    const QModelIndex i = grid_->currentIndex();
    // Nothing is voided without a current row.
    if (!i.isValid() || list_.rows().rowCount() == 0) return;
    const QString no = list_.number(i.row());
    if (!prompter().okCancel(this, QStringLiteral("确实要作废扎号 %1 吗?").arg(no), QStringLiteral("提示！")))
        return;
    // The list is reloaded, keeping this bundle selected, whether or not the void succeeded; the
    // outcome is reported afterwards.
    const Outcome<> r = bundles::voidBundle(ctx_.db, no);
    reload({no});
    carriedOut(this, r);
}

void BundleListWindow::printTickets() {
    previewJob(this, print::bundleTickets(ctx_.db, ctx_.folder, {chosenNumbers(), {}, {}}));
}

void BundleListWindow::designTickets() {
    Outcome<print::PrintJob> job = print::bundleTickets(ctx_.db, ctx_.folder, {chosenNumbers(), {}, {}});
    // Without a bundle chosen the template is designed over the newest one.
    if (!job && list_.rows().rowCount() > 0)
        job =
            print::bundleTickets(ctx_.db, ctx_.folder, {{list_.number(list_.rows().rowCount() - 1)}, {}, {}});
    // carriedOut reports a failed job, and only a successful job opens the designer.
    if (carriedOut(this, job)) designJob(this, job.value());
}

void BundleListWindow::restoreTickets() {
    restoreTemplateAsking(this, ctx_.folder, print::bundleTemplateName());
}

namespace {
// Returns nothing when the prompt is cancelled. An empty answer gives an empty list, which the
// prompt says stands for all current employees. Whitespace, ASCII commas and full-width commas all
// separate numbers, so "101, 102，103" gives three.
std::optional<QStringList> askEmployees(QWidget* parent) {
    const auto typed = prompter().input(parent, QStringLiteral("打印工牌"),
                                        QStringLiteral("工号(多个用空格或逗号分开,空白为全部在职员工):"));
    if (!typed) return std::nullopt;
    return typed->split(QRegularExpression(QStringLiteral("[\\s,，]+")), Qt::SkipEmptyParts);
}
} // namespace

void BundleListWindow::printBadges() {
    if (const auto numbers = askEmployees(this))
        previewJob(this, print::badges(ctx_.db, ctx_.folder, *numbers));
}

void BundleListWindow::designBadges() {
    // The badge designer is always built with an empty employee list.
    const Outcome<print::PrintJob> job = print::badges(ctx_.db, ctx_.folder, {});
    if (carriedOut(this, job)) designJob(this, job.value());
}

void BundleListWindow::restoreBadges() {
    restoreTemplateAsking(this, ctx_.folder, print::badgeTemplateName());
}

void BundleListWindow::showStillOut() {
    // The window is filled once it is open, through the same refresh its button runs.
    auto* w = new StillOutWindow(ctx_);
    openChild(w);
    w->refresh();
}

// ---- 新开扎票 -------------------------------------------------------------------------------------

NewBundlesWindow::NewBundlesWindow(const MasterContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("新开扎票"));
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* boxes = new QGridLayout;
    // Makes a line edit. A column name sizes it to that field of the bundle table through
    // fitColumn; nullptr keeps the default width.
    auto box = [central](const char* column) {
        auto* b = new QLineEdit(central);
        if (column) fitColumn(b, "bundle", column);
        return b;
    };
    style_ = box("style");
    colour_ = box("colour");
    quantity_ = box(nullptr);
    // Quantity accepts digits and a point. The bundle count accepts digits only and starts at 1.
    acceptOnly(quantity_, kDigits + QStringLiteral("."));
    count_ = box(nullptr);
    acceptOnly(count_, kDigits);
    count_->setText(QStringLiteral("1"));
    date_ = new DateBox(central);
    date_->setToolTip(QStringLiteral("双击选取日期"));
    date_->setDate(ctx_.today);
    remark_ = box("remark");
    for (QLineEdit* b : {style_, colour_, remark_})
        useChineseInput(b);
    boxes->addWidget(labelFor(style_, QStringLiteral("货号"), central), 0, 0);
    boxes->addWidget(style_, 0, 1);
    boxes->addWidget(labelFor(colour_, QStringLiteral("颜色尺码"), central), 0, 2);
    boxes->addWidget(colour_, 0, 3);
    boxes->addWidget(labelFor(quantity_, QStringLiteral("每扎数量"), central), 1, 0);
    boxes->addWidget(quantity_, 1, 1);
    boxes->addWidget(labelFor(count_, QStringLiteral("扎数"), central), 1, 2);
    boxes->addWidget(count_, 1, 3);
    boxes->addWidget(labelFor(date_, QStringLiteral("日期"), central), 2, 0);
    boxes->addWidget(date_, 2, 1);
    boxes->addWidget(labelFor(remark_, QStringLiteral("备注"), central), 2, 2);
    boxes->addWidget(remark_, 2, 3);
    outer->addLayout(boxes);

    // The table is display only; chosen_ holds the processes, and showProcesses rebuilds the table
    // from it.
    processes_ = new QTableWidget(0, 3, central);
    processes_->setHorizontalHeaderLabels(
        {QStringLiteral("工序号"), QStringLiteral("工序名称"), QStringLiteral("加工价")});
    processes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    processes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    processes_->setSelectionMode(QAbstractItemView::SingleSelection);
    processes_->verticalHeader()->setVisible(false);
    processes_->horizontalHeader()->setStretchLastSection(true);
    processes_->setColumnWidth(1, 200);
    processes_->setAccessibleName(QStringLiteral("工序"));
    processes_->setToolTip(QStringLiteral("每道工序一联工票,按此顺序印在扎票上"));
    outer->addWidget(processes_, 1);

    auto* pick = new QHBoxLayout;
    process_ = box(nullptr);
    process_->setToolTip(QStringLiteral("输入工序号或名称后按回车加入"));
    useChineseInput(process_);
    pick->addWidget(labelFor(process_, QStringLiteral("工序号或名称"), central));
    pick->addWidget(process_, 1);
    // Buttons run their functions under guarded and are kept in buttons_ so that button() can find
    // them by caption.
    auto button = [this, central](const QString& caption, std::function<void()> fn) {
        auto* b = new QPushButton(caption, central);
        b->setAccessibleName(caption);
        connect(b, &QPushButton::clicked, this, [this, fn] { guarded(this, fn); });
        buttons_ << b;
        return b;
    };
    pick->addWidget(button(QStringLiteral("选择工序"), [this] { pickProcesses(); }));
    pick->addWidget(button(QStringLiteral("删除工序"), [this] { removeCurrentProcess(); }));
    outer->addLayout(pick);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    QPushButton* ok = button(QStringLiteral("确定"), [this] { issue(); });
    foot->addWidget(ok);
    foot->addWidget(button(QStringLiteral("取消"), [this] { close(); }));
    outer->addLayout(foot);
    setCentralWidget(central);

    // Enter steps through the boxes in this order and ends at the process box, where returnPressed
    // adds the typed process. Arrow keys move among the top six boxes only.
    auto* keys = new KeyFlow(this);
    keys->setEnterChain({style_, colour_, quantity_, count_, date_, remark_, process_});
    keys->addArrows({style_, colour_, quantity_, count_, date_, remark_});
    connect(process_, &QLineEdit::returnPressed, this,
            [this] { guarded(this, [this] { addTypedProcess(); }); });
    resize(560, 440);
    style_->setFocus(Qt::OtherFocusReason);
}

QPushButton* NewBundlesWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

void NewBundlesWindow::showProcesses() {
    // The table is rebuilt in full, so its rows follow chosen_ index for index, which
    // removeCurrentProcess relies on.
    processes_->setRowCount(int(chosen_.size()));
    for (int r = 0; r < int(chosen_.size()); ++r) {
        const bundles::Process& p = chosen_[std::size_t(r)];
        processes_->setItem(r, 0, new QTableWidgetItem(p.id));
        processes_->setItem(r, 1, new QTableWidgetItem(p.name));
        auto* price = new QTableWidgetItem(formatNumber(p.price, runValues().priceFormat));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        processes_->setItem(r, 2, price);
    }
}

void NewBundlesWindow::addProcess(const bundles::Process& p) {
    // A process picked again stays once.
    for (const bundles::Process& c : chosen_)
        if (c.id == p.id) return;
    chosen_.push_back(p);
    showProcesses();
    // The new row becomes current, so the delete button would remove the process just added. A
    // duplicate returns earlier and leaves the current row as it was.
    processes_->setCurrentCell(int(chosen_.size()) - 1, 0);
}

void NewBundlesWindow::addTypedProcess() {
    // On failure the error is shown and the typed text stays in the box. On success the box is
    // cleared for the next entry.
    const Outcome<bundles::Process> p = bundles::findProcess(ctx_.db, process_->text());
    if (!carriedOut(this, p)) {
        selectBox(process_);
        return;
    }
    addProcess(p.value());
    process_->clear();
}

void NewBundlesWindow::removeCurrentProcess() {
    const int row = processes_->currentRow();
    // No current row (-1), or a row past chosen_, removes nothing.
    if (row < 0 || row >= int(chosen_.size())) return;
    chosen_.erase(chosen_.begin() + row);
    showProcesses();
}

void NewBundlesWindow::pickProcesses() {
    // Each product chosen in the piece-document picker becomes a process with its id, name and
    // price; addProcess drops duplicates.
    pickProduct(
        this, ctx_, PickerMode::PieceDocument,
        [this](const ProductChoice& c) {
            addProcess({c.product.id, c.product.name, c.product.price});
        },
        this);
}

KindId NewBundlesWindow::documentKind() const {
    return KindId::Piece; // the product list's modes of a piece-rate document bring their prices
}

// Imported products also go through addProcess, so duplicates are skipped, and the import always
// reports success.
Outcome<> NewBundlesWindow::importProducts(const std::vector<ProductInfo>& products) {
    for (const ProductInfo& p : products)
        addProcess({p.id, p.name, p.price});
    return done();
}

void NewBundlesWindow::issue() {
    bundles::NewBatch b;
    b.style = style_->text();
    b.colour = colour_->text();
    b.remark = remark_->text();
    // The quantity is read as a Quantity magnitude, and any failure is reported under the box's
    // label with the box selected.
    const Outcome<double> qty =
        readNumberBox(quantity_->text(), Magnitude::Quantity, QStringLiteral("每扎数量"));
    if (!carriedOut(this, qty)) return selectBox(quantity_);
    b.quantity = qty.value();
    // A blank count becomes 0; toInt also gives 0 for a digit string too large for an int.
    b.count = count_->text().trimmed().isEmpty() ? 0 : count_->text().toInt();
    b.date = date_->date();
    b.processes = chosen_;
    const Outcome<QStringList> numbers = bundles::issue(ctx_.db, b);
    if (!carriedOut(this, numbers)) return;
    const QStringList issuedNumbers = numbers.value();
    // The form closes before issued is emitted, so the list's print prompt appears with the form
    // already gone.
    close();
    emit issued(issuedNumbers);
}

// ---- 未收工票 -------------------------------------------------------------------------------------

StillOutWindow::StillOutWindow(const MasterContext& ctx, QWidget* parent) : QMainWindow(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("未收工票"));
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* top = new QHBoxLayout;
    from_ = new DateBox(central);
    to_ = new DateBox(central);
    all_ = new QCheckBox(QStringLiteral("全部"), central);
    all_->setAccessibleName(QStringLiteral("全部"));
    all_->setToolTip(QStringLiteral("也列出工票已全部收回的扎"));
    auto* refreshButton = new QPushButton(QStringLiteral("刷新"), central);
    refreshButton->setAccessibleName(QStringLiteral("刷新"));
    connect(refreshButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { refresh(); }); });
    total_ = new QLabel(central);
    total_->setAccessibleName(QStringLiteral("合计"));
    top->addWidget(labelFor(from_, QStringLiteral("日期从"), central));
    top->addWidget(from_);
    top->addWidget(labelFor(to_, QStringLiteral("到"), central));
    top->addWidget(to_);
    top->addWidget(all_);
    top->addWidget(refreshButton);
    top->addWidget(total_, 1);
    outer->addLayout(top);
    auto* keys = new KeyFlow(this);
    // Enter runs from the two dates to the refresh button.
    keys->setEnterChain({from_, to_, refreshButton});

    model_ = new DatasetModel(this);
    // Uses the same bundle columns as the list, but ends with the count of coupons still out
    // instead of the remark.
    model_->setColumns(bundleColumns({QStringLiteral("outstanding"), QStringLiteral("未收"), 56, {}}));
    couponModel_ = new DatasetModel(this);
    couponModel_->setColumns({{QStringLiteral("seq"), QStringLiteral("序号"), 48, {}},
                              {QStringLiteral("code"), QStringLiteral("条码"), 130, {}},
                              {QStringLiteral("id"), QStringLiteral("工序号"), 80, {}},
                              {QStringLiteral("name"), QStringLiteral("工序名称"), 160, {}},
                              {QStringLiteral("dj"), QStringLiteral("加工价"), 70, runValues().priceFormat}});
    // The bundles above get three parts of the height, and their outstanding coupons below get
    // one.
    auto* split = new QSplitter(Qt::Vertical, central);
    grid_ = listGrid(split, model_, QStringLiteral("未收工票"));
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    coupons_ = listGrid(split, couponModel_, QStringLiteral("未收回的工票"));
    split->addWidget(grid_);
    split->addWidget(coupons_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);
    setCentralWidget(central);
    // Both models view datasets held by this window, and the destructor detaches both again.
    model_->setDataset(&rows_);
    couponModel_->setDataset(&outstanding_);
    model_->applyTo(grid_);
    couponModel_->applyTo(coupons_);
    // Moving to another bundle reloads the lower grid with that bundle's outstanding coupons.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { guarded(this, [this, i] { showCoupons(i.row()); }); });
    resize(820, 560);
}

StillOutWindow::~StillOutWindow() {
    model_->setDataset(nullptr);
    couponModel_->setDataset(nullptr);
}

// Rebuilds the bundle rows from the date range and the all box, then shows the totals and the
// first bundle's coupons.
void StillOutWindow::refresh() {
    bundles::OutFilter f;
    f.from = from_->date();
    f.to = to_->date();
    f.all = all_->isChecked();
    BusyCursor busy;
    bundles::openStillOut(rows_, ctx_.db, f);
    model_->reload();
    // A missing outstanding column gives a total of 0 rather than a sum over column -1. Example:
    // three bundles with 2, 0 and 5 coupons out read 3 bundles and 7 coupons.
    const int outstanding = rows_.columnIndex(QStringLiteral("outstanding"));
    total_->setText(QStringLiteral("共 %1 扎,未收工票 %2 张")
                        .arg(rows_.rowCount())
                        .arg(outstanding < 0 ? 0 : rows_.sum(outstanding).toLongLong()));
    // Moving the current index normally emits currentChanged, which loads the coupons. With no
    // rows there is no such move, so the coupon list is emptied directly.
    if (rows_.rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
    else
        showCoupons(-1);
}

void StillOutWindow::showCoupons(int row) {
    const int no = rows_.columnIndex(QStringLiteral("intno"));
    // A row out of range, or rows without an intno column, close the coupon dataset and leave the
    // lower grid empty. Either way the coupon model is reloaded.
    if (row < 0 || row >= rows_.rowCount() || no < 0)
        outstanding_.close();
    else
        bundles::openOutstandingCoupons(outstanding_, ctx_.db, rows_.text(row, no));
    couponModel_->reload();
}

} // namespace gz::ui
