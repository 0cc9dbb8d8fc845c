/*
 * Builds the shared frame in steps a subclass takes in order. The constructor makes the two rows,
 * the filter boxes in the top row and the empty menu; addButton and finishTopRow complete the top
 * row; setGrid makes the grid; addMenuAction and addTotal fill the menu and the bottom row; finish
 * adds 导出 and installs the layout. Every button and menu action runs its function through guarded,
 * and the lookups by caption serve callers outside the class.
 */
#include "ui/payroll/SheetWindow.h"

#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/master/MasterWidgets.h"
#include "ui/payroll/FilterBoxes.h"
#include "ui/payroll/PayrollGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

SheetWindow::SheetWindow(const MasterContext& ctx, const QString& caption, PickerMode mode, bool withProduct,
                         QWidget* parent)
    : QWidget(parent), ctx_(ctx) {
    setWindowTitle(caption);
    // Closing the window, 返回 included, deletes it, so the subclasses' destructors run on close.
    setAttribute(Qt::WA_DeleteOnClose);
    top_ = new QHBoxLayout;
    top_->setSpacing(2);
    bottom_ = new QHBoxLayout;
    bottom_->setSpacing(3);
    boxes_ = new FilterBoxes(this, top_, ctx_, mode, withProduct);
    menu_ = new QMenu(this);
}

QPushButton* SheetWindow::addButton(const QString& caption, std::function<void()> fn) {
    auto* b = new QPushButton(caption, this);
    b->setAccessibleName(caption);
    b->setAutoDefault(true);
    // As wide as its caption: the whole top row fits the window.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + 18);
    // fn is copied into the lambda, so it outlives the caller's argument.
    connect(b, &QPushButton::clicked, this, [this, fn] { guarded(this, fn); });
    top_->addWidget(b);
    buttons_ << b;
    return b;
}

void SheetWindow::finishTopRow(QPushButton* refresh) {
    top_->addStretch();
    boxes_->setRefreshButton(refresh);
}

// grid_ stays null until this call, and finish adds it to the layout, so setGrid must come before
// finish.
void SheetWindow::setGrid(DatasetModel* model, const QString& name) {
    grid_ = new QTableView(this);
    grid_->setModel(model);
    grid_->setAccessibleName(name);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    fitColumnsToFont(grid_, *model);
    connect(grid_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

QAction* SheetWindow::addMenuAction(const QString& caption, std::function<void()> fn) {
    QAction* a = menu_->addAction(caption);
    connect(a, &QAction::triggered, this, [this, fn] { guarded(this, fn); });
    return a;
}

// totalBox and totalCaptions match on the box's accessibleName, not on the label's text.
QLineEdit* SheetWindow::addTotal(const QString& caption, int width) {
    auto* box = new QLineEdit(this);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(width);
    bottom_->addWidget(labelFor(box, caption, this));
    bottom_->addWidget(box);
    totalBoxes_ << box;
    return box;
}

void SheetWindow::finish(const QString& exportHint, std::function<void()> exportFn, QSize size) {
    bottom_->addStretch();
    // 导出 sits with the totals: the top row holds the filter boxes and the sheet's own buttons.
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setAccessibleName(QStringLiteral("导出"));
    exportButton->setToolTip(exportHint);
    connect(exportButton, &QPushButton::clicked, this, [this, exportFn] { guarded(this, exportFn); });
    bottom_->addWidget(exportButton);
    buttons_ << exportButton;
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 6, 4, 6);
    lay->addLayout(top_);
    lay->addWidget(grid_, 1);
    lay->addLayout(bottom_);
    resize(size);
}

// The shorter list decides how many boxes are filled. A summary without overtime boxes gets four
// texts and two boxes, so only the first two texts are shown.
void SheetWindow::showTotalTexts(const QStringList& texts) {
    for (int i = 0; i < totalBoxes_.size() && i < texts.size(); ++i)
        totalBoxes_[i]->setText(texts[i]);
}

// Returns the first button whose text matches, 导出 included, or nullptr when none matches.
QPushButton* SheetWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

QAction* SheetWindow::menuAction(const QString& caption) const {
    for (QAction* a : menu_->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

QLineEdit* SheetWindow::totalBox(const QString& caption) const {
    for (QLineEdit* b : totalBoxes_)
        if (b->accessibleName() == caption) return b;
    return nullptr;
}

QStringList SheetWindow::totalCaptions() const {
    QStringList c;
    for (QLineEdit* b : totalBoxes_)
        c << b->accessibleName();
    return c;
}

} // namespace gz::ui
