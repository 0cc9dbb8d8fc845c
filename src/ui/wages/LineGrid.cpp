/*
 * Shows a document's lines with number formats taken from the run options, and passes cell edits
 * to a store callback. LineGrid is the table view over that model. showRows is how rows reach it:
 * it swaps or reloads the dataset, widens date and number columns once, and places the cursor on a
 * row without selection signals. Enter, Down on the last row and double-clicks come out as
 * signals.
 */
#include "ui/wages/LineGrid.h"

#include "core/session/RunValues.h"
#include "ui/common/GridDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace gz::ui {

namespace {

// The options' display formats of the line columns.
QString formatOf(const QString& field) {
    const RunValues& v = runValues();
    static const QStringList amounts = {QStringLiteral("jge"), QStringLiteral("je"), QStringLiteral("overje"),
                                        QStringLiteral("deduce")};
    static const QStringList weights = {QStringLiteral("proinf"), QStringLiteral("qsinf"),
                                        QStringLiteral("superscale")};
    // dj uses the price format, and sl and backtime use the quantity format. The amount and weight
    // fields use their own formats, and every other field gets an empty format.
    if (field == QStringLiteral("dj")) return v.priceFormat;
    if (field == QStringLiteral("sl") || field == QStringLiteral("backtime")) return v.qtyFormat;
    if (amounts.contains(field)) return v.amountFormat;
    if (weights.contains(field)) return v.weightFormat;
    return QString();
}

} // namespace

LineGridModel::LineGridModel(const std::vector<gz::GridColumn>& columns, QObject* parent)
    : DatasetModel(parent), columns_(columns) {
    std::vector<GridColumn> shown;
    for (const gz::GridColumn& c : columns)
        shown.push_back({c.field, c.title, c.width > 0 ? c.width : 80, formatOf(c.field)});
    setColumns(std::move(shown));
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = DatasetModel::flags(index);
    // A cell is editable only when a store callback is set and its column is not read-only.
    if (index.isValid() && store_ && !columns_[index.column()].readOnly) f |= Qt::ItemIsEditable;
    return f;
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::EditRole && index.isValid() && dataset()) {
        const int col = datasetColumn(index.column());
        if (col < 0) return {};
        const Dataset::Type t = dataset()->columnType(col);
        // For editing, an empty numeric cell gives an empty string rather than a formatted zero.
        // Any other cell gives its raw text, so the editor starts from the stored value and not
        // from the display format.
        if ((t == Dataset::Type::Real || t == Dataset::Type::Integer) && dataset()->isNull(index.row(), col))
            return QString();
        return dataset()->text(index.row(), col);
    }
    return DatasetModel::data(index, role);
}

bool LineGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !store_) return false;
    // The store callback decides whether the value is kept. On refusal the model returns false and
    // refreshes nothing; on success only that row is redrawn.
    if (!store_(index.row(), columns_[index.column()].field, value.toString())) return false;
    rowsChanged(index.row(), index.row());
    return true;
}

LineGrid::LineGrid(const std::vector<gz::GridColumn>& columns, bool editable, QWidget* parent)
    : QTableView(parent), model_(new LineGridModel(columns, this)), columns_(columns) {
    setModel(model_);
    // Enter in a cell being typed into writes it at once and is the grid's Enter.
    auto* cells = new GridDelegate(this);
    setItemDelegate(cells);
    connect(cells, &GridDelegate::enterPressed, this, [this] { emit enterPressed(currentIndex()); });
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A read-only grid never opens an editor. An editable grid opens one on typing or on the edit
    // key.
    setEditTriggers(editable ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    for (int c = 0; c < int(columns_.size()); ++c)
        if (columns_[c].hidden) setColumnHidden(c, true);
}

void LineGrid::showRows(const Dataset* lines, int row) {
    // The current column is remembered before the model changes, so the cursor can stay in it. A
    // column of -1, when nothing is current, becomes 0.
    const int column = std::max(0, currentIndex().column());
    if (model_->dataset() != lines)
        model_->setDataset(lines);
    else
        model_->reload();
    // Widths are applied once per grid, on the first showing, so later reloads keep any widths the
    // user has set.
    if (!widthsApplied_) {
        model_->applyTo(this);
        // The form's widths were made for a smaller font: a date or an amount is never cut.
        const QFontMetrics fm = fontMetrics();
        for (int c = 0; c < int(columns_.size()); ++c) {
            const QString& f = columns_[c].field;
            QString sample;
            if (f == QStringLiteral("etdate"))
                sample = QStringLiteral("0000-00-00");
            else if (!formatOf(f).isEmpty())
                sample = QStringLiteral("00000.00");
            // A column only ever widens, to the sample's width plus 12 pixels.
            if (!sample.isEmpty())
                setColumnWidth(c, std::max(columnWidth(c), fm.horizontalAdvance(sample) + 12));
        }
        widthsApplied_ = true;
    }
    for (int c = 0; c < int(columns_.size()); ++c)
        setColumnHidden(c, columns_[c].hidden);
    const int rows = model_->rowCount();
    // With no rows, the cursor is left alone.
    if (rows == 0) return;
    // The requested row is clamped, so row 10 with 3 rows gives row 2. A hidden remembered column
    // falls back to column 1.
    const int r = std::clamp(row, 0, rows - 1);
    const QModelIndex at = model_->index(r, isColumnHidden(column) ? 1 : column);
    // Moving the cursor without the grid's own signals: the dataset already stands there.
    const bool blocked = selectionModel()->blockSignals(true);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    selectionModel()->blockSignals(blocked);
    viewport()->update();
    scrollTo(at);
}

void LineGrid::finishEditing() {
    // Works only while a cell editor is open. The focused widget inside the grid is taken as the
    // editor; its text is committed through setData and then the editor is closed.
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && editor != this && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void LineGrid::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Open edits are committed first, so the receiver of enterPressed sees the typed value
        // already stored.
        finishEditing();
        emit enterPressed(currentIndex());
        e->accept();
        return;
    }
    // Down with no modifiers on the last row commits any edit and emits downOnLastRow instead of
    // moving the cursor.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && currentIndex().isValid() &&
        currentIndex().row() == model_->rowCount() - 1) {
        finishEditing();
        emit downOnLastRow();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void LineGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double-click on a cell first makes that cell current. A double-click on empty space still
    // emits, with an invalid index.
    const QModelIndex at = indexAt(e->position().toPoint());
    if (at.isValid()) setCurrentIndex(at);
    emit doubleClickedAt(at);
    e->accept();
}

} // namespace gz::ui
