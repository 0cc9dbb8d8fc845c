/*
 * Shows one posted document read-only in its own window. The constructor builds the tool bar,
 * header boxes, line grid and foot in that order, then applies the operator's rights, fills the
 * header and opens and shows the lines. boxes_ keeps the header boxes in creation order, and
 * showHeader fills them by index from an array in that same order, so the two must change
 * together. 冲数 and 转抄 go through DocumentSession under a busy cursor, show refusals through
 * carriedOut, emit documentChanged and close the window; 转抄 then also emits copied with the new
 * number.
 */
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
    // CustomizeWindowHint turns off Qt's default title-bar hints and only the title is added back,
    // so the window is left through 退回 or the other commands.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Built first because it returns the 冲数 action, which the rights check below may disable.
    QAction* reverseAction = buildToolBar();
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    // buildHead creates qtyTotal_ and amountTotal_, which buildFoot lays out, so the head must be
    // built before the foot.
    outer->addLayout(buildHead(central));
    outer->addWidget(buildGrid(central), 1);
    outer->addLayout(buildFoot(central));
    setCentralWidget(central);
    auto* keys = new KeyFlow(this);
    keys->passEnter(date_, remark_);

    // Showing: rights, boxes, lines.
    const QString op = runValues().operatorNumber;
    // Administrators may always reverse; any other operator needs the reverse right of this area.
    if (!isAdministrator(op) && !areaRights(ctx.db, op, QStringLiteral("in_bdetail")).reverse)
        reverseAction->setEnabled(false);
    showHeader();
    // The lines are read into lines_, which the grid's model points at; the cursor starts on the
    // first row.
    openDocumentLines(lines_, ctx.db, kind, docNo);
    grid_->showRows(&lines_, 0);
    resize(800, 555);
}

// 冲数, 打印 (with its template menu), 转抄 and 退回. Returns 冲数, which the rights may disable.
QAction* PostedViewWindow::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    // Each command is wrapped by addCommand, so errors in it are reported, and it is kept in
    // actions_ so action() can find it by caption.
    auto add = [this, bar](const QString& caption, const QString& hint, void (PostedViewWindow::*fn)()) {
        QAction* a = addCommand(bar, this, caption, hint, [this, fn] { (this->*fn)(); });
        actions_ << a;
        return a;
    };
    QAction* reverseAction = add(QStringLiteral("冲数"), QStringLiteral("抹帐"), &PostedViewWindow::reverse);
    QAction* printAction = add(QStringLiteral("打印"), {}, &PostedViewWindow::print);
    add(QStringLiteral("转抄"), {}, &PostedViewWindow::copyDocument);
    add(QStringLiteral("退回"), {}, &PostedViewWindow::returnToList);
    // Only kinds with a print template get the menu; its two template actions are also added to
    // actions_.
    if (!kind_->printTemplate.isEmpty())
        actions_ << addPrintMenu(
            bar, printAction, this, [this] { print(); }, [this] { designPrint(); },
            [this] { restorePrint(); });
    return reverseAction;
}

// The read-only header boxes, four to a row, 附加说明 across the third; the two totals are made
// here too and laid out in the foot.
QGridLayout* PostedViewWindow::buildHead(QWidget* central) {
    auto* head = new QGridLayout;
    // Every box made here is appended to boxes_, so the call order below is the order showHeader
    // fills them in.
    auto make = [this, central](const char* label) {
        auto* b = new QLineEdit(central);
        b->setReadOnly(true);
        boxes_.append({QString::fromUtf8(label), b});
        return b;
    };
    for (const char* label : {"单号", "车间号", "车间名称", "员工号", "姓名"})
        make(label);
    date_ = make("日期");
    remark_ = make("附加说明");
    qtyTotal_ = make("合计加工量");
    amountTotal_ = make("合计加工额");
    // Only the piece-rate view lets 附加说明 be typed into; nothing typed there is stored.
    remark_->setReadOnly(!kind_->keepsQuantityTotal);
    qtyTotal_->setAlignment(Qt::AlignRight);
    amountTotal_->setAlignment(Qt::AlignRight);
    // Only the first six boxes (单号 to 日期) go in the grid, four label-and-box pairs to a row: i = 5
    // gives row 5/4 = 1, label column (5%4)*2 = 2 and box column 3.
    for (int i = 0; i < 6; ++i) {
        const auto& [label, w] = boxes_[i];
        head->addWidget(labelFor(w, label, central), i / 4, (i % 4) * 2);
        head->addWidget(w, i / 4, (i % 4) * 2 + 1);
    }
    head->addWidget(labelFor(remark_, QStringLiteral("附加说明"), central), 2, 0);
    // 附加说明 takes row 2 on its own, its box spanning columns 1 to 7.
    head->addWidget(remark_, 2, 1, 1, 7);
    return head;
}

// The posted lines, with the pop-up menu of the entry window (only 打印 and 退回 do anything here).
LineGrid* PostedViewWindow::buildGrid(QWidget* central) {
    grid_ = new LineGrid(kind_->postedColumns, false, central);
    grid_->setAccessibleName(kind_->postedCaption);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto popup = [this](const QString& caption, std::function<void()> fn) {
        auto* a = new QAction(caption, grid_);
        // Entries without a function are still added to the menu but are not connected, so
        // choosing them does nothing.
        if (fn) connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
        grid_->addAction(a);
    };
    popup(QStringLiteral("新增"), {});
    popup(QStringLiteral("删除"), {});
    popup(QStringLiteral("刷新"), {});
    popup(QStringLiteral("过帐"), {});
    popup(QStringLiteral("打印"), [this] { print(); });
    popup(QStringLiteral("退回"), [this] { returnToList(); });
    return grid_;
}

QHBoxLayout* PostedViewWindow::buildFoot(QWidget* central) {
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    QLabel* qtyLabel = labelFor(qtyTotal_, QStringLiteral("合计加工量"), central);
    foot->addWidget(qtyLabel);
    foot->addWidget(qtyTotal_);
    foot->addWidget(labelFor(amountTotal_, QStringLiteral("合计加工额"), central));
    foot->addWidget(amountTotal_);
    // The amount total is always shown; the quantity label and box only for kinds that keep a
    // quantity total.
    qtyLabel->setVisible(kind_->keepsQuantityTotal);
    qtyTotal_->setVisible(kind_->keepsQuantityTotal);
    return foot;
}

void PostedViewWindow::showHeader() {
    const std::optional<DocumentHeader> h = readHeader(ctx_.db, *kind_, docNo_);
    // When no header is read, every box stays empty.
    if (!h) return;
    // Quantity gets one decimal and amount two, e.g. 3.14159 shows as "3.1" and "3.14"; an invalid
    // date shows as empty text.
    const QString values[] = {h->intno,
                              h->branchId,
                              h->branchName,
                              h->employee,
                              h->employeeName,
                              h->billDate.isValid() ? appDateFormat().format(h->billDate) : QString(),
                              h->remark,
                              QString::number(h->quantity, 'f', 1),
                              QString::number(h->amount, 'f', 2)};
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_[i].second->setText(values[i]);
}

PostedViewWindow::~PostedViewWindow() {
    // lines_ is destroyed with this object's members, but the grid, a child widget, is deleted
    // later by the QObject base, so the model is detached from the dataset first.
    grid_->lineModel()->setDataset(nullptr);
}

bool PostedViewWindow::run(const std::function<void()>& fn) {
    return guarded(this, fn);
}

QAction* PostedViewWindow::action(const QString& caption) const {
    // Returns the first action whose text equals the caption, or nullptr.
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
    // Cancelling the question returns with nothing done.
    if (!prompter().okCancel(this, QStringLiteral("确实要冲数该单据吗?"), QStringLiteral("提示！"))) return;
    {
        // Scoped so the busy cursor is restored before the message, the signal and the close; on a
        // refusal the window stays open.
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
        // The outcome's value is the number of the new unposted document.
        copy = outcome.value();
    }
    emit documentChanged(copy);
    close();
    // Emitted after the window is closed, carrying the new number.
    emit copied(copy);
}

void PostedViewWindow::returnToList() {
    close();
}

} // namespace gz::ui
