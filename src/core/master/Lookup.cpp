/*
 * Reads employees, processed items and workshops one row at a time and creates missing employees
 * or items for wage lines. Every look-up goes through firstAdded, so duplicate values resolve to
 * the earliest added row. The typed look-ups try the text as given, then its zero-padded
 * four-character form. ensureEmployee and ensureProduct hold the table's numbering lock inside one
 * transaction while they look up and insert.
 */
#include "core/master/Lookup.h"

#include "core/data/Database.h"
#include "core/data/Numbering.h"

namespace gz {

namespace {

// The first row of `table` whose `column` holds the value, in the order the rows were added;
// table and columns are our own constants.
Query firstAdded(Database& db, const char* columns, const char* table, const char* column,
                 const QString& value) {
    // entryOrder and firstRows come from the dialect, so the ordering and the one-row limit fit
    // the database in use.
    const Dialect& d = db.dialect();
    return Query(db,
                 QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :p1 ORDER BY %4%5")
                     .arg(QLatin1String(columns), QLatin1String(table), QLatin1String(column), d.entryOrder(),
                          d.firstRows(1)),
                 {value});
}

// column names the column matched; the order of the selected columns fixes the indexes read below.
std::optional<EmployeeInfo> employeeBy(Database& db, const char* column, const QString& key) {
    Query q = firstAdded(db, "intno, id, name, szbm, basegz, dj", "employee", column, key);
    if (!q.next()) return std::nullopt;
    EmployeeInfo e;
    e.intno = q.text(0);
    e.id = q.text(1);
    e.name = q.text(2);
    e.department = q.text(3);
    e.fixedWage = q.real(4);
    e.shiftPrice = q.real(5);
    return e;
}

std::optional<ProductInfo> productBy(Database& db, const char* column, const QString& key) {
    Query q = firstAdded(db, "intno, id, name, jgj", "prowork", column, key);
    if (!q.next()) return std::nullopt;
    ProductInfo p;
    p.intno = q.text(0);
    p.id = q.text(1);
    p.name = q.text(2);
    p.price = q.real(3);
    return p;
}

std::optional<BranchInfo> branchBy(Database& db, const char* column, const QString& key) {
    Query q = firstAdded(db, "intno, id, name", "branch", column, key);
    if (!q.next()) return std::nullopt;
    return BranchInfo{q.text(0), q.text(1), q.text(2)};
}

// Texts longer than their column would be refused by the data file; a department name that does
// not fit is left out rather than cut into a name no department has.
QString fitting(const QString& text, int width) {
    // E.g. a 13-character name with width 12 becomes empty.
    return text.size() <= width ? text : QString();
}

} // namespace

QString padEmployeeNumber(const QString& typed) {
    return (QStringLiteral("0000") + typed.trimmed()).right(4);
}

std::optional<EmployeeInfo> findEmployee(Database& db, const QString& id) {
    return employeeBy(db, "id", id);
}

std::optional<EmployeeInfo> findEmployeeByName(Database& db, const QString& name) {
    return employeeBy(db, "name", name);
}

std::optional<ProductInfo> findProduct(Database& db, const QString& id) {
    return productBy(db, "id", id);
}

std::optional<ProductInfo> findProductByName(Database& db, const QString& name) {
    return productBy(db, "name", name);
}

std::optional<BranchInfo> findBranch(Database& db, const QString& id) {
    return branchBy(db, "id", id);
}

std::optional<BranchInfo> findBranchByName(Database& db, const QString& name) {
    return branchBy(db, "name", name);
}

std::optional<EmployeeInfo> findTypedEmployee(Database& db, const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto e = findEmployee(db, t)) return e;
    // Padding is tried only for texts shorter than four characters; "12345" is never padded, since
    // padEmployeeNumber would cut it to "2345".
    return t.size() < 4 ? findEmployee(db, padEmployeeNumber(t)) : std::nullopt;
}

std::optional<BranchInfo> findTypedBranch(Database& db, const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (auto b = findBranch(db, t)) return b;
    // Workshops pad only all-digit texts: "1" also tries "0001", while "A1" gets no second
    // look-up.
    bool digits = true;
    for (QChar c : t)
        digits = digits && c.isDigit();
    return digits && t.size() < 4 ? findBranch(db, padEmployeeNumber(t)) : std::nullopt;
}

Outcome<> ensureEmployee(Database& db, const QString& id, const QString& name, const QString& department,
                         bool* created) {
    // Cleared first, so every refusal and every return for an existing employee leave the flag
    // false.
    if (created) *created = false;
    if (name.isEmpty()) return refuse(QStringLiteral("请输入员工姓名！"));
    // An employee without a number would be created by a blank box; nobody could pick it again.
    if (id.trimmed().isEmpty()) return refuse(QStringLiteral("请输入员工号！"));
    // Looked up with the table's numbers held, so that two programs never both create the number.
    Transaction tx(db);
    lockNumbering(db, QStringLiteral("employee"));
    // An existing number with the same name is accepted as it is, and one with a different name is
    // refused; both return before the commit, with nothing written.
    if (auto e = findEmployee(db, id)) {
        if (e->name != name) return refuse(QStringLiteral("请输入员工号与姓名不符！"));
        return done();
    }
    // The department is stored only when it fits the 12-character column, and is left empty
    // otherwise.
    db.exec(QStringLiteral("INSERT INTO employee (intno, id, name, szbm) VALUES (:p1, :p2, :p3, :p4)"),
            {nextInternalNumber(db, QStringLiteral("employee")), id, name, fitting(department, 12)});
    tx.commit();
    // Set only after the commit, so a throw from the insert or the commit leaves the flag false.
    if (created) *created = true;
    return done();
}

Outcome<> ensureProduct(Database& db, const QString& typedId, const QString& name, bool* created) {
    if (created) *created = false;
    const QString id = typedId.trimmed();
    // The number is trimmed before use; an empty number with an empty name means the line names no
    // item.
    if (id.isEmpty() && name.isEmpty()) return done();
    if (id.isEmpty()) return refuse(QStringLiteral("请输入货号！"));
    Transaction tx(db);
    lockNumbering(db, QStringLiteral("prowork"));
    if (auto p = findProduct(db, id)) {
        // Names are compared exactly, so an empty name against a stored one is refused as well.
        if (p->name != name) return refuse(QStringLiteral("请输入货号与品名不符！"));
        return done();
    }
    // szbj starts at zero and no price is written.
    db.exec(QStringLiteral("INSERT INTO prowork (intno, id, name, szbj) VALUES (:p1, :p2, :p3, 0)"),
            {nextInternalNumber(db, QStringLiteral("prowork")), id, name});
    tx.commit();
    if (created) *created = true;
    return done();
}

} // namespace gz
