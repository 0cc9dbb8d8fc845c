#include "core/wages/DocumentSession.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/payroll/MonthLock.h"
#include "core/wages/LineArithmetic.h"
#include "core/wages/LineEditor.h"

#include <QHash>
#include <map>
#include <tuple>

namespace gz {

namespace {

// Table and column names below come from the DocumentKind descriptors, never from the user.

// What the operation log says of a document: its title, number and total as stored now.
QString loggedDocument(Database& db, const DocumentKind& kind, const QString& docNo) {
    const QVariant total =
        db.scalar(QStringLiteral("SELECT amount FROM %1 WHERE intno = :p1").arg(kind.headerTable), {docNo});
    return QStringLiteral("%1 %2 合计 %3")
        .arg(kind.documentTitle, docNo, QString::number(total.toDouble(), 'g', 15));
}

QString lineWorkDate(const QDate& today) {
    return dateToStored(today.addDays(-30));
}

// Refused when a line of the document falls in a locked payroll month, by the month it was posted
// under or by its work date (an unposted document's lines may not have their month yet). Inside
// the caller's write transaction.
Outcome<> refuseLockedDocument(Database& db, const DocumentKind& kind, const QString& docNo) {
    payroll::waitForLocks(db);
    if (auto c = payroll::refuseLockedLines(db, kind.lineTable, docNo); !c) return c;
    std::vector<payroll::PayMonth> months;
    Query q(db, QStringLiteral("SELECT DISTINCT etdate FROM %1 WHERE mainintno = :p1").arg(kind.lineTable),
            {docNo});
    while (q.next())
        if (const QDate d = dateFromStored(q.text(0)); d.isValid()) months.push_back(payroll::payMonthOf(d));
    return payroll::refuseLocked(db, months);
}

// Refused when a copy would put its lines into a locked payroll month.
Outcome<> refuseLockedCopy(Database& db, const std::vector<QDate>& workDates) {
    payroll::waitForLocks(db);
    std::vector<payroll::PayMonth> months;
    for (const QDate& d : workDates)
        if (d.isValid()) months.push_back(payroll::payMonthOf(d));
    return payroll::refuseLocked(db, months);
}

QString storedDate(const QDate& d, const QString& what) {
    if (!isStorableDate(d)) throw conversionError(QStringLiteral("%1不是有效日期").arg(what));
    return dateToStored(d);
}

// The number fields whose grid text is converted with "empty stores 0".
bool zeroForEmpty(const QString& field) {
    static const QStringList fields = {QStringLiteral("dj"),       QStringLiteral("sl"),
                                       QStringLiteral("overtime"), QStringLiteral("overdj"),
                                       QStringLiteral("deduce"),   QStringLiteral("superscale")};
    return fields.contains(field);
}

// Ceilings of the line table's workshop columns; a workshop that does not fit cannot be copied
// into the lines at posting.
constexpr int kLineBranchIdWidth = 4;
constexpr int kLineBranchNameWidth = 20;

QString workshopTooLongMessage() {
    return QStringLiteral("该车间的编号超过4位或名称超过20个字,不能用于工资单！");
}

// An employee goes into the lines whose `key` (a line's row key, or mainintno for all lines of a
// document) is `value`: number, name and fixed wage, and the price per shift where the kind takes
// it from the employee. A line is never found by its number: an older file may hold two lines
// under one.
void setLineEmployee(Database& db, const DocumentKind& kind, const QString& key, const QVariant& value,
                     const EmployeeInfo& e) {
    Params p{e.id, e.name, e.fixedWage, value};
    QString sets = QStringLiteral("gh = :p1, xm = :p2, basegz = :p3");
    if (kind.priceFromEmployee) {
        sets += QStringLiteral(", dj = :p5");
        p.push_back(e.shiftPrice);
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :p4").arg(kind.lineTable, sets, key), p);
}

// A processed item goes into the line of row key `line`: number, name, and the processing price
// where the kind takes it from the item.
void setLineProduct(Database& db, const DocumentKind& kind, qint64 line, const ProductInfo& item) {
    Params p{item.id, item.name, line};
    QString sets = QStringLiteral("id = :p1, prowork = :p2");
    if (kind.priceFromProduct) {
        sets += QStringLiteral(", dj = :p4");
        p.push_back(item.price);
    }
    db.exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :p3").arg(kind.lineTable, sets, db.dialect().rowKey()),
        p);
}

// What 转抄 takes into the new header: workshop, dedicated employee and (from the entry window)
// the remark.
struct CopiedHeader {
    QString branchId, branchName, employee, employeeName;
    QVariant remark;
};

// Copies the lines of one document into another.
void copyLines(Database& db, const DocumentKind& kind, const QString& from, const QString& to,
               const QDate& today) {
    QStringList cols{QStringLiteral("intno"), QStringLiteral("mainintno"), QStringLiteral("etdate")};
    QStringList selects;
    for (const QString& f : kind.copiedTexts) {
        cols << f;
        selects << f;
    }
    for (const QString& f : kind.copiedNumbers) {
        cols << f;
        selects << QStringLiteral("coalesce(%1, 0)").arg(f);
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i + 1);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(kind.lineTable, cols.join(u','), marks.join(u','));
    Query src(db,
              QStringLiteral("SELECT %1 FROM %2 WHERE mainintno = :p1 ORDER BY intno")
                  .arg(selects.join(u','), kind.lineTable),
              {from});
    std::vector<Params> rows;
    while (src.next()) {
        Params p;
        for (int c = 0; c < src.columnCount(); ++c)
            p.push_back(src.value(c));
        rows.push_back(std::move(p));
    }
    const QString workDate = lineWorkDate(today);
    const QStringList numbers = nextInternalNumbers(db, kind.lineTable, static_cast<int>(rows.size()));
    int i = 0;
    for (Params& p : rows) {
        Params all{numbers[i++], to, workDate};
        all.insert(all.end(), p.begin(), p.end());
        db.exec(insert, all);
    }
}

// 转抄 of both windows: a new unposted document dated today, under the next number, with the
// header's workshop and employee and copies of the lines. Returns its number.
QString copyDocument(Database& db, const DocumentKind& kind, const QString& from, const CopiedHeader& h,
                     const QDate& today) {
    const QString no = drawDocumentNumber(db, kind.counter);
    db.exec(QStringLiteral("INSERT INTO %1 (intno, pass, billdate, remark, branchid, branchname, gh, xm) "
                           "VALUES (:p1, 0, :p2, :p3, :p4, :p5, :p6, :p7)")
                .arg(kind.headerTable),
            {no, dateToStored(today), h.remark, h.branchId, h.branchName, h.employee, h.employeeName});
    copyLines(db, kind, from, no, today);
    return no;
}

} // namespace

QString DocumentSession::notFoundMessage() {
    return QStringLiteral("查无此单据！");
}
QString DocumentSession::postedMessage() {
    return QStringLiteral("该单据已过帐,不能再修改！");
}
QString DocumentSession::notPostedMessage() {
    return QStringLiteral("该单据未过帐,不能冲数！");
}

namespace {

std::optional<DocumentHeader> headerRead(Database& db, const DocumentKind& kind, const QString& docNo,
                                         const QString& lock) {
    Query q(db,
            QStringLiteral("SELECT intno, branchid, branchname, gh, xm, remark, billdate, etdate, "
                           "coalesce(hjsl, 0), coalesce(amount, 0), pass, cancel FROM %1 WHERE intno = :p1 "
                           "ORDER BY %2%3%4")
                .arg(kind.headerTable, db.dialect().entryOrder(), db.dialect().firstRows(1), lock),
            {docNo});
    if (!q.next()) return std::nullopt;
    DocumentHeader h;
    h.intno = q.text(0);
    h.branchId = q.text(1);
    h.branchName = q.text(2);
    h.employee = q.text(3);
    h.employeeName = q.text(4);
    h.remark = q.text(5);
    h.billDate = dateFromStored(q.text(6));
    h.workDate = dateFromStored(q.text(7));
    h.quantity = q.real(8);
    h.amount = q.real(9);
    h.pass = q.integer(10) != 0;
    h.cancel = q.integer(11) != 0;
    return h;
}

} // namespace

std::optional<DocumentHeader> readHeader(Database& db, const DocumentKind& kind, const QString& docNo) {
    return headerRead(db, kind, docNo, QString());
}

std::optional<DocumentHeader> lockHeader(Database& db, const DocumentKind& kind, const QString& docNo) {
    return headerRead(db, kind, docNo, db.dialect().lockRows());
}

DocumentSession::DocumentSession(Database& db, const DocumentKind& kind, const QDate& today)
    : db_(&db), kind_(&kind), today_(today) {}

DocumentSession DocumentSession::startNew(Database& db, const DocumentKind& kind, const QDate& today) {
    DocumentSession s(db, kind, today);
    s.boxes_.docNo = retryingTransaction(db, [&] {
        Transaction tx(db);
        const QString no = drawDocumentNumber(db, kind.counter);
        db.exec(QStringLiteral("INSERT INTO %1 (intno, pass, billdate, etdate) VALUES (:p1, 0, :p2, :p3)")
                    .arg(kind.headerTable),
                {no, dateToStored(today), lineWorkDate(today)});
        tx.commit();
        return no;
    });
    s.newInWindow_ = true;
    // The workshop of the kind's latest document that names one still there, else none: a fixed
    // "1" named no workshop.
    {
        Query q(db,
                QStringLiteral(
                    "SELECT branchid FROM %1 WHERE intno <> :p1 AND branchid <> '' ORDER BY intno DESC%2")
                    .arg(kind.headerTable, db.dialect().firstRows(1)),
                {s.boxes_.docNo});
        if (q.next())
            if (auto b = findBranch(db, q.text(0))) {
                s.boxes_.branchId = b->id;
                s.boxes_.branchName = b->name;
            }
    }
    s.boxes_.billDate = today;
    s.boxes_.workDate = today.addDays(-30);
    s.openLines();
    // Without a dedicated employee nothing can refuse the first line.
    static_cast<void>(s.addLine());
    return s;
}

DocumentSession DocumentSession::open(Database& db, const DocumentKind& kind, const QString& docNo,
                                      const QDate& today) {
    auto h = readHeader(db, kind, docNo);
    if (!h) throw databaseError(QStringLiteral("%1 中没有单号 %2").arg(kind.headerTable, docNo));
    DocumentSession s(db, kind, today);
    s.boxes_.docNo = h->intno;
    s.boxes_.branchId = h->branchId;
    s.boxes_.branchName = h->branchName;
    s.boxes_.employee = h->employee;
    s.boxes_.employeeName = h->employeeName;
    s.boxes_.billDate = h->billDate;
    s.boxes_.workDate = h->workDate.isValid() ? h->workDate : today;
    s.boxes_.remark = h->remark;
    s.openLines();
    return s;
}

DocumentHeader DocumentSession::header() const {
    auto h = readHeader(*db_, *kind_, boxes_.docNo);
    if (!h) throw databaseError(QStringLiteral("%1 中没有单号 %2").arg(kind_->headerTable, boxes_.docNo));
    return *h;
}

void DocumentSession::openLines() {
    lines_.openTable(*db_, kind_->lineTable, QStringLiteral("WHERE mainintno = :p1 ORDER BY intno"),
                     {boxes_.docNo});
}

void DocumentSession::refreshLines(int currentRow) {
    lines_.refresh();
    if (lines_.rowCount() > 0) lines_.setCurrent(qBound(0, currentRow, lines_.rowCount() - 1));
}

int DocumentSession::lineColumn(const QString& field) const {
    const int col = lines_.columnIndex(field);
    if (col < 0) throw databaseError(QStringLiteral("%1 没有字段 %2").arg(kind_->lineTable, field));
    return col;
}

Outcome<> DocumentSession::setLineText(int row, const QString& field, const QString& text) {
    const int col = lineColumn(field);
    QString value = text;
    if (zeroForEmpty(field) && text.trimmed().isEmpty()) value = QStringLiteral("0");
    const ColumnDef* def = findTable(kind_->lineTable)->column(field);
    const QString caption = columnCaption(kind_->lineTable, field);
    if (def && def->type == ColType::Double) {
        // A number beyond what the formats show would poison every sum it reaches.
        const Outcome<double> v = readNumberBox(value, lineFieldMagnitude(field), caption);
        if (!v) return v.refusal();
    } else if (Outcome<> fits = checkTextFits(kind_->lineTable, field, value, caption); !fits) {
        return fits;
    }
    lines_.setValue(row, col, value);
    lines_.post(row);
    return done();
}

Outcome<> DocumentSession::enterLineFigures(int row, const std::vector<std::pair<QString, double>>& figures) {
    auto given = [&figures](const char* field) {
        for (const auto& f : figures)
            if (f.first == QLatin1String(field)) return true;
        return false;
    };
    auto figure = [&](const char* field) { return lines_.real(row, lineColumn(QString::fromLatin1(field))); };
    for (const auto& [field, value] : figures)
        if (auto r = setLineText(row, field, QString::number(value, 'g', 17)); !r) return r;
    // Derived as the editor derives them on leaving 加班时间 and 迟到时间: to the cent, as its boxes
    // show them.
    if (kind_->timeBoxes && given("overtime") && !given("overje")) {
        const Outcome<double> pay =
            overtimePay(figure("dj"), figure("overtime"), overtimeMultiple(*db_), figure("spelltime"));
        if (!pay) return pay.refusal();
        if (auto r = setLineText(row, QStringLiteral("overje"), QString::number(pay.value(), 'f', 2)); !r)
            return r;
    }
    if (kind_->timeBoxes && given("latetime") && !given("lateje")) {
        const double deduction = latenessDeduction(kDefaultLateRate, figure("latetime"));
        if (auto r = setLineText(row, QStringLiteral("lateje"), QString::number(deduction, 'f', 2)); !r)
            return r;
    }
    const double amount = lineAmount(*kind_, {figure("dj"), figure("sl"), figure("proinf"), figure("qsinf"),
                                              figure("superscale"), figure("backtime")});
    return setLineText(row, QStringLiteral("jge"), QString::number(amount, 'g', 17));
}

DocumentSession::NewLine DocumentSession::insertLine(bool withDefaults, const EmployeeInfo* e) {
    NewLine line;
    line.intno = nextInternalNumber(*db_, kind_->lineTable);
    if (!withDefaults) {
        line.key = db_->insert(
            QStringLiteral("INSERT INTO %1 (intno, mainintno) VALUES (:p1, :p2)").arg(kind_->lineTable),
            {line.intno, boxes_.docNo});
        return line;
    }
    line.key = db_->insert(
        QStringLiteral("INSERT INTO %1 (intno, mainintno, etdate, spelltime) VALUES (:p1, :p2, :p3, :p4)")
            .arg(kind_->lineTable),
        {line.intno, boxes_.docNo, lineWorkDate(today_),
         kind_->newLineSpellTime > 0 ? QVariant(kind_->newLineSpellTime) : QVariant()});
    if (e) setLineEmployee(*db_, *kind_, db_->dialect().rowKey(), line.key, *e);
    return line;
}

Outcome<> DocumentSession::leaveWorkshopBox() {
    // A new document's box starts empty when no workshop was used yet; leaving it so passes
    // (posting asks for the workshop).
    if (boxes_.branchId.trimmed().isEmpty()) return done();
    auto b = findTypedBranch(*db_, boxes_.branchId);
    if (!b) return refuse(QStringLiteral("查无此车间号！"));
    if (b->id.size() > kLineBranchIdWidth || b->name.size() > kLineBranchNameWidth)
        return refuse(workshopTooLongMessage());
    db_->exec(QStringLiteral("UPDATE %1 SET branchid = :p1, branchname = :p2 WHERE intno = :p3")
                  .arg(kind_->headerTable),
              {b->id, b->name, boxes_.docNo});
    boxes_.branchId = b->id;
    boxes_.branchName = b->name;
    return done();
}

Outcome<> DocumentSession::leaveDedicatedEmployeeBox() {
    if (boxes_.employee.isEmpty()) return done();
    if (kind_->padsDedicatedEmployee) boxes_.employee = padEmployeeNumber(boxes_.employee);
    auto e = findEmployee(*db_, boxes_.employee);
    if (!e) return refuse(QStringLiteral("查无此员工号！"));
    boxes_.employee = e->id;
    boxes_.employeeName = e->name;
    {
        Query q(*db_,
                QStringLiteral("SELECT coalesce(gh, '') FROM %1 WHERE mainintno = :p1 ORDER BY intno")
                    .arg(kind_->lineTable),
                {boxes_.docNo});
        bool first = true;
        QString firstGh;
        bool mixed = false;
        while (q.next()) {
            if (first) {
                firstGh = q.text(0);
                first = false;
            } else if (q.text(0) != firstGh) {
                mixed = true;
                break;
            }
        }
        if (mixed) {
            boxes_.employee.clear();
            boxes_.employeeName.clear();
            db_->exec(
                QStringLiteral("UPDATE %1 SET gh = '', xm = '' WHERE intno = :p1").arg(kind_->headerTable),
                {boxes_.docNo});
            return refuse(QStringLiteral("明细表中存在不员工的数据,不能设为专用员工工资数据！"));
        }
    }
    retryingTransaction(*db_, [&] {
        Transaction tx(*db_);
        setLineEmployee(*db_, *kind_, QStringLiteral("mainintno"), boxes_.docNo, *e);
        db_->exec(
            QStringLiteral("UPDATE %1 SET gh = :p1, xm = :p2 WHERE intno = :p3").arg(kind_->headerTable),
            {e->id, e->name, boxes_.docNo});
        tx.commit();
    });
    refreshLines(lines_.current());
    return done();
}

Outcome<QString> DocumentSession::addLine() {
    std::optional<EmployeeInfo> e;
    if (!boxes_.employee.isEmpty()) {
        e = findEmployee(*db_, boxes_.employee);
        if (!e) {
            boxes_.employee.clear();
            return refuse(QStringLiteral("查无此工号！"));
        }
    }
    const QString no = retryingTransaction(*db_, [&] {
        Transaction tx(*db_);
        const QString n = insertLine(true, e ? &*e : nullptr).intno;
        tx.commit();
        return n;
    });
    lines_.refresh();
    const int row = lines_.locate(QStringLiteral("intno"), no);
    if (row >= 0) lines_.setCurrent(row);
    return no;
}

QString DocumentSession::addBlankLine() {
    const QString no = retryingTransaction(*db_, [&] {
        Transaction tx(*db_);
        const QString n = insertLine(true, nullptr).intno;
        tx.commit();
        return n;
    });
    lines_.refresh();
    const int row = lines_.locate(QStringLiteral("intno"), no);
    if (row >= 0) lines_.setCurrent(row);
    return no;
}

void DocumentSession::removeLine(int row) {
    if (row < 0 || row >= lines_.rowCount()) return;
    if (!kind_->scansCoupons) {
        lines_.remove(row);
        return;
    }
    // A coupon scanned into the line is free again once the line is gone.
    const QString no = lines_.text(row, lineColumn(QStringLiteral("intno")));
    retryingTransaction(*db_, [&] {
        Transaction tx(*db_);
        db_->exec(QStringLiteral("DELETE FROM couponscan WHERE mainintno = :p1 AND lineno = :p2"),
                  {boxes_.docNo, no});
        lines_.remove(row);
        tx.commit();
    });
}

Outcome<> DocumentSession::typeEmployeeIntoLine(int row, const QString& typed) {
    auto e = findTypedEmployee(*db_, typed);
    if (!e) return refuse(QStringLiteral("查无此工号！"));
    employeeIntoLine(row, *e);
    return done();
}

void DocumentSession::employeeIntoLine(int row, const EmployeeInfo& e) {
    if (row < 0 || row >= lines_.rowCount()) return;
    setLineEmployee(*db_, *kind_, db_->dialect().rowKey(), lines_.rowKey(row), e);
    refreshLines(row);
}

void DocumentSession::productIntoLine(int row, const ProductInfo& p) {
    if (row < 0 || row >= lines_.rowCount()) return;
    setLineProduct(*db_, *kind_, lines_.rowKey(row), p);
    refreshLines(row);
}

Outcome<> DocumentSession::quickEntry(const QString& text) {
    if (lines_.rowCount() == 0) return refuse(QStringLiteral("明细表为空,请先新增行！"));
    auto p = findProduct(*db_, text);
    if (!p) p = findProductByName(*db_, text);
    if (!p) return refuse(QStringLiteral("查无此货号或品名！"));
    // The item and the next line in one write: a run of codes is typed without a pause. The item
    // stays even when the new line is refused.
    const Outcome<QString> added = retryingTransaction(*db_, [&] {
        Transaction tx(*db_);
        productIntoLine(lines_.rowCount() - 1, *p);
        Outcome<QString> line = addLine();
        tx.commit();
        return line;
    });
    if (!added) return added.refusal();
    return done();
}

Outcome<QString> DocumentSession::addFilledLine(const FilledLine& f,
                                                const std::function<Outcome<>(const QString&)>& sameWrite) {
    const double amount = f.quantity * f.item.price;
    if (Outcome<> c =
            checkLimit(amount, Magnitude::Amount, columnCaption(kind_->lineTable, QStringLiteral("jge")));
        !c)
        return c.refusal();
    if (lines_.current() >= 0 && lines_.current() < lines_.rowCount()) lines_.post();
    // The blank line the window keeps ready at the end is filled rather than left behind.
    std::optional<NewLine> blank;
    if (const int last = lines_.rowCount() - 1; last >= 0)
        blank = NewLine{lines_.text(last, lineColumn(QStringLiteral("intno"))), lines_.rowKey(last)};
    const Dialect& d = db_->dialect();
    const Outcome<QString> added = retryingTransaction(*db_, [&]() -> Outcome<QString> {
        Transaction tx(*db_);
        if (auto c = stillEditable(); !c) return c.refusal();
        const bool stillBlank =
            blank &&
            db_->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :p1 AND mainintno = :p2 AND "
                                       "coalesce(gh, '') = '' AND coalesce(id, '') = '' AND "
                                       "coalesce(sl, 0) = 0")
                            .arg(kind_->lineTable, d.rowKey()),
                        {blank->key, boxes_.docNo})
                    .toLongLong() > 0;
        const NewLine line = stillBlank ? *blank : insertLine(true, nullptr);
        if (auto c = sameWrite(line.intno); !c) return c.refusal();
        setLineEmployee(*db_, *kind_, d.rowKey(), line.key, f.employee);
        setLineProduct(*db_, *kind_, line.key, f.item);
        db_->exec(QStringLiteral("UPDATE %1 SET sl = :p1, jge = :p2, remark = :p3 WHERE %2 = :p4")
                      .arg(kind_->lineTable, d.rowKey()),
                  {f.quantity, amount, f.remark, line.key});
        tx.commit();
        return line.intno;
    });
    if (!added) return added;
    lines_.refresh();
    const int row = lines_.locate(QStringLiteral("intno"), added.value());
    if (row >= 0) lines_.setCurrent(row);
    return added;
}

Outcome<> DocumentSession::importProducts(const std::vector<ProductInfo>& marked) {
    if (lines_.rowCount() == 0) return refuse(QStringLiteral("请先添加空行！"));
    if (marked.size() > 200) return refuse(QStringLiteral("选择导出记录太多,不能导出!"));
    int row = lines_.current();
    if (row < 0 || row >= lines_.rowCount()) row = lines_.rowCount() - 1;
    const qint64 first = lines_.rowKey(row);
    const QString last = retryingTransaction(*db_, [&] {
        Transaction tx(*db_);
        NewLine target{lines_.text(row, lines_.columnIndex(QStringLiteral("intno"))), first};
        for (const ProductInfo& p : marked) {
            setLineProduct(*db_, *kind_, target.key, p);
            target = insertLine(false, nullptr);
        }
        tx.commit();
        return target.intno;
    });
    lines_.refresh();
    const int lastRow = lines_.locate(QStringLiteral("intno"), last);
    if (lastRow >= 0) lines_.setCurrent(lastRow);
    return done();
}

Outcome<> DocumentSession::canEditLine() {
    if (lines_.rowCount() == 0) return stopSilently();
    if (!findBranch(*db_, boxes_.branchId))
        return refuse(QStringLiteral("查无此车间号,请先输入或选择车间号！"));
    return done();
}

Outcome<> DocumentSession::recalculate() {
    return recalculate(true, false);
}

Outcome<> DocumentSession::recalculate(bool reload, bool editableChecked) {
    if (lines_.rowCount() == 0) return stopSilently();
    if (Outcome<> fits = checkTextFits(kind_->headerTable, QStringLiteral("remark"), boxes_.remark,
                                       QStringLiteral("附加说明"));
        !fits)
        return refuse(fits.message());
    // Whether the document may still change is decided under the write lock: another program may
    // have posted or discarded it since this one opened it.
    Transaction tx(*db_);
    if (!editableChecked)
        if (auto c = stillEditable(); !c) return c;
    if (lines_.current() >= 0 && lines_.current() < lines_.rowCount()) lines_.post();
    if (auto c = leaveWorkshopBox(); !c) return c;
    const QString bill = storedDate(boxes_.billDate, QStringLiteral("日期"));
    const QString work = storedDate(boxes_.workDate, QStringLiteral("加工日期"));
    const int current = lines_.current();
    db_->exec(
        QStringLiteral("UPDATE %1 SET jge = coalesce(sl, 0) * coalesce(dj, 0), billdate = :p1, etdate = :p2, "
                       "nf = :p3, yf = :p4 WHERE mainintno = :p5")
            .arg(kind_->lineTable),
        {bill, work, QString::number(boxes_.workDate.year()), QString::number(boxes_.workDate.month()),
         boxes_.docNo});
    double qty = 0, amount = 0, largest = 0;
    {
        Query q(
            *db_,
            QStringLiteral("SELECT coalesce(sum(sl), 0), coalesce(sum(jge), 0), coalesce(max(abs(jge)), 0) "
                           "FROM %1 WHERE mainintno = :p1")
                .arg(kind_->lineTable),
            {boxes_.docNo});
        if (q.next()) {
            qty = q.real(0);
            amount = q.real(1);
            largest = q.real(2);
        }
    }
    // Amounts and totals beyond the formats are refused before anything of this recalculation
    // stays (the transaction rolls back).
    const QString amountCaption = columnCaption(kind_->lineTable, QStringLiteral("jge"));
    if (Outcome<> c = checkLimit(largest, Magnitude::Amount, amountCaption); !c) return refuse(c.message());
    if (Outcome<> c = checkLimit(amount, Magnitude::Amount, QStringLiteral("合计") + amountCaption); !c)
        return refuse(c.message());
    if (Outcome<> c = checkLimit(qty, Magnitude::Quantity, QStringLiteral("合计") + kind_->quantityLabel); !c)
        return refuse(c.message());
    // The work date is kept in the header too, so that reopening the document does not move its
    // lines back to the date it was created with.
    db_->exec(
        QStringLiteral("UPDATE %1 SET amount = :p1, branchid = :p2, branchname = :p3, billdate = :p4, "
                       "remark = :p5, etdate = :p6%2 WHERE intno = :p7")
            .arg(kind_->headerTable, kind_->keepsQuantityTotal ? QStringLiteral(", hjsl = :p8") : QString()),
        {amount, boxes_.branchId, boxes_.branchName, bill, boxes_.remark, work, boxes_.docNo, qty});
    tx.commit();
    if (reload) refreshLines(current);
    return done();
}

namespace {

struct PayrollStatements {
    QString select, selectAll, update, insert, lineSelect;
    std::vector<PayrollEffect> effects;
    std::vector<Magnitude> magnitudes; // of each effect's payroll field
};

// The statements that carry a document's lines into the payroll rows, built once per kind from
// its table of effects. A reversal touches the added fields only. A payroll row is the one of
// its employee number, year and month.
PayrollStatements payrollStatements(const Dialect& dialect, const DocumentKind& kind, bool reversal) {
    PayrollStatements s;
    s.effects = reversal ? kind.addedFields() : kind.payroll;
    QStringList lineCols{QStringLiteral("coalesce(gh, '')"), QStringLiteral("xm"), QStringLiteral("billdate"),
                         QStringLiteral("etdate"),           QStringLiteral("nf"), QStringLiteral("yf")};
    QStringList current;
    QStringList sets;
    QStringList insertCols{QStringLiteral("gh"),       QStringLiteral("xm"),     QStringLiteral("branchname"),
                           QStringLiteral("billdate"), QStringLiteral("etdate"), QStringLiteral("nf"),
                           QStringLiteral("yf")};
    int n = 0;
    for (const PayrollEffect& e : s.effects) {
        ++n;
        lineCols << QStringLiteral("coalesce(%1, 0)").arg(e.lineField);
        // An empty payroll field counts as 0, so it never swallows the line's figure.
        current << QStringLiteral("coalesce(%1, 0)").arg(e.payrollField);
        sets << QStringLiteral("%1 = :p%2").arg(e.payrollField).arg(n);
        insertCols << e.payrollField;
        s.magnitudes.push_back(payrollFieldMagnitude(e.payrollField));
    }
    // The row is locked until the posting commits, so that two programs posting for one employee
    // add to each other's figures instead of overwriting them.
    s.select = QStringLiteral("SELECT %1 FROM gzb WHERE gh = :p1 AND nf = :p2 AND yf = :p3%2")
                   .arg(current.join(u','), dialect.lockRows());
    // Every row the document may touch at once, locked in (employee, year, month) order: the rows
    // of its employees in its years and months (a few more than it needs when it spans months).
    s.selectAll =
        QStringLiteral("SELECT gh, nf, yf, %1 FROM gzb WHERE gh IN (SELECT gh FROM %2 WHERE mainintno = "
                       ":p1) AND nf IN (SELECT nf FROM %2 WHERE mainintno = :p1) AND yf IN (SELECT yf "
                       "FROM %2 WHERE mainintno = :p1) ORDER BY gh, nf, yf%3")
            .arg(current.join(u','), kind.lineTable, dialect.lockRows());
    s.update = QStringLiteral("UPDATE gzb SET %1 WHERE gh = :p%2 AND nf = :p%3 AND yf = :p%4")
                   .arg(sets.join(QStringLiteral(", ")))
                   .arg(n + 1)
                   .arg(n + 2)
                   .arg(n + 3);
    QStringList marks;
    for (int i = 0; i < insertCols.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i + 1);
    // A row another program created meanwhile is left alone (no row inserted), and updated instead.
    s.insert = QStringLiteral("INSERT INTO gzb (%1) VALUES (%2)%3")
                   .arg(insertCols.join(u','), marks.join(u','),
                        dialect.unlessPresent(QStringLiteral("gh, nf, yf")));
    s.lineSelect = QStringLiteral("SELECT %1 FROM %2 WHERE mainintno = :p1 ORDER BY intno")
                       .arg(lineCols.join(u','), kind.lineTable);
    return s;
}

const PayrollStatements& statementsFor(const Dialect& dialect, const DocumentKind& kind, bool reversal) {
    struct All {
        const Dialect* dialect;
        PayrollStatements s[3][2];
    };
    auto build = [](const Dialect& d) {
        All a{&d, {}};
        for (KindId k : {KindId::Piece, KindId::Points, KindId::Time})
            for (bool r : {false, true})
                a.s[static_cast<int>(k)][r ? 1 : 0] = payrollStatements(d, documentKind(k), r);
        return a;
    };
    static const All embedded = build(sqliteDialect());
    static const All server = build(postgresDialect());
    const All& all = &dialect == embedded.dialect ? embedded : server;
    return all.s[static_cast<int>(kind.id)][reversal ? 1 : 0];
}

// Carries every line of a document into the payroll rows (posting) or takes it back (reversal).
// Each line's figure is added as the line carries it (only binary noise beyond six decimals cut),
// and the sum is cut to six decimals again, so that posting and reversing a document leaves a row
// exactly as it was while the row gains what the document's total shows. A sum that
// would go beyond the formats refuses the whole command. Runs inside the caller's transaction,
// which holds the write lock, so the rows read here are the rows written.
Outcome<> applyToPayroll(Database& db, const DocumentKind& kind, const QString& docNo, bool reversal) {
    const PayrollStatements& s = statementsFor(db.dialect(), kind, reversal);
    const std::size_t count = s.effects.size();
    struct Line {
        QString gh, xm, billdate, etdate, nf, yf;
        std::vector<double> figures;
    };
    std::vector<Line> lines;
    {
        Query q(db, s.lineSelect, {docNo});
        while (q.next()) {
            Line l{q.text(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), {}};
            l.figures.reserve(count);
            for (std::size_t c = 0; c < count; ++c) {
                const double v = q.real(int(6 + c));
                l.figures.push_back(
                    s.effects[c].mode == PayrollEffect::Add ? roundDecimals(v, kPayrollDecimals) : v);
            }
            lines.push_back(std::move(l));
        }
    }
    auto beyond = [&](const Line& l, std::size_t c) {
        const QString label = columnCaption(QStringLiteral("gzb"), s.effects[c].payrollField);
        return refuse(beyondLimitMessage(
            QStringLiteral("工资表中%1 %2 %3年%4月的%5").arg(l.gh, l.xm, l.nf, l.yf, label),
            s.magnitudes[c]));
    };
    // Payroll rows are locked, and missing ones created, in one order (employee, year, month) where
    // the engine locks rows, so that two postings of the same employees never wait for each other
    // in a circle.
    if (!db.dialect().lockRows().isEmpty())
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            return std::tie(a.gh, a.nf, a.yf) < std::tie(b.gh, b.nf, b.yf);
        });
    // The payroll rows, read once and locked; each line is added to its row here, in the order
    // above, and every changed row written once at the end.
    struct Row {
        std::vector<double> values;
        bool changed = false;
    };
    using Key = std::tuple<QString, QString, QString>;
    std::map<Key, Row> rows;
    auto readRow = [&](Query& q, int first) {
        Row r;
        r.values.reserve(count);
        for (std::size_t c = 0; c < count; ++c)
            r.values.push_back(q.real(first + int(c)));
        return r;
    };
    {
        Query q(db, s.selectAll, {docNo});
        while (q.next())
            rows.emplace(Key{q.text(0), q.text(1), q.text(2)}, readRow(q, 3));
    }
    QHash<QString, QString> departments;
    Params p;
    p.reserve(count + 7);
    for (const Line& l : lines) {
        if (l.gh.trimmed().isEmpty()) continue;
        const Key key{l.gh, l.nf, l.yf};
        auto row = rows.find(key);
        while (row == rows.end()) {
            if (reversal) break; // a reversal never creates a payroll row
            auto dep = departments.find(l.gh);
            if (dep == departments.end()) {
                auto e = findEmployee(db, l.gh);
                dep = departments.insert(l.gh, e ? e->department : QString());
            }
            p = {l.gh,
                 l.xm,
                 *dep,
                 l.billdate.isEmpty() ? QVariant() : QVariant(l.billdate),
                 l.etdate.isEmpty() ? QVariant() : QVariant(l.etdate),
                 l.nf,
                 l.yf};
            for (std::size_t c = 0; c < count; ++c) {
                if (!withinLimit(l.figures[c], s.magnitudes[c])) return beyond(l, c);
                p.push_back(l.figures[c]);
            }
            if (db.exec(s.insert, p) > 0) {
                rows.emplace(key, Row{l.figures, false});
                break;
            }
            // Another program created the row after our look: add to that one instead.
            Query q(db, s.select, {l.gh, l.nf, l.yf});
            if (q.next()) row = rows.emplace(key, readRow(q, 0)).first;
        }
        if (row == rows.end()) continue; // created just now from this line, or nothing to take back
        std::vector<double>& now = row->second.values;
        for (std::size_t c = 0; c < count; ++c) {
            double v = l.figures[c];
            if (s.effects[c].mode == PayrollEffect::Add)
                v = roundDecimals(reversal ? now[c] - v : now[c] + v, kPayrollDecimals);
            if (!withinLimit(v, s.magnitudes[c])) return beyond(l, c);
            now[c] = v;
        }
        row->second.changed = true;
    }
    std::vector<Params> updates;
    for (const auto& [key, row] : rows) {
        if (!row.changed) continue;
        Params& u = updates.emplace_back(row.values.begin(), row.values.end());
        u.insert(u.end(), {std::get<0>(key), std::get<1>(key), std::get<2>(key)});
    }
    db.execEach(s.update, updates);
    return done();
}

} // namespace

Outcome<> DocumentSession::stillEditable() {
    const auto h = lockHeader(*db_, *kind_, boxes_.docNo);
    if (!h) return refuse(notFoundMessage());
    if (h->pass) return refuse(postedMessage());
    return done();
}

Outcome<> DocumentSession::post() {
    return retryingTransaction(*db_, [this] { return postOnce(); });
}

Outcome<> DocumentSession::postOnce() {
    // Every check that guards the posting is made under the write lock, inside the transaction
    // that posts: two programs posting one document at once must not both pass them.
    Transaction tx(*db_);
    const auto h = lockHeader(*db_, *kind_, boxes_.docNo);
    if (!h) return refuse(notFoundMessage());
    const QString postedAlready = QStringLiteral("该单据已过帐,不能再过帐！");
    if (h->pass) return refuse(postedAlready);
    if (boxes_.branchId.isEmpty()) return refuse(QStringLiteral("没有选取车间部门,不能过帐！"));
    // One transaction from the recalculation to the last payroll row. A refusal by the line checks
    // keeps the recalculation (as the window does); an error takes everything back.
    // The header was read just now, under this transaction.
    if (auto c = recalculate(false, true); !c) {
        tx.commit();
        return c;
    }
    Outcome<> lineCheck = done();
    {
        Query q(*db_,
                QStringLiteral(
                    "SELECT coalesce(l.gh, ''), coalesce(l.xm, ''), EXISTS (SELECT 1 FROM employee e WHERE "
                    "e.id = l.gh) FROM %1 l WHERE l.mainintno = :p1 ORDER BY l.intno")
                    .arg(kind_->lineTable),
                {boxes_.docNo});
        while (lineCheck && q.next()) {
            if (q.text(0).trimmed().isEmpty())
                lineCheck = refuse(QStringLiteral("存在员工号为空,不能过帐！"));
            else if (q.integer(2) == 0)
                lineCheck = refuse(q.text(1).trimmed() + QStringLiteral(",该员工不存在,请检查后再过帐！"));
        }
    }
    if (!lineCheck) {
        tx.commit();
        refreshLines(lines_.current());
        return lineCheck;
    }
    // The recalculation above has put every line into the month of the work date; a locked month
    // takes the whole posting back, the recalculation with it.
    payroll::waitForLocks(*db_);
    if (auto c = payroll::refuseLocked(*db_, {payroll::payMonthOf(boxes_.workDate)}); !c) return c;
    // Conditional, and its count checked: only an unposted document becomes posted.
    if (db_->exec(
            QStringLiteral("UPDATE %1 SET pass = 1 WHERE intno = :p1 AND pass = 0").arg(kind_->headerTable),
            {boxes_.docNo}) == 0)
        return refuse(postedAlready);
    // The recalculation has just stored the boxes into the header.
    db_->exec(QStringLiteral("UPDATE %1 SET branchid = :p1, branchname = :p2, billdate = :p3, pass = 1 "
                             "WHERE mainintno = :p4")
                  .arg(kind_->lineTable),
              {boxes_.branchId, boxes_.branchName, dateToStored(boxes_.billDate), boxes_.docNo});
    // A payroll sum beyond the formats takes the whole posting back.
    if (auto c = applyToPayroll(*db_, *kind_, boxes_.docNo, false); !c) return c;
    oplog::write(*db_, oplog::kind::posting(), loggedDocument(*db_, *kind_, boxes_.docNo),
                 QStringLiteral("未过帐"), QStringLiteral("已过帐"));
    tx.commit();
    refreshLines(lines_.current());
    return done();
}

Outcome<> DocumentSession::reverse(Database& db, const DocumentKind& kind, const QString& docNo) {
    return retryingTransaction(db, [&] { return reverseOnce(db, kind, docNo); });
}

Outcome<> DocumentSession::reverseOnce(Database& db, const DocumentKind& kind, const QString& docNo) {
    Transaction tx(db);
    auto h = lockHeader(db, kind, docNo);
    if (!h) return refuse(notFoundMessage());
    if (!h->pass) return refuse(notPostedMessage());
    const QString reversedAlready = QStringLiteral("该单据已冲数,不能再冲数！");
    if (h->cancel) return refuse(reversedAlready);
    if (!findBranch(db, h->branchId)) return refuse(QStringLiteral("查无此车间号,不能冲数！"));
    payroll::waitForLocks(db);
    if (auto c = payroll::refuseLockedLines(db, kind.lineTable, docNo); !c) return c;
    if (db.exec(QStringLiteral("UPDATE %1 SET cancel = 1 WHERE intno = :p1 AND pass = 1 AND cancel = 0")
                    .arg(kind.headerTable),
                {docNo}) == 0)
        return refuse(reversedAlready);
    db.exec(QStringLiteral("UPDATE %1 SET cancel = 1 WHERE mainintno = :p1").arg(kind.lineTable), {docNo});
    if (auto c = applyToPayroll(db, kind, docNo, true); !c) return c;
    oplog::write(db, oplog::kind::reversal(), loggedDocument(db, kind, docNo), QStringLiteral("已过帐"),
                 QStringLiteral("已冲数"));
    tx.commit();
    return done();
}

Outcome<QString> DocumentSession::copy() {
    const Outcome<QString> copied = retryingTransaction(*db_, [&]() -> Outcome<QString> {
        Transaction tx(*db_);
        // The source must still be there when the copy is made.
        if (!lockHeader(*db_, *kind_, boxes_.docNo)) return refuse(notFoundMessage());
        // The copy's lines start at the default work date and then take this document's.
        if (auto c = refuseLockedCopy(*db_, {dateFromStored(lineWorkDate(today_)), boxes_.workDate}); !c)
            return c.refusal();
        if (Outcome<> fits = checkTextFits(kind_->headerTable, QStringLiteral("remark"), boxes_.remark,
                                           QStringLiteral("附加说明"));
            !fits)
            return fits.refusal();
        const QString n = copyDocument(
            *db_, *kind_, boxes_.docNo,
            {boxes_.branchId, boxes_.branchName, boxes_.employee, boxes_.employeeName, boxes_.remark},
            today_);
        oplog::write(*db_, oplog::kind::copy(), loggedDocument(*db_, *kind_, boxes_.docNo), boxes_.docNo, n);
        tx.commit();
        return n;
    });
    if (!copied) return copied;
    const QString no = copied.value();
    boxes_.docNo = no;
    boxes_.billDate = today_;
    openLines();
    // A copy without lines stops the recalculation silently; that is no reason to refuse the copy.
    if (auto c = recalculate(); !c && !c.isSilent()) return c.refusal();
    return no;
}

Outcome<QString> DocumentSession::copyPosted(Database& db, const DocumentKind& kind, const QString& docNo,
                                             const QDate& today) {
    return retryingTransaction(db, [&]() -> Outcome<QString> {
        Transaction tx(db);
        auto h = lockHeader(db, kind, docNo);
        if (!h) return refuse(notFoundMessage());
        if (auto c = refuseLockedCopy(db, {dateFromStored(lineWorkDate(today))}); !c) return c.refusal();
        // The posted view's copy leaves the remark behind.
        const QString no = copyDocument(
            db, kind, docNo, {h->branchId, h->branchName, h->employee, h->employeeName, QVariant()}, today);
        oplog::write(db, oplog::kind::copy(), loggedDocument(db, kind, docNo), docNo, no);
        tx.commit();
        return no;
    });
}

Outcome<> DocumentSession::discard() {
    return retryingTransaction(*db_, [this] { return discardOnce(); });
}

Outcome<> DocumentSession::discardOnce() {
    Transaction tx(*db_);
    const auto h = lockHeader(*db_, *kind_, boxes_.docNo);
    if (!h) return refuse(notFoundMessage());
    const QString posted = QStringLiteral("该单据已过帐,不能作废！");
    if (h->pass) return refuse(posted);
    if (auto c = refuseLockedDocument(*db_, *kind_, boxes_.docNo); !c) return c;
    const QString logged = loggedDocument(*db_, *kind_, boxes_.docNo);
    if (db_->exec(QStringLiteral("DELETE FROM %1 WHERE intno = :p1 AND pass = 0").arg(kind_->headerTable),
                  {boxes_.docNo}) == 0)
        return refuse(posted);
    db_->exec(QStringLiteral("DELETE FROM %1 WHERE mainintno = :p1").arg(kind_->lineTable), {boxes_.docNo});
    if (kind_->scansCoupons)
        db_->exec(QStringLiteral("DELETE FROM couponscan WHERE mainintno = :p1"), {boxes_.docNo});
    if (newInWindow_) {
        // Only the last number drawn can go back: if another document took a number since, giving
        // ours back would hand that one out twice.
        const qint64 counter = readInteger(counterText(*db_, kind_->counter));
        if (counter == readInteger(boxes_.docNo) + 1) giveBackDocumentNumber(*db_, kind_->counter);
    }
    oplog::write(*db_, oplog::kind::discard(), logged, QStringLiteral("未过帐"), QStringLiteral("已作废"));
    tx.commit();
    lines_.close();
    return done();
}

Outcome<> DocumentSession::storeHeader() {
    if (Outcome<> fits = checkTextFits(kind_->headerTable, QStringLiteral("remark"), boxes_.remark,
                                       QStringLiteral("附加说明"));
        !fits)
        return refuse(fits.message());
    // A document posted meanwhile by another program keeps its header.
    db_->exec(QStringLiteral("UPDATE %1 SET branchid = :p1, branchname = :p2, billdate = :p3, remark = :p4, "
                             "etdate = :p5 WHERE intno = :p6 AND pass = 0")
                  .arg(kind_->headerTable),
              {boxes_.branchId, boxes_.branchName, storedDate(boxes_.billDate, QStringLiteral("日期")),
               boxes_.remark,
               boxes_.workDate.isValid() ? QVariant(dateToStored(boxes_.workDate)) : QVariant(),
               boxes_.docNo});
    return done();
}

Outcome<> DocumentSession::returnToList() {
    const Outcome<> stored = retryingTransaction(*db_, [&]() -> Outcome<> {
        Transaction tx(*db_);
        const qint64 count =
            db_->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE mainintno = :p1").arg(kind_->lineTable),
                        {boxes_.docNo})
                .toLongLong();
        if (count == 0) {
            // Counted and deleted under one lock; a posted document is never removed here.
            db_->exec(QStringLiteral("DELETE FROM %1 WHERE intno = :p1 AND pass = 0").arg(kind_->headerTable),
                      {boxes_.docNo});
        } else if (auto c = storeHeader(); !c) {
            return c;
        }
        db_->exec(QStringLiteral("DELETE FROM %1 WHERE intno = '' OR intno IS NULL").arg(kind_->lineTable));
        tx.commit();
        return done();
    });
    if (!stored) return stored;
    lines_.close();
    return done();
}

} // namespace gz
