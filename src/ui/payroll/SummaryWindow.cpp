#include "ui/payroll/SummaryWindow.h"

#include "core/data/Dataset.h"
#include "core/payroll/FilterBoxes.h"
#include "core/session/RunValues.h"
#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/master/MasterWidgets.h"
#include "ui/payroll/FilterBoxes.h"
#include "ui/payroll/PayrollGrid.h"
#include "ui/payroll/PayrollPrinting.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// What a kind's summary window shows besides its lines.
struct SummaryFace {
    PickerMode pickerMode;
    QString quantityTotal; // the caption of the hjsl total
    bool overtime;         // the overtime totals are shown too
};

SummaryFace faceOf(payroll::SummaryKind kind) {
    switch (kind) {
    case payroll::SummaryKind::Piece:
        return {PickerMode::PieceSummary, QStringLiteral("合计加工量"), false};
    case payroll::SummaryKind::Points:
        return {PickerMode::PointsSummary, QStringLiteral("合计工分数"), false};
    case payroll::SummaryKind::Time:
        return {PickerMode::TimeSummary, QStringLiteral("合计班数"), true};
    }
    return {PickerMode::PieceSummary, QString(), false};
}

std::vector<GridColumn> gridColumnsOf(payroll::SummaryKind kind) {
    std::vector<GridColumn> cols;
    for (const payroll::GridColumn& c : payroll::summaryGridColumns(kind)) {
        GridColumn g;
        g.field = c.field;
        g.title = c.title;
        g.width = c.width;
        g.format = payroll::lineColumnFormat(c.field);
        cols.push_back(g);
    }
    return cols;
}

} // namespace

SummaryWindow::SummaryWindow(const MasterContext& ctx, payroll::SummaryKind kind, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(kind), list_(std::make_shared<Dataset>()) {
    const SummaryFace face = faceOf(kind_);
    setWindowTitle(payroll::summaryCaption(kind_));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    boxes_ = new FilterBoxes(this, top, ctx_, face.pickerMode, true);
    auto addButton = [this, top](const QString& caption, std::function<void()> fn) {
        auto* b = new QPushButton(caption, this);
        b->setAccessibleName(caption);
        b->setAutoDefault(true);
        // As wide as its caption: the whole top row fits the window.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(caption) + 18);
        connect(b, &QPushButton::clicked, this, [this, fn] { guarded(this, fn); });
        top->addWidget(b);
        buttons_ << b;
        return b;
    };
    QPushButton* refreshButton = addButton(QStringLiteral("刷新"), [this] { refresh(); });
    addButton(QStringLiteral("打印"), [this] { print(); });
    addButton(QStringLiteral("返回"), [this] { close(); });
    top->addStretch();
    boxes_->setRefreshButton(refreshButton);

    model_ = new DatasetModel(this);
    model_->setColumns(gridColumnsOf(kind_));
    model_->setDataset(list_.get());
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setAccessibleName(payroll::summaryCaption(kind_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->setVisible(false);
    grid_->setWordWrap(false);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    fitColumnsToFont(grid_, *model_);

    menu_ = new QMenu(this);
    connect(menu_->addAction(QStringLiteral("设计汇总表格式")), &QAction::triggered, this, [this] {
        guarded(this, [this] { designSummary(this, ctx_.db, ctx_.folder, kind_, lastRefresh_); });
    });
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("恢复汇总表默认样式")), &QAction::triggered, this, [this] {
        guarded(this, [this] { restoreTemplate(this, ctx_.folder, payroll::summaryTemplate(kind_)); });
    });
    connect(grid_, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* bottom = new QHBoxLayout;
    QStringList captions = {face.quantityTotal, QStringLiteral("合计加工额")};
    if (face.overtime) captions << QStringLiteral("加班时间合计") << QStringLiteral("加班工资合计");
    for (const QString& caption : captions) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(110);
        bottom->addWidget(labelFor(box, caption, this));
        bottom->addWidget(box);
        totalBoxes_ << box;
    }
    bottom->addStretch();
    // 导出 sits with the totals: the top row holds the boxes and buttons of the summary.
    auto* exportButton = new QPushButton(QStringLiteral("导出"), this);
    exportButton->setAccessibleName(QStringLiteral("导出"));
    exportButton->setToolTip(QStringLiteral("把显示的汇总表导出为Excel或PDF文件"));
    connect(exportButton, &QPushButton::clicked, this, [this] {
        guarded(this, [this] { exportSummary(this, ctx_.db, ctx_.folder, kind_, lastRefresh_); });
    });
    bottom->addWidget(exportButton);
    buttons_ << exportButton;

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 6, 4, 6);
    lay->addLayout(top);
    lay->addWidget(grid_, 1);
    lay->addLayout(bottom);
    resize(845, 609);
}

SummaryWindow::~SummaryWindow() {
    model_->setDataset(nullptr);
}

void SummaryWindow::start() {
    boxes_->fillFromRememberedPeriod();
    boxes_->fromBox()->setFocus(Qt::OtherFocusReason);
    guarded(this, [this] { refresh(); });
}

payroll::SummaryFilter SummaryWindow::filterFromBoxes() const {
    payroll::SummaryFilter f;
    f.from = boxes_->from();
    f.to = boxes_->to();
    f.branchId = boxes_->workshopNumber();
    f.gh = boxes_->employee();
    f.product = boxes_->product();
    f.workshopName = boxes_->workshopName();
    return f;
}

void SummaryWindow::refresh() {
    // The grid's columns only; a print or a design reads the lines whole.
    const payroll::SummaryFilter f = filterFromBoxes();
    const payroll::SummaryTotals t =
        payroll::refreshSummary(ctx_.db, kind_, f, list_.get(), payroll::summaryShownColumns(kind_));
    lastRefresh_ = f;
    model_->reload();
    showTotals(t);
}

void SummaryWindow::print() {
    const payroll::SummaryFilter f = filterFromBoxes();
    printSummary(this, ctx_.db, ctx_.folder, kind_, f, list_, [this, f](const payroll::SummaryTotals& t) {
        lastRefresh_ = f;
        model_->reload();
        showTotals(t);
    });
}

void SummaryWindow::showTotals(const payroll::SummaryTotals& t) {
    totals_ = t;
    const double values[] = {t.hjsl, t.amount, t.hjovertime, t.hjoverje};
    const int decimals[] = {0, 2, 1, 2};
    for (int i = 0; i < totalBoxes_.size(); ++i)
        totalBoxes_[i]->setText(payroll::totalText(values[i], decimals[i]));
}

QPushButton* SummaryWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption) return b;
    return nullptr;
}

QAction* SummaryWindow::menuAction(const QString& caption) const {
    for (QAction* a : menu_->actions())
        if (a->text() == caption) return a;
    return nullptr;
}

QLineEdit* SummaryWindow::totalBox(const QString& caption) const {
    for (QLineEdit* b : totalBoxes_)
        if (b->accessibleName() == caption) return b;
    return nullptr;
}

QStringList SummaryWindow::totalCaptions() const {
    QStringList c;
    for (QLineEdit* b : totalBoxes_)
        c << b->accessibleName();
    return c;
}

void SummaryWindow::closeEvent(QCloseEvent* e) {
    runValues().pickerMode = 0;
    QWidget::closeEvent(e);
}

} // namespace gz::ui
