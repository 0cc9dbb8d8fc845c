/*
 * A filterable operation-log browser. OperationLogModel loads entries a page at a time through
 * oplog::page, and OperationLogWindow turns its filter boxes into an oplog::Filter. Each change of
 * a box resets the model to the first page. After that the view asks for more pages through
 * canFetchMore and fetchMore, and each later page is requested with the id of the last loaded
 * entry. A label shows the loaded row count after every reset or insertion. Export hands
 * writeOperationLog the same filter, not the loaded rows.
 */
#include "ui/maintenance/OperationLogWindow.h"

#include "core/data/Database.h"
#include "report/TableFiles.h"
#include "ui/common/ErrorReporting.h"
#include "ui/common/Prompter.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace gz::ui {

namespace {

// Headers and widths are parallel arrays indexed by column, in the same order as the switch in
// data(). kColumns is taken from the header count, eight.
const char* const kHeaders[] = {"时间", "操作员", "姓名", "机器", "类别", "内容", "原值", "新值"};
const int kWidths[] = {130, 50, 90, 90, 90, 300, 160, 160};
constexpr int kColumns = int(std::size(kHeaders));

// The earliest date of the date boxes stands for "no bound" and shows empty.
const QDate kNoBound(2000, 1, 1);

QString all() {
    return QStringLiteral("全部");
}

} // namespace

OperationLogModel::OperationLogModel(Database& db, QObject* parent) : QAbstractTableModel(parent), db_(db) {}

void OperationLogModel::setFilter(const oplog::Filter& filter) {
    beginResetModel();
    filter_ = filter;
    // The first page is requested with 0. A page shorter than kPage marks the log as complete, and
    // then canFetchMore says no.
    rows_ = oplog::page(db_, filter_, 0, kPage);
    complete_ = int(rows_.size()) < kPage;
    endResetModel();
}

int OperationLogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int OperationLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant OperationLogModel::data(const QModelIndex& index, int role) const {
    // The tooltip gives the same text as the cell, so long content cut off in a column can still
    // be read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const oplog::Entry& e = rows_[std::size_t(index.row())];
    switch (index.column()) {
    case 0:
        return e.time;
    case 1:
        return e.operatorNumber;
    case 2:
        return e.operatorName;
    case 3:
        return e.machine;
    case 4:
        return e.kind;
    case 5:
        return e.what;
    case 6:
        return e.before;
    case 7:
        return e.after;
    default:
        return {};
    }
}

QVariant OperationLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    // Only horizontal display headers get text; the vertical header falls back to Qt's defaults.
    return QString::fromUtf8(kHeaders[section]);
}

bool OperationLogModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void OperationLogModel::fetchMore(const QModelIndex& parent) {
    // With no rows loaded there is no last id to continue from, so nothing is fetched.
    if (parent.isValid() || complete_ || rows_.empty()) return;
    std::vector<oplog::Entry> more = oplog::page(db_, filter_, rows_.back().id, kPage);
    // complete_ is set before the empty check, so an empty page also stops further fetching.
    complete_ = int(more.size()) < kPage;
    if (more.empty()) return;
    // New rows are appended after the loaded ones. With 200 rows loaded and 50 fetched, rows 200
    // to 249 are inserted.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + more.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    endInsertRows();
}

OperationLogWindow::OperationLogWindow(Database& db, QWidget* parent) : QWidget(parent), db_(db) {
    setWindowTitle(QStringLiteral("操作日志"));
    setObjectName(QStringLiteral("Tfroplog"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    auto* boxes = new QHBoxLayout;
    auto labelled = [this, boxes](const QString& caption, QWidget* box) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        box->setAccessibleName(caption);
        boxes->addWidget(label);
        boxes->addWidget(box);
    };
    // Each date box starts on kNoBound, which is also its minimum, so the special value text shows
    // it blank until a date is picked.
    auto dateBox = [this] {
        auto* box = new QDateEdit(this);
        box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box->setCalendarPopup(true);
        box->setMinimumDate(kNoBound);
        box->setSpecialValueText(QStringLiteral(" "));
        box->setDate(kNoBound);
        return box;
    };
    from_ = dateBox();
    to_ = dateBox();
    labelled(QStringLiteral("日期从"), from_);
    labelled(QStringLiteral("到"), to_);
    operator_ = new QComboBox(this);
    operator_->setEditable(true); // a number no longer among the operators can be typed
    operator_->addItem(all());
    operator_->addItems(oplog::operatorChoices(db_));
    operator_->setMinimumWidth(120);
    labelled(QStringLiteral("操作员"), operator_);
    kind_ = new QComboBox(this);
    kind_->addItem(all());
    kind_->addItems(oplog::kinds());
    labelled(QStringLiteral("类别"), kind_);
    search_ = new QLineEdit(this);
    search_->setMinimumWidth(160);
    labelled(QStringLiteral("查找"), search_);
    boxes->addStretch();
    export_ = new QPushButton(QStringLiteral("导出"), this);
    export_->setAccessibleName(export_->text());
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setAccessibleName(close->text());
    boxes->addWidget(export_);
    boxes->addWidget(close);
    lay->addLayout(boxes);

    model_ = new OperationLogModel(db_, this);
    grid_ = new QTableView(this);
    grid_->setAccessibleName(QStringLiteral("操作日志"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows one font height plus 6 pixels high, so the view need not measure each row's
    // contents.
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(true);
    for (int c = 0; c < kColumns; ++c)
        grid_->setColumnWidth(c, kWidths[c]);
    lay->addWidget(grid_, 1);
    shown_ = new QLabel(this);
    lay->addWidget(shown_);

    // The search follows the typing, once the typing pauses.
    typing_ = new QTimer(this);
    // Each textChanged restarts the 250 ms single-shot timer, so the filter is applied only after
    // typing has paused that long.
    typing_->setSingleShot(true);
    typing_->setInterval(250);
    auto apply = [this] { guarded(this, [this] { applyFilters(); }); };
    connect(typing_, &QTimer::timeout, this, apply);
    // qOverload<> selects the no-argument start(), which reuses the interval set above.
    connect(search_, &QLineEdit::textChanged, typing_, qOverload<>(&QTimer::start));
    connect(from_, &QDateEdit::dateChanged, this, apply);
    connect(to_, &QDateEdit::dateChanged, this, apply);
    // currentTextChanged fires for typed text as well, because the box is editable, and it applies
    // the filter at once without the timer.
    connect(operator_, &QComboBox::currentTextChanged, this, apply);
    connect(kind_, &QComboBox::currentIndexChanged, this, apply);
    connect(export_, &QPushButton::clicked, this, [this] { guarded(this, [this] { exportToFile(); }); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Both a reset and an insertion update the count of loaded rows.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { shown_->setText(QStringLiteral("已显示 %1 条").arg(model_->rowCount())); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this] { shown_->setText(QStringLiteral("已显示 %1 条").arg(model_->rowCount())); });
    resize(1100, 600);
    // Called after the connections are made, so the first load also sets the count label.
    applyFilters();
}

oplog::Filter OperationLogWindow::filterOfBoxes() const {
    oplog::Filter f;
    if (from_->date() != kNoBound) f.from = from_->date();
    if (to_->date() != kNoBound) f.to = to_->date();
    const QString op = operator_->currentText().trimmed();
    // The first space-separated word is taken as the operator number: text such as "0012 name"
    // gives "0012".
    if (!op.isEmpty() && op != all()) f.operatorNo = op.section(u' ', 0, 0);
    // Index 0 is 全部. The kind box is not editable, so any higher index is a real kind.
    if (kind_->currentIndex() > 0) f.kind = kind_->currentText();
    f.search = search_->text().trimmed();
    return f;
}

void OperationLogWindow::applyFilters() {
    // Stopping the timer keeps a pending timeout from applying the same filter a second time.
    typing_->stop();
    model_->setFilter(filterOfBoxes());
}

void OperationLogWindow::exportToFile() {
    QString path = prompter().saveFile(this, QStringLiteral("导出"), QDir::homePath(),
                                       QStringLiteral("Excel 文件 (*.xlsx)"));
    if (path.isEmpty()) return;
    // The check ignores case: "log.XLSX" is kept as it is, while "log" becomes "log.xlsx".
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    // The filter is read from the boxes at the moment of export, including search text still
    // waiting on the timer.
    const oplog::Filter f = filterOfBoxes();
    report::writeXlsxFile(path, QStringLiteral("操作日志"),
                          [&](payroll::TableSink& sink) { payroll::writeOperationLog(db_, f, sink); });
    prompter().message(this, QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace gz::ui
