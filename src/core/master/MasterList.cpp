/*
 * Implements a master table's list: search turns the chosen column into a WHERE tail (a date
 * column compared on the first ten stored characters, a text column matched through the dialect's
 * like with percent signs around the text), reopens the shared dataset and passes what it shows to
 * remember. Navigation, marking and locating act on the open dataset and do nothing when it is
 * closed. showSaved reopens or refreshes first, so the saved row can be located among the rows
 * just read.
 */
#include "core/master/MasterList.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/Numbering.h"

#include <algorithm>

namespace gz {

MasterList::MasterList(Database& db, QString table, std::vector<SearchColumn> columns)
    : db_(&db), table_(std::move(table)), columns_(std::move(columns)) {}

QStringList MasterList::searchCaptions() const {
    QStringList out;
    for (const SearchColumn& c : columns_)
        out << c.caption;
    return out;
}

const SearchColumn* MasterList::searchColumn(const QString& caption) const {
    for (const SearchColumn& c : columns_)
        if (c.caption == caption) return &c;
    return nullptr;
}

bool MasterList::search(const QString& caption, const QString& text) {
    const SearchColumn* c = searchColumn(caption);
    if (!c) return false;
    const QString t = text.trimmed();
    const QString order = QStringLiteral(" order by id");
    QString tail;
    Params params;
    if (t.isEmpty()) {
        tail = orderedWhenEmpty() ? order : QString();
    } else if (c->date) {
        // A date that cannot be read raises the conversion error before the rows change.
        const std::optional<QDate> d = appDateFormat().parse(t);
        // Column names come from the fixed column lists, never from the user.
        tail = QStringLiteral("WHERE (substr(%1, 1, 10) = :p1)").arg(c->column);
        params.push_back(dateToStored(*d));
    } else {
        tail = QStringLiteral("WHERE %1").arg(db_->dialect().like(c->column, QStringLiteral(":p1")));
        params.push_back(QStringLiteral("%") + t + QStringLiteral("%"));
    }
    // Ordering is appended only after a WHERE tail, because an empty search already chose its
    // order above and must not get it twice.
    if (!t.isEmpty() && c->ordered) tail += order;
    rows_->openTable(*db_, table_, tail, params);
    remember(caption, text);
    return true;
}

void MasterList::showAll() {
    remember(QString(), QString());
    rows_->openTable(*db_, table_);
}

void MasterList::refresh() {
    if (rows_->isOpen())
        rows_->refresh();
    else
        showAll();
}

QString MasterList::currentIntno() const {
    if (!rows_->isOpen() || rows_->eof()) return {};
    return rows_->text(rows_->current(), rows_->columnIndex(QStringLiteral("intno")));
}

bool MasterList::locateIntno(const QString& intno) {
    if (!rows_->isOpen() || intno.isEmpty()) return false;
    const int row = rows_->locate(QStringLiteral("intno"), intno);
    if (row < 0) return false;
    rows_->setCurrent(row);
    return true;
}

bool MasterList::moveCurrent(int step) {
    if (!rows_->isOpen() || rows_->rowCount() == 0) return false;
    const int last = rows_->rowCount() - 1;
    // With no current row (eof), steps count from the first row, so a step of 1 then lands on row
    // 1.
    const int row = rows_->eof() ? 0 : rows_->current();
    // Any step of 2 or more, in either sign, jumps to an end; -1, 0 and 1 move by one and are
    // clamped, so 1 on the last row stays there.
    if (step <= -2)
        rows_->setCurrent(0);
    else if (step >= 2)
        rows_->setCurrent(last);
    else
        rows_->setCurrent(std::clamp(row + step, 0, last));
    return true;
}

void MasterList::flipMark(int row) {
    if (!rows_->isOpen() || row < 0 || row >= rows_->rowCount()) return;
    const int col = rows_->columnIndex(QStringLiteral("szbj"));
    if (col < 0) return;
    // The mark is read as a number, so any nonzero value counts as marked and flips to 0.
    const bool marked = rows_->real(row, col) != 0;
    rows_->setValue(row, col, marked ? 0 : 1);
    rows_->post(row);
}

void MasterList::showSaved(bool added, const QString& intno) {
    if (added)
        showAll();
    else
        refresh();
    locateIntno(intno);
}

QString proposedNumber(Database& db, const QString& table) {
    return padNumber(readInteger(proposedInternalNumber(db, table)), 4);
}

} // namespace gz
