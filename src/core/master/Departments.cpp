/*
 * Lists, loads, proposes and saves rows of the branch table, and deletes them. departmentBoxes
 * reads a grid row into the eight boxes. saveDepartment checks the number and the name, then
 * writes inside retryingTransaction with the table's numbering locked, assigning a new intno when
 * adding. deleteDepartment requires an administrator and a confirmation, and deletes by intno.
 */
#include "core/master/Departments.h"

#include "core/data/Database.h"
#include "core/data/Numbering.h"
#include "core/session/Session.h"

namespace gz {

// All eight boxes take part in the comparison.
bool DepartmentBoxes::operator==(const DepartmentBoxes& o) const {
    return id == o.id && name == o.name && phone == o.phone && fax == o.fax && mobile == o.mobile &&
           email == o.email && address == o.address && contact == o.contact;
}

// The grid lists six columns; email and addr are not among them.
DepartmentList::DepartmentList(Database& db)
    : MasterList(db, QStringLiteral("branch"),
                 {{QStringLiteral("编号"), QStringLiteral("id")},
                  {QStringLiteral("名称"), QStringLiteral("name")},
                  {QStringLiteral("电话"), QStringLiteral("tel")},
                  {QStringLiteral("传真"), QStringLiteral("fax")},
                  {QStringLiteral("手机"), QStringLiteral("movetel")},
                  {QStringLiteral("联系人"), QStringLiteral("persondeal")}}) {}

// Each value is looked up by column name, in the field order that DepartmentBoxes is initialised
// with.
DepartmentBoxes departmentBoxes(const Dataset& rows, int row) {
    auto t = [&](const char* c) { return rows.text(row, rows.columnIndex(QString::fromLatin1(c))); };
    return {t("id"), t("name"), t("tel"), t("fax"), t("movetel"), t("email"), t("addr"), t("persondeal")};
}

DepartmentBoxes newDepartmentBoxes(Database& db, const DepartmentBoxes& shown, bool copyPrevious) {
    // With copyPrevious the shown boxes are kept, but the number is always a fresh proposal.
    DepartmentBoxes b = copyPrevious ? shown : DepartmentBoxes{};
    b.id = proposedNumber(db, QStringLiteral("branch"));
    return b;
}

namespace {

bool numberTaken(Database& db, const EditorState& state, const QString& id) {
    if (state.adding())
        return db.scalar(QStringLiteral("SELECT 1 FROM branch WHERE id = :p1"), {id}).isValid();
    // When editing, the row's own intno is excluded, so a row keeping its own number is not
    // counted as taken.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM branch WHERE id = :p1 AND intno <> :p2"), {id, state.intno})
        .isValid();
}

} // namespace

Outcome<QString> saveDepartment(Database& db, const EditorState& state, const DepartmentBoxes& b,
                                const Confirm& confirm) {
    if (b.id.isEmpty()) return refuse(msg::departmentNumberEmpty());
    if (numberTaken(db, state, b.id)) return refuse(msg::departmentNumberTaken());
    // The name may repeat once the user agrees; the row being edited counts as well.
    if (db.scalar(QStringLiteral("SELECT 1 FROM branch WHERE name = :p1"), {b.name}).isValid() &&
        !confirm(msg::departmentNameTaken()))
        return stopSilently();
    // These fill :p1 to :p8; intno is appended as :p9 for both the INSERT and the UPDATE.
    const Params values{b.id, b.name, b.phone, b.fax, b.mobile, b.email, b.address, b.contact};
    return retryingTransaction(db, [&]() -> Outcome<QString> {
        Transaction tx(db);
        // Checked again inside the write, with the table's numbers held: another program may have
        // taken the number meanwhile, and none can take it now until this save ends.
        lockNumbering(db, QStringLiteral("branch"));
        if (numberTaken(db, state, b.id)) return refuse(msg::departmentNumberTaken());
        QString intno = state.intno;
        if (state.adding()) {
            // A new intno is drawn only when adding, while the numbering lock is held.
            intno = nextInternalNumber(db, QStringLiteral("branch"));
            Params p = values;
            p.push_back(intno);
            db.exec(QStringLiteral(
                        "INSERT INTO branch (id, name, tel, fax, movetel, email, addr, persondeal, intno) "
                        "VALUES (:p1, :p2, :p3, :p4, :p5, :p6, :p7, :p8, :p9)"),
                    p);
        } else {
            Params p = values;
            p.push_back(intno);
            db.exec(
                QStringLiteral("UPDATE branch SET id = :p1, name = :p2, tel = :p3, fax = :p4, movetel = :p5, "
                               "email = :p6, addr = :p7, persondeal = :p8 WHERE intno = :p9"),
                p);
        }
        tx.commit();
        return intno;
    });
}

Outcome<> deleteDepartment(Database& db, const QString& operatorNumber, const QString& intno,
                           const Confirm& confirm) {
    // The right is checked first, then an empty intno stops silently, and only then is the user
    // asked.
    if (!isAdministrator(operatorNumber)) return refuse(msg::noDeleteRight());
    if (intno.isEmpty()) return stopSilently();
    // A mis-click must not lose a workshop: asked before anything goes.
    if (!confirm(msg::confirmDelete())) return stopSilently();
    // No transaction is opened here; only the row with this intno is removed.
    db.exec(QStringLiteral("DELETE FROM branch WHERE intno = :p1"), {intno});
    return done();
}

} // namespace gz
