/*
 * PayrollModel lays payroll formats, editability and colours over DatasetModel. fields_ maps each
 * grid column to its field name. The colour callback uses the dataset's payoff, lcbj, yfgz and
 * appje values for each row. Typing goes through PayrollCellDelegate, which opens a box primed
 * from data(EditRole). setData passes the text to the save_ callback and repaints the row only
 * when it reports success.
 */
#include "ui/payroll/PayrollGrid.h"

#include "core/data/Formats.h"
#include "core/payroll/FilterBoxes.h"
#include "core/payroll/Payroll.h"
#include "core/payroll/PayrollEdit.h"
#include "core/payroll/WageFloor.h"
#include "ui/master/MasterWidgets.h"

#include <QLineEdit>
#include <QTableView>

#include <algorithm>

namespace gz::ui {

namespace {

const QColor kRed(Qt::red);
const QColor kBlue(Qt::blue);
// Background for rows below the wage floor.
const QColor kBelowFloor(255, 214, 153);

bool redColumn(const QString& field) {
    return field == QLatin1String("yfgz") || field == QLatin1String("sfgz");
}

// The keys each typed box of the edit window takes.
QString acceptedKeys(const QString& field) {
    static const QStringList withMinus = {QStringLiteral("lateje"), QStringLiteral("deposit"),
                                          QStringLiteral("deduce"), QStringLiteral("appje")};
    // An empty result tells createEditor to size the box to the remark column instead of limiting
    // keys.
    if (field == QLatin1String("remark")) return QString();
    return kDigits + QStringLiteral(".") + (withMinus.contains(field) ? QStringLiteral("-") : QString());
}

} // namespace

PayrollModel::PayrollModel(QObject* parent) : DatasetModel(parent) {
    std::vector<GridColumn> cols;
    for (const GridColumn& c : payroll::gridColumns()) {
        GridColumn g = c;
        g.format = payroll::payrollColumnFormat(c.field);
        // Only the payoff column is drawn as a check box.
        g.check = c.field == QLatin1String("payoff");
        cols.push_back(g);
        // fields_ is kept parallel to the columns, so field(column) and columnOf line up.
        fields_ << c.field;
    }
    setColumns(std::move(cols));
    setColour([this](int row, int column, bool background) -> std::optional<QColor> {
        // Colour precedence: a paid row is blue, else a row with lcbj set is red, else the yfgz
        // and sfgz columns are red. So a paid row's yfgz cell shows blue.
        if (background) return rowBelowFloor(row) ? std::optional<QColor>(kBelowFloor) : std::nullopt;
        if (auto c = rowColour(row)) return c;
        if (redColumn(field(column))) return kRed;
        return std::nullopt;
    });
}

QString PayrollModel::field(int column) const {
    // Gives an empty string for a column out of range, and columnOf gives -1 for an unknown field.
    return fields_.value(column);
}

int PayrollModel::columnOf(const QString& f) const {
    return int(fields_.indexOf(f));
}

std::optional<QColor> PayrollModel::rowColour(int row) const {
    const Dataset* ds = dataset();
    // Rows past the dataset's end, or a closed dataset, get no colour.
    if (!ds || !ds->isOpen() || row >= ds->rowCount()) return std::nullopt;
    if (ds->real(row, ds->columnIndex(QStringLiteral("payoff"))) != 0) return kBlue;
    if (ds->real(row, ds->columnIndex(QStringLiteral("lcbj"))) != 0) return kRed;
    return std::nullopt;
}

bool PayrollModel::rowBelowFloor(int row) const {
    const Dataset* ds = dataset();
    // A floor of 0 or less turns the marking off. Rows with lcbj set are never marked.
    if (floor_ <= 0 || !ds || !ds->isOpen() || row >= ds->rowCount()) return false;
    if (ds->real(row, ds->columnIndex(QStringLiteral("lcbj"))) != 0) return false;
    return payroll::belowFloor(ds->real(row, ds->columnIndex(QStringLiteral("yfgz"))),
                               ds->real(row, ds->columnIndex(QStringLiteral("appje"))), floor_);
}

Qt::ItemFlags PayrollModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = DatasetModel::flags(index);
    if (index.isValid() && payroll::gridTypedColumns().contains(field(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant PayrollModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::EditRole && index.isValid()) {
        // The box starts from the value as the edit window shows it.
        const Dataset* ds = dataset();
        const int col = datasetColumn(index.column());
        if (!ds || col < 0) return {};
        if (field(index.column()) == QLatin1String("remark")) return ds->text(index.row(), col);
        // Numbers start from the "0.00" pattern, not the grid's display format.
        return formatNumber(ds->real(index.row(), col), QStringLiteral("0.00"));
    }
    return DatasetModel::data(index, role);
}

bool PayrollModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // With no save callback set, no edit is accepted.
    if (role != Qt::EditRole || !index.isValid() || !save_) return false;
    if (!save_(index.row(), field(index.column()), value.toString())) return false;
    // Repaints only the edited row once the save reports success.
    rowsChanged(index.row(), index.row());
    return true;
}

QVariant PayrollModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::ForegroundRole && orientation == Qt::Horizontal && redColumn(field(section))) return kRed;
    return DatasetModel::headerData(section, orientation, role);
}

double fitColumnsToFont(QTableView* grid, const DatasetModel& model) {
    model.applyTo(grid);
    // A font whose ten digits measure 80 pixels gives 80/60 ≈ 1.33, so a 45-pixel column becomes
    // 60. The factor never drops below 1, so narrower fonts keep the given widths.
    const double scale =
        std::max(1.0, grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) / 60.0);
    if (scale > 1.0)
        for (int c = 0; c < model.columnCount(); ++c)
            grid->setColumnWidth(c, qRound(grid->columnWidth(c) * scale));
    return scale;
}

QWidget* PayrollCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    auto* box = new QLineEdit(parent);
    const auto* m = qobject_cast<const PayrollModel*>(index.model());
    const QString f = m ? m->field(index.column()) : QString();
    const QString keys = acceptedKeys(f);
    // Numeric cells get the edit window's keys and right alignment. The remark cell is sized to
    // the gzb remark column instead.
    if (!keys.isEmpty()) {
        acceptOnly(box, keys);
        box->setAlignment(Qt::AlignRight);
    } else {
        fitColumn(box, "gzb", "remark");
    }
    // The column title serves as the box's accessible name.
    box->setAccessibleName(m ? m->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString()
                             : QString());
    return box;
}

void PayrollCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The view selects the text, so a key that opened the box replaces it.
    if (auto* box = qobject_cast<QLineEdit*>(editor)) box->setText(index.data(Qt::EditRole).toString());
}

} // namespace gz::ui
