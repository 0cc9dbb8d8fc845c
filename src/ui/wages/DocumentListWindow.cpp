/*
 * Shows the documents of one kind in a read-only grid and opens each one in a child window:
 * DocumentEntryWindow when its header is not posted, PostedViewWindow when it is. A DatasetModel
 * draws list_'s rows, and setCurrentRow and the selection handler keep the grid's current row and
 * the dataset's cursor in step. Child windows report back through documentChanged, which re-reads
 * one header and selects its row. A copy made from a posted view is opened only after that view is
 * destroyed. Rights are applied on the first show, not in the constructor.
 */
#include "ui/wages/DocumentListWindow.h"

#include "core/data/Formats.h"
#include "core/session/RunValues.h"
#include "core/session/Session.h"
#include "ui/common/BusyCursor.h"
#include "ui/common/DatasetModel.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"
#include "ui/common/Windows.h"
#include "ui/wages/DocumentEntryWindow.h"
#include "ui/wages/PostedViewWindow.h"
#include "ui/wages/WagesCommon.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace gz::ui {

// Builds the tool bar, the search boxes and the grid, reads every document with openAll, and makes
// row 0 current if there is one.
DocumentListWindow::DocumentListWindow(const MasterContext& ctx, const DocumentKind& kind, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), list_(ctx.db, kind) {
    setWindowTitle(kind.listCaption);
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar);
    // Four picture buttons that never do anything; the selector and the search box lie over them.
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_DirOpenIcon,
                                               QStyle::SP_DialogSaveButton,
                                               QStyle::SP_FileDialogDetailedView};
    for (QStyle::StandardPixmap p : pictures) {
        auto* b = new QToolButton(bar);
        b->setIcon(style()->standardIcon(p));
        b->setAutoRaise(true);
        b->setEnabled(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setVisible(false);
        bar->addWidget(b);
    }
    selector_ = new QComboBox(bar);
    selector_->setEditable(true);
    selector_->addItems(DocumentList::selectorItems());
    selector_->setCurrentText(QStringLiteral("日期"));
    selector_->setAccessibleName(QStringLiteral("查找项目"));
    search_ = new QLineEdit(bar);
    search_->setToolTip(QStringLiteral("当选项为日期时,双击选取日期"));
    search_->setAccessibleName(QStringLiteral("查找内容"));
    search_->setMinimumWidth(140);
    search_->setMaximumWidth(220);
    search_->installEventFilter(this);
    bar->addWidget(selector_);
    bar->addWidget(search_);
    // Changing the search field empties the search text, so a value typed for one field is never
    // searched in another.
    connect(selector_, &QComboBox::currentTextChanged, this, [this] {
        search_->clear();
        search_->setFocus(Qt::OtherFocusReason);
    });
    // Return searches through guarded, as the grid's double-click opens through guarded.
    connect(search_, &QLineEdit::returnPressed, this, [this] { guarded(this, [this] { findDocuments(); }); });
    addButton(QStringLiteral("查找单据"), {}, [this] { findDocuments(); });
    addButton(QStringLiteral("新开单"), {}, [this] { newDocument(); });
    addButton(QStringLiteral("明细单"), {}, [this] { openCurrent(); });
    addButton(QStringLiteral("返回"), QStringLiteral("退回"), [this] { close(); });

    model_ = new DatasetModel(this);
    const QString amountFormat = runValues().listAmountFormat;
    model_->setColumns({{QStringLiteral("intno"), QStringLiteral("单号"), 98, {}},
                        {QStringLiteral("billdate"), QStringLiteral("日期"), 87, {}},
                        {QStringLiteral("branchid"), QStringLiteral("车间号"), 92, {}},
                        {QStringLiteral("branchname"), QStringLiteral("车间名称"), 183, {}},
                        {QStringLiteral("amount"), QStringLiteral("加工额"), 79, amountFormat},
                        {QStringLiteral("remark"), QStringLiteral("备注"), 160, {}}});
    // Only the text colour is set. Background requests get nullopt, and rowColour's invalid
    // default colour also becomes nullopt.
    model_->setColour([this](int row, int, bool background) -> std::optional<QColor> {
        if (background) return std::nullopt;
        const QColor c = rowColour(row);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    });
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->setWordWrap(false);
    grid_->setToolTip(QStringLiteral("双击某行进入相应单据明细表"));
    grid_->setAccessibleName(kind.listCaption);
    connect(grid_, &QTableView::doubleClicked, this, [this] { guarded(this, [this] { openCurrent(); }); });
    setCentralWidget(grid_);
    // Order matters: the rows are read, the model is given the dataset, and only then are the
    // columns applied to the grid.
    list_.openAll();
    model_->setDataset(&list_.rows());
    model_->applyTo(grid_);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                // The bounds check keeps the dataset's cursor off rows it no longer has when the
                // view still holds an older index.
                if (i.isValid() && i.row() < list_.rows().rowCount()) list_.rows().setCurrent(i.row());
            });
    if (list_.rows().rowCount() > 0) setCurrentRow(0);
    resize(800, 600);
}

// model_ is a child object, so QObject deletes it after list_ is already destroyed. It must stop
// pointing into list_'s rows here.
DocumentListWindow::~DocumentListWindow() {
    model_->setDataset(nullptr);
}

QAction* DocumentListWindow::addButton(const QString& caption, const QString& hint,
                                       std::function<void()> fn) {
    // The tool bar is found as the first QToolBar child, which is the one the constructor adds.
    QAction* a = addCommand(findChild<QToolBar*>(), this, caption, hint, std::move(fn));
    actions_ << a;
    return a;
}

// Matches the whole text exactly and returns nullptr when no button has it. applyRights uses the
// result without checking it.
QAction* DocumentListWindow::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption) return a;
    return nullptr;
}

int DocumentListWindow::currentRow() const {
    const Dataset& ds = list_.rows();
    // Gives -1 when the dataset is closed or past its end, for example when a search found
    // nothing.
    return ds.isOpen() && !ds.eof() ? ds.current() : -1;
}

void DocumentListWindow::setCurrentRow(int row) {
    Dataset& ds = list_.rows();
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount()) return;
    ds.setCurrent(row);
    // Keeps the grid's current column. With no current index the column is -1, and max turns it
    // into 0.
    grid_->setCurrentIndex(model_->index(row, std::max(0, grid_->currentIndex().column())));
    grid_->scrollTo(grid_->currentIndex());
}

QColor DocumentListWindow::rowColour(int row) const {
    switch (list_.state(row)) {
    case DocumentList::RowState::Reversed:
        return QColor(Qt::red);
    case DocumentList::RowState::Posted:
        return QColor(Qt::blue);
    default:
        return QColor();
    }
}

void DocumentListWindow::reloadGrid() {
    // The row is restored by position, not by number. If the list shrank below it, setCurrentRow
    // ignores it and nothing is selected.
    const int row = currentRow();
    model_->reload();
    if (row >= 0) setCurrentRow(row);
}

void DocumentListWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The flag limits this to the first show, so later shows never reset buttons that rights have
    // turned off.
    if (!rightsApplied_) {
        rightsApplied_ = true;
        guarded(this, [this] { applyRights(); });
    }
}

void DocumentListWindow::applyRights() {
    const QString op = runValues().operatorNumber;
    // Administrators keep both buttons enabled.
    if (isAdministrator(op)) return;
    const AreaRights rights = areaRights(ctx_.db, op, QStringLiteral("in_blist"));
    // Only the buttons: the grid's double-click still opens the document.
    action(QStringLiteral("明细单"))->setEnabled(rights.open);
    action(QStringLiteral("新开单"))->setEnabled(rights.create);
}

bool DocumentListWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every double-click on the search box is swallowed, whatever field is chosen. Only for 日期
    // does it open the date picker.
    if (watched == search_ && event->type() == QEvent::MouseButtonDblClick) {
        if (selector_->currentText().trimmed() == QStringLiteral("日期")) {
            guarded(this, [this] {
                std::optional<QDate> start;
                try {
                    start = appDateFormat().parse(search_->text().trimmed());
                } catch (const Error&) {
                    start.reset(); // not a date yet: the picker starts from today
                }
                // Example: with "abc" in the box, parsing throws, start stays empty, and the
                // picker opens at ctx_.today.
                if (auto d = prompter().pickDate(this, start && start->isValid() ? *start : ctx_.today))
                    search_->setText(appDateFormat().format(*d));
            });
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void DocumentListWindow::findDocuments() {
    const auto outcome = list_.search(selector_->currentText(), search_->text());
    // A refusal that is silent falls through and reloads the rows just as a search that succeeded
    // does.
    if (outcome.isRefused() && !outcome.isSilent()) {
        carriedOut(this, outcome);
        search_->setFocus(Qt::OtherFocusReason);
        return;
    }
    model_->reload();
    if (list_.rows().rowCount() > 0) setCurrentRow(0);
    grid_->setFocus(Qt::OtherFocusReason);
}

void DocumentListWindow::newDocument() {
    // The window stays owned by the unique_ptr until release, so it is deleted if the session
    // start or the reload throws.
    std::unique_ptr<DocumentEntryWindow> w;
    {
        // The busy cursor lasts only while the session starts and the window is built.
        BusyCursor busy;
        w = std::make_unique<DocumentEntryWindow>(
            ctx_, DocumentSession::startNew(ctx_.db, list_.kind(), ctx_.today));
    }
    // Every document again, whatever the last search was; the new one is current.
    list_.openAll();
    model_->reload();
    // Called directly, so the new header's row is refreshed and selected before the window opens.
    documentChanged(w->session().number());
    auto* entry = w.release();
    connect(entry, &DocumentEntryWindow::documentChanged, this, &DocumentListWindow::documentChanged);
    document_ = entry;
    openChildWindow(this, entry, true);
    centreOver(entry, nullptr);
}

void DocumentListWindow::openCurrent() {
    // With no rows the current row is -1, so this is checked first and nothing opens.
    if (list_.rows().rowCount() == 0) {
        prompter().message(this, QStringLiteral("查无单据不能进入明细表!"));
        return;
    }
    // Falls back to row 0 when the cursor is past the end.
    const int row = currentRow() >= 0 ? currentRow() : 0;
    openDocument(list_.number(row));
}

void DocumentListWindow::openDocument(const QString& docNo) {
    // The header is read from the data file, not taken from the list, so a document posted
    // elsewhere opens read-only.
    const auto header = readHeader(ctx_.db, list_.kind(), docNo);
    if (!header) {
        // Gone since the list was read (another program): show what is there now.
        list_.refresh();
        reloadGrid();
        prompter().message(this, QStringLiteral("查无单据不能进入明细表!"));
        return;
    }
    QWidget* w = nullptr;
    if (header->pass) {
        auto* view = new PostedViewWindow(ctx_, list_.kind(), docNo);
        connect(view, &PostedViewWindow::documentChanged, this, &DocumentListWindow::documentChanged);
        // Only the number is kept. The copy cannot open while the view is still modal over the
        // list.
        connect(view, &PostedViewWindow::copied, this, [this](const QString& no) { pendingCopy_ = no; });
        w = view;
    } else {
        std::unique_ptr<DocumentEntryWindow> entry;
        {
            BusyCursor busy;
            entry = std::make_unique<DocumentEntryWindow>(
                ctx_, DocumentSession::open(ctx_.db, list_.kind(), docNo, ctx_.today));
        }
        connect(entry.get(), &DocumentEntryWindow::documentChanged, this,
                &DocumentListWindow::documentChanged);
        w = entry.release();
    }
    document_ = w;
    openChildWindow(this, w, true);
    centreOver(w, nullptr);
    if (qobject_cast<PostedViewWindow*>(w)) {
        // Connected after the opener's own handler, which enables the list again first.
        connect(w, &QObject::destroyed, this, [this] {
            if (pendingCopy_.isEmpty()) return;
            const QString no = pendingCopy_;
            // Cleared before opening, so a later destroyed signal from another view cannot reopen
            // the same copy.
            pendingCopy_.clear();
            guarded(this, [this, no] { openDocument(no); });
        });
    }
}

void DocumentListWindow::documentChanged(const QString& docNo) {
    // One header read again, not the whole list: posting from a window must not wait for 5,000 rows.
    const int changed = list_.refreshDocument(docNo);
    if (changed >= 0)
        model_->rowsChanged(changed, changed);
    else
        model_->reload();
    const int row = list_.rowOf(docNo);
    // Selects the document's own row. Otherwise it clamps the old row into range. Example: 3 rows
    // and current row 5 gives min(5, 2) = 2; current -1 gives max(0, -1) = 0.
    if (row >= 0)
        setCurrentRow(row);
    else if (list_.rows().rowCount() > 0)
        setCurrentRow(std::min(std::max(0, currentRow()), list_.rows().rowCount() - 1));
}

} // namespace gz::ui
