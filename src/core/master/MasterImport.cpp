#include "core/master/MasterImport.h"

#include "core/audit/OperationLog.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Formats.h"
#include "core/data/NumberLimits.h"
#include "core/data/Numbering.h"
#include "core/data/Schema.h"
#include "core/master/Lookup.h"

#include <QHash>
#include <QRegularExpression>

namespace gz {

namespace {

using Row = QHash<QString, QString>;

QString cell(const Row& r, const char* name) {
    return r.value(QString::fromLatin1(name));
}

bool has(const Row& r, const char* name) {
    return r.contains(QString::fromLatin1(name));
}

// A number cell: empty counts 0, as in the editor; text that is not a number, or a number beyond
// what the column's format shows, refuses the row naming the column.
Outcome<double> numberCell(const QString& table, const Row& r, const char* name, Magnitude m) {
    const QString caption = columnCaption(table, QString::fromLatin1(name));
    const QString t = cell(r, name).trimmed();
    if (t.isEmpty()) return 0.0;
    const std::optional<double> v = readNumber(t);
    if (!v) return refuse(QStringLiteral("%1列的'%2'不是有效的数字！").arg(caption, cell(r, name)));
    if (Outcome<> c = checkLimit(*v, m, caption); !c) return c.refusal();
    return *v;
}

// Spreadsheets store a date cell as the count of days since 30 December 1899 (what a date cell
// of an XLSX file reads as); five digits at most, so that yyMMdd and yyyyMMdd stay dates.
std::optional<QDate> spreadsheetSerialDate(const QString& t) {
    static const QRegularExpression serial(QStringLiteral("^[0-9]{1,5}(\\.[0-9]+)?$"));
    if (!serial.match(t).hasMatch()) return std::nullopt;
    const qint64 days = static_cast<qint64>(t.toDouble());
    if (days < 1) return std::nullopt;
    // Serial 60 is the 29 February 1900 that never was; the days before it count from one day later.
    return QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
}

// A date box the file leaves empty keeps the editor's starting value (today). A date that cannot
// be stored (a five-digit year) refuses the row instead of being stored empty.
Outcome<QString> dateCell(const QString& table, const Row& r, const char* name, const QDate& fallback) {
    const QString t = cell(r, name).trimmed();
    if (t.isEmpty()) return dateToStored(fallback);
    std::optional<QDate> d = spreadsheetSerialDate(t);
    if (!d && t.size() != 5) d = appDateFormat().read(t);
    if (!d || !isStorableDate(*d))
        return refuse(QStringLiteral("%1列的'%2'不是有效日期！")
                          .arg(columnCaption(table, QString::fromLatin1(name)), t));
    return dateToStored(*d);
}

// Texts must fit their columns; the data file refuses longer ones.
Outcome<> checkWidths(const QString& table, const Row& r) {
    for (auto it = r.begin(); it != r.end(); ++it)
        if (Outcome<> fits = checkTextFits(table, it.key(), it.value()); !fits) return fits;
    return done();
}

void insertRow(Database& db, const QString& table, const QStringList& cols, const Params& values) {
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral(":p%1").arg(i + 1);
    // Column names come from the fixed lists of this file.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), marks.join(u',')),
            values);
}

Outcome<> importBranch(Database& db, const Row& r) {
    const QString id = cell(r, "id");
    if (id.isEmpty()) return refuse(QStringLiteral("编号不能为空!"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(id).hasMatch()) return refuse(QStringLiteral("编号只能是数字！"));
    if (auto fits = checkWidths(QStringLiteral("branch"), r); !fits) return fits;
    if (findBranch(db, id)) return refuse(QStringLiteral("该编号已存在,不能再录入！ "));
    QStringList cols{QStringLiteral("intno")};
    Params values{nextInternalNumber(db, QStringLiteral("branch"))};
    for (const QString& c : importableColumns(QStringLiteral("branch"))) {
        cols << c;
        values.push_back(r.value(c));
    }
    insertRow(db, QStringLiteral("branch"), cols, values);
    return done();
}

Outcome<> importEmployee(Database& db, Row r, const QDate& today) {
    const QString intno = nextInternalNumber(db, QStringLiteral("employee"));
    // An empty number takes the one the editor proposes; a typed one is right-aligned to four.
    QString id = cell(r, "id").trimmed();
    // The editor keeps only the last four characters of a longer number; from a file that would
    // quietly turn 12345 into 2345, so such a row is refused instead.
    if (id.size() > 4) return refuse(QStringLiteral("工号不能超过4位！"));
    id = id.isEmpty() ? intno.right(4) : padEmployeeNumber(id);
    r.insert(QStringLiteral("id"), id);
    if (cell(r, "name").isEmpty()) return refuse(QStringLiteral("请输入员工姓名！"));
    auto dep = findBranchByName(db, cell(r, "szbm"));
    if (!dep || dep->name != cell(r, "szbm")) return refuse(QStringLiteral("所在部门不存在！"));
    if (findEmployee(db, id)) return refuse(QStringLiteral("该工号已存在,不能保存该员工资料！"));
    auto textOr = [&](const char* name, const char* fallback) {
        return has(r, name) ? cell(r, name) : QString::fromUtf8(fallback);
    };
    r.insert(QStringLiteral("xb"), textOr("xb", "男"));
    r.insert(QStringLiteral("mz"), textOr("mz", "汉族"));
    r.insert(QStringLiteral("zkck"), textOr("zkck", "正常"));
    r.insert(QStringLiteral("hyzk"), textOr("hyzk", "未婚"));
    r.insert(QStringLiteral("whcd"), textOr("whcd", "初中"));
    if (auto fits = checkWidths(QStringLiteral("employee"), r); !fits) return fits;
    QStringList cols{QStringLiteral("intno"), QStringLiteral("lcbj"), QStringLiteral("szbj"),
                     QStringLiteral("ddrq")};
    Params values{intno, 0, 0, dateToStored(today)};
    for (const QString& c : importableColumns(QStringLiteral("employee"))) {
        cols << c;
        const QByteArray n = c.toLatin1();
        const QString employee = QStringLiteral("employee");
        const std::optional<Magnitude> m = c == QLatin1String("high")     ? std::optional(Magnitude::Quantity)
                                           : c == QLatin1String("dj")     ? std::optional(Magnitude::Price)
                                           : c == QLatin1String("basegz") ? std::optional(Magnitude::Amount)
                                                                          : std::nullopt;
        if (m) {
            const Outcome<double> v = numberCell(employee, r, n.constData(), *m);
            if (!v) return v.refusal();
            values.push_back(v.value());
        } else if (c == QLatin1String("csny") || c == QLatin1String("rcrq")) {
            const Outcome<QString> d = dateCell(employee, r, n.constData(), today);
            if (!d) return d.refusal();
            values.push_back(d.value());
        } else {
            values.push_back(r.value(c));
        }
    }
    insertRow(db, QStringLiteral("employee"), cols, values);
    return done();
}

Outcome<> importProduct(Database& db, const Row& r) {
    const QString id = cell(r, "id").trimmed();
    if (id.isEmpty()) return refuse(QStringLiteral("序号不能为空!"));
    if (auto fits = checkWidths(QStringLiteral("prowork"), r); !fits) return fits;
    auto same = findProduct(db, id);
    if (same && same->id == cell(r, "id")) return refuse(QStringLiteral("该货号已存在,不能再录入！ "));
    const QString prowork = QStringLiteral("prowork");
    const Outcome<double> jgj = numberCell(prowork, r, "jgj", Magnitude::Price);
    if (!jgj) return jgj.refusal();
    const Outcome<double> fdjgj = numberCell(prowork, r, "fdjgj", Magnitude::Price);
    if (!fdjgj) return fdjgj.refusal();
    if (jgj.value() < 0 || fdjgj.value() < 0) return refuse(QStringLiteral("加工价不能为负数！"));
    insertRow(db, QStringLiteral("prowork"),
              {QStringLiteral("intno"), QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("jgj"),
               QStringLiteral("fdjgj"), QStringLiteral("remark"), QStringLiteral("szbj")},
              {nextInternalNumber(db, QStringLiteral("prowork")), cell(r, "id"), cell(r, "name"), jgj.value(),
               fdjgj.value(), cell(r, "remark"), 0});
    return done();
}

Outcome<> importRow(Database& db, const QString& table, const Row& r, const QDate& today) {
    if (table == QLatin1String("branch")) return importBranch(db, r);
    if (table == QLatin1String("employee")) return importEmployee(db, r, today);
    return importProduct(db, r);
}

// The header names only columns the table's editor lets the user type, each once.
Outcome<> checkHeader(const QStringList& header, const QStringList& allowed) {
    if (header.isEmpty()) return refuse(QStringLiteral("文件中没有列名"));
    for (int i = 0; i < header.size(); ++i) {
        const QString& h = header[i];
        if (!allowed.contains(h))
            return refuse(QStringLiteral("列 %1 不能导入(可导入的列: %2)").arg(h, allowed.join(u' ')));
        if (header.indexOf(h) != i) return refuse(QStringLiteral("列 %1 重复").arg(h));
    }
    return done();
}

Refusal onLine(int line, const Refusal& r) {
    return refuse(QStringLiteral("第%1行: %2").arg(line).arg(r.message()));
}

} // namespace

QStringList importableTables() {
    return {QStringLiteral("branch"), QStringLiteral("employee"), QStringLiteral("prowork")};
}

QStringList importableColumns(const QString& table) {
    if (table == QLatin1String("branch"))
        return QStringLiteral("id name tel fax movetel email addr persondeal").split(u' ');
    if (table == QLatin1String("employee"))
        return QStringLiteral(
                   "id name xb mz csny zkck high zg hyzk whcd school tczy addr scode addrf tel email "
                   "movetel dj basegz szbm zw rcrq remark ygdd")
            .split(u' ');
    if (table == QLatin1String("prowork")) return QStringLiteral("id name jgj fdjgj remark").split(u' ');
    return {};
}

Outcome<int> importTable(Database& db, const QString& table, const TableFile& file, const QDate& today) {
    const QStringList allowed = importableColumns(table);
    if (allowed.isEmpty()) return refuse(QStringLiteral("不能导入表 %1").arg(table));
    if (auto header = checkHeader(file.header, allowed); !header) return onLine(1, header.refusal());
    return retryingTransaction(db, [&]() -> Outcome<int> {
        Transaction tx(db);
        // Every row's checks see the table as no other program changes it until the import ends.
        lockNumbering(db, table);
        for (std::size_t i = 0; i < file.rows.size(); ++i) {
            const QStringList& rec = file.rows[i];
            // A refusal returns before the commit: the transaction takes back the rows stored so far.
            if (rec.size() > file.header.size())
                return onLine(file.lines[i], refuse(QStringLiteral("这一行的字段比列名多")));
            Row r;
            for (int c = 0; c < file.header.size(); ++c)
                r.insert(file.header[c], rec.value(c));
            // Numbers are trimmed as the editors trim them: "G1 " would otherwise be stored as an item
            // that no look-up ever finds.
            if (r.contains(QStringLiteral("id")))
                r.insert(QStringLiteral("id"), r.value(QStringLiteral("id")).trimmed());
            if (auto row = importRow(db, table, r, today); !row) return onLine(file.lines[i], row.refusal());
            if (table == QLatin1String("employee"))
                oplog::write(
                    db, oplog::kind::employeeNew(),
                    QStringLiteral("员工 %1 %2")
                        .arg(r.value(QStringLiteral("id")), r.value(QStringLiteral("name")).trimmed()),
                    QString(),
                    QStringLiteral("固定工资 %1 (导入)")
                        .arg(r.value(QStringLiteral("basegz")).trimmed().isEmpty()
                                 ? QStringLiteral("0")
                                 : r.value(QStringLiteral("basegz")).trimmed()));
        }
        tx.commit();
        return static_cast<int>(file.rows.size());
    });
}

} // namespace gz
