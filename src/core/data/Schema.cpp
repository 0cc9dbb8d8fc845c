#include "core/data/Schema.h"

#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/data/Password.h"

#include <QHash>
#include <algorithm>

namespace gz {

namespace {

// One line per column: "name type [label]". Types: tN text(N), f double, b yes/no, d date/time,
// m memo, x binary, a auto-number, i integer. A "+" after the type marks a column that the
// start-up upgrade adds to older files.
const char* const kHeaderCols = "intno t10 单号;billdate d 日期;branchid t6 车间号;branchname t40 车间名称;"
                                "hjss f;hjsl f;amount f 加工额;remark t100 备注;cancel b;pass b;gh t6;xm t12;"
                                "etdate d";

const char* const kLineCols =
    "nf t8 年度;yf t4 月份;gh t6 工号;xm t12 姓名;billdate d;etdate d 日期;basegz f 固定工资;"
    "prowork t20 加工品名;product t40 工种;dj f 加工价;sl f 加工量;proinf f 生产次品率;qsinf f 质量次品率;"
    "superscale f 耗材超标率;backtime f 返工次数;jge f 加工额;overtime f 加班时间;overdj f 加班价;"
    "overje f 加班工资;deduce f 扣除;je f 金额;branchid t4 车间编号;branchname t20 车间名称;intno t10;"
    "mainintno t10;pass b;cancel b;remark t20 备注;id t10 工序号;sphh t15 工种号;spelltime f 每班时间;"
    "latetime f;lateje f";

struct RawTable {
    const char* name;
    const char* columns;
};

const RawTable kTables[] = {
    {"jjgzlist", kHeaderCols},
    {"jfgzlist", kHeaderCols},
    {"jsgzlist", kHeaderCols},
    {"jjgzdetail", kLineCols},
    {"jfgzdetail", kLineCols},
    {"jsgzdetail", kLineCols},
    {"jfjgelist", kHeaderCols},
    {"jfjgedetail",
     "nf t8;yf t4;branchid t4 车间编号;branchname t20 车间名称;billdate d;etdate d 日期;basegz f 基本工资;"
     "prowork t20 工序;product t40 工种;dj f 加工价;sl f 数量;proinf f 生产次品率;qsinf f 质量次品率;"
     "superscale f 耗材超标率;backtime f 返工次数;jge f 加工额;je f 金额;intno t10;mainintno t10;pass b;"
     "cancel b;remark t20;overje f;latetime f;lateje f"},
    {"gzb",
     "nf t8 年;yf t4 月;branchid t4;branchname t20 车间部门;gh t6 工号;xm t12 姓名;billdate d 日期;etdate d;"
     "basegz f 固定工资;jge f 计件工资;allbonus f 全勤奖;allowance f 津贴;yfgz f 应发工资;boardwages f 伙食;"
     "bedding f 被褥;sanitation f 卫生;loan f 借款;amerce f 罚款;water f 水费;electric f 电费;appje f 其它;"
     "sfgz f 实发工资;remark t20 备注;spellqty f 班数;spelldj f 元/班;spellje f 班工资;pointqty f 月分数;"
     "pointdj f 元/分;pointje f 计分工资;overtime f 加班时间;overje f 加班工资;overdj f 加班价;"
     "deposit f 押金;deduce f 扣款;latetime f 迟到时间;lateje f 迟到扣款;lcbj b;payoff b+ 发"},
    {"gzbtotal",
     "nf t8;yf t4;branchid t4;branchname t20;gh t6;xm t12;billdate d;etdate d;basegz f;jge f;appje f;"
     "spellqty f;spelldj f;spellje f;pointqty f;pointdj f;pointje f;overtime f;overdj f;overje f;allbonus f;"
     "allowance f;yfgz f;boardwages f;bedding f;sanitation f;loan f;amerce f;water f;electric f;sfgz f;"
     "remark t20;deposit f;deduce f;totalqty f"},
    {"totallist",
     "intno t10;billdate d;branchid t6;branchname t40;hjss f;hjsl f;amount f;remark t100;cancel b;pass b;"
     "gh t6;xm t12;etdate d;hjovertime f;hjoverje f"},
    {"branch",
     "intno t10;id t10 编号;name t40 供应商名;tel t12 电话;fax t12 传真;movetel t40 手机;persondeal t12 "
     "联系人;"
     "addr t50 地址;email t40;rest f 期初金额;amount f 本月货款;pay f 本月付款;deduck f 本月扣除;"
     "balance f 余额;remark m 备注;amount_y f 本年货款;pay_y f 本年付款;deduck_y f 本年扣除;rest0 f"},
    {"employee",
     "intno t6;id t6 编号;name t12 姓名;tel t12 电话;fax t12 传真;movetel t40 手机;persondeal t12 联系人;"
     "addr t50 地址;email t40;remark m;xb t2 性别;mz t6 民族;csny d 出生年月;zkck t8 健康状况;high f 身高;"
     "zg t8 籍贯;hyzk t4 婚姻状况;whcd t10 文化程度;school t50 毕业院校;tczy t20 特长及专业;addrf t50 "
     "家庭住址;"
     "scode t50 身份证号码;szbm t12 所在部门;zw t8 职务;rcrq d 进厂日期;lcrq d 离厂日期;ygdd m 调动记录;"
     "csbz b;ddrq d 调动日期;basegz f 固定工资;lcbj b 离厂;dj f+ 每班单价;szbj b+ 选"},
    {"prowork",
     "intno t10;szbj b 选;id t10 编号;name t20 品名;spintno t10;sphh t15 工种号;spmc t40 工种;jgj f 加工价;"
     "fdjgj f 浮动加工价;dj f;remark t50 备注"},
    {"units", "intid a;intno t10 编号;id t10;name t20 名称"},
    {"product", "intno t10;szbj b;sphh t15 工种号;spmc t40 工种名;dj f;spdate d;sptime d;xgdate d;opname t8"},
    {"cproduct", "intno t10;name t40"},
    {"provider", "intno t10;name t40"},
    {"package", "intno t10;name t40"},
    {"config",
     "ID a;priceformat t16 单价格式;qtyformat t16 数量格式;amountformat t16 金额格式;weightformat t16 "
     "重量格式;"
     "qtypformat t16 体积格式;dateformat t20 日期格式;dateeditmask t16;dateseparator t1;prechar t5;djbl f "
     "加班班价倍数;"
     "bcszbj t1;autobj b;remark m 备注;imename t26;picpath t50;picfilename t150;toppath t100;remark1 m 备注1;"
     "remark2 m 备注2;laterate f;startbj b;flashbj b+"},
    {"company",
     "doc m;name t100 公司中文名称;addr t100 公司中文地址;je1 f;je2 f;name1 t100 公司英文名称;addr1 t100 "
     "公司英文地址;"
     "tel1 t16 电话1;tel2 t16 电话2;tel3 t16 电话3;fax t16 传真;postcode t6 邮政编码;email t50 电子邮箱;"
     "url t50 公司网址;pic x 公司标志"},
    {"dateconfig", "id a;ksdate d 日期从;jsdate d 日期到;bz b"},
    {"nextno", "tablename t12;intno t12;fieldx1 t10;fieldx2 t10;fieldx3 t10;fieldx4 t10;fieldx5 t10"},
    {"opcrl", "bh t3 编号;xm t10 用户名;pw t12 密码;rh t12 权限;permit4 b;permit5 b;permit6 b"},
    {"oprhto", "opno t10;tablename t20;r i;z i;w i"},
    {"configo", "bh t3"},
    {"apperror", "Kind t50;Titl t255;Name t100;Rq d;Mess m"},
    // Bundles (扎) and their coupons, one per process at the price of the day of issue; a "+"
    // after a table's name marks a table that the start-up adds to files of older versions.
    {"bundle+", "intno t10 扎号;style t30 货号;colour t20 颜色尺码;qty f 数量;billdate d 日期;cancel b 作废;"
                "remark t50 备注"},
    {"bundleitem+", "bundleno t10 扎号;seq i 序号;code t16 条码;id t10 工序号;name t20 工序名称;dj f 加工价"},
    // Every coupon scanned into a document, kept for the life of the data file (the year-end leaves
    // it), so that a coupon is paid once.
    {"couponscan+", "bundleno t10 扎号;seq i 序号;mainintno t10 单号;lineno t10 行号;gh t6 工号;xm t12 姓名;"
                    "scandate d 日期"},
    // The operation log: who changed what, from what to what, on which machine. Appended to in the
    // transaction of each change; kept by the year-end.
    {"oplog+", "id a 序号;optime d 时间;opno t3 操作员;opname t10 姓名;machine t64 机器;kind t20 类别;"
               "what m 内容;oldvalue m 原值;newvalue m 新值"},
    // Employees' bank accounts for the bank's payroll file, one per employee (by internal number),
    // kept beside the employee table so that table stays as the files of every version have it.
    {"bankacct+", "empintno t10 员工内码;bank t40 开户银行;account t32 银行账号;holder t20 户名"},
    // Locked payroll months (one row each, who locked it and when) and the payroll's own settings
    // by name (the legal monthly floor), so that the stored config table stays as it was.
    {"paylock+", "nf t8 年;yf t4 月;opno t3 操作员;locktime d 锁定时间"},
    {"payoption+", "name t30 名称;value t50 值"},
};

std::vector<TableDef> buildTables() {
    std::vector<TableDef> out;
    for (const RawTable& raw : kTables) {
        TableDef t;
        t.name = QString::fromLatin1(raw.name);
        if (t.name.endsWith(u'+')) {
            t.upgrade = true;
            t.name.chop(1);
        }
        const QStringList cols = QString::fromUtf8(raw.columns).split(u';', Qt::SkipEmptyParts);
        for (const QString& c : cols) {
            QStringList parts = c.trimmed().split(u' ', Qt::SkipEmptyParts);
            ColumnDef col;
            col.name = parts.value(0);
            QString type = parts.value(1);
            if (type.endsWith(u'+')) {
                col.upgrade = true;
                type.chop(1);
            }
            switch (type.at(0).unicode()) {
            case 't':
                col.type = ColType::Text;
                col.width = type.mid(1).toInt();
                break;
            case 'f':
                col.type = ColType::Double;
                break;
            case 'b':
                col.type = ColType::Bool;
                break;
            case 'd':
                col.type = ColType::DateTime;
                break;
            case 'm':
                col.type = ColType::Memo;
                break;
            case 'x':
                col.type = ColType::Binary;
                break;
            case 'a':
                col.type = ColType::AutoNumber;
                break;
            default:
                col.type = ColType::Integer;
                break;
            }
            col.label = parts.value(2);
            t.columns.push_back(col);
        }
        out.push_back(std::move(t));
    }
    return out;
}

QString columnSql(const TableDef& t, const ColumnDef& c, bool server) {
    // Numbers of the payroll table start at 0 (postings add to them directly); yes/no columns are
    // never empty, as in the file format the program grew up with.
    const bool zeroDefault = t.name == QLatin1String("gzb");
    if (server) {
        // The same columns on the server: widths in characters, yes/no as 0/1 (so that "= 1"
        // reads the same on both engines), dates as ISO text.
        switch (c.type) {
        case ColType::Text:
            return QStringLiteral("%1 varchar(%2)").arg(c.name).arg(c.width);
        case ColType::Double:
            return c.name + (zeroDefault ? QStringLiteral(" double precision DEFAULT 0")
                                         : QStringLiteral(" double precision"));
        case ColType::Bool:
            return QStringLiteral("%1 smallint NOT NULL DEFAULT %2 CHECK (%1 IN (0, 1))")
                .arg(c.name, c.name == QLatin1String("flashbj") ? QStringLiteral("1") : QStringLiteral("0"));
        case ColType::DateTime:
        case ColType::Memo:
            return c.name + QStringLiteral(" text");
        case ColType::Binary:
            return c.name + QStringLiteral(" bytea");
        case ColType::AutoNumber:
            return c.name + QStringLiteral(" bigint GENERATED BY DEFAULT AS IDENTITY UNIQUE");
        case ColType::Integer:
            return c.name + QStringLiteral(" bigint");
        }
        return c.name;
    }
    switch (c.type) {
    case ColType::Text:
        return QStringLiteral("%1 varchar(%2) CHECK (length(%1) <= %2)").arg(c.name).arg(c.width);
    case ColType::Double:
        return c.name + (zeroDefault ? QStringLiteral(" double DEFAULT 0") : QStringLiteral(" double"));
    case ColType::Bool:
        // The splash shows until the user says otherwise.
        return c.name + (c.name == QLatin1String("flashbj") ? QStringLiteral(" boolean NOT NULL DEFAULT 1")
                                                            : QStringLiteral(" boolean NOT NULL DEFAULT 0"));
    case ColType::DateTime:
        return c.name + QStringLiteral(" datetime");
    case ColType::Memo:
        return c.name + QStringLiteral(" text");
    case ColType::Binary:
        return c.name + QStringLiteral(" blob");
    case ColType::AutoNumber:
        return c.name + QStringLiteral(" integer PRIMARY KEY AUTOINCREMENT");
    case ColType::Integer:
        return c.name + QStringLiteral(" integer");
    }
    return c.name;
}

// Indexes for the searches the windows run. A "!" makes the index unique: no two rows of a table
// may share an internal number (nor two operators a number), whatever path writes them.
const char* const kIndexes[] = {
    "!jjgzlist(intno)",
    "jjgzlist(billdate)",
    "!jfgzlist(intno)",
    "jfgzlist(billdate)",
    "!jsgzlist(intno)",
    "jsgzlist(billdate)",
    "jjgzdetail(mainintno)",
    "!jjgzdetail(intno)",
    "jfgzdetail(mainintno)",
    "!jfgzdetail(intno)",
    "jsgzdetail(mainintno)",
    "!jsgzdetail(intno)",
    // By work date in the summaries' list order, carrying what the summary totals read, so that a
    // period's totals come from the index alone and a page of its list is found without sorting.
    "jjgzdetail(etdate, mainintno, intno, pass, cancel, sl, jge, overtime, overje)",
    "jfgzdetail(etdate, mainintno, intno, pass, cancel, sl, jge, overtime, overje)",
    "jsgzdetail(etdate, mainintno, intno, pass, cancel, sl, jge, overtime, overje)",
    // The summaries narrowed to one employee, workshop or product: that one's lines of the period,
    // in list order.
    "jjgzdetail(gh, etdate, mainintno, intno)",
    "jjgzdetail(branchid, etdate, mainintno, intno)",
    "jjgzdetail(prowork, etdate, mainintno, intno)",
    "jfgzdetail(gh, etdate, mainintno, intno)",
    "jfgzdetail(branchid, etdate, mainintno, intno)",
    "jfgzdetail(prowork, etdate, mainintno, intno)",
    "jsgzdetail(gh, etdate, mainintno, intno)",
    "jsgzdetail(branchid, etdate, mainintno, intno)",
    "jsgzdetail(prowork, etdate, mainintno, intno)",
    // One payroll row per employee and month, whichever program posts first.
    "!gzb(gh,nf,yf)",
    "gzb(etdate)",
    "employee(id)",
    "employee(name)",
    "!employee(intno)",
    "branch(id)",
    "branch(name)",
    "!branch(intno)",
    "prowork(id)",
    "prowork(name)",
    "!prowork(intno)",
    "!units(intno)",
    "!opcrl(bh)",
    "!product(intno)",
    "!cproduct(intno)",
    "!provider(intno)",
    "!package(intno)",
    "!totallist(intno)",
    "nextno(tablename)",
    "oprhto(opno)",
    "oplog(optime)",
    "oplog(opno)",
    "oplog(kind)",
    "!bundle(intno)",
    "bundle(billdate)",
    "!bundleitem(bundleno,seq)",
    "!bundleitem(code)",
    // A coupon goes into one document line in the life of the data file.
    "!couponscan(bundleno,seq)",
    "couponscan(mainintno)",
    // One bank account per employee.
    "!bankacct(empintno)",
    "!paylock(nf,yf)",
    "!payoption(name)",
};

} // namespace

const ColumnDef* TableDef::column(const QString& n) const {
    for (const ColumnDef& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QStringList TableDef::columnNames(bool withUpgradeColumns) const {
    QStringList out;
    for (const ColumnDef& c : columns)
        if (withUpgradeColumns || !c.upgrade) out << c.name;
    return out;
}

const std::vector<TableDef>& schemaTables() {
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

const TableDef* findTable(const QString& name) {
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        for (const TableDef& t : schemaTables())
            h.insert(t.name.toLower(), &t);
        return h;
    }();
    return byName.value(name.trimmed().toLower(), nullptr);
}

QString columnCaption(const QString& table, const QString& column) {
    const TableDef* t = findTable(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c) return column;
    return c->label.isEmpty() ? c->name : c->label;
}

Outcome<> checkTextFits(const QString& table, const QString& column, const QString& text,
                        const QString& caption) {
    const TableDef* t = findTable(table);
    const ColumnDef* c = t ? t->column(column) : nullptr;
    if (!c || c->type != ColType::Text || text.size() <= c->width) return done();
    const QString name = caption.isEmpty() ? columnCaption(table, column) : caption;
    return refuse(QStringLiteral("%1超过%2个字符！").arg(name).arg(c->width));
}

bool isHeaderTable(const QString& n) {
    return n == QLatin1String("jjgzlist") || n == QLatin1String("jfgzlist") || n == QLatin1String("jsgzlist");
}

bool isLineTable(const QString& n) {
    return n == QLatin1String("jjgzdetail") || n == QLatin1String("jfgzdetail") ||
           n == QLatin1String("jsgzdetail");
}

int internalNumberWidth(const QString& table) {
    if (isLineTable(table) || table == QLatin1String("branch") || table == QLatin1String("prowork") ||
        table == QLatin1String("units") || table == QLatin1String("bundle"))
        return 10;
    if (table == QLatin1String("employee")) return 6;
    return 0;
}

namespace {

// The functions str() and val() on the server, as the embedded engine registers them: val() reads
// the number at the start of a text (blanks skipped, "d" as exponent), 0 when there is none;
// str() writes a number with the leading blank of positive numbers.
const char* const kServerFunctions = R"(
CREATE OR REPLACE FUNCTION val(t text) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT coalesce((SELECT translate(m[1], 'dD', 'ee')::numeric
                   FROM regexp_match(regexp_replace(t, '\s', '', 'g'),
                                     '^([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][+-]?[0-9]+)?)') AS m), 0)
$$;
CREATE OR REPLACE FUNCTION val(x numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT x $$;
CREATE OR REPLACE FUNCTION str(x numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE WHEN x < 0 THEN '' ELSE ' ' END ||
         CASE WHEN x = trunc(x) AND abs(x) < 1e15 THEN trunc(x)::bigint::text ELSE upper(x::float8::text) END
$$;
)";

} // namespace

void createServerFunctions(Database& db) {
    if (db.isServer()) db.execScript(QString::fromLatin1(kServerFunctions));
}

namespace {

QString createTableSql(const TableDef& t, bool withUpgradeColumns, bool server) {
    QStringList cols;
    for (const ColumnDef& c : t.columns)
        if (withUpgradeColumns || !c.upgrade) cols << columnSql(t, c, server);
    // On the server every table carries its entry-order key (the embedded engine's rowid).
    if (server) cols << QStringLiteral("rowid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n);\n").arg(t.name, cols.join(QStringLiteral(",\n  ")));
}

} // namespace

void createTables(Database& db, bool withUpgradeColumns) {
    QString script;
    for (const TableDef& t : schemaTables())
        script += createTableSql(t, withUpgradeColumns, db.isServer());
    Transaction tx(db);
    db.execScript(script);
    createServerFunctions(db);
    tx.commit();
}

int addMissingTables(Database& db, const QStringList& only) {
    QStringList present;
    for (const QString& name : db.tableNames())
        present << name.toLower();
    QString script;
    int added = 0;
    for (const TableDef& t : schemaTables())
        if (t.upgrade && !present.contains(t.name.toLower()) && (only.isEmpty() || only.contains(t.name))) {
            script += createTableSql(t, true, db.isServer());
            ++added;
        }
    if (added > 0) {
        Transaction tx(db);
        db.execScript(script);
        tx.commit();
    }
    return added;
}

void createSchema(Database& db, bool withUpgradeColumns) {
    Transaction tx(db);
    createTables(db, withUpgradeColumns);
    ensureIndexes(db);
    tx.commit();
}

namespace {

// Our indexes are named after what they cover: "ix_" (or "ux_" when unique), the table and the
// columns, "employee(id)" giving ix_employee_id.
QString indexName(bool unique, const QString& spec) {
    QString name = (unique ? QStringLiteral("ux_") : QStringLiteral("ix_")) + spec;
    name.remove(u' ');
    name.replace(u'(', u'_').replace(u',', u'_').remove(u')');
    // The server keeps the first 63 characters of a name; both engines get that name, so the
    // upkeep finds a long index again on either.
    return name.left(63);
}

QString indexStatement(bool unique, const QString& spec) {
    return QStringLiteral("CREATE %1INDEX %2 ON %3")
        .arg(unique ? QStringLiteral("UNIQUE ") : QString(), indexName(unique, spec), spec);
}

} // namespace

QString indexStatement(const QString& table, const QStringList& columns, bool unique) {
    return indexStatement(unique, table + u'(' + columns.join(u',') + u')');
}

int ensureIndexes(Database& db) {
    // Our indexes are named after what they cover, so a changed definition is a new name: the
    // missing ones are built and our own that are no longer wanted are dropped. Nothing else is
    // touched, and a file that is up to date costs one query.
    struct Wanted {
        QString spec; // "table(columns)"
        bool unique = false;
    };
    QHash<QString, Wanted> wanted; // name -> definition
    auto nameOf = [](const QString& prefix, const QString& spec) {
        return indexName(prefix == QLatin1String("ux_"), spec);
    };
    for (const char* idx : kIndexes) {
        QString spec = QString::fromLatin1(idx);
        const bool unique = spec.startsWith(u'!');
        if (unique) spec.remove(0, 1);
        wanted.insert(nameOf(unique ? QStringLiteral("ux_") : QStringLiteral("ix_"), spec), {spec, unique});
    }
    QStringList present;
    for (const QString& name : db.indexNames())
        if (name.startsWith(QLatin1String("ix")) || name.startsWith(QLatin1String("ux"))) present << name;
    // A file written before numbers were unique may already hold two documents under one number;
    // it keeps a plain index then (the number draw still skips used numbers), rather than failing
    // to open.
    for (auto it = wanted.begin(); it != wanted.end();) {
        if (!it->unique || present.contains(it.key())) {
            ++it;
            continue;
        }
        const QString table = it->spec.left(it->spec.indexOf(u'('));
        const QString column = it->spec.mid(table.size() + 1).chopped(1);
        const bool duplicates =
            db.scalar(QStringLiteral(
                          "SELECT count(*) FROM (SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1) AS d")
                          .arg(column, table))
                .toLongLong() > 0;
        if (!duplicates) {
            ++it;
            continue;
        }
        const Wanted plain{it->spec, false};
        it = wanted.erase(it);
        wanted.insert(nameOf(QStringLiteral("ix_"), plain.spec), plain);
        it = wanted.begin(); // the insertion may have moved the entries; start over
    }
    int changes = 0;
    QString script;
    for (const QString& name : present)
        if (!wanted.contains(name)) {
            script += QStringLiteral("DROP INDEX %1;\n").arg(name);
            ++changes;
        }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (!present.contains(it.key())) {
            script += indexStatement(it->unique, it->spec) + QStringLiteral(";\n");
            ++changes;
        }
    if (changes > 0) {
        Transaction tx(db);
        db.execScript(script);
        tx.commit();
    }
    return changes;
}

void insertInitialRows(Database& db, const QDate& today) {
    Transaction tx(db);
    db.exec(QStringLiteral(
        "INSERT INTO config (priceformat, qtyformat, amountformat, weightformat, qtypformat, dateformat, "
        "dateeditmask, dateseparator, prechar, djbl, bcszbj, autobj, imename, picpath, picfilename, toppath, "
        "laterate, startbj) VALUES ('0.00', '0', '0.00', '0.00', '0.00', 'yyyy-mm-dd', "
        "'0000/00/00;1;', '-', '', 1.5, 'F', 0, '', '', '', '', 0, 0)"));
    db.exec(QStringLiteral("INSERT INTO company (name, je1, je2) VALUES ('', 0, 0)"));
    const QString counter = today.toString(QStringLiteral("yyMM")) + QStringLiteral("000001");
    for (const char* t : {"jjgzlist", "jfgzlist", "jsgzlist"})
        db.exec(QStringLiteral("INSERT INTO nextno (tablename, intno) VALUES (:p1, :p2)"),
                {QString::fromLatin1(t), counter});
    db.exec(QStringLiteral("INSERT INTO opcrl (bh, xm, pw, rh) VALUES ('813', :p1, :p2, '')"),
            {QStringLiteral("系统管理员"), encodePassword(QStringLiteral("813"))});
    tx.commit();
}

SchemaReport checkSchema(Database& db) {
    SchemaReport r;
    QHash<QString, QStringList> present;
    for (const QString& name : db.tableNames())
        present.insert(name.toLower(), {});
    for (const TableDef& t : schemaTables()) {
        if (!present.contains(t.name.toLower())) {
            r.missingTables << t.name;
            continue;
        }
        QStringList have;
        for (const QString& name : db.columnNames(t.name))
            have << name.toLower();
        for (const ColumnDef& c : t.columns)
            if (!have.contains(c.name.toLower())) r.missingColumns << t.name + u'.' + c.name;
    }
    return r;
}

QStringList columnLabels(const QStringList& columns) {
    // Tables ranked by how many of the columns they hold: a result of "SELECT * FROM gzbtotal"
    // takes the payroll's labels, not those of a document line that shares a few names.
    // Tables that label none of their columns (the totals rows) say nothing and are passed over.
    std::vector<std::pair<int, const TableDef*>> ranked;
    for (const TableDef& t : schemaTables()) {
        const bool labelled = std::any_of(t.columns.begin(), t.columns.end(),
                                          [](const ColumnDef& c) { return !c.label.isEmpty(); });
        int shared = 0;
        for (const QString& c : columns)
            if (t.column(c)) ++shared;
        if (shared > 0 && labelled) ranked.emplace_back(shared, &t);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList labels;
    for (const QString& c : columns) {
        QString label;
        for (const auto& [shared, t] : ranked) {
            if (const ColumnDef* def = t->column(c)) {
                label = def->label; // the likest table that has the column decides, label or none
                break;
            }
        }
        labels << label;
    }
    return labels;
}

} // namespace gz
