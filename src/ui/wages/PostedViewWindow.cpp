#include "ui/wages/PostedViewWindow.h"

#include "core/data/Formats.h"
#include "core/session/RunValues.h"
#include "core/session/Session.h"
#include "core/wages/DocumentList.h"
#include "ui/common/BusyCursor.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/master/MasterWidgets.h"
#include "ui/wages/DocumentPrint.h"
#include "ui/wages/LineGrid.h"
#include "ui/wages/WagesCommon.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace gz::ui {

PostedViewWindow::PostedViewWindow(const MasterContext& ctx, const DocumentKind& kind, const QString& docNo,
                                   QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), kind_(&kind), docNo_(docNo) {
    setWindowTitle(kind.postedCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    auto add = [this, bar](const QString& caption, const QString& hint, void (PostedViewWindow::*fn)()) {
        QAction* a = addCommand(bar, this, caption, hint, [this, fn] { (this->*fn)(); });
        actions_ << a;
        return a;
    };
    QAction* reverseAction = add(QStringLiteral("冲数"), QStringLiteral("抹帐"), &PostedViewWindow::reverse);
    QAction* printAction = add(QStringLiteral("打印"), {}, &PostedViewWindow::print);
    add(QStringLiteral("转抄"), {}, &PostedViewWindow::copyDocument);
    QAction* back = add(QStringLiteral("退回"), {}, &PostedViewWindow::returnToList);
    if (!kind.printTemplate.isEmpty())
        actions_ << addPrintMenu(
            bar, printAction, this, [this] { print(); }, [this] { designPrint(); },
            [this] { restorePrint(); });

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    auto* head = new QGridLayout;
    auto box = [this, central](const QString& label) {
        auto* b = new QLineEdit(central);
        b->setReadOnly(true);
        boxes_.append({label, b});
        return b;
    };
    QLineEdit* number = box(QStringLiteral("单号"));
    QLineEdit* workshop = box(QStringLiteral("车间号"));
    QLineEdit* workshopName = box(QStringLiteral("车间名称"));
    QLineEdit* employee = box(QStringLiteral("员工号"));
    QLineEdit* name = box(QStringLiteral("姓名"));
    QLineEdit* date = box(QStringLiteral("日期"));
    QLineEdit* remark = box(QStringLiteral("附加说明"));
    QLineEdit* qty = box(QStringLiteral("合计加工量"));
    QLineEdit* amount = box(QStringLiteral("合计加工额"));
    // Only the piece-rate view lets 附加说明 be typed into; nothing typed there is stored.
    remark->setReadOnly(!kind.keepsQuantityTotal);
    qty->setAlignment(Qt::AlignRight);
    amount->setAlignment(Qt::AlignRight);
    int i = 0;
    for (const auto& [label, w] : boxes_) {
        if (label == QStringLiteral("附加说明") || label == QStringLiteral("合计加工量") ||
            label == QStringLiteral("合计加工额"))
            continue;
        head->addWidget(labelFor(w, label, central), i / 4, (i % 4) * 2);
        head->addWidget(w, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    head->addWidget(labelFor(remark, QStringLiteral("附加说明"), central), 2, 0);
    head->addWidget(remark, 2, 1, 1, 7);
    outer->addLayout(head);
    grid_ = new LineGrid(kind.postedColumns, false, central);
    grid_->setAccessibleName(kind.postedCaption);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto popup = [this](const QString& caption, std::function<void()> fn) {
        auto* a = new QAction(caption, grid_);
        if (fn) connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        grid_->addAction(a);
    };
    popup(QStringLiteral("新增"), {});
    popup(QStringLiteral("删除"), {});
    popup(QStringLiteral("刷新"), {});
    popup(QStringLiteral("过帐"), {});
    popup(QStringLiteral("打印"), [this] { print(); });
    popup(QStringLiteral("退回"), [this] { returnToList(); });
    outer->addWidget(grid_, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    QLabel* qtyLabel = labelFor(qty, QStringLiteral("合计加工量"), central);
    foot->addWidget(qtyLabel);
    foot->addWidget(qty);
    foot->addWidget(labelFor(amount, QStringLiteral("合计加工额"), central));
    foot->addWidget(amount);
    qtyLabel->setVisible(kind.keepsQuantityTotal);
    qty->setVisible(kind.keepsQuantityTotal);
    outer->addLayout(foot);
    setCentralWidget(central);
    auto* keys = new KeyFlow(this);
    keys->passEnter(date, remark);

    // Showing: rights, boxes, lines.
    const QString op = runValues().operatorNumber;
    if (!isAdministrator(op) && !areaRights(ctx.db, op, QStringLiteral("in_bdetail")).reverse)
        reverseAction->setEnabled(false);
    if (auto h = readHeader(ctx.db, kind, docNo)) {
        number->setText(h->intno);
        workshop->setText(h->branchId);
        workshopName->setText(h->branchName);
        employee->setText(h->gh);
        name->setText(h->xm);
        date->setText(h->billDate.isValid() ? appDateFormat().format(h->billDate) : QString());
        remark->setText(h->remark);
        qty->setText(QString::number(h->hjsl, 'f', 1));
        amount->setText(QString::number(h->amount, 'f', 2));
    }
    openDocumentLines(lines_, ctx.db, kind, docNo);
    grid_->showRows(&lines_, 0);
    (void)back;
    resize(800, 555);
}

PostedViewWindow::~PostedViewWindow() {
    grid_->lineModel()->setDataset(nullptr);
}

bool PostedViewWindow::run(const std::function<void()>& fn) {
    return guarded(this, fn);
}

QAction* PostedViewWindow::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption) return a;
    return nullptr;
}

QLineEdit* PostedViewWindow::box(const QString& label) const {
    for (const auto& p : boxes_)
        if (p.first == label) return p.second;
    return nullptr;
}

void PostedViewWindow::reverse() {
    if (!prompter().okCancel(this, QStringLiteral("确实要冲数该单据吗?"), QStringLiteral("提示！"))) return;
    {
        BusyCursor busy;
        const auto outcome = DocumentSession::reverse(ctx_.db, *kind_, docNo_);
        if (!carriedOut(this, outcome)) return;
    }
    emit documentChanged(docNo_);
    close();
}

void PostedViewWindow::print() {
    printDocument(this, ctx_, *kind_, docNo_);
}

void PostedViewWindow::designPrint() {
    designDocumentTemplate(this, ctx_, *kind_, docNo_);
}

void PostedViewWindow::restorePrint() {
    restoreDocumentTemplate(this, ctx_, *kind_);
}

void PostedViewWindow::copyDocument() {
    QString copy;
    {
        BusyCursor busy;
        const auto outcome = DocumentSession::copyPosted(ctx_.db, *kind_, docNo_, ctx_.today);
        if (!carriedOut(this, outcome)) return;
        copy = outcome.value();
    }
    runValues().documentNumber = copy;
    emit documentChanged(copy);
    close();
    emit copied(copy);
}

void PostedViewWindow::returnToList() {
    close();
}

} // namespace gz::ui
