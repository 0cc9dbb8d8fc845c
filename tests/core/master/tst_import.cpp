// Master data: look-ups, on-the-spot creation, reading table files and the all-or-nothing import.

#include "common/Outcomes.h"
#include "common/TempHome.h"
#include "common/ZipWriter.h"
#include "core/data/Database.h"
#include "core/data/Errors.h"
#include "core/io/TableFile.h"
#include "core/master/Lookup.h"
#include "core/master/MasterImport.h"

#include <QtTest>

using namespace gz;
using namespace gz::test;

namespace {

// Counts the rows of the named table. The name is pasted into the SQL text rather than bound, so
// callers pass only fixed table names written in the tests.
int rows(Database& db, const char* table) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toInt();
}

// Hands the text to parseCsv as UTF-8 bytes so each test can write its file inline. A parse
// failure is thrown as gz::Error and is not returned, as the unclosed-quote check in csvParsing
// relies on.
TableFile csv(const QString& text) {
    return parseCsv(text.toUtf8());
}

// Seeds exactly two departments, 一车间 and 包装部. An employee import passes the department check only
// when its szbm text matches one of these names exactly; anything else is refused with 所在部门不存在！.
void seedBranches(Database& db) {
    db.exec(QStringLiteral("INSERT INTO branch (intno, id, name) VALUES ('0000000001', '0001', '一车间')"));
    db.exec(QStringLiteral("INSERT INTO branch (intno, id, name) VALUES ('0000000002', '0002', '包装部')"));
}

// A minimal workbook: shared strings and the first sheet.
void writeXlsx(const QString& path, const QByteArray& strings, const QByteArray& sheet) {
    // The archive holds only these three entries, and xlsxReading reads it without error. So
    // readTableFile finds sheet1 and the shared strings without any workbook or relationship
    // parts.
    QVERIFY(
        gz::test::writeZip(path, {{QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>"},
                                  {QStringLiteral("xl/sharedStrings.xml"), strings},
                                  {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}}));
}

} // namespace

// A Qt Test case: each private slot is one test function. A slot ending in _data supplies the rows
// for the slot of the same name without that suffix, which reads them with QFETCH.
class TestImport : public QObject {
    Q_OBJECT
private slots:
    // These rows pin down the padding rule. Blanks around the number are trimmed, short numbers
    // are left-padded with zeros to four digits (7 becomes 0007), longer ones keep only their last
    // four digits (12345 becomes 2345), and empty text becomes 0000.
    void padEmployeeNumbers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7") << "7"
                           << "0007";
        QTest::newRow("12") << " 12 "
                            << "0012";
        QTest::newRow("12345") << "12345"
                               << "2345";
        QTest::newRow("empty") << ""
                               << "0000";
    }
    void padEmployeeNumbers() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QCOMPARE(padEmployeeNumber(typed), expected);
    }

    // Runs ensureEmployee and ensureProduct through create, find-again, mismatch and missing-field
    // cases on one database. Each later check therefore sees the rows the earlier calls made.
    void ensureEmployeeAndProduct() {
        TempHome home;
        Database& db = home.db();
        // Out-flag written by each ensure call that is given its address. It is reused, so every
        // check reads the value left by the call just before it.
        bool created = false;
        QCOMPARE(said(ensureEmployee(db, QStringLiteral("0012"), QStringLiteral("新人"),
                                     QStringLiteral("一车间"), &created)),
                 kDone);
        QVERIFY(created);
        auto e = findEmployee(db, QStringLiteral("0012"));
        QVERIFY(e);
        // The first employee's internal number has six digits (000001). Products and branches take
        // ten-digit internal numbers (0000000001), as the later checks show.
        QCOMPARE(e->intno, QStringLiteral("000001"));
        QCOMPARE(e->department, QStringLiteral("一车间"));
        // The same number with the same name is accepted and created stays false. An existing
        // matching employee is reused, not inserted again.
        QCOMPARE(
            said(ensureEmployee(db, QStringLiteral("0012"), QStringLiteral("新人"), QString(), &created)),
            kDone);
        QVERIFY(!created);
        // The same number with a different name is refused with the mismatch message. This call
        // leaves out the created pointer, so that argument is optional.
        QCOMPARE(said(ensureEmployee(db, QStringLiteral("0012"), QStringLiteral("旧人"), QString())),
                 QStringLiteral("请输入员工号与姓名不符！"));
        QCOMPARE(said(ensureEmployee(db, QStringLiteral("0013"), QString(), QString())),
                 QStringLiteral("请输入员工姓名！"));
        // A number made only of blanks counts as no number and is refused.
        QCOMPARE(said(ensureEmployee(db, QStringLiteral("  "), QStringLiteral("无号"), QString())),
                 QStringLiteral("请输入员工号！"));
        // A workshop name too long for the department column is left out, not cut.
        QCOMPARE(said(ensureEmployee(db, QStringLiteral("0014"), QStringLiteral("长"),
                                     QStringLiteral("一二三四五六七八九十一二三"))),
                 kDone);
        QCOMPARE(findEmployee(db, QStringLiteral("0014"))->department, QString());
        // Only 0012 and 0014 exist; the refused calls for 0013 and for the blank number wrote
        // nothing.
        QCOMPARE(rows(db, "employee"), 2);

        // The blanks around P1 are trimmed before storing, so the product is found under plain P1
        // on the next line.
        QCOMPARE(said(ensureProduct(db, QStringLiteral(" P1 "), QStringLiteral("新货"), &created)), kDone);
        QVERIFY(created);
        QCOMPARE(findProduct(db, QStringLiteral("P1"))->intno, QStringLiteral("0000000001"));
        QCOMPARE(said(ensureProduct(db, QStringLiteral("P1"), QStringLiteral("别的"), &created)),
                 QStringLiteral("请输入货号与品名不符！"));
        // Number and name both empty is treated as nothing to do: kDone, created false and no row
        // written. A name without a number, on the next call, is refused instead.
        QCOMPARE(said(ensureProduct(db, QString(), QString(), &created)), kDone);
        QVERIFY(!created);
        QCOMPARE(said(ensureProduct(db, QString(), QStringLiteral("无号"), &created)),
                 QStringLiteral("请输入货号！"));
        // Of all the product calls, only the P1 creation wrote a row.
        QCOMPARE(rows(db, "prowork"), 1);
    }

    // One input covers a byte-order mark, CRLF endings, a blank line, a quoted comma, a quoted
    // newline and a doubled quote. The mark must not end up in the first header name.
    void csvParsing() {
        const TableFile t =
            csv(QString(QChar(0xFEFF)) +
                QStringLiteral("id,name\r\n1,\"甲,乙\"\r\n\r\n2,\"多\n行\"\n3,\"引\"\"号\"\n"));
        QCOMPARE(t.header, QStringList({QStringLiteral("id"), QStringLiteral("name")}));
        // The blank line yields no row, so three data rows remain.
        QCOMPARE(int(t.rows.size()), 3);
        QCOMPARE(t.rows[0][1], QStringLiteral("甲,乙"));
        QCOMPARE(t.rows[1][1], QStringLiteral("多\n行"));
        QCOMPARE(t.rows[2][1], QStringLiteral("引\"号"));
        QCOMPARE(t.lines, std::vector<int>({2, 4, 6}));
        // A quote left open at the end of the input throws rather than returning a partial table.
        QVERIFY_THROWS_EXCEPTION(gz::Error, csv(QStringLiteral("id\n\"open")));
    }

    // The hand-built sheet covers shared-string cells, a shared string split into rich-text runs,
    // an inline string, a skipped sheet row and a cell left out of a row.
    void xlsxReading() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("e.xlsx"));
        // Shared strings are indexed from 0: id, name, szbm, 张 and 三 as two runs of one entry,
        // then 一车间. Sheet row 2 is absent and row 3 has no B cell.
        writeXlsx(path,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                  "xmlns=\"x\"><si><t>id</t></si><si><t>name</t></si>"
                  "<si><t>szbm</t></si><si><r><t>张</t></r><r><t>三</t></r></si><si><t>一车间</t></si></sst>",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet><sheetData>"
                  "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" "
                  "t=\"s\"><v>2</v></c></row>"
                  "<row r=\"3\"><c r=\"A3\"><v>7</v></c><c r=\"C3\" t=\"s\"><v>4</v></c></row>"
                  "<row r=\"4\"><c r=\"A4\"><v>8</v></c><c r=\"B4\" t=\"s\"><v>3</v></c><c r=\"C4\" "
                  "t=\"inlineStr\"><is><t>一车间</t></is></c></row>"
                  "</sheetData></worksheet>");
        // The file exists and is well formed, so value() is expected to hold a table rather than a
        // refusal.
        const TableFile t = readTableFile(path).value();
        QCOMPARE(t.header,
                 QStringList({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("szbm")}));
        QCOMPARE(int(t.rows.size()), 2);
        // The absent B3 cell comes back as an empty string in its own column position, so C3 still
        // lands under szbm.
        QCOMPARE(t.rows[0], QStringList({QStringLiteral("7"), QString(), QStringLiteral("一车间")}));
        // Shared string 3 joins its runs 张 and 三 into one value.
        QCOMPARE(t.rows[1][1], QStringLiteral("张三"));
        QCOMPARE(t.rows[1][2], QStringLiteral("一车间"));
        // lines keeps the sheet's own row numbers, 3 and 4, not a count of rows read. Refusal
        // messages therefore point at the row the user sees in the spreadsheet.
        QCOMPARE(t.lines, std::vector<int>({3, 4}));
        // Imported, the empty name on sheet row 3 is named.
        TempHome home;
        seedBranches(home.db());
        // The refusal carries the sheet row number in its 第3行 prefix, taken from lines.
        QCOMPARE(said(importTable(home.db(), QStringLiteral("employee"), t)),
                 QStringLiteral("第3行: 请输入员工姓名！"));
        // A missing file gives a refused Outcome instead of throwing.
        QVERIFY(readTableFile(dir.filePath(QStringLiteral("missing.xlsx"))).isRefused());
    }

    void employeesImported() {
        TempHome home(QDate(2025, 3, 15));
        Database& db = home.db();
        seedBranches(db);
        // The file gives only some columns. The rest (xb, mz, whcd, hyzk, zkck, rcrq, lcbj) are
        // checked below to be filled with defaults, and empty numeric fields become 0.
        const Outcome<int> r = importTable(db, QStringLiteral("employee"),
                                           csv(QStringLiteral("id,name,szbm,basegz,dj,csny\n"
                                                              "7,张三,一车间,1200,35,1990-05-01\n"
                                                              ",李四,包装部,,,\n")),
                                           QDate(2025, 3, 15));
        QCOMPARE(said(r), kDone);
        // value() holds the number of rows imported.
        QCOMPARE(r.value(), 2);
        Query q(
            db,
            QStringLiteral(
                "SELECT intno, id, name, szbm, basegz, dj, xb, mz, whcd, hyzk, zkck, csny, rcrq, lcbj, szbj "
                "FROM employee ORDER BY intno"));
        QVERIFY(q.next());
        // Internal numbers follow file order, 000001 for the first row and 000002 for the second.
        QCOMPARE(q.text(0), QStringLiteral("000001"));
        // The typed 7 is padded to four digits, as padEmployeeNumber does.
        QCOMPARE(q.text(1), QStringLiteral("0007"));
        QCOMPARE(q.real(4), 1200.0);
        QCOMPARE(q.real(5), 35.0);
        QCOMPARE(q.text(6), QStringLiteral("男"));
        QCOMPARE(q.text(7), QStringLiteral("汉族"));
        QCOMPARE(q.text(8), QStringLiteral("初中"));
        QCOMPARE(q.text(9), QStringLiteral("未婚"));
        QCOMPARE(q.text(10), QStringLiteral("正常"));
        QCOMPARE(q.text(11), QStringLiteral("1990-05-01"));
        // rcrq is not in the file, so it takes the date passed to importTable.
        QCOMPARE(q.text(12), QStringLiteral("2025-03-15"));
        QCOMPARE(q.integer(13), 0);
        // The second row had an empty id. It receives a generated number rather than being
        // refused, and its empty basegz is stored as 0.
        QVERIFY(q.next());
        QCOMPARE(q.text(0), QStringLiteral("000002"));
        QCOMPARE(q.text(1), QStringLiteral("0002")); // the number the editor proposes
        QCOMPARE(q.real(4), 0.0);
    }

    // One bad row refuses the whole file and names its line.
    void badRowRefusesEverything_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        QTest::newRow("employee without name") << "employee"
                                               << "id,name,szbm\n1,甲,一车间\n2,,一车间\n"
                                               << 3 << "请输入员工姓名！";
        // The trailing blank in the department text is not trimmed before the lookup, so 一车间 plus
        // a blank is unknown.
        QTest::newRow("employee unknown department") << "employee"
                                                     << "id,name,szbm\n1,甲,一车间\n2,乙,一车间 \n"
                                                     << 3 << "所在部门不存在！";
        QTest::newRow("employee department letter case") << "employee"
                                                         << "id,name,szbm\n1,甲,ABC\n"
                                                         << 2 << "所在部门不存在！";
        QTest::newRow("employee number twice") << "employee"
                                               << "id,name,szbm\n1,甲,一车间\n2,乙,一车间\n0001,丙,一车间\n"
                                               << 4 << "该工号已存在,不能保存该员工资料！";
        // 9 pads to 0009, which badRowRefusesEverything inserts before importing.
        QTest::newRow("employee existing number") << "employee"
                                                  << "id,name,szbm\n9,甲,一车间\n"
                                                  << 2 << "该工号已存在,不能保存该员工资料！";
        // Unlike padEmployeeNumber, which cuts 12345 to 2345, the import refuses a number longer
        // than four digits.
        QTest::newRow("employee number too long") << "employee"
                                                  << "id,name,szbm\n12345,甲,一车间\n"
                                                  << 2 << "工号不能超过4位！";
        // February 30 is refused. The message names the column's caption 进厂日期 and quotes the raw
        // text.
        QTest::newRow("employee bad date") << "employee"
                                           << "id,name,szbm,rcrq\n1,甲,一车间,2025-02-30\n"
                                           << 2 << "进厂日期列的'2025-02-30'不是有效日期！";
        QTest::newRow("employee name too long") << "employee"
                                                << "id,name,szbm\n1,一二三四五六七八九十一二三,一车间\n"
                                                << 2 << "姓名超过12个字符！";
        QTest::newRow("employee unknown column")
            << "employee"
            << "id,name,lcbj\n1,甲,1\n"
            << 1
            << "列 lcbj 不能导入(可导入的列: id name xb mz csny zkck high zg "
               "hyzk whcd school tczy addr scode addrf tel email movetel dj "
               "basegz szbm zw rcrq remark ygdd)";
        QTest::newRow("branch without number") << "branch"
                                               << "id,name\n0003,三车间\n,四车间\n"
                                               << 3 << "编号不能为空!";
        // 0001 is taken by a seeded branch. The expected message ends with a blank, as the refusal
        // text is compared exactly.
        QTest::newRow("branch number taken") << "branch"
                                             << "id,name\n0003,三车间\n0001,又一\n"
                                             << 3 << "该编号已存在,不能再录入！ ";
        QTest::newRow("branch number not digits") << "branch"
                                                  << "id,name\n00A3,三车间\n"
                                                  << 2 << "编号只能是数字！";
        // A number made only of blanks counts as empty.
        QTest::newRow("product without number") << "prowork"
                                                << "id,name,jgj\nP1,熊,1\n  ,狗,2\n"
                                                << 3 << "序号不能为空!";
        QTest::newRow("product number twice") << "prowork"
                                              << "id,name,jgj\nP1,熊,1\nP2,猫,1\nP1,狗,2\n"
                                              << 4 << "该货号已存在,不能再录入！ ";
        QTest::newRow("product number with blanks") << "prowork"
                                                    << "id,name,jgj\nP1,熊,1\n P1 ,狗,2\n"
                                                    << 3 << "该货号已存在,不能再录入！ ";
        QTest::newRow("product price not a number") << "prowork"
                                                    << "id,name,jgj\nP1,熊,1..2\n"
                                                    << 2 << "加工价列的'1..2'不是有效的数字！";
        // A negative price parses but has its own refusal, separate from the not-a-number one.
        QTest::newRow("product negative price") << "prowork"
                                                << "id,name,jgj\nP1,熊,-1\n"
                                                << 2 << "加工价不能为负数！";
        // A row with more fields than the header has names is refused with its line number.
        QTest::newRow("too many fields") << "prowork"
                                         << "id,name\nP1,熊,1\n"
                                         << 2 << "这一行的字段比列名多";
    }
    // Beyond the message, this checks that the three tables hold as many rows as before and that
    // no transaction is left open. So a refusal on a late row also undoes the rows before it.
    void badRowRefusesEverything() {
        QFETCH(QString, table);
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        TempHome home;
        Database& db = home.db();
        seedBranches(db);
        // An existing employee 0009, so the existing-number row has something to collide with.
        db.exec(QStringLiteral(
            "INSERT INTO employee (intno, id, name, szbm) VALUES ('000009', '0009', '老人', '一车间')"));
        const int before = rows(db, "branch") + rows(db, "employee") + rows(db, "prowork");
        QCOMPARE(said(importTable(db, table, csv(text))),
                 QStringLiteral("第%1行: %2").arg(line).arg(message));
        QCOMPARE(rows(db, "branch") + rows(db, "employee") + rows(db, "prowork"), before);
        QVERIFY(!db.inTransaction());
    }

    void productsAndBranchesImported() {
        TempHome home;
        Database& db = home.db();
        seedBranches(db);
        const Outcome<int> r =
            importTable(db, QStringLiteral("prowork"),
                        csv(QStringLiteral("id,name,jgj,remark\nP1,熊,2.5,x\np1,小熊,,\nG1 ,熊2,1,\n")));
        QCOMPARE(said(r), kDone);
        QCOMPARE(r.value(), 3); // other letter case is another number
        QCOMPARE(db.scalar(QStringLiteral("SELECT jgj FROM prowork WHERE id = 'p1'")).toDouble(), 0.0);
        // Surrounding blanks are trimmed as the editor trims them, so the item can be found.
        QVERIFY(findProduct(db, QStringLiteral("G1")));
        // The three products took internal numbers 1 to 3 in file order.
        QCOMPARE(db.scalar(QStringLiteral("SELECT max(intno) FROM prowork")).toString(),
                 QStringLiteral("0000000003"));
        // A branch import with a tel column. The new branch takes internal number 3, after the two
        // seeded ones.
        QCOMPARE(said(importTable(db, QStringLiteral("branch"),
                                  csv(QStringLiteral("id,name,tel\n0003,三车间,0571-1\n")))),
                 kDone);
        QCOMPARE(findBranch(db, QStringLiteral("0003"))->intno, QStringLiteral("0000000003"));
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
