/*
 * Implements the product editor and the product list window. The list window owns the ProductList,
 * and the editor works on that same object through list->products(). The editor reads the list's
 * current row into five boxes and moves the list's row for navigation. It saves through
 * saveProduct, then lets finishSave bring the list up to date. The list window sets up its
 * toolbar, grid and context menu from the operator's rights. In a picker mode it hands the chosen
 * row to onChosen, or 导出 imports the marked rows into the open document and then closes.
 */
#include "ui/master/ProductWindows.h"

#include "core/session/RunValues.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

// ---- 加工货品录入修改 --------------------------------------------------------------------------------

ProductEditor::ProductEditor(ProductListWindow* list, EditMode mode) : list_(list), rows_(list->products()) {
    setWindowTitle(QStringLiteral("加工货品录入修改"));
    auto* title = new QLabel(QStringLiteral("加工货品"), this);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::StyledPanel);
    // captions and columns run in parallel; the null entries for the two prices mean fitColumn is
    // skipped for those boxes.
    const char* captions[] = {"货号", "品名", "加工价", "浮动价", "备注"};
    const char* columns[] = {"id", "name", nullptr, nullptr, "remark"};
    auto* form = new QGridLayout;
    // The box order 货号, 品名, 加工价, 浮动价, 备注 is the order boxes() and setBoxes() use, so it must not
    // change.
    for (int i = 0; i < 5; ++i) {
        boxes_[i] = new QLineEdit(this);
        if (columns[i]) fitColumn(boxes_[i], "prowork", columns[i]);
        form->addWidget(labelFor(boxes_[i], QString::fromUtf8(captions[i]), this), i, 0);
        form->addWidget(boxes_[i], i, 1);
    }
    // Boxes 2 and 3 are the prices: they take only digits and a dot, refuse non-numbers and are
    // right-aligned.
    for (int i : {2, 3}) {
        acceptOnly(boxes_[i], kDigits + QStringLiteral("."));
        refuseNonNumbers(boxes_[i]);
        boxes_[i]->setAlignment(Qt::AlignRight);
    }
    save_ = new QPushButton(QStringLiteral("保存"), this);
    add_ = new QPushButton(QStringLiteral("添加"), this);
    back_ = new QPushButton(QStringLiteral("返回"), this);
    for (QPushButton* b : {save_, add_, back_})
        b->setAutoDefault(true);
    // navigationButtons fills nav_ and passes each button's step (-2, -1, 1 or 2) to move().
    QHBoxLayout* nav = navigationButtons(this, nav_, [this](int step) { move(step); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(add_);
    buttons->addWidget(back_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(title);
    lay->addLayout(form);
    lay->addLayout(nav);
    lay->addLayout(buttons);
    connect(save_, &QPushButton::clicked, this, [this] { guarded(this, [this] { save(); }); });
    connect(add_, &QPushButton::clicked, this, [this] { guarded(this, [this] { startNew(); }); });
    connect(back_, &QPushButton::clicked, this, &QWidget::close);

    // The arrow keys move among the five boxes only, while Enter and Tab follow the same chain one
    // step further, from 备注 on to 保存.
    auto* flow = new KeyFlow(this);
    QList<QWidget*> chain(boxes_, boxes_ + 5);
    flow->addArrows(chain);
    chain << save_;
    flow->setEnterChain(chain);
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
    resize(380, 280);

    // Add starts a blank record; Edit loads the list's current row, and both run under guarded
    // with this window as parent.
    if (mode == EditMode::Add)
        guarded(this, [this] { startNew(); });
    else
        guarded(this, [this] { load(); });
}

ProductBoxes ProductEditor::boxes() const {
    return {boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), boxes_[3]->text(), boxes_[4]->text()};
}

void ProductEditor::setBoxes(const ProductBoxes& b) {
    const QString values[] = {b.id, b.name, b.price, b.floatingPrice, b.remark};
    for (int i = 0; i < 5; ++i)
        boxes_[i]->setText(values[i]);
}

void ProductEditor::startNew() {
    // An empty key marks the state as a new product; newProductBoxes supplies the starting box
    // values from the database.
    state_ = EditorState{EditMode::Add, QString()};
    setBoxes(newProductBoxes(rows_.db()));
    boxes_[0]->setFocus();
}

void ProductEditor::load() {
    Dataset& ds = rows_.rows();
    // With the dataset closed or past its end, nothing loads and state_ keeps whatever it held
    // before.
    if (!ds.isOpen() || ds.eof()) return;
    // The key is the current row's intno, so a later save edits that row.
    state_ = EditorState{EditMode::Edit, rows_.currentIntno()};
    setBoxes(productBoxes(ds, ds.current()));
    boxes_[0]->setFocus();
}

void ProductEditor::move(int step) {
    // The editor reloads only when moveInList reports that the list's current row moved.
    if (moveInList(rows_, list_, step)) load();
}

void ProductEditor::save() {
    // askOkCancel(this) lets saveProduct put its questions to the operator over this editor.
    const Outcome<QString> r = saveProduct(rows_.db(), state_, boxes(), askOkCancel(this));
    // On success, focus goes to 添加 so that the next product can be started at once.
    if (finishSave(this, r, state_, rows_, list_)) {
        add_->setFocus();
        return;
    }
    // Cancelled at the name question: back to the name; refused: back to the number.
    boxes_[r.isSilent() ? 1 : 0]->setFocus();
}

// ---- 加工货品资料 -----------------------------------------------------------------------------------

bool ProductListWindow::mayOpen(QWidget* parent, const MasterContext& ctx) {
    // Only the view right of the current operator matters here.
    if (productRights(ctx.db, runValues().operatorNumber).view) return true;
    prompter().message(parent, msg::noViewRight());
    return false;
}

ProductListWindow::ProductListWindow(const MasterContext& ctx, PickerMode mode, OnChosen onChosen,
                                     ProductImportTarget* document)
    : MasterListWindow(ctx, products_, PickerList::Products, mode), products_(ctx.db),
      onChosen_(std::move(onChosen)), document_(document) {
    setWindowTitle(QStringLiteral("加工货品资料"));
    rights_ = productRights(ctx.db, runValues().operatorNumber);
    QList<QAction*> changing;
    // Only actions collected in changing are disabled without the change right; 选中, 查找, 导出 and 返回
    // stay usable.
    changing << addButton(QStringLiteral("  新增  "), QStringLiteral("添加"), [this] { add(); });
    changing << addButton(QStringLiteral("修改"), {}, [this] { edit(); });
    changing << addButton(QStringLiteral("删除"), {}, [this] { remove(); });
    addButton(QStringLiteral("选中"), {}, [this] { choose(); });
    changing << addButton(QStringLiteral("清除标记"), QStringLiteral("清除打印标记"),
                          [this] { clearMarks(); });
    addSearchControls({QStringLiteral("货号"), QStringLiteral("品名")}, QStringLiteral("选定某列"), true);
    selector()->setInsertPolicy(QComboBox::NoInsert);
    addButton(QStringLiteral("查找"), QStringLiteral("按选定列进行模糊查找"), [this] { runSearch(); });
    addButton(QStringLiteral("导出"), {}, [this] { exportMarked(); });
    addButton(QStringLiteral("返回"), QStringLiteral("退出"), [this] { close(); });
    if (!rights_.change)
        for (QAction* a : changing)
            a->setEnabled(false);

    // The check column szbj is the print mark, and setMarkColumn(0) below relies on it being
    // first.
    GridColumn mark{QStringLiteral("szbj"), QStringLiteral("选"), 30, {}};
    mark.check = true;
    std::vector<GridColumn> columns{mark,
                                    {QStringLiteral("id"), QStringLiteral("货号"), 110, {}},
                                    {QStringLiteral("name"), QStringLiteral("品名"), 200, {}}};
    // Without the price right the grid has three columns; with it, 加工价 (in the run's price format)
    // and 备注 are added, five in all.
    if (rights_.prices) {
        columns.push_back({QStringLiteral("jgj"), QStringLiteral("加工价"), 90, runValues().priceFormat});
        columns.push_back({QStringLiteral("remark"), QStringLiteral("备注"), 260, {}});
    }
    setColumns(columns, QStringLiteral("要模糊查找,先点击查找列"));
    setMarkColumn(0);
    setWheelMovesRow(true);
    // Only the text colour is set: a row whose szbj is not zero shows in blue, and the background
    // is left alone.
    model()->setColour([this](int row, int, bool background) -> std::optional<QColor> {
        if (background) return std::nullopt;
        const Dataset& ds = products_.rows();
        if (ds.real(row, ds.columnIndex(QStringLiteral("szbj"))) != 0) return QColor(Qt::blue);
        return std::nullopt;
    });
    setStatusTexts({QStringLiteral("双击“选择”列中的某行,可改变打印标记。"),
                    QStringLiteral("若要选取产品资料到某单据，单击“选中”或双击某行即可。")});

    menu_ = new QMenu(this);
    // items and fns are parallel arrays of three.
    const char* items[] = {"清空所有选择", "选择所有商品", "清空所选资料"};
    const std::function<void()> fns[] = {[this] { clearMarks(); }, [this] { markAll(); },
                                         [this] { removeMarked(); }};
    for (int i = 0; i < 3; ++i) {
        QAction* a = menu_->addAction(QString::fromUtf8(items[i]));
        if (i == 0 && !rights_.change) a->setEnabled(false); // the same as 清除标记
        const std::function<void()> fn = fns[i];
        connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
    }
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is in the grid's viewport coordinates, so it is mapped to global
    // coordinates before the menu pops up there.
    connect(grid(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_->popup(grid()->viewport()->mapToGlobal(p)); });
    // The initial search fills the grid as soon as the window is built.
    run([this] { runSearch(); });
}

void ProductListWindow::add() {
    openEditor(new ProductEditor(this, EditMode::Add));
}

void ProductListWindow::edit() {
    // Unlike add, edit does nothing when the grid has no rows.
    if (rowCount() == 0) return;
    openEditor(new ProductEditor(this, EditMode::Edit));
}

void ProductListWindow::remove() {
    // The delete right is checked before any prompt; when it is missing, only its message is
    // shown.
    if (const Outcome<> r = checkDeleteProductRight(runValues().operatorNumber); !r) {
        prompter().message(this, r.message());
        return;
    }
    const std::optional<QString> typed =
        prompter().input(this, msg::promptCaption(), msg::operatorNumberPrompt());
    // Cancelling the operator-number prompt ends the delete without a message.
    if (!typed) return;
    const Outcome<> r = deleteProduct(ctx_.db, runValues().operatorNumber, *typed, products_.currentIntno());
    if (!r) {
        // A silent failure shows nothing; any other failure is a warning. On success the list is
        // refreshed and then the grid reloaded.
        if (!r.isSilent()) prompter().message(this, r.message(), Prompter::Icon::Warning);
        return;
    }
    products_.refresh();
    reloadGrid();
}

void ProductListWindow::clearMarks() {
    products_.clearMarks();
    reloadGrid();
    // After the marks are cleared, the first row becomes current.
    setCurrentRow(0);
}

void ProductListWindow::markAll() {
    products_.markAll();
    reloadGrid();
}

void ProductListWindow::removeMarked() {
    if (const Outcome<> r = checkDeleteMarkedRight(runValues().operatorNumber); !r) {
        prompter().message(this, r.message());
        return;
    }
    // The masked entry is passed on with the operator's stored password, the chosen search column
    // and the search text.
    const QString typed = prompter().maskedInput(this, msg::promptCaption(), msg::passwordPrompt());
    const Outcome<int> r =
        deleteMarkedProducts(products_, runValues().operatorPassword, typed, selector()->currentText(),
                             searchBox()->text(), [this](const QString& question) {
                                 // The marked rows are on view while it is asked.
                                 reloadGrid();
                                 return prompter().okCancel(this, question);
                             });
    // The grid is reloaded whatever the outcome, since the question callback may have changed
    // which rows show.
    reloadGrid();
    if (!r && !r.isSilent())
        prompter().message(this, r.message(),
                           r.message() == msg::passwordWrong() ? Prompter::Icon::Warning
                                                               : Prompter::Icon::Information);
}

void ProductListWindow::exportMarked() {
    // document_ may be null; importMarkedProducts gets it together with this window's mode.
    const Outcome<int> r = importMarkedProducts(ctx_.db, mode_, document_);
    if (!r && !r.isSilent()) {
        // When too many rows are marked, the list narrows to the marked rows so the operator sees
        // them behind the message.
        if (r.message() == msg::tooManyMarked()) {
            products_.showMarked();
            reloadGrid();
        }
        prompter().message(this, r.message());
        return;
    }
    // The window closes on success and also on a silent failure; only a failure with a message
    // keeps it open.
    close();
}

void ProductListWindow::handOver(int row) {
    // With no callback (the Upkeep mode), handOver does nothing.
    if (onChosen_) onChosen_(productChoice(products_.rows(), row));
}

} // namespace gz::ui
