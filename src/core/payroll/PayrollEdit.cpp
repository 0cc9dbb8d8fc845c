/*
 * Loads one gzb row into text boxes while keeping the loaded texts (loaded_) and the stored
 * figures (stored_), so that later steps can tell an untouched box from a typed one. recompute
 * derives gross and net pay from the boxes. save rechecks the row under a lock against stored_,
 * writes it in one UPDATE, logs what changed and moves stored_ and loaded_ to the new state.
 * saveShown and saveTypedCell wrap that save with rereading the list row and summing the totals
 * again in one transaction. load must run before save, which throws while no key is set.
 */
#include "core/payroll/PayrollEdit.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Dataset.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Schema.h"
#include "core/payroll/MonthLock.h"

#include <QRegularExpression>

namespace gz::payroll {

namespace {

// Format pattern for every amount box and for the recomputed gross and net pay texts.
const QString kTwoDecimals = QStringLiteral("0.00");

// The thirteen typed amounts that become "0" when left empty.
const QStringList& zeroWhenEmpty() {
    // Unlike typedFields it holds loan and lateje and not remark, so those two are also
    // zero-filled when empty.
    static const QStringList f = {
        QStringLiteral("allbonus"), QStringLiteral("allowance"),  QStringLiteral("boardwages"),
        QStringLiteral("bedding"),  QStringLiteral("sanitation"), QStringLiteral("loan"),
        QStringLiteral("amerce"),   QStringLiteral("water"),      QStringLiteral("electric"),
        QStringLiteral("lateje"),   QStringLiteral("deposit"),    QStringLiteral("deduce"),
        QStringLiteral("appje")};
    return f;
}

// The fields 确定 writes, besides the remark.
const QStringList& savedFields() {
    // Leaves out spellje, pointje, overje and lateje, so a save never rewrites those stored
    // figures.
    static const QStringList f = {
        QStringLiteral("jge"),       QStringLiteral("basegz"),     QStringLiteral("allbonus"),
        QStringLiteral("allowance"), QStringLiteral("yfgz"),       QStringLiteral("boardwages"),
        QStringLiteral("bedding"),   QStringLiteral("sanitation"), QStringLiteral("loan"),
        QStringLiteral("amerce"),    QStringLiteral("water"),      QStringLiteral("electric"),
        QStringLiteral("deposit"),   QStringLiteral("deduce"),     QStringLiteral("appje"),
        QStringLiteral("sfgz")};
    return f;
}

// When parseNumber gives no value the figure counts as 0.
double boxNumber(const QHash<QString, QString>& boxes, const QString& field) {
    const auto v = parseNumber(boxes.value(field));
    return v ? *v : 0.0;
}

} // namespace

const QStringList& EditForm::amountFields() {
    // The order matters: load and save read their query columns by position in this order, and the
    // columns after it begin at index size().
    static const QStringList f = {
        QStringLiteral("basegz"),    QStringLiteral("jge"),        QStringLiteral("spellje"),
        QStringLiteral("pointje"),   QStringLiteral("overje"),     QStringLiteral("allbonus"),
        QStringLiteral("allowance"), QStringLiteral("yfgz"),       QStringLiteral("boardwages"),
        QStringLiteral("bedding"),   QStringLiteral("sanitation"), QStringLiteral("loan"),
        QStringLiteral("amerce"),    QStringLiteral("water"),      QStringLiteral("electric"),
        QStringLiteral("lateje"),    QStringLiteral("deposit"),    QStringLiteral("deduce"),
        QStringLiteral("appje"),     QStringLiteral("sfgz")};
    return f;
}

const QStringList& EditForm::typedFields() {
    // Not 迟到扣款: it is the lateness the time documents posted, and it does not enter the net pay.
    static const QStringList f = {
        QStringLiteral("allbonus"), QStringLiteral("allowance"),  QStringLiteral("boardwages"),
        QStringLiteral("bedding"),  QStringLiteral("sanitation"), QStringLiteral("amerce"),
        QStringLiteral("water"),    QStringLiteral("electric"),   QStringLiteral("deposit"),
        QStringLiteral("deduce"),   QStringLiteral("appje"),      QStringLiteral("remark")};
    return f;
}

void EditForm::load(Database& db, const PayrollRowKey& key) {
    QStringList cols = amountFields();
    // The five extra columns follow the amounts and are read below in exactly this order.
    cols << QStringLiteral("remark") << QStringLiteral("branchname") << QStringLiteral("gh")
         << QStringLiteral("xm") << QStringLiteral("etdate");
    // The column names come from the fixed lists above.
    Query q(
        db,
        QStringLiteral("SELECT %1 FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3").arg(cols.join(u',')),
        {key.employee, key.year, key.month});
    // A missing row throws rather than returning a refusal.
    if (!q.next()) throw databaseError(QStringLiteral("工资记录已不存在"));
    boxes_.clear();
    stored_.clear();
    int i = 0;
    for (const QString& f : amountFields()) {
        // A NULL amount loads as 0, and save reads NULL as 0 too, so a NULL column is never taken
        // for a change.
        const double v = q.isNull(i) ? 0.0 : q.real(i);
        stored_.insert(f, v);
        boxes_.insert(f, formatNumber(v, kTwoDecimals));
        ++i;
    }
    boxes_.insert(QStringLiteral("remark"), q.text(i++));
    branchName_ = q.text(i++);
    employeeNumber_ = q.text(i++);
    name_ = q.text(i++);
    workDate_ = q.text(i++);
    // value() compares each box against this snapshot to decide whether to use the full stored
    // figure.
    loaded_ = boxes_;
    key_ = key;
}

QDate EditForm::date(const QDate& today) const {
    // An empty or unreadable etdate gives an invalid date, so the caller's today is shown instead.
    const QDate d = dateFromStored(workDate_);
    return d.isValid() ? d : today;
}

void EditForm::setBox(const QString& field, const QString& text) {
    // No check here; typeBox is the checked path.
    boxes_.insert(field, text);
}

QString EditForm::caption(const QString& field) {
    static const QHash<QString, QString> captions = {{QStringLiteral("basegz"), QStringLiteral("固定工资")},
                                                     {QStringLiteral("jge"), QStringLiteral("计件工资")},
                                                     {QStringLiteral("spellje"), QStringLiteral("计时工资")},
                                                     {QStringLiteral("pointje"), QStringLiteral("计分工资")},
                                                     {QStringLiteral("overje"), QStringLiteral("加班工资")},
                                                     {QStringLiteral("allbonus"), QStringLiteral("全勤奖")},
                                                     {QStringLiteral("allowance"), QStringLiteral("津贴")},
                                                     {QStringLiteral("yfgz"), QStringLiteral("应发工资")},
                                                     {QStringLiteral("boardwages"), QStringLiteral("伙食")},
                                                     {QStringLiteral("bedding"), QStringLiteral("被褥")},
                                                     {QStringLiteral("sanitation"), QStringLiteral("卫生")},
                                                     {QStringLiteral("loan"), QStringLiteral("借款")},
                                                     {QStringLiteral("amerce"), QStringLiteral("罚款")},
                                                     {QStringLiteral("water"), QStringLiteral("水费")},
                                                     {QStringLiteral("electric"), QStringLiteral("电费")},
                                                     {QStringLiteral("lateje"), QStringLiteral("迟到扣款")},
                                                     {QStringLiteral("deposit"), QStringLiteral("押金")},
                                                     {QStringLiteral("deduce"), QStringLiteral("扣款")},
                                                     {QStringLiteral("appje"), QStringLiteral("其它")},
                                                     {QStringLiteral("sfgz"), QStringLiteral("实发工资")},
                                                     {QStringLiteral("remark"), QStringLiteral("备注")}};
    // A field without a caption is named by its own field name.
    return captions.value(field, field);
}

Outcome<> EditForm::checkTyped(const QString& field, const QString& text) {
    const QString name = caption(field);
    // The remark is only checked against the width of its gzb column.
    if (field == QLatin1String("remark")) return checkTextFits(QStringLiteral("gzb"), field, text, name);
    static const QStringList withMinus = {QStringLiteral("lateje"), QStringLiteral("deposit"),
                                          QStringLiteral("deduce"), QStringLiteral("appje")};
    // Only these four boxes take a minus sign, so "-5" in 全勤奖 is refused at the '-'.
    const bool minus = withMinus.contains(field);
    for (QChar c : text) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || (minus && c == u'-');
        if (!allowed)
            return refuse(minus ? QStringLiteral("%1只能输入数字、小数点和负号！").arg(name)
                                : QStringLiteral("%1只能输入数字和小数点！").arg(name));
    }
    // The keys alone let "1.2.3" or a lone "-" through; the window's conversion then fails.
    static const QRegularExpression number(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    // Empty text skips the pattern; ".5" and "5." match, while "1.2.3" and a lone "-" do not.
    if (!text.isEmpty() && !number.match(text).hasMatch())
        return refuse(QStringLiteral("%1不是有效的数字！").arg(name));
    // Empty text is checked as 0.
    return checkLimit(parseNumber(text).value_or(0.0), Magnitude::Amount, name);
}

Outcome<> EditForm::typeBox(const QString& field, const QString& text) {
    if (Outcome<> ok = checkTyped(field, text); !ok) return ok;
    setBox(field, text);
    return done();
}

QString EditForm::changedMessage() {
    return QStringLiteral("该工资记录已被修改(过帐、冲数或另一次修改),请重新打开后再修改！");
}

QString EditForm::goneMessage() {
    return QStringLiteral("该工资记录已不存在！");
}

double EditForm::value(const QHash<QString, QString>& boxes, const QString& field) const {
    // A box still showing what was loaded stands for the stored figure, not its two decimals.
    if (boxes.value(field) == loaded_.value(field) && stored_.contains(field)) return stored_.value(field);
    return boxNumber(boxes, field);
}

void EditForm::recompute() {
    // Works on a copy that replaces boxes_ only at the end, so a throw leaves every box unchanged.
    QHash<QString, QString> b = boxes_;
    // Only the zero-fill list is filled; any other empty box becomes 0 through boxNumber.
    for (const QString& f : zeroWhenEmpty())
        if (b.value(f).trimmed().isEmpty()) b.insert(f, QStringLiteral("0"));
    // Read every box first, so a bad one changes nothing.
    for (const QString& f : amountFields())
        if (f != QLatin1String("yfgz") && f != QLatin1String("sfgz")) parseNumber(b.value(f));
    auto n = [&](const char* f) { return value(b, QString::fromLatin1(f)); };
    // The refresh's formulas, term by term in its order, on the figures that are stored: the gross
    // and net pay saved here are those the next refresh computes, so a saved (and paid) row keeps its
    // net pay. The lateness deduction is not part of it, as in the refresh.
    gross_ =
        n("basegz") + n("jge") + n("spellje") + n("pointje") + n("overje") + n("allbonus") + n("allowance");
    // Deposit and 其它 add and the other deductions subtract: gross 3000, 伙食 200, 押金 50, 其它 -10
    // gives 3000 - 200 + 50 - 10 = 2840.
    net_ = gross_ - n("boardwages") - n("bedding") - n("sanitation") - n("loan") - n("amerce") - n("water") -
           n("electric") + n("deposit") - n("deduce") + n("appje");
    // The boxes show two decimals, while gross_ and net_ keep full precision, which is what save
    // writes.
    b.insert(QStringLiteral("yfgz"), formatNumber(gross_, kTwoDecimals));
    b.insert(QStringLiteral("sfgz"), formatNumber(net_, kTwoDecimals));
    boxes_ = b;
}

namespace {

// One log entry for a saved payroll row: the columns that changed, each from its old to its new
// value. A save that changed nothing writes none.
void logChanges(Database& db, const PayrollRowKey& key, const QString& name,
                const QHash<QString, double>& before, const QHash<QString, double>& written,
                const QString& oldRemark, const QString& remark) {
    QStringList columns, was, now;
    for (const QString& f : savedFields()) {
        // A key missing from either hash reads as 0; the comparison is exact.
        const double old = before.value(f), value = written.value(f);
        if (old == value) continue;
        columns << EditForm::caption(f);
        // Up to 15 significant digits, so stored decimals beyond the two shown still appear in the
        // log.
        was << QStringLiteral("%1=%2").arg(EditForm::caption(f), QString::number(old, 'g', 15));
        now << QStringLiteral("%1=%2").arg(EditForm::caption(f), QString::number(value, 'g', 15));
    }
    if (remark != oldRemark) {
        columns << EditForm::caption(QStringLiteral("remark"));
        was << EditForm::caption(QStringLiteral("remark")) + u'=' + oldRemark;
        now << EditForm::caption(QStringLiteral("remark")) + u'=' + remark;
    }
    if (columns.isEmpty()) return; // saved as it was: nothing changed, nothing to log
    // The entry names employee, name, year and month and the changed captions joined with 、, and
    // gives old and new values as separate texts.
    oplog::write(db, oplog::kind::payrollEdit(),
                 QStringLiteral("%1 %2 %3年%4月 %5")
                     .arg(key.employee.trimmed(), name, key.year.trimmed(), key.month.trimmed(),
                          columns.join(QStringLiteral("、"))),
                 was.join(QStringLiteral("; ")), now.join(QStringLiteral("; ")));
}

} // namespace

Outcome<> EditForm::save(Database& db) {
    // Throws rather than refusing when load was never called.
    if (!key_) throw databaseError(QStringLiteral("没有要保存的工资记录"));
    // Runs before any database access, so a bad box throws its conversion error before a
    // transaction opens.
    recompute();
    // Both limit checks run before the transaction, so an oversized pay touches nothing.
    if (Outcome<> c = checkLimit(gross_, Magnitude::Amount, caption(QStringLiteral("yfgz"))); !c) return c;
    if (Outcome<> c = checkLimit(net_, Magnitude::Amount, caption(QStringLiteral("sfgz"))); !c) return c;
    // Member state is only changed after the commit below; everything else the lambda uses is
    // built inside it.
    return retryingTransaction(db, [&]() -> Outcome<> {
        Transaction tx(db);
        // The month-lock check takes the trimmed key texts as integers.
        waitForLocks(db);
        if (Outcome<> open =
                refuseLocked(db, {{key_->year.trimmed().toInt(), key_->month.trimmed().toInt()}});
            !open)
            return open;
        QString name, oldRemark;
        QHash<QString, double> before;
        {
            // The column names come from the fixed list above. The row stays locked until the save
            // commits, so that a posting meanwhile waits instead of being overwritten.
            Query q(
                db,
                QStringLiteral("SELECT %1, xm, remark FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3%2")
                    .arg(amountFields().join(u','), db.dialect().lockRows()),
                {key_->employee, key_->year, key_->month});
            if (!q.next()) return refuse(goneMessage());
            // xm and remark follow the amount columns, at indexes size() and size() + 1.
            name = q.text(amountFields().size()).trimmed();
            oldRemark = q.text(amountFields().size() + 1);
            int i = 0;
            for (const QString& f : amountFields()) {
                const double now = q.isNull(i) ? 0.0 : q.real(i);
                before.insert(f, now);
                // Gross and net pay are recomputed here anyway; a refresh may have rewritten them.
                const bool derived = f == QLatin1String("yfgz") || f == QLatin1String("sfgz");
                // Exact comparison with the loaded figures: a jge posted since load, for example,
                // refuses the save. Gross and net pay are left out of the check.
                if (!derived && now != stored_.value(f)) return refuse(changedMessage());
                ++i;
            }
        }
        QStringList sets;
        // The key fills :p1 to :p3, so after each push p.size() is the number of the value just
        // added; the first saved field, jge, becomes :p4.
        Params p{key_->employee, key_->year, key_->month};
        QHash<QString, double> written;
        for (const QString& f : savedFields()) {
            // An untouched box yields its full stored figure, so opening and saving a row keeps
            // every decimal.
            double v = value(boxes_, f);
            if (f == QLatin1String("yfgz")) v = gross_;
            if (f == QLatin1String("sfgz")) v = net_;
            written.insert(f, v);
            p.push_back(v);
            sets << QStringLiteral("%1 = :p%2").arg(f).arg(p.size());
        }
        p.push_back(boxes_.value(QStringLiteral("remark")));
        sets << QStringLiteral("remark = :p%1").arg(p.size());
        // Field names come from the fixed list above; every value is bound.
        db.exec(QStringLiteral("UPDATE gzb SET %1 WHERE gh = :p1 AND nf = :p2 AND yf = :p3")
                    .arg(sets.join(QStringLiteral(", "))),
                p);
        // Logged inside the transaction, so the entry commits or rolls back with the update.
        logChanges(db, *key_, name, before, written, oldRemark, boxes_.value(QStringLiteral("remark")));
        tx.commit();
        // After the commit the form matches the row, so a second save of the same form checks
        // against what this one wrote.
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            stored_.insert(it.key(), it.value());
        loaded_ = boxes_;
        return done();
    });
}

Outcome<Totals> saveShown(Database& db, EditForm& form, Dataset& list, int row, const QString& workshop) {
    return retryingTransaction(db, [&]() -> Outcome<Totals> {
        Transaction tx(db);
        // A refusal returns before the commit, and the list and totals are left alone.
        if (Outcome<> saved = form.save(db); !saved) return saved.refusal();
        // Rereads the row before retotal, so the totals include the saved figures.
        list.reread(row);
        Totals t = retotal(db, list, workshop);
        tx.commit();
        return t;
    });
}

const QStringList& gridTypedColumns() {
    // Built once on first use: typedFields in grid order, minus any typed field that has no grid
    // column.
    static const QStringList cols = [] {
        QStringList c;
        for (const GridColumn& g : gridColumns())
            if (EditForm::typedFields().contains(g.field)) c << g.field;
        return c;
    }();
    return cols;
}

Outcome<Totals> saveTypedCell(Database& db, Dataset& list, int row, const QString& field, const QString& text,
                              const QString& workshop) {
    // A cell that takes no typing or a row out of range ends without a message.
    if (!gridTypedColumns().contains(field) || row < 0 || row >= list.rowCount()) return stopSilently();
    EditForm form;
    // A fresh form loaded from the database, so save checks against the row as it is now, not as
    // the list shows it.
    form.load(db, payrollRowKey(list, row));
    if (Outcome<> typed = form.typeBox(field, text); !typed) return typed.refusal();
    return saveShown(db, form, list, row, workshop);
}

PayrollRowKey payrollRowKey(const Dataset& list, int row) {
    auto cell = [&](const char* field) {
        // Key cells are looked up by column name, not by position.
        return list.text(row, list.columnIndex(QString::fromLatin1(field)));
    };
    return {cell("gh"), cell("nf"), cell("yf")};
}

std::optional<PayrollRowKey> findPayrollRow(Database& db, const QString& gh, int year, int month) {
    // Year and month are bound as plain decimal text, month 3 as "3", with no padding.
    PayrollRowKey key{gh, QString::number(year), QString::number(month)};
    Query q(db, QStringLiteral("SELECT 1 FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3"),
            {key.employee, key.year, key.month});
    if (!q.next()) return std::nullopt;
    return key;
}

} // namespace gz::payroll
