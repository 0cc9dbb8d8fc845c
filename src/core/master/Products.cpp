/*
 * Holds the logic of the processed-item (prowork) list and editor: marking rows through the szbj
 * column, per-operator rights from opcrl, filling the editor's boxes, checked saving, the two
 * deletes, and reading the marked items. The marks that clearMarks and markAll write are what
 * showMarked, deleteMarkedProducts and markedProducts act on, so szbj is state shared across
 * calls. saveProduct checks the boxes outside a transaction, then repeats the number check inside
 * one with the numbering locked, and logs a change of processing price.
 */
#include "core/master/Products.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Numbering.h"
#include "core/session/Session.h"

namespace gz {

// Caption and column pairs handed to MasterList for the prowork table.
ProductList::ProductList(Database& db)
    : MasterList(db, QStringLiteral("prowork"),
                 {{QStringLiteral("货号"), QStringLiteral("id")},
                  {QStringLiteral("品名"), QStringLiteral("name")},
                  {QStringLiteral("工种号"), QStringLiteral("sphh")},
                  {QStringLiteral("工种名"), QStringLiteral("spmc")}}) {}

void ProductList::clearMarks() {
    // The WHERE writes only rows that are still marked. showAll then drops any search, and first()
    // is guarded because an empty list has no row to move to.
    db_->exec(QStringLiteral("UPDATE prowork SET szbj = 0 WHERE szbj <> 0"));
    showAll();
    if (rows_->rowCount() > 0) rows_->first();
}

void ProductList::markAll() {
    // Unlike clearMarks, refresh keeps the list's current search.
    db_->exec(QStringLiteral("UPDATE prowork SET szbj = 1"));
    refresh();
}

void ProductList::showMarked() {
    // Reopens the dataset with a filter, replacing the search shown; the caller must search again
    // to restore it, as deleteMarkedProducts does.
    rows_->openTable(*db_, table_, QStringLiteral("WHERE szbj <> 0"));
}

ProductRights productRights(Database& db, const QString& operatorNumber) {
    ProductRights r;
    // The administrator returns at once with the all-true defaults; an operator without an opcrl
    // row keeps them too.
    if (isAdministrator(operatorNumber)) return r;
    Query q(db, QStringLiteral("SELECT permit4, permit5, permit6 FROM opcrl WHERE bh = :p1"),
            {operatorNumber});
    if (!q.next()) return r;
    // A NULL permit counts as granted and only a stored zero withholds it. For example, permit4
    // NULL, permit5 0 and permit6 2 give view true, change false and prices true.
    r.view = q.isNull(0) || q.real(0) != 0;
    r.change = q.isNull(1) || q.real(1) != 0;
    r.prices = q.isNull(2) || q.real(2) != 0;
    return r;
}

ProductBoxes productBoxes(const Dataset& rows, int row) {
    // Columns are found by name on each call; prices are formatted with three decimals, so a jgj
    // of 12.5 shows as 12.500.
    auto t = [&](const char* c) { return rows.text(row, rows.columnIndex(QString::fromLatin1(c))); };
    auto price = [&](const char* c) {
        return formatNumber(rows.real(row, rows.columnIndex(QString::fromLatin1(c))),
                            QStringLiteral("0.000"));
    };
    return {t("id"), t("name"), price("jgj"), price("fdjgj"), t("remark")};
}

ProductBoxes newProductBoxes(Database& db) {
    // The proposed number is not reserved; the internal number is taken only when saving.
    return {proposedNumber(db, QStringLiteral("prowork")), QString(), QStringLiteral("0"),
            QStringLiteral("0"), QString()};
}

namespace {

// Whether another row carries exactly this value (as typed: letter case and blanks count).
bool taken(Database& db, const EditorState& state, const char* column, const QString& value) {
    const QString col = QString::fromLatin1(column);
    // In add mode any row carrying the value counts. In edit mode the edited row is excluded by
    // its intno, so saving unchanged boxes is not refused.
    if (state.adding())
        return db.scalar(QStringLiteral("SELECT 1 FROM prowork WHERE %1 = :p1").arg(col), {value}).isValid();
    return db
        .scalar(QStringLiteral("SELECT 1 FROM prowork WHERE %1 = :p1 AND intno <> :p2").arg(col),
                {value, state.intno})
        .isValid();
}

} // namespace

Outcome<QString> saveProduct(Database& db, const EditorState& state, const ProductBoxes& b,
                             const Confirm& confirm) {
    // Only a blank number is refused here. The uniqueness checks compare the untrimmed text, so "
    // A1" and "A1" count as different numbers.
    if (b.id.trimmed().isEmpty()) return refuse(msg::productNumberEmpty());
    const QString numberTaken =
        state.adding() ? msg::productNumberTakenOnAdd() : msg::productNumberTakenOnEdit();
    if (taken(db, state, "id", b.id)) return refuse(numberTaken);
    // A duplicate name only raises a question: declining stops without a message, and accepting
    // goes on to save.
    if (taken(db, state, "name", b.name) && !confirm(msg::productNameTaken())) return stopSilently();
    // A price beyond its format would be copied into every line the item is chosen for.
    const Outcome<double> jgj = readNumberBox(b.price, Magnitude::Price, QStringLiteral("加工价"));
    // Both prices are read before anything is written, so a bad floating price leaves the row
    // untouched.
    if (!jgj) return jgj.refusal();
    const Outcome<double> fdjgj =
        readNumberBox(b.floatingPrice, Magnitude::Price, QStringLiteral("浮动加工价"));
    if (!fdjgj) return fdjgj.refusal();
    // The body may run more than once, so every step inside it, the recheck included, is repeated
    // from the start.
    return retryingTransaction(db, [&]() -> Outcome<QString> {
        Transaction tx(db);
        // The number is checked with the table's numbers held: no other program saves one meanwhile.
        lockNumbering(db, QStringLiteral("prowork"));
        // The check is repeated under the lock because another program may have saved the same
        // number since the first check.
        if (taken(db, state, "id", b.id)) return refuse(numberTaken);
        QString intno = state.intno;
        if (state.adding()) {
            intno = nextInternalNumber(db, QStringLiteral("prowork"));
            db.exec(QStringLiteral("INSERT INTO prowork (intno, id, name, jgj, fdjgj, szbj, remark) "
                                   "VALUES (:p1, :p2, :p3, :p4, :p5, 0, :p6)"),
                    {intno, b.id, b.name, jgj.value(), fdjgj.value(), b.remark});
        } else {
            // The old price is read before the update so that the change can be logged. An intno
            // that matches no row gives an invalid variant and no log entry.
            const QVariant oldPrice =
                db.scalar(QStringLiteral("SELECT jgj FROM prowork WHERE intno = :p1"), {intno});
            db.exec(QStringLiteral(
                        "UPDATE prowork SET id = :p1, name = :p2, jgj = :p3, fdjgj = :p4, remark = :p5 "
                        "WHERE intno = :p6"),
                    {b.id, b.name, jgj.value(), fdjgj.value(), b.remark, intno});
            // Only a change of jgj is logged, not of fdjgj; old and new values are written with 15
            // significant digits.
            if (oldPrice.isValid() && oldPrice.toDouble() != jgj.value())
                oplog::write(db, oplog::kind::priceChange(),
                             QStringLiteral("工序 %1 %2 加工价").arg(b.id.trimmed(), b.name.trimmed()),
                             oldPrice.isNull() ? QString() : QString::number(oldPrice.toDouble(), 'g', 15),
                             QString::number(jgj.value(), 'g', 15));
        }
        // A refusal returned before this point skips the commit.
        tx.commit();
        return intno;
    });
}

Outcome<> checkDeleteProductRight(const QString& operatorNumber) {
    if (!isAdministrator(operatorNumber)) return refuse(msg::noDeleteRight());
    return done();
}

Outcome<> deleteProduct(Database& db, const QString& operatorNumber, const QString& typedNumber,
                        const QString& intno) {
    if (auto r = checkDeleteProductRight(operatorNumber); !r) return r;
    // The typed number is trimmed, but the operator number is compared as given.
    if (typedNumber.trimmed() != operatorNumber) return refuse(msg::operatorNumberWrong());
    // Without a current row nothing is deleted and no message is shown.
    if (intno.isEmpty()) return stopSilently();
    db.exec(QStringLiteral("DELETE FROM prowork WHERE intno = :p1"), {intno});
    return done();
}

Outcome<> checkDeleteMarkedRight(const QString& operatorNumber) {
    if (!isAdministrator(operatorNumber)) return refuse(msg::noRight());
    return done();
}

Outcome<int> deleteMarkedProducts(ProductList& list, const QString& operatorPassword,
                                  const QString& typedPassword, const QString& searchCaption,
                                  const QString& searchText, const Confirm& confirm) {
    // An empty typed password is refused even when the stored password is empty too.
    if (typedPassword.trimmed().isEmpty() || typedPassword.trimmed() != operatorPassword.trimmed())
        return refuse(msg::passwordWrong());
    // Restores the search that showMarked replaced; if the search fails, the list falls back to
    // showing every row.
    auto searchAgain = [&] {
        if (!list.search(searchCaption, searchText)) list.showAll();
    };
    list.showMarked();
    if (list.rows().rowCount() == 0) {
        searchAgain();
        return refuse(msg::nothingMarked());
    }
    if (!confirm(msg::confirmDeleteMarked())) {
        searchAgain();
        return stopSilently();
    }
    // Deletes by the mark in the table, not by the rows on screen, and returns the number that
    // exec reports.
    const int n = list.db().exec(QStringLiteral("DELETE FROM prowork WHERE szbj <> 0"));
    searchAgain();
    return n;
}

std::vector<ProductInfo> markedProducts(Database& db, int limit) {
    std::vector<ProductInfo> out;
    const Dialect& d = db.dialect();
    // The dialect supplies both the ordering and the row-limit syntax; the limit is bound as :p1
    // inside the limit clause.
    Query q(db,
            QStringLiteral("SELECT intno, id, name, jgj FROM prowork WHERE szbj <> 0 ORDER BY %1%2")
                .arg(d.entryOrder(), d.firstRows(QStringLiteral(":p1"))),
            {limit});
    while (q.next())
        out.push_back(ProductInfo{q.text(0), q.text(1), q.text(2), q.real(3)});
    return out;
}

} // namespace gz
