/*
 * Keeps one kind's header rows in a Dataset and reopens them through run, which stores the WHERE
 * text and parameters of the last search. That lets refresh and refreshDocument replay the same
 * condition. run also caches the column positions of intno, pass and cancel, which number and
 * state read by row. openDocumentLines reads one document's lines separately.
 */
#include "core/wages/DocumentList.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"

namespace gz {

// Table names below come from the DocumentKind descriptors, never from the user.

DocumentList::DocumentList(Database& db, const DocumentKind& kind) : db_(&db), kind_(&kind) {}

QStringList DocumentList::selectorItems() {
    return {QStringLiteral("日期"), QStringLiteral("单号"), QStringLiteral("车间号"),
            QStringLiteral("车间名称")};
}

void DocumentList::run(const QString& where, const Params& params) {
    // The current document number is captured before the reopen, so the selection can follow the
    // same document afterwards.
    const QString current = rows_.isOpen() && !rows_.eof() ? number(rows_.current()) : QString();
    QString sql = QStringLiteral("SELECT * FROM %1").arg(kind_->headerTable);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + db_->dialect().entryOrder();
    rows_.open(*db_, sql, params);
    where_ = where;
    params_ = params;
    // These are looked up again on every run; a missing column gives -1, which makes number return
    // empty and state return Open.
    intno_ = rows_.columnIndex(QStringLiteral("intno"));
    pass_ = rows_.columnIndex(QStringLiteral("pass"));
    cancel_ = rows_.columnIndex(QStringLiteral("cancel"));
    // A document that is no longer listed gives -1 here, and the current row is then left as the
    // reopened Dataset sets it.
    const int row = current.isEmpty() ? -1 : rowOf(current);
    if (row >= 0) rows_.setCurrent(row);
}

void DocumentList::openAll() {
    run(QString(), {});
}

Outcome<> DocumentList::search(const QString& selectorText, const QString& valueText) {
    const QString selector = selectorText.trimmed();
    const QString value = valueText.trimmed();
    if (selector == QStringLiteral("日期")) {
        if (value.isEmpty()) {
            run(QString(), {});
            return done();
        }
        std::optional<QDate> date;
        try {
            date = appDateFormat().parse(value);
        } catch (const Error&) {
            date.reset(); // a day or month out of range: not a date either
        }
        // Both a failed parse and an invalid date refuse before run, so the previous rows stay.
        if (!date || !date->isValid()) return refuse(value + QStringLiteral("是无效日期!"));
        run(QStringLiteral("billdate = :p1"), {dateToStored(*date)});
        return done();
    }
    if (selector == QStringLiteral("单号")) {
        if (value.isEmpty())
            run(QString(), {});
        else
            run(QStringLiteral("intno = :p1"), {value});
        return done();
    }
    if (selector == QStringLiteral("车间号") || selector == QStringLiteral("车间名称")) {
        const QString column =
            selector == QStringLiteral("车间号") ? QStringLiteral("branchid") : QStringLiteral("branchname");
        if (value.isEmpty())
            run(QString(), {});
        else
            run(db_->dialect().like(column, QStringLiteral(":p1")),
                {QStringLiteral("%") + value + QStringLiteral("%")});
        return done();
    }
    // An unknown selector changes nothing and returns a silent stop, not a message.
    return stopSilently();
}

void DocumentList::refresh() {
    run(where_, params_);
}

int DocumentList::refreshDocument(const QString& docNo) {
    const int row = rowOf(docNo);
    // The last search's condition is kept, so a document that no longer matches it leaves the list.
    Params params = params_;
    // docNo is appended last, so its placeholder number is the parameter count. After a 车间号 search
    // with one parameter, for example, it is :p2 while the kept condition still uses :p1.
    params.push_back(docNo);
    QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE intno = :p%2").arg(kind_->headerTable).arg(params.size());
    if (!where_.isEmpty()) sql += QStringLiteral(" AND (") + where_ + u')';
    const auto change = rows_.isOpen() ? rows_.replaceRow(row, sql, params) : std::nullopt;
    if (!change) {
        refresh();
        return -1;
    }
    // Only an in-place replacement reports a row; an added or dropped row reports -1, and a list
    // that could not take one row has already been reread in full.
    return *change == Dataset::RowChange::Replaced ? row : -1;
}

int DocumentList::rowOf(const QString& docNo) const {
    return rows_.isOpen() ? rows_.locate(QStringLiteral("intno"), docNo) : -1;
}

QString DocumentList::number(int row) const {
    if (intno_ < 0 || row < 0 || row >= rows_.rowCount()) return QString();
    return rows_.text(row, intno_);
}

DocumentList::RowState DocumentList::state(int row) const {
    if (row < 0 || row >= rows_.rowCount()) return RowState::Open;
    // A reversed document is posted as well; red wins over blue.
    if (cancel_ >= 0 && rows_.real(row, cancel_) != 0) return RowState::Reversed;
    // Posted is reached only when cancel is 0 or the column is missing.
    if (pass_ >= 0 && rows_.real(row, pass_) != 0) return RowState::Posted;
    return RowState::Open;
}

void openDocumentLines(Dataset& out, Database& db, const DocumentKind& kind, const QString& docNo) {
    // The lines are selected by mainintno and ordered by their own intno.
    out.open(db, QStringLiteral("SELECT * FROM %1 WHERE mainintno = :p1 ORDER BY intno").arg(kind.lineTable),
             {docNo});
}

} // namespace gz
