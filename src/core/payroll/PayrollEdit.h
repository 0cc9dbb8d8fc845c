#pragma once
// The payroll edit window's data side: the boxes of one payroll row as texts, the recomputation
// that runs when a box is left, and the save of 确定.

#include "core/Outcome.h"
#include "core/payroll/Payroll.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace gz {
class Database;
class Dataset;
} // namespace gz

namespace gz::payroll {

// A payroll row is identified by the employee number with the year and month, as stored (texts).
struct PayrollRowKey {
    QString employee, year, month; // gzb's gh, nf, yf
};

class EditForm {
public:
    // Every amount box, by payroll field, in the window's order.
    static const QStringList& amountFields();
    // The boxes the clerk types into (the others are shown, not typed).
    static const QStringList& typedFields();

    // Loads the payroll row with this key; raises a database error when it is gone.
    void load(Database& db, const PayrollRowKey& key);
    const std::optional<PayrollRowKey>& key() const { return key_; }

    // What the read-only boxes show.
    QString branchName() const { return branchName_; }
    QString employeeNumber() const { return employeeNumber_; }
    QString name() const { return name_; }
    // The row's work date, or `today` when the row has none.
    QDate date(const QDate& today = QDate::currentDate()) const;

    // Box texts by payroll field (amount fields and "remark").
    QString box(const QString& field) const { return boxes_.value(field); }
    void setBox(const QString& field, const QString& text);
    // The caption of a box ("全勤奖").
    static QString caption(const QString& field);
    // Whether text could have been typed into the box: 迟到扣款, 押金, 扣款 and 其它 take digits,
    // "." and "-", the other amount boxes digits and "." only (no exponent, no blanks); the
    // remark anything that fits its column. A number must also be within the amount format.
    // The refusal names the box.
    static Outcome<> checkTyped(const QString& field, const QString& text);
    // Typing into a box: checkTyped, then the box takes the text.
    Outcome<> typeBox(const QString& field, const QString& text);

    // Leaving a box: empty typed boxes become "0", gross and net pay are written into their
    // boxes with two decimals. They are the refresh's gross and net pay of the figures as they
    // will be stored (a box still showing its loaded text keeps the stored figure, all its
    // decimals), so the next refresh finds nothing to change. Text that is not a number raises the
    // conversion error and leaves every box as it was.
    void recompute();

    // 确定: recompute, then write the boxes into the row in one statement. A box whose text was
    // not changed keeps the stored value, so opening and saving a row never rounds accumulated
    // wages to the two decimals shown. Under the write lock
    // the row must still be there and hold what was loaded: a posting or another edit since would
    // otherwise be overwritten with the figures this form still shows, so the save is refused
    // and the row must be opened again. Gross or net pay beyond the amount format is refused.
    Outcome<> save(Database& db);
    static QString changedMessage();
    static QString goneMessage();

private:
    // The figure of a box as it will be stored.
    double value(const QHash<QString, QString>& boxes, const QString& field) const;

    std::optional<PayrollRowKey> key_;
    QString branchName_, employeeNumber_, name_, workDate_;
    QHash<QString, QString> boxes_;
    QHash<QString, QString> loaded_; // box texts as loaded
    QHash<QString, double> stored_;  // stored values as loaded
    double gross_ = 0, net_ = 0;     // of the last recomputation
};

// 确定 of the edit window opened on row `row` of the payroll list: saves the form, reads that row
// back into the list and sums the totals row again from the list (`workshop`: the workshop filter
// of the list's refresh). Everything in one transaction. Returns the new totals.
Outcome<Totals> saveShown(Database& db, EditForm& form, Dataset& list, int row, const QString& workshop);

// The payroll grid's columns that take typing (a typed amount, the remark), in grid order.
const QStringList& gridTypedColumns();
// Typing into one of those cells of the list: the row's edit form with that one box changed,
// saved exactly as 确定 saves it (gross and net pay recomputed the edit window's way), the row
// read back and the totals summed again.
Outcome<Totals> saveTypedCell(Database& db, Dataset& list, int row, const QString& field, const QString& text,
                              const QString& workshop);

// The key of row `row` of a payroll list.
PayrollRowKey payrollRowKey(const Dataset& list, int row);

// The key of an employee's payroll row of a month; nothing when there is no such row.
std::optional<PayrollRowKey> findPayrollRow(Database& db, const QString& gh, int year, int month);

} // namespace gz::payroll
