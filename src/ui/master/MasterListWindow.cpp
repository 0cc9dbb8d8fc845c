/*
 * Implements the shared master-data list window: a toolbar of buttons and search controls, a
 * read-only single-row grid over the list's dataset, and a status bar. The grid's current row and
 * the dataset's cursor are kept in step in both directions, and every toolbar, grid and search
 * signal runs its work through run. A table of guarded pointers, one per list kind, records the
 * open window so commands can raise it. Closing closes any open editor, detaches the grid and
 * closes the dataset. Choosing a row hands it over and closes the window in picking mode;
 * otherwise it edits.
 */
#include "ui/master/MasterListWindow.h"

#include "core/data/Errors.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Windows.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

namespace gz::ui {

namespace {

// One guarded pointer per list kind, indexed by int(kind), so a kind must fall in 0 to 3; a
// destroyed window leaves its slot null.
QPointer<MasterListWindow>& slot(PickerList kind) {
    static QPointer<MasterListWindow> open[4];
    return open[int(kind)];
}

} // namespace

MasterListWindow* openListOf(PickerList kind) {
    return slot(kind).data();
}

bool raiseOpenList(PickerList kind) {
    MasterListWindow* w = openListOf(kind);
    if (!w) return false;
    w->raise();
    w->activateWindow();
    return true;
}

// The picker closes when its caller is destroyed. l guards against the list having gone first, and
// using list as the connection's context drops the connection along with the list.
void openPicker(MasterListWindow* list, QWidget* caller) {
    QWidget* opener = caller ? caller->window() : nullptr;
    if (caller) {
        QPointer<MasterListWindow> l(list);
        QObject::connect(caller, &QObject::destroyed, list, [l] {
            if (l) l->close();
        });
    }
    openChildWindow(opener, list, true);
}

MasterListWindow::MasterListWindow(const MasterContext& ctx, MasterList& list, PickerList kind,
                                   PickerMode mode, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), list_(list), kind_(kind), mode_(mode) {
    // A later window of the same kind overwrites the slot, which is why commands call
    // raiseOpenList before constructing one.
    slot(kind) = this;
    bar_ = new QToolBar(this);
    bar_->setMovable(false);
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(bar_);
    model_ = new DatasetModel(this);
    grid_ = new QTableView(this);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setAlternatingRowColors(false);
    grid_->verticalHeader()->setVisible(false);
    grid_->setWordWrap(false);
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    setCentralWidget(grid_);
    // The grid moves the list's cursor.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                // Checked because a stale index can arrive while the dataset is closed or has
                // fewer rows than the index claims.
                if (i.isValid() && list_.rows().isOpen() && i.row() < list_.rows().rowCount())
                    list_.rows().setCurrent(i.row());
            });
    connect(grid_, &QTableView::doubleClicked, this, [this] { run([this] { choose(); }); });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.column() == markColumn_) run([this, i] { flipMark(i.row()); });
    });
    statusBar()->setSizeGripEnabled(false);
    resize(900, 600);
}

// Detaches the model so it is not left pointing at the list's rows.
MasterListWindow::~MasterListWindow() {
    model_->setDataset(nullptr);
}

bool MasterListWindow::run(const std::function<void()>& fn) {
    return guarded(this, fn);
}

// action() matches the untrimmed caption, while the accessible name is trimmed.
QAction* MasterListWindow::addButton(const QString& caption, const QString& hint, std::function<void()> fn) {
    QAction* a = bar_->addAction(caption);
    if (!hint.isEmpty()) a->setToolTip(hint);
    connect(a, &QAction::triggered, this, [this, fn] { run(fn); });
    if (QWidget* b = bar_->widgetForAction(a)) b->setAccessibleName(caption.trimmed());
    actions_ << a;
    return a;
}

// Disabled flat buttons, 12 pixels wide, serving only as gaps between toolbar groups.
void MasterListWindow::addSpacers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* spacer = new QToolButton(bar_);
        spacer->setEnabled(false);
        spacer->setAutoRaise(true);
        spacer->setFixedWidth(12);
        spacer->setFocusPolicy(Qt::NoFocus);
        bar_->addWidget(spacer);
    }
}

void MasterListWindow::addSearchControls(const QStringList& captions, const QString& selectorHint,
                                         bool editable) {
    selector_ = new QComboBox(bar_);
    selector_->addItems(captions);
    selector_->setEditable(editable);
    selector_->setToolTip(selectorHint);
    selector_->setAccessibleName(QStringLiteral("选定列名"));
    selector_->setMinimumContentsLength(6);
    search_ = new QLineEdit(bar_);
    search_->setToolTip(QStringLiteral("输入查找内容"));
    search_->setAccessibleName(QStringLiteral("输入查找内容"));
    search_->setMinimumWidth(160);
    search_->setMaximumWidth(260);
    bar_->addWidget(selector_);
    bar_->addWidget(search_);
    // Typing goes through typedSearch, which swallows conversion errors; Enter calls runSearch
    // directly, so its errors reach run.
    connect(search_, &QLineEdit::textChanged, this, [this] { run([this] { typedSearch(); }); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { run([this] { runSearch(); }); });
}

void MasterListWindow::setColumns(std::vector<GridColumn> columns, const QString& gridHint) {
    model_->setColumns(std::move(columns));
    grid_->setToolTip(gridHint);
    grid_->setAccessibleName(windowTitle());
}

void MasterListWindow::setStatusTexts(const QStringList& texts) {
    status_ = texts;
    for (const QString& t : texts) {
        auto* l = new QLabel(t, statusBar());
        l->setContentsMargins(6, 0, 6, 0);
        statusBar()->addWidget(l, 1);
    }
}

QStringList MasterListWindow::statusTexts() const {
    return status_;
}

QAction* MasterListWindow::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption) return a;
    return nullptr;
}

int MasterListWindow::rowCount() const {
    return model_->rowCount();
}

// Returns -1 when the dataset is closed or its cursor is past the end.
int MasterListWindow::currentRow() const {
    const Dataset& ds = list_.rows();
    return ds.isOpen() && !ds.eof() ? ds.current() : -1;
}

void MasterListWindow::setCurrentRow(int row) {
    Dataset& ds = list_.rows();
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount()) return;
    ds.setCurrent(row);
    // Keeps the grid's column; with no current index column() is -1, so column 0 is used.
    const int col = std::max(0, grid_->currentIndex().column());
    grid_->setCurrentIndex(model_->index(row, col));
}

void MasterListWindow::reloadGrid() {
    // Taken before the reload so that the same row can be reselected afterwards.
    const int current = currentRow();
    if (model_->dataset() != &list_.rows())
        model_->setDataset(&list_.rows());
    else
        model_->reload();
    // applyTo runs on the first reload only.
    if (!shownOnce_) {
        model_->applyTo(grid_);
        shownOnce_ = true;
    }
    if (current >= 0) {
        grid_->setCurrentIndex(model_->index(current, std::max(0, grid_->currentIndex().column())));
        grid_->scrollTo(grid_->currentIndex());
    }
}

void MasterListWindow::runSearch() {
    if (!selector_) return;
    // The grid reloads only when search reports a change; with no search controls added nothing
    // happens.
    if (list_.search(selector_->currentText(), search_->text())) reloadGrid();
}

void MasterListWindow::typedSearch() {
    try {
        runSearch();
    } catch (const Error& e) {
        // A date typed half-way cannot be read yet: the list stays as it is until it can (查找 and
        // Enter still say what is wrong).
        if (e.kind() != ErrorKind::Conversion) throw;
    }
}

void MasterListWindow::choose() {
    // Outside picking mode a double-click edits; in picking mode it needs a current row and
    // otherwise does nothing.
    if (!picking()) {
        edit();
        return;
    }
    const int row = currentRow();
    if (row < 0) return;
    handOver(row);
    close();
}

void MasterListWindow::flipMark(int row) {
    list_.flipMark(row);
    model_->rowsChanged(row, row);
}

bool MasterListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Space && markColumn_ >= 0 && grid_->currentIndex().column() == markColumn_) {
            const int row = grid_->currentIndex().row();
            run([this, row] { flipMark(row); });
            return true;
        }
    }
    if (watched == grid_->viewport() && event->type() == QEvent::Wheel && wheelMovesRow_) {
        auto* w = static_cast<QWheelEvent*>(event);
        // For example, a y delta of 240 gives 2 notches and moves current row 5 to row 3, while
        // -120 gives -1 and moves it to row 6; the result is clamped to 0..rowCount()-1.
        const int notches = w->angleDelta().y() / 120;
        if (notches != 0 && rowCount() > 0) {
            // Turned towards the user the wheel moves towards the end.
            const int row = std::clamp(std::max(0, currentRow()) - notches, 0, rowCount() - 1);
            setCurrentRow(row);
            grid_->scrollTo(grid_->currentIndex());
        }
        // Consumed even when no row moves, so the grid never scrolls by the wheel on its own while
        // wheelMovesRow_ is set.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MasterListWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
}

void MasterListWindow::openEditor(QWidget* editor) {
    // Remembered so that closeEvent can close the editor together with the list.
    editor_ = editor;
    openChildWindow(this, editor, true);
    centreOver(editor, this);
}

void MasterListWindow::showMaximisedOnScreen() {
    // Without a window manager a maximised window keeps its size: fill the screen ourselves.
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
}

void MasterListWindow::closeEvent(QCloseEvent* e) {
    if (editor_) editor_->close();
    // Detached before the dataset closes so the grid does not read a closed dataset.
    model_->setDataset(nullptr);
    list_.rows().close();
    QMainWindow::closeEvent(e);
}

} // namespace gz::ui
